// A new table with computed columns reaching the catalog: the expression
// table made first, one row per computed column, the expressions read back
// when the table is loaded, a computed column brought from another table
// and checked again, and the limits counted with the expression table.
#include "table_env.h"

#include <cstdio>

#include "define/tables/exprlink.h"
#include "expr/store/compcols.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"
#include "host/dos/faultdos.h"
#include "shell/companions/companion.h"
#include "support/companion_run.h"

namespace {

using namespace tabletest;
using define::TableWork;
using storage::ATTTAB;
using storage::RELTAB;

class CommitTest : public TableEnv {
 protected:
  void SetUp() override {
    TableEnv::SetUp();
    expr::gvinit();
  }
  static void fake_tables(int n, int cols_each) {
    for (int k = 0; k < n; ++k) {
      int t = ++RELTAB.count;
      core::setfield(RELTAB.name[t], 8, ("F" + std::to_string(t)).c_str());
      RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
      RELTAB.col_count[t] = static_cast<int16_t>(cols_each);
      for (int c = 0; c < cols_each; ++c) {
        int a = ++ATTTAB.count;
        core::setfield(ATTTAB.name[a], 8, ("Z" + std::to_string(a)).c_str());
        ATTTAB.type[a] = 1;
        ATTTAB.length[a] = 1;
      }
    }
  }
  static const std::string kCustomer;
};

const std::string CommitTest::kCustomer = "CUSTOMER" + kEnter + "NAME" + kEnter + kEnter + "20" + kEnter + "y" +
                                          kEnter + currency("BAL") + computed("DBL", "'BAL'*2") + kEsc;

TEST_F(CommitTest, ExpressionTableComesFirstThenTheTableAndOneRow) {
  ASSERT_TRUE(adrel(kCustomer));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.count, 2);
  EXPECT_EQ(name_of_table(1), "COMPCOLS");
  EXPECT_EQ(RELTAB.row_len[1], 2051);
  EXPECT_EQ(RELTAB.col_count[1], 6);
  EXPECT_EQ(RELTAB.row_count[1], 1);
  EXPECT_EQ(RELTAB.first_col[1], 1);
  EXPECT_EQ(name_of_table(2), "CUSTOMER");
  EXPECT_EQ(RELTAB.row_len[2], 18);
  EXPECT_EQ(RELTAB.col_count[2], 3);
  EXPECT_EQ(RELTAB.row_count[2], 0);
  EXPECT_EQ(RELTAB.first_col[2], 7);
  ASSERT_EQ(ATTTAB.count, 9);
  EXPECT_EQ(name_of_column(7), n8("NAME"));
  EXPECT_EQ(ATTTAB.root[7], 1);
  EXPECT_EQ(name_of_column(9), n8("DBL"));
  EXPECT_EQ(ATTTAB.word_pos[9], 15);
  EXPECT_EQ(ATTTAB.type[9], -6);
  storage::dbflsh(1);
  EXPECT_EQ(file("SALES1.QDF").size(), 1463u);
  EXPECT_EQ(file("SALES3.QDF").size(), 1024u);

  // Loaded again, DBL comes with its expression.
  define::reset_tablework();
  TableWork.tableNo = 2;
  ASSERT_EQ(define::ldrel(), 0);
  EXPECT_EQ(TableWork.colType[3], -6);
  EXPECT_EQ(TableWork.computedCount, 1);
  EXPECT_EQ(text_of(3), "'BAL'*2");
  EXPECT_EQ(TableWork.exprChanged[3], 0);
}

