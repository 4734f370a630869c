// Tests of macro definition (macdef) through raw keys, and of the macro
// list (maclst): replacing, removing, the 40-entry and 512-byte limits, the
// quiet mode during playback, paging.
#include <cstring>

#include "macros/macro.h"
#include "macro_env.h"
#include "shell/define.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

constexpr int kShiftF1 = 84;
constexpr int kF2 = 60;
constexpr int kF5 = 63;
constexpr int kF6 = 64;

class MacDef : public qdtest::MacroEnv {
 protected:
  // The text of the macro bound to `key`, or "<none>".
  static std::string text_of(int key) {
    const macros::MacTab& t = macros::MACTAB;
    for (int k = 1; k <= t.count; ++k) {
      if (t.key[k] == key)
        return std::string(reinterpret_cast<const char*>(t.pool) + t.start[k] - 1,
                           static_cast<size_t>(t.len[k]));
    }
    return "<none>";
  }
  // Runs macdef on the keys given (the define key itself was the key that
  // started it).
  static void define(const std::vector<int>& keys) {
    push(keys);
    macros::macdef();
  }
  // Puts macros straight into the table: one per key, texts packed.
  static void preset(const std::vector<std::pair<int, std::string>>& macs) {
    macros::MacTab& t = macros::MACTAB;
    int pos = 1;
    t.count = 0;
    for (const auto& [key, text] : macs) {
      ++t.count;
      t.key[t.count] = static_cast<int16_t>(key);
      t.start[t.count] = static_cast<int16_t>(pos);
      t.len[t.count] = static_cast<int16_t>(text.size());
      std::memcpy(t.pool + pos - 1, text.data(), text.size());
      pos += static_cast<int>(text.size());
    }
  }
};

TEST_F(MacDef, DefinesAMacroOnF5) {
  define({0, kF5, 'A', 'B', 13, 0, kShiftF1});
  ASSERT_EQ(macros::MACTAB.count, 1);
  EXPECT_EQ(macros::MACTAB.key[1], kF5);
  EXPECT_EQ(macros::MACTAB.start[1], 1);
  EXPECT_EQ(text_of(kF5), "AB\r");
  EXPECT_TRUE(macros::mactab_valid());
  EXPECT_TRUE(queue_empty());
}

TEST_F(MacDef, ExtendedKeysAreStoredAsZeroAndScanCode) {
  define({0, kF5, 'x', 0, 72, 27, 8, 0, kShiftF1});
  EXPECT_EQ(text_of(kF5), std::string("x\0\x48\x1b\x08", 5));
}

TEST_F(MacDef, RunsFromTheKeyReaderAndReplays) {
  push({0, kShiftF1, 0, kF5, 'A', 'B', 13, 0, kShiftF1, 'z'});
  EXPECT_EQ(ui::spchin(), 'z');  // the definition keys are not delivered
  EXPECT_EQ(text_of(kF5), "AB\r");
  push({0, kF5});
  EXPECT_EQ(ui::spchin(), 'A');
  EXPECT_EQ(ui::spchin(), 'B');
  EXPECT_EQ(ui::spchin(), 13);
}

TEST_F(MacDef, ReplacingPutsTheNewTextAfterTheOthers) {
  define({0, kF5, 'A', 'B', 0, kShiftF1});
  define({0, kF6, 'C', 'D', 0, kShiftF1});
  define({0, kF5, 'X', 'Y', 'Z', 0, kShiftF1});
  const macros::MacTab& t = macros::MACTAB;
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.key[1], kF6);
  EXPECT_EQ(t.start[1], 1);
  EXPECT_EQ(t.len[1], 2);
  EXPECT_EQ(t.key[2], kF5);
  EXPECT_EQ(t.start[2], 3);
  EXPECT_EQ(text_of(kF6), "CD");
  EXPECT_EQ(text_of(kF5), "XYZ");
  EXPECT_TRUE(macros::mactab_valid());
}

TEST_F(MacDef, RemovingTheMiddleMacroClosesTheGap) {
  preset({{59, "one"}, {60, "two"}, {61, "three"}});
  define({0, 60, 0, kShiftF1});
  const macros::MacTab& t = macros::MACTAB;
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(text_of(59), "one");
  EXPECT_EQ(text_of(61), "three");
  EXPECT_EQ(t.start[2], 4);
  EXPECT_TRUE(macros::mactab_valid());
}

TEST_F(MacDef, ShiftF1AtOnceRemovesTheMacro) {
  define({0, kF5, 'A', 'B', 0, kShiftF1});
  define({0, kF5, 0, kShiftF1});
  EXPECT_EQ(macros::MACTAB.count, 0);
  EXPECT_EQ(text_of(kF5), "<none>");
  // An empty macro on a key without one changes nothing either.
  define({0, kF6, 0, kShiftF1});
  EXPECT_EQ(macros::MACTAB.count, 0);
}

