// The fault double: arming, skip, times, name filters, short transfers,
// call counts and the extended error it reports.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "dos_fixture.h"
#include "host/dos/faultdos.h"

namespace {

using dostest::DosTest;
using dostest::put_file;
using host::DosCall;

// Tests host::FaultDos, which wraps the real services and passes calls on unless a rule tells it
// to fail or shorten them. While it is installed, d() goes through it and host::real_dos() goes
// past it; the base TearDown uninstalls it before fault_ is destroyed. A rule is armed for one
// kind of call, with optional skip, times and name filter, and clear() drops the rules and the
// counts together.
class FaultDosTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    put_file(path("A.TXT"), "aaaaaaaaaa");
    put_file(path("B.DAT"), "bbbbbbbbbb");
    // Has to follow the base SetUp, whose set_dos(nullptr) would take the wrapper out again.
    host::set_dos(&fault_);
  }
  host::FaultDos fault_{host::real_dos()};
};

TEST_F(FaultDosTest, ForwardsWhenNothingIsArmed) {
  int h = d().open("A.TXT", host::kAccessRead);
  ASSERT_GE(h, 5);
  char buf[16];
  EXPECT_EQ(d().read(h, buf, 16), 10);
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(fault_.calls(DosCall::Open), 1);
  EXPECT_EQ(fault_.calls(DosCall::Read), 1);
  EXPECT_EQ(fault_.calls(DosCall::Write), 0);
}

TEST_F(FaultDosTest, SkipThenTimes) {
  // The last two arguments are skip and times: two opens pass, two fail, and then the rule is used
  // up. Failed calls are counted too, which makes six.
  fault_.fail(DosCall::Open, host::kErrAccessDenied, 2, 2);
  int results[6];
  for (int& r : results) {
    r = d().open("A.TXT", host::kAccessRead);
    if (r >= 0) d().close(r);
  }
  EXPECT_GE(results[0], 5);
  EXPECT_GE(results[1], 5);
  EXPECT_EQ(results[2], -host::kErrAccessDenied);
  EXPECT_EQ(results[3], -host::kErrAccessDenied);
  EXPECT_GE(results[4], 5);
  EXPECT_GE(results[5], 5);
  EXPECT_EQ(fault_.calls(DosCall::Open), 6);
}

TEST_F(FaultDosTest, AlwaysAndClear) {
  // A times value of -1 never runs out.
  fault_.fail(DosCall::Create, host::kErrWriteProtect, 0, -1);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(d().create("N.TXT", 0), -host::kErrWriteProtect);
  EXPECT_FALSE(dostest::exists(path("N.TXT")));
  host::ExtError e = d().ext_error();
  EXPECT_EQ(e.code, host::kErrWriteProtect);
  EXPECT_EQ(e.cls, 11);
  fault_.clear();
  // Five creates were counted before clear(), so 0 shows that it resets the counts as well as the
  // rule.
  EXPECT_EQ(fault_.calls(DosCall::Create), 0);
  int h = d().create("N.TXT", 0);
  EXPECT_GE(h, 5);
  d().close(h);
}

TEST_F(FaultDosTest, NameFilterForNamesAndHandles) {
  // The filter ignores case and matches part of a name, so "b.dat" fits "c:\\B.DAT". A read passes
  // only a handle, so the rule has to go by the name that handle was opened with.
  fault_.fail(DosCall::Read, host::kErrGeneralFailure, 0, -1, "b.dat");
  fault_.fail(DosCall::Unlink, host::kErrAccessDenied, 0, -1, ".DAT");
  int a = d().open("A.TXT", host::kAccessRead);
  int b = d().open("c:\\B.DAT", host::kAccessRead);
  char buf[4];
  EXPECT_EQ(d().read(a, buf, 4), 4);
  EXPECT_EQ(d().read(b, buf, 4), -host::kErrGeneralFailure);
  d().close(a);
  d().close(b);
  EXPECT_EQ(d().unlink("B.DAT"), -host::kErrAccessDenied);
  EXPECT_TRUE(dostest::exists(path("B.DAT")));
  EXPECT_EQ(d().unlink("A.TXT"), 0);
  // Rename matches either name.
  fault_.fail(DosCall::Rename, host::kErrNotSameDevice, 0, -1, "NEW");
  EXPECT_EQ(d().rename("B.DAT", "NEW.DAT"), -host::kErrNotSameDevice);
  // Neither name contains "NEW", so the rule, though still armed, lets this rename through.
  EXPECT_EQ(d().rename("B.DAT", "OLD.DAT"), 0);
}

