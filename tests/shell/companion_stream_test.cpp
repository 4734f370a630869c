// The companions read the row and index files through their handles in
// small windows rather than whole: the check of damaged files read that way
// gives exactly the report of the files read whole, and a read that fails on
// the way makes the database one that cannot be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/le.h"
#include "host/dos/dos.h"
#include "host/dos/faultdos.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/test_session.h"

namespace {

using storage::ChkRpt;
using storage::DbImage;

class CompanionStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(qdtest::start_with_sample(dir_.path())); }

  // The check of the files on disk, read whole or through windows.
  static ChkRpt check(bool streamed) {
    DbImage img;
    ChkRpt r;
    std::string why;
    EXPECT_TRUE(storage::dbchk_open("SAMPLE", 6, img, why, streamed)) << why;
    EXPECT_TRUE(storage::dbchk(img, r, why)) << why;
    EXPECT_FALSE(img.read_failed());
    storage::dbchk_close();
    return r;
  }

  static std::string all(const ChkRpt& r) {
    std::string s;
    for (const std::string& p : r.problems) s += p + "\n";
    return s;
  }

  qdtest::TempDir dir_;
};

using Bytes = std::string;
int32_t get32(const Bytes& b, size_t at) { return core::get32(reinterpret_cast<const uint8_t*>(b.data() + at)); }
int get16(const Bytes& b, size_t at) { return core::get16(reinterpret_cast<const uint8_t*>(b.data() + at)); }
void set32(Bytes& b, size_t at, int32_t v) { core::put32(reinterpret_cast<uint8_t*>(b.data() + at), v); }

