// Dates and times: day numbers of the proleptic Gregorian calendar (day 1 =
// 1 January -3999), seconds since midnight, the date and time pictures of
// DATVOC/TIMVOC, month and weekday names, and the system clock.
#pragma once

#include <cstdint>

#include "core/dbstat.h"
#include "host/dos/dos.h"

namespace values {

// Offsets into DATVOC.
inline constexpr int kVocMonths = 0;      // 12 x 10
inline constexpr int kVocWeekdays = 120;  // 7 x 10, Monday first
inline constexpr int kVocPicture = 190;   // 30
inline constexpr int kVocDayTok = 220;    // 2
inline constexpr int kVocMonthTok = 222;  // 2 number, 3 short name, 4 full name
inline constexpr int kVocYearTok = 226;   // 2 two-digit, 4 four-digit
inline constexpr int kVocWdayTok = 230;   // 4 full name, 3 short name
inline constexpr int kVocEraTok = 234;    // 2
inline constexpr int kVocEraAfter = 236;  // 2
inline constexpr int kVocEraUpTo = 238;   // 2
inline constexpr int kDatePicMax = 30;
// Offsets into TIMVOC.
inline constexpr int kTvPicture = 0;  // 20
inline constexpr int kTvHourTok = 20;
inline constexpr int kTvMinuteTok = 22;
inline constexpr int kTvSecondTok = 24;
inline constexpr int kTvAmPmTok = 26;
inline constexpr int kTvAmText = 28;
inline constexpr int kTvPmText = 30;
inline constexpr int kTimePicMax = 20;

[[nodiscard]] bool leap(int year);
// Day number of a date, 0 when the date is impossible.
[[nodiscard]] int32_t ymdday(int year, int month, int day);
// The date of a day number.
void dayymd(int32_t day, int& year, int& month, int& mday);
// Weekday name (10 characters) of a day number; 1 = Monday.
void daynam(int32_t day, char out[10]);
[[nodiscard]] int weekday(int32_t day);
// Month name m (1..12), 10 characters; blanks for a bad month.
void monnam(int month, char out[10]);

// Date text to day number; status (also in DBSTAT) 0 or 23.
[[nodiscard]] int datin(const char* text, int len, int32_t& day);
// Day number to text by the date picture, in `width` characters.
void datout(int32_t day, int width, char* out);
// Time text to seconds; status (also in DBSTAT) 0 or 23.
[[nodiscard]] int timin(const char* text, int len, int32_t& seconds);
// Seconds to text by the time picture, in `width` characters.
void timout(int32_t seconds, int width, char* out);

// Today's day number and the time of day in seconds.
[[nodiscard]] int32_t qddate();
[[nodiscard]] int32_t qdtime();
// The clock the two read (host::clock_now when nullptr); for tests.
using ClockSource = host::DosClock (*)();
void set_clock(ClockSource source);
// Back to the host clock.
void reset_clock();

// Installs a date order (1), date picture (2), time order (3) or time
// picture (4) from `text`.  Status (also in DBSTAT) 0 or 23.
[[nodiscard]] int setdtf(int kind, const char* text, int len);
// The date picture as given to setdtf kind 2, 30 characters.
void noplus(char out[30]);

}  // namespace values
