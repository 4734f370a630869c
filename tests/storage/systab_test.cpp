// The system-table kit: finding a table by name and refusing one of another
// layout untouched, creating one at the catalog limits, and the row chain
// bookkeeping of appends, deletes and taking back an unfinished change.
#include <cstring>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "db_fixture.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"

namespace {

using namespace dbtest;
using storage::ATTTAB;
using storage::DBSTATE;
using storage::RELTAB;

// Runs the system-table kit against a real catalog: each test starts with the new database SALES
// open, has systab create or find SYSLOG, and compares the shared tables RELTAB and ATTTAB, the
// messages shown and the rows read back with what it expects. log_table gives the layout, log_row
// packs a row for it, and add and seqs write and read the row chain. Catalog slots count from 1,
// so a table made in an empty catalog is number 1. Tests that leave an unsound catalog mark the
// directory as damaged first, since its teardown checks the databases in it.
constexpr int kLayoutMsg = 2140;
constexpr int kFullMsg = 2139;

// Our own layout: LOGNAME TEXT 8 at word 1, LOGSEQ INTEGER at word 5,
// LOGNOTE TEXT 5 at word 7; rows of 9 words.
const storage::SysColumn kCols[] = {
    {"LOGNAME", 3, 8, 1},
    {"LOGSEQ", 1, 1, 5},
    {"LOGNOTE", 3, 5, 7},
};

// Returns a fresh description that a test may alter before passing it on; the limits, exact and
// check_namesakes keep their defaults here. Names and passwords are 8 bytes padded with blanks,
// without a terminating zero. Both catalog-full messages get the same number, so a test sees that
// a limit was hit but not which one.
storage::SysTable log_table() {
  storage::SysTable d;
  std::memcpy(d.name, "SYSLOG  ", 8);
  d.columns = kCols;
  d.column_count = 3;
  d.row_words = 9;
  std::memcpy(d.read_pw, "NONE    ", 8);
  std::memcpy(d.modify_pw, "OWNERPW ", 8);
  d.msg_layout = kLayoutMsg;
  d.msg_tables = kFullMsg;
  d.msg_columns = kFullMsg;
  return d;
}

// Word p of the layout starts at byte 2 * (p - 1): LOGNAME at byte 0, LOGSEQ (word 5) at byte 8,
// LOGNOTE (word 7) at byte 12, left blank. The name must have at most 8 characters, since the
// number is stored over whatever follows them.
std::vector<int16_t> log_row(const char* name, int32_t seq) {
  uint8_t b[18];
  std::memset(b, ' ', sizeof b);
  std::memcpy(b, name, std::strlen(name));
  core::put32(b + 8, seq);
  std::vector<int16_t> w(9);
  for (int i = 0; i < 9; ++i) w[i] = core::get16(b + 2 * i);
  return w;
}

class SysTab : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can rely on an
    // open database.
    ASSERT_EQ(make("SALES"), 0);
  }
  void TearDown() override {
    // Closed before the base fixture goes, in the reverse order of SetUp.
    storage::dbclos();
    DbTest::TearDown();
  }
  // Appends a plain table of one column (name, type, length) to the catalog.
  static void user_table(const char* name, const char* col, int type, int len) {
    int t = ++RELTAB.count;
    std::memcpy(RELTAB.name[t], n8(name).data(), 8);
    // Taken before ATTTAB.count goes up, hence the + 1: with 3 columns in the catalog the new one
    // gets slot 4.
    RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
    RELTAB.col_count[t] = 1;
    RELTAB.row_len[t] = 4;
    int a = ++ATTTAB.count;
    std::memcpy(ATTTAB.name[a], n8(col).data(), 8);
    ATTTAB.word_pos[a] = 1;
    ATTTAB.type[a] = static_cast<int16_t>(type);
    ATTTAB.length[a] = static_cast<int16_t>(len);
  }
  // The sequence numbers of the table's live rows, in chain order.
  static std::vector<int> seqs(int t) {
    std::vector<int> out;
    // The loop never changes the address itself; it relies on getrow to move it on to the next
    // row. An empty table starts from 0 and ends at the first call.
    int32_t a = RELTAB.first_row[t];
    for (;;) {
      int pos = 0, words = 0;
      storage::getrow(2, a, pos, words);
      if (core::DBSTAT != 0) break;
      // pos is the row's place in POOL; the 8 bytes skipped are LOGNAME, which brings the read to
      // LOGSEQ.
      out.push_back(core::get32(reinterpret_cast<const uint8_t*>(core::POOL + pos) + 8));
    }
    // -1 is the normal end of the chain. Another status means a read failed: the test is marked
    // failed, and the rows read so far are still returned.
    EXPECT_EQ(core::DBSTAT, -1);
    return out;
  }
  static void add(int t, const char* name, int seq) {
    auto r = log_row(name, seq);
    // A failed assertion leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_EQ(storage::sysadd(3, t, r.data(), 9), 0);
  }
  // Forgets the messages shown so far, so a repeat of the same message
  // counts again.
  void forget_messages() {
    messages();
    host::close_screen_log();
    ASSERT_TRUE(host::open_screen_log(logdir_.file("screen.log")));
  }
  static void reopen() {
    // After this the catalog has to come from the files, so what a test then finds shows what was
    // stored and not what was left in memory.
    storage::dbclos();
    ASSERT_EQ(open("SALES"), 0);
  }
};

