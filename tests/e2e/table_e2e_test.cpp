// Defining tables through the real program, headless: a new database gets
// its first table from the column screen, a second table shares a column,
// Ctrl-Break leaves the database as it was, and the stored bytes of the
// catalog and the index file are read back from the files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e_util.h"
#include "support/keytext.h"
#include "support/qdrun.h"

namespace {

using qdtest::ext_key;
using qdtest::RunOptions;
using qdtest::RunResult;

using namespace qdtest::keyname;

int16_t i16(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
int32_t i32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(b[at + k]);
  return static_cast<int32_t>(v);
}

constexpr size_t kTables = 1217;  // the table records follow the settings record

struct TableRec {
  std::string name;
  int row_len, columns;
  int32_t rows, first_row, last_row;
  int first_col;
};
TableRec table_rec(const std::string& cat, int t) {
  size_t at = kTables + 42 * static_cast<size_t>(t - 1);
  return {cat.substr(at, 8), i16(cat, at + 24), i16(cat, at + 26), i32(cat, at + 28),
          i32(cat, at + 32), i32(cat, at + 36), i16(cat, at + 40)};
}
struct ColumnRec {
  std::string name;
  int word, type, length;
  int32_t root;
};
ColumnRec column_rec(const std::string& cat, int tables, int c) {
  size_t at = kTables + 42 * static_cast<size_t>(tables) + 18 * static_cast<size_t>(c - 1);
  return {cat.substr(at, 8), i16(cat, at + 8), i16(cat, at + 10), i16(cat, at + 12), i32(cat, at + 14)};
}

// Main menu 1, the database SALES, then the table CUSTOMER: NAME TEXT 20
// keyed, BAL CURRENCY.
const std::string kNewSales = "1" + kEnter + "SALES" + kEnter;
const std::string kCustomer = "CUSTOMER" + kEnter + "NAME" + kEnter + kEnter + "20" + kEnter + "y" + kEnter +
                              "BAL" + kEnter + "C" + kEnter + kEnter;
// Leaves the definition menu (Close the database) and the program (Exit).
const std::string kLeave = "7" + kEnter + kEsc + kEnter;

RunResult run_in(const qdtest::TempDir& dir, const std::string& input) {
  RunOptions o;
  o.args = {"-R"};
  o.cwd = dir.path();
  o.input = input;
  return qdtest::run_qd(o);
}

TEST(TableE2E, NewDatabaseGetsItsFirstTable) {
  qdtest::TempDir dir;
  RunResult r = run_in(dir, kNewSales + kCustomer + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  std::string cat = qdtest::read_file(dir.file("SALES1.QDF"));
  ASSERT_EQ(cat.size(), 1217u + 42 + 2 * 18);
  TableRec t = table_rec(cat, 1);
  EXPECT_EQ(t.name, "CUSTOMER");
  EXPECT_EQ(t.row_len, 14);
  EXPECT_EQ(t.columns, 2);
  EXPECT_EQ(t.rows, 0);
  EXPECT_EQ(t.first_row, 0);
  EXPECT_EQ(t.last_row, 0);
  EXPECT_EQ(t.first_col, 1);
  ColumnRec name = column_rec(cat, 1, 1), bal = column_rec(cat, 1, 2);
  EXPECT_EQ(name.name, "NAME    ");
  EXPECT_EQ(name.word, 1);
  EXPECT_EQ(name.type, 3);
  EXPECT_EQ(name.length, 20);
  EXPECT_EQ(name.root, 1);
  EXPECT_EQ(bal.name, "BAL     ");
  EXPECT_EQ(bal.word, 11);
  EXPECT_EQ(bal.type, 6);
  EXPECT_EQ(bal.length, 1);
  EXPECT_EQ(bal.root, 0);
  EXPECT_EQ(qdtest::read_file(dir.file("SALES3.QDF")).size(), 1024u);
  EXPECT_EQ(qdtest::read_file(dir.file("SALES2.QDF")).size(), 1u);
}

TEST(TableE2E, ComputedColumnBringsTheExpressionTableFirst) {
  qdtest::TempDir dir;
  // DBL: the computed entry (the menu's last), 'BAL'*2, its own type
  // CURRENCY taken from the result-type menu, no index.
  RunResult r = run_in(dir, kNewSales + kCustomer + "DBL" + kEnter + qdtest::ext_key(79) + kEnter + "'BAL'*2" +
                                kEnter + kEnter + kEnter + kEsc + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  std::string cat = qdtest::read_file(dir.file("SALES1.QDF"));
  ASSERT_EQ(cat.size(), 1463u);
  TableRec cc = table_rec(cat, 1), cu = table_rec(cat, 2);
  EXPECT_EQ(cc.name, "COMPCOLS");
  EXPECT_EQ(cc.row_len, 2051);
  EXPECT_EQ(cc.columns, 6);
  EXPECT_EQ(cc.rows, 1);
  EXPECT_EQ(cc.first_row, 1);  // the first row of the row file
  EXPECT_EQ(cc.first_col, 1);
  EXPECT_EQ(cu.name, "CUSTOMER");
  EXPECT_EQ(cu.row_len, 18);
  EXPECT_EQ(cu.columns, 3);
  EXPECT_EQ(cu.rows, 0);
  EXPECT_EQ(cu.first_col, 7);
  const char* exp_names[] = {"EXPREL  ", "EXPATT  ", "EXPTYP  ", "EXPPOL  ", "EXPTBL  ", "EXPALG  "};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(column_rec(cat, 2, c).name, exp_names[c - 1]) << c;
  ColumnRec name = column_rec(cat, 2, 7), bal = column_rec(cat, 2, 8), dbl = column_rec(cat, 2, 9);
  EXPECT_EQ(name.name, "NAME    ");
  EXPECT_EQ(name.word, 1);
  EXPECT_EQ(name.type, 3);
  EXPECT_EQ(name.length, 20);
  EXPECT_EQ(name.root, 1);
  EXPECT_EQ(bal.word, 11);
  EXPECT_EQ(bal.type, 6);
  EXPECT_EQ(dbl.name, "DBL     ");
  EXPECT_EQ(dbl.word, 15);
  EXPECT_EQ(dbl.type, -6);
  EXPECT_EQ(dbl.length, 1);
  EXPECT_EQ(dbl.root, 0);
  EXPECT_EQ(qdtest::read_file(dir.file("SALES3.QDF")).size(), 1024u);
  // The row names the table and the column, and keeps the result type.
  std::string rows = qdtest::read_file(dir.file("SALES2.QDF"));
  EXPECT_NE(rows.find("CUSTOMERDBL     "), std::string::npos);
}

// A computed column brought into a second table by its name takes its
// expression along; --schema prints both tables' expressions as typed, and
// --check finds the two expression rows in order.
TEST(TableE2E, SchemaShowsTheExpressionOfEachComputedColumn) {
  qdtest::TempDir dir;
  RunResult r = run_in(dir, kNewSales + kCustomer + "DBL" + kEnter + qdtest::ext_key(79) + kEnter + "'BAL'*2" +
                                kEnter + kEnter + kEnter + kEsc + "1" + kEnter + "1" + kEnter + "ORDERS" + kEnter +
                                "BAL" + kEnter + kEnter + "DBL" + kEnter + kEnter + kEsc + "4" + kEnter + kLeave);
  ASSERT_EQ(r.exit_status, 0);
  RunOptions o;
  o.args = {"--schema", "SALES"};
  o.cwd = dir.path();
  RunResult s = qdtest::run_qd(o);
  EXPECT_EQ(s.exit_status, 0) << s.stderr_text;
  EXPECT_EQ(s.stdout_text,
            "Database SALES\n"
            "\nTable CUSTOMER, 0 rows\n"
            "  NAME      TEXT 20       key\n"
            "  BAL       CURRENCY\n"
            "  DBL       CURRENCY      computed: 'BAL'*2\n"
            "\nTable ORDERS, 0 rows\n"
            "  BAL       CURRENCY\n"
            "  DBL       CURRENCY      computed: 'BAL'*2\n");
  o.args = {"--check", "SALES"};
  RunResult c = qdtest::run_qd(o);
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
  EXPECT_EQ(c.stdout_text, "SALES: 3 tables, 2 rows, 0 index entries, 0 problems\n");
}

TEST(TableE2E, SecondTableSharesAColumnAndTheListShowsItOnce) {
  qdtest::TempDir dir;
  // Tables, Add: ORDERS with NAME (its definition comes along; index no),
  // then F3 on the next name field, any key, Esc.
  RunResult r = run_in(dir, kNewSales + kCustomer + kEsc + "1" + kEnter + "1" + kEnter + "ORDERS" + kEnter +
                                "NAME" + kEnter + kEnter + kF3 + " " + kEsc + "4" + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  std::string cat = qdtest::read_file(dir.file("SALES1.QDF"));
  ASSERT_EQ(cat.size(), 1217u + 2 * 42 + 3 * 18);
  TableRec t = table_rec(cat, 2);
  EXPECT_EQ(t.name, "ORDERS  ");
  EXPECT_EQ(t.row_len, 10);
  EXPECT_EQ(t.first_col, 3);
  ColumnRec c = column_rec(cat, 2, 3);
  EXPECT_EQ(c.name, "NAME    ");
  EXPECT_EQ(c.type, 3);
  EXPECT_EQ(c.length, 20);
  EXPECT_EQ(c.root, 0);
  // The definition list: both tables, and NAME once among the columns.
  const qdtest::Snapshot* list = r.first_with(e2e::msg(311));
  ASSERT_NE(list, nullptr);
  std::string all = list->joined();
  EXPECT_NE(all.find("CUSTOMER"), std::string::npos);
  EXPECT_NE(all.find("ORDERS"), std::string::npos);
  size_t first = all.find("NAME      TEXT  20");
  ASSERT_NE(first, std::string::npos) << all;
  EXPECT_EQ(all.find("NAME ", first + 1), std::string::npos) << all;
  EXPECT_NE(all.find("BAL       CURRENCY"), std::string::npos) << all;
}

TEST(TableE2E, CtrlBreakOnTheColumnScreenLeavesTheDatabaseAsItWas) {
  qdtest::TempDir dir;
  // The input ends (Ctrl-Break) at the length prompt of the second column.
  RunResult r = run_in(dir, kNewSales + "CUSTOMER" + kEnter + "NAME" + kEnter + kEnter + "20" + kEnter + "y" +
                                kEnter + "BAL" + kEnter + kEnter);
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(qdtest::read_file(dir.file("SALES1.QDF")).size(), 1217u);
  EXPECT_EQ(qdtest::read_file(dir.file("SALES2.QDF")).size(), 1u);
  EXPECT_EQ(qdtest::read_file(dir.file("SALES3.QDF")).size(), 1u);
  // The database opens again with no table.
  RunResult again = run_in(dir, "2" + kEnter + kEnter + kF3 + " " + kEsc + kLeave);
  EXPECT_TRUE(again.any_contains(e2e::msg(22))) << "no table listed";
}

TEST(TableE2E, DuplicateTableNameIsRefusedAndNothingChanges) {
  qdtest::TempDir dir;
  RunResult r = run_in(dir, kNewSales + kCustomer + kEsc + "1" + kEnter + "1" + kEnter + "customer" + kEnter +
                                " " + kEsc + "4" + kEnter + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.any_contains(e2e::msg(256)));
  EXPECT_EQ(qdtest::read_file(dir.file("SALES1.QDF")).size(), 1217u + 42 + 2 * 18);
}

TEST(TableE2E, EveryRefusalShowsItsMessageAndLeavesTheCatalogAsItWas) {
  const std::string ack = " ", kEnd = ext_key(79), kHome = ext_key(71), kF1 = ext_key(59), kF2 = ext_key(60);
  auto integer = [&](const std::string& n) { return n + kEnter + "I" + kEnter + kEnter; };
  auto computed = [&](const std::string& n, const std::string& e) {
    return n + kEnter + kEnd + kEnter + e + kEnter + kEnter + kEnter;
  };
  // Tables, Add; after the refusal Shift-F5 drops what the screen holds and
  // Esc leaves it, so nothing may be appended.
  const std::string add = "1" + kEnter + "1" + kEnter;
  const std::string drop = kShiftF5 + kEsc;
  std::string eighty;
  for (int c = 1; c <= 80; ++c) eighty += integer("C" + std::to_string(c));
  std::string twenty = integer("A");
  for (int c = 1; c <= 20; ++c) twenty += computed("K" + std::to_string(c), "'A'+" + std::to_string(c));
  struct Case {
    const char* what;
    std::string keys;
    int message;
  } cases[] = {
      {"duplicate table name", add + "customer" + kEnter + ack + kEsc, 256},
      {"reserved table name", add + "ROWN" + kEnter + ack + kEsc, 257},
      {"system table name", add + "SYSVIEWS" + kEnter + ack + kEsc, 257},
      {"reserved column name", add + "T" + kEnter + "BY" + kEnter + ack + kEsc, 239},
      {"the 81st column", add + "T" + kEnter + eighty + kTab + kF1 + ack + drop, 236},
      {"forward reference", add + "T" + kEnter + integer("X") + integer("Y") + kHome + "X" + kEnter + kEnd + kEnter +
                                "'Y'+1" + kEnter + ack + kEsc + drop,
       261},
      {"the 21st computed column", add + "T" + kEnter + twenty + kLeft + kF2 + computed("L", "'A'*3") + kEnter +
                                       kEnter + ack + drop,
       327},
      {"TEXT length 0", add + "T" + kEnter + "S" + kEnter + kEnter + "0" + kEnter + ack + kEsc + drop, 243},
      {"TEXT length 1501", add + "T" + kEnter + "S" + kEnter + kEnter + "1501" + kEnter + ack + kEsc + drop, 243},
  };
  qdtest::TempDir base;
  ASSERT_EQ(run_in(base, kNewSales + kCustomer + kEsc + kLeave).exit_status, 0);
  const std::string before = qdtest::read_file(base.file("SALES1.QDF")).substr(kTables);
  for (const Case& c : cases) {
    qdtest::TempDir dir;
    RunResult r = run_in(dir, kNewSales + kCustomer + kEsc + c.keys + "4" + kEnter + kLeave);
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_TRUE(r.any_contains(e2e::msg_prefix(c.message))) << c.what;
    std::string cat = qdtest::read_file(dir.file("SALES1.QDF"));
    ASSERT_GT(cat.size(), kTables) << c.what;
    EXPECT_EQ(cat.substr(kTables), before) << c.what;
  }
}

}  // namespace
