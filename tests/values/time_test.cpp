// Time text in and out, 24- and 12-hour pictures.
#include "core/dbstat.h"
#include "fixture.h"
#include "values/dates.h"
#include "values/types.h"

namespace {

using qdtest::use_time_picture;
using qdtest::ValuesTest;

// The width may be at most 40, the size of the buffer. timout fills exactly that many characters
// and adds no terminator.
std::string out(int32_t s, int width) {
  char buf[40];
  values::timout(s, width, buf);
  return std::string(buf, static_cast<size_t>(width));
}

// Starts at -1, which is no time of day, so the 0 expected for refused text shows that timin has
// written it.
int32_t in(const std::string& text, int* status = nullptr) {
  int32_t s = -1;
  int st = values::timin(text.data(), static_cast<int>(text.size()), s);
  if (status) *status = st;
  return s;
}

TEST_F(ValuesTest, TimoutPictures) {
  struct Case {
    const char* pic;
    int32_t s;
    const char* text;
  } cases[] = {
      {"HH:MM:SS", 0, " 0:00:00"},          {"HH:MM:SS", 86399, "23:59:59"},
      {"HH:MM:SS", 9 * 3600 + 5 * 60 + 7, " 9:05:07"},
      {"HH:MM AP", 0, "12:00 AM"},           {"HH:MM AP", 12 * 3600, "12:00 PM"},
      {"HH:MM AP", 13 * 3600 + 30 * 60, " 1:30 PM"}, {"HH:MM AP", 11 * 3600 + 59 * 60, "11:59 AM"},
      {"HH.MM", 10 * 3600 + 15 * 60, "10.15"},
  };
  for (const Case& c : cases) {
    use_time_picture(c.pic);
    EXPECT_EQ(out(c.s, static_cast<int>(std::strlen(c.text))), c.text) << c.pic << " " << c.s;
  }
}

TEST_F(ValuesTest, TimoutClipsAndWritesOneCharacterOfTheMarker) {
  use_time_picture("HH:MM AP");
  // A width of 7 cuts the 8 characters of " 1:00 PM" after the P.
  EXPECT_EQ(out(13 * 3600, 7), " 1:00 P");
  char buf[6];
  std::memset(buf, '#', sizeof buf);
  values::timout(13 * 3600, 3, buf);
  // The # in fourth place shows that nothing is written past a width of 3.
  EXPECT_EQ(qdtest::field(buf, 4), " 1:#");
}

TEST_F(ValuesTest, TimoutOutOfRangeShowsStars) {
  // 86400 is the first value past the end of the day.
  for (int32_t bad : {-1, 86400, INT32_MAX}) EXPECT_EQ(out(bad, 8), "********") << bad;
}

TEST_F(ValuesTest, TiminAcceptedTexts) {
  use_time_picture("HH:MM:SS");
  // A dot separates like a colon, and a doubled separator counts as one: "9::5" is 9:05, or 32,400
  // + 300 = 32,700. Missing parts are zero.
  struct Case {
    const char* text;
    int32_t s;
  } cases[] = {
      {"12:00:00", 43200}, {" 9:05:07", 32707}, {"9.5.7", 32707},    {"9::5", 32700},
      {"9", 32400},        {"12 pm", 43200},    {"12:00 AM", 0},     {"1:30PM", 48600},
      {"11 am", 39600},    {"23:59:59   ", 86399}, {"10 : 30", 37800},
  };
  for (const Case& c : cases) {
    int st = -1;
    EXPECT_EQ(in(c.text, &st), c.s) << c.text;
    EXPECT_EQ(st, 0) << c.text;
  }
}

TEST_F(ValuesTest, TiminRefusedTexts) {
  use_time_picture("HH:MM:SS");
  // Covers empty text, a missing hour, parts out of range, a fourth part, unknown characters and
  // numbers too large for an int32_t.
  const char* bad[] = {"",        "   ",      ":10",        "24:00:00",     "10:60",  "10:00:60",
                       "1:2:3:4", "10-30",    "10h",        "999999999999", "1:99999999999", "PM"};
  for (const char* t : bad) {
    int st = 0;
    // A refused text gives 0, which is also midnight, so callers have to look at the status to
    // tell them apart.
    EXPECT_EQ(in(t, &st), 0) << t;
    EXPECT_EQ(st, 23) << t;
    EXPECT_EQ(core::DBSTAT, 23) << t;
  }
}

TEST_F(ValuesTest, EverySecondRoundTrips) {
  for (const char* pic : {"HH:MM:SS", "HH:MM:SS AP"}) {
    use_time_picture(pic);
    // The width is 8 for the first picture and 11 for the second. In the second the marker is
    // needed to get the same second back, since each clock reading occurs twice a day.
    const int w = values::TIMFMT.pic_len;
    char buf[20];
    for (int32_t s = 0; s < values::kSecondsPerDay; ++s) {
      values::timout(s, w, buf);
      int32_t back = -1;
      ASSERT_EQ(values::timin(buf, w, back), 0) << pic << " " << s;
      ASSERT_EQ(back, s) << pic << " " << qdtest::field(buf, w);
    }
  }
}

TEST_F(ValuesTest, TimeOrderWithoutSeconds) {
  use_time_picture("HH:MM");
  // Order 0 means that the picture has no seconds, and text with hours and minutes is still read
  // in full.
  EXPECT_EQ(values::TIMFMT.second_order, 0);
  EXPECT_EQ(in("10:30"), 37800);
  int st = 0;
  in("10:30:15", &st);
  EXPECT_EQ(st, 23);  // a component the picture does not have
}

}  // namespace
