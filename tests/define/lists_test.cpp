// The table chooser, the definition list and the hidden system names: what
// each mode lists, the list's layout and pages, an exact restore of the
// screen, and the system tables kept out unless diagnostics are on.
#include "define_env.h"
#include "host/testing.h"

namespace {

using namespace deftest;
using storage::ATTTAB;
using storage::RELTAB;

// Fixture that writes catalog rows straight into RELTAB and ATTTAB instead of going through the
// define screens. Each test so fixes catalog numbers by the order of its table() calls. Word
// positions and row lengths stay unset, so code that reads rows cannot be driven from here.
class Lists : public DefEnv {
 protected:
  // Appends a table (row count -1 for a view) with columns "NAME:type:len".
  static int table(const std::string& name, std::vector<std::string> cols, int rows = 0) {
    // Catalog rows count from 1, so the raised count is itself the new table's number.
    int t = ++RELTAB.count;
    std::memcpy(RELTAB.name[t], n8(name).data(), 8);
    RELTAB.row_count[t] = rows;
    // Taken before the columns are appended, so it names the slot the first of them will get. A
    // table without columns gets the slot after the last one, with a column count of 0.
    RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
    RELTAB.col_count[t] = static_cast<int16_t>(cols.size());
    for (const auto& c : cols) {
      int a = ++ATTTAB.count;
      // For "AMOUNT:-6:1" the colons are at 6 and 9, giving name "AMOUNT", type -6 (negative for a
      // computed column) and length 1. A spec without both colons is not caught here.
      size_t p1 = c.find(':'), p2 = c.find(':', p1 + 1);
      std::memcpy(ATTTAB.name[a], n8(c.substr(0, p1)).data(), 8);
      ATTTAB.type[a] = static_cast<int16_t>(std::stoi(c.substr(p1 + 1, p2 - p1 - 1)));
      ATTTAB.length[a] = static_cast<int16_t>(std::stoi(c.substr(p2 + 1)));
    }
    return t;
  }
  // A picture of the whole screen with the cursor, to prove that a list puts back exactly what it
  // covered.
  struct Cells {
    std::vector<host::Cell> cells;
    int row, col;
  };
  static Cells grab() {
    Cells c;
    host::Cell* v = host::video_memory();
    c.cells.assign(v, v + host::kRows * host::kCols);
    ui::getcur(c.row, c.col);
    return c;
  }
  // Attributes count as well as characters. The loop runs over a's size and indexes b with it,
  // which holds because grab() copies the full screen each time.
  static bool same(const Cells& a, const Cells& b) {
    if (a.row != b.row || a.col != b.col) return false;
    for (size_t i = 0; i < a.cells.size(); ++i)
      if (a.cells[i].ch != b.cells[i].ch || a.cells[i].attr != b.cells[i].attr) return false;
    return true;
  }
  static std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Here col counts from 1, as on the screen. A row that ends before col gives an empty string,
  // since substr would throw for a start beyond the end.
  static std::string cut(const std::string& s, int col, int n) {
    if (static_cast<int>(s.size()) < col) return "";
    return s.substr(static_cast<size_t>(col - 1), static_cast<size_t>(n));
  }
  // The name comes back as 8 characters without a terminator, so it is assigned by length.
  // Starting number at -1 keeps an untouched result apart from 0, which means nothing was chosen.
  int choose(int mode, std::string& name) {
    char n[8];
    int number = -1;
    define::GTRELS(2, mode, n, number);
    name.assign(n, 8);
    return number;
  }
};

// Kind 0 asks about a table name, kind 1 about a column name. Case does not matter, but all 8
// characters do: "EXPREL  " is hidden as a column while "EXPRELX " is not.
TEST_F(Lists, HiddenNamesOfBothKindsAndTheDiagnosticsException) {
  struct Case {
    const char* name;
    int kind;
    bool hidden;
  } cases[] = {
      {"SYSRULES", 0, true}, {"sysrules", 0, true}, {"QDENTRY ", 0, true}, {"QDQUERY ", 0, true},
      {"SYSVIEWS", 0, true}, {"SYSVCOND", 0, true}, {"COMPCOLS", 0, true}, {"CUSTOMER", 0, false},
      {"RLNUMBER", 0, false},  // a column name is not a hidden table name
      {"RLNUMBER", 1, true}, {"RLVALUE ", 1, true}, {"QEKEY   ", 1, true}, {"QQVALUE ", 1, true},
      {"VWNAME  ", 1, true}, {"VCVALUE ", 1, true}, {"EXPREL  ", 1, true}, {"expalg  ", 1, true},
      {"SYSRULES", 1, false}, {"NAME    ", 1, false}, {"EXPRELX ", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    core::DEBUGL.level = 0;
    EXPECT_EQ(define::noshwn(c.name, c.kind), c.hidden);
    // With diagnostics on, the same names must all be reported as visible.
    core::DEBUGL.level = 1;
    EXPECT_FALSE(define::noshwn(c.name, c.kind));
  }
}

TEST_F(Lists, TheChooserListsWhatTheModeAdmitsAndReturnsTheCatalogNumber) {
  table("CUSTOMER", {"ID:1:1"});
  table("SYSVIEWS", {"VWNAME:3:8"});
  table("BIGVIEW", {"ID:1:1"}, -1);
  table("ORDERS", {"ID:1:1"});
  std::string name;
  keys(std::string{'\0', 77} + "\r");  // Right, Enter: the second table
  // ORDERS is second in the menu but fourth in the catalog: the hidden SYSVIEWS and the view
  // BIGVIEW are skipped in the menu, yet keep their numbers.
  EXPECT_EQ(choose(1, name), 4);
  EXPECT_EQ(name, "ORDERS  ");
  auto shots = screens();
  ASSERT_FALSE(shots.empty());
  EXPECT_TRUE(shots.back().contains(text(12)));
  EXPECT_TRUE(shots.back().contains("CUSTOMER"));
  EXPECT_FALSE(shots.back().contains("BIGVIEW"));
  EXPECT_FALSE(shots.back().contains("SYSVIEWS"));
  // The menu is cleared after the choice.
  for (int r = 2; r <= 7; ++r) EXPECT_EQ(row(r), "") << r;

  keys("\r");
  EXPECT_EQ(choose(9, name), 3);
  EXPECT_EQ(name, "BIGVIEW ");
  shots = screens();
  EXPECT_TRUE(shots.back().contains(text(20)));
  EXPECT_FALSE(shots.back().contains("CUSTOMER"));

  keys("\x1b");
  // Esc gives number 0 and a blank name.
  EXPECT_EQ(choose(2, name), 0);
  EXPECT_EQ(name, "        ");
}

TEST_F(Lists, NothingToChooseGives22ForTablesAnd11ForViews) {
  std::string name;
  keys("\r");
  EXPECT_EQ(choose(1, name), 0);
  EXPECT_TRUE(shown(screens(), 22));
  table("CUSTOMER", {"ID:1:1"});
  table("SYSRULES", {"RLNUMBER:1:1"});
  forget();
  keys("\r");
  EXPECT_EQ(choose(10, name), 0);
  auto shots = screens();
  EXPECT_TRUE(shown(shots, 11));
  EXPECT_FALSE(shown(shots, 22));
  // Only hidden tables: nothing to choose either.
  storage::dbinit();
  table("SYSRULES", {"RLNUMBER:1:1"});
  forget();
  keys("\r");
  EXPECT_EQ(choose(2, name), 0);
  EXPECT_TRUE(shown(screens(), 22));
}

TEST_F(Lists, F3BeepsInTheTableModesAndListsInTheViewModes) {
  table("CUSTOMER", {"ID:1:1"});
  table("BIGVIEW", {"ID:1:1"}, -1);
  std::string name;
  // The beep count keeps running, so the test compares the difference.
  int beeps = host::beep_count();
  keys(std::string{'\0', 61} + "\r");
  EXPECT_EQ(choose(1, name), 1);
  EXPECT_EQ(host::beep_count() - beeps, 1);
  screens();
  // F3, a key to leave the list, Enter.
  keys(std::string{'\0', 61} + " " + "\r");
  EXPECT_EQ(choose(9, name), 2);
  auto shots = screens();
  bool listed = false;
  for (const auto& s : shots) listed = listed || s.contains(text(310));
  EXPECT_TRUE(listed);
}

TEST_F(Lists, SeventeenTablesFillThreeRowsAndSharedColumnsAreListedOnce) {
  // SYSRULES goes in after T9, so a gap would show in the middle of the list if hidden tables took
  // up a cell.
  for (int i = 1; i <= 17; ++i) {
    std::string n = "T" + std::to_string(i);
    if (i == 1) table(n, {"ID:1:1", "NAME:3:20"});
    else if (i == 2) table(n, {"ID:7:1", "AMOUNT:-6:1"});  // ID again, a computed column
    else table(n, {"ID:1:1"});
    if (i == 9) table("SYSRULES", {"RLNUMBER:1:1", "RLVALUE:3:40"});
  }
  ui::apxclr(1, 25);
  // Text below the table names and a cursor away from the origin give the restore something to
  // lose.
  ui::setcur(7, 33);
  ui::wrtext("UNDER THE LIST", 14);
  ui::setcur(12, 5);
  Cells before = grab();
  keys(" ");
  define::F3LIST();
  EXPECT_TRUE(same(before, grab()));
  // Exactly one key was used, the one that leaves the list.
  EXPECT_EQ(host::kb_peek(), -1);

  auto shots = screens();
  ASSERT_EQ(shots.size(), 1u);
  // The rows vector counts from 0, so rows[1] is screen row 2.
  const auto& s = shots[0];
  EXPECT_EQ(s.rows[1], text(310));
  EXPECT_EQ(s.rows[2], std::string(text(310).size(), '-'));
  EXPECT_EQ(cut(s.rows[3], 1, 8), "T1      ");
  // Eight names to a row, 10 columns apart: the eighth starts at 1 + 7 * 10 = 71, and 17 names
  // need rows of 8, 8 and 1.
  EXPECT_EQ(cut(s.rows[3], 71, 2), "T8");
  EXPECT_EQ(cut(s.rows[4], 1, 8), "T9      ");  // the rules table is not shown
  EXPECT_EQ(cut(s.rows[5], 1, 3), "T17");
  EXPECT_EQ(s.rows[6], "");
  EXPECT_EQ(s.rows[7], text(311));
  EXPECT_EQ(s.rows[8], std::string(text(311).size(), '-'));
  std::string cols;
  for (int r = 10; r <= 21; ++r) cols += s.rows[static_cast<size_t>(r - 1)] + "\n";
  // ID has type 1 in T1 and type 7 in T2; the first one found supplies the type text.
  EXPECT_EQ(s.rows[9], rtrim("ID        " + std::string(core::TYPNAM[0], 8)));
  EXPECT_EQ(s.rows[10].substr(0, 10), "NAME      ");
  EXPECT_EQ(s.rows[10].substr(16, 2), "20");  // the length ends the type text
  // A computed column shows the name of its plain type: -6 gives entry 5, counted from 0.
  EXPECT_EQ(s.rows[11], rtrim("AMOUNT    " + std::string(core::TYPNAM[5], 8)));
  EXPECT_EQ(s.rows[12], "");
  EXPECT_EQ(cols.find("RLNUMBER"), std::string::npos);
  EXPECT_EQ(s.joined().find("SYSRULES"), std::string::npos);
  EXPECT_EQ(s.row, 23);
  EXPECT_EQ(s.col, 1);
}

TEST_F(Lists, DiagnosticsShowTheHiddenTablesAndColumns) {
  table("CUSTOMER", {"ID:1:1"});
  table("SYSRULES", {"RLNUMBER:1:1"});
  core::DEBUGL.level = 1;
  keys(" ");
  define::F3LIST();
  auto shots = screens();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shots[0].contains("SYSRULES"));
  EXPECT_TRUE(shots[0].contains("RLNUMBER"));
}

TEST_F(Lists, ManyColumnsGoOnOnTheNextPage) {
  // One table: heading on row 6, entries on rows 8..21, four columns of 14.
  std::vector<std::string> cols;
  // A page holds 4 * 14 = 56 entries, filled downwards first, so C56 ends the fourth column at row
  // 21 and C57 opens page two.
  for (int i = 1; i <= 57; ++i) cols.push_back("C" + std::to_string(i) + ":1:1");
  table("WIDE", cols);
  // One key turns the page and the other leaves the list.
  keys("  ");
  define::F3LIST();
  EXPECT_EQ(host::kb_peek(), -1);
  auto shots = screens();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].rows[22], text(312));
  EXPECT_EQ(cut(shots[0].rows[7], 1, 3), "C1 ");
  EXPECT_EQ(cut(shots[0].rows[20], 61, 3), "C56");
  EXPECT_EQ(cut(shots[1].rows[7], 1, 3), "C57");
  EXPECT_EQ(shots[1].rows[8], "");
  EXPECT_EQ(shots[1].rows[22], "");
}

TEST_F(Lists, EmptyCatalogShows22AndNoColumnsShows311) {
  keys(" ");
  define::F3LIST();
  EXPECT_TRUE(shown(screens(), 22));
  EXPECT_EQ(host::kb_peek(), -1);
  table("EMPTY", {});
  forget();
  keys(" ");
  define::F3LIST();
  EXPECT_TRUE(shown(screens(), 311));
}

TEST_F(Lists, WithoutAFreePoolBlockNothingIsShown) {
  table("CUSTOMER", {"ID:1:1"});
  std::vector<int> held = qdtest::take_free_blocks();
  Cells before = grab();
  keys(" ");
  define::F3LIST();
  EXPECT_TRUE(same(before, grab()));
  EXPECT_TRUE(screens().empty());  // no key was waited for
  EXPECT_EQ(host::kb_peek(), ' ');
  // The blocks are given back so that the pool is not left used up.
  for (int b : held) core::blkclr(b);
}

}  // namespace
