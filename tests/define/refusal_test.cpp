// Refusals on the table screens: each shows its message and leaves the
// catalog as it was; the limits of the catalog and of one table at their
// exact boundaries.
#include "table_env.h"

namespace {

using namespace tabletest;
using storage::ATTTAB;
using storage::RELTAB;

class RefusalTest : public TableEnv {
 protected:
  // A table put straight into the catalog with `ncols` INTEGER columns
  // named prefix1, prefix2, ...
  static void fake_table(const std::string& name, int ncols, const std::string& prefix) {
    int t = ++RELTAB.count;
    core::setfield(RELTAB.name[t], 8, name.c_str());
    RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
    RELTAB.col_count[t] = static_cast<int16_t>(ncols);
    RELTAB.row_len[t] = static_cast<int16_t>(2 * ncols);
    for (int k = 1; k <= ncols; ++k) {
      int c = ++ATTTAB.count;
      std::string n = prefix + std::to_string(k);
      core::setfield(ATTTAB.name[c], 8, n.c_str());
      ATTTAB.type[c] = 1;
      ATTTAB.length[c] = 1;
      ATTTAB.word_pos[c] = static_cast<int16_t>(2 * k - 1);
    }
  }
  static std::string text(const std::string& name, const std::string& len) {
    return name + kEnter + kEnter + len + kEnter + kEnter;
  }
};

TEST_F(RefusalTest, TableNamesRefused) {
  fake_table("CUSTOMER", 1, "C");
  struct Case {
    const char* name;
    int message;
    int debug;
  } cases[] = {
      {"customer", 256, 0},  // letter case folded
      {"CUSTOMER", 256, 0},
      {"ROWN", 257, 0},      // an abbreviation of a reserved word
      {"COMPCOLS", 257, 0},
      {"SYSRULES", 257, 0},  // hidden system table names, at any level
      {"SYSRULES", 257, 4},
      {"SYSVIEWS", 257, 1},
      {"SYSVCOND", 257, 0},
      {"QDENTRY", 257, 2},
  };
  for (const Case& c : cases) {
    core::DEBUGL.level = static_cast<int16_t>(c.debug);
    ASSERT_TRUE(adrel(std::string(c.name) + kEnter + kAck + kEsc)) << c.name;
    EXPECT_TRUE(shown(c.message)) << c.name;
    EXPECT_FALSE(keys_left()) << c.name;
    EXPECT_EQ(RELTAB.count, 1) << c.name;
    EXPECT_EQ(ATTTAB.count, 1) << c.name;
  }
  core::DEBUGL.level = 0;
}

TEST_F(RefusalTest, ColumnNamesRefused) {
  struct Case {
    std::string keys;
    int message;
  } cases[] = {
      {integer("A") + "a" + kEnter + kAck, 238},  // the same name at another position
      {"BY" + kEnter + kAck, 239},                  // two letters: checked on "BY "
      {"ROWN" + kEnter + kAck, 239},
      {"COMP" + kEnter + kAck, 239},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string table = "T" + std::to_string(++n);
    ASSERT_TRUE(adrel(table + kEnter + c.keys + kEsc)) << c.keys;
    EXPECT_FALSE(keys_left()) << c.keys;
    EXPECT_TRUE(shown(c.message)) << c.keys;
  }
  // Only the first case defined a column (A).
  EXPECT_EQ(RELTAB.count, 1);
  EXPECT_EQ(ATTTAB.count, 1);
}

TEST_F(RefusalTest, TwoLetterNameThatIsNoReservedWordIsTaken) {
  ASSERT_TRUE(adrel("T" + kEnter + integer("RO") + kEsc));
  EXPECT_EQ(ATTTAB.count, 1);
  EXPECT_EQ(name_of_column(1), n8("RO"));
}

TEST_F(RefusalTest, TextLengthLimits) {
  // 0 and 1501 are refused and asked again; 1500 is taken.
  ASSERT_TRUE(adrel("T" + kEnter + "A" + kEnter + kEnter + "0" + kEnter + kAck + "1501" + kEnter +
                    kAck + "1500" + kEnter + kEnter + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(243));
  ASSERT_EQ(ATTTAB.count, 1);
  EXPECT_EQ(ATTTAB.length[1], 1500);
  EXPECT_EQ(RELTAB.row_len[1], 750);
  // 1 is the lower bound.
  ASSERT_TRUE(adrel("U" + kEnter + text("B", "1   ") + kEsc));
  EXPECT_EQ(ATTTAB.length[2], 1);
  EXPECT_EQ(RELTAB.row_len[2], 2);
}

TEST_F(RefusalTest, RowOfAtMost2048Words) {
  // 750 + 750 + 548 = 2048 words is taken; one word more is not.
  ASSERT_TRUE(adrel("T" + kEnter + text("A", "1500") + text("B", "1500") + text("C", "1096") + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_EQ(RELTAB.row_len[1], 2048);
  ASSERT_TRUE(adrel("U" + kEnter + text("D", "1500") + text("E", "1500") + "F" + kEnter + kEnter + "1098" +
                    kEnter + kAck + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(240));
  EXPECT_EQ(RELTAB.col_count[2], 2);
  EXPECT_EQ(RELTAB.row_len[2], 1500);
}

TEST_F(RefusalTest, EightyColumnsAndNoMore) {
  std::string k = "WIDE" + kEnter;
  for (int c = 1; c <= 80; ++c) k += integer("C" + std::to_string(c));
  // Position 80 stays current: Tab beeps, F1 on the full row gives 236.
  k += kTab + kF1 + kAck + kEsc;
  ASSERT_TRUE(adrel(k));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(236));
  EXPECT_EQ(RELTAB.col_count[1], 80);
  EXPECT_EQ(name_of_column(80), n8("C80"));
  EXPECT_EQ(ATTTAB.word_pos[80], 159);
}

TEST_F(RefusalTest, EightHundredColumnsInTheDatabase) {
  fake_table("BIG", 798, "Z");
  // 798 + position 1 and 2 = 800; position 3 would be the 801st.
  ASSERT_TRUE(adrel("T" + kEnter + integer("A") + integer("B") + "C" + kEnter + kAck + kEsc));
  EXPECT_FALSE(keys_left());
  EXPECT_TRUE(shown(237));
  EXPECT_EQ(ATTTAB.count, 800);
  EXPECT_EQ(RELTAB.col_count[2], 2);
  // Now full: a new table is refused at once.
  ASSERT_TRUE(adrel(kAck));
  EXPECT_TRUE(shown(231));
  EXPECT_EQ(RELTAB.count, 2);
}

TEST_F(RefusalTest, EightyTablesInTheDatabase) {
  for (int t = 1; t <= 79; ++t) fake_table("T" + std::to_string(t), 1, "K" + std::to_string(t) + "_");
  ASSERT_TRUE(adrel("LAST" + kEnter + integer("A") + kEsc));
  EXPECT_EQ(RELTAB.count, 80);
  ASSERT_TRUE(adrel(kAck));
  EXPECT_TRUE(shown(230));
  EXPECT_EQ(RELTAB.count, 80);
}

}  // namespace
