// The parser: text to postfix tokens, constant slots, references and the
// source pool; priorities and association; name resolution; every refusal
// with its message and parameters; the limit of every table, at the limit
// and one past it.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/expflg.h"
#include "core/le.h"
#include "expr/parse/exppar.h"
#include "expr/gvars/gvar.h"
#include "values/types.h"
#include "expr_env.h"

namespace {

using namespace expr;
using exprtest::slot;

// The token list in a readable form: constants as type letter and value,
// text in quotes, references by name, unary operators with a "u", function
// calls as name/arguments.
std::string dump() {
  const ExpWrk& w = EXPWRK;
  std::ostringstream o;
  for (int i = 0; i < w.ntok; ++i) {
    const Token& k = w.tok[i];
    if (i) o << ' ';
    switch (k.code) {
      case kTokColumn: o << "'" << core::trimmed(w.ref[k.value - 1].name, 8) << "'"; break;
      case kTokVariable: o << "." << core::trimmed(w.ref[k.value - 1].name, 8); break;
      case kTokOperator: o << (k.aux == 1 ? "u" : "") << static_cast<char>(k.value); break;
      case kTokFunction: o << core::trimmed(opword(k.value), 8) << "/" << k.aux; break;
      case 3:
        if (k.aux == 0) o << "NULL";
        else o << '"' << std::string(reinterpret_cast<const char*>(w.slot[k.value - 1]), k.aux) << '"';
        break;
      default: {
        const uint8_t* s = w.slot[k.value - 1];
        if (core::get32(s) == 2147483647) o << "I:NULL";
        else o << "ITRDtCR"[k.code - 1] << ":" << core::getf64(s);
        break;
      }
    }
  }
  return o.str();
}

class ExpPar : public exprtest::ExprTest {
 protected:
  int parse(const std::string& text, int table = 1) {
    int type = 0, st = 0;
    expbld(text.data(), static_cast<int>(text.size()), table, type, st);
    return st == 0 ? type : -message();
  }
};

struct Good {
  const char* text;
  const char* tokens;
  int type;
};

TEST_F(ExpPar, TextToTokens) {
  const Good cases[] = {
      {"'PRICE' * 1.5 + TAX", "'PRICE' R:1.5 * 'TAX' +", 2},
      {"-2^2", "I:2 u- I:2 ^", 2},
      {"2^3^2", "I:2 I:3 ^ I:2 ^", 2},
      {"2**3", "I:2 I:3 ^", 2},
      {"1-2-3", "I:1 I:2 - I:3 -", 1},
      {"8/4/2", "I:8 I:4 / I:2 /", 2},
      {"1+2*3", "I:1 I:2 I:3 * +", 1},
      {"1*2+3", "I:1 I:2 * I:3 +", 1},
      {"1-2+3", "I:1 I:2 - I:3 +", 1},
      {"1+2-3", "I:1 I:2 I:3 - +", 1},
      {"(1+2)*3", "I:1 I:2 + I:3 *", 1},
      {"- - 2", "I:2 u- u-", 1},
      {"+2", "I:2", 1},
      {"2*-QTY", "I:2 'QTY' u- *", 1},
      {"50 % 200", "I:50 I:200 %", 2},
      {"\"Mr \" & NAME", "\"Mr\" 'NAME' &", 3},
      {"'NAME' + \"x\"", "'NAME' \"x\" +", 3},
      {"ABS(-3)", "I:3 u- ABS/1", 1},
      {"abs(QTY)", "'QTY' ABS/1", 1},
      {"MAX(1, 2.5, 3)", "I:1 R:2.5 I:3 MAX/3", 2},
      {"AVG(QTY)", "'QTY' AVG/1", 1},
      {"MID(NAME, 2, 3)", "'NAME' I:2 I:3 MID/3", 3},
      {"IFEQ(QTY, 1, PRICE, 2)", "'QTY' I:1 'PRICE' I:2 IFEQ/4", 2},
      {".PI * 2", ".PI I:2 *", 2},
      {"TODAY + 1", ".TODAY I:1 +", 4},
      {"'DAY' - TODAY", "'DAY' .TODAY -", 1},
      {"NOW", ".NOW", 5},
      {"UNKNOWN & 'NAME'", "\"UNKNOWN\" 'NAME' &", 3},
      {"VERYLONGNAME", "\"VERYLONGNAME\"", 3},
      {"\"PRICE\"", "\"PRICE\"", 3},
      {"\"123\"", "I:123", 1},  // quotes hold a constant's separators
      {"DAY - \"01/01/2000\"", "'DAY' D:2.19109e+06 -", 1},
      {"01/01/2000", "I:1 I:1 / I:2000 /", 2},
      {"\"ABS\" & NAME", "\"ABS\" 'NAME' &", 3},  // never a function or a name
      {"\"\"", "NULL", 3},
      {"\"-0-\"", "NULL", 3},
      {"'", "\"'\"", 3},
      {"A B", "\"A B\"", 3},
      {"2 3", "I:23", 1},
      {"2 'PRICE'", "\"2 'PRICE'\"", 3},
      {"'CALC' * 2", "'CALC' I:2 *", 2},
      {"COST * 1.5", "'COST' R:1.5 *", 6},
      {"BIG + 1", "'BIG' I:1 +", 2},
      {"((QTY))", "'QTY'", 1},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), c.type);
    EXPECT_EQ(dump(), c.tokens);
    EXPECT_EQ(EXPWRK.type, c.type);
  }
}