TEST_F(SysTab, CreatesTheTableWithItsLayoutOnceAndFindsItAfterReopening) {
  user_table("CUSTOMER", "LOGNAME", 3, 8);  // a namesake of the same type and length
  // Cleared after the setup, so that the 1 expected below has to come from systab.
  DBSTATE.changed = 0;
  int t = storage::systab(log_table(), 1);
  ASSERT_EQ(t, 2);
  EXPECT_EQ(DBSTATE.changed, 1);
  EXPECT_EQ(RELTAB.count, 2);
  EXPECT_EQ(std::string(RELTAB.name[2], 8), "SYSLOG  ");
  EXPECT_EQ(std::string(RELTAB.read_pw[2], 8), "NONE    ");
  EXPECT_EQ(std::string(RELTAB.modify_pw[2], 8), "OWNERPW ");
  EXPECT_EQ(RELTAB.row_len[2], 9);
  EXPECT_EQ(RELTAB.col_count[2], 3);
  EXPECT_EQ(RELTAB.row_count[2], 0);
  EXPECT_EQ(RELTAB.first_row[2], 0);
  EXPECT_EQ(RELTAB.last_row[2], 0);
  // CUSTOMER holds column slot 1, so the three new columns take slots 2 to 4 and the count becomes
  // 4.
  EXPECT_EQ(RELTAB.first_col[2], 2);
  EXPECT_EQ(ATTTAB.count, 4);
  const char* names[] = {"LOGNAME ", "LOGSEQ  ", "LOGNOTE "};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(std::string(ATTTAB.name[2 + j], 8), names[j]);
    EXPECT_EQ(ATTTAB.word_pos[2 + j], kCols[j].word_pos);
    EXPECT_EQ(ATTTAB.type[2 + j], kCols[j].type);
    EXPECT_EQ(ATTTAB.length[2 + j], kCols[j].length);
    EXPECT_EQ(ATTTAB.root[2 + j], 0);
  }
  // A second call with the create flag finds the table and returns the same number without adding
  // another.
  EXPECT_EQ(storage::systab(log_table(), 1), 2);
  EXPECT_EQ(RELTAB.count, 2);
  reopen();
  EXPECT_EQ(storage::sysfnd(log_table()), 2);
  EXPECT_EQ(ATTTAB.count, 4);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SysTab, FindOnlyNeverCreates) {
  // A missing table gives 0 without a message; a table of the wrong layout gives -1 from sysfnd
  // and a message, as the refusal test below shows.
  EXPECT_EQ(storage::sysfnd(log_table()), 0);
  EXPECT_EQ(storage::systab(log_table(), 0), 0);
  EXPECT_EQ(RELTAB.count, 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SysTab, TheNameIsFoundWhateverItsCase) {
  ASSERT_EQ(storage::systab(log_table(), 1), 1);
  storage::SysTable d = log_table();
  std::memcpy(d.name, "syslog  ", 8);
  EXPECT_EQ(storage::sysfnd(d), 1);
}

// One stored layout that differs from the expected one in one way.
struct Damage {
  const char* what;
  // Edits the catalog in memory just after SYSLOG was made as table 1, so its columns are slots 1
  // to 3.
  void (*apply)();
  bool exact_only;  // refused only when the whole layout must match
};

TEST_F(SysTab, ATableOfAnotherLayoutIsRefusedAndLeftAsItIs) {
  dir_.damaged_on_purpose();  // damaged on purpose
  // In the last case, three columns from slot 799 would reach slot 801, past the 800 slots the
  // catalog has.
  const Damage cases[] = {
      {"column type", [] { ATTTAB.type[2] = 4; }, false},
      {"TEXT length", [] { ATTTAB.length[1] = 9; }, false},
      {"word position", [] { ATTTAB.word_pos[3] = 8; }, false},
      {"column name", [] { std::memcpy(ATTTAB.name[2], "LOGSEQX ", 8); }, false},
      {"columns swapped", [] { std::swap(ATTTAB.name[1], ATTTAB.name[2]); }, false},
      {"a column fewer", [] { RELTAB.col_count[1] = 2; }, false},
      {"a column more",
       [] {
         // Slot 4 directly follows the table's own three, so the first three columns still match;
         // the extra one starts at word 10, just past the 9 words of the row.
         RELTAB.col_count[1] = 4;
         ATTTAB.count = 4;
         std::memcpy(ATTTAB.name[4], "EXTRA   ", 8);
         ATTTAB.type[4] = 1;
         ATTTAB.length[4] = 1;
         ATTTAB.word_pos[4] = 10;
       },
       true},
      {"row length", [] { RELTAB.row_len[1] = 10; }, true},
      {"columns past the catalog", [] { RELTAB.first_col[1] = 799; }, false},
  };
  for (const Damage& c : cases) {
    for (bool exact : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (exact ? " (exact)" : ""));
      // Each run starts from an empty catalog, so one case's damage cannot carry over into the
      // next.
      storage::reset_catalog();
      ASSERT_EQ(storage::systab(log_table(), 1), 1);
      c.apply();
      // Copied after the damage, so the comparisons below show that neither call repaired,
      // extended or replaced the refused entry.
      storage::RelTab rel = RELTAB;
      storage::AttTab att = ATTTAB;
      forget_messages();
      storage::SysTable d = log_table();
      d.exact = exact;
      // A changed row length, for example, is accepted with exact off (false || !true) and refused
      // with it on.
      bool refused = exact || !c.exact_only;
      EXPECT_EQ(storage::sysfnd(d), refused ? -1 : 1);
      // The create flag is on, yet a refused table must not lead to a second SYSLOG: systab
      // returns 0 where sysfnd returns -1.
      EXPECT_EQ(storage::systab(d, 1), refused ? 0 : 1);
      EXPECT_EQ(shown(messages(), kLayoutMsg), refused);
      EXPECT_EQ(std::memcmp(&rel, &RELTAB, sizeof rel), 0);
      EXPECT_EQ(std::memcmp(&att, &ATTTAB, sizeof att), 0);
    }
  }
}

