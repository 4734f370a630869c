// Start-up and the main menu, headless: settings-file failures reported in
// full on the message line, a missing help file, the help chain of the main
// menu, the abort from two menus down when the input ends, hand-over files
// that cannot be used, and the diagnostics option.
#include <gtest/gtest.h>

#include <string>

#include "e2e_util.h"
#include "support/keytext.h"
#include "support/qdrun.h"

namespace {

using qdtest::ext_key;
using qdtest::RunOptions;
using qdtest::RunResult;
using qdtest::run_qd;
using qdtest::Snapshot;

using namespace qdtest::keyname;

using e2e::is_main_menu;

// Runs with the system files of `dir` only (drive D:, QDPATH D:\).
RunResult run_with_sysdir(const std::string& dir, const std::string& input,
                          std::vector<std::string> extra = {}) {
  RunOptions o;
  o.args = {"--drive", "D=" + dir, "-R"};
  o.args.insert(o.args.end(), extra.begin(), extra.end());
  o.qdpath = "D:\\";
  o.input = input;
  return run_qd(o);
}

RunResult run(const std::string& input, std::vector<std::string> args = {"-R"}) {
  RunOptions o;
  o.args = std::move(args);
  o.input = input;
  return run_qd(o);
}

// Each settings-file failure shows its message with the file's name and then
// message 2035, both whole on row 1, waits for a key and goes on to the menu.
TEST(FoundationStartup, SettingsFailuresShowBothMessagesWholeAndReachTheMenu) {
  struct Case {
    const char* what;
    int message;
    std::string (*damage)(const std::string&);  // nullptr: file removed
  } cases[] = {
      {"missing", 2251, nullptr},
      {"cut short", 2252, [](const std::string& img) { return img.substr(0, 100); }},
      {"header only", 2252, [](const std::string& img) { return img.substr(0, 20); }},
      {"negative count", 2253,
       [](const std::string& img) {
         std::string s = img;
         s[2 * 4] = '\xff';  // h4, the keyword count, := -1
         s[2 * 4 + 1] = '\xff';
         return s;
       }},
  };
  const std::string tail = e2e::msg(2035);
  for (const Case& c : cases) {
    qdtest::TempDir sys;
    qdtest::copy_sysfiles(sys.path(), c.damage ? std::vector<std::string>{}
                                               : std::vector<std::string>{"QUARO1.MSG"});
    if (c.damage) {
      std::string img = qdtest::read_file(sys.file("QUARO1.MSG"));
      qdtest::write_file(sys.file("QUARO1.MSG"), c.damage(img));
    }
    RunResult r = run_with_sysdir(sys.path(), kEnter + kEsc + kEnter);
    EXPECT_EQ(r.exit_status, 0) << c.what;
    const Snapshot* m = r.first_with(e2e::msg_prefix(c.message));
    ASSERT_NE(m, nullptr) << c.what;
    const std::string& row1 = m->rows[0];
    EXPECT_EQ(row1.rfind(e2e::msg_prefix(c.message), 0), 0u) << c.what << ": " << row1;
    EXPECT_NE(row1.find("QUARO1.MSG"), std::string::npos) << c.what << ": " << row1;
    // Message 2035 follows and is not cut by the end of the row.
    ASSERT_GE(row1.size(), tail.size()) << c.what;
    EXPECT_EQ(row1.substr(row1.size() - tail.size()), tail) << c.what << ": " << row1;
    ASSERT_NE(r.last(), nullptr);
    EXPECT_TRUE(is_main_menu(*r.last())) << c.what;
  }
}

TEST(FoundationStartup, MissingHelpFileIsReportedAndTheMenuComesBack) {
  qdtest::TempDir sys;
  qdtest::copy_sysfiles(sys.path(), {"QDDEFINE.HLP"});
  RunResult r = run_with_sysdir(sys.path(), ext_key(qdtest::kScanF10) + kEnter + kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 0);
  const Snapshot* m = r.first_with(e2e::msg_prefix(2211));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->find_row(e2e::msg_prefix(2211)), 1);
  EXPECT_NE(m->rows[0].find("QDDEFINE.HLP"), std::string::npos) << m->rows[0];
  EXPECT_TRUE(is_main_menu(*m));
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
  EXPECT_EQ(r.last()->rows[0], "");
}

// F10 on item 1 shows its help; F10 again follows the chain to item 2's
// help; on the Exit item's help, which leads nowhere, F10 gives 2209.
TEST(FoundationStartup, HelpChainOfTheMainMenu) {
  const std::string f10 = ext_key(qdtest::kScanF10);
  RunResult r = run(f10 + f10 + kEnter + "4" + f10 + f10 + kEnter + kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 0);
  const Snapshot* first = r.first_with("Makes a new, empty database");
  const Snapshot* chained = r.first_with("Lists the databases of the current directory");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(chained, nullptr);
  EXPECT_LT(first->number, chained->number);
  EXPECT_FALSE(chained->contains("Makes a new, empty database"));
  const Snapshot* none = r.first_with(e2e::msg(2209));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->find_row(e2e::msg(2209)), 1);
  // The help box stays whole below the message line, its top border first.
  EXPECT_EQ(none->rows[1].rfind("╔", 0), 0u) << none->joined();
  EXPECT_NE(none->rows[1].find("╗"), std::string::npos) << none->joined();
  EXPECT_TRUE(none->contains(e2e::msg(206)));
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
}

// Input that ends inside a text field two menus down acts as Ctrl-Break and
// then Exit: the program unwinds from there and ends with status 2.
TEST(FoundationStartup, InputEndingTwoMenusDownEndsWithStatus2) {
  RunResult r = run("3" + kEnter + "1" + kEnter + "1" + kEnter + "AB");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(r.any_contains(e2e::msg(2220)));
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(r.last()->contains("AB"));
  EXPECT_FALSE(is_main_menu(*r.last()));
  EXPECT_EQ(r.stderr_text, "");
}

// A hand-over file that cannot be used leaves start-up on its defaults.
TEST(FoundationStartup, UnusableHandOverFilesAreIgnored) {
  qdtest::TempDir work;
  std::string bad(386, '\0');
  bad[0] = 7;  // not the magic 200
  qdtest::write_file(work.file("BAD.TMP"), bad);
  qdtest::write_file(work.file("SHORT.TMP"), std::string("\xc8\x00", 2));
  for (const char* opt : {"-E1NONE.TMP", "-E1BAD.TMP", "-E1SHORT.TMP", "-E1"}) {
    RunOptions o;
    o.cwd = work.path();
    o.args = {"-R", opt};
    o.input = kEsc + kEnter;
    RunResult r = run_qd(o);
    EXPECT_EQ(r.exit_status, 0) << opt;
    ASSERT_FALSE(r.screens.empty()) << opt;
    EXPECT_TRUE(is_main_menu(r.screens.front())) << opt;
  }
}

// The diagnostics level of -+ is set back to 0 before the main menu, so the
// dump notice never shows on the status line.
TEST(FoundationStartup, DiagnosticsOptionLeavesNoDumpNotice) {
  RunResult r = run(kEsc + kEnter, {"-R", "-+5,1"});
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_FALSE(r.screens.empty());
  EXPECT_TRUE(is_main_menu(r.screens.front()));
  EXPECT_FALSE(r.any_contains("Dump Facility Available."));
}

}  // namespace
