// Handle calls: open and create modes, read and write, zero-count
// truncation, seek, file date and time, read-only files, the handle limit.
#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "dos_fixture.h"

namespace {

using dostest::DosTest;
using dostest::get_file;
using dostest::put_file;

// Checks the handle calls against real files in the fixture's temporary directory, often reading
// the file back through the host to see what reached the disk. Open and create return a handle or
// a negated error code; the other calls return 0 or a byte count, or a negated code. Handles 0 to
// 4 are predefined devices and files get 5 to 19, so a test can hold 15 at once. A handle keeps
// its place until it is closed or the drives are reset.
class DosHandles : public DosTest {};

TEST_F(DosHandles, WriteThenReadBack) {
  int h = d().create("DATA.BIN", 0);
  ASSERT_GE(h, 5);
  std::vector<uint8_t> block(65535);
  // Cut to 8 bits, i * 7 differs from byte to byte and repeats only after 256, so lost or shifted
  // data shows up in the comparison.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(d().write(h, block.data(), 65535), 65535);
  EXPECT_EQ(d().close(h), 0);
  h = d().open("DATA.BIN", host::kAccessRead);
  ASSERT_GE(h, 5);
  std::vector<uint8_t> back(70000);
  EXPECT_EQ(d().read(h, back.data(), 65535), 65535);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), back.begin()));
  EXPECT_EQ(d().read(h, back.data(), 10), 0);  // end of file
  d().close(h);
}

TEST_F(DosHandles, CountsOutsideTheDosRangeAreRefused) {
  int h = d().create("X", 0);
  char buf[4];
  EXPECT_EQ(d().read(h, buf, -1), -host::kErrInvalidFunction);
  // 65535 is the largest count a call takes. The refusal has to come before any transfer, since
  // buf holds only 4 bytes.
  EXPECT_EQ(d().write(h, buf, 65536), -host::kErrInvalidFunction);
  d().close(h);
}

TEST_F(DosHandles, ZeroCountWriteTruncatesAtThePosition) {
  put_file(path("T.TXT"), "0123456789");
  int h = d().open("T.TXT", host::kAccessReadWrite);
  ASSERT_GE(h, 5);
  int32_t pos = -1;
  ASSERT_EQ(d().seek(h, 4, 0, &pos), 0);
  EXPECT_EQ(pos, 4);
  // Writing zero bytes cuts the file at the current position: after the seek to 4, ten bytes
  // become "0123".
  EXPECT_EQ(d().write(h, "", 0), 0);
  d().close(h);
  EXPECT_EQ(get_file(path("T.TXT")), "0123");
}

TEST_F(DosHandles, SeekMethodsAndErrors) {
  put_file(path("S.TXT"), "abcdefghij");
  int h = d().open("S.TXT", host::kAccessRead);
  ASSERT_GE(h, 5);
  struct Case {
    int32_t offset;
    int method;
    int rc;
    int32_t pos;  // expected new position (checked when rc == 0)
  };
  // The rows share one handle and depend on their order. Method 1 starts where the row before
  // ended: 3, then 3 + 2 = 5, then 5 - 1 = 4. Method 2 counts from the end of the ten bytes, so -2
  // gives 8, and 5 gives 15, which is past the end and still accepted. A result before the start
  // is refused.
  const Case cases[] = {
      {3, 0, 0, 3},   {2, 1, 0, 5},  {-1, 1, 0, 4}, {-2, 2, 0, 8},
      {5, 2, 0, 15},  {0, 0, 0, 0},  {-1, 0, -host::kErrSeek, 0},
      {-11, 2, -host::kErrSeek, 0},  {0, 3, -host::kErrInvalidFunction, 0},
  };
  for (const Case& c : cases) {
    int32_t pos = -99;
    EXPECT_EQ(d().seek(h, c.offset, c.method, &pos), c.rc)
        << c.offset << "/" << c.method;
    if (c.rc == 0) {
      EXPECT_EQ(pos, c.pos) << c.offset << "/" << c.method;
    }
  }
  // A failed seek leaves the position alone.
  int32_t pos = 0;
  d().seek(h, 6, 0, &pos);
  // From 6 this would land before the start, so it is refused and the read below takes the byte at
  // offset 6, 'g'.
  d().seek(h, -100, 1, &pos);
  char c = 0;
  EXPECT_EQ(d().read(h, &c, 1), 1);
  EXPECT_EQ(c, 'g');
  d().close(h);
}