TEST_F(SysTab, ANamesakeColumnOfAnotherTypeOrLengthPreventsCreating) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  struct Case {
    int type, length;
    // LOGNAME is type 3, length 8, so only the first case agrees with it; the others differ in
    // length, in type, or in both.
    bool created;
  } cases[] = {{3, 8, true}, {3, 7, false}, {8, 1, false}, {1, 1, false}};
  for (const Case& c : cases) {
    // The trace number joins both values: type 3 with length 7 shows as 307.
    SCOPED_TRACE(c.type * 100 + c.length);
    storage::reset_catalog();
    user_table("ORDERS", "logname", c.type, c.length);
    forget_messages();
    EXPECT_EQ(storage::systab(log_table(), 1), c.created ? 2 : 0);
    EXPECT_EQ(RELTAB.count, c.created ? 2 : 1);
    EXPECT_EQ(shown(messages(), kLayoutMsg), !c.created);
  }
  // A caller that allows other namesakes says so.
  storage::reset_catalog();
  // LOGSEQ is an INTEGER in our layout and TEXT 20 here, a clash that would prevent creating if
  // namesakes were checked.
  user_table("ORDERS", "LOGSEQ", 3, 20);
  storage::SysTable d = log_table();
  d.check_namesakes = false;
  EXPECT_EQ(storage::systab(d, 1), 2);
}

