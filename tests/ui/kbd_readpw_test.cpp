// Password fields: the entry starts empty, only mask characters reach the
// screen whatever key is pressed, the field takes the typed text only on
// Enter, and of it only the key that ends it reaches a keystroke
// recording; playback waits at it for typed keys.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/abort.h"
#include "kbd_env.h"
#include "macros/bfile.h"
#include "macros/keystrokes.h"
#include "macros/macro.h"
#include "ui/input/input.h"
#include "ui/input/readpw.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

// An extended key is two bytes, 0 and then its scan code, while Tab is one plain byte; as vectors,
// both fit in a case's input list beside bytes("...").
const std::vector<int> kRight = {0, 77}, kLeft = {0, 75}, kDel = {0, 83}, kIns = {0, 82},
                       kTab = {9}, kF1 = {0, 59}, kHome = {0, 71};

// Stops at the terminating NUL, so an extended key, which begins with 0, cannot be written as a
// string here.
std::vector<int> bytes(const char* s) {
  std::vector<int> v;
  for (const char* p = s; *p; ++p) v.push_back(static_cast<unsigned char>(*p));
  return v;
}

// len_out is the length of the entry, not of the stored text: typing NEW and then Esc gives 3
// although the field still holds SECRETXY. key_out is 0 when Enter ends the entry.
struct Case {
  const char* name;
  std::vector<std::vector<int>> input;
  const char* field_after;  // 8 characters
  int len_out;
  int key_out;
};

// The stored value is SECRETXY in every case.
const Case kCases[] = {
    {"enter_replaces_whole_field", {bytes("ABC"), {13}}, "ABC     ", 3, 0},
    {"esc_keeps_stored", {bytes("NEW"), {27}}, "SECRETXY", 3, 27},
    {"tab_keeps_stored", {bytes("NEW"), kTab}, "SECRETXY", 3, 9},
    {"function_key_keeps_stored", {bytes("NEW"), kF1}, "SECRETXY", 3, 0x103},
    {"enter_with_nothing_typed_keeps", {{13}}, "SECRETXY", 0, 0},
    {"ctrl_x_empties_the_entry", {bytes("ABC"), {24}, bytes("Q"), {13}}, "Q       ", 1, 0},
    {"ctrl_x_alone_gives_nothing", {bytes("ABC"), {24}, {13}}, "SECRETXY", 0, 0},
    {"blanks_inside_are_kept", {bytes("A B"), {13}}, "A B     ", 3, 0},
    {"delete_and_insert_edit_the_entry",
     {bytes("ABCD"), kLeft, kLeft, kLeft, kDel, kIns, bytes("X"), {13}}, "AXCD    ", 4, 0},
    {"backspace_shortens", {bytes("ABC"), {8}, {13}}, "AB      ", 2, 0},
    {"typing_past_the_field_beeps", {bytes("123456789"), {13}}, "12345678", 8, 0},
    {"right_goes_back_to_the_end", {bytes("AB"), kLeft, kRight, bytes("C"), {13}}, "ABC     ", 3, 0},
    {"right_past_the_end_leaves", {bytes("AB"), kRight}, "SECRETXY", 2, 4},
    {"home_leaves", {bytes("AB"), kHome}, "SECRETXY", 2, 0x110},
};

// The start-up inherited from UiEnv runs for each case, so no keys or screen contents carry over
// from the one before.
class ReadpwTable : public UiEnv, public ::testing::WithParamInterface<Case> {};

TEST_P(ReadpwTable, EditsAPrivateEntry) {
  const Case& c = GetParam();
  // The whole input is queued before the editor runs, so each case must end with a key that leaves
  // the field; running out of keys aborts instead of returning.
  for (const auto& k : c.input)
    for (int b : k) keys({b});
  // The four # characters lie past the 8 given as the field length and show up any write beyond
  // it.
  std::string field = "SECRETXY####";
  ui::setcur(5, 10);
  // Starting at -1 proves that a result of 0 was really stored by the call.
  int len = -1, key = -1;
  ui::readpw(field.data(), 8, len, key, 0x70);
  EXPECT_EQ(field.substr(0, 8), c.field_after);
  EXPECT_EQ(field.substr(8), "####");
  EXPECT_EQ(len, c.len_out);
  EXPECT_EQ(key, c.key_out);
  // An empty queue shows that the last key was the one that left the field, and not an earlier
  // one.
  EXPECT_EQ(host::kb_peek(), -1) << "keys left over";
}

// The case name becomes part of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ReadpwTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Readpw : public UiEnv {
 protected:
  // Every screen row as text.
  static std::string screen() {
    std::string s;
    // The newline after each row keeps a search from matching text that runs from one row into the
    // next.
    for (int r = 1; r <= 25; ++r) s += row_text(r) + "\n";
    return s;
  }
};

