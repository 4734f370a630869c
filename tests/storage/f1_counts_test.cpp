// Catalog sections written and read back at the batch edges of the 4,106-byte
// buffer (97 table, 228 column records) and at the limits of 80 and 800,
// compared with hand-built records.
#include <string>

#include "catalog_image.h"

namespace {

using namespace dbtest;
using storage::ATTTAB;
using storage::RELTAB;

class Counts : public DbTest,
               public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Counts, RoundTrip) {
  auto [t, c] = GetParam();
  ASSERT_EQ(make("CNT"), 0);
  CatalogSpec spec;
  // More than 80 tables cannot be held: batches of 97/98 are tested on the
  // columns' side and through the table limit.
  for (int i = 1; i <= t; ++i) {
    TabRec r{"T" + std::to_string(i), "R" + std::to_string(i), "M" + std::to_string(i),
             i, i <= c ? 1 : 0, i * 3, 0, 0, i <= c ? i : 0};
    spec.tables.push_back(r);
    values::setfield(RELTAB.name[i], 8, r.name.c_str());
    values::setfield(RELTAB.read_pw[i], 8, r.read_pw.c_str());
    values::setfield(RELTAB.modify_pw[i], 8, r.modify_pw.c_str());
    RELTAB.row_len[i] = static_cast<int16_t>(r.row_len);
    RELTAB.col_count[i] = static_cast<int16_t>(r.columns);
    RELTAB.row_count[i] = r.rows;
    RELTAB.first_col[i] = static_cast<int16_t>(r.first_col);
  }
  for (int k = 1; k <= c; ++k) {
    ColRec r{"C" + std::to_string(k), k, 1 + k % 8, k % 50, k * 512};
    spec.columns.push_back(r);
    values::setfield(ATTTAB.name[k], 8, r.name.c_str());
    ATTTAB.word_pos[k] = static_cast<int16_t>(r.word_pos);
    ATTTAB.type[k] = static_cast<int16_t>(r.type);
    ATTTAB.length[k] = static_cast<int16_t>(r.length);
    ATTTAB.root[k] = r.root;
  }
  RELTAB.count = static_cast<int16_t>(t);
  ATTTAB.count = static_cast<int16_t>(c);
  storage::DBSTATE.changed = 1;
  storage::dbflsh(1);
  ASSERT_EQ(storage::DBSTAT, 0);
  Bytes got = file("C:\\CNT1.QDF");
  ASSERT_EQ(got.size(), 1217u + 42u * t + 18u * c);
  for (int i = 0; i < t; ++i)
    ASSERT_EQ(got.substr(1217 + 42 * i, 42), table_rec(spec.tables[i])) << "table " << i + 1;
  for (int k = 0; k < c; ++k)
    ASSERT_EQ(got.substr(1217 + 42 * t + 18 * k, 18), column_rec(spec.columns[k])) << "column " << k + 1;

  storage::dbclos();
  ASSERT_EQ(open("CNT"), 0);
  ASSERT_EQ(RELTAB.count, t);
  ASSERT_EQ(ATTTAB.count, c);
  for (int i = 1; i <= t; ++i) {
    EXPECT_EQ(std::string(RELTAB.read_pw[i], 8), n8("R" + std::to_string(i)));
    EXPECT_EQ(RELTAB.row_count[i], i * 3);
  }
  if (t > 0)
    for (int k = 1; k <= c; ++k) {
      ASSERT_EQ(std::string(ATTTAB.name[k], 8), n8("C" + std::to_string(k)));
      ASSERT_EQ(ATTTAB.root[k], k * 512);
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, Counts,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 228}, std::pair{2, 229},
                                           std::pair{79, 457}, std::pair{80, 800}));

// Header, settings record and batches of the table section read through a
// small buffer: one record per batch.
TEST_F(DbTest, SmallBuffersReadAndWriteRecordByRecord) {
  ASSERT_EQ(make("SMALL"), 0);
  for (int i = 1; i <= 3; ++i) {
    values::setfield(RELTAB.name[i], 8, ("S" + std::to_string(i)).c_str());
    values::setfield(RELTAB.read_pw[i], 8, "NONE");
    values::setfield(RELTAB.modify_pw[i], 8, "NONE");
  }
  RELTAB.count = 3;
  uint8_t buf[42];
  EXPECT_EQ(storage::f1writ(6, buf, 41), 1);
  EXPECT_EQ(storage::f1writ(6, buf, 42), 0);
  EXPECT_EQ(storage::f1writ(7, buf, 42), 0);
  EXPECT_EQ(storage::f1writ(0, buf, 42), 0);
  EXPECT_EQ(storage::f1writ(4, buf, 42), 3);
  RELTAB.count = 0;
  EXPECT_EQ(storage::f1read(0, buf, 42), 0);
  EXPECT_EQ(storage::f1read(6, buf, 41), 3);
  EXPECT_EQ(storage::f1read(6, buf, 42), 0);
  EXPECT_EQ(storage::f1read(1, buf, 42), 3);
  EXPECT_EQ(RELTAB.count, 3);
  EXPECT_EQ(std::string(RELTAB.name[3], 8), n8("S3"));
}

}  // namespace
