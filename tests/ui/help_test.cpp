// Help screens from a hand-built help file: the index (the code's own
// length compared, the second index block), the header line, the frame,
// F10 chaining with its messages, checks on every line record, and the
// screen and cursor coming back exactly.
#include <cstring>
#include <string>
#include <vector>

#include "core/le.h"
#include "core/pool.h"
#include "host/dos/faultdos.h"
#include "kbd_env.h"
#include "shell/define.h"
#include "ui/help/help.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

// A help file laid out by hand: 1,024-byte blocks, index in blocks 1-2,
// line records (next block, next position, length in words, text).
struct HelpFile {
  std::vector<uint8_t> bytes;
  explicit HelpFile(int blocks) : bytes(static_cast<size_t>(blocks) * 1024, 0) {}

  uint8_t* at(int block, int word) { return &bytes[static_cast<size_t>(block - 1) * 1024 + (word - 1) * 2]; }

  void code(int entry, const std::string& code, int block, int pos) {
    uint8_t* base = &bytes[entry <= 102 ? 0 : 1024];
    int i = (entry - 1) % 102;
    std::memset(base + i * 6, ' ', 6);
    std::memcpy(base + i * 6, code.data(), code.size());
    core::put16(base + 612 + i * 4, block);
    core::put16(base + 612 + i * 4 + 2, pos);
  }
  void line(int block, int pos, int next_block, int next_pos, const std::string& text) {
    uint8_t* p = at(block, pos);
    int words = static_cast<int>(text.size() + 1) / 2;
    core::put16(p, next_block);
    core::put16(p + 2, next_pos);
    core::put16(p + 4, words);
    std::memset(p + 6, ' ', static_cast<size_t>(words) * 2);
    std::memcpy(p + 6, text.data(), text.size());
  }
  // Lays out a screen's lines one after another in `block` from `pos`, the
  // last linking nowhere.  Returns the next free position.
  int screen(int block, int pos, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      int words = 3 + static_cast<int>(lines[i].size() + 1) / 2;
      bool last = i + 1 == lines.size();
      line(block, pos, last ? 0 : block, last ? 0 : pos + words, lines[i]);
      pos += words;
    }
    return pos;
  }
};

class Help : public UiEnv {
 protected:
  void SetUp() override {
    UiEnv::SetUp();
    end_ = message(2070);
    ASSERT_FALSE(end_.empty());
  }
  // The standard fixture: four screens in block 3.
  void standard_file() {
    HelpFile f(4);
    int pos = 1;
    f.code(1, "101", 3, pos);
    pos = f.screen(3, pos, {"5,10,N,102", "HELP ONE", "LINE A", "LINE B", end_});
    f.code(2, "102", 3, pos);
    pos = f.screen(3, pos, {"1 1", std::string(76, 'T'), "SECOND", end_});
    f.code(3, "103", 3, pos);
    pos = f.screen(3, pos, {"", "NO CHAIN", "BODY", end_});
    f.code(4, "104", 4, 1);
    // A loop: the second body line links back to the first.
    f.line(4, 1, 4, 10, "1,1");
    f.line(4, 10, 4, 20, "LOOPING");
    f.line(4, 20, 4, 30, "BODY 1");
    f.line(4, 30, 4, 20, "BODY 2");
    write_file("QDDEFINE.HLP", f.bytes);
  }
  static std::vector<host::Cell> screen_copy() {
    const host::Cell* v = host::video_memory();
    return std::vector<host::Cell>(v, v + host::kRows * host::kCols);
  }
  static bool same(const std::vector<host::Cell>& a, const std::vector<host::Cell>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
    return true;
  }
  static void fill_screen() {
    for (int r = 0; r < host::kRows; ++r)
      for (int c = 0; c < host::kCols; ++c)
        host::write_cell(r, c, static_cast<uint8_t>('a' + (r + c) % 26), static_cast<uint8_t>(r % 7 + 1));
  }
  static int show(const char* code, int row = 0, int col = 0, int clear = 0, std::string* chained = nullptr) {
    char key[8];
    std::memset(key, ' ', 8);
    std::memcpy(key, code, std::strlen(code));
    char ch[8];
    int rc = ui::helper(key, row, col, clear, ch);
    if (chained) *chained = std::string(ch, 8);
    return rc;
  }
  static bool pool_blocks_free() {
    for (int k = 7; k <= core::kPoolBlocks; ++k)
      if (core::BUFTAB.entry[k].first != 0) return false;
    return true;
  }
  std::string end_;
};

