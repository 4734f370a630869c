// The settings file loader, against hand-built QUARO1.MSG images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "values/settings.h"

namespace {

using namespace shell;

// Low byte first: 70 becomes 46 00 in hexadecimal, and -1 becomes FF FF, which is how the tests
// write negative counts.
void put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// `n` may have at most 8 characters; a longer one would wrap the unsigned subtraction and make the
// string constructor throw.
std::string name8(const std::string& n) { return n + std::string(8 - n.size(), ' '); }
// Numbering starts at 1, so the entry with number i lies at byte (i - 1) * 8.
std::string names(const std::string& stem, int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += name8(stem + std::to_string(i));
  return s;
}

// A settings image built byte by byte; the header words can be changed
// before build().
struct Fixture {
  // Among these words, h[0] counts the six special characters, h[1] the types, h[3] the reserved
  // words, h[4] the keywords and h[13] the operator words.
  int h[14] = {6, 9, 2, 3, 60, 14, 4, 25, 5, 2, 3, 5, 1, 70};
  // Six entries of 8 bytes, each a different case of where "=" stands: inside, missing, followed
  // by extra text, in the last byte, before a quote, and first of two.
  std::string spchar = name8("AB=X") + name8("NOEQUAL") + "CUR=#zzz" + "LONGNAM=" +
                       name8("Q=\"") + name8("==+");
  int style = 2;

  // The body has the same length whatever `h` holds, so a test that changes a count gets a file
  // whose header disagrees with it, not a shorter file.
  std::string build() const {
    std::string s;
    for (int v : h) put16(s, v);
    s += spchar;
    s += names("TYPE", 9);
    s += names("SKIP", 2);
    s += names("RES", 3);
    std::string kw = names("KW", 60);
    // Puts a known name in entry 53, at byte 52 * 8 = 416 of the keywords, without moving the
    // others.
    kw.replace(52 * 8, 8, name8("NOPASS"));
    s += kw;
    s += names("OP", 70);
    s += names("S7_", 14);
    s += std::string(32, 'w');
    s += std::string(50, 'x');
    s += std::string(10, 'y');
    s += std::string(5 + 3 * 2 * 2 + 2 * 2 * 2, 'z');
    std::string datvoc(240, ' ');
    datvoc.replace(0, 7, "January");
    s += datvoc;
    // Twelve month lengths, then seven further date words, among them the 10 that the good-file
    // test expects as pic_len.
    static const int kDat[19] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 1, 2, 3, 10, 9, 9, 4};
    for (int v : kDat) put16(s, v);
    std::string timvoc(32, ' ');
    timvoc.replace(0, 2, "AM");
    s += timvoc;
    for (int v : {1, 2, 3, 8}) put16(s, v);
    put16(s, style);
    // The symbol field is four bytes wide; the 3 written next is its used length, leaving out the
    // blank.
    s += "EUR ";
    for (int v : {3, 1, 2, 0}) put16(s, v);
    return s;
  }
};

// Each test starts from reset records and its own directory. The messages must be loaded before
// load() or message() is used, as the expected texts come from them.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_all();
    host::start_for_tests(dir_.path());
    int st = -1;
    ui::msgprg_load(st, 0);
    ASSERT_EQ(st, 0);
  }
  void write(const std::string& bytes) { qdtest::write_file(dir_.file("QUARO1.MSG"), bytes); }
  // Loads; when the loader waits for a key (a failure), the wait ends the
  // test input, and the message line as shown at that moment is returned.
  std::string load(int& status) {
    // When the loader waits for a key, the exception skips the assignment and 99 stays, so a test
    // asserting 0 also fails if the loader stopped to show a message.
    status = 99;
    try {
      status = load_settings();
    } catch (const core::AbortToMainMenu&) {
      host::reset_keyboard();
      return row1();
    }
    return "";
  }
  // The whole top row is returned, trailing blanks included, so tests compare its beginning or
  // search in it.
  static std::string row1() {
    std::string s;
    for (int c = 0; c < host::kCols; ++c) s += static_cast<char>(host::read_cell(0, c).ch);
    return s;
  }
  // Expected texts are fetched by number from the loaded messages, so the tests do not depend on
  // their wording.
  static std::string message(int number) {
    char buf[80];
    int n = ui::msgtxt(buf, number, 80);
    return std::string(buf, static_cast<size_t>(n));
  }
  qdtest::TempDir dir_;
};

