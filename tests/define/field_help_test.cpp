// F10 on every field of the table screens shows the help screen of that
// field (for the type menu: of the highlighted entry), F3 the definition
// list, and the field is asked again afterwards.
#include "table_env.h"

#include <regex>

#include "expr/parse/exprmsg.h"
#include "expr/functions/functab.h"
#include "expr/gvars/gvar.h"

namespace {

using namespace tabletest;

class HelpTest : public TableEnv {};

std::string rights(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += kRight;
  return s;
}

TEST_F(HelpTest, EachFieldShowsItsHelpScreen) {
  expr::gvinit();
  const std::string any = " ";  // leaves a help screen
  struct Case {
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
    define::reset_tablework();
  }
}

TEST_F(HelpTest, F3OnEveryFieldShowsTheDefinitionList) {
  expr::gvinit();
  const std::string any = " ";  // leaves the list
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
    for (size_t k = before; k < all.size(); ++k)
      if (all[k].rows[1].find(msg(310)) != std::string::npos) seen = true;
    EXPECT_TRUE(seen) << c.field;
    storage::RELTAB.count = 0;
    storage::ATTTAB.count = 0;
    define::reset_tablework();
  }
}

// The help chain of the expression field: F10 there, then F10 on each
// screen.  The screens in order, each as its title and its body text.
struct HelpScreen {
  std::string title;
  std::string body;
};
std::vector<HelpScreen> expression_help(const std::vector<qdtest::Snapshot>& shots) {
  std::vector<HelpScreen> out;
  for (const auto& s : shots) {
    // A help screen starts on row 2 with its title in the top line.
    if (s.rows.size() < 3 || s.rows[1].find("╔") != 0) continue;
    std::string title = s.rows[1];
    for (const char* frame : {"╔", "═", "╗"})
      for (size_t at; (at = title.find(frame)) != std::string::npos;) title.erase(at, std::string(frame).size());
    std::string body;
    for (size_t r = 2; r < s.rows.size(); ++r) body += s.rows[r] + "\n";
    if (out.empty() || out.back().title != title) out.push_back({title, body});
  }
  return out;
}

class ExpressionHelp : public HelpTest {
 protected:
  std::vector<HelpScreen> chain() {
    expr::gvinit();
    const std::string to_expression = "T" + kEnter + "A" + kEnter + rights(8) + kEnter;
    size_t before = all_screens().size();
    EXPECT_TRUE(adrel(to_expression + kF10 + kF10 + kF10 + kF10 + kF10 + kF10 + " " + kEsc + kEsc));
    auto all = all_screens();
    return expression_help(std::vector<qdtest::Snapshot>(all.begin() + static_cast<long>(before), all.end()));
  }
};

// Every function of the expressions is on the screen of its family, with
// as many arguments as the function takes ("..." for any number).
TEST_F(ExpressionHelp, ListsEveryFunctionWithItsArgumentsByFamily) {
  auto screens = chain();
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_EQ(screens[0].title, "Expression");
  EXPECT_NE(screens[1].title.find("column names"), std::string::npos);
  auto family_screen = [](expr::Family f) {
    switch (f) {
      case expr::Family::kNumeric: return "numbers";
      case expr::Family::kTextMeasure:
      case expr::Family::kText: return "texts";
      case expr::Family::kFinancial: return "money";
      default: return "dates, times and choices";
    }
  };
  for (int fn = 1; fn <= expr::kFunctions; ++fn) {
    const std::string name = core::trimmed(expr::opword(fn), 8);
    SCOPED_TRACE(name);
    const std::regex call("(^|[^A-Z0-9])" + name + "\\(([^)]*)\\)");
    int found = 0;
    // The first two screens show a few functions as examples.
    for (size_t k = 2; k < screens.size(); ++k) {
      const HelpScreen& h = screens[k];
      std::smatch m;
      if (!std::regex_search(h.body, m, call)) continue;
      ++found;
      EXPECT_NE(h.title.find(family_screen(expr::FUNCTAB[fn].family)), std::string::npos) << h.title;
      const std::string args = m[2];
      if (expr::FUNCTAB[fn].args == 0) {
        EXPECT_NE(args.find("..."), std::string::npos) << args;
      } else {
        EXPECT_EQ(std::count(args.begin(), args.end(), ',') + 1, expr::FUNCTAB[fn].args) << args;
      }
    }
    EXPECT_EQ(found, 1);
  }
}

// The examples of the names screen are expressions the program accepts
// over a table of those columns, and a word that names no column is the
// text the screen says it is.
TEST_F(ExpressionHelp, TheNameExamplesAreValidExpressions) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  auto screens = chain();
  ASSERT_GE(screens.size(), 2u);
  const std::string& body = screens[1].body;
  EXPECT_NE(body.find("apostrophes"), std::string::npos);
  qdtest::add_catalog_table("ORDERS", {{"PRICE", 6}, {"QTY", 1}, {"NAME", 3}, {"FIRST", 3}, {"LAST", 3},
                                       {"DUE", 4}});
  const int table = storage::RELTAB.count;
  storage::DBSTATE.msg_switch = 0;  // a refusal is recorded, not waited on
  std::istringstream lines(body);
  int examples = 0;
  for (std::string line; std::getline(lines, line);) {
    // An example line: "║  TEXT   what it gives".
    const std::string lead = "║  ";
    if (line.rfind(lead, 0) != 0 || line.size() <= lead.size() || line[lead.size()] == ' ') continue;
    std::string text = line.substr(lead.size());
    text = text.substr(0, text.find("  "));
    SCOPED_TRACE(text);
    int type = 0, st = 0;
    expr::expbld(text.data(), static_cast<int>(text.size()), table, type, st);
    EXPECT_EQ(st, 0) << expr::EXPERR;
    ++examples;
  }
  EXPECT_GE(examples, 6);
  int type = 0, st = 0;
  expr::expbld("PRISE * QTY", 11, table, type, st);
  EXPECT_EQ(expr::EXPERR, expr::kBareWordMessage);
  expr::expbld("'PRISE' * QTY", 13, table, type, st);
  EXPECT_EQ(expr::EXPERR, 2160);
}

}  // namespace
