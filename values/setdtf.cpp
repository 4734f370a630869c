// Installing date and time orders and pictures, and giving back the date
// picture in the form it was entered (one "+" per name token).
#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/lstrng.h"
#include "core/pool.h"
#include "core/text.h"
#include "values/dates.h"
#include "values/settings.h"

namespace values {

namespace {

// Orders 1, 2, 3 for the tokens found, by position; 0 for absent ones.
void number_by_position(const int pos[3], int16_t out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = 0;
    if (pos[i] == 0) continue;
    int16_t rank = 1;
    // Absent tokens leave no gap and ties go to the lower index, so ranks stay distinct: positions
    // 4, 0, 1 give 2, 0, 1.
    for (int j = 0; j < 3; ++j)
      if (j != i && pos[j] != 0 && (pos[j] < pos[i] || (pos[j] == pos[i] && j < i))) ++rank;
    out[i] = rank;
  }
}

int find(const char* text, int n, const char* tok, int toklen) {
  if (core::lenb(tok, toklen) == 0) return 0;
  return core::lstrng(text, 1, n, tok, toklen);
}

int clampnames(int16_t v) { return v < 0 ? 0 : (v > 10 ? 10 : v); }

}  // namespace

// Kinds 1 and 3 only work out the component orders from the text; kinds 2 and 4 only store the
// picture and its length. A caller installing a picture therefore needs both calls. On failure
// DBSTAT and the result are 23 and the stored settings stay as they were.
int setdtf(int kind, const char* text, int len) {
  core::DBSTAT = 0;
  if (len < 0) len = 0;
  switch (kind) {
    case 1: {
      int n = len < kDatePicMax ? len : kDatePicMax;
      int pos[3] = {find(text, n, DATVOC + kVocDayTok, 2), find(text, n, DATVOC + kVocMonthTok, 2),
                    find(text, n, DATVOC + kVocYearTok, 2)};
      int16_t ord[3];
      number_by_position(pos, ord);
      DATFMT.day_order = ord[0];
      DATFMT.month_order = ord[1];
      DATFMT.year_order = ord[2];
      // The four-character search runs only once the two-character token has been found; a
      // four-digit year in third place is stored as 13.
      if (ord[2] != 0 && find(text, n, DATVOC + kVocYearTok, 4) != 0) DATFMT.year_order += 10;
      return 0;
    }
    case 2: {
      int n = core::lenb(text, len);
      std::string pic;
      for (int i = 0; i < n; ++i) {
        char c = text[i];
        // The comparisons below look back three characters, so a "+" earlier than index 3 is
        // copied as it stands.
        if (c == '+' && i >= 3) {
          int widen = -1;
          if (core::wteq(text + i - 3, DATVOC + kVocMonthTok, 4) && DATVOC[kVocMonthTok + 3] == '+')
            widen = clampnames(DATFMT.month_name_max) - 3;
          else if (core::wteq(text + i - 3, DATVOC + kVocWdayTok, 4) && DATVOC[kVocWdayTok + 3] == '+')
            widen = clampnames(DATFMT.day_name_max) - 3;
          // The single "+" is widened so that the token spans the longest name: a month_name_max
          // of 9 gives six "+" after the three characters already copied. A maximum of 3 drops the
          // "+", and a smaller one makes widen negative, which keeps it.
          if (widen >= 0) {
            pic.append(static_cast<size_t>(widen), '+');
            continue;
          }
        }
        pic += c;
      }
      // The length is tested after widening, because a short entry can outgrow the picture field.
      if (static_cast<int>(pic.size()) > kDatePicMax) {
        core::DBSTAT = 23;
        return 23;
      }
      core::setfield(DATVOC + kVocPicture, kDatePicMax, pic.data(), static_cast<int>(pic.size()));
      DATFMT.pic_len = static_cast<int16_t>(pic.size());
      return 0;
    }
    case 3: {
      int n = len < kTimePicMax ? len : kTimePicMax;
      int pos[3] = {find(text, n, TIMVOC + kTvHourTok, 2), find(text, n, TIMVOC + kTvMinuteTok, 2),
                    find(text, n, TIMVOC + kTvSecondTok, 2)};
      int16_t ord[3];
      number_by_position(pos, ord);
      TIMFMT.hour_order = ord[0];
      TIMFMT.minute_order = ord[1];
      TIMFMT.second_order = ord[2];
      return 0;
    }
    case 4: {
      int n = core::lenb(text, len);
      if (n > kTimePicMax) {
        core::DBSTAT = 23;
        return 23;
      }
      core::setfield(TIMVOC + kTvPicture, kTimePicMax, text, n);
      TIMFMT.pic_len = static_cast<int16_t>(n);
      return 0;
    }
    default:
      core::DBSTAT = 23;
      return 23;
  }
}

// Undoes the widening of setdtf kind 2 for display. The result is padded with blanks and has no
// terminator.
void noplus(char out[30]) {
  core::blank(out, kDatePicMax);
  int plen = DATFMT.pic_len;
  plen = plen < 0 ? 0 : (plen > kDatePicMax ? kDatePicMax : plen);
  int k = 0;
  for (int i = 0; i < plen; ++i) {
    char c = DATVOC[kVocPicture + i];
    // Looking at the stored picture rather than the output reduces a run of any length to its
    // first "+".
    if (c == '+' && i > 0 && DATVOC[kVocPicture + i - 1] == '+') continue;
    out[k++] = c;
  }
}

}  // namespace values
