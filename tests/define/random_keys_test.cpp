// Random keys on the table screens: whatever the keys, the program neither
// crashes nor leaves a catalog whose word positions, row lengths, column
// counts or expression rows do not add up.  A small sample of seeds runs
// here; each seed drives ADREL until its keys run out.
#include "table_env.h"

#include <cstdlib>
#include <random>

#include "core/dbstat.h"
#include "expr/store/compcols.h"
#include "expr/store/expwrk.h"
#include "expr/gvars/gvar.h"

namespace {

using namespace tabletest;
using storage::ATTTAB;
using storage::RELTAB;

class RandomKeysTest : public TableEnv {
 protected:
  void SetUp() override {
    TableEnv::SetUp();
    expr::gvinit();
  }
};

// Every table's columns follow one another from word 1, its row-length word
// is their sum (or 2048 + its VARTEXT count), its columns lie one after the
// other in the column catalog, and COMPCOLS has a row per computed column.
void expect_consistent_catalog() {
  int next_col = 1, computed = 0;
  for (int t = 1; t <= RELTAB.count; ++t) {
    ASSERT_EQ(RELTAB.first_col[t], next_col) << t;
    int words = 0, vartext = 0;
    for (int j = 0; j < RELTAB.col_count[t]; ++j) {
      int c = RELTAB.first_col[t] + j;
      ASSERT_EQ(ATTTAB.word_pos[c], words + 1) << t << " " << j;
      int type = std::abs(ATTTAB.type[c]);
      ASSERT_GE(type, 1);
      ASSERT_LE(type, 8);
      if (type == 8) {
        ++vartext;
        words += 2;
      } else {
        words += define::tablen(type, ATTTAB.length[c]);
      }
      if (type == 3) {
        ASSERT_GE(ATTTAB.length[c], 1);
        ASSERT_LE(ATTTAB.length[c], 1500);
      }
      if (ATTTAB.type[c] < 0) ++computed;
    }
    ASSERT_GE(RELTAB.col_count[t], 1) << t;
    ASSERT_LE(RELTAB.col_count[t], 80) << t;
    ASSERT_EQ(RELTAB.row_len[t], vartext > 0 ? 2048 + vartext : words) << t;
    next_col += RELTAB.col_count[t];
  }
  ASSERT_EQ(ATTTAB.count, next_col - 1);
  int cc = expr::cadloc("COMPCOLS");
  EXPECT_EQ(cc == 0 ? 0 : RELTAB.row_count[cc], computed);
}

TEST_F(RandomKeysTest, CatalogAlwaysAddsUp) {
  const std::vector<std::string> alphabet = {
      kEnter, kEnter, kEnter, kEnter, "A", "B", "C", "N", "I", "T", "D", "V", "1", "2", "0", "'", "+", "*",
      kEsc, kTab, kLeft, kRight, kHome, kEnd, kF1, kF2, kF3, kF10, kShiftF5, kPgUp, kUp, kDown, " ", "y",
      "'A'*2", "'B'+1", "20",
  };
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string k;
    for (int n = 0; n < 400; ++n) k += alphabet[pick(rng)];
    keys(k);
    for (;;) {
      bool returned = run("", [] { define::ADREL(); });
      if (!returned) break;
      if (!keys_left()) break;
    }
    while (keys_left()) host::kb_read();
    SCOPED_TRACE(seed);
    expect_consistent_catalog();
    EXPECT_LE(expr::EXPCTL.count, 40);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
