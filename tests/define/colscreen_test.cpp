// The column screen driven by keys: a name another table already has, the
// proposed TEXT lengths, the type menu's filters, the row editing keys, the
// removed-column list, reset, the table-name field, and what the screen
// shows.
#include "table_env.h"
#include "host/testing.h"

#include "define/tables/attfil.h"
#include "ui/screen/screen.h"
#include "ui/input/input.h"
#include "ui/menus/menu.h"

#include <algorithm>

namespace {

using namespace tabletest;
using define::TableWork;
using storage::ATTTAB;
using storage::RELTAB;

class ColScreenTest : public TableEnv {};

TEST_F(ColScreenTest, NameOfAnotherTablesColumnBringsItsDefinition) {
  ASSERT_TRUE(adrel("CUSTOMER" + kEnter + "NAME" + kEnter + kEnter + "20" + kEnter + "y" + kEnter + kEsc));
  // No type menu and no length: straight to the index question (yes).
  ASSERT_TRUE(adrel("ORDERS" + kEnter + integer("NO") + "name" + kEnter + "y" + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(ATTTAB.count, 3);
  EXPECT_EQ(name_of_column(3), n8("name"));
  EXPECT_EQ(ATTTAB.type[3], 3);
  EXPECT_EQ(ATTTAB.length[3], 20);
  EXPECT_EQ(ATTTAB.word_pos[3], 3);
  EXPECT_GT(ATTTAB.root[3], 0);
  EXPECT_NE(ATTTAB.root[3], ATTTAB.root[1]);  // an index of its own
}

TEST_F(ColScreenTest, ViewColumnsAreNotSearchedForDefinitions) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // A view (row count -1) whose column X is TEXT 30: a new column X is
  // asked for its type.
  int t = ++RELTAB.count;
  core::setfield(RELTAB.name[t], 8, "V1");
  RELTAB.row_count[t] = -1;
  RELTAB.first_col[t] = 1;
  RELTAB.col_count[t] = 1;
  ATTTAB.count = 1;
  core::setfield(ATTTAB.name[1], 8, "X");
  ATTTAB.type[1] = 3;
  ATTTAB.length[1] = 30;
  ASSERT_TRUE(adrel("T" + kEnter + integer("X") + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(ATTTAB.type[2], 1);
}

TEST_F(ColScreenTest, ProposedTextLengthFollowsTheFormerType) {
  struct Case {
    const char* letter;
    int rights;  // from TEXT in the menu
    int proposal;
  } cases[] = {
      {"I", 2, 10}, {"R", 3, 8}, {"DT", 5, 30}, {"TM", 6, 20},
      {"C", 1, 26}, {"D", 4, 22}, {"V", 7, 8},  {"T", 0, 12},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    // Column names differ: a name another table has brings its definition.
    std::string a = "A" + std::to_string(n);
    std::string k = "T" + std::to_string(n) + kEnter + a + kEnter;
    for (int r = 0; r < c.rights; ++r) k += kRight;
    k += kEnter;
    if (c.rights == 0) k += "12" + kEnter;
    if (c.rights != 7) k += kEnter;
    // Back to A, the same name, TEXT (Home in the menu), the proposal.
    k += kLeft + a + kEnter + kHome + kEnter;
    // The proposal is taken with Enter; no index.
    ASSERT_TRUE(adrel(k + kEnter + kEnter + kEsc)) << c.letter;
    EXPECT_FALSE(keys_left()) << c.letter;
    EXPECT_EQ(ATTTAB.length[ATTTAB.count], c.proposal) << c.letter;
    EXPECT_EQ(ATTTAB.type[ATTTAB.count], 3) << c.letter;
  }
  // The prompt names the proposal, and the field starts with it.
  std::string prompt = "(proposed 26):";
  bool seen = false;
  for (const auto& s : all_screens())
    if (s.rows[14].find(prompt) != std::string::npos) {
      seen = true;
      EXPECT_EQ(s.rows[14].substr(s.rows[14].find(prompt) + prompt.size() + 1, 2), "26");
    }
  EXPECT_TRUE(seen);
}

TEST_F(ColScreenTest, NewTextPositionProposesEight) {
  ASSERT_TRUE(adrel("T" + kEnter + "A" + kEnter + kEnter + kEnter + kEnter + kEsc));
  EXPECT_EQ(ATTTAB.length[1], 8);
}

// The stored table T with one DATE column D holding rows, loaded for a
// change, as the table-change screens load it.
void stored_date_table(int rows) {
  int t = ++RELTAB.count;
  core::setfield(RELTAB.name[t], 8, "T");
  RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
  RELTAB.col_count[t] = 1;
  RELTAB.row_count[t] = rows;
  RELTAB.row_len[t] = 2;
  int c = ++ATTTAB.count;
  core::setfield(ATTTAB.name[c], 8, "D");
  ATTTAB.type[c] = 4;
  ATTTAB.length[c] = 1;
  ATTTAB.word_pos[c] = 1;
  TableWork.tableNo = static_cast<int16_t>(t);
  ASSERT_EQ(define::ldrel(), 0);
}

TEST_F(ColScreenTest, TypeMenuOfAStoredColumnWithRowsOffersOnlyAllowedChanges) {
  stored_date_table(5);
  EXPECT_EQ(TableWork.tableRows, 5);
  int code = 0;
  ASSERT_TRUE(run(kEsc, [&] { define::attfil::type_menu(1, code); }));
  EXPECT_EQ(menu_items(), (std::vector<std::string>{"TEXT", "DATE", "VARTEXT", "COMPUTED"}));
}

TEST_F(ColScreenTest, TypeMenuOfATableWithoutRowsOffersEveryType) {
  stored_date_table(0);
  int code = 0;
  ASSERT_TRUE(run(kEsc, [&] { define::attfil::type_menu(1, code); }));
  EXPECT_EQ(menu_items(), (std::vector<std::string>{"TEXT", "CURRENCY", "INTEGER", "REAL", "DOUBLE", "DATE",
                                                    "TIME", "VARTEXT", "COMPUTED"}));
}

TEST_F(ColScreenTest, TypeMenuHighlightsTheCurrentType) {
  stored_date_table(5);
  int code = 0;
  ASSERT_TRUE(run(kEnter, [&] { define::attfil::type_menu(1, code); }));
  EXPECT_EQ(code, 4);
}

// The computed entry is offered while the table has at most 20 other
// computed columns: at a plain position after 20 computed ones (the 21st),
// and at a computed position with 20 others; not after 21.
TEST_F(ColScreenTest, TwentyOneComputedColumnsCloseTheComputedEntry) {
  struct Case {
    int computed;  // computed columns at positions 1..computed
    int pos;       // the position whose type menu is shown
    bool offered;
  } cases[] = {{20, 21, true}, {21, 21, true}, {21, 22, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.computed) + " computed, position " + std::to_string(c.pos));
    define::reset_tablework();
    for (int i = 1; i <= 22; ++i) {
      core::setfield(TableWork.colName[i], 8, ("C" + std::to_string(i)).c_str());
      TableWork.colType[i] = static_cast<int16_t>(i <= c.computed ? -1 : 1);
      TableWork.colLength[i] = 1;
    }
    TableWork.colCount = 22;
    define::sctabl();
    int code = 0;
    ASSERT_TRUE(run(kEsc, [&] { define::attfil::type_menu(c.pos, code); }));
    auto items = menu_items();
    EXPECT_EQ(std::count(items.begin(), items.end(), "COMPUTED"), c.offered ? 1 : 0);
  }
}

TEST_F(ColScreenTest, MovingKeysAndTheirPositions) {
  define::reset_tablework();
  TableWork.colCount = 10;
  struct Case {
    int pos, x;
    std::string key;
    int newPos, newX;
  } cases[] = {
      {1, 3, kEnd, 11, 69},   {11, 69, kEnd, 11, 69},  // already beyond: beep
      {11, 69, kHome, 1, 3},  {1, 3, kHome, 1, 3},
      {1, 3, kTab, 2, 14},    {7, 69, kTab, 8, 69},     // scrolls by one
      {2, 14, kShiftTab, 1, 3}, {8, 3, kLeft, 7, 3},
      {1, 3, kLeft, 1, 3},    {4, 36, kDown, 4, 36},    // other keys beep
  };
  const ui::KeyCod& kc = ui::KEYCOD;
  auto code = [&](const std::string& k) {
    if (k == kEnd) return static_cast<int>(kc.end);
    if (k == kHome) return static_cast<int>(kc.home);
    if (k == kTab) return static_cast<int>(kc.tab);
    if (k == kShiftTab) return static_cast<int>(kc.shift_tab);
    if (k == kLeft) return static_cast<int>(kc.left);
    return static_cast<int>(kc.down);
  };
  for (const Case& c : cases) {
    int newPos = 0, x = c.x;
    define::EDTABL(c.pos, newPos, x, code(c.key));
    EXPECT_EQ(newPos, c.newPos) << c.pos;
    EXPECT_EQ(x, c.newX) << c.pos;
  }
  // With 80 columns End goes to 80, with 74 first on the screen.
  TableWork.colCount = 80;
  int newPos = 0, x = 3;
  define::EDTABL(1, newPos, x, kc.end);
  EXPECT_EQ(newPos, 80);
  EXPECT_EQ(x, 69);
  int tab = 0, tx = 69;
  define::EDTABL(80, tab, tx, kc.tab);
  EXPECT_EQ(tab, 80);
}

TEST_F(ColScreenTest, InsertAndDeleteBeyondTheLastColumnChangeNothing) {
  define::reset_tablework();
  core::setfield(TableWork.colName[1], 8, "A");
  TableWork.colType[1] = 1;
  TableWork.colLength[1] = 1;
  TableWork.colCount = 1;
  define::sctabl();
  const ui::KeyCod& kc = ui::KEYCOD;
  for (int key : {static_cast<int>(kc.f[1]), static_cast<int>(kc.f[2])}) {
    int newPos = 0, x = 14;
    define::EDTABL(2, newPos, x, key);
    EXPECT_EQ(newPos, 2) << key;
    EXPECT_EQ(TableWork.colCount, 1) << key;
    EXPECT_EQ(std::string(TableWork.colName[1], 8), n8("A")) << key;
  }
  // On the column itself F1 opens a position before it.
  int newPos = 0, x = 3;
  define::EDTABL(1, newPos, x, kc.f[1]);
  EXPECT_EQ(newPos, 1);
  EXPECT_EQ(TableWork.colCount, 2);
  EXPECT_EQ(std::string(TableWork.colName[2], 8), n8("A"));
  EXPECT_EQ(TableWork.colWordPos[2], 3);  // the empty position counts 2 words until the commit
}

TEST_F(ColScreenTest, InsertOpensAPositionAndDeleteKeepsTheColumnForReinsertion) {
  // A, B, C; Home, Right (on B), F1: an empty position at 2; then on the
  // empty position Right to B, F2 removes B; Left and Enter on the empty
  // position offers B back (Enter picks it); Esc.
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + "B" + kEnter + kEnter + "5" + kEnter + "y" + kEnter +
                    integer("C") + kHome + kRight + kF1 + kRight + kF2 + kLeft + kEnter + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.col_count[1], 3);
  EXPECT_EQ(name_of_column(1), n8("A"));
  EXPECT_EQ(name_of_column(2), n8("B"));
  EXPECT_EQ(ATTTAB.type[2], 3);
  EXPECT_EQ(ATTTAB.length[2], 5);
  EXPECT_GT(ATTTAB.root[2], 0);  // the index flag came back with it
  EXPECT_EQ(name_of_column(3), n8("C"));
  EXPECT_EQ(ATTTAB.word_pos[3], 6);
  // While B was out of the table, the box of removed columns showed it at
  // row 18 with its title.
  bool box = false;
  for (const auto& s : all_screens())
    if (s.rows[17].find(msg(248)) != std::string::npos && s.rows[18].find(" B") != std::string::npos) box = true;
  EXPECT_TRUE(box);
  EXPECT_EQ(define::RemovedColumnList.count, 0);
}

TEST_F(ColScreenTest, EleventhDeletionAsksToEmptyTheList) {
  std::string k = "T" + kEnter;
  for (int c = 1; c <= 11; ++c) k += integer("C" + std::to_string(c));
  // Eleven times Home, F2: the eleventh asks; Esc keeps C11 in the table.
  for (int c = 1; c <= 11; ++c) k += kHome + kF2;
  k += kEsc + kEsc;
  ASSERT_TRUE(adrel(k));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(define::RemovedColumnList.count, 10);
  ASSERT_EQ(RELTAB.col_count[1], 1);
  EXPECT_EQ(name_of_column(1), n8("C11"));
  bool asked = false;
  for (const auto& s : all_screens())
    if (s.rows[20].find(msg_head(249)) != std::string::npos) asked = true;
  EXPECT_TRUE(asked);
}

TEST_F(ColScreenTest, EnterEmptiesAFullListAndTheDeletionGoesOn) {
  std::string k = "T" + kEnter;
  for (int c = 1; c <= 12; ++c) k += integer("C" + std::to_string(c));
  for (int c = 1; c <= 11; ++c) k += kHome + kF2;
  k += kEnter + kEsc;
  ASSERT_TRUE(adrel(k));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(define::RemovedColumnList.count, 1);
  EXPECT_EQ(std::string(define::RemovedColumnList.name[0], 8), n8("C11"));
  ASSERT_EQ(RELTAB.col_count[1], 1);
  EXPECT_EQ(name_of_column(1), n8("C12"));
}

TEST_F(ColScreenTest, ShiftF5DiscardsEveryChangeOfTheScreen) {
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + integer("B") + kShiftF5 + integer("Z") + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.col_count[1], 1);
  EXPECT_EQ(name_of_column(1), n8("Z"));
  EXPECT_EQ(name_of_table(1), n8("T"));
}

TEST_F(ColScreenTest, ShiftF5OnTheTableNameAlsoDiscardsTheColumns) {
  // A, B, then B removed; PgUp, Shift-F5, Enter: the row starts again at
  // position 1, empty, with no removed column kept.
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + integer("B") + kLeft + kF2 + kPgUp + kShiftF5 + kEnter +
                    integer("Z") + kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.col_count[1], 1);
  EXPECT_EQ(name_of_column(1), n8("Z"));
  EXPECT_EQ(define::RemovedColumnList.count, 0);
}

