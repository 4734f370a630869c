// DBSCRN: creating never touches a database that is there in any form,
// opening checks the owner password with three attempts, and nothing stays
// open when access is not granted.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "define_env.h"
#include "host/testing.h"

namespace {

using namespace deftest;
using storage::DBSTATE;

class Dbscrn : public DefEnv {
 protected:
  int run(const std::string& name, int mode) {
    std::string n = name80(name);
    int status = -1;
    define::DBSCRN(n.c_str(), mode, status);
    return status;
  }
  // SALES with owner password SECRET, closed; a new run's proven password.
  void make_protected(bool make = true) {
    if (make) make_sales();
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
    std::memcpy(DBSTATE.owner_pw, "SECRET  ", 8);
    DBSTATE.changed = 1;
    storage::dbclos();
    std::memcpy(DBSTATE.proven_pw, shell::keyword(53), 8);
  }
  Bytes all_files() { return file("SALES1.QDF") + "|" + file("SALES2.QDF") + "|" + file("SALES3.QDF"); }
};

TEST_F(Dbscrn, CreateMakesTheDatabaseWithNoPasswordsAndLeavesItOpen) {
  EXPECT_EQ(run("SALES", 1), 0);
  EXPECT_EQ(DBSTATE.open_flag & 1, 1);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), "NONE    ");
  for (int t : {1, 40, 80}) {
    EXPECT_EQ(std::string(storage::RELTAB.read_pw[t], 8), "NONE    ");
    EXPECT_EQ(std::string(storage::RELTAB.modify_pw[t], 8), "NONE    ");
  }
  EXPECT_EQ(DBSTATE.msg_switch, 1);
  EXPECT_EQ(file("SALES1.QDF").size(), 1217u);
  EXPECT_EQ(file("SALES2.QDF"), std::string(1, '\0'));
  EXPECT_EQ(file("SALES3.QDF"), std::string(1, '\0'));
  EXPECT_TRUE(screens().empty());  // no prompt, no message
}

TEST_F(Dbscrn, CreateRefusesANameThatIsTakenInAnyFormAndTouchesNothing) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  struct Case {
    const char* what;
    const char* files[3];  // contents of SALES1..3 (nullptr = absent)
  } cases[] = {
      {"only the catalog, damaged", {"garbage", nullptr, nullptr}},
      {"only a row file", {nullptr, "rows", nullptr}},
      {"only an index file", {nullptr, nullptr, "x"}},
      {"all three, foreign", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int d = 0; d < 3; ++d) {
      std::string name = "SALES" + std::to_string(d + 1) + ".QDF";
      std::filesystem::remove(host_file(name));
      if (c.files[d] != nullptr) write(name, c.files[d]);
    }
    forget();
    keys("\r");
    EXPECT_EQ(run("SALES", 1), 1);
    auto shots = screens();
    EXPECT_TRUE(shown(shots, 5));
    EXPECT_FALSE(shown(shots, 7));
    for (int d = 0; d < 3; ++d) {
      std::string name = "SALES" + std::to_string(d + 1) + ".QDF";
      if (c.files[d] != nullptr) EXPECT_EQ(file(name), c.files[d]) << name;
      else EXPECT_FALSE(exists(name)) << name;
    }
    EXPECT_TRUE(all_closed());
    EXPECT_EQ(std::string(DBSTATE.name, 8), "SALES   ");  // for the prompt
  }
}

TEST_F(Dbscrn, CreateOverAHealthyOrHeldDatabaseLeavesItByteForByte) {
  make_sales();
  Bytes before = all_files();
  keys("\r");
  EXPECT_EQ(run("SALES", 1), 1);
  EXPECT_TRUE(shown(screens(), 5));
  EXPECT_EQ(all_files(), before);
  // The row file held by another program.
  int h = host::dos().open("C:\\SALES2.QDF", host::kAccessReadWrite | host::kShareDenyAll);
  ASSERT_GE(h, 0);
  forget();
  keys("\r");
  EXPECT_EQ(run("SALES", 1), 1);
  EXPECT_TRUE(shown(screens(), 5));
  host::dos().close(h);
  EXPECT_EQ(all_files(), before);
  EXPECT_TRUE(all_closed());
}

