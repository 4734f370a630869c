// The definition driver and the tables menu: the create prompt's keys, the
// database the calling program named, the dump key at a high diagnostics
// level, and the expression work area of the tables menu.
#include "define_env.h"
#include "host/testing.h"
#include "expr/store/expwrk.h"

#include <fstream>

namespace {

using namespace deftest;
using storage::DBSTATE;

const std::string kF8 = std::string{'\0', 66}, kF10 = std::string{'\0', 68};

class Datbas : public DefEnv {
 protected:
  static bool any(const std::vector<qdtest::Snapshot>& shots, const std::string& t) {
    for (const auto& s : shots)
      if (s.contains(t)) return true;
    return false;
  }
};

TEST_F(Datbas, AnEmptyNameBeepsHelpIsShownAndEscCreatesNothing) {
  int choice = 1;
  int beeps = host::beep_count();
  keys("\r" + kF10 + "\x1b" + "\x1b");
  define::datbas(choice);
  EXPECT_EQ(host::beep_count() - beeps, 1);
  EXPECT_TRUE(any(screens(), "Name of the new database"));  // help "105"
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_FALSE(exists("SALES1.QDF"));
  EXPECT_TRUE(all_closed());
}

TEST_F(Datbas, ANewDatabaseGoesToAddingATableThenToItsMenu) {
  int choice = 1;
  // The new table's name is left with Esc, then leave with item 7.
  keys("NEWDB\r" "\x1b" "7\r");
  define::datbas(choice);
  auto shots = screens();
  EXPECT_TRUE(any(shots, text(232)));
  EXPECT_TRUE(any(shots, text(217)));
  EXPECT_EQ(choice, 2);
  EXPECT_TRUE(exists("NEWDB1.QDF"));
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(host::kb_peek(), -1);
}

TEST_F(Datbas, TheDatabaseTheCallerNamedOpensWithoutTheList) {
  make_sales();
  core::setfield(storage::DBPATH.path, 80, "C:\\SALES1.QDF");
  storage::DBPATH.digit_pos = 9;
  define::CALLDB = 1;
  int choice = 2;
  keys("7\r");
  define::datbas(choice);
  auto shots = screens();
  EXPECT_FALSE(any(shots, text(2066)));
  ASSERT_FALSE(shots.empty());
  EXPECT_TRUE(shots.front().contains(text(217)));
  EXPECT_EQ(define::CALLDB, 0);
  // Without it the list is shown; with no database there, message 2068.
  std::filesystem::remove(host_file("SALES1.QDF"));
  forget();
  keys("\r");
  define::datbas(choice);
  EXPECT_TRUE(shown(screens(), 2068));
}

TEST_F(Datbas, TheDumpKeyDoesNothingAboveLevel3AndBeepsOtherwise) {
  make_sales();
  struct Case {
    int level, beeps;
  } cases[] = {{3, 1}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    core::DEBUGL.level = static_cast<int16_t>(c.level);
    int choice = 2;
    keys("\r" + kF8 + "7\r");  // SALES from the list, F8, leave
    int beeps = host::beep_count();
    define::datbas(choice);
    EXPECT_EQ(host::beep_count() - beeps, c.beeps);
    EXPECT_EQ(host::kb_peek(), -1);
  }
}

// The first text line of help screen `code` in the shipped help source.
std::string help_line(const std::string& code) {
  std::ifstream in(std::string(QD_SOURCE_DIR) + "/data/qddefine.hlp");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@screen " + code + " ", 0) != 0) continue;
    std::getline(in, line);  // the title
    std::getline(in, line);
    return line;
  }
  return "";
}

// F10 on each item of the definition, tables and rules menus shows that
// item's own help screen, in item order.
TEST_F(Datbas, F10OnEachMenuItemShowsItsOwnHelp) {
  make_sales();
  const std::string any_key = " ";
  auto each_item = [&](int items) {
    std::string k;
    for (int i = 1; i <= items; ++i) k += std::to_string(i) + kF10 + any_key;
    return k;
  };
  int choice = 2;
  keys("\r" + each_item(7) + "1\r" + each_item(4) + "4\r" + "4\r" + each_item(4) + "4\r" + "7\r");
  define::datbas(choice);
  EXPECT_EQ(host::kb_peek(), -1);
  const auto shots = screens();
  const char* const codes[] = {"106", "107", "108", "109", "110", "111", "112", "113",
                               "114", "115", "116", "143", "144", "145", "146"};
  size_t at = 0;
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    const std::string line = help_line(code);
    ASSERT_FALSE(line.empty());
    while (at < shots.size() && !shots[at].contains(line)) ++at;
    ASSERT_LT(at, shots.size());
    ++at;
  }
}

TEST_F(Datbas, TheTablesMenuHoldsTheExpressionAreaOnlyWhileItIsUp) {
  make_sales();
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  // Add (Esc on the new table's name), change (Esc when the chooser or its
  // notice shows), return.
  keys("1\r" "\x1b" "2\r" "\x1b" "4\r");
  define::dotble();
  auto shots = screens();
  EXPECT_TRUE(any(shots, text(232)));
  EXPECT_TRUE(any(shots, text(225)));
  EXPECT_EQ(expr::EXPCTL.block, 0);
  EXPECT_EQ(host::kb_peek(), -1);
}

// The tables menu takes F8 as the dump key from debug level 4, as the
// definition menu does: at level 3 it still beeps.
TEST_F(Datbas, TheTablesMenuDumpKeyDoesNothingAboveLevel3AndBeepsOtherwise) {
  make_sales();
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  struct Case {
    int level, beeps;
  } cases[] = {{0, 1}, {3, 1}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    core::DEBUGL.level = static_cast<int16_t>(c.level);
    keys(kF8 + "4\r");  // F8, then return
    int beeps = host::beep_count();
    define::dotble();
    core::DEBUGL.level = 0;
    EXPECT_EQ(host::beep_count() - beeps, c.beeps);
    EXPECT_EQ(host::kb_peek(), -1);
  }
}

TEST_F(Datbas, WithoutRoomForTheExpressionAreaTheTablesMenuSays333) {
  std::vector<int> held = qdtest::take_free_blocks();
  keys("\r\r");
  define::dotble();
  auto shots = screens();
  EXPECT_TRUE(shown(shots, 333));
  EXPECT_FALSE(any(shots, text(225)));
  while (host::kb_peek() >= 0) host::kb_read();
  for (int b : held) core::blkclr(b);
}

}  // namespace

namespace {

using namespace deftest;

class DatbasField : public DefEnv {};

// The name field of the create prompt is drawn in reverse before anything
// is typed into it, all seven places of it.
TEST_F(DatbasField, TheEmptyNameFieldShowsInReverse) {
  int choice = 1;
  keys("\x1b");
  define::datbas(choice);
  auto shots = screens();
  ASSERT_FALSE(shots.empty());
  const qdtest::Snapshot& at_prompt = shots.front();
  ASSERT_EQ(at_prompt.row, 2);
  const uint8_t rev = ui::revatt(static_cast<uint8_t>(core::COLORS.attr));
  ASSERT_NE(rev, static_cast<uint8_t>(core::COLORS.attr));
  // The screen as the prompt left it is still there (Esc clears nothing).
  for (int k = 0; k < 7; ++k) EXPECT_EQ(host::read_cell(1, at_prompt.col - 1 + k).attr, rev) << k;
  EXPECT_EQ(host::read_cell(1, at_prompt.col - 1 + 7).attr, static_cast<uint8_t>(core::COLORS.attr));
}

}  // namespace
