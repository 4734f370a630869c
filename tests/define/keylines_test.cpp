// Rows 24 and 25 of every screen of the definition work: the key-prompt
// lines name the keys that screen takes (each one named is pressed there
// and does not beep), and the status line tells where the user is.
#include "define_env.h"

#include <filesystem>
#include <set>

#include "expr/parse/exppar.h"
#include "host/testing.h"
#include "host/terminal/cp437.h"
#include "expr/gvars/gvar.h"
#include "define/tables/tablework.h"
#include "support/sampledb.h"

namespace {

using namespace deftest;

const std::string kShiftF10 = qdtest::keyname::ext(93);
const std::string kShiftF7 = qdtest::keyname::ext(90);

// The key a key-prompt item names, as it is pressed to try it ("" for the
// items that are not tried: Ctrl-C abandons the work by design).
std::string key_of(int item) {
  switch (item) {
    case 179: case 189: case 195: case 197: case 198: case 405: return kEnter;
    case 180: return kShiftF10;
    case 181: return kHome;
    case 182: return kEnd;
    case 183: return kF3;
    case 184: return kF2;
    case 186: return kF1;
    case 187: case 188: case 404: return kEsc;
    case 190: return kDown;
    case 191: return kF10;
    case 192: return kShiftF5;
    case 193: return kTab;
    case 196: case 402: case 415: return kPgUp;
    case 199: return kF1;
    case 403: return "Y";
    case 416: return kPgDn;
    case 417: return kRight;
    case 418: return kEnter;
    default: return "";
  }
}

// Moves to the second column of the column screen, so that Home and End
// have somewhere to go.
const std::string kSecond = kTab;

// From the definition menu of SALES (the sample database: ITEMS, PEOPLE,
// TYPES).  A new table NEWT with two INTEGER columns A and B.
const std::string kTables = "1" + kEnter;
const std::string kNewTable = kTables + "1" + kEnter + "NEWT" + kEnter;
const std::string kTwoColumns = "A" + kEnter + "I" + kEnter + kEnter + "B" + kEnter + "I" + kEnter + kEnter;
// The view V1 over ITEMS (ID, NAME), then also PEOPLE (PID), with one
// condition.
const std::string kViews = "2" + kEnter;
const std::string kOneTable = kViews + "1" + kEnter + "V1" + kEnter + kEnter + kEnter + kEnter + kEnd + kEnter;
// A second table, PEOPLE (by its letter: ITEMS is offered again as well).
const std::string kViewGrid = kOneTable + kEnter + "P" + kEnter + kEnter + kEnd + kEnter;
const std::string kCondition = kEnter + kEnter + "5" + kEnter + kEnd + kEnter;
const std::string kViewMade = kViewGrid + kEsc + kCondition;
// The rule "Msg" on ITEMS: ID = 5.
const std::string kRules = "4" + kEnter;
const std::string kRuleMade = kRules + "1" + kEnter + "Msg" + kEnter + kEnter + kEnter + kEnter + "5" + kEnter + kEnd +
                              kEnter;

struct Screen {
  const char* name;
  std::string keys;            // from the definition menu
  std::vector<int> items;      // the key-prompt items, in order
  std::string status;          // the status line
  int choice = 2;              // 1: the keys start at the create prompt
};

// The status line of the definition menu while keystrokes are recorded.
std::string recording(const std::string& status) {
  std::string sign = "Recording";
  return status + std::string(80 - status.size() - sign.size(), ' ') + sign;
}

const Screen kScreens[] = {
    {"name of a new database", "NEWDB", {189, 188, 185, 191}, "", 1},
    {"definition menu", "", {190, 187, 183, 191}, "Database: SALES"},
    {"definition menu, recording", kShiftF7 + "REC.KEY" + kEnter, {190, 187, 183, 191},
     recording("Database: SALES")},
    {"tables menu, recording", kShiftF7 + "REC.KEY" + kEnter + kTables, {190, 187, 183, 191},
     recording("Database: SALES")},
    {"tables menu", kTables, {190, 187, 183, 191}, "Database: SALES"},
    {"name of a new table", kTables + "1" + kEnter + "NEWT", {189, 187, 183, 185, 191, 192}, "Database: SALES"},
    {"column name", kNewTable + kTwoColumns + kLeft,
     {189, 193, 199, 181, 182, 402, 187, 183, 185, 191, 192}, "Table NEWT, column 2"},
    {"type menu", kNewTable + "A" + kEnter, {190, 188, 183, 185, 191, 192}, "Table NEWT, column 1"},
    {"text length", kNewTable + "A" + kEnter + kEnter, {189, 188, 183, 185, 191, 192}, "Table NEWT, column 1"},
    {"index question", kNewTable + "A" + kEnter + kEnter + kEnter, {403, 189, 188, 183, 185, 191},
     "Table NEWT, column 1"},
    {"expression", kNewTable + "A" + kEnter + kEnd + kEnter, {189, 188, 183, 185, 191, 192}, "Table NEWT, column 1"},
    {"result type", kNewTable + "A" + kEnter + kEnd + kEnter + "1+1" + kEnter, {190, 188, 183, 185, 191, 192},
     "Table NEWT, column 1"},
    {"removed-column list full", kNewTable + kTwoColumns + "C" + kEnter + "I" + kEnter + kEnter + "D" + kEnter + "I" +
                                     kEnter + kEnter + "E" + kEnter + "I" + kEnter + kEnter + "F" + kEnter + "I" + kEnter +
                                     kEnter + "G" + kEnter + "I" + kEnter + kEnter + "H" + kEnter + "I" + kEnter + kEnter +
                                     "J" + kEnter + "I" + kEnter + kEnter + "K" + kEnter + "I" + kEnter + kEnter + "L" +
                                     kEnter + "I" + kEnter + kEnter + kHome + kF2 + kF2 + kF2 + kF2 + kF2 + kF2 + kF2 + kF2 +
                                     kF2 + kF2 + kF2,
     {418, 404}, "Table NEWT, column 1"},
    {"removed columns", kNewTable + kTwoColumns + kHome + kF2 + kEnd + kEnter, {190, 188, 183, 185, 191, 192},
     "Table NEWT, column 2"},
    {"table to change", kTables + "2" + kEnter, {190, 187, 191}, "Database: SALES"},
    {"name of a changed table", kTables + "2" + kEnter + kEnter, {189, 187, 183, 185, 191, 192}, "Table ITEMS"},
    {"column of a changed table", kTables + "2" + kEnter + kEnter + kEnter + kSecond,
     {189, 193, 199, 181, 182, 402, 187, 183, 185, 191, 192}, "Table ITEMS, column 2"},
    {"rewrite question", kTables + "2" + kEnter + kEnd + kEnter + kEnter + kF2 + kEsc,
     {403, 189, 188, 183, 185, 191}, "Table TYPES, column 1"},
    {"tables menu after a change", kTables + "2" + kEnter + kEnter + kEsc, {190, 187, 183, 191}, "Database: SALES"},
    {"table to remove", kTables + "3" + kEnter, {190, 187, 191}, "Database: SALES"},
    {"removal of a table", kTables + "3" + kEnter + kEnd + kEnter, {405, 404, 191}, "Database: SALES"},
    {"views menu", kViews, {190, 187, 183, 191}, "Database: SALES"},
    {"name of a new view", kViews + "1" + kEnter + "V1", {189, 187, 183, 185, 191, 192}, "View"},
    {"table of a view", kViews + "1" + kEnter + "V1" + kEnter, {190, 188, 183, 185, 191}, "View V1"},
    {"columns of a view table", kViews + "1" + kEnter + "V1" + kEnter + kEnter, {190, 188, 183, 185, 191},
     "View V1"},
    {"view columns", kOneTable, {179, 184, 415, 181, 182, 187, 183, 185, 191, 192}, "View V1, column 1"},
    {"view tables", kViewGrid + kPgUp, {417, 184, 416, 181, 182, 187, 183, 185, 191, 192}, "View V1, column 1"},
    {"condition column", kViewGrid + kEsc, {190, 188, 183, 185, 191, 192}, "View V1, conditions"},
    {"condition value", kViewGrid + kEsc + kEnter + kEnter + "5", {189, 188, 183, 185, 191, 192}, "View V1, conditions"},
    {"view to change", kViewMade + "2" + kEnter, {190, 187, 183, 185, 191}, "Database: SALES"},
    {"conditions of a view", kViewMade + "2" + kEnter + kEnter + kEnter + kEsc,
     {195, 186, 184, 181, 182, 187, 183, 185, 191, 192}, "View V1, conditions"},
    {"removal of a view", kViewMade + "3" + kEnter + kEnter, {405, 404, 191}, "Database: SALES"},
    {"rules menu", kRules, {190, 187, 183, 191}, "Database: SALES"},
    {"message of a new rule", kRules + "1" + kEnter, {189, 188, 183, 185, 191, 192}, "Database: SALES"},
    {"table of a rule", kRules + "1" + kEnter + "Msg" + kEnter, {190, 188, 183, 185, 191}, "Database: SALES"},
    {"column of a rule line", kRules + "1" + kEnter + "Msg" + kEnter + kEnter, {190, 188, 183, 185, 191, 192},
     "Database: SALES"},
    {"test of a rule line", kRules + "1" + kEnter + "Msg" + kEnter + kEnter + kEnter,
     {190, 188, 183, 185, 191, 192}, "Database: SALES"},
    {"value of a rule line", kRules + "1" + kEnter + "Msg" + kEnter + kEnter + kEnter + kEnter + "5",
     {189, 188, 183, 185, 191, 192}, "Database: SALES"},
    {"connector of a rule line", kRules + "1" + kEnter + "Msg" + kEnter + kEnter + kEnter + kEnter + "5" + kEnter,
     {190, 188, 183, 185, 191, 192}, "Database: SALES"},
    {"table of a rule to change", kRuleMade + "2" + kEnter, {190, 188, 183, 185, 191}, "Database: SALES"},
    {"rule to change", kRuleMade + "2" + kEnter + kEnter, {190, 188, 183, 185, 191}, "Database: SALES"},
    {"message of a changed rule", kRuleMade + "2" + kEnter + kEnter + kEnter, {197, 187, 183, 185, 191, 192},
     "Table ITEMS"},
    {"lines of a changed rule", kRuleMade + "2" + kEnter + kEnter + kEnter + kEnter,
     {195, 196, 186, 184, 181, 182, 187, 183, 185, 191, 192}, "Table ITEMS"},
    {"rules menu after a change", kRuleMade + "2" + kEnter + kEnter + kEnter + kEsc, {190, 187, 183, 191},
     "Database: SALES"},
    {"removal of a rule", kRuleMade + "3" + kEnter + kEnter + kEnter, {403, 189, 188, 183, 185, 191},
     "Table ITEMS"},
    {"passwords menu", "3" + kEnter, {190, 187, 183, 191}, "Database: SALES"},
    {"table passwords", "3" + kEnter + kEnter, {189, 193, 188, 183, 185, 191}, "Table ITEMS"},
    {"owner password", "3" + kEnter + kEnd + kEnter, {189, 188, 183, 185, 191}, "Database: SALES"},
};

class KeyLines : public DefEnv {
 protected:
  void SetUp() override {
    DefEnv::SetUp();
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SALES", s));
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"})
      std::filesystem::copy_file(host_file(f), saved_.file(f));
  }

