// Operator and connector texts of the shipped message and settings files
// read back as their codes; the stored row image; moving lines.
#include "rules_env.h"

namespace {

using namespace ruletest;
using define::RULST;
using define::RULWRK;

class RuleTexts : public RulesTest {};

// Every operator a menu offers, and the pattern operator that has no menu
// entry, survives being shown and read back: a rule loaded and written
// again keeps its operators.
TEST_F(RuleTexts, EveryOperatorTextReadsBackAsItsCode) {
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18}) {
    char text[8];
    define::putboo(code, text);
    EXPECT_NE(core::lenb(text, 8), 0) << code;
    EXPECT_EQ(storage::locboo(text, 8), code) << "code " << code << " text '"
                                             << std::string(text, 8) << "'";
  }
}

TEST_F(RuleTexts, CodesWithoutAnOperatorGiveBlanks) {
  for (int code : {-1, 0, 11, 12, 19}) {
    char text[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    define::putboo(code, text);
    EXPECT_EQ(std::string(text, 8), std::string(8, ' ')) << code;
  }
}

// The menu texts are what a user sees; the letter forms and the keyword
// words also read as operators.
TEST_F(RuleTexts, LocbooReadsSymbolsLettersAndWords) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"=", 3},      {"EQ", 3},  {"ne", 4},      {">", 5},      {">=A", 16}, {"LEA", 18},
      {"exists", 1}, {"FA", 2},  {"contains", 9}, {"MATCHES", 10}, {"=>", 0},  {"EQUA", 0},
      {"", 0},       {"A", 0},   {"<=AA", 0},
  };
  for (const Case& k : cases) {
    char t[8];
    core::setfield(t, 8, k.text);
    EXPECT_EQ(storage::locboo(t, 8), k.code) << k.text;
  }
}

TEST_F(RuleTexts, ConnectorWordsGiveTheirPositions) {
  for (int k = 0; k < 4; ++k) {
    char buf[80];
    int n = ui::msgtxt(buf, 39 + k, 80);
    char t[8];
    core::setfield(t, 8, buf, n);
    EXPECT_EQ(define::connector_code(t), k) << k;
  }
  char other[8];
  core::setfield(other, 8, "XOR");
  EXPECT_EQ(define::connector_code(other), 4);
}

// The connector menu's title and the notices for a typed name the line
// cannot use are texts of their own: the title names no column, each
// notice names what was typed (and the table it is not in).
TEST_F(RuleTexts, ConnectorTitleAndTypedNameNoticesAreSeparateTexts) {
  char title[80];
  int n = core::lenb(title, ui::msgtxt(title, 286, 80));
  EXPECT_GT(n, 0);
  EXPECT_EQ(std::string(title, static_cast<size_t>(n)).find("column"), std::string::npos);
  ui::msgvar_text(0, "CUSTNOX", 7, 410);
  ui::msgvar_text(1, "CUSTOMER", 8, 410);
  char notice[80];
  std::string t(notice, static_cast<size_t>(ui::msgtxt(notice, 410, 80)));
  EXPECT_NE(t.find("CUSTNOX is not a column of the table CUSTOMER"), std::string::npos) << t;
  ui::msgvar_text(0, "CUSTNOX", 7, 411);
  t.assign(notice, static_cast<size_t>(ui::msgtxt(notice, 411, 80)));
  EXPECT_NE(t.find("CUSTNOX"), std::string::npos) << t;
  ui::msgvar_text(0, "ORDERX", 6, 412);
  t.assign(notice, static_cast<size_t>(ui::msgtxt(notice, 412, 80)));
  EXPECT_NE(t.find("no table ORDERX"), std::string::npos) << t;
}

class RuleRows : public RulesTest {};

