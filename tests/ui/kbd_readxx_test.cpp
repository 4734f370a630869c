// Field editor: every key of its table with the text, length, leaving key,
// beeps and the field on screen that each gives; undo across re-entries,
// and the no-recording flag.
#include <cstring>
#include <string>
#include <vector>

#include "kbd_env.h"
#include "host/testing.h"
#include "macros/bfile.h"
#include "macros/macro.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

// Raw key bytes.
const std::vector<int> kRight = {0, 77}, kLeft = {0, 75}, kEnd = {0, 79}, kHome = {0, 71},
                       kDel = {0, 83}, kIns = {0, 82}, kCtrlLeft = {0, 115},
                       kCtrlRight = {0, 116}, kUp = {0, 72}, kDown = {0, 80}, kPgUp = {0, 73},
                       kPgDn = {0, 81}, kF1 = {0, 59}, kF10 = {0, 68}, kShiftF2 = {0, 85},
                       kShiftF9 = {0, 92}, kShiftF10 = {0, 93}, kShiftTab = {0, 15};

struct Case {
  const char* name;
  const char* initial;  // field contents on entry (blank padded to fieldlen)
  int len_in;
  int fieldlen;
  std::vector<std::vector<int>> input;  // keys in order; a 1-element entry is a byte
  int squeeze;
  const char* text;  // field contents afterwards, trailing blanks removed
  int len_out;
  int key_out;
  int beeps;
  // The field on screen afterwards from its first column (nullptr: not
  // checked), and how many of those cells carry the field's attribute.  The
  // field is shown beforehand in another attribute, as its caller drew it.
  const char* shown = nullptr;
  int attr_cells = 0;
};

std::vector<int> bytes(const char* s) {
  std::vector<int> v;
  for (const char* p = s; *p; ++p) v.push_back(static_cast<unsigned char>(*p));
  return v;
}