TEST_F(Help, LochlpComparesTheCodesOwnLength) {
  HelpFile f(3);
  f.code(1, "201", 3, 1);
  f.code(2, "105", 3, 1);
  f.code(3, "101", 3, 1);
  write_file("QDDEFINE.HLP", f.bytes);
  ui::ahopen();
  ASSERT_EQ(ui::HLPCTL.count, 4);
  struct Case {
    const char* code;
    int len, entry;
  };
  const Case cases[] = {{"10", 2, 2},      {"101", 3, 3}, {"101     ", 8, 3}, {"1015", 4, 0},
                        {"999", 3, 0},     {"2", 1, 1},   {"        ", 8, 0},  {"1012345", 7, 0}};
  for (const Case& c : cases) {
    int entry = -1;
    ui::lochlp(c.code, c.len, entry);
    EXPECT_EQ(entry, c.entry) << c.code;
  }
}

TEST_F(Help, IndexGoesOnInTheSecondBlock) {
  HelpFile f(3);
  for (int i = 1; i <= 102; ++i) f.code(i, "C" + std::to_string(1000 + i), 3, 1);
  f.code(103, "777", 3, 1);
  write_file("QDDEFINE.HLP", f.bytes);
  ui::ahopen();
  EXPECT_EQ(ui::HLPCTL.count, 104);
  EXPECT_EQ(ui::HLPCTL.block, 1);
  int entry = 0;
  ui::lochlp("777", 3, entry);
  EXPECT_EQ(entry, 103);
  EXPECT_EQ(ui::HLPCTL.block, 2);
  ui::lochlp("C1005", 5, entry);
  EXPECT_EQ(entry, 5);
  EXPECT_EQ(ui::HLPCTL.block, 1);
}

TEST_F(Help, HeaderPlacesTheScreenKeepsItAndNamesTheChain) {
  standard_file();
  ui::ahopen();
  ui::setcur(1, 1);
  ui::wrtext("KEEP", 4);
  std::string chained;
  ASSERT_EQ(show("101", 0, 0, 0, &chained), 0);
  EXPECT_EQ(chained, "102     ");
  EXPECT_EQ(row_text(1, 1, 4), "KEEP");  // "N": not cleared
  // Title line from row 5, column 10; the title sits at position
  // 39 - 8 / 2 = 35 of the line, screen column 44.
  EXPECT_EQ(ch_at(5, 10), 201);
  EXPECT_EQ(ch_at(5, 11), 205);
  EXPECT_EQ(row_text(5, 44, 51), "HELP ONE");
  EXPECT_EQ(ch_at(6, 1), 186);
  EXPECT_EQ(row_text(6, 2, 7), "LINE A");
  EXPECT_EQ(ch_at(6, 80), 186);
  EXPECT_EQ(row_text(7, 2, 7), "LINE B");
  EXPECT_EQ(ch_at(8, 1), 200);
  EXPECT_EQ(row_text(8, 2, 79), std::string(78, '\xCD'));
  EXPECT_EQ(ch_at(8, 80), 188);
  EXPECT_TRUE(pool_blocks_free());
}

TEST_F(Help, CallersPlaceOverridesTheHeader) {
  standard_file();
  ui::ahopen();
  ASSERT_EQ(show("101", 3, 1, 1), 0);
  EXPECT_EQ(ch_at(3, 1), 201);
  EXPECT_EQ(ch_at(5, 10), ' ');
}

TEST_F(Help, EmptyHeaderClearsAndStartsAtTheTop) {
  standard_file();
  ui::ahopen();
  ui::setcur(20, 1);
  ui::wrtext("GONE", 4);
  std::string chained;
  ASSERT_EQ(show("103", 0, 0, 0, &chained), 0);
  EXPECT_EQ(chained, "000     ");
  EXPECT_EQ(ch_at(1, 1), 201);
  EXPECT_EQ(row_text(2, 2, 5), "BODY");
  EXPECT_EQ(ch_at(3, 1), 200);
  EXPECT_EQ(row_text(20, 1, 4), "    ");
}