TEST_F(Settings, GoodFileFillsEveryTable) {
  write(Fixture{}.build());
  int st = 0;
  EXPECT_EQ(load(st), "");
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(core::TYPNAM[0], 8), name8("TYPE1"));
  EXPECT_EQ(std::string(core::TYPNAM[8], 8), name8("TYPE9"));
  EXPECT_EQ(core::TYPNAM_WIDTH, 8);
  EXPECT_EQ(core::RESWRD_COUNT, 3);
  EXPECT_EQ(std::string(core::RESWRD[2], 8), name8("RES3"));
  EXPECT_EQ(core::KEYWRD_COUNT, 60);
  EXPECT_EQ(std::string(core::keyword(53), 8), name8("NOPASS"));
  EXPECT_EQ(std::string(core::keyword(60), 8), name8("KW60"));
  // One past the 60 keywords of the file: the entry reads as blanks, not as leftover bytes.
  EXPECT_EQ(std::string(core::keyword(61), 8), std::string(8, ' '));
  EXPECT_EQ(core::OPWORD_COUNT, 70);
  EXPECT_EQ(std::string(core::OPWORD[69], 8), name8("OP70"));
  EXPECT_EQ(std::string(core::SECT7[13], 8), name8("S7_14"));
  EXPECT_EQ(std::string(values::DATVOC, 7), "January");
  EXPECT_EQ(values::DATFMT.month_len[1], 29);
  EXPECT_EQ(values::DATFMT.pic_len, 10);
  EXPECT_EQ(std::string(values::TIMVOC, 2), "AM");
  EXPECT_EQ(values::TIMFMT.pic_len, 8);
  EXPECT_EQ(std::string(values::CURFMT.symbol, 4), "EUR ");
  EXPECT_EQ(values::CURFMT.symbol_len, 3);
}

TEST_F(Settings, SpecialCharactersTakeTheirValues) {
  write(Fixture{}.build());
  int st = 0;
  load(st);
  ASSERT_EQ(st, 0);
  struct Case {
    int entry;
    const char* name;
    int value;
  } cases[] = {
      {0, "AB      ", 'X'},
      {1, "NOEQUAL ", ','},  // no "=": the value stays (then style 2 sets ",")
      {2, "CUR     ", '#'},  // the rest after the character is blanked
      {3, "LONGNAM ", ';'},  // "=" in the last byte: the value stays
      {4, "Q       ", '"'},
      {5, "        ", '='},  // the first "=" is the one that counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(core::SPCHAR.name[c.entry], 8), c.name) << c.entry;
    EXPECT_EQ(core::SPCHAR.value[c.entry], c.value) << c.entry;
  }
}

