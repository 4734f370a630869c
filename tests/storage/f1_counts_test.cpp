// Catalog sections written and read back at the batch edges of the 4,106-byte
// buffer (97 table, 228 column records) and at the limits of 80 and 800,
// compared with hand-built records.
#include <string>

#include "catalog_image.h"
#include "core/expflg.h"
#include "core/dbstat.h"
#include "host/dos/faultdos.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/systab.h"

namespace {

using namespace dbtest;
using storage::ATTTAB;
using storage::RELTAB;

class Counts : public DbTest,
               public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Counts, RoundTrip) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  auto [t, c] = GetParam();
  ASSERT_EQ(make("CNT"), 0);
  CatalogImage image;
  // More than 80 tables cannot be held: batches of 97/98 are tested on the
  // columns' side and through the table limit.
  for (int i = 1; i <= t; ++i) {
    TabRec r{"T" + std::to_string(i), "R" + std::to_string(i), "M" + std::to_string(i),
             i, i <= c ? 1 : 0, i * 3, 0, 0, i <= c ? i : 0};
    image.tables.push_back(r);
    core::setfield(RELTAB.name[i], 8, r.name.c_str());
    core::setfield(RELTAB.read_pw[i], 8, r.read_pw.c_str());
    core::setfield(RELTAB.modify_pw[i], 8, r.modify_pw.c_str());
    RELTAB.row_len[i] = static_cast<int16_t>(r.row_len);
    RELTAB.col_count[i] = static_cast<int16_t>(r.columns);
    RELTAB.row_count[i] = r.rows;
    RELTAB.first_col[i] = static_cast<int16_t>(r.first_col);
  }
  for (int k = 1; k <= c; ++k) {
    ColRec r{"C" + std::to_string(k), k, 1 + k % 8, k % 50, k * 512};
    image.columns.push_back(r);
    core::setfield(ATTTAB.name[k], 8, r.name.c_str());
    ATTTAB.word_pos[k] = static_cast<int16_t>(r.word_pos);
    ATTTAB.type[k] = static_cast<int16_t>(r.type);
    ATTTAB.length[k] = static_cast<int16_t>(r.length);
    ATTTAB.root[k] = r.root;
  }
  RELTAB.count = static_cast<int16_t>(t);
  ATTTAB.count = static_cast<int16_t>(c);
  storage::DBSTATE.changed = 1;
  storage::dbflsh(1);
  ASSERT_EQ(core::DBSTAT, 0);
  Bytes got = file("C:\\CNT1.QDF");
  ASSERT_EQ(got.size(), 1217u + 42u * t + 18u * c);
  for (int i = 0; i < t; ++i)
    ASSERT_EQ(got.substr(1217 + 42 * i, 42), table_rec(image.tables[i])) << "table " << i + 1;
  for (int k = 0; k < c; ++k)
    ASSERT_EQ(got.substr(1217 + 42 * t + 18 * k, 18), column_rec(image.columns[k])) << "column " << k + 1;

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
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_EQ(make("SMALL"), 0);
  for (int i = 1; i <= 3; ++i) {
    core::setfield(RELTAB.name[i], 8, ("S" + std::to_string(i)).c_str());
    core::setfield(RELTAB.read_pw[i], 8, "NONE");
    core::setfield(RELTAB.modify_pw[i], 8, "NONE");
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

// Fills the catalog with t tables and c columns (first table owns them all).
void fill_catalog(int t, int c, CatalogImage& image) {
  for (int i = 1; i <= t; ++i) {
    TabRec r{"T" + std::to_string(i), "R" + std::to_string(i), "M" + std::to_string(i),
             2 * i, i == 1 ? c : 0, i, 0, 0, i == 1 && c > 0 ? 1 : 0};
    image.tables.push_back(r);
    core::setfield(RELTAB.name[i], 8, r.name.c_str());
    core::setfield(RELTAB.read_pw[i], 8, r.read_pw.c_str());
    core::setfield(RELTAB.modify_pw[i], 8, r.modify_pw.c_str());
    RELTAB.row_len[i] = static_cast<int16_t>(r.row_len);
    RELTAB.col_count[i] = static_cast<int16_t>(r.columns);
    RELTAB.row_count[i] = r.rows;
    RELTAB.first_col[i] = static_cast<int16_t>(r.first_col);
  }
  for (int k = 1; k <= c; ++k) {
    ColRec r{"C" + std::to_string(k), k, 1 + k % 8, 1, 0};
    image.columns.push_back(r);
    core::setfield(ATTTAB.name[k], 8, r.name.c_str());
    ATTTAB.word_pos[k] = static_cast<int16_t>(k);
    ATTTAB.type[k] = static_cast<int16_t>(r.type);
    ATTTAB.length[k] = 1;
  }
  RELTAB.count = static_cast<int16_t>(t);
  ATTTAB.count = static_cast<int16_t>(c);
}

// The sections go through the buffer in batches of length div 42 tables or
// length div 18 columns: one DOS transfer per batch.  With the 4,106-byte
// buffer a batch holds 97 tables, more than the 80 a catalog may have, so
// 97 and 98 tables cannot occur; the table batch edge is shown with a
// buffer of 40 records instead.
TEST_F(DbTest, OneTransferPerBatch) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  struct Case {
    int buffer, tables, columns, table_batches, column_batches;
  } cases[] = {
      {storage::kTransferBytes, 80, 228, 1, 1},
      {storage::kTransferBytes, 1, 229, 1, 2},
      {storage::kTransferBytes, 80, 800, 1, 4},
      {storage::kTransferBytes, 0, 0, 0, 0},
      {42 * 40, 40, 0, 1, 0},
      {42 * 40, 41, 1, 2, 1},
      {42 * 40, 80, 93, 2, 1},  // 1,680 bytes hold 93 columns
      {42 * 40, 80, 94, 2, 2},
  };
  ASSERT_EQ(make("BATCH"), 0);
  for (const Case& c : cases) {
    std::string what = std::to_string(c.buffer) + " bytes, " + std::to_string(c.tables) + "/" +
                       std::to_string(c.columns);
    CatalogImage image;
    fill_catalog(c.tables, c.columns, image);
    std::vector<uint8_t> buf(static_cast<size_t>(c.buffer));
    host::FaultDos fd(host::real_dos());
    host::set_dos(&fd);
    ASSERT_EQ(storage::f1writ(0, buf.data(), c.buffer), 0) << what;
    ASSERT_EQ(storage::f1writ(2, buf.data(), c.buffer), 0) << what;
    int before = fd.calls(host::DosCall::Write);
    ASSERT_EQ(storage::f1writ(6, buf.data(), c.buffer), 0) << what;
    EXPECT_EQ(fd.calls(host::DosCall::Write) - before, c.table_batches) << what;
    before = fd.calls(host::DosCall::Write);
    ASSERT_EQ(storage::f1writ(7, buf.data(), c.buffer), 0) << what;
    // The batches, then the zero-count write that ends the file.
    EXPECT_EQ(fd.calls(host::DosCall::Write) - before, c.column_batches + 1) << what;
    host::set_dos(nullptr);

    Bytes got = file("C:\\BATCH1.QDF");
    Bytes want;
    for (const TabRec& r : image.tables) want += table_rec(r);
    for (const ColRec& r : image.columns) want += column_rec(r);
    ASSERT_EQ(got.size(), 1217 + want.size()) << what;
    EXPECT_EQ(got.substr(1217), want) << what;

    storage::reset_catalog();
    host::set_dos(&fd);
    before = fd.calls(host::DosCall::Read);
    ASSERT_EQ(storage::f1read(0, buf.data(), c.buffer), 0) << what;
    ASSERT_EQ(storage::f1read(6, buf.data(), c.buffer), 0) << what;
    EXPECT_EQ(fd.calls(host::DosCall::Read) - before, 1 + c.table_batches) << what;
    before = fd.calls(host::DosCall::Read);
    ASSERT_EQ(storage::f1read(7, buf.data(), c.buffer), 0) << what;
    EXPECT_EQ(fd.calls(host::DosCall::Read) - before, c.column_batches) << what;
    host::set_dos(nullptr);
    ASSERT_EQ(RELTAB.count, c.tables) << what;
    ASSERT_EQ(ATTTAB.count, c.columns) << what;
    for (int i = 1; i <= c.tables; ++i)
      ASSERT_EQ(std::string(RELTAB.modify_pw[i], 8), n8("M" + std::to_string(i))) << what;
    for (int k = 1; k <= c.columns; ++k)
      ASSERT_EQ(std::string(ATTTAB.name[k], 8), n8("C" + std::to_string(k))) << what;
  }
}