TEST_F(Help, TitlePosition) {
  struct Case {
    int len, column;
  };
  const Case cases[] = {{76, 2}, {77, 2}, {75, 2}, {10, 34}, {1, 39}};
  for (const Case& c : cases) {
    HelpFile f(3);
    std::string title(static_cast<size_t>(c.len), 'T');
    title[0] = 'F';
    f.code(1, "1", 3, 1);
    f.screen(3, 1, {"1,1", title + "   ", std::string(90, 'B'), end_});
    write_file("QDDEFINE.HLP", f.bytes);
    ui::reset_help();
    ui::ahopen();
    ASSERT_EQ(show("1"), 0);
    EXPECT_EQ(ch_at(1, c.column), 'F') << c.len;
    EXPECT_EQ(ch_at(1, c.column - 1), c.column == 2 ? 201 : 205) << c.len;
    EXPECT_EQ(ch_at(1, c.column + c.len), c.column + c.len == 80 ? 187 : 205) << c.len;
    // A body line longer than 77 characters is cut inside the frame.
    EXPECT_EQ(row_text(2, 2, 78), std::string(77, 'B'));
    EXPECT_EQ(ch_at(2, 79), ' ');
    EXPECT_EQ(ch_at(2, 80), 186);
  }
}

TEST_F(Help, HeaderFields) {
  struct Case {
    const char* header;
    int row, col;
    bool cleared;
    const char* chained;
  };
  const Case cases[] = {
      {"5,10,N,102", 5, 10, false, "102     "},
      {"5 10 n 102", 5, 10, false, "102     "},
      {"  7 , 3", 7, 3, true, "000     "},
      {"7,3,Y,12345678X", 7, 3, true, "12345678"},
      {"99,200", 1, 1, true, "000     "},
      {"4,2\x01,N,102", 4, 2, true, "000     "},  // ends at the control character
      {"ABC", 1, 1, true, "000     "},
  };
  for (const Case& c : cases) {
    HelpFile f(3);
    f.code(1, "1", 3, 1);
    f.screen(3, 1, {c.header, "T", end_});
    write_file("QDDEFINE.HLP", f.bytes);
    ui::reset_help();
    ui::ahopen();
    host::reset_video();
    host::write_cell(24, 79, 'K', 7);
    std::string chained;
    ASSERT_EQ(show("1", 0, 0, 0, &chained), 0) << c.header;
    EXPECT_EQ(ch_at(c.row, c.col), 201) << c.header;
    EXPECT_EQ(ch_at(25, 80) != 'K', c.cleared) << c.header;
    EXPECT_EQ(chained, c.chained) << c.header;
  }
}

TEST_F(Help, ChainingWithF10AndTheScreenComesBackExactly) {
  standard_file();
  fill_screen();
  ui::setcur(12, 34);
  host::set_cursor_shape(0x26, 7);
  auto before = screen_copy();
  // F10 goes to "102"; F10 there has no chain: message 2209 takes a key.
  keys({0, 68, 0, 68, 'x'});
  ui::apxhlp("101", 0, 0, 0);
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
  EXPECT_TRUE(same(before, screen_copy()));
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(c, 34);
  uint8_t s = 0, e = 0;
  host::get_cursor_shape(&s, &e);
  EXPECT_EQ(s, 0x26);
  EXPECT_EQ(e, 7);
  EXPECT_TRUE(pool_blocks_free());
}

TEST_F(Help, AnyOtherKeyLeavesHelp) {
  standard_file();
  fill_screen();
  auto before = screen_copy();
  keys({27});
  ui::apxhlp("103", 0, 0, 0);
  EXPECT_EQ(ui::SCRTXT.msg_used, 0);
  EXPECT_TRUE(same(before, screen_copy()));
}

TEST_F(Help, F10WithNoChainShows2209AndLeaves) {
  standard_file();
  fill_screen();
  auto before = screen_copy();
  keys({0, 68, 'x', 'y'});
  ui::apxhlp("103", 0, 0, 0);
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
  EXPECT_EQ(host::kb_peek(), 'y');
  EXPECT_TRUE(same(before, screen_copy()));
}