TEST_F(SysTab, CreatingStopsExactlyAtTheCatalogLimits) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  struct Case {
    // The needed counts include the new table and its columns. 791 + 9 = 800 still fits, while 792
    // + 9 = 801 is refused although the three columns alone would fit. A count of 0 asks for no
    // more than the table itself takes.
    int tables, columns, tables_needed, columns_needed;
    bool created;
  } cases[] = {
      {79, 0, 0, 0, true},      // the 80th table
      {80, 0, 0, 0, false},
      {78, 0, 2, 0, true},      // room for two tables asked for
      {79, 0, 2, 0, false},
      {1, 797, 0, 0, true},     // the last three column slots
      {1, 798, 0, 0, false},
      {1, 791, 0, 9, true},     // a caller keeping one slot spare
      {1, 792, 0, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tables) + " tables, " + std::to_string(c.columns) + " columns");
    storage::reset_catalog();
    RELTAB.count = static_cast<int16_t>(c.tables);
    ATTTAB.count = static_cast<int16_t>(c.columns);
    for (int t = 1; t <= c.tables; ++t) {
      // The filler names only have to differ from SYSLOG, so that systab goes on to create.
      std::memcpy(RELTAB.name[t], n8("T" + std::to_string(t)).data(), 8);
      RELTAB.first_col[t] = 1;
    }
    storage::SysTable d = log_table();
    d.tables_needed = c.tables_needed;
    d.columns_needed = c.columns_needed;
    forget_messages();
    EXPECT_EQ(storage::systab(d, 1), c.created ? c.tables + 1 : 0);
    // A refusal must leave both counts as they were, with no table entry lacking its columns and
    // no columns lacking a table.
    EXPECT_EQ(RELTAB.count, c.created ? c.tables + 1 : c.tables);
    EXPECT_EQ(ATTTAB.count, c.created ? c.columns + 3 : c.columns);
    EXPECT_EQ(shown(messages(), kFullMsg), !c.created);
  }
}

TEST_F(SysTab, AppendedRowsKeepTheChainAndCountAndSurviveReopening) {
  int t = storage::systab(log_table(), 1);
  ASSERT_EQ(t, 1);
  add(t, "A", 1);
  int32_t first = RELTAB.first_row[t];
  EXPECT_EQ(first, 1);
  EXPECT_EQ(RELTAB.last_row[t], first);
  add(t, "B", 2);
  add(t, "C", 3);
  EXPECT_EQ(RELTAB.first_row[t], first);
  // The rows start at 1, 29 and 57, each 28 bytes after the one before.
  EXPECT_EQ(RELTAB.last_row[t], 1 + 2 * 28);  // rows of 10 + 18 bytes
  EXPECT_EQ(RELTAB.row_count[t], 3);
  EXPECT_EQ(seqs(t), (std::vector<int>{1, 2, 3}));
  storage::dbflsh(0);
  reopen();
  EXPECT_EQ(RELTAB.row_count[t], 3);
  EXPECT_EQ(seqs(t), (std::vector<int>{1, 2, 3}));
}

TEST_F(SysTab, AFailedAppendLeavesTheCatalogEntryAlone) {
  int t = storage::systab(log_table(), 1);
  add(t, "A", 1);
  // Taken with one row in the table, so its row addresses and count are not zero and a failed
  // append that cleared or raised them would show.
  storage::RelTab before = RELTAB;
  // One word is allocated even though the first call passes a length of 0, so both calls get a
  // pointer to real storage.
  std::vector<int16_t> none(1);
  keys(2);
  EXPECT_NE(storage::sysadd(3, t, none.data(), 0), 0);  // a row of no words
  EXPECT_NE(storage::sysadd(3, 9, none.data(), 1), 0);  // no such table
  EXPECT_EQ(std::memcmp(&before, &RELTAB, sizeof before), 0);
}

