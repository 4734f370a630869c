// Index keys: the key of every type (null, sentinel clash, TEXT fold with
// expansions, CURRENCY, DOUBLE), the key order, and packed list positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/le.h"
#include "storage/btree/btree.h"
#include "values/settings.h"
#include "values/types.h"

namespace {

using namespace storage;
using values::kCurrency;
using values::kDate;
using values::kDouble;
using values::kInteger;
using values::kReal;
using values::kText;
using values::kTime;
using values::kVarText;

// The arguments are the key's bytes in memory order, so the first is the lowest byte of the
// integer: FF, FF, FF, 7F give 2147483647. Expected keys can thus be written in text order.
int32_t bytes_key(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  uint8_t k[4] = {a, b, c, d};
  return core::get32(k);
}

class BtKeyTest : public ::testing::Test {
 protected:
  // The weight table is global and one test adds expansions to it, so it is rebuilt before each
  // test; fold_weights clears the whole table first, the expansion count included.
  void SetUp() override {
    values::reset_settings();
    bttest::fold_weights();
  }
  // The buffer is padded with blanks to at least four bytes, even for an empty string, but btkey
  // still gets the unpadded length.
  int32_t text_key(const std::string& s, int declared) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.resize(s.size() < 4 ? 4 : s.size(), ' ');
    return btkey(v.data(), kText, declared, static_cast<int>(s.size()));
  }
};

