// The text functions 27, 29, 30 and 33-45 over the text-function work area,
// and the text measures 28, 31 and 32.  The weights fold a-z onto A-Z and
// give two accented pairs (0x84/0x8E and 0x94/0x99) one weight each.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "expr/eval/fold.h"
#include "expr/functions/functab.h"
#include "expr/functions/txarea.h"
#include "values/fixture.h"
#include "values/types.h"

namespace {

using namespace expr;
constexpr int I = values::kInteger, T = values::kText, D = values::kDate;

class Functx : public qdtest::ValuesTest {
 protected:
  void SetUp() override {
    qdtest::ValuesTest::SetUp();
    uint8_t* w = core::CHRTAB + 2;
    w[0x84] = 0x8E;
    w[0x94] = 0x99;
    expset();
  }
};

// An argument: text, number or null of a type.
TxArg txt(const std::string& s) {
  static std::deque<std::string> keep;  // stable addresses
  keep.push_back(s);
  TxArg a;
  a.type = T;
  a.text = keep.back().c_str();
  a.len = static_cast<int>(s.size());
  return a;
}
TxArg num(double v, int type = I) {
  TxArg a;
  a.type = type;
  a.value = v;
  return a;
}
TxArg null(int type) {
  TxArg a;
  a.type = type;
  a.null = true;
  return a;
}

const char* const kNoFit = "<does not fit>";

// Runs function fn in a work area of `size` words; the result text, or
// kNoFit.
std::string run(int fn, std::vector<TxArg> args, int size = 250) {
  std::vector<uint8_t> bytes(static_cast<size_t>(2 * size), 0x5A);
  TextWork w;
  w.area = bytes.data();
  w.size = size;
  if (!txarea(w, args.data(), static_cast<int>(args.size()))) return "<area>";
  functx(fn, w);
  if (w.length[0] < 0) return kNoFit;
  return std::string(reinterpret_cast<const char*>(w.area), static_cast<size_t>(w.length[0]));
}

struct Case {
  int fn;
  std::vector<TxArg> args;
  std::string result;
};

TEST_F(Functx, Table) {
  const Case cases[] = {
      // 27: any value as its display text.
      {27, {txt("ab  ")}, "ab"},
      {27, {num(42)}, "42"},
      {27, {num(-7.5, values::kReal)}, "-7.5"},
      {27, {num(2191090, D)}, "01/01/2000"},
      {27, {num(47109, values::kTime)}, "13:05:09"},
      {27, {num(1234.5, values::kCurrency)}, "$ 1,234.50"},  // the display form: symbol, sign, digits
      {27, {null(I)}, ""},
      {27, {null(T)}, ""},
      {27, {num(1e10)}, ""},    // not an INTEGER: nothing to show
      {27, {num(0, D)}, ""},    // the impossible date
      // 29: the character of a code (low 8 bits).
      {29, {num(65)}, "A"},
      {29, {num(321)}, "A"},
      {29, {num(65.4)}, "A"},
      {29, {null(I)}, ""},
      // 30: the first character repeated.
      {30, {txt("xyz"), num(3)}, "xxx"},
      {30, {txt("xyz"), num(0)}, ""},
      {30, {txt("xyz"), num(-2)}, ""},
      {30, {null(T), num(3)}, ""},
      {30, {txt("xyz"), null(I)}, ""},
      {30, {txt("   "), num(2)}, "  "},  // an all-blank text is one blank
      {30, {txt("x"), num(500)}, std::string(500, 'x')},  // exactly the capacity
      {30, {txt("x"), num(501)}, kNoFit},
      {30, {txt("x"), num(40000)}, kNoFit},  // clamped, never wrapped
      // 33: text, count, start.
      {33, {txt("ABCDEF"), num(3), num(2)}, "BCD"},
      {33, {txt("ABCDEF"), num(3), num(7)}, ""},
      {33, {txt("ABCDEF"), num(10), num(5)}, "EF"},
      {33, {txt("ABCDEF"), num(1), num(6)}, "F"},
      {33, {txt("ABCDEF"), num(0), num(2)}, ""},
      {33, {txt("ABCDEF"), num(3), num(0)}, ""},
      {33, {txt("ABCDEF"), num(3), num(-4)}, ""},
      {33, {txt("ABCDEF"), num(40000), num(1)}, "ABCDEF"},
      {33, {txt("ABCDEF"), num(2), num(1.5)}, "BC"},  // halves away from zero
      {33, {null(T), num(1), num(1)}, ""},
      // 34: text 1 overwritten by text 2 from position p.
      {34, {txt("ABC"), txt("XY"), num(6)}, "ABC  XY"},
      {34, {txt("ABCDEF"), txt("XY"), num(2)}, "AXYDEF"},
      {34, {txt("ABC"), txt("XY"), num(3)}, "ABXY"},
      {34, {txt("ABC"), txt("XY"), num(4)}, "ABCXY"},
      {34, {txt("ABC"), txt("XY"), num(1)}, "XYC"},
      {34, {txt("ABC"), txt("XY"), num(0)}, ""},
      {34, {null(T), txt("XY"), num(3)}, "  XY"},
      {34, {txt("AB"), txt("X"), num(500)}, "AB" + std::string(497, ' ') + "X"},
      {34, {txt("AB"), txt("X"), num(501)}, kNoFit},
      // 35: text 1, start, count, text 2, position.
      {35, {txt("ABCDEF"), num(5), num(5), txt("xyz"), num(2)}, "xEF"},
      {35, {txt("ABCDEF"), num(2), num(3), txt("xyz"), num(5)}, "xyz BCD"},
      {35, {txt("ABCDEF"), num(1), num(2), txt("xyz"), num(1)}, "ABz"},
      {35, {txt("ABCDEF"), num(7), num(2), txt("xyz"), num(1)}, "xyz"},  // nothing to take
      {35, {txt("ABCDEF"), num(1), num(0), txt("xyz"), num(1)}, "xyz"},
      {35, {txt("ABCDEF"), num(0), num(2), txt("xyz"), num(1)}, ""},
      {35, {txt("ABCDEF"), num(1), num(2), txt("xyz"), num(0)}, ""},
      {35, {txt("AB"), num(1), num(2), txt("x"), num(499)}, "x" + std::string(497, ' ') + "AB"},
      {35, {txt("AB"), num(1), num(2), txt("x"), num(500)}, kNoFit},
      // 36-40.
      {36, {txt("ab c   ")}, "ab c"},
      {36, {null(T)}, ""},
      {37, {txt("MiXeD \x8E\x99!")}, "mixed \x84\x94!"},
      {38, {txt("MiXeD \x84\x94!")}, "MIXED \x8E\x99!"},
      {39, {txt("hELLO wORLD")}, "Hello world"},
      {39, {txt("\x84" "BC")}, "\x8E" "bc"},
      {40, {txt("hello big world")}, "Hello Big World"},
      {40, {txt("  two  BLANKS")}, "  Two  Blanks"},
      {40, {txt("x-ray \x94l")}, "X-ray \x99l"},
      // 41-43: placed in a field of w characters.
      {41, {txt("AB"), num(6)}, " AB   "},
      {41, {txt("ABC"), num(7)}, " ABC   "},
      {41, {txt("ABCD"), num(4)}, "ABCD"},
      {41, {txt("ABCDEFG"), num(3)}, "ABC"},
      {42, {txt("  AB"), num(5)}, "AB   "},
      {42, {txt("   "), num(3)}, "   "},
      {42, {null(T), num(3)}, "   "},
      {43, {txt("AB"), num(5)}, "   AB"},
      {43, {txt("ABCDEFG"), num(3)}, "ABC"},
      {43, {null(T), num(2)}, "  "},
      {41, {txt("AB"), num(0)}, ""},
      {42, {txt("AB"), num(-1)}, ""},
      {43, {txt("AB"), null(I)}, ""},
      // The width and the text's length together fit the 500 characters
      // of the work area, or the call does not fit.
      {43, {txt("AB"), num(498)}, std::string(496, ' ') + "AB"},
      {43, {txt("AB"), num(499)}, kNoFit},
      {41, {txt("AB"), num(498)}, std::string(247, ' ') + "AB" + std::string(249, ' ')},  // from 498 / 2 - 1
      {41, {txt("AB"), num(499)}, kNoFit},
      {42, {txt("AB"), num(498)}, "AB" + std::string(496, ' ')},
      {42, {txt("AB"), num(499)}, kNoFit},
      {42, {null(T), num(500)}, std::string(500, ' ')},  // a null text has length 0
      // 44, 45: weekday and month names.
      {44, {num(2191090, D)}, "Saturday"},
      {44, {num(2154566, D)}, "Monday"},
      {45, {num(2191149, D)}, "February"},
      {45, {num(2191089, D)}, "December"},
      {44, {num(0, D)}, ""},
      {44, {num(-6, D)}, ""},
      {45, {num(-1e300, D)}, ""},
      {45, {null(D)}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.fn, c.args), c.result) << "function " << c.fn;
}

TEST_F(Functx, WorkAreaLayout) {
  std::vector<uint8_t> bytes(500, 0);
  TextWork w;
  w.area = bytes.data();
  w.size = 250;
  std::vector<TxArg> args = {txt("ABC   "), num(7), txt("     "), null(T), num(1.5)};
  ASSERT_TRUE(txarea(w, args.data(), 5));
  // Text of 3 characters: 2 words; the number: 4 words; a blank text: length
  // 1 in 1 word; a null text: length 0 in no word.
  const int start[5] = {1, 3, 7, 8, 8};
  const int len[5] = {3, 1, 1, 0, 1};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(w.start[k], start[k]) << k;
    EXPECT_EQ(w.length[k], len[k]) << k;
  }
  EXPECT_EQ(w.count, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.area), 4), "ABC ");
  // The DOUBLE little-endian from word 3: 7.0 is 40 1C 00 .. 00.
  const uint8_t seven[8] = {0, 0, 0, 0, 0, 0, 0x1C, 0x40};
  EXPECT_EQ(0, std::memcmp(w.area + 4, seven, 8));
  EXPECT_EQ(w.area[12], ' ');
  // The limit: exactly the size fits, one word more does not.
  std::string big(2 * 250 - 8, 'q');
  std::vector<TxArg> fits = {txt(big), num(1)};
  EXPECT_TRUE(txarea(w, fits.data(), 2));
  std::vector<TxArg> over = {txt(big + "q"), num(1)};
  EXPECT_FALSE(txarea(w, over.data(), 2));
}

