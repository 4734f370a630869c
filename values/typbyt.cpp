// Stored sizes and default display widths of the data types.
#include "values/dates.h"
#include "values/settings.h"
#include "values/types.h"

namespace values {

int typbyt(int type) {
  switch (type) {
    case kInteger:
    case kReal:
    case kDate:
    case kTime:
      return 4;
    case kCurrency:
    case kDouble:
      return 8;
    // Both text types land here along with bad codes, so a 0 alone does not tell a text from an
    // error.
    default:
      return 0;
  }
}

int lentyp(int type) {
  switch (type) {
    case kInteger: return 10;
    case kReal:
    case kText: return 8;
    // The width counts the stored picture with its widened '+' signs, and is 0 after
    // reset_settings until a picture length is set.
    case kDate: {
      int n = DATFMT.pic_len;
      return n < 0 ? 0 : (n > kDatePicMax ? kDatePicMax : n);
    }
    case kTime: {
      int n = TIMFMT.pic_len;
      return n < 0 ? 0 : (n > kTimePicMax ? kTimePicMax : n);
    }
    case kCurrency:
    case kDouble:
    case kVarText: return 15;
    default: return 0;
  }
}

}  // namespace values