// More than 80 tables or 800 columns is never written; the file stays.
TEST_F(DbTest, LimitsOfTheCatalogAreKeptOnWrite) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_EQ(make("LIMIT"), 0);
  Bytes before = file("C:\\LIMIT1.QDF");
  uint8_t buf[storage::kTransferBytes];
  struct Case {
    int tables, columns;
  } cases[] = {{81, 0}, {0, 801}, {-1, 0}, {0, -1}};
  for (const Case& c : cases) {
    RELTAB.count = static_cast<int16_t>(c.tables);
    ATTTAB.count = static_cast<int16_t>(c.columns);
    for (int s : {0, 2, 6, 7}) EXPECT_EQ(storage::f1writ(s, buf, sizeof buf), 1) << c.tables << '/' << c.columns << " section " << s;
    EXPECT_EQ(storage::f1all(1), 1);
    storage::DBSTATE.changed = 1;
    keys(5);
    storage::dbflsh(1);
    EXPECT_EQ(core::DBSTAT, 2000);
    EXPECT_EQ(file("C:\\LIMIT1.QDF"), before);
  }
  RELTAB.count = 80;
  ATTTAB.count = 800;
  EXPECT_EQ(storage::f1all(1), 0);
  EXPECT_EQ(file("C:\\LIMIT1.QDF").size(), 1217u + 80 * 42 + 800 * 18);
}