TEST_F(DosHandles, AccessModesAreEnforced) {
  put_file(path("M.TXT"), "abc");
  int r = d().open("M.TXT", host::kAccessRead);
  int w = d().open("M.TXT", host::kAccessWrite);
  ASSERT_GE(r, 5);
  ASSERT_GE(w, 5);
  char buf[4];
  EXPECT_EQ(d().write(r, "x", 1), -host::kErrAccessDenied);
  EXPECT_EQ(d().read(w, buf, 1), -host::kErrAccessDenied);
  EXPECT_EQ(d().write(w, "X", 1), 1);
  d().close(r);
  d().close(w);
  EXPECT_EQ(get_file(path("M.TXT")), "Xbc");
  // 3 and 7 are access values outside 0 to 2; 0x50, 0x60 and 0x72 carry sharing values above 0x40.
  // Both kinds are refused although the file exists.
  for (int mode : {3, 7, 0x50, 0x60, 0x72})
    EXPECT_EQ(d().open("M.TXT", mode), -host::kErrInvalidAccess) << mode;
}

TEST_F(DosHandles, ReadOnlyMeansNoOwnerWriteBit) {
  put_file(path("RO.TXT"), "keep");
  ::chmod(path("RO.TXT").c_str(), 0444);
  int h = d().open("RO.TXT", host::kAccessRead);
  EXPECT_GE(h, 5);
  d().close(h);
  EXPECT_EQ(d().open("RO.TXT", host::kAccessWrite), -host::kErrAccessDenied);
  EXPECT_EQ(d().open("RO.TXT", host::kAccessReadWrite), -host::kErrAccessDenied);
  // Create would empty the existing file, so the read-only state has to stop it as well as an open
  // for writing.
  EXPECT_EQ(d().create("RO.TXT", 0), -host::kErrAccessDenied);
  EXPECT_EQ(d().unlink("RO.TXT"), -host::kErrAccessDenied);
  EXPECT_EQ(get_file(path("RO.TXT")), "keep");
}