TEST_F(CompanionStreamTest, DamagedFilesGiveTheReportOfTheFilesReadWhole) {
  dir_.damaged_on_purpose();  // damaged on purpose
  const ChkRpt base = check(false);
  ASSERT_EQ(base.problem_count, 0) << all(base);
  const std::vector<storage::LiveRow> items = base.live[1], people = base.live[2];
  const int32_t id_root = storage::ATTTAB.root[1];
  const int32_t people_first = storage::RELTAB.first_row[2];
  // The fixture has rows across the end of a 64 KiB window of the row file.
  bool across = false;
  for (const storage::LiveRow& lr : items)
    across = across || (lr.address - 1) / 65536 != (lr.data + 2 * lr.words - 1) / 65536;
  ASSERT_TRUE(across);

  const std::string rowp = dir_.file("SAMPLE2.QDF"), idxp = dir_.file("SAMPLE3.QDF");
  const Bytes rows0 = qdtest::read_file(rowp), idx0 = qdtest::read_file(idxp);
  auto node_at = [](int32_t n) { return static_cast<size_t>(n - 1) * 512; };
  int32_t leaf = id_root;
  while (get32(idx0, node_at(leaf) + 4) < 0) leaf = -get32(idx0, node_at(leaf) + 4);
  // The first moved row of PEOPLE (length 0), walking its chain.
  int32_t moved = 0;
  for (int32_t a = people_first; a != 0 && moved == 0; a = get32(rows0, static_cast<size_t>(a - 1)))
    if (get16(rows0, static_cast<size_t>(a - 1) + 8) == 0) moved = a;
  ASSERT_NE(moved, 0);

  struct Case {
    const char* what;
    std::function<void(Bytes& rows, Bytes& idx)> damage;
    std::string line = "";  // a problem line the report holds ("": any)
  };
  const Case cases[] = {
      {"the chain cut", [&](Bytes& r, Bytes&) { set32(r, static_cast<size_t>(items[10].address - 1), 0); }},
      {"a link to an even address",
       [&](Bytes& r, Bytes&) { set32(r, static_cast<size_t>(items[10].address - 1), items[11].address + 1); },
       "table ITEMS: the chain leads from row " + std::to_string(items[10].address) + " to address " +
           std::to_string(items[11].address + 1) + ", which is not a row of the row file"},
      // The walk keeps a bit per row until a row is met twice, then starts
      // again to name the other table.
      {"a row in two chains",
       [&](Bytes& r, Bytes&) { set32(r, static_cast<size_t>(items.back().address - 1), people[0].address); }},
      {"two keys of a leaf swapped",
       [&](Bytes&, Bytes& x) {
         int32_t k1 = get32(x, node_at(leaf)), k2 = get32(x, node_at(leaf) + 12);
         set32(x, node_at(leaf), k2);
         set32(x, node_at(leaf) + 12, k1);
       }},
      {"an entry emptied", [&](Bytes&, Bytes& x) { set32(x, node_at(leaf) + 8, -1); }},
      {"an entry naming a deleted row's place",
       [&](Bytes&, Bytes& x) { set32(x, node_at(leaf) + 4, items[0].address + 2); }},
      {"a moved row naming an earlier copy",
       [&](Bytes& r, Bytes&) { set32(r, static_cast<size_t>(moved - 1) + 10, people_first); }},
      {"the row file cut short", [&](Bytes& r, Bytes&) { r.resize(r.size() - 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes rows = rows0, idx = idx0;
    c.damage(rows, idx);
    qdtest::write_file(rowp, rows);
    qdtest::write_file(idxp, idx);
    const ChkRpt whole = check(false), streamed = check(true);
    EXPECT_GT(whole.problem_count, 0);
    if (!c.line.empty()) {
      EXPECT_NE(all(whole).find(c.line + "\n"), std::string::npos) << all(whole);
    }
    EXPECT_EQ(all(streamed), all(whole));
    EXPECT_EQ(streamed.problem_count, whole.problem_count);
    EXPECT_EQ(streamed.rows, whole.rows);
    EXPECT_EQ(streamed.entries, whole.entries);
  }
  qdtest::write_file(rowp, rows0);
  qdtest::write_file(idxp, idx0);
  const ChkRpt healthy = check(true);
  EXPECT_EQ(healthy.problem_count, 0) << all(healthy);
  EXPECT_EQ(healthy.rows, base.rows);
  EXPECT_EQ(healthy.entries, base.entries);
}

// A catalog that cannot be walked (a header giving 81 tables): the dump and
// the schema refuse it rather than read rows by it.
TEST_F(CompanionStreamTest, ACatalogThatCannotBeWalkedIsNotListed) {
  dir_.damaged_on_purpose();  // damaged on purpose
  const std::string catp = dir_.file("SAMPLE1.QDF");
  Bytes cat = qdtest::read_file(catp);
  core::put16(reinterpret_cast<uint8_t*>(cat.data() + 50), 81);
  qdtest::write_file(catp, cat);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"dump", "SAMPLE", "ITEMS"}, std::vector<std::string>{"schema", "SAMPLE"}}) {
    SCOPED_TRACE(words[0]);
    qdtest::CompanionRun r = qdtest::run_companion(words[0], {words.begin() + 1, words.end()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qddefine: cannot read the database SAMPLE: its catalog is damaged (qddefine --check lists "
                     "the problems)\n");
  }
}

// A read that fails after the files were opened: the row file at its first
// window or a later one (the dump has written rows by then), the index file
// at its first node.
TEST_F(CompanionStreamTest, AFailedReadOnTheWayCannotBeRead) {
  struct Case {
    const char* command;
    std::vector<std::string> words;
    const char* file;
    int skip;
    const char* what;
  } cases[] = {
      {"check", {"SAMPLE"}, "SAMPLE2", 0, "row file"},
      {"check", {"SAMPLE"}, "SAMPLE2", 1, "row file"},
      {"check", {"SAMPLE"}, "SAMPLE3", 0, "index file"},
      {"dump", {"SAMPLE", "ITEMS"}, "SAMPLE2", 1, "row file"},
      {"dump", {"SAMPLE", "ITEMS"}, "SAMPLE2", 0, "row file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.file + " " + std::to_string(c.skip));
    host::FaultDos faults(host::real_dos());
    faults.fail(host::DosCall::Read, host::kErrReadFault, c.skip, 1, c.file);
    host::set_dos(&faults);
    qdtest::CompanionRun r = qdtest::run_companion(c.command, c.words);
    host::set_dos(nullptr);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.err, std::string("qddefine: cannot open the database SAMPLE: the ") + c.what + " C:\\" + c.file +
                         ".QDF cannot be read\n");
    // Nothing was listed from bytes that could not be read.
    if (std::string(c.command) == "check" || c.skip == 0) {
      EXPECT_EQ(r.out, "");
    }
  }
  // And with nothing failing, each reads the whole database.
  EXPECT_EQ(qdtest::run_companion("check", {"SAMPLE"}).status, 0);
}

}  // namespace