TEST_F(Settings, NumberPunctuationFollowsTheStyle) {
  // Styles 0 and 7 give the same result: whatever is neither 1 nor 2 here gets a blank for
  // thousands and a decimal comma. second_value belongs to SPCHAR entry 1, whose "NOEQUAL" text
  // sets no value of its own.
  struct Case {
    int style;
    char thousands, decimal;
    int second_value;
  } cases[] = {{2, ',', '.', ','}, {1, '.', ',', ' '}, {0, ' ', ',', ' '}, {7, ' ', ',', ' '}};
  for (const auto& c : cases) {
    Fixture f;
    f.style = c.style;
    write(f.build());
    int st = 0;
    load(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(values::NUMFMT[0], c.thousands) << c.style;
    EXPECT_EQ(values::NUMFMT[1], c.decimal) << c.style;
    EXPECT_EQ(core::SPCHAR.value[1], c.second_value) << c.style;
  }
}

TEST_F(Settings, BadFirstCountStopsAfterTheHeader) {
  Fixture f;
  f.h[0] = 5;
  write(f.build());
  int st = 0;
  std::string shown = load(st);
  // rfind with position 0 can match only at the start, so a result of 0 means that the row begins
  // with the message.
  EXPECT_EQ(shown.rfind(message(2253), 0), 0u) << shown;
  // Only the first 20 characters are looked for, so the check does not depend on how much of the
  // second message fits in the row.
  EXPECT_NE(shown.find(message(2035).substr(0, 20)), std::string::npos) << shown;
  // Nothing after the header was taken.
  EXPECT_EQ(std::string(core::SPCHAR.name[0], 8), std::string(8, ' '));
  EXPECT_EQ(std::string(core::TYPNAM[0], 8), std::string(8, ' '));
}

TEST_F(Settings, CountsOutsideTheirChecksAre2253) {
  // `word` is the index in Fixture::h. Only that word is wrong in each file, so a refusal can come
  // from no other count. Words 2, 3, 4 and 11 are tried both too large and negative.
  struct Case {
    int word, value;
  } cases[] = {{1, 8},   {2, 101}, {3, 41}, {3, -1}, {4, 151}, {4, -3}, {13, 69},
               {5, 15},  {6, 3},   {7, 24}, {8, 6},  {9, 16},  {10, 76}, {11, 451},
               {12, 11}, {11, -1}, {2, -2}};
  for (const auto& c : cases) {
    Fixture f;
    f.h[c.word] = c.value;
    write(f.build());
    int st = 0;
    std::string shown = load(st);
    EXPECT_EQ(shown.rfind(message(2253), 0), 0u) << c.word << "=" << c.value << ": " << shown;
  }
}

TEST_F(Settings, ALaterBadCountKeepsWhatWasRead) {
  Fixture f;
  // One more than the fixture's 70. The keywords are kept although this count is refused, unlike a
  // bad h[0], which stops the load before any table is filled.
  f.h[13] = 71;
  write(f.build());
  int st = 0;
  load(st);
  EXPECT_EQ(std::string(core::keyword(53), 8), name8("NOPASS"));
  EXPECT_EQ(core::OPWORD_COUNT, 0);
  EXPECT_EQ(std::string(core::OPWORD[0], 8), std::string(8, ' '));
}

TEST_F(Settings, ShortFileIs2252AndLeavesBlankEntries) {
  // Fill the keyword table from a good file first, then load one that ends
  // inside the keywords: no old or partial entry survives.
  write(Fixture{}.build());
  int st = 0;
  load(st);
  ASSERT_EQ(st, 0);
  std::string img = Fixture{}.build();
  // The 14 header words take 28 bytes; special characters, types, SKIP names and reserved words
  // add 48, 72, 16 and 24, so the keywords begin at byte 188.
  int keywords_at = 28 + 6 * 8 + 9 * 8 + 2 * 8 + 3 * 8;
  // 100 bytes hold twelve whole keywords and half of the thirteenth. Keyword 1 is thus complete in
  // the file, yet must read as blank because its table was cut short.
  write(img.substr(0, static_cast<size_t>(keywords_at + 100)));
  std::string shown = load(st);
  EXPECT_EQ(shown.rfind(message(2252), 0), 0u) << shown;
  EXPECT_EQ(std::string(core::TYPNAM[0], 8), name8("TYPE1"));
  EXPECT_EQ(std::string(core::keyword(1), 8), std::string(8, ' '));
  EXPECT_EQ(std::string(core::keyword(53), 8), std::string(8, ' '));
  EXPECT_EQ(core::KEYWRD_COUNT, 0);
  // Keywords 37-39 keep their built-in texts.
  EXPECT_EQ(std::string(core::keyword(37), 8), name8("Exists"));
}

TEST_F(Settings, ShortHeaderIs2252) {
  // Ten bytes are five of the 14 header words, so the file ends before the header does.
  write(std::string(10, '\0'));
  int st = 0;
  std::string shown = load(st);
  EXPECT_EQ(shown.rfind(message(2252), 0), 0u) << shown;
}

TEST_F(Settings, MissingFileIs2251WithItsName) {
  // With PATH empty, no copy of the file in a directory listed there can be found in place of the
  // missing one.
  host::dos_setenv("PATH", "");
  int st = 0;
  std::string shown = load(st);
  EXPECT_EQ(shown.rfind(message(2251), 0), 0u) << shown;
  // The file name is message variable 0.
  const ui::MsgSlot& slot = ui::MSGCTL.slot[0];
  // The offset is asserted first because the next line uses it to index the message pool.
  ASSERT_GE(slot.offset, 0);
  EXPECT_EQ(std::string(ui::MSGCTL.pool + slot.offset, static_cast<size_t>(slot.len)), "QUARO1.MSG");
  EXPECT_EQ(slot.owner, 2251);
}

TEST_F(Settings, FailureReturnsMinusOneAfterTheKey) {
  Fixture f;
  f.h[1] = 10;
  write(f.build());
  const unsigned char key = 13;
  // The waiting key lets the loader's pause end normally, so it returns its status. This is why
  // load_settings is called directly: load() is for the case where the input runs out.
  host::kb_push(&key, 1);
  EXPECT_EQ(load_settings(), -1);
}

}  // namespace