TEST_F(Dbscrn, UnusableNamesGiveMessage6OrMessage7) {
  struct Case {
    std::string name;
    int mode;
    int message;
  } cases[] = {
      {"TOOLONGNAME", 1, 6},
      {"A.B", 1, 6},
      {"MISSING", 0, 7},
      // A directory too deep for the 64-character field is never cut.
      {"C:\\" + std::string(70, 'D') + "\\SALES", 1, 7},
      {"C:\\" + std::string(70, 'D') + "\\SALES", 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget();
    keys("\r\r");
    EXPECT_EQ(run(c.name, c.mode), 1);
    auto shots = screens();
    EXPECT_TRUE(shown(shots, c.message));
    EXPECT_FALSE(shown(shots, c.message == 6 ? 7 : 6));
    EXPECT_TRUE(all_closed());
    while (host::kb_peek() >= 0) host::kb_read();
  }
  EXPECT_FALSE(exists("TOOLONGN1.QDF"));
  EXPECT_FALSE(exists("SALES1.QDF"));
}

TEST_F(Dbscrn, AnUnprotectedOrProvenDatabaseOpensWithoutAPrompt) {
  make_sales();
  EXPECT_EQ(run("SALES", 0), 0);
  EXPECT_TRUE(screens().empty());
  storage::dbclos();
  make_protected(false);
  std::memcpy(DBSTATE.proven_pw, "SECRET  ", 8);
  EXPECT_EQ(run("sales", 0), 0);
  EXPECT_TRUE(screens().empty());
}

TEST_F(Dbscrn, TheRightPasswordInEitherCaseOpensAndIsProven) {
  make_protected();
  keys("secret\r");
  EXPECT_EQ(run("SALES", 0), 0);
  EXPECT_EQ(std::string(DBSTATE.proven_pw, 8), "SECRET  ");
  EXPECT_EQ(DBSTATE.open_flag & 1, 1);
  auto shots = screens();
  ASSERT_FALSE(shots.empty());
  EXPECT_TRUE(shots[0].contains(text(8)));
  for (const auto& s : shots) EXPECT_FALSE(s.contains("SECRET") || s.contains("secret"));
  // Reopening in the same run asks nothing.
  storage::dbclos();
  EXPECT_EQ(run("SALES", 0), 0);
  EXPECT_TRUE(screens().empty());
}

TEST_F(Dbscrn, ThreeWrongPasswordsShow10TwiceThen9AndCloseEverything) {
  make_protected();
  Bytes before = all_files();
  // F1 and Tab beep and do not count; Enter on nothing typed is a try.
  // Each message waits for a key.
  keys(ext(59) + "\t" + "WRONG\r" + "\r" + "AGAIN\r" + "\r" + "\r" + "\r");
  int beeps = host::beep_count();
  EXPECT_EQ(run("SALES", 0), 2);
  auto shots = screens();
  EXPECT_EQ(count_shown(shots, 10), 2);
  EXPECT_EQ(count_shown(shots, 9), 1);
  EXPECT_GE(host::beep_count() - beeps, 2);
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(std::string(DBSTATE.proven_pw, 8), "NONE    ");
}

TEST_F(Dbscrn, EscAtThePromptGives2WithoutMessage9) {
  make_protected();
  keys("WRONG\r\r\x1b");
  EXPECT_EQ(run("SALES", 0), 2);
  auto shots = screens();
  EXPECT_EQ(count_shown(shots, 10), 1);
  EXPECT_FALSE(shown(shots, 9));
  EXPECT_TRUE(all_closed());
}

TEST_F(Dbscrn, HelpAtThePromptDoesNotCount) {
  make_protected();
  keys(ext(68) + "\x1b" + "A\r\r" + "B\r\r" + "SECRET\r");
  EXPECT_EQ(run("SALES", 0), 0);
}

}  // namespace
