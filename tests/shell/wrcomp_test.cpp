// The shared pieces of the writing companions on the sample database: the
// opening for change (exclusive, refused while held, the reasons and
// statuses), which password a change needs, the comparison of a typed one,
// and the asking (the variable, no terminal, a wrong one never printed).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/shared.h"
#include "host/dos/dos.h"
#include "shell/companions/companion.h"
#include "shell/companions/wrcomp.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "core/text.h"
#include "support/test_session.h"

namespace {

// What a companion printed to its error stream.
struct Err {
  std::FILE* f = std::tmpfile();
  ~Err() { std::fclose(f); }
  std::string text() const {
    std::string s;
    std::rewind(f);
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
  }
};

class WrcompTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qdtest::start_with_sample(dir_.path()));
    std::string why;
    ASSERT_TRUE(shell::companion_start(why)) << why;
    ::unsetenv(shell::kPasswordVariable);
  }
  void TearDown() override {
    shell::wrclose();
    ::unsetenv(shell::kPasswordVariable);
  }
  // Sets the owner password and table `t`'s modify password (blank-padded
  // to 8; "" = the no-password keyword) and closes the database.
  static void protect(const char* owner, int t, const char* modify) {
    ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0);
    const char* none = core::keyword(53);
    auto set = [none](char field[8], const char* pw) {
      if (*pw == '\0') std::memcpy(field, none, 8);
      else core::setfield(field, 8, pw, static_cast<int>(std::strlen(pw)));
    };
    set(storage::DBSTATE.owner_pw, owner);
    set(storage::RELTAB.modify_pw[t], modify);
    storage::DBSTATE.changed = 1;
    storage::dbclos();
  }
  qdtest::TempDir dir_;
};

TEST_F(WrcompTest, TheOpenForChangeHoldsTheFilesAgainstEveryOtherOpener) {
  Err err;
  ASSERT_EQ(shell::wropen("SAMPLE", err.f), shell::kCmpDone) << err.text();
  EXPECT_EQ(storage::DBSTATE.open_flag & 1, 1);
  EXPECT_EQ(storage::RELTAB.count, 4);
  // Neither a reader nor another writer gets in meanwhile.
  // (The read-only companions open for reading, denying writers.)
  for (const char* file : {"C:\\SAMPLE1.QDF", "C:\\SAMPLE2.QDF", "C:\\SAMPLE3.QDF"}) {
    for (int mode : {host::kAccessRead | host::kShareDenyNone, host::kAccessRead | host::kShareDenyWrite,
                     int{core::kDbMode}}) {
      int h = host::dos().open(file, mode);
      EXPECT_EQ(h, -host::kErrSharingViolation) << file << " " << mode;
      if (h >= 0) host::dos().close(h);
    }
  }
  shell::wrclose();
  qdtest::CompanionRun after = qdtest::run_companion("check", {"SAMPLE"});
  EXPECT_EQ(after.status, shell::kCmpDone) << after.err;
}

TEST_F(WrcompTest, AnOpenThatFailsSaysWhyWithItsStatus) {
  // Each file held by another opener in turn, then the other refusals.
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE(d);
    std::string file = "C:\\SAMPLE" + std::to_string(d) + ".QDF";
    int h = host::dos().open(file.c_str(), host::kAccessRead | host::kShareDenyNone);
    ASSERT_GE(h, 0);
    Err err;
    EXPECT_EQ(shell::wropen("SAMPLE", err.f), shell::kCmpUnusable);
    const char* what[] = {"", "catalog", "row", "index"};
    EXPECT_EQ(err.text(), "qddefine: cannot open the database SAMPLE: the " + std::string(what[d]) + " file " +
                              file + " is in use by another program\n");
    host::dos().close(h);
    EXPECT_EQ(storage::DBSTATE.open_flag & 1, 0);
  }
  struct Case {
    const char* name;
    int status;
    const char* reason;
  } cases[] = {
      {"NOSUCH", shell::kCmpUnusable, "the catalog file C:\\NOSUCH1.QDF does not exist"},
      {"SAMPLE.QDF", shell::kCmpUnusable, "\"SAMPLE.QDF\" is not a database name"},
      {"TOOLONGNM", shell::kCmpUnusable, "is not a database name"},
      {"Q:SAMPLE", shell::kCmpUnusable, "is not a database name"},  // no such drive
      {"C:\\NODIR\\SAMPLE", shell::kCmpUnusable, "no such directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Err err;
    EXPECT_EQ(shell::wropen(c.name, err.f), c.status);
    EXPECT_NE(err.text().find(c.reason), std::string::npos) << err.text();
  }
}

