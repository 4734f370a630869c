// The number, currency, date, time and null settings.  Loaded from the
// settings file at start-up (sections 12 to 16) and replaced by the settings
// record of an open database.  Raw layouts are decoded and encoded here.
#pragma once

#include <cstdint>

namespace values {

// Date settings: month lengths, component orders, picture and name lengths.
struct DatFmt {
  int16_t month_len[12];
  int16_t day_order;
  int16_t month_order;
  int16_t year_order;   // +10 when the picture uses the four-digit year token
  int16_t pic_len;      // at most 30
  int16_t month_name_max;
  int16_t day_name_max;
  int16_t spare[6];     // word 19 comes from the file; the rest are ours
};
inline constexpr int kDatFmtFileBytes = 38;
inline constexpr int kDatVocBytes = 240;
inline constexpr int kTimVocBytes = 32;
inline constexpr int kTimFmtFileBytes = 8;
inline constexpr int kCurFmtBytes = 14;

struct TimFmt {
  int16_t hour_order;
  int16_t minute_order;
  int16_t second_order;
  int16_t pic_len;  // at most 20
};

struct CurFmt {
  int16_t convention;   // number punctuation style
  char symbol[4];
  int16_t symbol_len;   // 0 = no symbol
  int16_t placement;    // 0 = before the amount
  int16_t decimals;
  int16_t spare;
};

struct NulVal {
  uint8_t numeric[4];  // FF FF FF 7F
  char text[4];        // "-0- "
};

extern DatFmt DATFMT;
extern char DATVOC[kDatVocBytes];
extern TimFmt TIMFMT;
extern char TIMVOC[kTimVocBytes];
extern CurFmt CURFMT;
extern char NUMFMT[2];  // thousands separator, decimal point
extern NulVal NULVAL;

void decode_datfmt(const uint8_t* p);   // 38 bytes
void decode_timfmt(const uint8_t* p);   // 8 bytes
void decode_curfmt(const uint8_t* p);   // 14 bytes
// Kept for completeness: the program itself does not call it.
void load_datvoc(const uint8_t* p);     // 240 bytes
// Kept for completeness: the program itself does not call it.
void load_timvoc(const uint8_t* p);     // 32 bytes
// Kept for completeness: the program itself does not call it.
void encode_curfmt(uint8_t* p);

// Derives NUMFMT from CURFMT's convention word.
void derive_numfmt();

// Back to the built-in values (as before the settings file is read).
void reset_settings();

}  // namespace values