TEST_F(ExpPar, EveryTokenTakesASlotAndTextTakesItsOwn) {
  ASSERT_EQ(parse("'PRICE' * 1.5 + \"ABCDEFGHIJ\" & TAX", 0), -2160);
  ASSERT_EQ(parse("NAME & \"ABCDEFGHIJ\" & CODE"), 3);
  const ExpWrk& w = EXPWRK;
  // NAME, the text over slots 2 and 3, "&", CODE, "&" (runs of operators
  // are reversed for a text expression: here a run of one each).
  ASSERT_EQ(w.ntok, 5);
  EXPECT_EQ(w.nslot, 6);
  EXPECT_EQ(w.tok[0].value, 1);  // reference 1
  EXPECT_EQ(core::getf64(w.slot[0]), 1.0);
  EXPECT_EQ(w.tok[1].value, 2);  // first slot of the text
  EXPECT_EQ(w.tok[1].aux, 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.slot[1]), 16), "ABCDEFGHIJ      ");
  EXPECT_EQ(w.tok[2].value, '&');
  EXPECT_EQ(core::getf64(w.slot[3]), static_cast<double>('&'));
}

TEST_F(ExpPar, ReferencesAndSourcePool) {
  ASSERT_EQ(parse("'PRICE' * 1.5 + TAX"), 2);
  const ExpWrk& w = EXPWRK;
  ASSERT_EQ(w.nref, 2);
  EXPECT_EQ(std::string(w.ref[0].name, 8), "PRICE   ");
  EXPECT_EQ(w.ref[0].type, 2);
  EXPECT_EQ(w.ref[0].position, 6);
  EXPECT_EQ(w.ref[0].length, 2);
  // Pieces: "" ref 1 " * 1.5 + " ref 2 "".
  const std::vector<int16_t> pool = {0, 1, 9, ' ' | ('*' << 8), ' ' | ('1' << 8), '.' | ('5' << 8),
                                     ' ' | ('+' << 8), ' ' | (' ' << 8), 2, 0};
  ASSERT_EQ(w.npool, static_cast<int>(pool.size()));
  for (size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(w.pool[i], pool[i]) << i;
  ASSERT_EQ(parse("COST + .PI - 'CODE' + NAME"), -2151);
  ASSERT_EQ(parse("'CODE' & .PI"), -2151);
  ASSERT_EQ(parse("COST + .PI"), 6);
  EXPECT_EQ(EXPWRK.ref[0].length, 4);  // CURRENCY: four words
  EXPECT_EQ(EXPWRK.ref[1].type, -7);   // a variable: its type negated
  EXPECT_EQ(EXPWRK.ref[1].position, 3);
  EXPECT_EQ(EXPWRK.ref[1].length, 4);
  ASSERT_EQ(parse("CODE"), 3);
  EXPECT_EQ(EXPWRK.ref[0].length, 3);  // TEXT: the declared length
}

TEST_F(ExpPar, ColumnsOfTheScreenTable) {
  set_screen_columns([](const char name[8], int& type, int& position, int& length) {
    if (std::memcmp(name, "WIDTH   ", 8) != 0) return false;
    type = -1;  // a computed column
    position = 7;
    length = 1;
    return true;
  });
  EXPECT_EQ(parse("WIDTH * 2", -1), 1);
  EXPECT_EQ(EXPWRK.ref[0].position, 7);
  EXPECT_EQ(EXPWRK.ref[0].type, 1);
  // Not a column of table 1: a text, and the refusal says so.
  EXPECT_EQ(parse("WIDTH * 2", 1), -kBareWordMessage);
  EXPECT_EQ(slot(0), "WIDTH");
  set_screen_columns(nullptr);
  EXPECT_EQ(parse("'WIDTH'", -1), -2160);
}

struct Bad {
  const char* text;
  int message;
  std::vector<std::string> params;
};

TEST_F(ExpPar, Refusals) {
  const Bad cases[] = {
      {"", 2179, {}},
      {"     ", 2179, {}},
      {"(1+2", 2146, {}},
      {"1+2)", 2146, {}},
      {"ABS(1", 2146, {}},
      {"ABS(1,2)", 2147, {"ABS"}},
      {"MID(NAME,2)", 2147, {"MID"}},
      {"(1,2)", 2148, {}},
      {"1,2", 2148, {}},
      {"\"a\" 'PRICE'", 2145, {"a value", "a name"}},
      {"\"a\" 3", 2145, {"a value", "a value"}},
      {"(QTY)QTY", 2145, {"a \")\"", "a name"}},
      {"2 * * 3", 2145, {"an operator", "an operator"}},
      {"ABS-2", 2145, {"a function name", "an operator"}},
      {"QTY(2)", 2145, {"a name", "a \"(\""}},
      {"()", 2145, {"a \"(\"", "a \")\""}},
      {")", 2150, {"a \")\""}},
      {"*2", 2150, {"an operator"}},
      {",1", 2150, {"a comma"}},
      {"1+", 2149, {"an operator"}},
      {"ABS", 2149, {"a function name"}},
      {"2*(", 2149, {"a \"(\""}},
      {"-", 2149, {"a sign"}},
      {"'NOPE'", 2160, {}},
      {"'NOPE' + 1", 2160, {}},
      {".NOPE", 2161, {}},
      {"'NOTE'", 2249, {}},
      {"'TOOLONGNAME'", 2160, {}},
      {".TOOLONGNAME", 2161, {}},
      {"1 + \"a\"", 2151, {"INTEGER", "adding", "TEXT"}},
      {"DAY + DAY", 2151, {"DATE", "adding", "DATE"}},
      {"QTY & QTY", 2151, {"INTEGER", "adding", "INTEGER"}},
      {"-NAME", 2151, {"", "negating", "TEXT"}},
      {"HOUR ^ 2", 2151, {"TIME", "raising to a power", "INTEGER"}},
      {"ABS(NAME)", 2156, {"ABS", "TEXT"}},
      // A word that names no column is a text; a type refusal over it says
      // that it is no column (an operator's refusal and a function's alike),
      // a quoted text or a longer word keeps the type refusal.
      {"NAMX * 2", kBareWordMessage, {"NAMX"}},
      {"2 + QTY + PRISE", kBareWordMessage, {"PRISE"}},
      {"ABS(NAMX)", kBareWordMessage, {"NAMX"}},
      {"NAMX & NAMY * 2", kBareWordMessage, {"NAMX"}},
      {"\"NAMX\" * 2", 2151, {"TEXT", "multiplying", "INTEGER"}},
      {"QUANTITY1 * 2", 2151, {"TEXT", "multiplying", "INTEGER"}},
      {"MID(NAME & NAME, 1, 2)", 2157, {}},
      {"MID(NAME, 1+1, 2)", 2157, {}},
      {"MID(NAME, ABS(1), 2)", 2157, {}},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), -c.message);
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(slot(static_cast<int>(i)), c.params[i]) << i;
    EXPECT_EQ(EXPWRK.type, 0);
  }
}