// With the short-settings flag the settings record is written in its 102
// bytes and what follows in the file is left alone.
TEST_F(DbTest, ShortSettingsRecordIsWrittenShort) {
  core::EXPFLG.null_as_zero = 1;
  ASSERT_EQ(make("SHORT"), 0);
  uint8_t buf[storage::kTransferBytes];
  storage::DBSTATE.setting_a = 9;
  core::EXPFLG.null_as_zero = 0;
  storage::F1CTL.short_settings = 1;
  ASSERT_EQ(storage::f1writ(2, buf, sizeof buf), 0);
  Bytes got = file("C:\\SHORT1.QDF");
  EXPECT_EQ(get16(got, 1097), 9);
  EXPECT_EQ(get16(got, 1097 + 102), 1);  // still the old expression setting
  storage::F1CTL.short_settings = 0;
  ASSERT_EQ(storage::f1writ(2, buf, sizeof buf), 0);
  EXPECT_EQ(get16(file("C:\\SHORT1.QDF"), 1097 + 102), 0);
}

// The live rows of table t as their words, read along the chain.
std::vector<std::vector<int16_t>> rows_of(int t) {
  std::vector<std::vector<int16_t>> out;
  int32_t a = RELTAB.first_row[t];
  for (int guard = 0; guard < 100; ++guard) {
    int pos = 0, words = 0;
    storage::getrow(3, a, pos, words);
    if (core::DBSTAT != 0) break;
    out.emplace_back(core::POOL + pos, core::POOL + pos + words);
  }
  return out;
}