// The 84 bytes of a line row and a message row, against a hand-built image.
TEST_F(RuleRows, RowImageIsTheFixedLayout) {
  define::RuleRow r = define::blank_rulrow();
  r.number = 0x01020304;
  r.connector = -1;
  core::setfield(r.column, 8, "CUSTNO");
  core::setfield(r.table, 8, "CUSTOMER");
  r.op = 15;
  core::setfield(r.cmp_column, 8, "LIMIT");
  core::setfield(r.cmp_table, 8, "ORDERS");
  core::setfield(r.value, 40, "Need number");
  uint8_t got[define::kRuleRowBytes];
  define::encode_rulrow(r, got);
  std::string want;
  want += std::string("\x04\x03\x02\x01", 4);
  want += std::string("\xFF\xFF\xFF\xFF", 4);
  want += "CUSTNO  CUSTOMER";
  want += std::string("\x0F\x00\x00\x00", 4);
  want += "LIMIT   ORDERS  ";
  want += "Need number" + std::string(29, ' ');
  ASSERT_EQ(want.size(), 84u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 84), want);

  define::RuleRow back;
  define::decode_rulrow(got, 84, back);
  EXPECT_EQ(back.number, r.number);
  EXPECT_EQ(back.connector, -1);
  EXPECT_EQ(back.op, 15);
  EXPECT_EQ(std::memcmp(back.value, r.value, 40), 0);
}

// A short stored row reads as zeros and blanks where it has no bytes.
TEST_F(RuleRows, ShortRowReadsBlankBeyondItsEnd) {
  const uint8_t six[6] = {7, 0, 0, 0, 2, 0};
  define::RuleRow r;
  define::decode_rulrow(six, 6, r);
  EXPECT_EQ(r.number, 7);
  EXPECT_EQ(r.connector, 2);
  EXPECT_EQ(r.op, 0);
  EXPECT_EQ(std::string(r.value, 40), std::string(40, ' '));
}

class MoveLines : public RulesTest {
 protected:
  void fill(int n) {
    define::clear_rulework();
    for (int i = 0; i < n; ++i) {
      core::setfield(RULWRK.line[i].column, 8, ("C" + std::to_string(i + 1)).c_str());
      core::setfield(RULWRK.line[i].value, 40, ("v" + std::to_string(i + 1)).c_str());
      RULST.every[i] = static_cast<int16_t>(i == 2);
    }
    RULST.lineCount = static_cast<int16_t>(n);
  }
  static std::string columns() {
    std::string s;
    for (const auto& l : RULWRK.line) {
      std::string c = core::trimmed(l.column, 8);
      s += (c.empty() ? "-" : c) + " ";
    }
    return s;
  }
};

TEST_F(MoveLines, OpenAndCloseGaps) {
  struct Case {
    int lines, from, to;
    const char* after;
    int count;
  } cases[] = {
      {3, 1, 4, "- C1 C2 C3 - - - - - - ", 4},
      {3, 2, 4, "C1 - C2 C3 - - - - - - ", 4},
      {3, 4, 4, "C1 C2 C3 - - - - - - - ", 3},   // past the last line: no change
      {3, 3, 1, "C2 C3 - - - - - - - - ", 2},
      {3, 3, 3, "C1 C2 - - - - - - - - ", 2},
      {3, 3, 2, "C1 C3 - - - - - - - - ", 2},
      {9, 5, 10, "C1 C2 C3 C4 - C5 C6 C7 C8 C9 ", 10},
      {10, 10, 10, "C1 C2 C3 C4 C5 C6 C7 C8 C9 - ", 9},
      {1, 1, 1, "- - - - - - - - - - ", 0},
      {10, 10, 1, "C2 C3 C4 C5 C6 C7 C8 C9 C10 - ", 9},
      {3, 0, 2, "C1 C2 C3 - - - - - - - ", 3},
      {3, 2, 11, "C1 C2 C3 - - - - - - - ", 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.lines << " lines, " << k.from << " -> " << k.to);
    fill(k.lines);
    define::mvrule(k.from, k.to);
    EXPECT_EQ(columns(), k.after);
    EXPECT_EQ(RULST.lineCount, k.count);
  }
}

// The freed line is blank in all its fields, and the every-table marks
// move with their lines.
TEST_F(MoveLines, FreedLineIsBlankAndMarksMove) {
  fill(4);
  define::mvrule(2, 5);
  const char* raw = reinterpret_cast<const char*>(&RULWRK.line[1]);
  EXPECT_EQ(std::string(raw, sizeof(define::RuleLine)), std::string(sizeof(define::RuleLine), ' '));
  EXPECT_EQ(RULST.every[1], 0);
  EXPECT_EQ(RULST.every[3], 1);  // line 3 is now line 4
  define::mvrule(5, 1);
  EXPECT_EQ(RULST.every[2], 1);
  EXPECT_EQ(core::trimmed(RULWRK.line[2].value, 40), "v3");
}

}  // namespace