  // A fresh program over the saved SALES; runs the definition driver on
  // `keys` (SALES is picked from the list first) until they run out.
  // Returns the beeps heard.
  int session(const std::string& keys, int choice = 2) {
    storage::dbclos();
    host::close_screen_log();
    std::filesystem::remove(screen_log());  // the log tells of this run only
    EXPECT_TRUE(start({.msgprg = true, .settings = true}));
    // Only SALES as it was saved: whatever a run made goes.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(e.path());
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"})
      std::filesystem::copy_file(saved_.file(f), host_file(f));
    storage::dbinit();
    std::memcpy(storage::DBSTATE.proven_pw, core::keyword(53), 8);
    expr::gvinit();
    expr::set_screen_columns(define::scrcol);
    seen_ = 0;
    const int before = host::beep_count();
    run(choice == 2 ? kEnter + keys : keys, [choice] {
      int c = choice;
      define::datbas(c);
    });
    const int beeps = host::beep_count() - before;
    expr::set_screen_columns(nullptr);
    return beeps;
  }

  // A message's text as it stands in the key-prompt lines.
  static std::string raw(int number) {
    char text[80];
    int n = ui::msgtxt(text, number, 80);
    return core::trimmed(text, n);
  }
  // The key-prompt items of the lines built, in order (the continuation
  // marker left out).
  static std::vector<std::string> items_built() {
    std::vector<std::string> out;
    for (int l = 0; l < ui::SCRTXT.built && l < 5; ++l) {
      std::string line(ui::SCRTXT.lines[l], 80);
      for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
        size_t end = line.find("   ", at);
        std::string item = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (item != raw(180)) out.push_back(item);
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
      }
    }
    return out;
  }

