// Display text and text input by type, message-slot formatting, sizes and
// widths of the types, the null markers.
#include "core/dbstat.h"
#include "core/le.h"
#include "fixture.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/types.h"

namespace {

using qdtest::ValuesTest;
using namespace values;

// The width passed here bounds what is read back, as attcod gets no room for an end mark. Keep it
// within the 64 bytes of the buffer.
std::string show(int type, const uint8_t* v, int width) {
  char buf[64];
  attcod(type, v, width, buf);
  return std::string(buf, static_cast<size_t>(width));
}

// The index into both tables is the type code. Codes 3 and 8 have no fixed byte size but still
// have a display width, while 0 and 9 give zero for both.
TEST_F(ValuesTest, SizesAndWidths) {
  const int bytes[] = {0, 4, 4, 0, 4, 4, 8, 8, 0, 0};
  const int widths[] = {0, 10, 8, 8, 10, 8, 15, 15, 15, 0};
  for (int t = 0; t <= 9; ++t) {
    EXPECT_EQ(typbyt(t), bytes[t]) << t;
    EXPECT_EQ(lentyp(t), widths[t]) << t;
  }
}

// The marker is the largest 32-bit integer, 0x7FFFFFFF, stored low byte first, so that number
// cannot be held as an ordinary INTEGER.
TEST_F(ValuesTest, NullMarkers) {
  const uint8_t marker[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  uint8_t v[8] = {};
  EXPECT_FALSE(isnull(v));
  setnul(v);
  EXPECT_EQ(std::memcmp(v, marker, 4), 0);
  EXPECT_TRUE(isnull(v));
  EXPECT_EQ(core::get32(v), kNullMarker);
  char t[6] = "abcde";
  // putnul writes at most the four characters "-0- " and does not blank the rest, so the 'e' at
  // index 4 stays. txtnul needs all four, which is why a length of 3 is not null.
  putnul(t, 6);
  EXPECT_EQ(std::string(t, 5), "-0- e");
  EXPECT_TRUE(txtnul(t, 5));
  EXPECT_FALSE(txtnul(t, 3));
  char small[2] = {'x', 'y'};
  putnul(small, 1);
  EXPECT_EQ(small[1], 'y');  // never past the field
}

// Numbers are set to the right and turn to stars when too wide, but dates and the null text are
// set to the left. Only the null text is cut to fit.
TEST_F(ValuesTest, AttcodByType) {
  uint8_t v[8];
  core::put32(v, -1234);
  EXPECT_EQ(show(kInteger, v, 8), "   -1234");
  EXPECT_EQ(show(kInteger, v, 4), "****");
  core::putf32(v, 2.5f);
  EXPECT_EQ(show(kReal, v, 6), "   2.5");
  EXPECT_EQ(show(kReal, v, 2), "**");
  core::putf64(v, -0.125);
  EXPECT_EQ(show(kDouble, v, 8), "  -0.125");
  core::put32(v, 2191090);
  EXPECT_EQ(show(kDate, v, 12), "01/01/2000  ");
  EXPECT_EQ(show(kDate, v, 9), "*********");
  core::put32(v, 3661);
  EXPECT_EQ(show(kTime, v, 8), " 1:01:01");
  // "1:01:01" would fit in seven, but the hour takes two places, so a time needs eight.
  EXPECT_EQ(show(kTime, v, 7), "*******");
  curput(v, curfrom(-5));
  EXPECT_EQ(show(kCurrency, v, 8), "  $-0.05");
  EXPECT_EQ(show(kCurrency, v, 4), "****");
  setnul(v);
  EXPECT_EQ(show(kDouble, v, 6), "-0-   ");
  EXPECT_EQ(show(kInteger, v, 2), "-0");
  EXPECT_EQ(show(kText, reinterpret_cast<const uint8_t*>("HELLO"), 5), "     ");
}

// The status is both returned and left in DBSTAT. A null result alone does not mean failure, since
// "-0- " gives null with status 0.
TEST_F(ValuesTest, AttmovByType) {
  uint8_t v[8];
  EXPECT_EQ(attmov("42", 2, kInteger, v), 0);
  EXPECT_EQ(core::get32(v), 42);
  EXPECT_EQ(attmov("7", 1, kInteger, v), 0);
  EXPECT_EQ(attmov("x", 1, kInteger, v), -1);
  EXPECT_EQ(core::DBSTAT, -1);
  EXPECT_TRUE(isnull(v));
  EXPECT_EQ(attmov("-", 1, kDouble, v), -1);
  // 1e40 is a valid number but beyond the range of a single-precision value, about 3.4e38.
  EXPECT_EQ(attmov("1e40", 4, kReal, v), -1);
  EXPECT_EQ(attmov("1.5", 3, kReal, v), 0);
  EXPECT_EQ(core::getf32(v), 1.5f);
  EXPECT_EQ(attmov("32/01/2000", 10, kDate, v), 23);
  EXPECT_EQ(core::DBSTAT, 23);
  EXPECT_EQ(attmov("25:00", 5, kTime, v), 23);
  EXPECT_EQ(attmov("1x", 2, kCurrency, v), 24);
  EXPECT_EQ(core::DBSTAT, 24);
  EXPECT_EQ(attmov("-0- ", 4, kInteger, v), 0);
  EXPECT_TRUE(isnull(v));
  char t[4] = {};
  EXPECT_EQ(attmov("A", 1, kText, reinterpret_cast<uint8_t*>(t)), 0);  // a one-letter text is a text
  EXPECT_EQ(t[0], 'A');
  EXPECT_EQ(attmov("1", 1, 9, v), -1);
}

// The return value is the number of characters written, which for these types equals the display
// width. An unknown type writes a slot of length 0.
TEST_F(ValuesTest, MessageSlotFormatter) {
  char out[160];
  uint8_t v[8];
  core::put32(v, 42);
  ASSERT_EQ(msgfmt(kInteger, v, out), 10);
  EXPECT_EQ(std::string(out, 10), "        42");
  core::put32(v, 2191090);
  ASSERT_EQ(msgfmt(kDate, v, out), 10);
  EXPECT_EQ(std::string(out, 10), "01/01/2000");
  setnul(v);
  ASSERT_EQ(msgfmt(kDouble, v, out), 15);
  EXPECT_EQ(std::string(out, 4), "-0- ");
  // The text ends at its zero byte and is filled with blanks to eight.
  ASSERT_EQ(msgfmt(kText, "AB\0", out), 8);
  EXPECT_EQ(std::string(out, 8), "AB      ");
  EXPECT_EQ(msgfmt(12, v, out), 0);
}

TEST_F(ValuesTest, SettingsImagesAreDecodedAndChecked) {
  uint8_t fmt[38];
  qdtest::datfmt_image(fmt, 2, 1, 13, 99);
  core::put16(fmt + 2, 30);  // a February of 30 days is not a calendar
  core::put16(fmt + 32, 40);
  decode_datfmt(fmt);
  EXPECT_EQ(DATFMT.month_len[1], 28);
  EXPECT_EQ(DATFMT.day_order, 2);
  EXPECT_EQ(DATFMT.month_order, 1);
  EXPECT_EQ(DATFMT.year_order, 13);
  EXPECT_EQ(DATFMT.pic_len, 30);
  EXPECT_EQ(DATFMT.month_name_max, 10);
  uint8_t tf[8];
  qdtest::timfmt_image(tf, 3, 2, 1, -5);
  decode_timfmt(tf);
  EXPECT_EQ(TIMFMT.hour_order, 3);
  EXPECT_EQ(TIMFMT.pic_len, 0);
  uint8_t cf[14];
  qdtest::curfmt_image(cf, 1, "DM", 2, 1, 99);
  decode_curfmt(cf);
  derive_numfmt();
  EXPECT_EQ(NUMFMT[0], '.');
  EXPECT_EQ(NUMFMT[1], ',');
  EXPECT_EQ(curdec(), 15);  // decimal places kept within what a value can hold
  uint8_t back[14];
  encode_curfmt(back);
  // The image keeps the 99 decimal places it came with; only curdec limits them to 15.
  EXPECT_EQ(std::memcmp(back, cf, 14), 0);
}

}  // namespace