TEST_F(CommitTest, ComputedColumnOfAnotherTableIsBroughtAndCheckedAgain) {
  ASSERT_TRUE(adrel(kCustomer));
  // ORDERS: DBL before any BAL is refused (its expression names a column
  // the screen does not have); after BAL it comes with its expression.
  ASSERT_TRUE(adrel("ORDERS" + kEnter + "DBL" + kEnter + kAck + "BAL" + kEnter + kEnter + "DBL" + kEnter + kEnter +
                    kEsc));
  EXPECT_FALSE(keys_left());
  ASSERT_EQ(RELTAB.count, 3);
  EXPECT_EQ(RELTAB.col_count[3], 2);
  EXPECT_EQ(RELTAB.row_count[1], 2);  // a second COMPCOLS row
  int first = RELTAB.first_col[3];
  EXPECT_EQ(name_of_column(first + 1), n8("DBL"));
  EXPECT_EQ(ATTTAB.type[first + 1], -6);
  EXPECT_EQ(ATTTAB.word_pos[first + 1], 5);
  define::reset_tablework();
  TableWork.tableNo = 3;
  ASSERT_EQ(define::ldrel(), 0);
  EXPECT_EQ(text_of(2), "'BAL'*2");
}

TEST_F(CommitTest, TableLimitCountsTheExpressionTableToBeMade) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // 78 tables: the new one and COMPCOLS make 80.
  fake_tables(78, 1);
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + computed("B", "'A'+1") + kEsc));
  EXPECT_EQ(RELTAB.count, 80);
  EXPECT_EQ(name_of_table(79), "COMPCOLS");
}

TEST_F(CommitTest, TableLimitRefusesWhenTheExpressionTableWouldBeThe81st) {
  dir_.damaged_on_purpose();  // damaged on purpose
  fake_tables(79, 1);
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + computed("B", "'A'+1") + kEsc + kAck));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(230));
  EXPECT_EQ(RELTAB.count, 79);
  EXPECT_EQ(ATTTAB.count, 79);
  // Without a computed column the 80th table is taken.
  define::reset_tablework();
  ASSERT_TRUE(adrel("U" + kEnter + integer("A") + kEsc));
  EXPECT_EQ(RELTAB.count, 80);
}

TEST_F(CommitTest, ColumnLimitCountsTheSixColumnsOfTheExpressionTable) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // 792 + 2 + 6 = 800 is taken; 793 + 2 + 6 is not.
  fake_tables(1, 792);
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + computed("B", "'A'+1") + kEsc));
  EXPECT_EQ(ATTTAB.count, 800);
  EXPECT_EQ(RELTAB.count, 3);
}

TEST_F(CommitTest, ColumnLimitRefusesOneMore) {
  fake_tables(1, 793);
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + computed("B", "'A'+1") + kEsc + kAck));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(231));
  EXPECT_EQ(ATTTAB.count, 793);
  EXPECT_EQ(RELTAB.count, 1);
  EXPECT_EQ(expr::cadloc("COMPCOLS"), 0);
}

TEST_F(CommitTest, AnExistingExpressionTableIsNotCountedAgain) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + computed("B", "'A'+1") + kEsc));
  ASSERT_EQ(RELTAB.count, 2);
  fake_tables(77, 1);  // 79 tables
  ASSERT_TRUE(adrel("U" + kEnter + integer("C") + computed("D", "'C'+1") + kEsc));
  EXPECT_EQ(RELTAB.count, 80);
  EXPECT_EQ(RELTAB.row_count[1], 2);
}

TEST_F(CommitTest, ABroughtComputedColumnCountsTowardsTheTwentyOne) {
  ASSERT_TRUE(adrel(kCustomer));
  ASSERT_TRUE(adrel("MORE" + kEnter + currency("BAL") + computed("TRI", "'BAL'*3") + kEsc));
  // A table with BAL and 20 computed columns: DBL (computed in CUSTOMER)
  // comes as the 21st; TRI (computed in MORE) would be the 22nd: 342.
  std::string k = "WIDE" + kEnter + "BAL" + kEnter + kEnter;
  for (int c = 1; c <= 20; ++c) k += computed("C" + std::to_string(c), "'BAL'+" + std::to_string(c));
  k += "DBL" + kEnter + kEnter + "TRI" + kEnter + kAck + kEsc;
  ASSERT_TRUE(adrel(k));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(342));
  EXPECT_FALSE(shown(327));
  ASSERT_EQ(RELTAB.count, 4);
  EXPECT_EQ(RELTAB.col_count[4], 22);
  EXPECT_EQ(ATTTAB.type[RELTAB.first_col[4] + 21], -6) << "DBL, a computed CURRENCY column";
  EXPECT_EQ(RELTAB.row_count[1], 2 + 21);
}