TEST_F(MacDef, NoMacroKeyEndsWithoutChange) {
  struct Case {
    const char* label;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"ordinary key", {'q'}},
      {"Enter", {13}},
      {"Shift-F1 as the macro key", {0, kShiftF1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    macros::reset_macros();
    preset({{kF5, "AB"}});
    push({'s'});  // must stay unread
    define(c.keys);
    EXPECT_EQ(macros::MACTAB.count, 1);
    EXPECT_EQ(text_of(kF5), "AB");
    EXPECT_EQ(ui::keyget(), 's');
  }
}

TEST_F(MacDef, FortyFirstKeyRecordsNothing) {
  std::vector<std::pair<int, std::string>> macs;
  std::vector<int> keys;
  for (int k = 59; k <= 68; ++k) keys.push_back(k);
  for (int k = 94; k <= 113; ++k) keys.push_back(k);
  for (int k : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) keys.push_back(k);
  ASSERT_EQ(keys.size(), 40u);
  for (int k : keys) macs.push_back({k, "m"});
  preset(macs);
  push({'Z'});
  define({0, 115});
  EXPECT_EQ(macros::MACTAB.count, 40);
  EXPECT_EQ(text_of(115), "<none>");
  EXPECT_EQ(ui::keyget(), 'Z');  // nothing was read for the text
  // Replacing one of the forty still works: it is removed first.
  define({0, 59, 'n', 'e', 'w', 0, kShiftF1});
  EXPECT_EQ(macros::MACTAB.count, 40);
  EXPECT_EQ(text_of(59), "new");
  EXPECT_EQ(macros::MACTAB.key[40], 59);
}

TEST_F(MacDef, PoolLimitShows2118AndWaitsForOneKey) {
  exhaust_pool_blocks();  // no screen copy: what is shown stays visible
  ui::apxclr(1, 25);
  preset({{59, std::string(510, 'x')}});
  push({'s'});
  define({0, kF2, 'a', 'b', 'c', 'k'});
  EXPECT_EQ(text_of(kF2), "ab");
  EXPECT_TRUE(macros::mactab_valid());
  EXPECT_EQ(ui::keyget(), 's');  // 'k' answered the message
  const std::string m = msg(2118);
  if (!m.empty()) {
    EXPECT_NE(screen_text().find(m), std::string::npos) << screen_text();
  }
}

TEST_F(MacDef, PoolFullRightAfterTheZeroDropsIt) {
  preset({{59, std::string(510, 'x')}});
  push({'s'});
  define({0, kF2, 'a', 0, 72, 'k'});
  EXPECT_EQ(text_of(kF2), "a");  // no lone 0 at the end
  EXPECT_EQ(ui::keyget(), 's');

  // With only the 0 fitting, the macro would hold nothing: not kept.
  macros::reset_macros();
  preset({{59, std::string(511, 'x')}});
  push({'s'});
  define({0, kF2, 0, 72, 'k'});
  EXPECT_EQ(macros::MACTAB.count, 1);
  EXPECT_EQ(text_of(kF2), "<none>");
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(MacDef, ExtendedKeyThatDoesNotFitIsTakenWholeBeforeTheWait) {
  preset({{59, std::string(510, 'x')}});
  push({'s'});
  // Two bytes free: "ab" fills them; Up does not fit at all.  Its scan code
  // must not be taken as the answer to the message.
  define({0, kF2, 'a', 'b', 0, 72, 'k'});
  EXPECT_EQ(text_of(kF2), "ab");
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(MacDef, ExactlyFullPoolEndsNormallyWithShiftF1) {
  preset({{59, std::string(510, 'x')}});
  push({'s'});
  define({0, kF2, 'a', 'b', 0, kShiftF1});
  EXPECT_EQ(text_of(kF2), "ab");
  EXPECT_EQ(ui::keyget(), 's');  // no wait for a key
}

TEST_F(MacDef, ScreenComesBackExactly) {
  ui::apxclr(1, 25);
  ui::setcur(7, 12);
  ui::wrtext("keep me", 7);
  ui::setcur(7, 12);
  const auto before = screen_cells();
  define({0, kF5, 'A', 0, kShiftF1});
  EXPECT_EQ(screen_cells(), before);
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(c, 12);
  // The screen-copy block was given back.
  for (int b = 7; b <= core::kPoolBlocks; ++b) EXPECT_EQ(core::BUFTAB.entry[b].first, 0);
}

TEST_F(MacDef, QuietDuringPlayback) {
  write_file("PLAY.KEY", {0, kF5, 'A', 'B', 0, kShiftF1});
  ASSERT_TRUE(macros::start_playback("PLAY.KEY"));
  ui::apxclr(1, 25);
  ui::setcur(3, 4);
  ui::wrtext("screen", 6);
  const auto before = screen_cells();
  const int top = core::BUFTAB.top;
  macros::macdef();
  EXPECT_EQ(text_of(kF5), "AB");
  EXPECT_EQ(screen_cells(), before);
  EXPECT_EQ(core::BUFTAB.top, top);  // no screen copy taken
  (void)macros::fcbclo(macros::MACCTL.fcb);
  macros::MACCTL.playback = 0;
}

TEST_F(MacDef, AbortWhileRecordingLeavesAWholeTable) {
  push({0, kF5, 'A', 'B'});  // then input ends: the abort
  EXPECT_THROW(macros::macdef(), core::AbortToMainMenu);
  host::clear_break();
  EXPECT_TRUE(macros::mactab_valid());
  EXPECT_EQ(text_of(kF5), "AB");
}

// --- maclst ---------------------------------------------------------------

class MacLst : public MacDef {
 protected:
  // The screen text chdisp gives for a key, drawn on a scratch screen.
  static std::string name_of(int key, int kind) {
    std::vector<int> keep = screen_cells();
    ui::apxclr(1, 25);
    macros::chdisp(key, kind);
    std::string s = row_text(1);
    put_cells(keep);
    return s;
  }
};

TEST_F(MacLst, NothingHappensWithoutMacros) {
  push({'s'});
  const auto before = screen_cells();
  macros::maclst();
  EXPECT_EQ(screen_cells(), before);
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(MacLst, ListsNameAndTextThenWaits) {
  ASSERT_FALSE(msg(2032).empty()) << "LIBRARY.MSG has no key names yet";
  preset({{kF5, "AB"}, {kF2, std::string("x\0\x48", 3)}});
  const std::string f5 = name_of(kF5, 0);
  const std::string f2 = name_of(kF2, 0);
  const std::string up = name_of(72, 0);
  exhaust_pool_blocks();
  ui::apxclr(1, 25);
  push({'k', 's'});
  macros::maclst();
  EXPECT_EQ(row_text(1), f5 + " = AB");
  EXPECT_EQ(row_text(2), f2 + " = x" + up);
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(MacLst, EnterEndsTheLineAndLongTextsAreIndented) {
  ASSERT_FALSE(msg(2013).empty()) << "LIBRARY.MSG has no key names yet";
  preset({{kF5, std::string("A\rB")}, {kF6, std::string(100, 'w')}});
  const std::string f5 = name_of(kF5, 0);
  const std::string enter = name_of(13, 1);
  exhaust_pool_blocks();
  ui::apxclr(1, 25);
  push({'k'});
  macros::maclst();
  EXPECT_EQ(row_text(1), f5 + " = A" + enter);
  EXPECT_EQ(row_text(2), "   B");
  // The 100-character text wraps after column 70 onto indented lines.
  EXPECT_EQ(row_text(4).substr(0, 4), "   w");
  EXPECT_LE(row_text(3).size(), 71u);
}

TEST_F(MacLst, PagesAtRow23AndEscStops) {
  std::vector<std::pair<int, std::string>> macs;
  for (int k = 59; k <= 68; ++k) macs.push_back({k, "a"});
  for (int k = 94; k <= 113; ++k) macs.push_back({k, "b"});
  preset(macs);  // 30 macros, one line each
  exhaust_pool_blocks();
  ui::apxclr(1, 25);
  push({27, 'k', 's'});  // Esc at the page prompt, a key for the last wait
  macros::maclst();
  EXPECT_EQ(ui::keyget(), 's');
  // The first page ran to row 23; the listing stopped there.
  EXPECT_FALSE(row_text(22).empty());
  const std::string more = msg(2102);
  if (!more.empty()) {
    EXPECT_NE(screen_text().find(more), std::string::npos);
  }
}

TEST_F(MacLst, PagingOnShowsTheRest) {
  ASSERT_FALSE(msg(2032).empty()) << "LIBRARY.MSG has no key names yet";
  std::vector<std::pair<int, std::string>> macs;
  for (int k = 59; k <= 68; ++k) macs.push_back({k, "a"});
  for (int k = 94; k <= 113; ++k) macs.push_back({k, "b"});
  preset(macs);
  const std::string last = name_of(113, 0) + " = b";
  exhaust_pool_blocks();
  ui::apxclr(1, 25);
  push({' ', 0, 72, 's'});  // any key at the page prompt; Up for the wait
  macros::maclst();
  EXPECT_EQ(ui::keyget(), 's');
  EXPECT_NE(screen_text().find(last), std::string::npos) << screen_text();
}

}  // namespace