TEST_F(ColScreenTest, PgUpGoesToTheTableNameAndBack) {
  ASSERT_TRUE(adrel("OLD" + kEnter + integer("A") + kPgUp + kHome + "NEW" + kEnter + integer("B") + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(name_of_table(1), n8("NEW"));
  EXPECT_EQ(RELTAB.col_count[1], 2);
  // Esc on the table name leaves the screen; the table is appended.
  ASSERT_TRUE(adrel("T2" + kEnter + integer("A") + kUp + kEsc));
  EXPECT_EQ(RELTAB.count, 2);
}

TEST_F(ColScreenTest, ScreenShowsTheFrameNamesTypesAndIndexMarker) {
  ASSERT_TRUE(adrel("CUSTOMER" + kEnter + "NAME" + kEnter + kEnter + "20" + kEnter + "y" + kEnter +
                    "BAL" + kEnter + "C" + kEnter + kEnter + kEsc));
  // The last screen before Esc: the name field of position 3.
  auto all = all_screens();
  ASSERT_FALSE(all.empty());
  const auto& s = all.back();
  EXPECT_EQ(s.rows[4].rfind("\u2551 CUSTOMER", 0), 0u) << s.rows[4];
  EXPECT_NE(s.rows[7].find("*NAME"), std::string::npos);
  EXPECT_NE(s.rows[7].find(" BAL"), std::string::npos);
  EXPECT_NE(s.rows[9].find("TEXT  20"), std::string::npos);
  EXPECT_NE(s.rows[9].find("CURRENCY"), std::string::npos);
  EXPECT_EQ(s.row, 8);
  EXPECT_EQ(s.col, 25);
  EXPECT_NE(s.rows[24].find("CUSTOMER"), std::string::npos);  // the prompt line names table and column
}

// The column screen of a stored table tells the keys of the columns on row
// 3 and the list and help keys on row 12, as for a new table.
TEST_F(ColScreenTest, AStoredTablesColumnsTellTheirKeysOnRowsThreeAndTwelve) {
  ASSERT_TRUE(adrel("CUSTOMER" + kEnter + integer("A") + kEsc));
  TableWork.tableNo = 1;
  ASSERT_EQ(define::ldrel(), 0);
  new_screens();
  // As a table change shows it: a clear work area, the frame, the table;
  // then the table name (Enter keeps it) and Esc at the first column.
  ASSERT_TRUE(run(kEnter + kEsc, [] {
    ui::apxclr(1, 23);
    define::DRREL();
    define::dsrel();
    define::ATTFIL();
  }));
  EXPECT_FALSE(keys_left());
  bool at_column = false;
  for (const auto& s : new_screens()) {
    if (s.row != 8) continue;
    at_column = true;
    EXPECT_EQ(s.rows[2], msg(234));
    EXPECT_EQ(s.rows[11], msg(320));
  }
  EXPECT_TRUE(at_column);
}

// Positions past the last column show blank cells in the grid: the name
// row and the type row hold only the frame and the columns there are.
TEST_F(ColScreenTest, PositionsPastTheLastColumnAreBlankInTheGrid) {
  ASSERT_TRUE(adrel("T" + kEnter + integer("AB") + integer("CD") + kEsc));
  EXPECT_FALSE(keys_left());
  const auto screens = all_screens();
  ASSERT_FALSE(screens.empty());
  const qdtest::Snapshot& last = screens.back();
  // Four blank cells, then the part of a cell the frame leaves.
  std::string blanks;
  for (int k = 0; k < 4; ++k) blanks += "          \u2502";
  blanks += std::string(11, ' ') + "\u2551";
  EXPECT_EQ(last.rows[7], "\u2551 AB       \u2502 CD       \u2502" + blanks);
  EXPECT_EQ(last.rows[9], "\u2551 INTEGER  \u2502 INTEGER  \u2502" + blanks);
}


// The screen text of row `row` (1-based), all 80 columns.
std::string full_row(int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(host::read_cell(row - 1, c).ch);
  return s;
}

// The box of removed columns lists exactly the columns removed: a name
// left behind past the last entry (from an entry taken back) is not shown.
TEST_F(ColScreenTest, TheBoxOfRemovedColumnsListsExactlyItsEntries) {
  define::RemovedColumns& r = define::RemovedColumnList;
  core::setfield(r.name[0], 8, "BETA");
  core::setfield(r.name[1], 8, "GAMMA");
  core::setfield(r.name[2], 8, "STALE");
  for (int count = 1; count <= 2; ++count) {
    r.count = count;
    host::reset_video();
    define::dsshow();
    const std::string box = full_row(19) + full_row(20);
    EXPECT_NE(box.find("BETA"), std::string::npos) << count;
    EXPECT_EQ(box.find("GAMMA") != std::string::npos, count == 2) << box;
    EXPECT_EQ(box.find("STALE"), std::string::npos) << box;
  }
}

// Loading a table with fewer columns than the one loaded before leaves no
// type text behind: a name typed at the next free position shows a blank
// type until a type is chosen.
TEST_F(ColScreenTest, ANewPositionShowsNoTypeLeftFromTheTableLoadedBefore) {
  ASSERT_TRUE(adrel("FIRST" + kEnter + integer("AB") + integer("CD") + kEsc));
  TableWork.tableNo = 1;
  ASSERT_EQ(define::ldrel(), 0);
  ASSERT_GT(core::lenb(TableWork.colTypeText[2], 8), 0);
  stored_date_table(0);  // one column D
  ASSERT_EQ(TableWork.colCount, 1);
  char name[8];
  core::setfield(name, 8, "NEW");
  define::attfil::store_name(2, name);
  define::dscol(2, 14);
  EXPECT_EQ(full_row(8).substr(12, 9), " NEW     ");
  EXPECT_EQ(full_row(10).substr(12, 9), std::string(9, ' '));
}

}  // namespace

namespace {

using namespace tabletest;
using define::TableWork;
using storage::ATTTAB;
using storage::RELTAB;

class NameField : public TableEnv {};

// A name typed from the first position of a name field just entered
// replaces the whole name; once the cursor has moved, typing overtypes as
// the field editor does.
TEST_F(NameField, TypingOverANameReplacesItWhole) {
  const struct {
    const char* how;
    std::string keys;
    const char* column;
  } cases[] = {
      {"typed over", "CLIENTS" + kEnter, "CLIENTS"},
      {"after Right", kRight + "L" + kEnter, "CLSTOMER"},
      {"after Ctrl-X", "X" + std::string(1, '\x18') + "C" + kEnter, "CUSTOMER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    RELTAB.count = 0;
    ATTTAB.count = 0;
    define::reset_tablework();
    // CUSTOMER at position 1, then back to it (Home) and the keys.
    // The name entered asks its type again (INTEGER, no index).
    ASSERT_TRUE(adrel("T" + kEnter + "CUSTOMER" + kEnter + "I" + kEnter + kEnter + kHome + c.keys + "I" + kEnter +
                      kEnter + kEsc));
    ASSERT_EQ(ATTTAB.count, 1);
    EXPECT_EQ(name_of_column(1), n8(c.column));
  }
  // The table-name field is typed over the same way.
  RELTAB.count = 0;
  ATTTAB.count = 0;
  define::reset_tablework();
  ASSERT_TRUE(adrel("CUSTOMER" + kEnter + integer("A") + kPgUp + "CLIENTS" + kEnter + kEsc));
  ASSERT_EQ(RELTAB.count, 1);
  EXPECT_EQ(name_of_table(1), n8("CLIENTS"));
}

// While the table name is typed, rows 2 and 3 tell only its keys; back on
// the columns both rows tell theirs again.
TEST_F(NameField, TableNameEntryTellsItsOwnKeys) {
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + kPgUp + kEnter + kEsc));
  bool at_name = false, back = false;
  for (const auto& s : all_screens()) {
    if (s.row == 5 && s.rows[1] == msg(235)) {
      at_name = true;
      EXPECT_EQ(s.rows[2], "");
    }
    if (at_name && s.row == 8 && s.rows[1] == msg(233) && s.rows[2] == msg(234)) back = true;
  }
  EXPECT_TRUE(at_name);
  EXPECT_TRUE(back);
}

// F3 while the first table of a database is being defined tells that it is
// stored when it is left, not that there is no table.
TEST_F(NameField, F3OnTheFirstTableSaysWhenItIsStored) {
  ASSERT_TRUE(adrel("T" + kEnter + kF3 + " " + kEsc));
  EXPECT_TRUE(shown(419));
  EXPECT_FALSE(shown(22));
  EXPECT_EQ(define::ADDING, 0);
}

// An empty entry at the TEXT length is refused with the message, as a
// wrong one is.
TEST_F(NameField, AnEmptyTextLengthIsToldWhy) {
  int beeps = host::beep_count();
  ASSERT_TRUE(adrel("T" + kEnter + "A" + kEnter + kEnter + qdtest::keyname::ext(83) + kEnter + " " + kEsc + kEsc));
  EXPECT_TRUE(shown(243));
  EXPECT_EQ(host::beep_count() - beeps, 1);  // the message's
}

}  // namespace

namespace {

using namespace tabletest;
using storage::RELTAB;

// F7 and F8 on the table name are the dump keys from debug level 4: up to
// level 3 they beep, from 4 they are passed over without a sound; every
// other key, Enter among them, works at every level.
TEST_F(NameField, F7AndF8AreQuietFromDebugLevelFourAndEnterStillWorks) {
  const std::string kF7 = ext(65), kF8 = ext(66);
  struct Case {
    int level;
    int beeps;
  } cases[] = {{0, 2}, {3, 2}, {4, 0}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    RELTAB.count = 0;
    storage::ATTTAB.count = 0;
    define::reset_tablework();
    core::DEBUGL.level = static_cast<int16_t>(c.level);
    const int before = host::beep_count();
    const bool done = adrel("T" + kF7 + kF8 + kEnter + integer("A") + kEsc);
    const int beeps = host::beep_count() - before;
    core::DEBUGL.level = 0;
    ASSERT_TRUE(done);
    EXPECT_FALSE(keys_left());
    EXPECT_EQ(beeps, c.beeps);
    ASSERT_EQ(RELTAB.count, 1);
    EXPECT_EQ(std::string(RELTAB.name[1], 8), n8("T"));
  }
}

}  // namespace
