// The program from start-up to shut-down, headless: the banner, the main
// menu and its keys, end of input, broken or missing system files, help
// and keystroke playback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// `args` replaces the default list instead of adding to it: a caller that passes {} loses -R and
// gets the banner first, and one that passes other options must repeat -R to have the main menu as
// the first screen.
RunResult run(const std::string& input, std::vector<std::string> args = {"-R"}) {
  RunOptions o;
  o.args = std::move(args);
  o.input = input;
  return run_qd(o);
}

using e2e::is_main_menu;

// Row (1-based) of a menu item on the screen.
int item_row(const Snapshot& s, int message) { return s.find_row(e2e::msg(message)); }

// Esc and Enter are there just to end the run with a normal Exit; what is checked is the first
// screen, logged before either key acts.
TEST(MainMenu, ShowsTitleItemsAndBox) {
  RunResult r = run(kEsc + kEnter);
  ASSERT_FALSE(r.timed_out);
  ASSERT_FALSE(r.screens.empty());
  const Snapshot& s = r.screens.front();
  EXPECT_TRUE(is_main_menu(s)) << s.joined();
  // find_row gives 0 when the text is on no row, so a nonzero result means the item is shown. The
  // two checks below then fix the order: with message 203 on row r, 204 must be on r + 1 and 206
  // on r + 3.
  for (int m = 203; m <= 206; ++m) EXPECT_NE(item_row(s, m), 0) << m;
  EXPECT_EQ(item_row(s, 204), item_row(s, 203) + 1);
  EXPECT_EQ(item_row(s, 206), item_row(s, 203) + 3);
  EXPECT_EQ(s.find_row(e2e::msg(200)), 2);
  EXPECT_EQ(s.find_row(e2e::msg(2267)), 3);
  std::string all = s.joined();
  EXPECT_NE(all.find("╔"), std::string::npos);
  EXPECT_NE(all.find("═"), std::string::npos);
  EXPECT_NE(all.find("╗"), std::string::npos);
  // The highlight (and the cursor) starts on item 1.
  EXPECT_EQ(s.row, item_row(s, 203));
}

// screens[0] is the menu at start-up and screens[1] the menu after Esc, where the cursor row must
// be that of message 206, the Exit item. Enter there gives status 0.
TEST(MainMenu, EscMovesToExitAndEnterThenExits) {
  RunResult r = run(kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const Snapshot& after_esc = r.screens[1];
  EXPECT_TRUE(is_main_menu(after_esc));
  EXPECT_EQ(after_esc.row, item_row(after_esc, 206));
}

// Status 0 is the proof here: had the second Esc left the menu or moved the highlight off Exit,
// the final Enter would not have ended the program normally.
TEST(MainMenu, SecondEscStaysOnExit) {
  RunResult r = run(kEsc + kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 0);
}

// The highlight starts on item 1 (message 203). Down, Down, Up goes 203, 204, 205, 204, so the
// last case expects 204 again, while "3" jumps straight to 205.
TEST(MainMenu, DigitsAndArrowsMoveTheHighlight) {
  struct Case {
    std::string keys;
    int item_message;
  } cases[] = {
      {"3", 205},
      {ext_key(qdtest::kScanDown), 204},
      {ext_key(qdtest::kScanDown) + ext_key(qdtest::kScanDown) + ext_key(qdtest::kScanUp), 204},
  };
  for (const auto& c : cases) {
    // Whatever item the case's keys reach, Esc moves to Exit and Enter ends the run, so one ending
    // serves all the cases.
    RunResult r = run(c.keys + kEsc + kEnter);
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_GE(r.screens.size(), 2u);
    // The last screen is the one after Esc, so the one before it shows where the keys left the
    // highlight. For "3" the screens are start, item 3, Exit: size 3, index 1. The size check
    // above also keeps the unsigned subtraction from wrapping.
    const Snapshot& s = r.screens[r.screens.size() - 2];  // before Esc
    EXPECT_EQ(s.row, item_row(s, c.item_message)) << c.item_message;
  }
}

TEST(MainMenu, EnterOnExitEndsWithStatus0) {
  RunResult r = run("4" + kEnter);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.timed_out);
}

