// The DOS file layer: failures recorded in DOSERR, the critical-error
// marker, the name-based routines, record transfer, parsf and defdp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/dos/faultdos.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace {

// Runs the core DOS file routines against a temporary directory that stands for drive C:, so
// C:\X.DAT in a call and dir_.file("X.DAT") are the same file. SetUp resets the program's globals
// and starts a host session on that directory. The routines report through a return value or a
// status argument and leave the DOS error in the shared core::DOSERR, so many tests check both.
// Where an error must be forced, a FaultDos is wrapped around real_dos(), installed with set_dos
// and then armed for one kind of call.
class DosLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
  }
  // A FaultDos is a local of the test body and is already destroyed when this runs; the null keeps
  // the next test from calling through a pointer to it.
  void TearDown() override { host::set_dos(nullptr); }
  // An 80-character blank-padded name.
  static std::string name80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
  qdtest::TempDir dir_;
};

TEST_F(DosLayer, FailureIsRecordedWithTheExtendedDetails) {
  // A stale marker: an ordinary failure has to clear it, unlike the critical-error case below,
  // where flag survives.
  core::DOSERR.flag = 7;
  int h = core::dopen("C:\\NONE.DAT", 0);
  EXPECT_EQ(h, -host::kErrFileNotFound);
  EXPECT_EQ(core::DOSERR.code, host::kErrFileNotFound);
  EXPECT_EQ(core::DOSERR.extended, host::kErrFileNotFound);
  EXPECT_NE(core::DOSERR.cls, 0);
  EXPECT_EQ(core::DOSERR.flag, 0);
}

TEST_F(DosLayer, OldDosRecordsThePlainCode) {
  // DOS 2 has no extended-error call, so dos_fail can only copy the plain code into extended. The
  // 9 put into cls shows that old details are zeroed and not left beside the new code.
  core::DOSERR.version = 2;
  core::DOSERR.cls = 9;
  core::dos_fail(5);
  EXPECT_EQ(core::DOSERR.code, 5);
  EXPECT_EQ(core::DOSERR.extended, 5);
  EXPECT_EQ(core::DOSERR.cls, 0);
  EXPECT_EQ(core::DOSERR.action, 0);
  EXPECT_EQ(core::DOSERR.locus, 0);
}

TEST_F(DosLayer, CriticalMarkerKeepsTheHandlersDetails) {
  core::DOSERR.code = host::kErrCriticalHandled;
  core::DOSERR.extended = 31;
  core::DOSERR.locus = 2;
  core::DOSERR.flag = 1;
  // With code already holding kErrCriticalHandled, the argument 83 is dropped: only code changes,
  // to 0, and what was stored in extended, locus and flag stays.
  core::dos_fail(83);
  EXPECT_EQ(core::DOSERR.code, 0);
  EXPECT_EQ(core::DOSERR.extended, 31);
  EXPECT_EQ(core::DOSERR.locus, 2);
  EXPECT_EQ(core::DOSERR.flag, 1);
}