// Two tables made through the system-table kit, with passwords and rows,
// and the catalog written by f1all alone: a fresh open of the database finds
// them as they were made, and f1all's own read (header and both catalogs,
// not the settings record) finds them again.  It needs a free pool block of
// its own and gives it back.
TEST_F(DbTest, F1allWritesTheCatalogAFreshOpenFinds) {
  ASSERT_EQ(make("ALL"), 0);
  static const storage::SysColumn people_cols[] = {{"NAME", 3, 8, 1}, {"AGE", 1, 1, 5}};
  static const storage::SysColumn place_cols[] = {{"TOWN", 3, 12, 1}};
  storage::SysTable people{}, places{};
  core::setfield(people.name, 8, "PEOPLE");
  people.columns = people_cols;
  people.column_count = 2;
  people.row_words = 6;
  people.exact = true;
  core::setfield(people.read_pw, 8, "LOOK");
  core::setfield(people.modify_pw, 8, "EDIT");
  core::setfield(places.name, 8, "PLACES");
  places.columns = place_cols;
  places.column_count = 1;
  places.row_words = 6;
  places.exact = true;
  core::setfield(places.read_pw, 8, "NONE");
  core::setfield(places.modify_pw, 8, "TOWNS");
  ASSERT_EQ(storage::systab(people, 1), 1);
  ASSERT_EQ(storage::systab(places, 1), 2);
  const std::vector<std::vector<int16_t>> ann_bob = {{0x4E41, 0x204E, 0x2020, 0x2020, 41, 0},
                                                     {0x4F42, 0x2042, 0x2020, 0x2020, -7, 1}};
  const std::vector<std::vector<int16_t>> york = {{0x4F59, 0x4B52, 0x2020, 0x2020, 0x2020, 0x2020}};
  for (const auto& r : ann_bob) ASSERT_EQ(storage::sysadd(3, 1, r.data(), 6), 0);
  ASSERT_EQ(storage::sysadd(3, 2, york[0].data(), 6), 0);

  ASSERT_EQ(storage::f1all(1), 0);
  // Closing writes the rows; with nothing marked changed it leaves the
  // catalog as f1all wrote it.
  storage::DBSTATE.changed = 0;
  storage::dbclos();
  storage::dbinit();
  ASSERT_EQ(open("ALL"), 0);

  auto as_made = [&](const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(RELTAB.count, 2);
    ASSERT_EQ(ATTTAB.count, 3);
    EXPECT_EQ(storage::sysfnd(people), 1);
    EXPECT_EQ(storage::sysfnd(places), 2);
    EXPECT_EQ(std::string(RELTAB.read_pw[1], 8), n8("LOOK"));
    EXPECT_EQ(std::string(RELTAB.modify_pw[1], 8), n8("EDIT"));
    EXPECT_EQ(std::string(RELTAB.read_pw[2], 8), n8("NONE"));
    EXPECT_EQ(std::string(RELTAB.modify_pw[2], 8), n8("TOWNS"));
    EXPECT_EQ(RELTAB.row_count[1], 2);
    EXPECT_EQ(RELTAB.row_count[2], 1);
    EXPECT_EQ(rows_of(1), ann_bob);
    EXPECT_EQ(rows_of(2), york);
  };
  as_made("fresh open");

  storage::reset_catalog();
  storage::DBSTATE.setting_c = 42;
  core::DBSTAT = 5;
  ASSERT_EQ(storage::f1all(0), 0);
  EXPECT_EQ(core::DBSTAT, 5);  // kept on success
  as_made("f1all read");
  EXPECT_EQ(storage::DBSTATE.setting_c, 42);

  // Every block from 7 up taken: no work block.
  for (int b = 7; b <= core::kPoolBlocks; ++b) core::blkdef(b, 1, 1);
  core::DBSTAT = 0;
  EXPECT_EQ(storage::f1all(1), -1);
  EXPECT_NE(core::DBSTAT, 0);
  for (int b = 7; b <= core::kPoolBlocks; ++b) core::blkclr(b);
  core::DBSTAT = 0;
  EXPECT_EQ(storage::f1all(1), 0);
  EXPECT_EQ(core::BUFTAB.entry[7].first, 0);  // the work block is released
}

}  // namespace