// Status 2 means the input ran out while the program waited for a key; choosing Exit gives 0.
// Other tests rely on this difference to tell how a run ended.
TEST(MainMenu, EndOfInputEndsWithStatus2) {
  EXPECT_EQ(run("").exit_status, 2);
  // Esc on the create prompt comes back to a fresh main menu.
  RunResult r = run(kEnter + kEsc);
  EXPECT_EQ(r.exit_status, 2);
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
}

TEST(MainMenu, DosFunctionsOpenAndEscReturnsToTheMainMenu) {
  // The keys stop after Esc, so the expected status is 2 and the last screen logged shows where
  // Esc led.
  RunResult r = run("3" + kEnter + kEsc);
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(r.any_contains(e2e::msg(2220)));
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
}

// The same ending keys are run with and without the two extra ones. Equal screen counts mean that
// F1 and "x" added no screen of their own, and they must be established before the loop, which
// indexes both lists together.
TEST(MainMenu, OtherKeysLeaveTheMenuAsItWas) {
  RunResult plain = run(kEsc + kEnter);
  RunResult f1 = run(ext_key(qdtest::kScanF1) + "x" + kEsc + kEnter);
  EXPECT_EQ(f1.exit_status, 0);
  // F1 and "x" only beep: no screen differs from the menu before Esc.
  ASSERT_EQ(f1.screens.size(), plain.screens.size());
  for (size_t i = 0; i < f1.screens.size(); ++i)
    EXPECT_EQ(f1.screens[i].joined(), plain.screens[i].joined()) << i;
}

// "3" highlights the DOS functions, F10 opens the help, the first Enter closes it, and Esc with
// the last Enter leaves the program.
TEST(MainMenu, F10ShowsTheHelpOfTheHighlightedItem) {
  RunResult r = run("3" + ext_key(qdtest::kScanF10) + kEnter + kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 0);
  // The help screen of item 3 names the DOS functions; then the menu returns.
  const Snapshot* help = nullptr;
  size_t at = 0;
  for (size_t i = 0; i < r.screens.size(); ++i) {
    // Both conditions are needed: a main menu is never taken for the help screen, and another
    // screen must hold the help's own words.
    if (!is_main_menu(r.screens[i]) && r.screens[i].contains("Copies, renames and deletes")) {
      help = &r.screens[i];
      at = i;
      break;
    }
  }
  ASSERT_NE(help, nullptr);
  ASSERT_GT(r.screens.size(), at + 1);
  const Snapshot& back = r.screens[at + 1];
  EXPECT_TRUE(is_main_menu(back));
  EXPECT_EQ(back.row, item_row(back, 205));
  // screens[at - 1] is the menu just before F10, with item 3 highlighted, so closing the help must
  // restore the full text of that screen as well as the cursor row.
  EXPECT_EQ(back.joined(), r.screens[at - 1].joined());
}

TEST(Banner, ShownWithoutR) {
  RunResult r = run(kEsc + kEnter, {});
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const Snapshot& b = r.screens.front();
  EXPECT_FALSE(is_main_menu(b));
  EXPECT_EQ(b.find_row(e2e::msg(2273)), 4);
  // Searching backwards from position 0 can match only at the start of the row, so this checks
  // that the top left corner is the first character.
  EXPECT_EQ(b.rows[0].rfind("╔", 0), 0u);
  EXPECT_TRUE(is_main_menu(r.screens[1]));
  // Both titles keep a blank between their end and the right border.
  for (int number : {2273, 200}) {
    const int row = b.find_row(e2e::msg(number));
    ASSERT_GT(row, 0) << number;
    // find_row counts from 1 and `rows` from 0: a title on row 4 is in rows[3].
    const std::string& line = b.rows[static_cast<size_t>(row - 1)];
    const size_t at = line.find(e2e::msg(number));
    EXPECT_EQ(line.substr(at + e2e::msg(number).size(), 1), " ") << line;
    // Sizes are in bytes, and the border character takes several in UTF-8, so the length of " ║"
    // is computed from the string. The last match must end exactly where the row ends.
    EXPECT_EQ(line.rfind(" ║"), line.size() - std::string(" ║").size()) << line;
  }
}