TEST_F(DosLayer, ReadWriteSeekCloseAndDeleteByHandle) {
  int h = core::dcreat("C:\\T.DAT", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(core::dwrite(h, "ABCDEFGH", 8), 8);
  // Moves to offset 2 so that the zero-count write cuts the 8 bytes down to 2; the later read asks
  // for 8 and gets just "AB".
  EXPECT_EQ(core::dseek(h, 2, 0), 2);
  EXPECT_EQ(core::dwrite(h, "", 0), 0);  // a zero count ends the file here
  EXPECT_EQ(core::dseek(h, 0, 0), 0);
  char buf[8] = {};
  EXPECT_EQ(core::dread(h, buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "AB");
  EXPECT_EQ(core::dclose(h), 0);
  // dclose and ddelet answer a plain -1, while dopen returns the negated error code; here the
  // reason has to be read from DOSERR.
  EXPECT_EQ(core::dclose(h), -1);
  EXPECT_EQ(core::DOSERR.code, host::kErrInvalidHandle);
  EXPECT_EQ(core::ddelet("C:\\T.DAT"), 0);
  EXPECT_EQ(core::ddelet("C:\\T.DAT"), -1);
}

TEST_F(DosLayer, FailedSeekNeverLooksLikeAPosition) {
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  int h = core::dcreat("C:\\S.DAT", 0);
  ASSERT_GE(h, 0);
  fault.fail(host::DosCall::Seek, host::kErrInvalidHandle);
  int32_t r = core::dseek(h, 0, 0);
  EXPECT_LT(r, 0);
  // The low 16 bits must be zero as well as the sign negative. A result of -65536 meets this,
  // while -1 would leave 0xFFFF in the low word.
  EXPECT_EQ(r & 0xFFFF, 0);
  EXPECT_EQ(core::DOSERR.code, host::kErrInvalidHandle);
  (void)core::dclose(h);
}

TEST_F(DosLayer, TooManyOpenFilesShowsMessage2048) {
  int st = -1;
  // Loaded before the fault layer goes in, so that the message text is at hand when opening files
  // starts to fail.
  ui::msgprg_load(st, 0);
  ASSERT_EQ(st, 0);
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  qdtest::write_file(dir_.file("A.DAT"), "x");
  struct Case {
    int error;
    bool message;
  } cases[] = {{host::kErrTooManyOpen, true}, {host::kErrAccessDenied, false}};
  for (const auto& c : cases) {
    ui::SCRTXT.msg_used = 0;
    // Answers the key wait of a shown message. In the access-denied case nothing takes the key, so
    // reset_keyboard drops it before it can reach anything later.
    const unsigned char key = 13;
    host::kb_push(&key, 1);
    fault.fail(host::DosCall::Open, c.error);
    // Values hdlopn does not produce here: status must become 20 for both errors, while handle
    // must keep its -9 because a failed open leaves it alone.
    int handle = -9, status = -9;
    core::hdlopn(name80("C:\\A.DAT").c_str(), handle, 0x20, status);
    EXPECT_EQ(status, 20);
    EXPECT_EQ(handle, -9);
    EXPECT_EQ(core::DOSERR.code, c.error);
    EXPECT_EQ(ui::SCRTXT.msg_used, c.message ? 1 : 0) << c.error;
    host::reset_keyboard();
  }
}

// Reading the result back as plain NEW.DAT shows that the trailing blanks of the 80-character
// field do not become part of the file name.
TEST_F(DosLayer, OpenAndMakeByBlankPaddedName) {
  int handle = -1, status = -1;
  core::hdlmak(name80("C:\\NEW.DAT").c_str(), handle, 0x12, status);
  ASSERT_EQ(status, 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(core::dwrite(handle, "xyz", 3), 3);
  core::rioclo(handle, status);
  EXPECT_EQ(status, 0);
  core::rioclo(handle, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(qdtest::read_file(dir_.file("NEW.DAT")), "xyz");
  // Making it again empties it.
  core::hdlmak(name80("C:\\NEW.DAT").c_str(), handle, 0x12, status);
  ASSERT_EQ(status, 0);
  core::rioclo(handle, status);
  EXPECT_EQ(qdtest::read_file(dir_.file("NEW.DAT")), "");
  core::hdlopn(name80("C:\\NEW.DAT").c_str(), handle, 0, status);
  EXPECT_EQ(status, 0);
  core::rioclo(handle, status);
}

TEST_F(DosLayer, DeleteByName) {
  qdtest::write_file(dir_.file("GONE.DAT"), "x");
  std::string n = name80("C:\\GONE.DAT");
  int status = -1;
  core::rdelf(n.data(), status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(qdtest::file_exists(dir_.file("GONE.DAT")));
  EXPECT_EQ(n, name80("C:\\GONE.DAT"));  // the caller's name is untouched
  // A missing file, a name with no blank in its 80 characters and an all-blank name share status
  // 10, so status alone does not tell them apart.
  core::rdelf(n.data(), status);
  EXPECT_EQ(status, 10);

  std::string full(80, 'A');
  core::rdelf(full.data(), status);
  EXPECT_EQ(status, 10);
  std::string blank(80, ' ');
  core::rdelf(blank.data(), status);
  EXPECT_EQ(status, 10);
}

TEST_F(DosLayer, RecordNumbersAreUnsigned) {
  // 65,535 one-byte records; the last holds 'Z'.
  std::string bytes(65535, '.');
  bytes[0] = 'A';
  bytes[65534] = 'Z';
  qdtest::write_file(dir_.file("R.DAT"), bytes);
  int h = core::dopen("C:\\R.DAT", 2);
  ASSERT_GE(h, 0);
  char c = 0;
  int status = 1;
  // -1 is taken as the unsigned 16-bit number 65,535. Records count from 1, so the offset is
  // (65,535 - 1) * 1 = 65,534, where the 'Z' is.
  core::rioin(h, -1, &c, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c, 'Z');
  core::rioin(h, 0, &c, 1, status);  // 0 counts as 1
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c, 'A');
  char four[4];
  // Record 16,383 starts at 16,382 * 4 = 65,528 and ends at 65,531, inside the file; the next one
  // starts at 65,532 and would need a byte past the end at 65,534.
  core::rioin(h, 16383, four, 4, status);  // the last whole record
  EXPECT_EQ(status, 0);
  core::rioin(h, 16384, four, 4, status);  // only 3 bytes remain
  EXPECT_EQ(status, -1);
  (void)core::dclose(h);
}

TEST_F(DosLayer, RecordWriteLandsAtItsPosition) {
  int h = core::dcreat("C:\\W.DAT", 0);
  ASSERT_GE(h, 0);
  int status = 1;
  // Record 3 goes to offset (3 - 1) * 4 = 8 and makes the file 12 bytes long. Record 2 is never
  // written, so bytes 4 to 7 are left unchecked below.
  core::rioout(h, 3, "CCCC", 4, status);
  EXPECT_EQ(status, 0);
  core::rioout(h, 1, "AAAA", 4, status);
  EXPECT_EQ(status, 0);
  // A zero length would truncate the file: refused.
  core::rioout(h, 1, "", 0, status);
  EXPECT_EQ(status, -1);
  (void)core::dclose(h);
  std::string got = qdtest::read_file(dir_.file("W.DAT"));
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got.substr(0, 4), "AAAA");
  EXPECT_EQ(got.substr(8, 4), "CCCC");
}

TEST_F(DosLayer, RecordTransferFailsOnAFailedWrite) {
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  int h = core::dcreat("C:\\F.DAT", 0);
  ASSERT_GE(h, 0);
  int status = 0;
  // DOS reports no error for a short write, so rioout must compare the count itself: 2 bytes of 4
  // is a failure.
  fault.short_transfer(host::DosCall::Write, 2);
  core::rioout(h, 1, "ABCD", 4, status);
  EXPECT_EQ(status, -1);
  fault.fail(host::DosCall::Read, host::kErrAccessDenied);
  char buf[4];
  core::rioin(h, 1, buf, 4, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(core::DOSERR.code, host::kErrAccessDenied);
  (void)core::dclose(h);
}

// The expected parts are written without their blank padding, so "" means a field of blanks. The
// extension includes its dot, which is why ".QDF" fills all 4 characters.
struct ParsfCase {
  const char* text;
  int status;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
};

TEST_F(DosLayer, ParsfSplitsASpecification) {
  // The directory runs to the last backslash, so "..\.." gives "..\" and the name "..". A "*"
  // fills the whole name field with "?". A refused text leaves every part blank, including those
  // that could have been split off.
  const ParsfCase cases[] = {
      {"C:\\DATA\\SALES1.QDF", 0, "C:", "\\DATA\\", "SALES1", ".QDF"},
      {"   sales.qdf   ", 0, "", "", "SALES", ".QDF"},
      {"A:", 0, "A:", "", "", ""},
      {"\\SUB\\", 0, "", "\\SUB\\", "", ""},
      {".", 0, "", "", ".", ""},
      {"..\\..", 0, "", "..\\", "..", ""},
      {"NOEXT", 0, "", "", "NOEXT", ""},
      {"*.QDF", 0, "", "", "????????", ".QDF"},
      {"", 1, "", "", "", ""},
      {"      ", 1, "", "", "", ""},
      {"LETTER10.DOCX", 1, "", "", "", ""},  // DOS would take LETTER10.DOC
      {"A+B.TXT", 1, "", "", "", ""},        // DOS would take A
      {"ABCDEFGHIJKLMNO", 1, "", "", "", ""},  // more than 14 characters
  };
  for (const auto& c : cases) {
    char drive[2], dir[64], name[8], ext[4];
    int status = -1;
    // Shows that parsf blanks the name field itself: for "A:" or a refused text, leftover x
    // characters would fail the comparison.
    std::memset(name, 'x', 8);
    core::parsf(c.text, static_cast<int>(std::strlen(c.text)), drive, dir, name, ext, status);
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(core::trimmed(drive, 2), c.drive) << c.text;
    EXPECT_EQ(core::trimmed(dir, 64), c.dir) << c.text;
    EXPECT_EQ(core::trimmed(name, 8), c.name) << c.text;
    EXPECT_EQ(core::trimmed(ext, 4), c.ext) << c.text;
  }
}

TEST_F(DosLayer, ParsfRefusesADirectoryOver64Characters) {
  // The limit counts both backslashes. The field has no terminating NUL, so 64 characters fill dir
  // exactly and one more would not fit.
  std::string d = "\\" + std::string(62, 'D') + "\\";  // 64: accepted
  char drive[2], dir[64], name[8], ext[4];
  int status = -1;
  core::parsf((d + "X").c_str(), static_cast<int>(d.size() + 1), drive, dir, name, ext, status);
  EXPECT_EQ(status, 0);
  std::string d2 = "\\" + std::string(63, 'D') + "\\";  // 65: refused
  core::parsf((d2 + "X").c_str(), static_cast<int>(d2.size() + 1), drive, dir, name, ext, status);
  EXPECT_EQ(status, 1);
}

TEST_F(DosLayer, DefdpFillsOnlyBlankParts) {
  char drive[2], dir[64];
  core::blank(drive, 2);
  core::blank(dir, 64);
  core::defdp(drive, dir);
  EXPECT_EQ(std::string(drive, 2), "C:");
  EXPECT_EQ(core::trimmed(dir, 64), "\\");

  ASSERT_EQ(host::dos().mkdir("C:\\WORK"), 0);
  ASSERT_EQ(host::dos().chdir("C:\\WORK"), 0);
  // Only the directory is blanked again; drive still holds "C:" from the first call. The current
  // directory comes back with a closing backslash, so a file name can follow it directly.
  core::blank(dir, 64);
  core::defdp(drive, dir);
  EXPECT_EQ(core::trimmed(dir, 64), "\\WORK\\");

  core::setfield(dir, 64, "\\KEEP\\");
  // Neither part is blank now, so both must survive although the current drive is C: and the
  // current directory is \WORK.
  std::memcpy(drive, "D:", 2);
  core::defdp(drive, dir);
  EXPECT_EQ(std::string(drive, 2), "D:");
  EXPECT_EQ(core::trimmed(dir, 64), "\\KEEP\\");
}

}  // namespace

namespace {

// A write that comes back short is DOS's sign of a full disk: a partial one
// and one of no bytes at all; a whole write is not, and clear_noroom forgets
// what was seen.
TEST_F(DosLayer, AShortWriteIsAFullDisk) {
  host::FaultDos faults(host::real_dos());
  host::set_dos(&faults);
  int h = core::dcreat("C:\\OUT.DAT", 0);
  ASSERT_GE(h, 0);
  const char data[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  struct Case {
    const char* what;
    int max_bytes;  // -1: no short transfer
    bool full;
  } cases[] = {{"whole", -1, false}, {"partial", 3, true}, {"no bytes", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The full-disk mark stays until it is cleared: without this, the one set by "partial" would
    // still stand when "no bytes" begins. The fault is cleared for the same reason.
    core::clear_noroom();
    EXPECT_FALSE(core::noroom());
    faults.clear();
    if (c.max_bytes >= 0) faults.short_transfer(host::DosCall::Write, c.max_bytes);
    // dwrite returns the count DOS reached, 3 or 0 of 8, and not a negative error, so noroom is
    // what tells a caller why the count is short.
    EXPECT_EQ(core::dwrite(h, data, 8), c.max_bytes >= 0 ? c.max_bytes : 8);
    EXPECT_EQ(core::noroom(), c.full);
  }
  core::clear_noroom();
  EXPECT_FALSE(core::noroom());
  faults.clear();
  EXPECT_EQ(core::dclose(h), 0);
  host::set_dos(nullptr);
}

}  // namespace
