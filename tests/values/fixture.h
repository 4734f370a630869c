// Test settings built from hand-made byte images of the settings-file
// sections (date names, date format, time vocabulary, time format,
// currency format), a case-folding weight table and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "support/clock.h"
#include "ui/messages/message.h"
#include "values/dates.h"
#include "values/settings.h"

namespace qdtest {

// The moment the values tests read the clock at.
inline constexpr host::DosClock (*fixed_clock)() = clock_at<2026, 3, 14, 13, 5, 9>;

// Weights that fold a-z onto A-Z and leave everything else as it is.
inline void load_weights() {
  // The table is cleared first, so the two bytes ahead of the weights stay zero. The weight of
  // character c sits at CHRTAB[2 + c]; 'a' (97) gets 65, the weight of 'A'.
  std::memset(core::CHRTAB, 0, sizeof core::CHRTAB);
  uint8_t* w = core::CHRTAB + 2;
  for (int c = 0; c < 256; ++c) w[c] = static_cast<uint8_t>((c >= 'a' && c <= 'z') ? c - 32 : c);
}

// Writes a fixed-width field: blanks first, then the text over them, cut at n and without a
// terminator. "May" in a field of 10 becomes "May" and seven blanks.
inline void put_field(uint8_t* p, int n, const char* s) {
  std::memset(p, ' ', static_cast<size_t>(n));
  std::memcpy(p, s, std::strlen(s) < static_cast<size_t>(n) ? std::strlen(s) : static_cast<size_t>(n));
}

// Section 12: the date vocabulary.
inline void datvoc_image(uint8_t img[240]) {
  // Layout of the 240 bytes: twelve month names from 0, seven day names from 120, the picture from
  // 190 and the tokens from 220. Monday comes first, matching weekday number 1.
  static const char* months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
  static const char* days[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  for (int i = 0; i < 12; ++i) put_field(img + 10 * i, 10, months[i]);
  for (int i = 0; i < 7; ++i) put_field(img + 120 + 10 * i, 10, days[i]);
  // The picture is left blank here. SetUp fills it later through use_date_picture.
  put_field(img + 190, 30, "");
  std::memcpy(img + 220, "DDMMM+YYYYWWW+EEADBC", 20);
}

// Section 13: the date format record (19 words).
inline void datfmt_image(uint8_t img[38], int day_order, int month_order, int year_order,
                         int pic_len) {
  // Twelve month lengths take bytes 0 to 23 and seven more words follow, 38 bytes in all. February
  // starts at 28 and is rewritten once a date is converted.
  static const int ml[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int i = 0; i < 12; ++i) core::put16(img + 2 * i, ml[i]);
  core::put16(img + 24, day_order);
  core::put16(img + 26, month_order);
  core::put16(img + 28, year_order);
  core::put16(img + 30, pic_len);
  core::put16(img + 32, 9);  // "September"
  core::put16(img + 34, 9);  // "Wednesday"
  core::put16(img + 36, 0);
}

// Section 14: the time vocabulary.
inline void timvoc_image(uint8_t img[32], const char* picture) {
  // The picture takes the first 20 bytes, and the 12 characters of the tokens fill the rest of the
  // 32 exactly, with no room for a terminator.
  put_field(img, 20, picture);
  std::memcpy(img + 20, "HHMMSSAPAMPM", 12);
}

// Section 15: the time format record.
inline void timfmt_image(uint8_t img[8], int h, int m, int s, int len) {
  core::put16(img, h);
  core::put16(img + 2, m);
  core::put16(img + 4, s);
  core::put16(img + 6, len);
}

// Section 16: the currency format record.
inline void curfmt_image(uint8_t img[14], int convention, const char* symbol, int symlen,
                         int placement, int decimals) {
  core::put16(img, convention);
  // The symbol is a blank-padded field of four bytes between the words, so the words after it
  // start at byte 6.
  put_field(img + 2, 4, symbol);
  core::put16(img + 6, symlen);
  core::put16(img + 8, placement);
  core::put16(img + 10, decimals);
  core::put16(img + 12, 0);
}

// Kind 2 stores the picture and kind 1 the order of day, month and year. They are kept apart, so
// installing one alone would leave the other from the previous picture. A failed ASSERT here
// leaves only this helper, and the calling test runs on.
inline void use_date_picture(const char* pic) {
  ASSERT_EQ(values::setdtf(2, pic, static_cast<int>(std::strlen(pic))), 0);
  ASSERT_EQ(values::setdtf(1, pic, static_cast<int>(std::strlen(pic))), 0);
}
// The same pair for times: kind 4 stores the picture, kind 3 the order of hour, minute and second.
inline void use_time_picture(const char* pic) {
  ASSERT_EQ(values::setdtf(4, pic, static_cast<int>(std::strlen(pic))), 0);
  ASSERT_EQ(values::setdtf(3, pic, static_cast<int>(std::strlen(pic))), 0);
}
// Goes through a byte image, as the settings file does, so decode_curfmt is exercised too.
// derive_numfmt takes no arguments and is run after the record has been decoded.
inline void use_currency(int convention, const char* symbol, int symlen, int placement, int decimals) {
  uint8_t cur[14];
  curfmt_image(cur, convention, symbol, symlen, placement, decimals);
  values::decode_curfmt(cur);
  values::derive_numfmt();
}

// The settings are globals shared by all tests in the program, so each test starts from a reset
// and a full load. That way a picture or status left by one test cannot reach the next.
class ValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    load_weights();
    values::reset_settings();
    uint8_t voc[240], fmt[38], tv[32], tf[8];
    datvoc_image(voc);
    values::load_datvoc(voc);
    // The numbers describe DD/MM/YYYY: day first, month second, year third plus 10 for four
    // digits, and a picture 10 characters long.
    datfmt_image(fmt, 1, 2, 13, 10);
    values::decode_datfmt(fmt);
    timvoc_image(tv, "HH:MM:SS");
    values::load_timvoc(tv);
    timfmt_image(tf, 1, 2, 3, 8);
    values::decode_timfmt(tf);
    use_currency(2, "$", 1, 0, 2);
    use_date_picture("DD/MM/YYYY");
    // Refused calls leave 23 in DBSTAT, so it is cleared for tests that look at it.
    core::DBSTAT = 0;
    values::set_clock(fixed_clock);
  }
  void TearDown() override { values::set_clock(nullptr); }
};

// For buffers without a terminator: the length is taken from n, and trailing blanks are kept, so
// padding is compared too.
inline std::string field(const char* p, int n) { return std::string(p, static_cast<size_t>(n)); }

}  // namespace qdtest