const Case kCases[] = {
    {"right_three_times_leaves", "ABC", 3, 7, {kRight, kRight, kRight}, 0, "ABC", 3, 4, 0},
    {"end_leaves_with_end", "ABC", 3, 7, {kEnd}, 0, "ABC", 3, 0x111, 0},
    {"backspace_at_start_beeps", "ABC", 3, 7, {{8}, {13}}, 0, "ABC", 3, 0, 1},
    {"typed_characters_in_the_field_attribute", "", 0, 7, {bytes("HI"), {13}}, 0, "HI", 2, 0, 0, "HI", 2},
    // Undo redraws the whole field, the cells typing never reached too.
    {"ctrl_x_restores", "ABC", 3, 7, {bytes("XYZW"), {24}, {13}}, 0, "ABC", 3, 0, 0, "ABC    ", 7},
    {"squeeze_removes_blanks", "", 0, 7, {bytes("A B C"), {13}}, 1, "ABC", 3, 0, 0},
    // The leading blank goes, so the redraw starts at the first column.
    {"squeeze_redraws_from_the_first_column", "", 0, 7, {bytes(" A B"), {13}}, 1, "AB", 2, 0, 0, "AB     "},
    {"squeeze_off_keeps_blanks", "", 0, 7, {bytes("A B C"), {13}}, 0, "A B C", 5, 0, 0},
    {"negative_length_continues", "AB", -2, 7, {bytes("C"), {13}}, 0, "ABC", 3, 0, 0},
    // A name field just entered: a character typed first, at position 1,
    // replaces the whole text (drawn blank behind it); after any other key
    // it overtypes, and Ctrl-X gives the old text back.
    {"replace_name_typed_over", "CUSTOMER", 8, 8, {bytes("CLIENTS"), {13}}, ui::kReplaceName, "CLIENTS", 7, 0, 0,
     "CLIENTS ", 8},
    {"replace_name_one_character", "CUSTOMER", 8, 8, {bytes("X"), {13}}, ui::kReplaceName, "X", 1, 0, 0},
    {"replace_name_full_field", "CUSTOMER", 8, 8, {bytes("ABCDEFGH"), {13}}, ui::kReplaceName, "ABCDEFGH", 8, 0, 0},
    {"replace_name_not_after_a_move", "CUSTOMER", 8, 8, {kRight, bytes("L"), {13}}, ui::kReplaceName, "CLSTOMER", 8,
     0, 0},
    {"replace_name_not_after_del", "CUSTOMER", 8, 8, {kDel, bytes("K"), {13}}, ui::kReplaceName, "KSTOMER", 7, 0, 0},
    {"replace_name_undone", "CUSTOMER", 8, 8, {bytes("X"), {24}, {13}}, ui::kReplaceName, "CUSTOMER", 8, 0, 0},
    {"replace_name_keeps_a_field_left_at_once", "CUSTOMER", 8, 8, {{13}}, ui::kReplaceName, "CUSTOMER", 8, 0, 0},
    {"replace_name_not_when_continuing", "AB", -2, 7, {bytes("C"), {13}}, ui::kReplaceName, "ABC", 3, 0, 0},
    {"replace_name_with_a_blank_first", "CUSTOMER", 8, 8, {bytes(" X"), {13}}, ui::kReplaceName, " X", 2, 0, 0},
    {"overtype_without_replace", "CUSTOMER", 8, 8, {bytes("CLIENTS"), {13}}, 0, "CLIENTSR", 8, 0, 0},
    {"overtype_from_start", "ABC", 3, 7, {bytes("X"), {13}}, 0, "XBC", 3, 0, 0},
    {"typing_past_field_beeps", "", 0, 3, {bytes("ABCD"), {13}}, 0, "ABC", 3, 0, 1},
    {"delete_shifts_left", "ABCD", 4, 7, {kRight, kDel, {13}}, 0, "ACD", 3, 0, 0},
    {"delete_at_start_redraws_the_shifted_text", "ABCD", 4, 7, {kDel, {13}}, 0, "BCD", 3, 0, 0, "BCD    "},
    {"delete_on_blank_field_beeps", "", 0, 7, {kDel, {13}}, 0, "", 0, 0, 1},
    {"delete_past_text_beeps", "AB", -2, 7, {kDel, {13}}, 0, "AB", 2, 0, 1},
    {"insert_opens_a_blank", "ABC", 3, 7, {kRight, kIns, bytes("X"), {13}}, 0, "AXBC", 4, 0, 0},
    {"insert_on_empty_beeps", "", 0, 7, {kIns, {13}}, 0, "", 0, 0, 1},
    {"insert_on_full_beeps", "ABC", 3, 3, {kIns, {13}}, 0, "ABC", 3, 0, 1},
    {"backspace_blanks_left", "", 0, 7, {bytes("AB"), {8}, {13}}, 0, "A", 1, 0, 0},
    {"backspace_then_type", "", 0, 7, {bytes("ABC"), {8}, {8}, bytes("X"), {13}}, 0, "AX", 2, 0, 0},
    {"left_at_start_leaves", "ABC", 3, 7, {kLeft}, 0, "ABC", 3, 3, 0},
    {"left_then_type", "ABC", -3, 7, {kLeft, bytes("X"), {13}}, 0, "ABX", 3, 0, 0},
    {"ctrl_left_goes_to_start", "ABC", -3, 7, {kCtrlLeft, bytes("X"), {13}}, 0, "XBC", 3, 0, 0},
    {"ctrl_right_goes_after_text", "ABC", 3, 7, {kCtrlRight, bytes("D"), {13}}, 0, "ABCD", 4, 0, 0},
    {"ctrl_right_on_full_field_stays_in_it", "ABC", 3, 3, {kCtrlRight, bytes("X"), {13}}, 0, "ABX", 3, 0, 0},
    {"right_at_field_end_leaves", "ABCDEFG", 7, 7, {kCtrlRight, kRight}, 0, "ABCDEFG", 7, 4, 0},
    {"esc_leaves", "AB", 2, 7, {{27}}, 0, "AB", 2, 27, 0},
    {"tab_leaves", "AB", 2, 7, {{9}}, 0, "AB", 2, 9, 0},
    {"shift_tab_leaves", "AB", 2, 7, {kShiftTab}, 0, "AB", 2, 5, 0},
    {"up_leaves", "AB", 2, 7, {kUp}, 0, "AB", 2, 1, 0},
    {"down_leaves", "AB", 2, 7, {kDown}, 0, "AB", 2, 2, 0},
    {"home_leaves", "AB", 2, 7, {kHome}, 0, "AB", 2, 0x110, 0},
    {"pgup_leaves", "AB", 2, 7, {kPgUp}, 0, "AB", 2, 0x10E, 0},
    {"pgdn_leaves", "AB", 2, 7, {kPgDn}, 0, "AB", 2, 0x10F, 0},
    {"f1_leaves", "AB", 2, 7, {kF1}, 0, "AB", 2, 0x103, 0},
    {"f10_leaves", "AB", 2, 7, {kF10}, 0, "AB", 2, 0x10C, 0},
    {"shift_f2_leaves", "AB", 2, 7, {kShiftF2}, 0, "AB", 2, 0x113, 0},
    {"shift_f9_leaves", "AB", 2, 7, {kShiftF9}, 0, "AB", 2, 0x11A, 0},
    {"shift_f10_stays", "AB", 2, 7, {kShiftF10, {13}}, 0, "AB", 2, 0, 0},
    {"ctrl_g_beeps", "AB", 2, 7, {{7}, {13}}, 0, "AB", 2, 0, 1},
    {"ins_key_is_not_a_leaving_key", "AB", 2, 7, {kIns, {13}}, 0, " AB", 3, 0, 0},
    {"length_is_last_non_blank", "AB   D", 6, 7, {kCtrlRight, {8}, {13}}, 0, "AB", 2, 0, 0},
};