TEST_F(FaultDosTest, ShortTransfers) {
  // Limit 3, skip 1, times 1: only the second write is cut. Its 3 bytes really reach the file,
  // which then holds 5 + 3 + 5 = 13.
  fault_.short_transfer(DosCall::Write, 3, 1, 1);
  int h = d().create("W.TXT", 0);
  EXPECT_EQ(d().write(h, "12345", 5), 5);
  EXPECT_EQ(d().write(h, "67890", 5), 3);
  EXPECT_EQ(d().write(h, "abcde", 5), 5);
  d().close(h);
  EXPECT_EQ(dostest::get_file(path("W.TXT")), "12345678abcde");
  // Without skip and times the rule applies once, to the next read: 4 of the 13 bytes, then the
  // other 9.
  fault_.short_transfer(DosCall::Read, 4);
  h = d().open("W.TXT", host::kAccessRead);
  char buf[16];
  EXPECT_EQ(d().read(h, buf, 16), 4);
  EXPECT_EQ(d().read(h, buf, 16), 9);
  d().close(h);
}

TEST_F(FaultDosTest, AFailedCloseStillReleasesTheHandle) {
  fault_.fail(DosCall::Close, host::kErrGeneralFailure);
  int h = d().open("A.TXT", host::kAccessRead);
  EXPECT_EQ(d().close(h), -host::kErrGeneralFailure);
  // The real close took place although an error was reported, so the handle is gone and a second
  // try finds it invalid.
  EXPECT_EQ(d().close(h), -host::kErrInvalidHandle);
}

TEST_F(FaultDosTest, FindNextFilterUsesThePatternOfItsSearch) {
  put_file(path("C.TXT"), "c");
  // find_next is given no name, so the filter is compared with the pattern that started the
  // search. Both searches have entries left, but only the "*.TXT" one fails.
  fault_.fail(DosCall::FindNext, host::kErrGeneralFailure, 0, -1, "*.TXT");
  host::FindData t, all;
  ASSERT_EQ(d().find_first("*.TXT", 0, &t), 0);
  ASSERT_EQ(d().find_first("*.*", 0, &all), 0);
  EXPECT_EQ(d().find_next(&t), -host::kErrGeneralFailure);
  EXPECT_EQ(d().find_next(&all), 0);
}

TEST_F(FaultDosTest, EveryKindCanBeFailed) {
  // Opened past the wrapper, yet valid through it, because the wrapper forwards to this same
  // object.
  int h = host::real_dos().open("A.TXT", host::kAccessReadWrite);
  ASSERT_GE(h, 5);
  const DosCall kinds[] = {
      DosCall::Seek, DosCall::GetFtime, DosCall::SetFtime, DosCall::DeviceInfo,
      DosCall::FindFirst, DosCall::Mkdir, DosCall::Rmdir, DosCall::Chdir,
      DosCall::VolumeLabel, DosCall::SetDrive, DosCall::GetCwd, DosCall::DiskFree};
  // One rule for each kind, each good for one failure. A call that checked the wrong kind would
  // not return the expected error below.
  for (DosCall k : kinds) fault_.fail(k, host::kErrInvalidData);
  int32_t pos;
  uint16_t a, b;
  host::FindData fd;
  char buf[64];
  host::DiskFree df;
  const int e = -host::kErrInvalidData;
  EXPECT_EQ(d().seek(h, 0, 0, &pos), e);
  EXPECT_EQ(d().get_ftime(h, &a, &b), e);
  EXPECT_EQ(d().set_ftime(h, 0, 0), e);
  EXPECT_EQ(d().device_info(h, &a), e);
  EXPECT_EQ(d().find_first("*.*", 0, &fd), e);
  EXPECT_EQ(d().mkdir("X"), e);
  EXPECT_EQ(d().rmdir("X"), e);
  EXPECT_EQ(d().chdir("\\"), e);
  EXPECT_EQ(d().volume_label(0, buf), e);
  EXPECT_EQ(d().set_drive(2), e);
  EXPECT_EQ(d().get_cwd(0, buf), e);
  EXPECT_EQ(d().disk_free(0, &df), e);
  // Each rule fired once; the calls pass again.
  EXPECT_EQ(d().seek(h, 0, 0, &pos), 0);
  // This also shows that the failed mkdir made nothing, since X can still be created.
  EXPECT_EQ(d().mkdir("X"), 0);
  EXPECT_EQ(d().get_drive(), 2);
  host::real_dos().close(h);
}

// ---- power loss ----------------------------------------------------------------

// Opens for reading and writing without holding writes back (the power-loss
// tests look at the host file right after lose_power).
int open_rw(host::Dos& d, const char* name) {
  return d.open(name, host::kAccessReadWrite | host::kShareDenyNone);
}