TEST_F(Help, UnknownCodeShows2210) {
  standard_file();
  fill_screen();
  auto before = screen_copy();
  keys({'x', 'y'});
  ui::apxhlp("999", 0, 0, 0);
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
  EXPECT_EQ(host::kb_peek(), 'y');
  EXPECT_TRUE(same(before, screen_copy()));
  EXPECT_TRUE(pool_blocks_free());
}

TEST_F(Help, MissingFileShows2211AndIsLookedForAgain) {
  std::memcpy(ui::HLPCTL.name, "NOSUCH.HLP  ", 12);
  ui::HLPCTL.name_len = 10;
  keys({'x'});
  ui::apxhlp("101", 0, 0, 0);
  EXPECT_EQ(ui::HLPCTL.count, -1);
  EXPECT_EQ(ui::SCRTXT.msg_used, 1);
  EXPECT_EQ(host::kb_peek(), -1);

  standard_file();
  std::vector<uint8_t> bytes = read_file("QDDEFINE.HLP");
  write_file("NOSUCH.HLP", bytes);
  keys({27});
  ui::apxhlp("101", 0, 0, 0);
  EXPECT_EQ(ui::HLPCTL.count, 5);
}

TEST_F(Help, NoPoolBlockShows2208) {
  standard_file();
  for (int k = 7; k <= core::kPoolBlocks; ++k) core::blkdef(k, 1, 1);
  keys({'x'});
  ui::apxhlp("101", 0, 0, 0);
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_NE(ch_at(5, 10), 201);  // no help screen was drawn
}

TEST_F(Help, LoopingChainStops) {
  standard_file();
  ui::ahopen();
  ASSERT_EQ(show("104"), 0);
  EXPECT_TRUE(pool_blocks_free());
  // The screen ends with its bottom line on the last row.
  EXPECT_EQ(ch_at(25, 1), 200);
}

TEST_F(Help, ChainWithoutItsEndLineStops) {
  HelpFile f(3);
  f.code(1, "1", 3, 1);
  f.screen(3, 1, {"1,1", "TITLE", "ONLY LINE"});  // links to block 0
  write_file("QDDEFINE.HLP", f.bytes);
  ui::ahopen();
  ASSERT_EQ(show("1"), 0);
  EXPECT_EQ(row_text(2, 2, 10), "ONLY LINE");
  EXPECT_EQ(ch_at(3, 1), 200);
}