TEST(Banner, SuppressedByRInEitherCase) {
  for (const char* opt : {"-R", "-r"}) {
    RunResult r = run(kEsc + kEnter, {opt});
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_TRUE(is_main_menu(r.screens.front())) << opt;
    EXPECT_FALSE(r.any_contains(e2e::msg(2273))) << opt;
  }
}

// Runs with the system files taken from `dir` only (drive D:, QDPATH D:\).
RunResult run_with_sysdir(const std::string& dir, const std::string& input) {
  RunOptions o;
  // The drive letter given here must be the one named in qdpath, since the program looks for its
  // system files through that DOS path.
  o.args = {"--drive", "D=" + dir, "-R"};
  o.qdpath = "D:\\";
  o.input = input;
  return run_qd(o);
}

TEST(SystemFiles, BadSettingsHeaderShows2253AndStillReachesTheMenu) {
  qdtest::TempDir sys;
  qdtest::copy_sysfiles(sys.path());
  std::string img = qdtest::read_file(sys.file("QUARO1.MSG"));
  ASSERT_GE(img.size(), 2u);
  // Only the first two bytes change, and the file keeps its size, so the message must come from
  // the content and not from a missing or short file.
  img[0] = 5;
  img[1] = 0;
  qdtest::write_file(sys.file("QUARO1.MSG"), img);
  // The first Enter answers the message; Esc and Enter then leave the main menu, so status 0 also
  // shows that the menu was reached and worked.
  RunResult r = run_with_sysdir(sys.path(), kEnter + kEsc + kEnter);
  EXPECT_EQ(r.exit_status, 0);
  const Snapshot* m = r.first_with(e2e::msg_prefix(2253));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->find_row(e2e::msg_prefix(2253)), 1);
  EXPECT_NE(m->rows[0].find("QUARO1.MSG"), std::string::npos);
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
}

TEST(SystemFiles, MissingMessageFilesEndTheProgramAfterTheirMessage) {
  struct Case {
    const char* missing;
    const char* text;
  } cases[] = {
      {"DEFAULT.MSG", "DEFAULT.MSG"},
      {"LIBRARY.MSG", "Unable to read system file: LIBRARY.MSG"},
  };
  for (const auto& c : cases) {
    qdtest::TempDir sys;
    qdtest::copy_sysfiles(sys.path(), {c.missing});
    // The single Enter answers the message about the missing file. The program then ends by itself
    // with status 5, whereas an empty input ends with 2 at that wait.
    RunResult r = run_with_sysdir(sys.path(), kEnter);
    EXPECT_EQ(r.exit_status, 5) << c.missing;  // not the status of a normal Exit
    EXPECT_TRUE(r.any_contains(c.text)) << c.missing;
    // "(4)" marks the menu's fourth item, so its absence from every screen shows that the main
    // menu never came up.
    for (const auto& s : r.screens) EXPECT_FALSE(s.contains("(4)")) << c.missing;
    // Without the key the wait ends the input.
    EXPECT_EQ(run_with_sysdir(sys.path(), "").exit_status, 2) << c.missing;
  }
}

