// The column screen on a table loaded from the catalog, as the table-change
// screens use it: loading, the index question's answers, a type change the
// stored rows refuse, and a table too wide for the screen.
#include "table_env.h"

#include "define/tables/attfil.h"
#include "storage/systables/systab.h"

namespace {

using namespace tabletest;
using define::TableWork;
using storage::ATTTAB;
using storage::RELTAB;

class StoredTest : public TableEnv {
 protected:
  struct Col {
    const char* name;
    int type, length;
    int32_t root;
  };
  // Puts a table into the catalog and loads it into the work area.
  static int stored(const char* name, std::initializer_list<Col> cols, int rows) {
    int t = ++RELTAB.count;
    core::setfield(RELTAB.name[t], 8, name);
    RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
    RELTAB.col_count[t] = static_cast<int16_t>(cols.size());
    RELTAB.row_count[t] = rows;
    int w = 1;
    for (const Col& c : cols) {
      int k = ++ATTTAB.count;
      core::setfield(ATTTAB.name[k], 8, c.name);
      ATTTAB.type[k] = static_cast<int16_t>(c.type);
      ATTTAB.length[k] = static_cast<int16_t>(c.length);
      ATTTAB.root[k] = c.root;
      ATTTAB.word_pos[k] = static_cast<int16_t>(w);
      w += define::tablen(c.type, c.length);
    }
    RELTAB.row_len[t] = static_cast<int16_t>(w - 1);
    return t;
  }
  static void load(int t) {
    TableWork.tableNo = static_cast<int16_t>(t);
    ASSERT_EQ(define::ldrel(), 0);
  }
};

TEST_F(StoredTest, LoadFillsTheWorkAreaFromTheCatalog) {
  int t = stored("CUSTOMER", {{"NAME", 3, 20, 7}, {"BAL", 6, 1, 0}, {"NOTE", 8, 1, 0}}, 3);
  load(t);
  EXPECT_EQ(TableWork.colCount, 3);
  EXPECT_EQ(std::string(TableWork.tableName, 8), n8("CUSTOMER"));
  EXPECT_EQ(std::string(TableWork.origTableName, 8), n8("CUSTOMER"));
  EXPECT_EQ(TableWork.tableRows, 3);
  EXPECT_EQ(std::string(TableWork.colTypeText[1], 8), "TEXT  20");
  EXPECT_EQ(TableWork.colIndex[1], 7);
  EXPECT_EQ(TableWork.colOrigPos[3], 3);
  EXPECT_EQ(TableWork.colWordPos[3], 15);
  EXPECT_EQ(TableWork.rowWords, 18);
  EXPECT_EQ(TableWork.fixedWords, 16);
}

TEST_F(StoredTest, TableWiderThanTheScreenIsRefused) {
  int t = stored("WIDE", {}, 0);
  RELTAB.col_count[t] = 81;
  ATTTAB.count = 81;
  TableWork.tableNo = static_cast<int16_t>(t);
  ASSERT_TRUE(run(kAck, [] { EXPECT_EQ(define::ldrel(), -1); }));
  EXPECT_TRUE(shown(245));
  EXPECT_EQ(TableWork.colCount, 0);
  // 80 is still taken.
  RELTAB.col_count[t] = 80;
  ASSERT_EQ(define::ldrel(), 0);
  EXPECT_EQ(TableWork.colCount, 80);
}

TEST_F(StoredTest, IndexQuestionAnswers) {
  int t = stored("T", {{"A", 1, 1, 9}, {"B", 1, 1, 0}, {"V", 8, 1, 0}}, 0);
  struct Case {
    int pos;
    int32_t before;
    std::string keys;
    int32_t after;
  } cases[] = {
      {1, 9, kEnter, 9},       // yes (the default) keeps the root
      {1, 0, "y" + kEnter, 9},  // yes brings back the stored root
      {1, 9, "n" + kEnter, 0},
      {1, -1, kEnter, -1},      // an index still to be built stays so
      {2, 0, "y" + kEnter, -1}, // no stored index: to be built
      {2, 0, kEnter, 0},        // no (the default when not indexed)
      {2, 5, kEsc, 5},          // Esc leaves it as it was
  };
  load(t);
  for (const Case& c : cases) {
    TableWork.colIndex[c.pos] = c.before;
    ASSERT_TRUE(run(c.keys, [&] { define::attfil::index_question(c.pos); })) << c.pos << c.keys;
    EXPECT_FALSE(keys_left());
    EXPECT_EQ(TableWork.colIndex[c.pos], c.after) << c.pos << " " << c.before;
  }
  // A new column answered yes gets an index to be built; VARTEXT is never
  // asked and never indexed.
  TableWork.colOrigPos[2] = 0;
  TableWork.colIndex[2] = 0;
  ASSERT_TRUE(run("y" + kEnter, [] { define::attfil::index_question(2); }));
  EXPECT_EQ(TableWork.colIndex[2], -1);
  TableWork.colIndex[3] = -1;
  ASSERT_TRUE(run("", [] { define::attfil::index_question(3); }));
  EXPECT_EQ(TableWork.colIndex[3], 0);
}

TEST_F(StoredTest, RenamingToAColumnOfATypeTheRowsCannotTakeIsRefused) {
  stored("OTHER", {{"COUNT", 1, 1, 0}, {"TAG", 3, 6, 0}}, 0);
  int t = stored("T", {{"D", 4, 1, 0}}, 5);
  load(t);
  // D (DATE, rows stored) renamed to COUNT (INTEGER elsewhere): 316; then
  // to TAG (TEXT 6): taken with its definition.
  // The screen starts on the table name of a loaded table.
  ASSERT_TRUE(run(kEnter + "COUNT" + kEnter + kAck + "TAG" + kEnter + kEnter + kEsc,
                  [] { define::ATTFIL(); }));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(316));
  EXPECT_EQ(std::string(TableWork.colName[1], 8), n8("TAG"));
  EXPECT_EQ(TableWork.colType[1], 3);
  EXPECT_EQ(TableWork.colLength[1], 6);
  EXPECT_EQ(RELTAB.count, 2);  // nothing reached the catalog
  EXPECT_EQ(ATTTAB.type[3], 4);
}

