// Key reader: translation of extended keys, Shift-F keys as code + 190,
// rejected keys, and macro replay with its pause, no nesting and a text
// that ends in a lone 0.
#include <cstring>
#include <string>
#include <vector>

#include "kbd_env.h"
#include "host/testing.h"
#include "macros/macro.h"
#include "ui/input/input.h"

namespace {

using uitest::UiEnv;

struct Translate {
  std::vector<int> raw;
  int code;
};

const Translate kTranslations[] = {
    {{0, 83}, 0x7F},  {{0, 82}, 0x100}, {{0, 115}, 0x101}, {{0, 116}, 0x102},
    {{0, 59}, 0x103}, {{0, 60}, 0x104}, {{0, 61}, 0x105},  {{0, 62}, 0x106},
    {{0, 63}, 0x107}, {{0, 64}, 0x108}, {{0, 65}, 0x109},  {{0, 66}, 0x10A},
    {{0, 67}, 0x10B}, {{0, 68}, 0x10C}, {{0, 72}, 1},      {{0, 80}, 2},
    {{0, 75}, 3},     {{0, 77}, 4},     {{0, 15}, 5},      {{0, 73}, 0x10E},
    {{0, 81}, 0x10F}, {{0, 71}, 0x110}, {{0, 79}, 0x111},
    // Shift-F keys no macro routine claims: code + 190.
    {{0, 85}, 0x113}, {{0, 87}, 0x115}, {{0, 88}, 0x116}, {{0, 89}, 0x117},
    {{0, 92}, 0x11A}, {{0, 93}, 0x11B},
    // Characters and the accepted control keys come through unchanged.
    {{'a'}, 'a'}, {{' '}, ' '}, {{200}, 200}, {{255}, 255}, {{13}, 13}, {{8}, 8},
    {{27}, 27}, {{9}, 9}, {{24}, 24}, {{7}, 7},
};

class SpchinTranslate : public UiEnv, public ::testing::WithParamInterface<Translate> {};

TEST_P(SpchinTranslate, GivesTheKeyCode) {
  for (int b : GetParam().raw) keys({b});
  int before = host::beep_count();
  EXPECT_EQ(ui::spchin(), GetParam().code);
  EXPECT_EQ(host::beep_count(), before);
  EXPECT_EQ(host::kb_peek(), -1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpchinTranslate, ::testing::ValuesIn(kTranslations));

struct Rejected {
  const char* name;
  std::vector<int> raw;
};

const Rejected kRejected[] = {
    {"ctrl_backspace", {127}}, {"ctrl_a", {1}},           {"line_feed", {10}},
    {"ctrl_s", {19}},          {"ctrl_f1", {0, 94}},      {"alt_f1", {0, 104}},
    {"unknown_scan", {0, 30}}, {"scan_code_zero", {0, 0}},
};

class SpchinReject : public UiEnv, public ::testing::WithParamInterface<Rejected> {};

TEST_P(SpchinReject, BeepsAndReadsOn) {
  for (int b : GetParam().raw) keys({b});
  keys({'K'});
  int before = host::beep_count();
  EXPECT_EQ(ui::spchin(), 'K');
  EXPECT_EQ(host::beep_count() - before, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpchinReject, ::testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

class Spchin : public UiEnv {
 protected:
  // Appends a macro for `scan` with the given raw text.
  static void add_macro(int scan, const std::vector<int>& text) {
    macros::MacTab& mt = macros::MACTAB;
    int k = ++mt.count;
    int start = k == 1 ? 1 : mt.start[k - 1] + mt.len[k - 1];
    mt.key[k] = static_cast<int16_t>(scan);
    mt.len[k] = static_cast<int16_t>(text.size());
    mt.start[k] = static_cast<int16_t>(start);
    for (size_t i = 0; i < text.size(); ++i) mt.pool[start - 1 + i] = static_cast<uint8_t>(text[i]);
  }
};

TEST_F(Spchin, MacroKeyTypesItsText) {
  add_macro(63, {'A', 'B', 0, 72});  // F5: A, B, Up
  keys({0, 63, 'Z'});
  EXPECT_EQ(ui::spchin(), 'A');
  EXPECT_EQ(ui::spchin(), 'B');
  EXPECT_EQ(ui::spchin(), 1);
  EXPECT_EQ(ui::spchin(), 'Z');
  EXPECT_EQ(ui::REPLAY.on, 0);
}

TEST_F(Spchin, PauseTakesTypedKeysUntilEnterWhichIsSwallowed) {
  add_macro(63, {'X', '&', 'Y'});
  keys({0, 63, 'Q', 0, 77, 13, 'R'});
  EXPECT_EQ(ui::spchin(), 'X');
  EXPECT_EQ(ui::spchin(), 'Q');  // typed during the pause
  EXPECT_EQ(ui::spchin(), 4);    // Right, typed during the pause
  EXPECT_EQ(ui::spchin(), 'Y');  // Enter ended the pause and was not delivered
  EXPECT_EQ(ui::spchin(), 'R');
}

TEST_F(Spchin, MacrosDoNotNest) {
  add_macro(63, {0, 64, 0, 85, 'E'});  // F5 holds F6 and Shift-F2
  add_macro(64, {'N', 'O'});            // F6 has a macro of its own
  add_macro(85, {'S'});
  keys({0, 63});
  EXPECT_EQ(ui::spchin(), 0x108);  // F6 as such
  EXPECT_EQ(ui::spchin(), 0x113);  // Shift-F2 as code + 190
  EXPECT_EQ(ui::spchin(), 'E');
  keys({0, 64});
  EXPECT_EQ(ui::spchin(), 'N');  // typed, F6 does play its macro
}

TEST_F(Spchin, MacroReplacesTheKeysOwnMeaning) {
  add_macro(59, {'h'});  // F1
  keys({0, 59});
  EXPECT_EQ(ui::spchin(), 'h');
}

TEST_F(Spchin, TextEndingInALoneZeroEndsReplay) {
  add_macro(63, {'A', 0});
  // A second macro right behind it must not be read as a scan code.
  add_macro(64, {72});
  keys({0, 63, 'K'});
  EXPECT_EQ(ui::spchin(), 'A');
  EXPECT_EQ(ui::spchin(), 'K');
  EXPECT_EQ(ui::REPLAY.on, 0);
}

TEST_F(Spchin, RejectedKeyInsideAMacroBeeps) {
  add_macro(63, {127, 'A'});
  keys({0, 63});
  int before = host::beep_count();
  EXPECT_EQ(ui::spchin(), 'A');
  EXPECT_EQ(host::beep_count() - before, 1);
}

TEST_F(Spchin, DefineKeyIsReadFromTheMacroTable) {
  // With the define key moved elsewhere Shift-F1 is an ordinary Shift-F key.
  macros::MACTAB.define_key = 94;
  keys({0, 84});
  EXPECT_EQ(ui::spchin(), 0x112);
}

TEST_F(Spchin, DefineKeyRunsTheDefinitionRoutine) {
  // Shift-F1 starts a definition; an ordinary key at "which key?" ends it.
  keys({0, 84, 'a', 'b'});
  EXPECT_EQ(ui::spchin(), 'b');
  EXPECT_EQ(macros::MACTAB.count, 0);
}

}  // namespace