  void check(const Screen& sc);

  qdtest::TempDir saved_;
};

void KeyLines::check(const Screen& sc) {
  SCOPED_TRACE(sc.name);
  const int quiet = session(sc.keys, sc.choice);
  // The screen as it waits (its last snapshot): the key-prompt items, the
  // first line of them on row 24, the status line on row 25.
  auto shots = all_screens();
  ASSERT_FALSE(shots.empty());
  const qdtest::Snapshot& last = shots.back();
  std::vector<std::string> want;
  for (int m : sc.items) want.push_back(raw(m));
  EXPECT_EQ(items_built(), want);
  std::string first;
  for (char c : core::trimmed(ui::SCRTXT.lines[0], 80)) first += host::cp437_utf8(static_cast<uint8_t>(c));
  EXPECT_EQ(last.rows[23], first);
  EXPECT_EQ(last.rows[24], sc.status);
  // Every key named is taken there: pressing it does not beep.
  std::set<int> tried;
  for (int m : sc.items) {
    const std::string k = key_of(m);
    if (k.empty() || !tried.insert(m).second) continue;
    EXPECT_EQ(session(sc.keys + k, sc.choice), quiet) << raw(m);
  }
}

TEST_F(KeyLines, EveryScreenNamesTheKeysItTakesAndWhereTheUserIs) {
  for (const Screen& sc : kScreens) check(sc);
}

