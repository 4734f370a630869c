// Terminal key sequences decoded into DOS key bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/keydecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An extended key reaches a DOS program as two bytes, a 0 and then the scan code, so ext(59) is
// {0, 59}. A NUL that is typed is dropped, which keeps the 0 free to mark such keys.
Bytes ext(uint8_t scan) { return {0, scan}; }

// The input is a std::string because a case may contain a NUL, which would cut a plain C string
// short. An empty expected list means the input is swallowed without giving a key.
struct Case {
  const char* what;
  std::string input;
  Bytes expected;
};

void run_table(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // The true stands for a pause after the input, so bytes that could still begin a longer
    // sequence are settled now instead of being held back.
    host::DecodedKeys out = host::decode_keys(c.input, true);
    EXPECT_EQ(out.bytes, c.expected) << c.what;
    // No table contains byte 3, so a break counted here would mean that some other key was
    // mistaken for Ctrl-C.
    EXPECT_EQ(out.breaks, 0) << c.what;
  }
}

TEST(KeyDecode, PlainKeys) {
  run_table({
      {"letter", "a", {'a'}},
      {"text", "Hi 1!", {'H', 'i', ' ', '1', '!'}},
      {"Enter CR", "\r", {13}},
      {"Enter LF", "\n", {13}},
      {"Backspace DEL", "\x7f", {8}},
      {"Backspace BS", "\b", {8}},
      {"Tab", "\t", {9}},
      {"Ctrl-X", "\x18", {24}},
      {"Ctrl-G", "\x07", {7}},
      {"Ctrl-S", "\x13", {19}},
      {"NUL dropped", std::string(1, '\0') + "x", {'x'}},
      {"lone Esc", "\x1b", {27}},
      {"two Escs", "\x1b\x1b", {27, 27}},
      {"Esc then letter", "\x1bx", {27, 'x'}},
  });
}

// F1 to F10 count up from 59 plain, 84 with Shift, 94 with Ctrl and 104 with Alt, so Ctrl-F5 is 94
// + 4 = 98. The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4: 6 is Ctrl-Shift, where
// Ctrl wins, and 7 is Ctrl-Alt, where Alt wins.
TEST(KeyDecode, XtermFunctionKeys) {
  run_table({
      {"F1 SS3", "\x1bOP", ext(59)},
      {"F4 SS3", "\x1bOS", ext(62)},
      {"F5", "\x1b[15~", ext(63)},
      {"F6", "\x1b[17~", ext(64)},
      {"F9", "\x1b[20~", ext(67)},
      {"F10", "\x1b[21~", ext(68)},
      {"Shift-F1", "\x1b[1;2P", ext(84)},
      {"Shift-F3", "\x1b[1;2R", ext(86)},
      {"Shift-F10", "\x1b[21;2~", ext(93)},
      {"Ctrl-F1", "\x1b[1;5P", ext(94)},
      {"Ctrl-F5", "\x1b[15;5~", ext(98)},
      {"Alt-F2", "\x1b[1;3Q", ext(105)},
      {"Alt-F10", "\x1b[21;3~", ext(113)},
      {"Ctrl-Shift-F1 is Ctrl-F1", "\x1b[1;6P", ext(94)},
      {"Ctrl-Alt-F1 is Alt-F1", "\x1b[1;7P", ext(104)},
      {"old xterm Shift-F2", "\x1bO2Q", ext(85)},
      {"F1 as CSI 11~", "\x1b[11~", ext(59)},
      {"F11 works as Shift-F1", "\x1b[23~", ext(84)},
      {"F12 works as Shift-F2", "\x1b[24~", ext(85)},
  });
}

// The numbers before the tilde have gaps, so a scan code can't be had by plain subtraction: 25 and
// 28 are three apart, but their keys, 86 and 88, only two. In the rxvt forms the modifier lies in
// the last character: a caret for Ctrl, a dollar sign for Shift, or a lower-case letter.
TEST(KeyDecode, LinuxConsoleAndRxvt) {
  run_table({
      {"linux F1", "\x1b[[A", ext(59)},
      {"linux F5", "\x1b[[E", ext(63)},
      {"linux Shift-F3 (F13)", "\x1b[25~", ext(86)},
      {"linux Shift-F5 (F15)", "\x1b[28~", ext(88)},
      {"linux Shift-F7 (F17)", "\x1b[31~", ext(90)},
      {"linux Shift-F10 (F20)", "\x1b[34~", ext(93)},
      {"linux Home", "\x1b[1~", ext(71)},
      {"linux End", "\x1b[4~", ext(79)},
      {"rxvt Home", "\x1b[7~", ext(71)},
      {"rxvt End", "\x1b[8~", ext(79)},
      {"rxvt Ctrl-Left", "\x1bOd", ext(115)},
      {"rxvt Ctrl-Right", "\x1bOc", ext(116)},
      {"rxvt Shift-Up", "\x1b[a", ext(72)},
      {"rxvt Ctrl-F1", "\x1b[11^", ext(94)},
      {"rxvt Shift-F5", "\x1b[15$", ext(88)},
      {"rxvt Shift-Ins", "\x1b[2$", ext(82)},
      {"linux Shift-Tab (Esc Tab together)", "\x1b\t", ext(15)},
      {"linux Shift-Tab between keys", "a\x1b\tb", {'a', 0, 15, 'b'}},
  });
}

