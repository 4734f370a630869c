// Sharing modes: conflicts between handles of one process and between
// processes (a fork()ed child), keyed by the file and not by its name.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_fixture.h"

namespace {

using dostest::DosTest;
using dostest::put_file;

class DosShare : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    put_file(path("DB1.QDF"), "database");
  }
  // Runs `second` open in a child process while this process holds `first`
  // open; returns the child's result (handle or minus the error).
  int open_in_child(int mode) {
    int pipefd[2];
    EXPECT_EQ(::pipe(pipefd), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipefd[0]);
      // The child has the parent's handle table; its own opens are new
      // open file descriptions, like another program's.
      int r = host::dos().open("DB1.QDF", mode);
      ssize_t n = ::write(pipefd[1], &r, sizeof r);
      ::_exit(n == sizeof r ? 0 : 1);
    }
    ::close(pipefd[1]);
    int r = 12345;
    EXPECT_EQ(::read(pipefd[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return r;
  }
};

struct Case {
  int first, second;
  bool ok;
};

// Access 0 read, 1 write, 2 read/write; sharing 00 compatibility,
// 10 deny all, 20 deny write, 30 deny read, 40 deny none.
const Case kCases[] = {
    {0x12, 0x00, false}, {0x12, 0x40, false}, {0x12, 0x12, false},
    {0x10, 0x40, false}, {0x40, 0x12, false}, {0x00, 0x12, false},
    {0x20, 0x40, true},  {0x20, 0x41, false}, {0x20, 0x22, false},
    {0x20, 0x20, true},  {0x30, 0x41, true},  {0x30, 0x40, false},
    {0x41, 0x20, false}, {0x40, 0x20, true},  {0x42, 0x42, true},
    {0x00, 0x00, true},  {0x01, 0x40, true},  {0x01, 0x30, true},
    {0x40, 0x30, false}, {0x21, 0x21, false},
};

TEST_F(DosShare, BetweenHandlesOfOneProcess) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  for (const Case& c : kCases) {
    int a = d().open("DB1.QDF", c.first);
    ASSERT_GE(a, 5) << std::hex << c.first;
    int b = d().open("db1.qdf", c.second);
    if (c.ok) {
      EXPECT_GE(b, 5) << std::hex << c.first << " then " << c.second;
      if (b >= 0) d().close(b);
    } else {
      EXPECT_EQ(b, -host::kErrSharingViolation)
          << std::hex << c.first << " then " << c.second;
      EXPECT_EQ(d().ext_error().code, host::kErrSharingViolation);
    }
    d().close(a);
  }
}

TEST_F(DosShare, BetweenProcesses) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  for (const Case& c : kCases) {
    int a = d().open("DB1.QDF", c.first);
    ASSERT_GE(a, 5);
    int b = open_in_child(c.second);
    if (c.ok)
      EXPECT_GE(b, 5) << std::hex << c.first << " then " << c.second;
    else
      EXPECT_EQ(b, -host::kErrSharingViolation)
          << std::hex << c.first << " then " << c.second;
    d().close(a);
  }
}

TEST_F(DosShare, ClosingEndsTheDenial) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  int a = d().open("DB1.QDF", 0x12);
  ASSERT_GE(a, 5);
  EXPECT_EQ(open_in_child(0x40), -host::kErrSharingViolation);
  d().close(a);
  EXPECT_GE(open_in_child(0x12), 5);
  // A refused open leaves nothing behind.
  a = d().open("DB1.QDF", 0x20);
  EXPECT_EQ(d().open("DB1.QDF", 0x12), -host::kErrSharingViolation);
  d().close(a);
  int b = d().open("DB1.QDF", 0x12);
  EXPECT_GE(b, 5);
  d().close(b);
}

TEST_F(DosShare, TheFileNotTheNameIsLocked) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  ::link(path("DB1.QDF").c_str(), path("OTHER.QDF").c_str());
  int a = d().open("DB1.QDF", 0x12);
  ASSERT_GE(a, 5);
  EXPECT_EQ(d().open("OTHER.QDF", 0x40), -host::kErrSharingViolation);
  d().close(a);
}

TEST_F(DosShare, CreateDeleteAndRenameRespectAnOpenDenial) {
  int a = d().open("DB1.QDF", 0x12);
  ASSERT_GE(a, 5);
  EXPECT_EQ(d().create("DB1.QDF", 0), -host::kErrSharingViolation);
  EXPECT_EQ(d().unlink("DB1.QDF"), -host::kErrSharingViolation);
  EXPECT_EQ(d().rename("DB1.QDF", "DB9.QDF"), -host::kErrSharingViolation);
  EXPECT_EQ(dostest::get_file(path("DB1.QDF")), "database");
  d().close(a);
  EXPECT_EQ(d().unlink("DB1.QDF"), 0);
}

TEST_F(DosShare, AWriteOnlyOpenerIsSeen) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  int a = d().open("DB1.QDF", 0x21);  // write, deny write
  ASSERT_GE(a, 5);
  EXPECT_EQ(open_in_child(0x20), -host::kErrSharingViolation);
  EXPECT_GE(open_in_child(0x40), 5);
  d().close(a);
}

// Another program's flock() lock: an exclusive one keeps out every open
// that denies something; a shared one keeps out the opens for change and
// those that deny reading; opens that deny nothing are not held up.  Our
// own opens take flock() locks the other program then cannot have.
TEST_F(DosShare, OtherProgramsFlockLocksAreHonoured) {
  struct FlockCase {
    int kind;  // the other program's lock
    int mode;  // our open
    bool ok;
  } cases[] = {
      {LOCK_EX, 0x12, false}, {LOCK_EX, 0x22, false}, {LOCK_EX, 0x20, false},
      {LOCK_EX, 0x30, false}, {LOCK_EX, 0x40, true},  {LOCK_EX, 0x42, true},
      {LOCK_SH, 0x12, false}, {LOCK_SH, 0x21, false}, {LOCK_SH, 0x30, false},
      {LOCK_SH, 0x20, true},  {LOCK_SH, 0x10, false}, {LOCK_SH, 0x40, true},
  };
  for (const FlockCase& c : cases) {
    int other = ::open(path("DB1.QDF").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, c.kind | LOCK_NB), 0);
    int h = d().open("DB1.QDF", c.mode);
    if (c.ok) {
      EXPECT_GE(h, 5) << c.kind << " " << std::hex << c.mode;
    } else {
      EXPECT_EQ(h, -host::kErrSharingViolation) << c.kind << " " << std::hex << c.mode;
    }
    if (h >= 0) d().close(h);
    ::close(other);
  }
  // Nothing left behind: once the other lock is gone, the open for change
  // works, and then the other program's locks are refused.
  int h = d().open("DB1.QDF", 0x12);
  ASSERT_GE(h, 5);
  int other = ::open(path("DB1.QDF").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
  d().close(h);
  h = d().open("DB1.QDF", 0x20);  // reading, denying writes: a shared lock
  ASSERT_GE(h, 5);
  EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
  ::flock(other, LOCK_UN);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  d().close(h);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // A file another program holds that way is in use: not deleted.
  EXPECT_EQ(d().unlink("DB1.QDF"), -host::kErrSharingViolation);
  EXPECT_EQ(d().rename("DB1.QDF", "DB9.QDF"), -host::kErrSharingViolation);
  ::close(other);
  EXPECT_EQ(d().rename("DB1.QDF", "DB9.QDF"), 0);
}

}  // namespace