// A database with an owner password asks for it first.
TEST_F(KeyLines, OwnerPasswordPrompt) {
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  core::setfield(storage::DBSTATE.owner_pw, 8, "SECRET");
  storage::DBSTATE.changed = 1;
  storage::dbflsh(1);
  storage::dbclos();
  for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"})
    std::filesystem::copy_file(host_file(f), saved_.file(f), std::filesystem::copy_options::overwrite_existing);
  check({"owner password at opening", "SECRET", {189, 188, 185, 191}, ""});
}

// A typed name a rule line cannot use is told with what it is not: a
// column of the rule's table, a comparison table, a column of that table.
TEST_F(KeyLines, TypedNamesARuleLineCannotUseAreToldApart) {
  const std::string line = kRules + "1" + kEnter + "Msg" + kEnter + kEnter;  // ITEMS, its first line
  const struct {
    const char* what;
    std::string keys;
    const char* told;
  } cases[] = {
      {"column", line + kEnd + kEnter + "NOPE" + kEnter, "NOPE is not a column of the table ITEMS."},
      // The last test compares with a column: the table, then its column.
      {"comparison table", line + kEnter + kEnd + kEnter + kEnd + kEnter + "NOTAB" + kEnter,
       "There is no table NOTAB to compare with."},
      {"comparison column", line + kEnter + kEnd + kEnter + "P" + kEnter + kEnd + kEnter + "NOPE" + kEnter,
       "NOPE is not a column of the table PEOPLE."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session(c.keys);
    bool told = false;
    for (const auto& s : new_screens()) told = told || s.rows[0] == c.told;
    EXPECT_TRUE(told);
  }
}

// The view chooser stands on a cleared screen, not over the Views menu.
TEST_F(KeyLines, TheViewChooserIsNotDrawnOverTheViewsMenu) {
  session(kViewMade + "2" + kEnter);
  auto shots = all_screens();
  ASSERT_FALSE(shots.empty());
  const qdtest::Snapshot& chooser = shots.back();
  EXPECT_TRUE(chooser.contains(raw(20)));
  EXPECT_FALSE(chooser.contains(raw(294)));
  EXPECT_FALSE(chooser.contains(raw(296)));
}

}  // namespace