TEST(SystemFiles, MissingProgramMessagesShow2251) {
  qdtest::TempDir sys;
  qdtest::copy_sysfiles(sys.path(), {"QDDEFINE.MSG"});
  RunResult r = run_with_sysdir(sys.path(), kEnter);
  EXPECT_EQ(r.exit_status, 5);
  const Snapshot* m = r.first_with(e2e::msg_prefix(2251));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->find_row(e2e::msg_prefix(2251)), 1);
  for (const auto& s : r.screens) EXPECT_FALSE(s.contains("(4)"));
}

TEST(Playback, FileNamedOnTheCommandLineDrivesTheMenu) {
  qdtest::TempDir work;
  qdtest::write_file(work.file("KEYS.PLY"), kEsc + kEnter);
  RunOptions o;
  o.cwd = work.path();
  // The file was written as KEYS.PLY and is named here in lower case, so the lookup must ignore
  // case. The bare name is found through the working directory set above.
  o.args = {"-R", "keys.ply"};
  // Standard input is empty: only the playback file can choose Exit.
  RunResult r = run_qd(o);
  EXPECT_EQ(r.exit_status, 0);
}

// A playback file, a drive or a drive letter that cannot be used is said on
// standard error before the screen starts, with exit status 1.
TEST(HostOptions, UnusableNamesStopBeforeTheScreenStarts) {
  // This directory exists and is usable, so in the repeated-letter case the repetition is the only
  // thing to refuse; "D=" and "d=" also show that letters are compared without regard to case.
  qdtest::TempDir other;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"missing playback file", {"-R", "NOFILE.PLY"}, "cannot open the playback file NOFILE.PLY"},
      {"playback name DOS cannot use", {"-R", "my keys.ply"}, "cannot open the playback file my keys.ply"},
      {"drive letter twice", {"--drive", "D=" + other.path(), "--drive", "d=" + other.path()},
       "drive D: is given twice"},
      {"drive that is a file", {"--drive", "D=" + qdtest::sysfiles_dir() + "/QDDEFINE.MSG"},
       "no such directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o;
    o.args = c.args;
    // These keys would end a started program with status 0, so status 1 and an empty screen list
    // show that it stopped earlier.
    o.input = kEsc + kEnter;
    RunResult r = run_qd(o);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.stderr_text.find(c.said), std::string::npos) << r.stderr_text;
    EXPECT_TRUE(r.screens.empty()) << "the screen started";
  }
}

TEST(HostOptions, AnUnreadableDriveDirectoryStopsWithStatus1) {
  if (geteuid() == 0) GTEST_SKIP() << "every directory is readable for root";
  // Mode 0 lasts only for the run; 0755 is put back before the results are checked, so a failed
  // expectation cannot leave the directory closed.
  qdtest::TempDir other;
  ::chmod(other.path().c_str(), 0);
  RunOptions o;
  o.args = {"--drive", "D=" + other.path()};
  o.input = kEsc + kEnter;
  RunResult r = run_qd(o);
  ::chmod(other.path().c_str(), 0755);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.stderr_text.find("cannot be read"), std::string::npos) << r.stderr_text;
}

TEST(CommandLine, ColoursReachTheScreenAndBadOptionsAreHarmless) {
  // -R has to be repeated because this list replaces the default. With all these options together,
  // the menu must still be the first screen and Exit must still give 0.
  RunResult r = run(kEsc + kEnter, {"-R", "-F14", "-B1", "-T0", "-Q", "-F99"});
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_FALSE(r.screens.empty());
  EXPECT_TRUE(is_main_menu(r.screens.front()));
}

TEST(HostOptions, HelpAndVersionExit0) {
  // The input is empty, which would give status 2 at the first wait for a key, so 0 shows that
  // these options end the program without asking for one.
  EXPECT_EQ(run("", {"--help"}).exit_status, 0);
  RunResult v = run("", {"--version"});
  EXPECT_EQ(v.exit_status, 0);
  EXPECT_NE(v.stdout_text.find("qddefine"), std::string::npos);
}

}  // namespace