// Every way help can fail: the numbered message shown (looked at while it
// waits, by letting the input run out there), and with a key to answer it,
// the screen, the cursor and the pool as they were.
TEST_F(Help, FailuresShowTheirMessageAndPutEverythingBack) {
  enum Setup { kMissingFile, kIndexUnreadable, kNoPool, kUnknownCode, kTextUnreadable, kNoChain };
  struct Case {
    const char* name;
    Setup setup;
    const char* code;
    std::vector<int> keys;  // before the message waits
    int message;
    int row;  // where the message is shown
  };
  const Case cases[] = {
      {"missing_file", kMissingFile, "101", {}, 2211, 1},
      {"index_unreadable", kIndexUnreadable, "101", {}, 2211, 1},
      {"no_pool_block", kNoPool, "101", {}, 2208, 21},
      {"unknown_code", kUnknownCode, "999", {}, 2210, 1},
      {"text_block_unreadable", kTextUnreadable, "101", {}, 2210, 1},
      {"no_chained_screen", kNoChain, "103", {0, 68}, 2209, 1},
  };
  host::FaultDos dos(host::real_dos());
  for (const Case& c : cases) {
    for (bool answered : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (answered ? " answered" : " waiting"));
      host::reset_keyboard();
      ui::reset_help();
      dos.clear();
      host::set_dos(&dos);
      standard_file();
      if (c.setup == kMissingFile) {
        // Neither here nor along the PATH.
        std::memcpy(ui::HLPCTL.name, "NOSUCH.HLP  ", 12);
        ui::HLPCTL.name_len = 10;
      }
      if (c.setup == kIndexUnreadable) dos.fail(host::DosCall::Read, host::kErrGeneralFailure, 0, -1, "QDDEFINE.HLP");
      if (c.setup == kTextUnreadable) {
        ui::ahopen();  // the index is read; the text block is not
        ASSERT_GT(ui::HLPCTL.count, 0);
        dos.fail(host::DosCall::Read, host::kErrGeneralFailure, 0, -1, "QDDEFINE.HLP");
      }
      std::vector<int> taken;
      if (c.setup == kNoPool) {
        for (int k = 7; k <= core::kPoolBlocks; ++k) {
          if (core::BUFTAB.entry[k].first != 0) continue;
          core::blkdef(k, 1, 1);
          taken.push_back(k);
        }
      }
      fill_screen();
      ui::setcur(12, 34);
      host::set_cursor_shape(0x26, 7);
      const auto before = screen_copy();
      keys(c.keys);
      if (answered) {
        keys({'x', 'y'});
        ui::apxhlp(c.code, 0, 0, 0);
        EXPECT_EQ(host::kb_peek(), 'y');  // one key answered the message
        // With no help file the message line is cleared and the key-prompt
        // line redrawn, as after any message; anykey clears the row it used
        // for 2208.  Every other row comes back as it was.
        const auto after = screen_copy();
        for (int row = 1; row <= 25; ++row) {
          if (c.message == 2211 && (row == 1 || row == 24)) continue;
          if (c.message == 2208 && row == c.row) continue;
          const size_t at = static_cast<size_t>(row - 1) * host::kCols;
          const std::vector<host::Cell> a(before.begin() + at, before.begin() + at + host::kCols);
          const std::vector<host::Cell> b(after.begin() + at, after.begin() + at + host::kCols);
          EXPECT_TRUE(same(a, b)) << "row " << row;
        }
        int r = 0, col = 0;
        ui::getcur(r, col);
        if (c.message != 2208) {
          EXPECT_EQ(r, 12);
          EXPECT_EQ(col, 34);
        }
      } else {
        EXPECT_THROW(ui::apxhlp(c.code, 0, 0, 0), core::AbortToMainMenu);
        const std::string text = message(c.message);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(row_text(c.row, 1, static_cast<int>(text.size())), text);
        if (c.message == 2211) {
          const char* name = c.setup == kMissingFile ? "NOSUCH.HLP" : "QDDEFINE.HLP";
          EXPECT_NE(text.find(name), std::string::npos) << text;
        }
      }
      // (The abort to the main menu releases every pool block itself.)
      if (answered)
        for (int k : taken) core::blkclr(k);
      EXPECT_TRUE(pool_blocks_free());
      host::set_dos(nullptr);
    }
  }
}

// Records that lie outside the file or their block.
TEST_F(Help, BadRecordsAreRefused) {
  struct Case {
    const char* name;
    int block, pos;   // where the index points
    int words;        // length word of the record found there (-1: keep)
  };
  const Case cases[] = {
      {"block_zero", 0, 1, -1},       {"block_past_the_file", 9, 1, -1},
      {"negative_block", -3, 1, -1},  {"position_zero", 3, 0, -1},
      {"record_past_block", 3, 511, -1}, {"text_past_block", 3, 1, 600},
      {"negative_length", 3, 1, 0xFFFF}, {"text_ends_past_block", 3, 500, 20},
  };
  for (const Case& c : cases) {
    HelpFile f(3);
    f.code(1, "1", c.block, c.pos);
    if (c.block == 3 && c.pos >= 1 && c.pos <= 510) {
      f.line(3, c.pos, 0, 0, "1,1");
      if (c.words >= 0) core::put16(f.at(3, c.pos) + 4, c.words);
    }
    write_file("QDDEFINE.HLP", f.bytes);
    ui::reset_help();
    ui::ahopen();
    EXPECT_NE(show("1"), 0) << c.name;
    EXPECT_TRUE(pool_blocks_free()) << c.name;
  }
  // A bad link after the title ends the screen there.
  HelpFile f(3);
  f.code(1, "1", 3, 1);
  f.line(3, 1, 3, 10, "1,1");
  f.line(3, 10, 3, 600, "TITLE");
  write_file("QDDEFINE.HLP", f.bytes);
  ui::reset_help();
  ui::ahopen();
  ASSERT_EQ(show("1"), 0);
  EXPECT_EQ(ch_at(1, 1), 201);
  EXPECT_EQ(ch_at(2, 1), 200);
}

TEST_F(Help, ShortFileIsNotOpened) {
  write_file("QDDEFINE.HLP", std::vector<uint8_t>(100, 0));
  ui::ahopen();
  EXPECT_EQ(ui::HLPCTL.count, -1);
}

}  // namespace
