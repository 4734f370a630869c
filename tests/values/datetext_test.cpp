// Date text in and out under the date pictures.
#include "core/dbstat.h"
#include "fixture.h"
#include "values/dates.h"
#include "values/types.h"

namespace {

using qdtest::ValuesTest;
using qdtest::use_date_picture;

// Returns exactly width characters, trailing blanks included; buf limits the width to 40.
std::string out(int32_t day, int width) {
  char buf[40];
  values::datout(day, width, buf);
  return std::string(buf, static_cast<size_t>(width));
}

// The day starts at -1, so a refusal that stores 0 can be told from one that leaves the variable
// alone.
int32_t in(const char* text, int* status = nullptr) {
  int32_t d = -1;
  int st = values::datin(text, static_cast<int>(std::strlen(text)), d);
  if (status) *status = st;
  return d;
}

// Years before 1 are shown without their sign, and the era text carries the difference: -44 prints
// as "0044 BC". Year 0 exists and counts as BC. The lower-case picture works because the fixture's
// weights fold a-z onto A-Z.
TEST_F(ValuesTest, DatoutNumericPictures) {
  const int32_t jan1 = values::ymdday(2000, 1, 1);
  struct Case {
    const char* pic;
    int32_t day;
    const char* text;
  } cases[] = {
      {"DD/MM/YYYY", jan1, "01/01/2000"},
      {"MM-DD-YY", values::ymdday(1987, 7, 4), "07-04-87"},
      {"YYYY.MM.DD", values::ymdday(9999, 12, 31), "9999.12.31"},
      {"dd/mm/yyyy", values::ymdday(1, 2, 3), "03/02/0001"},  // tokens found by weight
      {"DD MMM YYYY EE", values::ymdday(-44, 3, 15), "15 Mar 0044 BC"},
      {"DD MMM YYYY EE", values::ymdday(0, 3, 15), "15 Mar 0000 BC"},
      {"DD MMM YYYY EE", values::ymdday(1, 3, 15), "15 Mar 0001 AD"},
  };
  for (const Case& c : cases) {
    use_date_picture(c.pic);
    // The width is the length of the expected text, so nothing may be cut and no padding is tested
    // here.
    EXPECT_EQ(out(c.day, static_cast<int>(std::strlen(c.text))), c.text) << c.pic;
  }
}

TEST_F(ValuesTest, FullNamesShiftTheRestOfThePicture) {
  use_date_picture("WWW+, MMM+ DD, YYYY");
  // Widened to the longest names: 9 + 2 + 9 + 1 + 2 + 2 + 4.
  EXPECT_EQ(values::DATFMT.pic_len, 29);
  // The run of plus signs is stretched until the token is as long as the longest name, nine
  // characters for weekdays and for months.
  EXPECT_EQ(qdtest::field(values::DATVOC + values::kVocPicture, 29), "WWW++++++, MMM++++++ DD, YYYY");
  // Short names close up instead of leaving gaps. The twenty characters of text move left and the
  // nine columns saved become blanks at the end.
  EXPECT_EQ(out(values::ymdday(2000, 5, 1), 29), "Monday, May 01, 2000" + std::string(9, ' '));
  EXPECT_EQ(out(values::ymdday(2003, 9, 17), 29), "Wednesday, September 17, 2003");
}

// The token positions found for one picture are kept; a change of the
// picture (at the same length), of a token or of the weights that find the
// tokens must show at the next call.
TEST_F(ValuesTest, DatoutFollowsAChangedPictureTokenOrWeight) {
  const int32_t day = values::ymdday(1987, 7, 4);
  use_date_picture("DD/MM/YYYY");
  EXPECT_EQ(out(day, 10), "04/07/1987");
  use_date_picture("MM/DD/YYYY");
  EXPECT_EQ(out(day, 10), "07/04/1987");
  std::memcpy(values::DATVOC + values::kVocDayTok, "XX", 2);
  EXPECT_EQ(out(day, 10), "07/DD/1987");
  std::memcpy(values::DATVOC + values::kVocDayTok, "DD", 2);
  EXPECT_EQ(out(day, 10), "07/04/1987");
  use_date_picture("mm/dd/yyyy");
  EXPECT_EQ(out(day, 10), "07/04/1987");  // tokens found by weight
  uint8_t* w = core::CHRTAB + core::kChrTabTables;
  w['d'] = 'd';  // 'd' no longer weighs as 'D'
  EXPECT_EQ(out(day, 10), "07/dd/1987");
  w['d'] = 'D';
  EXPECT_EQ(out(day, 10), "07/04/1987");
  // The era texts and the names are read at every call.
  use_date_picture("DD MMM YYYY EE");
  EXPECT_EQ(out(day, 14), "04 Jul 1987 AD");
  std::memcpy(values::DATVOC + values::kVocEraAfter, "CE", 2);
  std::memcpy(values::DATVOC + 10 * 6, "Juli", 4);
  EXPECT_EQ(out(day, 14), "04 Jul 1987 CE");
  use_date_picture("DD MMM+ YYYY");
  EXPECT_EQ(out(day, 14), "04 Juli 1987  ");
}

// A full name token takes precedence over the short one: with both in the
// picture, the short one stays as it is written.
TEST_F(ValuesTest, DatoutAFullNameTokenLeavesTheShortOne) {
  const int32_t day = values::ymdday(2000, 5, 1);  // a Monday
  struct Case {
    const char* pic;
    const char* text;
  } cases[] = {
      {"WWW+ WWW", "Monday WWW"},
      {"MMM+ MMM", "May MMM"},
      {"WWW MMM", "Mon May"},
  };
  for (const Case& c : cases) {
    use_date_picture(c.pic);
    EXPECT_EQ(qdtest::field(out(day, 20).c_str(), static_cast<int>(std::strlen(c.text))), c.text) << c.pic;
  }
}

TEST_F(ValuesTest, DatoutClipsToItsField) {
  use_date_picture("DD/MM/YYYY");
  char buf[12];
  // The filler after the field shows whether datout writes beyond the five columns it was given.
  std::memset(buf, '#', sizeof buf);
  values::datout(values::ymdday(2000, 1, 1), 5, buf);
  EXPECT_EQ(qdtest::field(buf, 6), "01/01#");
}

// Valid day numbers run from 1 to 5113029. Others fill the whole field with stars, and the two
// extremes of the integer type must get there too.
TEST_F(ValuesTest, DatoutOutOfRangeDayNumbersShowStars) {
  for (int32_t bad : {0, -1, 5113030, INT32_MAX, INT32_MIN}) EXPECT_EQ(out(bad, 10), "**********") << bad;
}

TEST_F(ValuesTest, DatinAcceptedTexts) {
  use_date_picture("DD/MM/YYYY");
  struct Case {
    const char* text;
    int y, m, d;
  } cases[] = {
      {"01/01/2000", 2000, 1, 1},  {"  1-1-2000  ", 2000, 1, 1}, {"29/2/2000", 2000, 2, 29},
      {"31 12 9999", 9999, 12, 31}, {"1//1//2000", 2000, 1, 1}, {"15/Mar/2026", 2026, 3, 15},
      {"15 march 2026", 2026, 3, 15}, {"1/1/3999 BC", -3999, 1, 1}, {"01/01/0044 BC", -44, 1, 1},
      {"01/01/0044 AD", 44, 1, 1}, {"01/01/44bc", -44, 1, 1},
  };
  for (const Case& c : cases) {
    int st = -1;
    EXPECT_EQ(in(c.text, &st), values::ymdday(c.y, c.m, c.d)) << c.text;
    EXPECT_EQ(st, 0) << c.text;
    EXPECT_EQ(core::DBSTAT, 0) << c.text;
  }
}

TEST_F(ValuesTest, DatinRefusedTexts) {
  use_date_picture("DD/MM/YYYY");
  const char* bad[] = {
      "",            "   ",          "/01/01/2000", "01/01/2000/", "29/02/1900",  "29/02/2023",
      "31/04/2000",  "00/01/2000",   "01/13/2000",  "01/00/2000",  "01/01/10000", "01/01/4000 BC",
      "01.01.2000",  "01:01:2000",   "01/01",       "xx/01/2000",  "01/Foo/2000", "01/01/2000/1",
      "99999999999999999999/1/2000", "1/99999999999999999999/2000",
  };
  for (const char* t : bad) {
    int st = 0;
    EXPECT_EQ(in(t, &st), 0) << t;
    EXPECT_EQ(st, 23) << t;
    EXPECT_EQ(core::DBSTAT, 23) << t;
  }
}

// The point, refused under the slash picture, is accepted once it stands in the picture.
TEST_F(ValuesTest, DatinSeparatorsThePictureUses) {
  use_date_picture("DD.MM.YYYY");
  EXPECT_EQ(in("24.12.2025"), values::ymdday(2025, 12, 24));
  EXPECT_EQ(out(values::ymdday(2025, 12, 24), 10), "24.12.2025");
}

// Under a two-digit year picture 0 to 68 mean 2000 to 2068 and 69 to 99 mean 1969 to 1999. The
// value decides and not the number of digits: "087" becomes 1987 while "100" stays 100. BC
// switches the pivot off, AD does not. Under a four-digit picture "0044 AD" stays 44.
TEST_F(ValuesTest, TwoDigitYearsUseThePivot) {
  use_date_picture("DD/MM/YY");
  // The year is the third part of the picture; the fixture passes 13 for the same place with a
  // four-digit year.
  EXPECT_EQ(values::DATFMT.year_order, 3);
  struct Case {
    const char* text;
    int year;
  } cases[] = {{"1/1/00", 2000}, {"1/1/26", 2026}, {"1/1/68", 2068}, {"1/1/69", 1969},
               {"1/1/87", 1987}, {"1/1/99", 1999}, {"1/1/100", 100},  {"1/1/1926", 1926},
               {"1/1/087", 1987}, {"1/1/26 BC", -26}, {"1/1/26 AD", 2026}, {"1/1/0 BC", 0}};
  for (const Case& c : cases) EXPECT_EQ(in(c.text), values::ymdday(c.year, 1, 1)) << c.text;
  // A date of 2026 shown as "26" reads back as 2026, not 1926.
  int32_t d = values::ymdday(2026, 3, 14);
  EXPECT_EQ(in(out(d, 8).c_str()), d);
  // These hundred years contain each two-digit ending once, so every one must come back unchanged.
  for (int y = 1969; y <= 2068; ++y) {
    int32_t n = values::ymdday(y, 7, 1);
    ASSERT_EQ(in(out(n, 8).c_str()), n) << y;
  }
  // With the era in the picture the era text written after the year does
  // not stop the pivot.
  use_date_picture("DD/MM/YY EE");
  for (int y = 1969; y <= 2068; ++y) {
    int32_t n = values::ymdday(y, 12, 31);
    ASSERT_EQ(in(out(n, 11).c_str()), n) << out(n, 11);
  }
}

// A part absent from the picture is not an error: the day becomes 1 and the year comes from the
// clock. An order of 0 marks the absent part.
TEST_F(ValuesTest, MissingComponentsDefault) {
  use_date_picture("MM/YYYY");
  EXPECT_EQ(values::DATFMT.day_order, 0);
  EXPECT_EQ(in("03/2026"), values::ymdday(2026, 3, 1));
  use_date_picture("DD MMM");
  EXPECT_EQ(in("14 Mar"), values::ymdday(2026, 3, 14));  // the clock's year
}

TEST_F(ValuesTest, DateTextRoundTripsAcrossTheRange) {
  // Each picture includes the era, since the range starts at -3999 and years before 1 could not be
  // read back without it.
  const char* pictures[] = {"DD/MM/YYYY EE", "MMM+ DD YYYY EE", "YYYY-MM-DD EE"};
  for (const char* pic : pictures) {
    use_date_picture(pic);
    const int w = values::DATFMT.pic_len;
    // The step keeps the run short, at about 20,000 days per picture, but it passes over the last
    // day, which is therefore checked separately after the loop.
    for (int32_t n = 1; n <= values::kMaxDay; n += 251) {
      std::string t = out(n, w);
      int st = -1;
      ASSERT_EQ(in(t.c_str(), &st), n) << pic << " " << t;
    }
    ASSERT_EQ(in(out(values::kMaxDay, w).c_str()), values::kMaxDay);
  }
}

}  // namespace