TEST(KeyDecode, EscThenTabAfterAPauseStayTwoKeys) {
  host::KeyDecoder d;
  host::DecodedKeys out;
  d.feed("\x1b");
  // The pause releases the Esc as 27, so the Tab that follows starts afresh. Fed together, the
  // same two bytes would be Shift-Tab, {0, 15}.
  d.decode(true, out);
  d.feed("\t");
  d.decode(false, out);
  EXPECT_EQ(out.bytes, (Bytes{27, 9}));
}

TEST(KeyDecode, CtrlZIsAKeyWhileConsoleInputAsksForIt) {
  host::KeyDecoder d;
  host::DecodedKeys out;
  d.set_ctrl_z_key(true);
  // The literal is split because a hex escape takes in every hex digit after it, and b is one.
  d.feed("a\x1a" "b");
  d.decode(false, out);
  EXPECT_EQ(out.bytes, (Bytes{'a', 26, 'b'}));
  EXPECT_EQ(out.suspends, 0);
  d.set_ctrl_z_key(false);
  d.feed("\x1a");
  d.decode(false, out);
  // The same byte is a suspend request again as soon as the setting is off. The count is a running
  // one in out, which was still 0 above.
  EXPECT_EQ(out.suspends, 1);
}

// Shift changes nothing on cursor and editing keys, while Ctrl has codes at no fixed distance from
// the plain ones: Home goes from 71 to 119, but End from 79 to 117. In the two long forms of
// Shift-Tab, 9 is the Tab character and 2 the Shift modifier.
TEST(KeyDecode, CursorAndEditingKeys) {
  run_table({
      {"Up", "\x1b[A", ext(72)},
      {"Down SS3", "\x1bOB", ext(80)},
      {"Right", "\x1b[C", ext(77)},
      {"Left", "\x1b[D", ext(75)},
      {"Shift-Up", "\x1b[1;2A", ext(72)},
      {"Ctrl-Left", "\x1b[1;5D", ext(115)},
      {"Ctrl-Right", "\x1b[1;5C", ext(116)},
      {"Alt-Left as Ctrl-Left", "\x1b[1;3D", ext(115)},
      {"Home", "\x1b[H", ext(71)},
      {"End SS3", "\x1bOF", ext(79)},
      {"Ins", "\x1b[2~", ext(82)},
      {"Del", "\x1b[3~", ext(83)},
      {"PgUp", "\x1b[5~", ext(73)},
      {"PgDn", "\x1b[6~", ext(81)},
      {"Shift-Tab", "\x1b[Z", ext(15)},
      {"Shift-Tab, other-keys form", "\x1b[27;2;9~", ext(15)},
      {"Shift-Tab, u form", "\x1b[9;2u", ext(15)},
      {"Ctrl-Home", "\x1b[1;5H", ext(119)},
      {"Ctrl-End", "\x1b[1;5F", ext(117)},
      {"Ctrl-PgUp", "\x1b[5;5~", ext(132)},
      {"Ctrl-PgDn", "\x1b[6;5~", ext(118)},
      {"Shift-Del", "\x1b[3;2~", ext(83)},
      {"keypad Enter", "\x1bOM", {13}},
      {"keypad 1", "\x1bOq", {'1'}},
  });
}

// Digits stand for function keys, with 0 as F10, and the signs above them on a US keyboard for the
// shifted ones. After Ctrl-F, the letters s, c and a choose Shift, Ctrl and Alt, so s then 3 is 84
// + 2 = 86. A chord that comes to nothing loses its prefix, but its last key still counts: Ctrl-F,
// s, q gives just q.
TEST(KeyDecode, AlternativeChords) {
  run_table({
      {"Alt-1 is F1", "\x1b" "1", ext(59)},
      {"Alt-9 is F9", "\x1b" "9", ext(67)},
      {"Alt-0 is F10", "\x1b" "0", ext(68)},
      {"Alt-! is Shift-F1", "\x1b!", ext(84)},
      {"Alt-& is Shift-F7", "\x1b&", ext(90)},
      {"Alt-) is Shift-F10", "\x1b)", ext(93)},
      {"Alt-b is Ctrl-Left", "\x1b" "b", ext(115)},
      {"Alt-f is Ctrl-Right", "\x1b" "f", ext(116)},
      {"Ctrl-F 5", "\x06" "5", ext(63)},
      {"Ctrl-F 0", "\x06" "0", ext(68)},
      {"Ctrl-F @", "\x06@", ext(85)},
      {"Ctrl-F s 3", "\x06s3", ext(86)},
      {"Ctrl-F c 1", "\x06" "c1", ext(94)},
      {"Ctrl-F a 0", "\x06" "a0", ext(113)},
      {"Ctrl-F i", "\x06i", ext(82)},
      {"Ctrl-F then a plain key", "\x06x", {'x'}},
      {"Ctrl-F then Esc", "\x06\x1b", {27}},
      {"Ctrl-F s then a non-digit", "\x06sq", {'q'}},
  });
}

