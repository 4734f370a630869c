// F10 on every field of the table screens shows the help screen of that
// field (for the type menu: of the highlighted entry), F3 the definition
// list, and the field is asked again afterwards.
#include "table_env.h"

#include "expr/gvar.h"

namespace {

using namespace tabletest;

// Drives the table definition screens with scripted keys and checks, in the screens saved on the
// way, that the help key opened what the field should show. Each case holds the whole key path:
// the keys that reach the field, F10 or F3, one key to leave the help, and the keys that back out.
// A case passes when adrel returns, no key is left over and the expected text turned up. The cases
// of a test share one catalog and one work area, so both are emptied after each case.
class HelpTest : public TableEnv {};

// Moves the highlight of the type menu n entries on from TEXT, the first one: rights(2) reaches
// INTEGER and rights(8) the computed column.
std::string rights(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += kRight;
  return s;
}

TEST_F(HelpTest, EachFieldShowsItsHelpScreen) {
  expr::gvinit();
  const std::string any = " ";  // leaves a help screen
  struct Case {
    // The closing Esc keys follow the depth of the field: one at the table name, two in the type
    // menu, three at the result type. The index field is left with Enter and then one Esc.
    std::string keys;
    const char* title;
  } cases[] = {
      {kF10 + any + kEsc, "Table name"},
      {"T" + kEnter + kF10 + any + kEsc, "Column name"},
      {"T" + kEnter + "A" + kEnter + kF10 + any + kEsc + kEsc, "Type TEXT"},
      {"T" + kEnter + "A" + kEnter + rights(1) + kF10 + any + kEsc + kEsc, "Type CURRENCY"},
      {"T" + kEnter + "A" + kEnter + rights(2) + kF10 + any + kEsc + kEsc, "Type INTEGER"},
      {"T" + kEnter + "A" + kEnter + rights(3) + kF10 + any + kEsc + kEsc, "Type REAL"},
      {"T" + kEnter + "A" + kEnter + rights(4) + kF10 + any + kEsc + kEsc, "Type DOUBLE"},
      {"T" + kEnter + "A" + kEnter + rights(5) + kF10 + any + kEsc + kEsc, "Type DATE"},
      {"T" + kEnter + "A" + kEnter + rights(6) + kF10 + any + kEsc + kEsc, "Type TIME"},
      {"T" + kEnter + "A" + kEnter + rights(7) + kF10 + any + kEsc + kEsc, "Type VARTEXT"},
      {"T" + kEnter + "A" + kEnter + rights(8) + kF10 + any + kEsc + kEsc, "Computed column"},
      {"T" + kEnter + "A" + kEnter + kEnter + kF10 + any + kEsc + kEsc, "Text length"},
      {"T" + kEnter + "A" + kEnter + "I" + kEnter + kF10 + any + kEnter + kEsc, "Index"},
      {"T" + kEnter + "A" + kEnter + rights(8) + kEnter + kF10 + any + kEsc + kEsc, "Expression"},
      {"T" + kEnter + "A" + kEnter + "I" + kEnter + kEnter + kHome + kF2 + kEnter + kF10 + any + kEsc + kEsc,
       "Removed columns"},
      // The result-type menu of a computed column: 'A'+1 is an INTEGER,
      // highlighted first.
      {"T" + kEnter + "A" + kEnter + "I" + kEnter + kEnter + "B" + kEnter + kEnd + kEnter + "'A'+1" + kEnter + kF10 +
           any + kEsc + kEsc + kEsc,
       "Type INTEGER"},
  };
  for (const Case& c : cases) {
    // Screens pile up over the cases, so the search starts here. Otherwise the last case could
    // pass on the "Type INTEGER" screen that the rights(2) case left behind.
    size_t before = all_screens().size();
    ASSERT_TRUE(adrel(c.keys)) << c.title;
    EXPECT_FALSE(keys_left()) << c.title;
    auto all = all_screens();
    bool seen = false;
    for (size_t k = before; k < all.size(); ++k)
      if (all[k].joined().find(c.title) != std::string::npos) seen = true;
    EXPECT_TRUE(seen) << c.title;
    // Cases that define a column append the table; start each afresh.
    storage::RELTAB.count = 0;
    storage::ATTTAB.count = 0;
    // Every case but the first names its table T, and a name already in the catalog is refused.
    define::reset_tablework();
  }
}

TEST_F(HelpTest, F3OnEveryFieldShowsTheDefinitionList) {
  expr::gvinit();
  const std::string any = " ";  // leaves the list
  // Defines A as an INTEGER column, then names B and takes the last type entry, which opens the
  // expression field. A has to exist because the result type case goes on with 'A'+1.
  const std::string computed = "T" + kEnter + "A" + kEnter + "I" + kEnter + kEnter + "B" + kEnter + kEnd + kEnter;
  struct Case {
    const char* field;
    std::string keys;
  } cases[] = {
      {"table name", kF3 + any + kEsc},
      {"column name", "T" + kEnter + kF3 + any + kEsc},
      {"type menu", "T" + kEnter + "A" + kEnter + kF3 + any + kEsc + kEsc},
      {"length", "T" + kEnter + "A" + kEnter + kEnter + kF3 + any + kEsc + kEsc},
      {"index", "T" + kEnter + "A" + kEnter + "I" + kEnter + kF3 + any + kEnter + kEsc},
      {"expression", computed + kF3 + any + kEsc + kEsc},
      {"result type", computed + "'A'+1" + kEnter + kF3 + any + kEsc + kEsc + kEsc},
      {"removed columns", "T" + kEnter + "A" + kEnter + "I" + kEnter + kEnter + kHome + kF2 + kEnter + kF3 + any +
                              kEsc + kEsc},
  };
  for (const Case& c : cases) {
    size_t before = all_screens().size();
    ASSERT_TRUE(adrel(c.keys)) << c.field;
    EXPECT_FALSE(keys_left()) << c.field;
    auto all = all_screens();
    bool seen = false;
    // The list has its heading, text 310, on screen row 2, which is rows[1].
    for (size_t k = before; k < all.size(); ++k)
      if (all[k].rows[1].find(msg(310)) != std::string::npos) seen = true;
    EXPECT_TRUE(seen) << c.field;
    storage::RELTAB.count = 0;
    storage::ATTTAB.count = 0;
    define::reset_tablework();
  }
}

}  // namespace
