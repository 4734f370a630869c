// Keyboard macros and keystroke files through the headless program: a macro
// defined with Shift-F1 and replayed, the "&" pause, no nested replay,
// removal by an empty macro, the listing with its pages, a macro defined
// quietly from a playback file, and the recording closed when input ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

using qdtest::ext_key;
using qdtest::RunOptions;
using qdtest::RunResult;

const std::string kEsc = "\x1b";
const std::string kQuit = kEsc + kEsc + kEsc + "\r";
const std::string kDefine = ext_key(84);  // Shift-F1
const std::string kList = ext_key(86);    // Shift-F3
const std::string kRecord = ext_key(90);  // Shift-F7
const std::string kPlay = ext_key(91);    // Shift-F8
const std::string kF5 = ext_key(63);
const std::string kF6 = ext_key(64);
// The first item of the DOS-functions menu, shown only there.
const std::string kDosMenuItem = "(1)  Files";

// The keys that bind `text` to the extended key `key`.
std::string define(const std::string& key, const std::string& text) {
  return kDefine + key + text + kDefine;
}

class MacroE2E : public ::testing::Test {
 protected:
  RunResult run(const std::string& input, std::vector<std::string> extra = {}) {
    return e2e::run_with_drive_d(scratch.path(), input, extra);
  }
  std::string path(const std::string& n) const { return scratch.file(n); }
  bool exists(const std::string& n) const { return std::filesystem::exists(path(n)); }
  // Index of the first snapshot at or after `from` that holds text, or -1.
  static int find_from(const RunResult& r, size_t from, const std::string& text) {
    for (size_t i = from; i < r.screens.size(); ++i)
      if (r.screens[i].contains(text)) return static_cast<int>(i);
    return -1;
  }
  qdtest::TempDir scratch;
};