// "-(1+1+...+1)" with n ones: 2n tokens.
std::string sum_of_ones(int n, bool neg) {
  std::string s = neg ? "-(1" : "(1";
  for (int i = 1; i < n; ++i) s += "+1";
  return s + ")";
}

TEST_F(ExpPar, TokenLimitAtFiftyExactly) {
  EXPECT_EQ(parse(sum_of_ones(25, true)), 1);  // 25 + 24 + 1 = 50 tokens
  EXPECT_EQ(EXPWRK.ntok, 50);
  EXPECT_EQ(EXPWRK.nslot, 50);
  EXPECT_EQ(parse("-" + sum_of_ones(25, true)), -2180);  // 51
}

TEST_F(ExpPar, SlotLimitForTextConstants) {
  const std::string t400(400, 'x');
  EXPECT_EQ(parse("\"" + t400 + "\"", 0), -2180);  // the source pool is full first
  // A text needing more slots than remain is refused: 48 slots used by
  // 24 names and 24 operators leave 2, a 17-character text needs 3.
  std::string s = "MID(NAME,1,1)";
  std::string names;
  for (int i = 0; i < 23; ++i) names += "&N";
  EXPECT_EQ(parse("NAME" + names + "&\"" + std::string(16, 'y') + "\""), 3);
  EXPECT_EQ(EXPWRK.nslot, 50);  // 24 + 23 + 2 + 1
  EXPECT_EQ(parse("NAME" + names + "&\"" + std::string(17, 'y') + "\""), -2180);
}

