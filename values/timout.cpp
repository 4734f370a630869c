// Seconds to text by the time picture: hour, minute and second tokens
// become two digits, the AM/PM token the AM or PM text (and the hour then
// counts on a 12-hour clock); a leading "0" is shown as a blank.  A value
// outside 0..86,399 fills the field with "*".
#include <cstring>

#include "core/text.h"
#include "values/dates.h"
#include "values/pictok.h"
#include "values/settings.h"
#include "values/types.h"

namespace values {

void timout(int32_t seconds, int width, char* out) {
  if (width <= 0) return;
  core::blank(out, width);
  if (seconds < 0 || seconds >= kSecondsPerDay) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  int hour = seconds / 3600;
  int minute = (seconds - 3600 * hour) / 60;
  int second = seconds - 3600 * hour - 60 * minute;
  int plen = TIMFMT.pic_len;
  plen = plen < 0 ? 0 : (plen > kTimePicMax ? kTimePicMax : plen);
  PicScan pic(std::string(TIMVOC + kTvPicture, static_cast<size_t>(plen)));
  PicTok ampm = pic.find(TIMVOC + kTvAmPmTok, 2);
  PicTok hh = pic.find(TIMVOC + kTvHourTok, 2);
  PicTok mm = pic.find(TIMVOC + kTvMinuteTok, 2);
  PicTok ss = pic.find(TIMVOC + kTvSecondTok, 2);
  if (ampm.pos >= 0) {
    pic.replace(ampm, std::string(TIMVOC + (hour > 11 ? kTvPmText : kTvAmText), 2));
    hour = hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour);
  }
  pic.replace(hh, zpad(hour, 2));
  pic.replace(mm, zpad(minute, 2));
  pic.replace(ss, zpad(second, 2));
  std::string s = pic.apply();
  core::setfield(out, width, s.data(), static_cast<int>(s.size()) < width ? static_cast<int>(s.size()) : width);
  if (out[0] == '0') out[0] = ' ';
}

}  // namespace values
