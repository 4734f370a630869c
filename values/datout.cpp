// Day number to text by the date picture: year, day and month-number tokens
// become digits, the month and weekday name tokens become names (a full
// name token shrinks or grows with the name so the following picture
// characters stay adjacent), the era token becomes the era text.  A day
// number outside 1..5,113,029 fills the field with "*".
#include <cstdlib>
#include <cstring>

#include "core/text.h"
#include "values/dates.h"
#include "values/pictok.h"
#include "values/settings.h"
#include "values/types.h"

namespace values {

void datout(int32_t day, int width, char* out) {
  if (width <= 0) return;
  core::blank(out, width);
  if (day < 1 || day > kMaxDay) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  int year, month, mday;
  dayymd(day, year, month, mday);
  char wname[10], mname[10];
  daynam(day, wname);
  monnam(month, mname);
  int plen = DATFMT.pic_len;
  plen = plen < 0 ? 0 : (plen > kDatePicMax ? kDatePicMax : plen);
  PicScan pic(std::string(DATVOC + kVocPicture, static_cast<size_t>(plen)));

  const char* v = DATVOC;
  PicTok mfull = pic.find(v + kVocMonthTok, 4, true);
  PicTok wfull = pic.find(v + kVocWdayTok, 4, true);
  PicTok y4 = pic.find(v + kVocYearTok, 4);
  PicTok mshort = mfull.pos < 0 ? pic.find(v + kVocMonthTok, 3) : PicTok{};
  PicTok wshort = wfull.pos < 0 ? pic.find(v + kVocWdayTok, 3) : PicTok{};
  PicTok y2 = y4.pos < 0 ? pic.find(v + kVocYearTok, 2) : PicTok{};
  PicTok mnum = (mfull.pos < 0 && mshort.pos < 0) ? pic.find(v + kVocMonthTok, 2) : PicTok{};
  PicTok dd = pic.find(v + kVocDayTok, 2);
  PicTok era = pic.find(v + kVocEraTok, 2);

  const long ay = std::labs(static_cast<long>(year));
  pic.replace(y4, zpad(ay % 10000, 4));
  pic.replace(y2, zpad(ay % 100, 2));
  pic.replace(mfull, std::string(mname, static_cast<size_t>(core::lenb(mname, 10))));
  pic.replace(mshort, std::string(mname, 3));
  pic.replace(mnum, zpad(month, 2));
  pic.replace(wfull, std::string(wname, static_cast<size_t>(core::lenb(wname, 10))));
  pic.replace(wshort, std::string(wname, 3));
  pic.replace(dd, zpad(mday, 2));
  pic.replace(era, std::string(v + (year >= 1 ? kVocEraAfter : kVocEraUpTo), 2));
  std::string s = pic.apply();
  core::setfield(out, width, s.data(), static_cast<int>(s.size()) < width ? static_cast<int>(s.size()) : width);
}

}  // namespace values
