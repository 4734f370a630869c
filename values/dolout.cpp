// CURRENCY value to display text: the sign (blank or "-") just before the
// amount, the thousands separator every third digit of the integer part,
// the decimal point of NUMFMT, and the currency symbol before the sign or
// after the amount when it fits.  An amount that does not fit fills the
// field with "*".
#include <cstring>
#include <string>

#include "core/text.h"
#include "values/currency.h"
#include "values/settings.h"

namespace values {

void dolout(const Currency& value, int width, char* out) {
  if (width <= 0) return;
  core::blank(out, width);
  if (curnull(value)) {
    putnul(out, width);
    return;
  }
  int64_t units = curunits(value);
  if (units <= -kCurrencyLimit || units >= kCurrencyLimit) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  const int d = curdec();
  const bool neg = units < 0;
  const int64_t u = neg ? -units : units;
  const int64_t scale = pow10i(d);
  std::string ip = std::to_string(u / scale);
  std::string body;
  for (size_t i = 0; i < ip.size(); ++i) {
    if (i > 0 && (ip.size() - i) % 3 == 0) body += NUMFMT[0];
    body += ip[i];
  }
  if (d > 0) {
    std::string frac = std::to_string(u % scale);
    body += NUMFMT[1];
    body += std::string(static_cast<size_t>(d) - frac.size(), '0') + frac;
  }
  std::string signed_text = (neg ? "-" : " ") + body;
  std::string text;
  if (neg ? static_cast<int>(signed_text.size()) <= width : static_cast<int>(body.size()) <= width) {
    text = static_cast<int>(signed_text.size()) <= width ? signed_text : body;
  } else {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  int symlen = CURFMT.symbol_len;
  if (symlen > 4) symlen = 4;
  if (symlen > 0 && static_cast<int>(signed_text.size()) + symlen <= width) {
    std::string sym(CURFMT.symbol, static_cast<size_t>(symlen));
    text = CURFMT.placement == 0 ? sym + signed_text : signed_text + sym;
  }
  std::memcpy(out + width - static_cast<int>(text.size()), text.data(), text.size());
}

}  // namespace values
