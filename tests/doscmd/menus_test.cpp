// The DOS-functions menu and its sub-menus driven by keys: choosing items,
// the operand fields (Esc, F10 help, other keys), the status line, the
// tail after a command and the listing's page length put back.
#include <filesystem>

#include "dos_env.h"
#include "shell/globals.h"

namespace {

const int kEsc = 27, kEnter = 13;

class MenuTest : public dostest::DosEnv {
 protected:
  // Runs the DOS-functions menu on exactly these keys: true when it
  // returned with every key used.
  bool drive(const std::string& k) {
    text_keys(k);
    bool returned = run(doscmd::dosfnc, 0);
    return returned && queue_empty();
  }
  static std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
  static std::string esc() { return std::string(1, static_cast<char>(kEsc)); }
  bool drive_keys(const std::vector<int>& k) {
    keys(k);
    return run(doscmd::dosfnc, 0) && queue_empty();
  }
};

TEST_F(MenuTest, TopMenuShowsItsItemsAndStatusLineAndEscLeaves) {
  ASSERT_TRUE(drive(esc()));
  auto all = all_screens();
  const qdtest::Snapshot* first = nullptr;
  for (const auto& x : all)
    if (!first && x.contains(msg(2220))) first = &x;
  ASSERT_NE(first, nullptr);
  const auto& s = *first;
  for (int m = 2221; m <= 2224; ++m) EXPECT_TRUE(s.contains(msg(m))) << m;
  EXPECT_EQ(s.rows[24].find(msg(2225)), 0u) << s.rows[24];
  EXPECT_EQ(s.row, s.find_row(msg(2221)));  // the first item highlighted
}

TEST_F(MenuTest, TheLeaveItemsLeave) {
  ASSERT_TRUE(drive("4\r"));
  ASSERT_TRUE(drive("1\r5\r" + esc()));
  ASSERT_TRUE(drive("2\r5\r" + esc()));
  ASSERT_TRUE(drive("3\r3\r" + esc()));
}

TEST_F(MenuTest, CopyThroughTheFilesMenu) {
  write("A.TXT", "abc");
  // Files, copy, the two names, a key after the command, Esc, Esc.
  ASSERT_TRUE(drive("1\r1\rA.TXT\rB.TXT\r x" + esc() + esc()));
  EXPECT_EQ(read("B.TXT"), "abc");
  // The sub-menu's status line names both menus.
  bool status = false;
  for (const auto& s : all_screens())
    if (s.rows[24].find(msg(2225) + " - " + msg(2234)) == 0) status = true;
  EXPECT_TRUE(status);
  // The prompts are on rows 10 and 13, the fields below them.
  bool prompts = false;
  for (const auto& s : all_screens())
    if (s.find_row(msg(2235)) == 10 && s.find_row(msg(2236)) == 13 && s.row == 14) prompts = true;
  EXPECT_TRUE(prompts);
}

TEST_F(MenuTest, CopyWithAnEmptySecondFieldCopiesHere) {
  write("SUB/A.TXT", "sub");
  ASSERT_TRUE(drive("1\r1\rSUB\\A.TXT\r\r " + esc() + esc()));
  EXPECT_EQ(read("A.TXT"), "sub");
}

TEST_F(MenuTest, EscInAFieldGoesBackAtOnce) {
  write("A.TXT", "abc");
  ASSERT_TRUE(drive("1\r1\rA.TXT" + esc() + esc() + esc()));
  ASSERT_TRUE(drive("1\r1\rA.TXT\rB.TXT" + esc() + esc() + esc()));
  EXPECT_FALSE(exists("B.TXT"));
}

TEST_F(MenuTest, F10InAFieldShowsHelpAndEditingGoesOn) {
  write("T.TXT", "shown text\r\n");
  // Type: "T." then F10, a key to leave help, the rest of the name.
  ASSERT_TRUE(drive("1\r4\rT." + ext(68) + " TXT\r " + esc() + esc()));
  EXPECT_TRUE(on_screen("Show a text file"));
  EXPECT_TRUE(on_screen("shown text"));
}

TEST_F(MenuTest, OtherKeysInAFieldOnlyBeep) {
  write("T.TXT", "shown text\r\n");
  ASSERT_TRUE(drive("1\r4\rT" + ext(59) + ".TXT\r " + esc() + esc()));
  EXPECT_TRUE(on_screen("shown text"));
}

TEST_F(MenuTest, AMessageLineMessageReplacesTheKeyPress) {
  // Delete A+B: the operand error waits for its key; no "press any key" follows.
  ASSERT_TRUE(drive("1\r3\rA+B\r " + esc() + esc()));
  EXPECT_TRUE(shown(2045));
}

TEST_F(MenuTest, DriveMenuShowsTheDriveOnAnEmptyField) {
  ASSERT_TRUE(drive("3\r1\r\r " + esc() + esc()));
  bool seen = false;
  for (const auto& s : all_screens())
    if (s.find_row("C:") == 12) seen = true;
  EXPECT_TRUE(seen);
}

TEST_F(MenuTest, DiskInformationThroughTheDriveMenu) {
  ASSERT_TRUE(drive("3\r2\r\r " + esc() + esc()));
  EXPECT_TRUE(on_screen("bytes on the disk"));
}

TEST_F(MenuTest, DirectoryMenuMakesListsAndRemoves) {
  ASSERT_TRUE(drive("2\r3\rNEWDIR\r " + esc() + esc()));
  EXPECT_TRUE(std::filesystem::is_directory(path("NEWDIR")));
  write("NEWDIR/INSIDE.TXT", "x");
  ASSERT_TRUE(drive("2\r2\rNEWDIR\r " + esc() + esc()));
  EXPECT_TRUE(on_screen("INSIDE   TXT"));
  EXPECT_EQ(doscmd::LSTCTL.page, 20);  // put back after the listing
  std::filesystem::remove(path("NEWDIR/INSIDE.TXT"));
  ASSERT_TRUE(drive("2\r4\rNEWDIR\r " + esc() + esc()));
  EXPECT_FALSE(exists("NEWDIR"));
  ASSERT_TRUE(drive("2\r1\rNOWHERE\r " + esc() + esc()));
  EXPECT_TRUE(shown(2065));
}

TEST_F(MenuTest, TheListingPagesAtEighteenAndThePageLengthIsRestored) {
  for (int i = 0; i < 20; ++i) write("F" + std::to_string(100 + i) + ".TXT", "x");
  // List, continue prompt after 18 entries (a key), then the tail's key.
  ASSERT_TRUE(drive("2\r2\r\r  " + esc() + esc()));
  EXPECT_TRUE(on_screen(msg(2102)));
  EXPECT_EQ(doscmd::LSTCTL.page, 20);
}

TEST_F(MenuTest, F10OnAMenuItemShowsItsHelp) {
  ASSERT_TRUE(drive(ext(68) + " " + esc()));
  EXPECT_TRUE(on_screen("DOS functions: Files"));
}

}  // namespace
