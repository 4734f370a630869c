// Conversion of a value between any two types.  A null source gives a null
// target; a value outside the target's range gives null too.
#include <cmath>
#include <cstring>

#include "core/le.h"
#include "core/text.h"
#include "values/convert.h"
#include "values/currency.h"

namespace values {

namespace {

// Converts by the cheapest route that fits: text is cut to capacity, equal types are copied, text
// sources go through attmov and text targets through attcod. The remaining pairs meet in a double
// from numval, which is range-checked before it is stored. Nulls and failed conversions end in
// make_null, which writes at most four characters for a text target.
void make_null(int dsttype, uint8_t* dst, int& dstlen, int cap) {
  if (is_text_type(dsttype)) {
    int n = cap < 4 ? (cap < 0 ? 0 : cap) : 4;
    putnul(reinterpret_cast<char*>(dst), n);
    dstlen = n;
    return;
  }
  int nb = typbyt(dsttype);
  if (nb > 0) {
    std::memset(dst, 0, static_cast<size_t>(nb));
    setnul(dst);
  }
  dstlen = nb;
}

}  // namespace

// The source must not be null or text, because the default branch reads eight bytes as a double.
// Currency is divided by its scale: 12345 units at two decimals give 123.45.
double numval(const uint8_t* src, int type) {
  switch (type) {
    case kInteger:
    case kDate:
    case kTime: return core::get32(src);
    case kReal: return core::getf32(src);
    case kCurrency: return dubfrn(curget(src)) / static_cast<double>(pow10i(curdec()));
    default: return core::getf64(src);
  }
}

void conval(const uint8_t* src, int srclen, int srctype, int dsttype, uint8_t* dst, int& dstlen) {
  // Saved first because dstlen is also the output and is overwritten on the way.
  const int cap = dstlen;
  const bool src_text = is_text_type(srctype);
  const bool dst_text = is_text_type(dsttype);

  // Text to text (same or other text type): the text, cut to the capacity.
  if (src_text && dst_text) {
    int n = srclen < cap ? srclen : cap;
    if (n < 0) n = 0;
    if (n > 0) std::memmove(dst, src, static_cast<size_t>(n));
    dstlen = n;
    return;
  }
  if (!src_text && typbyt(srctype) == 0) return make_null(dsttype, dst, dstlen, cap);
  if (!dst_text && typbyt(dsttype) == 0) {
    dstlen = 0;
    return;
  }
  // Must precede the numeric code, where the null pattern would be taken for an ordinary number.
  if (src_text ? txtnul(reinterpret_cast<const char*>(src), srclen) : isnull(src))
    return make_null(dsttype, dst, dstlen, cap);

  if (srctype == dsttype) {
    int nb = typbyt(srctype);
    std::memmove(dst, src, static_cast<size_t>(nb));
    dstlen = nb;
    return;
  }
  if (dst_text) {
    // The display text without its surrounding blanks; when it is longer
    // than the capacity it is formatted again into the capacity itself.
    char buf[30];
    attcod(srctype, src, 30, buf);
    int b = 0, e = core::lenb(buf, 30);
    while (b < e && buf[b] == ' ') ++b;
    // Formatting again avoids cutting digits off: 123456 with capacity 4 becomes "****", not the
    // misleading "1234".
    if (e - b > cap && cap > 0) {
      char small[30];
      int w = cap < 30 ? cap : 30;
      attcod(srctype, src, w, small);
      std::memcpy(buf, small, static_cast<size_t>(w));
      b = 0;
      e = core::lenb(buf, w);
      while (b < e && buf[b] == ' ') ++b;
    }
    int n = e - b;
    if (n > cap) n = cap < 0 ? 0 : cap;
    if (n > 0) std::memcpy(dst, buf + b, static_cast<size_t>(n));
    dstlen = n;
    return;
  }
  if (src_text) {
    if (attmov(reinterpret_cast<const char*>(src), srclen, dsttype, dst) != 0)
      return make_null(dsttype, dst, dstlen, cap);
    dstlen = typbyt(dsttype);
    return;
  }

  const double x = numval(src, srctype);
  dstlen = typbyt(dsttype);
  switch (dsttype) {
    case kInteger:
      // The negated test also catches NaN, and it runs before the cast, which is undefined for
      // values out of range.
      if (!(std::fabs(x) <= kMaxInteger)) return make_null(dsttype, dst, dstlen, cap);
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      core::put32(dst, static_cast<int32_t>(std::round(x)));
      return;
    case kReal:
      if (!(std::fabs(x) <= 1e38)) return make_null(dsttype, dst, dstlen, cap);
      core::putf32(dst, static_cast<float>(x));
      return;
    case kDate:
      // The range is tested before rounding, so 0.6 gives null although it would round to 1.
      if (!(x >= 1 && x <= kMaxDay)) return make_null(dsttype, dst, dstlen, cap);
      core::put32(dst, static_cast<int32_t>(std::round(x)));
      return;
    case kTime:
      if (!(x >= 0 && x <= kMaxInteger)) return make_null(dsttype, dst, dstlen, cap);
      // Rounding comes before the remainder, so a value just under kSecondsPerDay can round up to
      // it and wrap to 0.
      core::put32(dst, static_cast<int32_t>(std::llround(x) % kSecondsPerDay));
      return;
    case kCurrency: {
      int64_t units = 0;
      // A REAL is read again as a float so that its own shortest decimal form is rounded: 1.005 at
      // two decimals gives 101 units, while the widened 1.00499999... would give 100.
      bool ok = srctype == kReal ? rndunits(core::getf32(src), curdec(), units)
                                 : rndunits(x, curdec(), units);
      if (!ok) return make_null(dsttype, dst, dstlen, cap);
      curput(dst, curfrom(units));
      return;
    }
    case kDouble:
      core::putf64(dst, x);
      return;
    default:
      return make_null(dsttype, dst, dstlen, cap);
  }
}

}  // namespace values