TEST_F(BtKeyTest, FourByteTypesGiveTheirOwnBytes) {
  struct Case {
    int type;
    uint8_t v[4];
  } cases[] = {
      {kInteger, {0x01, 0x02, 0x03, 0x04}},
      {kReal, {0x00, 0x00, 0x80, 0xBF}},  // -1.0
      {kDate, {0x10, 0x27, 0x00, 0x00}},
      {kTime, {0x7F, 0x51, 0x01, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(btkey(c.v, c.type, 1, 4), core::get32(c.v)) << c.type;
}

TEST_F(BtKeyTest, NullOfAnyTypeIsTheKeyNull) {
  const int32_t null_key = bytes_key('N', 'u', 'l', 'l');
  // The first four bytes, FF FF FF 7F, mark the null. The four after them are filled to show that
  // they play no part, even for the eight-byte types.
  uint8_t v[8] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
  for (int type : {kInteger, kReal, kDate, kTime, kCurrency, kDouble})
    EXPECT_EQ(btkey(v, type, 1, 8), null_key) << type;
  EXPECT_EQ(btkey(v, kText, 8, 8), null_key);
  EXPECT_EQ(btkey(v, -kInteger, 1, 4), null_key) << "computed column";
}

// The integer 2147483647 marks the end of a tree level, so a data key equal to it would be taken
// for that end. It is lowered by one to 2147483646.
TEST_F(BtKeyTest, AKeyOnTheSentinelIsMovedBelowIt) {
  // DOUBLE: high half FF FF FF 7F with a low half that is not the null marker.
  uint8_t d[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(btkey(d, kDouble, 1, 8), 2147483646);
  // TEXT whose weights fold onto FF FF FF 7F (the first four bytes are not
  // the null marker): FF, FF, F0 + 0F, 7F.
  uint8_t t[6] = {0xFF, 0xFF, 0xF0, 0x7F, 0x0F, ' '};
  // Byte 3 becomes F0 + 0F = FF. The sixth character is a trailing blank and is dropped; if it
  // counted, byte 4 would be 7F + 20 = 9F and the key would miss the sentinel.
  EXPECT_EQ(btkey(t, kText, 6, 6), 2147483646);
}

// The four words are digits in base 10000, lowest first, each with its own sign: {1, 2} is 1 + 2 *
// 10000 = 20001, and {-5, -1} is -5 - 10000 = -10005.
TEST_F(BtKeyTest, CurrencyIsItsAmountInSmallestUnitsAsASingleReal) {
  struct Case {
    int16_t w[4];
    float units;
  } cases[] = {
      {{100, 0, 0, 0}, 100.0f},
      {{1, 2, 0, 0}, 20001.0f},
      {{-5, -1, 0, 0}, -10005.0f},
      {{0, 0, 0, 1}, 1e12f},
  };
  for (const Case& c : cases) {
    uint8_t v[8];
    for (int i = 0; i < 4; ++i) core::put16(v + 2 * i, c.w[i]);
    uint8_t k[4];
    core::putf32(k, c.units);
    EXPECT_EQ(btkey(v, kCurrency, 1, 8), core::get32(k)) << c.units;
  }
}

// The high half holds the sign, the exponent and the top fraction bits; for -2.5 it is C0040000
// hex. Doubles that differ just in the low half share a key.
TEST_F(BtKeyTest, DoubleIsItsHighHalf) {
  uint8_t v[8];
  core::putf64(v, -2.5);
  EXPECT_EQ(btkey(v, kDouble, 1, 8), core::get32(v + 4));
}

// From the third weight on, weights are added in turn to bytes 3 and 4. In ABCDEFG the fifth and
// seventh go to byte 3, 67 + 69 + 71 = 207, and the sixth to byte 4, 68 + 70 = 138.
TEST_F(BtKeyTest, TextFoldsWeightsIntoBytesOneTwoThenThreeAndFour) {
  struct Case {
    const char* text;
    int declared;
    int32_t key;
  } cases[] = {
      {"", 8, 0},
      {"    ", 8, 0},
      {"A", 8, bytes_key('A', 0, 0, 0)},
      {"ab", 8, bytes_key('A', 'B', 0, 0)},  // weights fold case
      {"ABCDEF", 8, bytes_key('A', 'B', 'C' + 'E', 'D' + 'F')},
      {"ABCDEFG", 8, bytes_key('A', 'B', static_cast<uint8_t>('C' + 'E' + 'G'), 'D' + 'F')},
      {"AB  ", 8, bytes_key('A', 'B', 0, 0)},      // trailing blanks dropped
      {"A B", 8, bytes_key('A', ' ', 'B', 0)},     // inner blanks count
      {"ABCDXYZ", 4, bytes_key('A', 'B', 'C', 'D')},  // declared length 4
  };
  for (const Case& c : cases) EXPECT_EQ(text_key(c.text, c.declared), c.key) << '"' << c.text << '"';
}

TEST_F(BtKeyTest, TextFoldIsModulo256) {
  // The sums are 5 * 90 = 450 and 4 * 90 = 360, which wrap to 194 and 104.
  std::string s = "A" + std::string(1, 'B') + std::string(9, 'Z');  // bytes 3,4 get 5 and 4 Z's
  uint8_t b3 = static_cast<uint8_t>(5 * 'Z'), b4 = static_cast<uint8_t>(4 * 'Z');
  EXPECT_EQ(text_key(s, 20), bytes_key('A', 'B', b3, b4));
}

TEST_F(BtKeyTest, ExpandedCharactersGiveTwoWeightsAndASecondZeroIsSkipped) {
  // This byte counts the expansions. Each takes three bytes from 1539 on: the character, its first
  // weight and its second weight.
  core::CHRTAB[1538] = 2;
  const uint8_t e1[3] = {0xE1, 'S', 'S'};
  const uint8_t e2[3] = {0x8E, 'A', 0};
  std::memcpy(core::CHRTAB + 1539, e1, 3);
  std::memcpy(core::CHRTAB + 1542, e2, 3);
  std::string s1 = "X\xE1Y";  // X S S Y
  EXPECT_EQ(text_key(s1, 8), bytes_key('X', 'S', 'S', 'Y'));
  // The literal is split because B and C are hex digits and would otherwise be read as part of the
  // escape.
  std::string s2 = "\x8E" "BC";  // A B C
  EXPECT_EQ(text_key(s2, 8), bytes_key('A', 'B', 'C', 0));
  // Below 128 the list is not consulted.
  core::CHRTAB[1538] = 3;
  const uint8_t e3[3] = {'Q', 'A', 'A'};
  std::memcpy(core::CHRTAB + 1545, e3, 3);
  EXPECT_EQ(text_key("Q", 8), bytes_key('Q', 0, 0, 0));
}

TEST_F(BtKeyTest, VarTextAndUnknownTypesGiveZero) {
  uint8_t v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(btkey(v, kVarText, 1, 8), 0);
  EXPECT_EQ(btkey(v, 9, 1, 8), 0);
}

int32_t real_key(float f) {
  uint8_t k[4];
  core::putf32(k, f);
  return core::get32(k);
}

// Reals must not be compared as integers: -0.0 and 0.0 differ in their bits yet are equal here. A
// type without an order gives -1 even for two equal keys, as the last two cases show.
TEST_F(BtKeyTest, OrderByType) {
  struct Case {
    int32_t a, b;
    int type;
    int want;
  } cases[] = {
      {real_key(-1.0f), real_key(0.0f), kReal, -1},
      {real_key(2.0f), real_key(-3.0f), kReal, 1},
      {real_key(-0.0f), real_key(0.0f), kReal, 0},
      {real_key(100.0f), real_key(99.0f), kCurrency, 1},
      {-5, 3, kInteger, -1},
      {-5, 3, kDate, -1},
      {7, 7, kTime, 0},
      {static_cast<int32_t>(0xC0000000u), 0x3FF00000, kDouble, -1},  // high halves, signed
      {bytes_key(0x80, 0, 0, 0), bytes_key(0x01, 0, 0, 0), kText, -1},  // bytes are signed
      {bytes_key('A', 'B', 0, 0), bytes_key('A', 'C', 0, 0), kVarText, -1},
      {bytes_key('A', 'B', 0, 1), bytes_key('A', 'B', 0, 0), kText, 1},
      {1, 1, 0, -1},
      {1, 1, 9, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(btcomp(c.a, c.b, c.type), c.want) << c.a << " " << c.b << " " << c.type;
}

// A position is node * 256 + item, so (2, 1) is 513. Unpacking must keep node numbers above 65535
// whole, as 12345 hex shows.
TEST_F(BtKeyTest, PackedPositions) {
  EXPECT_EQ(btpack(2, 1), 0x201);
  EXPECT_EQ(btpack(65535, 64), 0xFFFF40);
  int32_t n = 0;
  int item = 0;
  btunpk(0x1234540, n, item);
  EXPECT_EQ(n, 0x12345);
  EXPECT_EQ(item, 0x40);
}

}  // namespace
