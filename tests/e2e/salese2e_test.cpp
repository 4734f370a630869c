// The SALES fixture itself: the rows it stores are the words the row layout
// gives (checked against hand-built words), its indexes list every row, its
// computed column's expression is stored, and the database checks clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "storage/catalog/catalog.h"
#include "support/salese2e.h"
#include "values/types.h"

namespace {

using qdtest::StoredRow;
using values::kDouble;
using values::kInteger;
using values::kText;
using values::kVarText;

class SalesFixture : public qdtest::SalesE2E {};

TEST_F(SalesFixture, RowsIndexesAndExpressionsAreStoredAsTheLayoutGives) {
  make_sales({{"T",
               {{"N", kInteger, 0, true}, {"S", kText, 3}, {"V", kVarText}, {"W", kDouble}, {"D", kInteger, 0,
                                                                                              false, "'N' * 2"}},
               {{"7", "ab", "hello", "0.5", "14"}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt}}}});
  ASSERT_TRUE(open_sales());
  int t = table_no("T");
  ASSERT_NE(t, 0);
  ASSERT_NE(table_no("COMPCOLS"), 0);
  EXPECT_EQ(storage::RELTAB.row_len[t], 2049);  // one VARTEXT column
  EXPECT_EQ(storage::RELTAB.row_count[t], 2);
  const int16_t kM1 = -1, kM2 = 0x7FFF;  // the null marker FF FF FF 7F
  std::vector<std::vector<int16_t>> want = {
      // N | S "ab " | V at 13, 5 | W 0.5 | D | "hello"
      {7, 0, 0x6261, 0x2020, 13, 5, 0, 0, 0, 0x3FE0, 14, 0, 0x6568, 0x6C6C, 0x206F},
      // nulls: the numeric marker whatever the type; V at 13, length 4
      {kM1, kM2, kM1, kM2, 13, 4, kM1, kM2, 0, 0, kM1, kM2, kM1, kM2},
  };
  std::vector<StoredRow> rows = rows_of(t);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].words, want[0]);
  EXPECT_EQ(rows[1].words, want[1]);
  EXPECT_EQ(rows[0].vartext(5), "hello");
  EXPECT_EQ(rows[1].vartext(5), std::nullopt);
  int n = column_no(t, "N"), d = column_no(t, "D");
  EXPECT_EQ(storage::ATTTAB.type[d], -kInteger);
  int32_t root = storage::ATTTAB.root[n];
  close_sales();
  std::vector<int32_t> listed = index_rows(root);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<int32_t>{rows[0].address, rows[1].address}));
  qdtest::RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

}  // namespace