// Text is turned into code page 437, and a character the page lacks gives no byte at all. The note
// sign has a glyph there at code 13, so translating it by glyph would press Enter. After a broken
// character the next good byte is kept.
TEST(KeyDecode, Utf8Text) {
  run_table({
      {"e acute", "\xC3\xA9", {130}},
      {"u umlaut", "\xC3\xBC", {129}},
      {"one half", "\xC2\xBD", {171}},
      {"sharp s", "\xC3\x9F", {225}},
      {"box line", "\xE2\x94\x82", {179}},
      {"euro: none", "\xE2\x82\xAC", {}},
      {"emoji: none", "\xF0\x9F\x98\x80" "a", {'a'}},
      {"picture glyph of Enter: none", "\xE2\x99\xAA", {}},
      {"stray continuation byte", "\x80" "a", {'a'}},
      {"broken character", "\xC3" "a", {'a'}},
  });
}

// An unknown sequence is swallowed up to its final byte, so none of it leaks out as text. A short
// unfinished one is released after a pause as the keys it is made of, but one with 60 digits is
// discarded, finished or not.
TEST(KeyDecode, MixedAndUnknown) {
  run_table({
      {"text around a key", "ab\x1b[Acd", {'a', 'b', 0, 72, 'c', 'd'}},
      {"two keys in one read", "\x1bOP\x1b[21~", {0, 59, 0, 68}},
      {"unknown CSI key", "\x1b[99~x", {'x'}},
      {"device report", "\x1b[?1;2cx", {'x'}},
      {"focus report", "\x1b[I", {}},
      {"unfinished CSI after a pause", "\x1b[", {27, '['}},
      {"unfinished CSI with parameters", "\x1b[1;5", {27, '[', '1', ';', '5'}},
      {"unfinished SS3", "\x1bO", {27, 'O'}},
      {"overlong sequence", "\x1b[" + std::string(60, '1') + "~x", {'x'}},
      {"endless sequence after a pause", "\x1b[" + std::string(60, '1'), {}},
  });
}

TEST(KeyDecode, CtrlCIsBreakAndCtrlZSuspends) {
  host::DecodedKeys out = host::decode_keys("a\x03" "b\x1a");
  EXPECT_EQ(out.bytes, (Bytes{'a', 'b'}));
  // Bytes 3 and 26 are only counted and never appear among the keys.
  EXPECT_EQ(out.breaks, 1);
  EXPECT_EQ(out.suspends, 1);
}

TEST(KeyDecode, LoneEscWaitsForThePause) {
  host::KeyDecoder d;
  host::DecodedKeys out;
  d.feed("\x1b");
  d.decode(false, out);
  EXPECT_TRUE(out.bytes.empty());
  // The Esc may be the start of a sequence, so the caller is told to wait only for a limited time
  // and then decode with true.
  EXPECT_TRUE(d.needs_timeout());
  d.decode(true, out);
  EXPECT_EQ(out.bytes, Bytes{27});
  EXPECT_FALSE(d.holding());
}

TEST(KeyDecode, SequenceSplitAcrossReads) {
  host::KeyDecoder d;
  host::DecodedKeys out;
  d.feed("x\x1b[1");
  d.decode(false, out);
  // Keys before the unfinished part come out at once; only the part from the Esc on is held.
  EXPECT_EQ(out.bytes, Bytes{'x'});
  EXPECT_TRUE(d.needs_timeout());
  d.feed(";5D");
  d.decode(false, out);
  // The two pieces join to Esc [1;5D, which is Ctrl-Left. decode() appends to out, so the x is
  // still in front.
  EXPECT_EQ(out.bytes, (Bytes{'x', 0, 115}));
  EXPECT_FALSE(d.holding());
}

TEST(KeyDecode, Utf8SplitAcrossReads) {
  host::KeyDecoder d;
  host::DecodedKeys out;
  d.feed("\xC3");
  d.decode(false, out);
  // C3 opens a two-byte character, so nothing can be given before A9 completes it.
  EXPECT_TRUE(out.bytes.empty());
  d.feed("\xA9");
  d.decode(false, out);
  EXPECT_EQ(out.bytes, Bytes{130});
}

TEST(KeyDecode, CtrlFChordHasNoTimeLimit) {
  host::KeyDecoder d;
  host::DecodedKeys out;
  d.feed("\x06");
  d.decode(true, out);  // a pause does not end the chord
  EXPECT_TRUE(out.bytes.empty());
  EXPECT_TRUE(d.holding());
  // Something is held, yet no timeout is needed, so a caller must not take holding() as a reason
  // to limit its wait.
  EXPECT_FALSE(d.needs_timeout());
  d.feed("2");
  d.decode(false, out);
  EXPECT_EQ(out.bytes, ext(60));
}

}  // namespace