TEST_F(MacroE2E, AMacroDefinedOnF5TakesItsPlaceAndPlaysItsKeys) {
  RunResult r = run(define(kF5, "3\r") + kF5 + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_FALSE(r.screens.empty());
  const qdtest::Snapshot main_menu = r.screens.front();
  // The definition screen names the key and echoes the keys typed.
  int def = find_from(r, 0, "<F5>");
  ASSERT_GE(def, 0);
  EXPECT_TRUE(r.screens[def].contains(e2e::msg(2005).substr(0, 20)));
  EXPECT_GE(find_from(r, def, "3<Enter>"), 0);
  // The main menu comes back as it was, then F5 opens the DOS functions.
  int back = -1;
  for (size_t i = def + 1; i < r.screens.size(); ++i)
    if (r.screens[i].rows == main_menu.rows) {
      back = static_cast<int>(i);
      break;
    }
  ASSERT_GE(back, 0);
  EXPECT_GE(find_from(r, back, kDosMenuItem), 0);
}

TEST_F(MacroE2E, AnAmpersandPausesForTheUserUntilEnter) {
  qdtest::write_file(path("A.TXT"), "pause");
  // Copy from a source the user types; the macro's own Enter accepts it
  // after the user's Enter has ended the pause (and been swallowed).
  RunResult r = run(define(kF6, "3\r1\r1\r&\r") + kF6 + "D:\\A.TXT\r" + "D:\\B.TXT\r " + kEsc + kEsc +
                    kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(qdtest::read_file(path("B.TXT")), "pause");
  EXPECT_TRUE(r.any_contains("Copying D:\\A.TXT to D:\\B.TXT"));
}

TEST_F(MacroE2E, AMacroKeyInsideAMacroIsNotReplayed) {
  // F6 types F5; F5's macro would open the DOS functions.
  RunResult r = run(define(kF5, "3\r") + define(kF6, kF5) + kF6 + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(kDosMenuItem));
}

TEST_F(MacroE2E, AnEmptyMacroRemovesTheKeysMacro) {
  RunResult r = run(define(kF5, "3\r") + define(kF5, "") + kF5 + kList + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(kDosMenuItem));
  // No macros: the list key shows nothing.
  EXPECT_FALSE(r.any_contains(e2e::msg(2010)));
}

TEST_F(MacroE2E, TheListShowsEveryMacroAPageAtATime) {
  std::string keys;
  // Ctrl-F1..F10, Alt-F1..F10, Shift-F2, Shift-F4..F6: 24 macros.
  const int scans[] = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105,
                       106, 107, 108, 109, 110, 111, 112, 113, 85, 87, 88, 89};
  for (int i = 0; i < 24; ++i) keys += define(ext_key(scans[i]), std::string(1, static_cast<char>('a' + i)));
  RunResult r = run(keys + kList + " " + " " + kList + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  const qdtest::Snapshot* page = r.first_with(e2e::msg(2102));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->contains("<Ctrl><F1> = a"));
  EXPECT_TRUE(page->contains("<Alt><F10> = t"));
  EXPECT_FALSE(page->contains("<Shift><F6> = x"));
  // The second page holds the rest and ends with the key press.
  const qdtest::Snapshot* rest = r.first_with("<Shift><F6> = x");
  ASSERT_NE(rest, nullptr);
  EXPECT_TRUE(rest->contains(e2e::msg(2010)));
  EXPECT_FALSE(rest->contains("<Ctrl><F1> = a"));
}

TEST_F(MacroE2E, AMacroDefinedFromAPlaybackFileIsDefinedQuietly) {
  // Each "~" waits for one typed key, so the screen there is logged: once
  // in the middle of the definition, once after the macro has run.
  qdtest::write_file(path("DEF.KEY"),
                     kDefine + kF5 + "~" + "3\r" + kDefine + kF5 + "~" + kEsc + kQuit);
  RunResult r = run("  ", {"D:\\DEF.KEY"});
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  // Nothing of the definition screen was shown: the main menu stayed.
  EXPECT_FALSE(r.any_contains(e2e::msg(2005).substr(0, 20)));
  EXPECT_FALSE(r.any_contains("<F5>"));
  EXPECT_TRUE(r.screens.front().contains("(3)"));
  // Yet the macro works.
  EXPECT_TRUE(r.any_contains(kDosMenuItem));
}

TEST_F(MacroE2E, ARecordingIsClosedWithItsEndByteWhenInputEnds) {
  RunResult r = run(kRecord + "D:\\REC.KEY\r" + "3\r1\r");
  EXPECT_EQ(r.exit_status, 2);
  ASSERT_TRUE(exists("REC.KEY"));
  EXPECT_EQ(qdtest::read_file(path("REC.KEY")), "3\r1\r\x1a");
}

TEST_F(MacroE2E, RecordAndPlayKeysDoNothingInsideTheOtherPrompt) {
  // Shift-F7 in the playback prompt and Shift-F8 in the recording prompt.
  RunResult r = run(kPlay + kRecord + kEsc + kRecord + kPlay + kEsc + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  int play = find_from(r, 0, e2e::msg(2002).substr(0, 20));
  ASSERT_GE(play, 0);
  EXPECT_FALSE(r.screens[play].contains(e2e::msg(2001).substr(0, 20)));
  int rec = find_from(r, 0, e2e::msg(2001).substr(0, 20));
  ASSERT_GE(rec, 0);
  EXPECT_FALSE(r.screens[rec].contains(e2e::msg(2002).substr(0, 20)));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(MacroE2E, ThePlayKeyWhileRecordingIsRecordedButDoesNothing) {
  RunResult r = run(kRecord + "D:\\REC.KEY\r" + kPlay + "3\r" + kEsc + kRecord + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(r.any_contains(e2e::msg(2002).substr(0, 20)));
  EXPECT_TRUE(r.any_contains(kDosMenuItem));
  // The stop key is recorded too, then the end byte.
  EXPECT_EQ(qdtest::read_file(path("REC.KEY")), kPlay + "3\r" + kEsc + kRecord + "\x1a");
}

// Recording started and stopped at a menu: the status line ends with the
// recording sign as soon as the name is taken, before any other key, and
// loses it as soon as the recording ends.
TEST_F(MacroE2E, TheStatusLineShowsARecordingTheMomentItStartsAndEnds) {
  RunResult r = run(kRecord + "D:\\REC.KEY\r" + kRecord + kQuit);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(qdtest::read_file(path("REC.KEY")), kRecord + "\x1a");
  const std::string sign = e2e::msg(401);
  ASSERT_FALSE(sign.empty());
  const std::string prompt = e2e::msg(2001).substr(0, 20);
  const int asked = find_from(r, 0, prompt);
  ASSERT_GE(asked, 0);
  size_t started = static_cast<size_t>(asked);
  while (started < r.screens.size() && r.screens[started].contains(prompt)) ++started;
  // The menu again, recording; then the same menu, not recording.
  ASSERT_LT(started + 1, r.screens.size());
  const qdtest::Snapshot& on = r.screens[started];
  const qdtest::Snapshot& off = r.screens[started + 1];
  EXPECT_TRUE(e2e::is_main_menu(on));
  ASSERT_EQ(on.rows.size(), 25u);
  ASSERT_EQ(off.rows.size(), 25u);
  ASSERT_GE(on.rows[24].size(), sign.size());
  EXPECT_EQ(on.rows[24].substr(on.rows[24].size() - sign.size()), sign);
  EXPECT_EQ(off.rows[24].find(sign), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(on.rows.begin(), on.rows.begin() + 24),
            std::vector<std::string>(off.rows.begin(), off.rows.begin() + 24));
}

}  // namespace