TEST_F(StoredTest, ColumnUsedByAViewCannotBeRenamedRemovedOrChanged) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  int t = stored("T", {{"A", 1, 1, 0}, {"B", 1, 1, 0}}, 0);
  // The view V1 uses column A of T (view name, column, table).
  static const storage::SysColumn cols[] = {{"VWNAME", 3, 8, 1}, {"VWCOLUMN", 3, 8, 5}, {"VWTABLE", 3, 8, 9}};
  storage::SysTable def{};
  core::setfield(def.name, 8, "SYSVIEWS");
  def.columns = cols;
  def.column_count = 3;
  def.row_words = 12;
  int v = storage::systab(def, 1);
  ASSERT_GT(v, 0);
  int16_t row[12];
  std::memcpy(row, "V1      A       T       ", 24);
  ASSERT_EQ(storage::sysadd(3, v, row, 12), 0);
  load(t);
  // Rename A: 328.  F2 on A: 329.  A again: kept as it is, no type menu
  // (the cursor goes on to B, where Esc leaves).  B may still be deleted.
  ASSERT_TRUE(run(kEnter + "AA" + kEnter + kAck + kF2 + kAck + "A" + kEnter + kF2 + kEsc, [] { define::ATTFIL(); }));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(328));
  EXPECT_TRUE(shown(329));
  EXPECT_EQ(TableWork.colCount, 1);
  EXPECT_EQ(std::string(TableWork.colName[1], 8), n8("A"));
  EXPECT_EQ(TableWork.colType[1], 1);
  EXPECT_EQ(define::RemovedColumnList.count, 1);
  EXPECT_EQ(std::string(define::RemovedColumnList.name[0], 8), n8("B"));
}

}  // namespace
