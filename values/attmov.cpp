// Text to value by type.  The text null marker gives the null value.
#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"

namespace values {

// Text types are copied as they stand, the null marker becomes a null value, and other text goes
// to the parser of its type. Failures all leave through one lambda, which nulls a value of known
// size and puts the same status in DBSTAT and the return value.
int attmov(const char* text, int len, int type, uint8_t* value) {
  core::DBSTAT = 0;
  if (len < 0) len = 0;
  if (is_text_type(type)) {
    if (len > 0) std::memcpy(value, text, static_cast<size_t>(len));
    return 0;
  }
  const int nbytes = typbyt(type);
  auto fail = [&](int status) {
    if (nbytes > 0) {
      std::memset(value, 0, static_cast<size_t>(nbytes));
      setnul(value);
    }
    core::DBSTAT = static_cast<int16_t>(status);
    return status;
  };
  // With no known size, fail leaves the target bytes untouched and only reports -1.
  if (nbytes == 0) return fail(-1);
  // Tested before the parsers, since null is a success with status 0, not a malformed number.
  if (txtnul(text, len)) {
    std::memset(value, 0, static_cast<size_t>(nbytes));
    setnul(value);
    return 0;
  }
  // A lone sign or letter is refused here for each non-text type, so "x" given for a date returns
  // -1, not 23.
  if (len == 1 && !(text[0] >= '0' && text[0] <= '9')) return fail(-1);
  switch (type) {
    case kInteger: {
      int32_t v;
      if (intmov(text, 1, len, v) != 0) return fail(-1);
      core::put32(value, v);
      return 0;
    }
    case kReal: {
      float v;
      if (rfrt(text, len, v) != 0) return fail(-1);
      core::putf32(value, v);
      return 0;
    }
    case kDouble: {
      double v;
      if (dubfrt(text, len, v) != 0) return fail(-1);
      core::putf64(value, v);
      return 0;
    }
    case kDate: {
      int32_t v;
      if (datin(text, len, v) != 0) return fail(23);
      core::put32(value, v);
      return 0;
    }
    case kTime: {
      int32_t v;
      if (timin(text, len, v) != 0) return fail(23);
      core::put32(value, v);
      return 0;
    }
    case kCurrency: {
      Currency v;
      if (dolin(text, len, v) != 0) return fail(24);
      curput(value, v);
      return 0;
    }
    default:
      return fail(-1);
  }
}

}  // namespace values