TEST_F(Functx, WorkAreaSize) {
  const int cases[][2] = {{0, 250}, {199, 250}, {200, 250}, {201, 251}, {1000, 1050},
                          {1998, 2048}, {1999, 2048}, {30000, 2048}};
  for (const auto& c : cases) EXPECT_EQ(txsize(c[0]), c[1]) << c[0];
}

TEST_F(Functx, ArgumentsOutsideTheAreaAreRefused) {
  std::vector<uint8_t> bytes(500, 0);
  TextWork w;
  w.area = bytes.data();
  w.size = 250;
  std::vector<TxArg> args = {txt("ABC")};
  ASSERT_TRUE(txarea(w, args.data(), 1));
  w.length[0] = 600;  // runs past the end
  functx(36, w);
  EXPECT_EQ(w.length[0], -1);
  w.start[0] = 0;
  w.length[0] = 3;
  functx(36, w);
  EXPECT_EQ(w.length[0], -1);
  // A number outside the text family leaves an empty result.
  w.start[0] = 1;
  functx(28, w);
  EXPECT_EQ(w.length[0], 0);
}

TEST_F(Functx, Measures) {
  struct Row {
    int fn;
    std::vector<std::string> texts;
    double value;
  } rows[] = {
      {28, {"A"}, 65},
      {28, {"\xE9x"}, 0xE9},
      {28, {" x"}, 32},
      {31, {"ABC   "}, 3},
      {31, {"      "}, 0},
      {31, {" A B"}, 4},
      {32, {"HELLO WORLD", "WORLD"}, 7},
      {32, {"hello world", "WOR  "}, 7},
      {32, {"ABC", "   "}, 0},  // an all-blank pattern is found nowhere
      {32, {"ABC", "ABCD"}, 0},
      {32, {"AB  ", "B "}, 2},
      {32, {"\x84" "BC", "\x8E"}, 1},
  };
  for (const Row& r : rows) {
    TextArg a[2];
    for (size_t k = 0; k < r.texts.size(); ++k) {
      a[k].type = k == 0 ? T : values::kVarText;
      a[k].text = r.texts[k].c_str();
      a[k].len = static_cast<int>(r.texts[k].size());
    }
    double v = -1;
    int t = 0;
    EXPECT_EQ(funcsp(r.fn, a, static_cast<int>(r.texts.size()), v, t), 0);
    EXPECT_EQ(t, values::kInteger) << r.fn << " " << r.texts[0];
    EXPECT_EQ(v, r.value) << r.fn << " " << r.texts[0];
  }
}

}  // namespace