TEST_F(Readpw, TheScreenShowsOnlyMasksWhateverTheKeys) {
  // The stored text stands on the screen where the field is drawn; the
  // field is masked at once, and no key brings a stored character back.
  ui::setcur(4, 20);
  ui::wrtext("SECRETXY", 8);
  text_keys("ab");
  // Ctrl-X empties the entry, so the final Right is already past its end and leaves the field
  // without Enter.
  keys({0, 75, 0, 83, 0, 82, 24, 0, 77});  // Left, Del, Ins, Ctrl-X, Right
  std::string field = "SECRETXY";
  ui::setcur(4, 20);
  int len = 0, key = 0;
  ui::readpw(field.data(), 8, len, key, 0x70);
  std::string s = screen();
  for (const char* secret : {"S", "E", "C", "R", "T", "X", "Y", "ab", "a", "b"})
    EXPECT_EQ(s.find(secret), std::string::npos) << secret;
  // The emptied entry shows no masks, yet the last cell, which typing never reached, still has the
  // field's attribute.
  EXPECT_EQ(row_text(4, 20, 27), "        ");
  EXPECT_EQ(attr_at(4, 27), 0x70);
}

TEST_F(Readpw, EachTypedCharacterShowsOneMask) {
  text_keys("A B");
  keys({13});
  char field[8] = {'O', 'L', 'D', ' ', ' ', ' ', ' ', ' '};
  ui::setcur(6, 3);
  int len = 0, key = 0;
  ui::readpw(field, 8, len, key, 0x70);
  // The blank between A and B is masked too, giving three masks; the old text shows nowhere in the
  // other five cells.
  EXPECT_EQ(row_text(6, 3, 10), "***     ");
  EXPECT_EQ(attr_at(6, 3), 0x70);
  EXPECT_EQ(attr_at(6, 10), 0x70);
}

// Of a masked field only the key that ends it reaches a recording, after
// the pause mark: Enter, or an extended key that leaves the field with
// both its bytes; never a character typed in it.
TEST_F(Readpw, OnlyTheKeyThatEndsTheFieldIsRecorded) {
  const struct {
    const char* what;
    std::vector<int> end;
    std::vector<uint8_t> file;
  } cases[] = {
      {"Enter", {13}, {'~', 13, 'Z', 26}},
      {"Esc", {27}, {'~', 27, 'Z', 26}},
      {"Down", {0, 80}, {'~', 0, 80, 'Z', 26}},
  };
  macros::MacCtl& mc = macros::MACCTL;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    std::string name = name80("REC.KEY");
    macros::fcbopn(name.c_str(), mc.fcb, mc.buffer, 512, 2, 49, status);
    ASSERT_TRUE(status == 0 || status == 40);  // made, or made again
    ::chmod((dir_ + "/REC.KEY").c_str(), 0644);
    macros::KEYSTROKES.begin_recording();
    // The recording is its owner's only, as the hand-over file is.
    struct stat st {};
    ASSERT_EQ(::stat((dir_ + "/REC.KEY").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    text_keys("PW");
    for (int b : c.end) keys({b});
    keys({'Z'});
    char field[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int len = 0, key = -1;
    ui::readpw(field, 8, len, key, 0x07);
    EXPECT_EQ(std::string(field, 2), c.end[0] == 13 ? "PW" : "  ");
    EXPECT_FALSE(ui::KBD_NO_RECORD);
    EXPECT_EQ(ui::keyget(), 'Z');
    macros::fcbclw(mc.fcb, status);
    mc.recording = 0;
    EXPECT_EQ(read_file("REC.KEY"), c.file);
  }
}

// During playback a masked field waits for typed keys (they do not end
// playback, as a typed key otherwise does), and then skips the mark and the
// key the recording holds there; the rest of the file plays on.  A file
// without the mark (recorded before fields were marked) loses no key.
TEST_F(Readpw, PlaybackWaitsAtTheFieldAndGoesOnAfterIt) {
  const struct {
    const char* what;
    std::vector<uint8_t> file;  // played
  } cases[] = {
      {"marked Enter", {'~', 13, 'Q', 26}},
      {"marked extended key", {'~', 0, 80, 'Q', 26}},
      {"no mark", {'Q', 26}},
      {"no mark, an extended key next", {0, 80, 'Q', 26}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("PLAY.KEY", c.file);
    ASSERT_TRUE(macros::start_playback(name80("PLAY.KEY").c_str()));
    text_keys("SECRET");  // typed, while the field waits
    keys({13});
    char field[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int len = 0, key = -1;
    // The message line, where the wait is noted, comes back as it was.
    const std::string line1 = "A message line that ends in column eighty" + std::string(38, '.') + "!";
    ui::setcur(1, 1);
    ui::wrtext(line1.data(), 80);
    ui::setcur(5, 10);
    ui::readpw(field, 8, len, key, 0x07);
    EXPECT_EQ(row_text(1), line1);
    EXPECT_EQ(std::string(field, 6), "SECRET");
    EXPECT_EQ(key, 0);
    EXPECT_EQ(macros::MACCTL.playback & 1, 1);
    if (c.file[0] == 0) {
      EXPECT_EQ(ui::keyget(), 0);
      EXPECT_EQ(ui::keyget(), 80);
    }
    EXPECT_EQ(ui::keyget(), 'Q');  // from the file, which then ends
    EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);  // and no key is typed
    EXPECT_EQ(macros::MACCTL.playback & 1, 0);
  }
}

}  // namespace