TEST_F(DosHandles, CreateWithReadOnlyAttributeStillWritesThroughItsHandle) {
  int h = d().create("NEWRO.TXT", host::kAttrReadOnly);
  ASSERT_GE(h, 5);
  // The attribute applies to the file and not to the handle that made it: this write works, while
  // the later open for writing is refused.
  EXPECT_EQ(d().write(h, "abc", 3), 3);
  EXPECT_EQ(d().close(h), 0);
  struct stat st;
  ASSERT_EQ(::stat(path("NEWRO.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(get_file(path("NEWRO.TXT")), "abc");
  EXPECT_EQ(d().open("NEWRO.TXT", host::kAccessWrite), -host::kErrAccessDenied);
}

TEST_F(DosHandles, CreateTruncatesAnExistingFile) {
  put_file(path("OLD.TXT"), "a long old text");
  int h = d().create("OLD.TXT", 0);
  ASSERT_GE(h, 5);
  d().write(h, "new", 3);
  d().close(h);
  EXPECT_EQ(get_file(path("OLD.TXT")), "new");
}

TEST_F(DosHandles, NamesThatCannotBeCreated) {
  ::mkdir(path("DIR").c_str(), 0755);
  EXPECT_EQ(d().create("DIR", 0), -host::kErrAccessDenied);
  EXPECT_EQ(d().open("DIR", host::kAccessRead), -host::kErrAccessDenied);
  // Names without an 8.3 form are refused and not shortened to one that fits; the host listing at
  // the end still holds only DIR.
  EXPECT_EQ(d().create("A+B.TXT", 0), -host::kErrPathNotFound);
  EXPECT_EQ(d().create("LETTER10.DOCX", 0), -host::kErrPathNotFound);
  EXPECT_EQ(d().create("*.TXT", 0), -host::kErrPathNotFound);
  EXPECT_EQ(d().create("NODIR\\X.TXT", 0), -host::kErrPathNotFound);
  EXPECT_EQ(dostest::host_names(dir_), (std::set<std::string>{"DIR"}));
}

TEST_F(DosHandles, FifteenFilesThenTooManyOpenFiles) {
  std::vector<int> hs;
  for (int i = 0; i < 15; ++i) {
    std::string n = "F" + std::to_string(i);
    int h = d().create(n.c_str(), 0);
    // The lowest free number is given out first, so the fifteen files get 5 to 19 in order.
    ASSERT_EQ(h, 5 + i);
    hs.push_back(h);
  }
  EXPECT_EQ(d().create("F15", 0), -host::kErrTooManyOpen);
  EXPECT_EQ(d().open("F0", host::kAccessRead), -host::kErrTooManyOpen);
  // A device takes a place in the table too, so even NUL cannot be opened when it is full.
  EXPECT_EQ(d().open("NUL", host::kAccessRead), -host::kErrTooManyOpen);
  EXPECT_EQ(d().ext_error().code, host::kErrTooManyOpen);
  EXPECT_FALSE(dostest::exists(path("F15")));
  d().close(hs[3]);
  // hs[3] was 5 + 3 = 8, and the freed number is the one used again.
  EXPECT_EQ(d().open("F0", host::kAccessRead), 8);
}

TEST_F(DosHandles, BadHandles) {
  char buf[2];
  uint16_t a, b;
  int32_t pos;
  // 5 and 19 are file handles that are not open here; -1, 20 and 1000 lie outside the table.
  for (int h : {-1, 5, 19, 20, 1000}) {
    EXPECT_EQ(d().read(h, buf, 1), -host::kErrInvalidHandle) << h;
    EXPECT_EQ(d().write(h, buf, 1), -host::kErrInvalidHandle) << h;
    EXPECT_EQ(d().seek(h, 0, 0, &pos), -host::kErrInvalidHandle) << h;
    EXPECT_EQ(d().get_ftime(h, &a, &b), -host::kErrInvalidHandle) << h;
    EXPECT_EQ(d().close(h), -host::kErrInvalidHandle) << h;
  }
  int h = d().create("X", 0);
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(d().close(h), -host::kErrInvalidHandle);
  EXPECT_EQ(d().ext_error().code, host::kErrInvalidHandle);
}

TEST_F(DosHandles, PredefinedHandlesAreDevicesNotHostStreams) {
  for (int h = 0; h < 5; ++h) {
    uint16_t info = 0;
    ASSERT_EQ(d().device_info(h, &info), 0) << h;
    // Bit 0x80 tells a device from a file. For the file below it is clear, and the low six bits
    // give the drive, counted from 0 for A:.
    EXPECT_TRUE(info & 0x80) << h;
  }
  int h = d().create("F.TXT", 0);
  EXPECT_EQ(h, 5);
  uint16_t info = 0;
  ASSERT_EQ(d().device_info(h, &info), 0);
  EXPECT_FALSE(info & 0x80);
  EXPECT_EQ(info & 0x3F, 2);  // drive C:
  EXPECT_TRUE(info & 0x40);   // not written yet
  d().write(h, "x", 1);
  d().device_info(h, &info);
  EXPECT_FALSE(info & 0x40);
  d().close(h);
}

TEST_F(DosHandles, FileDateAndTimeRoundTrip) {
  put_file(path("D.TXT"), "x");
  int h = d().open("D.TXT", host::kAccessReadWrite);
  ASSERT_GE(h, 5);
  struct Case {
    int y, mo, da, hh, mi, ss;
  };
  const Case cases[] = {{1992, 3, 3, 14, 5, 0}, {1980, 1, 1, 0, 0, 0},
                        {2024, 2, 29, 23, 59, 58}, {2099, 12, 31, 12, 30, 10}};
  for (const Case& c : cases) {
    // The years since 1980, the month and the day take 7, 4 and 5 bits: 3 March 1992 is (12 << 9)
    // + (3 << 5) + 3 = 6243.
    uint16_t date = static_cast<uint16_t>(((c.y - 1980) << 9) | (c.mo << 5) | c.da);
    // Seconds are kept in units of two, so 58 is stored as 29. The table has only even seconds,
    // because the host check at the end compares the full value.
    uint16_t time = static_cast<uint16_t>((c.hh << 11) | (c.mi << 5) | (c.ss / 2));
    ASSERT_EQ(d().set_ftime(h, date, time), 0);
    uint16_t d2 = 0, t2 = 0;
    ASSERT_EQ(d().get_ftime(h, &d2, &t2), 0);
    EXPECT_EQ(d2, date) << c.y;
    EXPECT_EQ(t2, time) << c.y;
  }
  d().close(h);
  // The host sees the same local time.
  struct stat st;
  ::stat(path("D.TXT").c_str(), &st);
  struct tm tm {};
  time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  // The last row of the table was set last, so its date and time are the ones left on the file.
  EXPECT_EQ(tm.tm_year + 1900, 2099);
  EXPECT_EQ(tm.tm_hour, 12);
  EXPECT_EQ(tm.tm_sec, 10);
}

TEST_F(DosHandles, HostTimesBefore1980ShowAs1980) {
  put_file(path("OLD.TXT"), "x");
  // 100000 seconds after the Unix epoch falls in January 1970, earlier than a DOS date can hold.
  // It is shown as midnight on 1 January 1980.
  struct timeval tv[2] = {{100000, 0}, {100000, 0}};
  ::utimes(path("OLD.TXT").c_str(), tv);
  int h = d().open("OLD.TXT", host::kAccessRead);
  // Starting at 1 proves that the call itself stored the expected 0.
  uint16_t date = 0, time = 1;
  ASSERT_EQ(d().get_ftime(h, &date, &time), 0);
  EXPECT_EQ(date, (1 << 5) | 1);
  EXPECT_EQ(time, 0);
  d().close(h);
}

TEST_F(DosHandles, ResetDrivesClosesEveryHandle) {
  int h = d().create("A.TXT", 0);
  ASSERT_EQ(h, 5);
  host::reset_drives(dir_);
  char c;
  EXPECT_EQ(d().read(h, &c, 1), -host::kErrInvalidHandle);
  // The number 5 is free again although A.TXT was never closed by the test.
  EXPECT_EQ(d().create("B.TXT", 0), 5);
}

}  // namespace