namespace {

using qdtest::ValuesTest;

TEST_F(ValuesTest, FebruaryOfTheParsedYear) {
  qdtest::use_date_picture("DD/MM/YYYY");
  int32_t d = 0;
  (void)values::ymdday(2023, 1, 1);  // leaves February at 28
  EXPECT_EQ(values::datin("29/02/2024", 10, d), 0);
  EXPECT_EQ(d, values::ymdday(2024, 2, 29));
  (void)values::ymdday(2024, 1, 1);  // leaves February at 29
  EXPECT_EQ(values::datin("29/02/2023", 10, d), 23);
}

TEST_F(ValuesTest, MonthNamesWithNationalLettersReadBack) {
  // A month name written with a letter above code 127 is shown by its
  // first three characters and must read back as that month.
  core::setfield(values::DATVOC + values::kVocMonths + 20, 10, "M\x84rz");
  use_date_picture("DD MMM YYYY");
  const int32_t d = values::ymdday(2026, 3, 15);
  const std::string shown = out(d, 11);
  EXPECT_EQ(shown, "15 M\x84r 2026");
  EXPECT_EQ(in(shown.c_str()), d);
  int st = 0;
  EXPECT_EQ(in("15 M\x85r 2026", &st), 0);  // another letter: no such month
  EXPECT_EQ(st, 23);
}

}  // namespace