TEST_F(ExpPar, ReferenceLimitAtTwentyFive) {
  auto refs = [](int n) {
    std::string s = "MAX('QTY'";
    for (int i = 1; i < n; ++i) s += ",'QTY'";
    return s + ")";
  };
  EXPECT_EQ(parse(refs(25)), 1);
  EXPECT_EQ(EXPWRK.nref, 25);
  EXPECT_EQ(parse(refs(26)), -2180);
}

TEST_F(ExpPar, SourcePoolLimitAtOneHundredWords) {
  // One text piece of n characters takes 1 + (n + 1) / 2 words.
  EXPECT_EQ(parse("\"" + std::string(196, 'z') + "\"", 0), 3);  // 198 characters: 100 words
  EXPECT_EQ(EXPWRK.npool, 100);
  EXPECT_EQ(parse("\"" + std::string(197, 'z') + "\"", 0), -2180);
  // With a reference: "" (1 word), the reference (1) and the 194
  // characters after it (98) make 100; one character more is refused.
  EXPECT_EQ(parse("QTY+\"" + std::string(191, 'z') + "\"", 1), -2151);
  EXPECT_EQ(parse("QTY+\"" + std::string(192, 'z') + "\"", 1), -2180);
}

TEST_F(ExpPar, OperatorStackLimitAtSeventyFive) {
  auto nested = [](int n) { return std::string(n, '(') + "1" + std::string(n, ')'); };
  EXPECT_EQ(parse(nested(75)), 1);
  EXPECT_EQ(parse(nested(76)), -2180);
}

