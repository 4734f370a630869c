// The files of a database made and opened by the storage engine are safe
// from copy, rename and delete (2089, 2083, 2078) however their names are
// spelled; once it is closed the same commands act on them.
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "core/dbstat.h"
#include "dos_env.h"
#include "shell/globals.h"
#include "storage/files/dbfile.h"

namespace {

class OpenDbTest : public dostest::DosEnv {
 protected:
  void SetUp() override {
    DosEnv::SetUp();
    core::setfield(core::KEYWRD[52], 8, "NONE");      // no-password keyword
    core::setfield(core::KEYWRD[118], 8, "VIEWDEF");  // view-definition table
  }
  void TearDown() override {
    storage::dbclos();
    DosEnv::TearDown();
  }
  // Makes the database SALES in the current directory (C:\ or C:\<sub>)
  // and leaves it open.
  void make_sales(const std::string& sub = "") {
    spare_keys(8);
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    while (!queue_empty()) host::kb_read();
    ASSERT_EQ(storage::DBSTATE.open_flag & 1, 1);
    for (const char* name : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"}) {
      const std::string f = sub.empty() ? name : sub + "/" + name;
      ASSERT_TRUE(exists(f)) << f;
      before[f] = read(f);
    }
  }
  void expect_untouched() {
    for (const auto& [f, bytes] : before) {
      ASSERT_TRUE(exists(f)) << f;
      EXPECT_EQ(read(f), bytes) << f;
    }
  }
  std::map<std::string, std::string> before;
};

TEST_F(OpenDbTest, CopyOverAFileOfTheOpenDatabaseIs2089) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  make_sales();
  write("NEW.QDF", "new bytes");
  mkdir("SUB");
  const char* targets[] = {"SALES2.QDF", "sales3.qdf", "C:SALES1.QDF", "C:\\SALES2.QDF",
                           "SUB\\..\\SALES3.QDF"};
  for (const char* t : targets) {
    fresh_log();
    ASSERT_TRUE(run([&] {
      ops({"NEW.QDF", t});
      doscmd::cpyfil();
    }));
    EXPECT_TRUE(shown(2089)) << t;
    EXPECT_FALSE(on_screen("Copying")) << t;
  }
  // Copying every catalog-like file into the database's place stops at once.
  write("OTHER1.QDF", "o1");
  fresh_log();
  ASSERT_TRUE(run([&] {
    ops({"OTHER1.QDF", "SALES1.QDF"});
    doscmd::cpyfil();
  }));
  EXPECT_TRUE(shown(2089));
  expect_untouched();
}

TEST_F(OpenDbTest, RenameOfAFileOfTheOpenDatabaseIs2083) {
  make_sales();
  const std::pair<const char*, const char*> cases[] = {
      {"SALES1.QDF", "OLD1.QDF"}, {"sales2.qdf", "OLD2.QDF"}, {"C:SALES3.QDF", "OLD3.QDF"},
      {"SALES?.QDF", "OLD?.QDF"}};
  for (const auto& [from, to] : cases) {
    fresh_log();
    ASSERT_TRUE(run([&] {
      ops({from, to});
      doscmd::renfil();
    }));
    EXPECT_TRUE(shown(2083)) << from;
    EXPECT_FALSE(on_screen("Renamed")) << from;
  }
  EXPECT_FALSE(exists("OLD1.QDF"));
  // A rename to a name not checked above would show here too, because its source would be missing.
  expect_untouched();
}

TEST_F(OpenDbTest, DeleteOfAFileOfTheOpenDatabaseIs2078) {
  make_sales();
  for (const char* name : {"SALES3.QDF", "sales2.qdf", "C:\\SALES1.QDF", "SALES*.QDF"}) {
    fresh_log();
    ASSERT_TRUE(run([&] {
      ops({name});
      doscmd::delfil();
    }));
    EXPECT_TRUE(shown(2078)) << name;
    EXPECT_FALSE(on_screen("Deleted")) << name;
  }
  expect_untouched();
}

TEST_F(OpenDbTest, ADatabaseInAnotherDirectoryIsKnownByItsFullName) {
  mkdir("DATA");
  // dbmake gets a bare name, so the current directory decides where the files go. Going back to
  // the root afterwards makes DATA\SALES2.QDF a different spelling from the one used at creation.
  ASSERT_EQ(host::dos().chdir("C:\\DATA"), 0);
  make_sales("DATA");
  ASSERT_EQ(host::dos().chdir("C:\\"), 0);
  ASSERT_TRUE(run([&] {
    ops({"DATA\\SALES2.QDF"});
    doscmd::delfil();
  }));
  EXPECT_TRUE(shown(2078));
  // A file of the same name elsewhere is not the database's.
  write("SALES2.QDF", "copy elsewhere");
  // The 2078 from the first delete must be gone, since this run is checked for its absence.
  fresh_log();
  ASSERT_TRUE(run([&] {
    ops({"SALES2.QDF"});
    doscmd::delfil();
  }));
  EXPECT_FALSE(shown(2078));
  EXPECT_FALSE(exists("SALES2.QDF"));
  expect_untouched();
}

TEST_F(OpenDbTest, AfterTheDatabaseIsClosedTheCommandsAct) {
  make_sales();
  storage::dbclos();
  ASSERT_EQ(storage::DBSTATE.open_flag & 1, 0);
  write("NEW.QDF", "new bytes");
  // Copy, rename and delete each take a different file of the three, so no step depends on what
  // another left behind.
  ASSERT_TRUE(run([&] {
    ops({"NEW.QDF", "SALES2.QDF"});
    doscmd::cpyfil();
  }));
  EXPECT_EQ(read("SALES2.QDF"), "new bytes");
  ASSERT_TRUE(run([&] {
    ops({"SALES3.QDF", "OLD3.QDF"});
    doscmd::renfil();
  }));
  EXPECT_TRUE(exists("OLD3.QDF"));
  ASSERT_TRUE(run([&] {
    ops({"SALES1.QDF"});
    doscmd::delfil();
  }));
  EXPECT_FALSE(exists("SALES1.QDF"));
  // The log is not cleared between the three commands, so these checks cover all of them.
  EXPECT_FALSE(shown(2078));
  EXPECT_FALSE(shown(2083));
  EXPECT_FALSE(shown(2089));
}

}  // namespace