TEST_F(SysTab, DeletesEveryMatchingRowWhereverItIs) {
  int t = storage::systab(log_table(), 1);
  // The matching rows stand first, in the middle and last, so the delete has to mend the start of
  // the chain, a link inside it and its end.
  add(t, "X", 1);
  add(t, "Y", 2);
  add(t, "X", 3);
  add(t, "Z", 4);
  add(t, "X", 5);
  DBSTATE.changed = 0;
  auto is_x = [](const uint8_t* row, int bytes) { return bytes >= 8 && row[0] == 'X'; };
  EXPECT_EQ(storage::sysdel(3, t, is_x), 3);
  EXPECT_EQ(DBSTATE.changed, 1);
  EXPECT_EQ(RELTAB.row_count[t], 2);
  EXPECT_EQ(seqs(t), (std::vector<int>{2, 4}));
  // Nothing matches any more, so the count returned is 0.
  EXPECT_EQ(storage::sysdel(3, t, is_x), 0);
  // Rows added after a delete join the chain behind the survivors.
  add(t, "X", 6);
  EXPECT_EQ(seqs(t), (std::vector<int>{2, 4, 6}));
  storage::dbflsh(0);
  reopen();
  EXPECT_EQ(seqs(t), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(RELTAB.row_count[t], 3);
}

TEST_F(SysTab, MatchSeesTheRowsStoredBytes) {
  int t = storage::systab(log_table(), 1);
  add(t, "A", 7);
  std::vector<int> sizes;
  (void)storage::sysdel(3, t, [&](const uint8_t* row, int bytes) {
    sizes.push_back(bytes);
    return core::get32(row + 8) == 7;
  });
  // One call for the one row, with its nine data words; the other 10 of the 28 bytes a row takes
  // are not counted, which is why LOGSEQ is found at byte 8.
  EXPECT_EQ(sizes, std::vector<int>{18});
  EXPECT_EQ(RELTAB.row_count[t], 0);
}

TEST_F(SysTab, UndoTakesBackOnlyTheRowsAppendedSinceTheMark) {
  int t = storage::systab(log_table(), 1);
  add(t, "A", 1);
  add(t, "B", 2);
  storage::RelTab before = RELTAB;
  storage::SysMark m = storage::sysmrk(t);
  add(t, "C", 3);
  add(t, "D", 4);
  ASSERT_EQ(storage::sysund(3, m), 0);
  // The whole table is compared, so the addresses and the count must be back as they were, for
  // other tables too.
  EXPECT_EQ(std::memcmp(&before, &RELTAB, sizeof before), 0);
  EXPECT_EQ(seqs(t), (std::vector<int>{1, 2}));
  // The chain goes on from the marked row.
  add(t, "E", 5);
  // Reading 5 straight after 2 shows that row B no longer leads to the rows taken back.
  EXPECT_EQ(seqs(t), (std::vector<int>{1, 2, 5}));
  storage::dbflsh(0);
  reopen();
  EXPECT_EQ(seqs(t), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(RELTAB.row_count[t], 3);
}

TEST_F(SysTab, UndoOnAnEmptyTableEmptiesItAgain) {
  int t = storage::systab(log_table(), 1);
  // The mark is taken while the table has no last row, so the undo has no row to cut the chain
  // after and must clear both ends instead.
  storage::SysMark m = storage::sysmrk(t);
  add(t, "A", 1);
  add(t, "B", 2);
  ASSERT_EQ(storage::sysund(3, m), 0);
  EXPECT_EQ(RELTAB.first_row[t], 0);
  EXPECT_EQ(RELTAB.last_row[t], 0);
  EXPECT_EQ(RELTAB.row_count[t], 0);
  EXPECT_TRUE(seqs(t).empty());
  add(t, "C", 3);
  EXPECT_EQ(seqs(t), (std::vector<int>{3}));
  // Nothing appended since the mark: nothing changes.
  storage::RelTab before = RELTAB;
  storage::SysMark m2 = storage::sysmrk(t);
  ASSERT_EQ(storage::sysund(3, m2), 0);
  EXPECT_EQ(std::memcmp(&before, &RELTAB, sizeof before), 0);
}

TEST_F(SysTab, UndoOfAChangeThatDeletedThenAppendedKeepsTheDeletes) {
  // A rewrite of one entry: delete its rows, append the new ones, fail.
  int t = storage::systab(log_table(), 1);
  add(t, "K", 1);
  add(t, "R", 2);
  add(t, "K", 3);
  storage::SysMark m = storage::sysmrk(t);
  // The deleted row lies before the marked last row (K, 3), so the row the undo goes back to is
  // still in the chain.
  EXPECT_EQ(storage::sysdel(3, t, [](const uint8_t* r, int) { return r[0] == 'R'; }), 1);
  add(t, "R", 4);
  add(t, "R", 5);
  ASSERT_EQ(storage::sysund(3, m), 0);
  EXPECT_EQ(seqs(t), (std::vector<int>{1, 3}));
  // The count was 3 at the mark, 2 after the delete and 4 after the appends. The undo must come to
  // 2, so putting back the marked count would be wrong.
  EXPECT_EQ(RELTAB.row_count[t], 2);
  EXPECT_EQ(RELTAB.last_row[t], m.last_row);
}

}  // namespace
