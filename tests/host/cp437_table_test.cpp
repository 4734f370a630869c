// Code page 437 glyph table and the typed-character map back to it.
#include <gtest/gtest.h>

#include <set>

#include "host/terminal/cp437.h"

namespace {

struct Glyph {
  int code;
  const char* utf8;
};

TEST(Cp437, SpotChecks) {
  const Glyph table[] = {
      {201, "╔"}, {205, "═"}, {187, "╗"}, {186, "║"}, {200, "╚"}, {188, "╝"},
      {218, "┌"}, {196, "─"}, {191, "┐"}, {179, "│"}, {192, "└"}, {217, "┘"},
      {197, "┼"}, {206, "╬"}, {176, "░"}, {177, "▒"}, {178, "▓"}, {219, "█"},
      {1, "☺"},   {2, "☻"},   {3, "♥"},   {4, "♦"},   {5, "♣"},   {6, "♠"},
      {7, "•"},   {8, "◘"},   {9, "○"},   {10, "◙"},  {11, "♂"},  {12, "♀"},
      {13, "♪"},  {14, "♫"},  {15, "☼"},  {16, "►"},  {17, "◄"},  {18, "↕"},
      {19, "‼"},  {20, "¶"},  {21, "§"},  {22, "▬"},  {23, "↨"},  {24, "↑"},
      {25, "↓"},  {26, "→"},  {27, "←"},  {28, "∟"},  {29, "↔"},  {30, "▲"},
      {31, "▼"},  {127, "⌂"}, {0, " "},   {32, " "},  {65, "A"},  {126, "~"},
      {128, "Ç"}, {129, "ü"}, {130, "é"}, {142, "Ä"}, {153, "Ö"}, {154, "Ü"},
      {156, "£"}, {158, "₧"}, {159, "ƒ"}, {164, "ñ"}, {168, "¿"}, {171, "½"},
      {224, "α"}, {225, "ß"}, {227, "π"}, {228, "Σ"}, {230, "µ"}, {234, "Ω"},
      {236, "∞"}, {241, "±"}, {242, "≥"}, {243, "≤"}, {246, "÷"}, {248, "°"},
      {251, "√"}, {253, "²"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const auto& g : table)
    EXPECT_STREQ(host::cp437_utf8(static_cast<uint8_t>(g.code)), g.utf8) << "code " << g.code;
}

TEST(Cp437, EveryCodeHasItsOwnGlyph) {
  std::set<std::u32string> seen;
  for (int c = 1; c < 256; ++c) {
    char32_t u = host::cp437_to_unicode(static_cast<uint8_t>(c));
    EXPECT_NE(u, 0u) << c;
    EXPECT_TRUE(seen.insert(std::u32string(1, u)).second) << "code " << c << " shares its glyph";
  }
}

TEST(Cp437, TypedCharactersMapBack) {
  // Every printable code comes back from its own glyph.
  for (int c = 32; c < 256; ++c) {
    if (c == 127) continue;
    EXPECT_EQ(host::cp437_from_unicode(host::cp437_to_unicode(static_cast<uint8_t>(c))), c) << c;
  }
  // Look-alikes and characters the code page lacks.
  EXPECT_EQ(host::cp437_from_unicode(U'\u03B2'), 225);  // beta typed for sharp s
  EXPECT_EQ(host::cp437_from_unicode(U'\u03BC'), 230);  // Greek mu
  EXPECT_EQ(host::cp437_from_unicode(U'\u20AC'), -1);   // euro sign
  EXPECT_EQ(host::cp437_from_unicode(U'\u4E2D'), -1);
  // Picture glyphs of control codes must not turn into control keys.
  EXPECT_EQ(host::cp437_from_unicode(U'\u266A'), -1);  // would be 13, Enter
  EXPECT_EQ(host::cp437_from_unicode(U'\u2190'), -1);  // would be 27, Esc
  EXPECT_EQ(host::cp437_from_unicode(U'\u2302'), -1);  // would be 127
  EXPECT_EQ(host::cp437_from_unicode(U'\n'), -1);
}

TEST(Cp437, Utf8Encoding) {
  EXPECT_EQ(host::utf8_encode(U'A'), "A");
  EXPECT_EQ(host::utf8_encode(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(host::utf8_encode(U'\u2554'), "\xE2\x95\x94");
  EXPECT_EQ(host::utf8_encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