void write_at(host::Dos& d, int h, int32_t at, const std::string& bytes) {
  int32_t pos = 0;
  ASSERT_EQ(d.seek(h, at, 0, &pos), 0);
  ASSERT_EQ(d.write(h, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
}

TEST_F(FaultDosTest, PowerLossDropsWhatNoCommitMadeDurable) {
  fault_.watch_power();
  int h = open_rw(d(), "A.TXT");
  ASSERT_GE(h, 5);
  write_at(d(), h, 0, "XY");
  ASSERT_EQ(d().commit(h), 0);
  write_at(d(), h, 4, "QQ");
  write_at(d(), h, 10, "ZZZZ");  // past the end
  EXPECT_EQ(dostest::get_file(path("A.TXT")), "XYaaQQaaaaZZZZ");
  fault_.lose_power(host::PowerLoss::Lost);
  EXPECT_EQ(dostest::get_file(path("A.TXT")), "XYaaaaaaaa");
  // A file written but never committed goes back to what it held first.
  int b = open_rw(d(), "B.DAT");
  write_at(d(), b, 0, "----");
  fault_.lose_power(host::PowerLoss::Lost);
  EXPECT_EQ(dostest::get_file(path("B.DAT")), "bbbbbbbbbb");
  EXPECT_EQ(fault_.changing_calls(), 5);  // four writes and a commit
  d().close(h);
  d().close(b);
}

TEST_F(FaultDosTest, PowerLossHalfKeepsEverySecondChangedBlock) {
  put_file(path("C.DAT"), std::string(2048, 'a'));  // four 512-byte blocks
  fault_.watch_power();
  int h = open_rw(d(), "C.DAT");
  ASSERT_GE(h, 5);
  write_at(d(), h, 0, std::string(1024, 'b'));   // blocks 0 and 1
  write_at(d(), h, 1536, std::string(512, 'b'));  // block 3 (block 2 untouched)
  write_at(d(), h, 2048, std::string(100, 'c'));  // a fifth, partial block
  fault_.lose_power(host::PowerLoss::HalfKept);
  // Changed blocks 0, 1, 3, 4: the 1st and 3rd (0 and 3) are kept, 1 is old
  // and 4 is zeros (past the old end); the file has its new length.
  std::string want = std::string(512, 'b') + std::string(1024, 'a') + std::string(512, 'b') +
                     std::string(100, '\0');
  EXPECT_TRUE(dostest::get_file(path("C.DAT")) == want);
  d().close(h);
}

TEST_F(FaultDosTest, PowerLossUndoesTheCutOfACreateUntilACommit) {
  fault_.watch_power();
  int h = d().create("A.TXT", 0);
  ASSERT_GE(h, 5);
  ASSERT_EQ(d().write(h, "new", 3), 3);
  fault_.lose_power(host::PowerLoss::Lost);
  EXPECT_EQ(dostest::get_file(path("A.TXT")), "aaaaaaaaaa");
  d().close(h);
  // A new file keeps nothing that was not committed.
  h = d().create("N.TXT", 0);
  ASSERT_EQ(d().write(h, "12345", 5), 5);
  fault_.lose_power(host::PowerLoss::Lost);
  EXPECT_EQ(dostest::get_file(path("N.TXT")), "");
  write_at(d(), h, 0, "67890");
  ASSERT_EQ(d().commit(h), 0);
  fault_.lose_power(host::PowerLoss::Lost);
  EXPECT_EQ(dostest::get_file(path("N.TXT")), "67890");
  d().close(h);
}

// The durable content follows the file through a replace: a new file put in
// the place of an old one keeps what was committed to it, and nothing when
// it was never committed.
TEST_F(FaultDosTest, PowerLossFollowsAFileThroughAReplace) {
  for (bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "not committed");
    put_file(path("A.TXT"), "aaaaaaaaaa");
    fault_.watch_power();
    int h = d().create("T.TMP", 0);
    ASSERT_GE(h, 5);
    ASSERT_EQ(d().write(h, "temporary", 9), 9);
    if (committed) {
      ASSERT_EQ(d().commit(h), 0);
    }
    ASSERT_EQ(d().close(h), 0);
    ASSERT_EQ(d().replace("T.TMP", "A.TXT"), 0);
    fault_.lose_power(host::PowerLoss::Lost);
    EXPECT_EQ(dostest::get_file(path("A.TXT")), committed ? "temporary" : "");
    EXPECT_FALSE(dostest::exists(path("T.TMP")));
  }
}

// power_loss_at(k) lets k changing calls through and loses the power at the
// next one: the process ends by SIGKILL with the files as the loss left them.
TEST_F(FaultDosTest, PowerLossAtTheKthChangingCallEndsTheProcess) {
  struct Case {
    int k;
    const char* file;  // what A.TXT holds afterwards
    bool killed;
  } cases[] = {
      {0, "aaaaaaaaaa", true},   // before the first write
      {1, "aaaaaaaaaa", true},   // the write made, the commit not
      {2, "XYaaaaaaaa", true},   // committed; the second write not yet made
      {3, "XYaaaaaaaa", true},   // the second write made, never committed
      {4, "XYZZWaaaaa", false},  // only four changing calls: no loss
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    put_file(path("A.TXT"), "aaaaaaaaaa");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::FaultDos faults(host::real_dos());
      host::set_dos(&faults);
      faults.power_loss_at(c.k, host::PowerLoss::Lost);
      int h = open_rw(host::dos(), "A.TXT");
      host::dos().write(h, "XY", 2);
      host::dos().commit(h);
      host::dos().write(h, "ZZ", 2);
      host::dos().write(h, "W", 1);
      ::_exit(0);  // the handle is dropped unclosed: its bytes are in the file already
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, c.killed);
    EXPECT_EQ(dostest::get_file(path("A.TXT")), c.file);
  }
}

}  // namespace