TEST_F(WrcompTest, AReadOnlyDriveAndADamagedCatalogAreRefused) {
  dir_.damaged_on_purpose();  // damaged on purpose
  qdtest::TempDir d;
  for (const char* f : {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"})
    qdtest::write_file(d.file(f), qdtest::read_file(dir_.file(f)));
  ASSERT_TRUE(host::mount('D', d.path()));
  ASSERT_TRUE(host::set_read_only('D'));
  Err ro;
  EXPECT_EQ(shell::wropen("D:SAMPLE", ro.f), shell::kCmpUnusable);
  EXPECT_NE(ro.text().find("the catalog file D:\\SAMPLE1.QDF may not be changed"), std::string::npos) << ro.text();

  // A row file shorter than the catalog says: the files open, what they
  // hold cannot be used (status 1), and nothing was written.
  std::string rows = qdtest::read_file(dir_.file("SAMPLE2.QDF"));
  qdtest::write_file(dir_.file("SAMPLE2.QDF"), rows.substr(0, rows.size() / 2));
  const std::string cat = qdtest::read_file(dir_.file("SAMPLE1.QDF"));
  Err bad;
  EXPECT_EQ(shell::wropen("SAMPLE", bad.f), shell::kCmpRefused);
  EXPECT_EQ(bad.text(),
            "qddefine: cannot open the database SAMPLE: it is damaged (qddefine --check SAMPLE lists the problems)\n");
  EXPECT_EQ(qdtest::read_file(dir_.file("SAMPLE1.QDF")), cat);

  // Files that open and read, but whose catalog fails the open's check
  // (ITEMS' last row 0): refused the same way, nothing written.
  qdtest::write_file(dir_.file("SAMPLE2.QDF"), rows);
  std::string damaged = cat;
  std::memset(&damaged[1217 + 36], 0, 4);
  qdtest::write_file(dir_.file("SAMPLE1.QDF"), damaged);
  Err check;
  EXPECT_EQ(shell::wropen("SAMPLE", check.f), shell::kCmpRefused);
  EXPECT_EQ(check.text(),
            "qddefine: cannot open the database SAMPLE: it is damaged (qddefine --check SAMPLE lists the problems)\n");
  EXPECT_EQ(storage::DBSTATE.open_flag & 1, 0);
  EXPECT_TRUE(qdtest::read_file(dir_.file("SAMPLE1.QDF")) == damaged);
  EXPECT_TRUE(qdtest::read_file(dir_.file("SAMPLE2.QDF")) == rows);
}

TEST_F(WrcompTest, TheNeededPasswordIsTheOwnersElseTheTablesModifyPassword) {
  struct Case {
    const char* owner;
    const char* modify;  // of table 2
    int table;
    shell::PwNeed need;
  } cases[] = {
      {"", "", 0, shell::PwNeed::kNone},          {"", "", 2, shell::PwNeed::kNone},
      {"OWNER", "", 0, shell::PwNeed::kOwner},    {"OWNER", "", 2, shell::PwNeed::kOwner},
      {"OWNER", "MOD", 2, shell::PwNeed::kOwner}, {"", "MOD", 2, shell::PwNeed::kModify},
      {"", "MOD", 0, shell::PwNeed::kNone},       {"", "MOD", 1, shell::PwNeed::kNone},
      {"", "MOD", 5, shell::PwNeed::kNone},  // no such table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + "/" + c.modify + "/" + std::to_string(c.table));
    protect(c.owner, 2, c.modify);
    Err err;
    ASSERT_EQ(shell::wropen("SAMPLE", err.f), shell::kCmpDone);
    EXPECT_EQ(shell::pwneed(c.table), c.need);
    shell::wrclose();
  }
}

// The last table of the catalog (the exact end of the range) has its
// modify password asked for too.
TEST_F(WrcompTest, TheLastTablesModifyPasswordIsNeeded) {
  protect("", 4, "MOD");
  Err err;
  ASSERT_EQ(shell::wropen("SAMPLE", err.f), shell::kCmpDone);
  ASSERT_EQ(storage::RELTAB.count, 4);
  EXPECT_EQ(shell::pwneed(4), shell::PwNeed::kModify);
  EXPECT_EQ(shell::pwneed(5), shell::PwNeed::kNone);
  shell::wrclose();
}

TEST_F(WrcompTest, ATypedPasswordMatchesAsTheProgramCompares) {
  const char stored[8] = {'S', 'E', 'C', 'R', 'E', 'T', ' ', ' '};
  const char full[8] = {'E', 'I', 'G', 'H', 'T', 'C', 'H', 'R'};
  EXPECT_TRUE(shell::pwmatch("SECRET", stored));
  EXPECT_TRUE(shell::pwmatch("secret", stored));  // the collation folds case
  EXPECT_TRUE(shell::pwmatch("SECRET  ", stored));
  EXPECT_FALSE(shell::pwmatch("SECRE", stored));
  EXPECT_FALSE(shell::pwmatch(" SECRET", stored));
  EXPECT_FALSE(shell::pwmatch("", stored));
  EXPECT_TRUE(shell::pwmatch("EIGHTCHR", full));  // exactly 8
  EXPECT_FALSE(shell::pwmatch("EIGHTCHRS", full));  // 9 never matches
  EXPECT_FALSE(shell::pwmatch("EIGHTCH", full));
}

TEST_F(WrcompTest, ThePasswordComesFromTheVariableAndIsNeverPrinted) {
  protect("Tiger7", 2, "Lion");
  struct Case {
    int table;
    const char* given;  // nullptr: the variable unset
    int status;
    const char* reason;
  } cases[] = {
      {0, "tiger7", shell::kCmpDone, ""},
      {2, "TIGER7", shell::kCmpDone, ""},
      {0, "tiger8", shell::kCmpRefused, "qddefine: wrong password (the owner password of SAMPLE); nothing changed\n"},
      // With an owner password the table's own does not do.
      {2, "Lion", shell::kCmpRefused, "qddefine: wrong password (the owner password of SAMPLE); nothing changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    ::setenv(shell::kPasswordVariable, c.given, 1);
    Err err;
    ASSERT_EQ(shell::wropen("SAMPLE", err.f), shell::kCmpDone);
    EXPECT_EQ(shell::wrpass("SAMPLE", c.table, err.f), c.status);
    EXPECT_EQ(err.text(), c.reason);
    shell::wrclose();
  }
  // The modify password when there is no owner password.
  protect("", 2, "Lion");
  for (const char* given : {"lion", "tiger7"}) {
    ::setenv(shell::kPasswordVariable, given, 1);
    Err err;
    ASSERT_EQ(shell::wropen("SAMPLE", err.f), shell::kCmpDone);
    bool right = std::strcmp(given, "lion") == 0;
    EXPECT_EQ(shell::wrpass("SAMPLE", 2, err.f), right ? shell::kCmpDone : shell::kCmpRefused);
    EXPECT_EQ(err.text(), right ? "" : "qddefine: wrong password (the modify password of table PEOPLE of SAMPLE); nothing changed\n");
    shell::wrclose();
  }
}

// Without the variable and without a controlling terminal (a process of a
// session of its own has none) the password cannot be asked for.
TEST_F(WrcompTest, NoTerminalAndNoVariableRefuses) {
  protect("Tiger7", 2, "");
  Err err;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();
    if (shell::wropen("SAMPLE", err.f) != shell::kCmpDone) ::_exit(9);
    int st = shell::wrpass("SAMPLE", 0, err.f);
    std::fflush(err.f);
    ::_exit(st);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), shell::kCmpRefused);
  EXPECT_EQ(err.text(),
            "qddefine: SAMPLE needs the owner password of SAMPLE: set QDDEFINE_PASSWORD or run it at a terminal; "
            "nothing changed\n");
}

}  // namespace
