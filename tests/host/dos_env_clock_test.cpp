// The DOS environment, the clock sample and the memory figures.
#include <ctime>

#include <gtest/gtest.h>

#include "host/dos/dos.h"

namespace {

// Checks the environment, the clock and the memory figures through the host functions. The
// environment is state shared between calls, so the first test resets it at both ends; the clock
// test takes its sample between two host times and converts it back to compare.
TEST(DosEnv, OwnEnvironmentStartsEmptyAndIgnoresTheHost) {
  host::reset_dos_env();
  EXPECT_EQ(host::dos_getenv("PATH"), "");
  EXPECT_EQ(host::dos_getenv("HOME"), "");
  host::dos_setenv("path", "C:\\;D:\\SYS");
  EXPECT_EQ(host::dos_getenv("PATH"), "C:\\;D:\\SYS");
  EXPECT_EQ(host::dos_getenv("Path"), "C:\\;D:\\SYS");
  host::dos_setenv("PATH", "E:\\");
  EXPECT_EQ(host::dos_getenv("PATH"), "E:\\");
  host::dos_setenv("PATH", "");
  EXPECT_EQ(host::dos_getenv("PATH"), "");
  // If the pair were stored as the text A=B=x, looking up A would give B=x; the lookup below must
  // stay empty.
  host::dos_setenv("A=B", "x");
  EXPECT_EQ(host::dos_getenv("A"), "");
  host::dos_setenv("QD", "1");
  host::reset_dos_env();
  EXPECT_EQ(host::dos_getenv("QD"), "");
}

TEST(DosClock, OneSampleInDosRanges) {
  time_t before = std::time(nullptr);
  host::DosClock c = host::clock_now();
  time_t after = std::time(nullptr);
  EXPECT_GE(c.year, 1980);
  EXPECT_TRUE(c.month >= 1 && c.month <= 12);
  EXPECT_TRUE(c.day >= 1 && c.day <= 31);
  EXPECT_TRUE(c.weekday >= 0 && c.weekday <= 6);
  EXPECT_TRUE(c.hour >= 0 && c.hour <= 23);
  EXPECT_TRUE(c.minute >= 0 && c.minute <= 59);
  EXPECT_TRUE(c.second >= 0 && c.second <= 59);
  EXPECT_TRUE(c.hundredths >= 0 && c.hundredths <= 99);
  // The sample is the local time of the moment it was taken.
  struct tm tm {};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  // mktime also fills in tm_wday from the date, which the last check compares with the sample's
  // weekday; tm_isdst of -1 makes it work out daylight saving itself.
  time_t t = mktime(&tm);
  EXPECT_GE(t, before - 1);
  EXPECT_LE(t, after + 1);
  EXPECT_EQ(tm.tm_wday, c.weekday);
}

TEST(DosMemory, PlausibleDosFigures) {
  EXPECT_EQ(host::bios_memory_kb(), 640);
  EXPECT_GE(host::largest_block(), 65504);
  EXPECT_LE(host::largest_block(), 640 * 1024);
  EXPECT_EQ(host::largest_block() % 16, 0);
  EXPECT_EQ(host::kDosVersion, 5);
}

}  // namespace
