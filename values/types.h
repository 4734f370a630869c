// The eight data types: codes, stored sizes, display widths, the null value
// and the CURRENCY internal form (four base-10000 words, least significant
// first).  Values travel as byte buffers in their stored (little-endian) form.
#pragma once

#include <cstdint>

namespace values {

enum Type : int {
  kInteger = 1,
  kReal = 2,
  kText = 3,
  kDate = 4,
  kTime = 5,
  kCurrency = 6,
  kDouble = 7,
  kVarText = 8,
};

inline constexpr int32_t kNullMarker = 2147483647;  // FF FF FF 7F
inline constexpr int32_t kMaxInteger = 999999999;
inline constexpr int32_t kMaxDay = 5113029;         // 31 December 9999
inline constexpr int32_t kSecondsPerDay = 86400;
inline constexpr int64_t kCurrencyLimit = 10000000000000000LL;  // 10^16 units

inline bool is_text_type(int type) { return type == kText || type == kVarText; }

// Stored bytes of a type (0 = not fixed by the type, or a bad code).
[[nodiscard]] int typbyt(int type);
// Default display width of a type (date and time follow the pictures).
[[nodiscard]] int lentyp(int type);

// Numeric null: the first four bytes of a non-text value.
[[nodiscard]] bool isnull(const uint8_t* value);
void setnul(uint8_t* value);
// Text null: the four-character marker of NULVAL at the start of a text.
[[nodiscard]] bool txtnul(const char* text, int len);
void putnul(char* text, int len);

// A CURRENCY value; w[0] least significant, each -9999..9999 when valid.
struct Currency {
  int16_t w[4] = {0, 0, 0, 0};
};
Currency curget(const uint8_t* p);
void curput(uint8_t* p, const Currency& c);
[[nodiscard]] bool curnull(const Currency& c);
Currency curnul();
// The value in smallest units (w4*10^12 + w3*10^8 + w2*10^4 + w1).
int64_t curunits(const Currency& c);
// Normalised words of an amount in smallest units; |units| < 10^16.
Currency curfrom(int64_t units);
// The currency decimal places in use, kept within 0..15.
[[nodiscard]] int curdec();
// 10^n as an exact integer for n in 0..18.
int64_t pow10i(int n);

}  // namespace values
