// Installing date and time orders and pictures; the picture as entered.
#include "core/dbstat.h"
#include "fixture.h"
#include "values/dates.h"
#include "values/types.h"

namespace {

using qdtest::ValuesTest;

// Returns the status of setdtf: 0 when installed, 23 when refused. The length includes trailing
// blanks.
int set(int kind, const char* text) { return values::setdtf(kind, text, static_cast<int>(std::strlen(text))); }

TEST_F(ValuesTest, DateOrdersFollowTokenPositions) {
  // Each order is the place of the token among day, month and year, or 0 when it is absent. A
  // four-digit year adds 10, so YYYY in third place gives 13 and YY gives 3. Weekday tokens take
  // no place, and lower case works as well.
  struct Case {
    const char* pic;
    int d, m, y;
  } cases[] = {{"DD/MM/YYYY", 1, 2, 13}, {"MM/DD/YY", 2, 1, 3}, {"YYYY-MM-DD", 3, 2, 11},
               {"MMM+ YYYY", 0, 1, 12},  {"DD", 1, 0, 0},       {"yy mm dd", 3, 2, 1},
               {"WWW+", 0, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(set(1, c.pic), 0);
    EXPECT_EQ(values::DATFMT.day_order, c.d) << c.pic;
    EXPECT_EQ(values::DATFMT.month_order, c.m) << c.pic;
    EXPECT_EQ(values::DATFMT.year_order, c.y) << c.pic;
  }
}

TEST_F(ValuesTest, DateOrderLooksAtThirtyCharacters) {
  // DD/MM and 25 blanks make 30 characters, so YYYY starts at the 31st and is not seen. The call
  // still succeeds.
  std::string pic = "DD/MM" + std::string(25, ' ') + "YYYY";
  ASSERT_EQ(values::setdtf(1, pic.data(), static_cast<int>(pic.size())), 0);
  EXPECT_EQ(values::DATFMT.year_order, 0);
}

TEST_F(ValuesTest, DatePictureWidensNameTokens) {
  ASSERT_EQ(set(2, "MMM+ DD"), 0);
  // MMM+ is widened to 9 characters, the length of "September", and " DD" adds 3. The added places
  // are stored as further plus signs, which noplus takes out again.
  EXPECT_EQ(values::DATFMT.pic_len, 12);
  EXPECT_EQ(qdtest::field(values::DATVOC + values::kVocPicture, 30), "MMM++++++ DD" + std::string(18, ' '));
  char back[30];
  values::noplus(back);
  EXPECT_EQ(qdtest::field(back, 30), "MMM+ DD" + std::string(23, ' '));
}

TEST_F(ValuesTest, DatePictureLimit) {
  // 30 characters after widening is accepted, 31 is refused and changes nothing.
  ASSERT_EQ(set(2, "MMM+ WWW+ DD/MM/YY..  "), 0);
  EXPECT_EQ(values::DATFMT.pic_len, 30);
  ASSERT_EQ(set(2, "DD/MM/YYYY"), 0);
  EXPECT_EQ(set(2, "MMM+ WWW+ DD/MM/YY..."), 23);
  EXPECT_EQ(core::DBSTAT, 23);
  EXPECT_EQ(values::DATFMT.pic_len, 10);
  EXPECT_EQ(qdtest::field(values::DATVOC + values::kVocPicture, 10), "DD/MM/YYYY");
  std::string exact(30, '-');
  EXPECT_EQ(values::setdtf(2, exact.data(), 30), 0);
  std::string over(31, '-');
  EXPECT_EQ(values::setdtf(2, over.data(), 31), 23);
}

TEST_F(ValuesTest, NoplusKeepsOnePlusPerRun) {
  ASSERT_EQ(set(2, "WWW+ MMM+ DD"), 0);
  char back[30];
  values::noplus(back);
  EXPECT_EQ(qdtest::field(back, 12), "WWW+ MMM+ DD");
  // The picture as entered can be installed again and widens to the same 22 characters. The string
  // built from 30 characters supplies the terminator that set needs.
  EXPECT_EQ(set(2, std::string(back, 30).c_str()), 0);
  EXPECT_EQ(values::DATFMT.pic_len, 22);
}

TEST_F(ValuesTest, TimeOrdersAndPicture) {
  ASSERT_EQ(set(3, "SS:MM:HH"), 0);
  EXPECT_EQ(values::TIMFMT.hour_order, 3);
  EXPECT_EQ(values::TIMFMT.minute_order, 2);
  EXPECT_EQ(values::TIMFMT.second_order, 1);
  ASSERT_EQ(set(4, "HH:MM AP   "), 0);
  // The trailing blanks are not counted, which leaves 8.
  EXPECT_EQ(values::TIMFMT.pic_len, 8);
  EXPECT_EQ(qdtest::field(values::TIMVOC, 20), "HH:MM AP" + std::string(12, ' '));
  // Time pictures hold 20 characters, so 21 are refused and the previous length stays.
  std::string over(21, 'x');
  EXPECT_EQ(values::setdtf(4, over.data(), 21), 23);
  EXPECT_EQ(values::TIMFMT.pic_len, 8);
  // Kinds run from 1 to 4, and another number is refused like a bad picture.
  EXPECT_EQ(set(5, "x"), 23);
}

TEST_F(ValuesTest, DisplayWidthsFollowThePictures) {
  ASSERT_EQ(set(2, "MMM+ DD, YYYY"), 0);
  // 9 for the widened month, then 9 for " DD, YYYY".
  EXPECT_EQ(values::lentyp(values::kDate), 18);
  ASSERT_EQ(set(4, "HH:MM"), 0);
  EXPECT_EQ(values::lentyp(values::kTime), 5);
}

}  // namespace