TEST_F(CommitTest, NameOfAnotherTypeRefusedForAColumnAComputedColumnUses) {
  ASSERT_TRUE(adrel(kCustomer));
  // In ORDERS, QTY is used by TWICE; renaming QTY to NAME (TEXT 20 in
  // CUSTOMER) would change its type under TWICE: 316.
  ASSERT_TRUE(adrel("ORDERS" + kEnter + integer("QTY") + computed("TWICE", "'QTY'*2") + kHome + "NAME" + kEnter +
                    kAck + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(316));
  int first = RELTAB.first_col[3];
  EXPECT_EQ(name_of_column(first), n8("QTY"));
  EXPECT_EQ(ATTTAB.type[first], 1);
}

TEST_F(CommitTest, NothingIsAppendedWhenTheExpressionTableCannotBeHad) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // A table named COMPCOLS with another layout: expressions cannot be kept.
  fake_tables(1, 2);
  core::setfield(RELTAB.name[1], 8, "COMPCOLS");
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + computed("B", "'A'+1") + kEsc + kAck));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(2141));
  EXPECT_EQ(RELTAB.count, 1);
  EXPECT_EQ(ATTTAB.count, 2);
  EXPECT_EQ(RELTAB.row_count[1], 0);
  // A table without computed columns does not need it.
  define::reset_tablework();
  ASSERT_TRUE(adrel("U" + kEnter + integer("A") + kEsc));
  EXPECT_EQ(RELTAB.count, 2);
}

// A write that fails at any point of saving a table with computed columns:
// afterwards, on disk, either the table is there with one expression row
// per computed column, or it is not and no expression row names it; the
// database checks clean either way.
TEST_F(CommitTest, AFailingWriteAtEachPointLeavesTheTableWholeOrAbsent) {
  auto fresh = [] {
    storage::dbclos();
    host::flush_files();
    for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"}) std::remove(host::host_path(f).c_str());
    storage::reset_catalog();
    define::reset_tablework();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
  };
  // Enough expression rows that saving them moves the row-file window.
  std::string k = "T" + kEnter + integer("A");
  for (int i = 1; i <= 12; ++i)
    k += computed("C" + std::to_string(i), "'A'+1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20");
  k += kEsc + std::string(20, ' ');
  auto run_tool = [](const char* command, std::vector<std::string> words, std::string& out_text) {
    qdtest::CompanionRun r = qdtest::run_companion(command, words);
    out_text = r.out;
    return r.status;
  };

  int injected = 0, absent = 0;
  for (int skip = 0; skip < 100; ++skip) {
    SCOPED_TRACE(skip);
    fresh();
    host::FaultDos dos(host::real_dos());
    host::set_dos(&dos);
    dos.fail(host::DosCall::Write, 29, skip, 1);
    keys(k);
    run(std::string(), [] { define::ADREL(); });
    const bool failed = dos.calls(host::DosCall::Write) > skip;
    host::set_dos(nullptr);
    while (keys_left()) host::kb_read();
    core::DBSTAT = 0;
    storage::dbflsh(0);
    storage::dbclos();
    host::flush_files();
    std::string dump;
    ASSERT_EQ(run_tool("dump", {"SALES", "COMPCOLS"}, dump), 0) << dump;
    int rows_of_t = 0;
    for (size_t at = dump.find("\nT,"); at != std::string::npos; at = dump.find("\nT,", at + 1)) ++rows_of_t;
    std::string schema;
    ASSERT_EQ(run_tool("schema", {"SALES"}, schema), 0);
    const bool has_t = schema.find("Table T,") != std::string::npos;
    EXPECT_EQ(rows_of_t, has_t ? 12 : 0) << schema << dump;
    std::string report;
    EXPECT_EQ(run_tool("check", {"SALES"}, report), 0) << report;
    storage::reset_catalog();
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
    if (!failed) {
      EXPECT_TRUE(has_t);
      break;
    }
    ++injected;
    if (!has_t) ++absent;
  }
  EXPECT_GT(injected, 0);
  EXPECT_GT(absent, 0);
}

}  // namespace
