// Day numbers and the calendar against the standard library's calendar:
// day number = days since 1970-01-01 + 2,180,133.
#include <chrono>

#include "fixture.h"
#include "values/dates.h"
#include "values/types.h"

namespace {

using namespace std::chrono;
using qdtest::ValuesTest;
// This is the day number of 1970-01-01 itself. 2000-01-01 lies 10,957 days later, which gives
// 2,180,133 + 10,957 = 2,191,090.
constexpr int32_t kEpochOffset = 2180133;

// Counts through sys_days and shifts the result onto the program's numbering. Pass real dates
// only: sys_days does not refuse a day past the end of its month, it counts on into the next one.
int32_t reference_day(int y, int m, int d) {
  return static_cast<int32_t>(sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}
                                  .time_since_epoch()
                                  .count()) +
         kEpochOffset;
}

TEST_F(ValuesTest, AnchorDays) {
  EXPECT_EQ(values::ymdday(-3999, 1, 1), 1);
  EXPECT_EQ(values::ymdday(2000, 1, 1), 2191090);
  EXPECT_EQ(values::ymdday(9999, 12, 31), 5113029);
  EXPECT_EQ(values::ymdday(1970, 1, 1), kEpochOffset);
}

// Two counters walk in step, n through the day numbers and d through the library's calendar, so
// one test covers dayymd, its inverse ymdday and the length of every year between.
TEST_F(ValuesTest, EveryDayRoundTripsAndMatchesTheReference) {
  sys_days d = sys_days{year{-3999} / January / 1};
  int mismatches = 0;
  for (int32_t n = 1; n <= values::kMaxDay; ++n, d += days{1}) {
    year_month_day ref{d};
    int y, m, dd;
    values::dayymd(n, y, m, dd);
    if (y != static_cast<int>(ref.year()) || m != static_cast<int>(static_cast<unsigned>(ref.month())) ||
        dd != static_cast<int>(static_cast<unsigned>(ref.day())) || values::ymdday(y, m, dd) != n) {
      // Only the first four mismatches are printed, since one slip in the calendar would put every
      // later day out as well. The total is still checked after the loop.
      if (++mismatches < 5) ADD_FAILURE() << "day " << n << " gives " << y << "-" << m << "-" << dd;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ValuesTest, ImpossibleDatesGiveZero) {
  // 1900 and 2100 divide by 100 but not by 400, so they have no 29 February. The others break one
  // field at a time. Zero can stand for "no date" because day numbers start at 1.
  struct Case {
    int y, m, d;
  } cases[] = {{1900, 2, 29}, {2023, 2, 29}, {2000, 13, 1}, {2000, 0, 1}, {2000, 1, 0},
               {2000, 4, 31}, {2000, 1, 32}, {-3999, 2, 29}, {2100, 2, 29}};
  for (const Case& c : cases) EXPECT_EQ(values::ymdday(c.y, c.m, c.d), 0) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(values::ymdday(2000, 2, 29), reference_day(2000, 2, 29));
  EXPECT_EQ(values::ymdday(2024, 2, 29), reference_day(2024, 2, 29));
  // Year 0 is counted as a year, which makes -4 a leap year by the plain rule of four.
  EXPECT_EQ(values::ymdday(-4, 2, 29), reference_day(-4, 2, 29));
}

TEST_F(ValuesTest, FebruaryIsRewrittenForTheYearAtHand) {
  (void)values::ymdday(2024, 1, 1);
  // ymdday writes the length of February into the shared DATFMT record, at index 1. The value
  // there belongs to the year converted last, so nothing may rely on it across calls.
  EXPECT_EQ(values::DATFMT.month_len[1], 29);
  (void)values::ymdday(2023, 1, 1);
  EXPECT_EQ(values::DATFMT.month_len[1], 28);
  int y, m, d;
  values::dayymd(values::ymdday(2000, 6, 1), y, m, d);
  EXPECT_EQ(values::DATFMT.month_len[1], 29);
}

TEST_F(ValuesTest, LeapYears) {
  for (int y = -3999; y <= 9999; ++y)
    ASSERT_EQ(values::leap(y), year{y}.is_leap()) << y;
}

TEST_F(ValuesTest, WeekdayNames) {
  // Names fill ten characters padded with blanks and carry no terminator, hence the comparison
  // through field with an explicit length.
  char name[10];
  values::daynam(values::ymdday(2000, 1, 1), name);
  EXPECT_EQ(qdtest::field(name, 10), "Saturday  ");
  EXPECT_EQ(values::weekday(values::ymdday(2000, 1, 1)), 6);
  // Against the reference for a stretch of days (ISO weekday: Monday = 1).
  for (int32_t n = 2191090; n < 2191090 + 30; ++n) {
    weekday wd{sys_days{days{n - kEpochOffset}}};
    EXPECT_EQ(values::weekday(n), static_cast<int>(wd.iso_encoding()));
  }
  values::daynam(values::ymdday(2026, 3, 16), name);
  EXPECT_EQ(qdtest::field(name, 10), "Monday    ");
  // Day numbers below 1 (a date minus a number of days) still name a day of
  // the table, the one the calendar gives.
  for (int32_t n = -20; n <= 1; ++n) {
    // Taking the offset off again turns n into days since 1970-01-01. Below day 1 a plain C++
    // remainder can be negative, which would fall outside the numbers 1 to 7.
    weekday wd{sys_days{days{n - kEpochOffset}}};
    EXPECT_EQ(values::weekday(n), static_cast<int>(wd.iso_encoding())) << n;
  }
  // At the ends of int32_t a step such as n - 1 can overflow, so only the range of the weekday is
  // checked here, and daynam only has to return.
  for (int32_t n : {INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
    const int k = values::weekday(n);
    EXPECT_TRUE(k >= 1 && k <= 7) << n;
    values::daynam(n, name);
  }
}

TEST_F(ValuesTest, MonthNames) {
  char name[10];
  values::monnam(9, name);
  EXPECT_EQ(qdtest::field(name, 10), "September ");
  // A month number outside the table gives ten blanks, not an error.
  values::monnam(13, name);
  EXPECT_EQ(qdtest::field(name, 10), std::string(10, ' '));
}

TEST_F(ValuesTest, Clock) {
  EXPECT_EQ(values::qddate(), reference_day(2026, 3, 14));
  EXPECT_EQ(values::qdtime(), 13 * 3600 + 5 * 60 + 9);
}

}  // namespace
