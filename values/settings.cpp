// The number, currency, date, time and null settings and their decoding
// from the byte images of the settings file and the database settings record.
#include "values/settings.h"

#include <cstring>

#include "core/le.h"
#include "core/reset_registry.h"

namespace values {

// Keeps the format settings as globals shared by the date, time and currency code, and converts
// them from and to byte images of 16-bit words and characters. The decoders overwrite the globals
// in place, and reset_settings() restores the built-in values. NUMFMT is derived, not loaded, so
// derive_numfmt() has to run after each change of CURFMT.convention.
DatFmt DATFMT;
char DATVOC[kDatVocBytes];
TimFmt TIMFMT;
char TIMVOC[kTimVocBytes];
CurFmt CURFMT;
char NUMFMT[2];
NulVal NULVAL;

namespace {
const int16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
int16_t clamp16(int16_t v, int lo, int hi) {
  return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v));
}
}  // namespace

void decode_datfmt(const uint8_t* p) {
  int16_t w[19];
  for (int i = 0; i < 19; ++i) w[i] = core::get16(p + 2 * i);
  // The calendar is fixed: a month table that is not the Gregorian one
  // (February 28 or 29) is not taken from the file.
  bool gregorian = true;
  // One wrong length rejects the whole table, not just that month. February may be 28 or 29
  // because ymdday() and dayymd() rewrite that entry for the year they handle.
  for (int i = 0; i < 12; ++i)
    if (w[i] != kMonthDays[i] && !(i == 1 && w[i] == 29)) gregorian = false;
  for (int i = 0; i < 12; ++i) DATFMT.month_len[i] = gregorian ? w[i] : kMonthDays[i];
  DATFMT.day_order = w[12];
  DATFMT.month_order = w[13];
  DATFMT.year_order = w[14];
  // Lengths serve as character counts, so they are forced into range: -1 becomes 0 and 45 becomes
  // 30.
  DATFMT.pic_len = clamp16(w[15], 0, 30);
  DATFMT.month_name_max = clamp16(w[16], 0, 10);
  DATFMT.day_name_max = clamp16(w[17], 0, 10);
  DATFMT.spare[0] = w[18];
}

void decode_timfmt(const uint8_t* p) {
  TIMFMT.hour_order = core::get16(p);
  TIMFMT.minute_order = core::get16(p + 2);
  TIMFMT.second_order = core::get16(p + 4);
  TIMFMT.pic_len = clamp16(core::get16(p + 6), 0, 20);
}

void load_datvoc(const uint8_t* p) { std::memcpy(DATVOC, p, kDatVocBytes); }
void load_timvoc(const uint8_t* p) { std::memcpy(TIMVOC, p, kTimVocBytes); }

// The words are taken without range checks, and NUMFMT still reflects the previous convention when
// this returns.
void decode_curfmt(const uint8_t* p) {
  CURFMT.convention = core::get16(p);
  std::memcpy(CURFMT.symbol, p + 2, 4);
  CURFMT.symbol_len = core::get16(p + 6);
  CURFMT.placement = core::get16(p + 8);
  CURFMT.decimals = core::get16(p + 10);
  CURFMT.spare = core::get16(p + 12);
}

// The offsets must stay in step with decode_curfmt().
void encode_curfmt(uint8_t* p) {
  core::put16(p, CURFMT.convention);
  std::memcpy(p + 2, CURFMT.symbol, 4);
  core::put16(p + 6, CURFMT.symbol_len);
  core::put16(p + 8, CURFMT.placement);
  core::put16(p + 10, CURFMT.decimals);
  core::put16(p + 12, CURFMT.spare);
}

void derive_numfmt() {
  switch (CURFMT.convention) {
    case 2: NUMFMT[0] = ','; NUMFMT[1] = '.'; break;
    case 1: NUMFMT[0] = '.'; NUMFMT[1] = ','; break;
    // Any other convention, 0 included, separates thousands with a blank: 1 234 567,89.
    default: NUMFMT[0] = ' '; NUMFMT[1] = ','; break;
  }
}

void reset_settings() {
  DATFMT = {};
  // Clearing DATFMT zeroes the month lengths too; without this copy ymdday() would return 0 for
  // every date outside February.
  std::memcpy(DATFMT.month_len, kMonthDays, sizeof kMonthDays);
  std::memset(DATVOC, ' ', sizeof DATVOC);
  TIMFMT = {};
  std::memset(TIMVOC, ' ', sizeof TIMVOC);
  CURFMT = {};
  CURFMT.convention = 2;
  std::memcpy(CURFMT.symbol, "$   ", 4);
  CURFMT.symbol_len = 1;
  CURFMT.decimals = 2;
  derive_numfmt();
  const uint8_t num[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  std::memcpy(NULVAL.numeric, num, 4);
  std::memcpy(NULVAL.text, "-0- ", 4);
}

namespace {
// The initialiser runs during static initialisation, which registers the reset without an explicit
// call.
const bool kResetRegistered = core::register_reset(core::Layer::kValues, "settings", reset_settings);
}  // namespace

}  // namespace values
