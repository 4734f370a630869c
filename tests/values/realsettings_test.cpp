// Dates, times and currency under the settings of the built system files
// (QUARO1.MSG sections 12-16 and the weights of DEFAULT.MSG).
#include <fstream>
#include <iterator>
#include <vector>

#include "fixture.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"

namespace {

// A file that cannot be opened gives an empty vector, which the size check in SetUp then reports.
// Binary mode keeps the bytes as they are.
std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Loads the settings straight from the built files, without the program's own loaders, by working
// out where each section lies.
class RealSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> chr = slurp(std::string(QD_SYSDIR_BUILD) + "/DEFAULT.MSG");
    std::vector<uint8_t> set = slurp(std::string(QD_SYSDIR_BUILD) + "/QUARO1.MSG");
    // Both sizes are checked before a byte is used: DEFAULT.MSG is copied whole over CHRTAB, and
    // 28 bytes are needed for the 14 header words.
    ASSERT_TRUE(chr.size() == sizeof core::CHRTAB && set.size() >= 28) << "system files not built";
    std::memcpy(core::CHRTAB, chr.data(), chr.size());
    int16_t h[14];
    for (int i = 0; i < 14; ++i) h[i] = core::get16(set.data() + 2 * i);
    // Skips the header and the earlier sections, whose sizes follow from the counts in it,
    // multiplied by the bytes per entry.
    size_t at = 28 + 8u * (h[0] + h[1] + h[2] + h[3] + h[4] + h[13] + h[5] + h[6]) + 2u * (h[7] + h[8]) +
                static_cast<size_t>(h[11]) + 4u * (h[10] + h[9]);
    // The five sections wanted here end the file: 240 + 38 + 32 + 8 + 14 = 332 bytes. An exact
    // match shows that the sum above reached the right place before anything is decoded.
    ASSERT_EQ(at + 332, set.size());
    values::reset_settings();
    const uint8_t* p = set.data() + at;
    values::load_datvoc(p);
    values::decode_datfmt(p + 240);
    values::load_timvoc(p + 278);
    values::decode_timfmt(p + 310);
    values::decode_curfmt(p + 318);
    values::derive_numfmt();
    values::set_clock(qdtest::fixed_clock);
  }
  void TearDown() override { values::set_clock(nullptr); }
  static std::string date(int32_t d) {
    char buf[30];
    int w = values::lentyp(values::kDate);
    values::datout(d, w, buf);
    return std::string(buf, static_cast<size_t>(w));
  }
  // Gives 0 when the text is refused. No date has that number, so a failure cannot pass for a
  // match.
  static int32_t read_date(const std::string& s) {
    int32_t d = 0;
    return values::datin(s.data(), static_cast<int>(s.size()), d) == 0 ? d : 0;
  }
};

TEST_F(RealSettings, DefaultPictures) {
  EXPECT_EQ(date(2191090), "01/01/2000");
  EXPECT_EQ(read_date("12/31/1999"), values::ymdday(1999, 12, 31));
  char buf[8];
  values::timout(13 * 3600 + 5 * 60 + 9, 8, buf);
  EXPECT_EQ(std::string(buf, 8), "13:05:09");
  values::Currency c = values::curfrom(-123456);
  char cur[12];
  values::dolout(c, 12, cur);
  EXPECT_EQ(std::string(cur, 12), "  $-1,234.56");
}

TEST_F(RealSettings, NamesEraAndTwelveHourClock) {
  // Widened, this picture takes 9 + 1 + 9 + 1 + 2 + 1 + 4 + 1 + 2 = 30 characters, exactly the
  // limit.
  const char* pic = "WWW+ MMM+ DD YYYY AD";
  ASSERT_EQ(values::setdtf(2, pic, static_cast<int>(std::strlen(pic))), 0);
  ASSERT_EQ(values::setdtf(1, pic, static_cast<int>(std::strlen(pic))), 0);
  // Names take only their own length in the output and the blanks gather at the end: 27 characters
  // of text and 3 blanks.
  EXPECT_EQ(date(2191090), "Saturday January 01 2000 AD" + std::string(3, ' '));
  // The AD in the picture is a token, so a year below zero shows BC and its number without a sign.
  EXPECT_NE(date(values::ymdday(-44, 3, 15)).find("March 15 0044 BC"), std::string::npos);
  const char* mpic = "MMM+ DD, YYYY AD";
  ASSERT_EQ(values::setdtf(2, mpic, static_cast<int>(std::strlen(mpic))), 0);
  ASSERT_EQ(values::setdtf(1, mpic, static_cast<int>(std::strlen(mpic))), 0);
  // With the era in the picture, dates before the common era can be read back too. Steps of 997
  // days spread the samples over the whole range.
  for (int32_t n = 1; n <= values::kMaxDay; n += 997) ASSERT_EQ(read_date(date(n)), n) << date(n);
  const char* tpic = "HH:MM:SS AM";
  ASSERT_EQ(values::setdtf(4, tpic, static_cast<int>(std::strlen(tpic))), 0);
  ASSERT_EQ(values::setdtf(3, tpic, static_cast<int>(std::strlen(tpic))), 0);
  char buf[11];
  // 7 shares no factor with 60, so the samples run through every value of the seconds while taking
  // a seventh of the time.
  for (int32_t s = 0; s < values::kSecondsPerDay; s += 7) {
    values::timout(s, 11, buf);
    int32_t back = -1;
    ASSERT_EQ(values::timin(buf, 11, back), 0) << std::string(buf, 11);
    ASSERT_EQ(back, s);
  }
  values::timout(0, 11, buf);
  EXPECT_EQ(std::string(buf, 11), "12:00:00 AM");
}

}  // namespace
