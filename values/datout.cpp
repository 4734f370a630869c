// Day number to text by the date picture: year, day and month-number tokens
// become digits, the month and weekday name tokens become names (a full
// name token shrinks or grows with the name so the following picture
// characters stay adjacent), the era token becomes the era text.  A day
// number outside 1..5,113,029 fills the field with "*".
//
// Where the tokens lie depends only on the picture, the tokens and the
// collation weights, so they are found once and kept with a copy of those;
// any difference in them finds the tokens again.
#include <cstdlib>
#include <cstring>

#include "core/chrtab.h"
#include "core/text.h"
#include "values/dates.h"
#include "values/pictok.h"
#include "values/settings.h"
#include "values/types.h"

namespace values {
namespace {

enum class Part : uint8_t { kYear4, kYear2, kMonthFull, kMonthShort, kMonthNum, kWdayFull, kWdayShort, kDay, kEra };

// The picture and the token fields after it (up to the era texts, which
// are read at every call like the names).
constexpr int kPlanFrom = kVocPicture;
constexpr int kPlanBytes = kVocEraAfter - kVocPicture;

struct Plan {
  bool valid = false;
  int plen = 0;
  char voc[kPlanBytes] = {};
  uint8_t weights[256] = {};
  struct Tok {
    int pos, len;
    Part part;
  } tok[9] = {};
  int count = 0;  // tokens found, in picture order
};
Plan g_plan;

bool plan_holds(int plen) {
  const Plan& p = g_plan;
  return p.valid && p.plen == plen && std::memcmp(p.voc, DATVOC + kPlanFrom, kPlanBytes) == 0 &&
         std::memcmp(p.weights, core::weights(), sizeof p.weights) == 0;
}

// Finds the tokens of the picture in their order of precedence.
void make_plan(int plen) {
  Plan& p = g_plan;
  p = Plan{};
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
  const std::pair<PicTok, Part> found[] = {{y4, Part::kYear4},         {y2, Part::kYear2},
                                           {mfull, Part::kMonthFull},  {mshort, Part::kMonthShort},
                                           {mnum, Part::kMonthNum},    {wfull, Part::kWdayFull},
                                           {wshort, Part::kWdayShort}, {dd, Part::kDay},
                                           {era, Part::kEra}};
  for (const auto& [t, part] : found) {
    if (t.pos < 0) continue;
    int i = p.count++;
    // Found tokens never overlap, so their order by position is the order
    // in which they are written.
    while (i > 0 && p.tok[i - 1].pos > t.pos) {
      p.tok[i] = p.tok[i - 1];
      --i;
    }
    p.tok[i] = {t.pos, t.len, part};
  }
  p.plen = plen;
  std::memcpy(p.voc, DATVOC + kPlanFrom, kPlanBytes);
  std::memcpy(p.weights, core::weights(), sizeof p.weights);
  p.valid = true;
}

// n digits of value (0 <= value < 10^n) with leading zeros.
char* digits(char* to, long value, int n) {
  for (int i = n - 1; i >= 0; --i) {
    to[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return to + n;
}

}  // namespace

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
  if (!plan_holds(plen)) make_plan(plen);

  // The picture with each token replaced: at most 30 characters, each
  // token of two or more giving at most 10.
  char text[kDatePicMax * 5];
  char* t = text;
  const char* pic = DATVOC + kVocPicture;
  const long ay = std::labs(static_cast<long>(year));
  auto put = [&t](const char* p, int n) {
    std::memcpy(t, p, static_cast<size_t>(n));
    t += n;
  };
  int at = 0;
  for (int k = 0; k < g_plan.count; ++k) {
    const Plan::Tok& tok = g_plan.tok[k];
    put(pic + at, tok.pos - at);
    at = tok.pos + tok.len;
    switch (tok.part) {
      case Part::kYear4: t = digits(t, ay % 10000, 4); break;
      case Part::kYear2: t = digits(t, ay % 100, 2); break;
      case Part::kMonthFull: put(mname, core::lenb(mname, 10)); break;
      case Part::kMonthShort: put(mname, 3); break;
      case Part::kMonthNum: t = digits(t, month, 2); break;
      case Part::kWdayFull: put(wname, core::lenb(wname, 10)); break;
      case Part::kWdayShort: put(wname, 3); break;
      case Part::kDay: t = digits(t, mday, 2); break;
      case Part::kEra: put(DATVOC + (year >= 1 ? kVocEraAfter : kVocEraUpTo), 2); break;
    }
  }
  put(pic + at, plen - at);
  const int n = static_cast<int>(t - text);
  core::setfield(out, width, text, n < width ? n : width);
}

}  // namespace values