TEST_F(ExpPar, PercentVariableNamesAfterTheDot) {
  // ".%" starts a token that runs past the "%" to the next separator; a
  // short "%" name is also found as its alternate with "-0" appended.
  int n = 0, pos = 0;
  char nm[8];
  core::setfield(nm, 8, "%RATE-0");
  ASSERT_EQ(gvnew(nm, values::kReal, 4, n, pos), 0);
  EXPECT_EQ(parse(".%RATE * 2"), 2);
  EXPECT_EQ(dump(), ".%RATE I:2 *");  // kept as typed; found again the same way
  EXPECT_EQ(EXPWRK.ref[0].position, n);
  EXPECT_EQ(parse(".%NONE * 2"), -2161);
}

TEST_F(ExpPar, NullConstantIsIntegerWithNullAsZero) {
  core::EXPFLG.null_as_zero = 1;
  EXPECT_EQ(parse("QTY + \"\""), 1);
  EXPECT_EQ(dump(), "'QTY' I:NULL +");
}

// The text-null marker of the database, when it has four visible
// characters: that token is the null constant; another text of four is a
// text constant.
TEST_F(ExpPar, AMarkerOfFourVisibleCharactersIsTheNullConstant) {
  char saved[4];
  std::memcpy(saved, values::NULVAL.text, 4);
  std::memcpy(values::NULVAL.text, "NADA", 4);
  EXPECT_GT(parse("NAME & \"NADA\""), 0);
  EXPECT_EQ(dump(), "'NAME' NULL &");
  EXPECT_GT(parse("NAME & \"NADB\""), 0);
  EXPECT_EQ(dump().find("NULL"), std::string::npos) << dump();
  std::memcpy(values::NULVAL.text, saved, 4);
}

TEST_F(ExpPar, EveryParseForgetsTheLoadedHandle) {
  EXPWRK.handle = 3;
  parse("1+1");
  EXPECT_EQ(EXPWRK.handle, 0);
  EXPWRK.handle = 3;
  parse("1+");
  EXPECT_EQ(EXPWRK.handle, 0);
}

TEST_F(ExpPar, TextExpressionOperatorsInSourceOrder) {
  // a + ((b & c) + d): postfix a b c & d + + ; the run "+ +" is reversed
  // (no change) and "&" stands alone.
  ASSERT_EQ(parse("NAME + ((CODE & NAME) + CODE)"), 3);
  EXPECT_EQ(dump(), "'NAME' 'CODE' 'NAME' & 'CODE' + +");
  // a & b + c: postfix a b & c +.
  ASSERT_EQ(parse("NAME & CODE + NAME"), 3);
  EXPECT_EQ(dump(), "'NAME' 'CODE' & 'NAME' +");
  // a + (b & c): postfix a b c & + ; reversed run gives + &.
  ASSERT_EQ(parse("NAME + (CODE & NAME)"), 3);
  EXPECT_EQ(dump(), "'NAME' 'CODE' 'NAME' + &");
}

TEST(IsResv, PrefixesOfKeywordsFunctionsAndTheExpressionTable) {
  exprtest::plain_weights();
  core::reset_setting_tables();
  exprtest::name_functions();
  core::setfield(core::KEYWRD[0], 8, "INTEGER");
  core::setfield(core::KEYWRD[138], 8, "PI");
  core::setfield(core::RESWRD[12], 8, "WHERE");
  core::RESWRD_COUNT = 13;
  const struct {
    const char* name;
    bool reserved;
  } cases[] = {
      {"INTEGER", true}, {"INT", true},  {"integ", true},  {"IN", false},  {"INTX", false},
      {"PI", true},      {"P", false},   {"ABS", true},    {"ABSX", false}, {"WHERE", true},
      {"WHE", true},     {"COMPCOLS", true}, {"COMP", true}, {"COMPCOLSX", true}, {"PRICE", false},
      {"TRIMMED", false}, {"TRI", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isresv(c.name, static_cast<int>(std::strlen(c.name))), c.reserved) << c.name;
  // Entries the settings file left blank reserve nothing (not even "   ").
  EXPECT_FALSE(isresv("   ", 3));
  core::RESWRD_COUNT = 12;
  EXPECT_FALSE(isresv("WHERE", 5));
}

}  // namespace