class ReadxxTable : public UiEnv, public ::testing::WithParamInterface<Case> {};

TEST_P(ReadxxTable, Edits) {
  const Case& c = GetParam();
  for (const auto& k : c.input)
    for (int b : k) keys({b});
  std::string field(static_cast<size_t>(c.fieldlen) + 4, '#');
  std::string init = c.initial;
  field.replace(0, init.size(), init);
  ui::setcur(5, 10);
  std::string drawn = init + std::string(static_cast<size_t>(c.fieldlen) - init.size(), ' ');
  ui::wrtattr(drawn.data(), 1, c.fieldlen, 0x07);
  ui::setcur(5, 10);
  int before = host::beep_count();
  int len = c.len_in, key = -1;
  ui::readxx(field.data(), c.fieldlen, len, key, 0x1F, c.squeeze);
  std::string got = field.substr(0, static_cast<size_t>(c.fieldlen));
  while (!got.empty() && got.back() == ' ') got.pop_back();
  EXPECT_EQ(got, c.text);
  EXPECT_EQ(len, c.len_out);
  EXPECT_EQ(key, c.key_out);
  EXPECT_EQ(host::beep_count() - before, c.beeps);
  // Nothing past the field is touched.
  EXPECT_EQ(field.substr(static_cast<size_t>(c.fieldlen)), "####");
  EXPECT_EQ(host::kb_peek(), -1) << "keys left over";
  if (c.shown != nullptr) {
    EXPECT_EQ(row_text(5, 10, 10 + static_cast<int>(std::strlen(c.shown)) - 1), c.shown);
  }
  for (int col = 10; col < 10 + c.attr_cells; ++col) EXPECT_EQ(attr_at(5, col), 0x1F) << "column " << col;
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadxxTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Readxx : public UiEnv {};

// A caller re-enters the editor after a key the field does not take (F10,
// a refused key); Ctrl-X still gives back what the field held at the start.
TEST_F(Readxx, UndoGivesBackTheTextOfTheStartAcrossReentries) {
  char field[8] = "AB     ";
  text_keys("CD");
  keys({0, 68});  // F10 leaves the field
  text_keys("EF");
  keys({24, 13});
  ui::setcur(6, 3);
  int len = 2, key = -1;
  ui::readxx(field, 7, len, key, 0x07, 0);
  EXPECT_EQ(key, 0x10C);
  EXPECT_EQ(std::string(field, 7), "CD     ");
  len = -len;
  ui::setcur(6, 3);
  ui::readxx(field, 7, len, key, 0x07, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(std::string(field, 7), "AB     ");
  EXPECT_EQ(len, 2);
  // Another field, or a fresh start on this one, takes its own text.
  char other[8] = "XY     ";
  text_keys("Q");
  keys({24, 13});
  ui::setcur(8, 3);
  len = -2;
  ui::readxx(other, 7, len, key, 0x07, 0);
  EXPECT_EQ(std::string(other, 7), "XY     ");
  text_keys("Z");
  keys({24, 13});
  ui::setcur(6, 3);
  len = 2;
  ui::readxx(field, 7, len, key, 0x07, 0);
  EXPECT_EQ(std::string(field, 7), "AB     ");
}

TEST_F(Readxx, PasswordFieldsAreNotRecorded) {
  macros::MacCtl& mc = macros::MACCTL;
  int status = -1;
  std::string name = name80("REC.KEY");
  macros::fcbopn(name.c_str(), mc.fcb, mc.buffer, 512, 2, 49, status);
  ASSERT_EQ(status, 0);
  mc.recording = 1;
  text_keys("PW");
  keys({13, 'Z'});
  char field[9] = "        ";
  int len = 0, key = -1;
  ui::readxx(field, 8, len, key, 0x07, 0, true);
  EXPECT_EQ(std::string(field, 2), "PW");
  EXPECT_FALSE(ui::KBD_NO_RECORD);
  EXPECT_EQ(ui::keyget(), 'Z');
  macros::fcbclw(mc.fcb, status);
  mc.recording = 0;
  EXPECT_EQ(read_file("REC.KEY"), (std::vector<uint8_t>{'Z', 26}));
}

}  // namespace
