// The index builder that holds a batch of rows at most: past a batch it
// sorts each into a run file beside the database and merges the runs, and
// the index file it leaves is byte for byte the one btbuld leaves for the
// same rows held all at once.  A run file that cannot be made, written or
// read back refuses the build, leaves the index file's size as it was, and
// is removed, as it is after every build.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bt_fixture.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "host/dos/faultdos.h"
#include "storage/btree/btree.h"
#include "storage/files/dbstate.h"
#include "values/types.h"

namespace {

using namespace storage;
using bttest::BtTest;

int32_t real_key(float f) {
  uint8_t b[4];
  core::putf32(b, f);
  return core::get32(b);
}

int32_t text_key(const std::string& s, int type) {
  std::string v = s;
  v.resize(10, ' ');
  return btkey(reinterpret_cast<const uint8_t*>(v.data()), type, 10, 10);
}

class BtBuilderTest : public BtTest {
 protected:
  void SetUp() override {
    BtTest::SetUp();
    // The database the index file belongs to: its run files are T9.Rnn.
    std::memset(DBPATH.path, ' ', sizeof DBPATH.path);
    std::memcpy(DBPATH.path, "C:\\T3.QDF", 9);
    DBPATH.digit_pos = 5;
  }

  // A fresh index file holding one other index (which a build leaves
  // alone), as SetUp makes it.
  void fresh() {
    if (F3CTL.handle >= 0) (void)core::dclose(F3CTL.handle);
    F3CTL = F3Ctl{};
    qdtest::write_file(path(), std::string(1, '\0'));
    reopen();
    int32_t other = 0;
    btinit(other);
    btaddr(5, 1001, other, values::kInteger);
    flush();
  }

  struct Built {
    int32_t root = 0;
    int32_t size = 0;
    std::string bytes;
  };
  Built finish_and_read(int32_t root) {
    Built b;
    b.root = root;
    b.size = F3CTL.size;
    flush();
    b.bytes = file();
    return b;
  }
  Built by_btbuld(const std::vector<BtRow>& rows, int type) {
    fresh();
    int32_t root = 0;
    btbuld(rows.data(), static_cast<int32_t>(rows.size()), type, root);
    EXPECT_EQ(core::DBSTAT, 0);
    return finish_and_read(root);
  }
  Built by_builder(const std::vector<BtRow>& rows, int type, int32_t batch) {
    fresh();
    BtBuilder b(type, 0, batch);
    for (const BtRow& r : rows) EXPECT_TRUE(b.add(r.key, r.address));
    int32_t root = 0;
    b.finish(root);
    EXPECT_EQ(core::DBSTAT, 0);
    return finish_and_read(root);
  }
  bool run_file_left() const {
    return std::filesystem::exists(dir_.file("T9.R00")) || std::filesystem::exists(dir_.file("t9.r00"));
  }
};

std::vector<BtRow> rows_of(const std::vector<int32_t>& keys) {
  std::vector<BtRow> rows;
  for (size_t i = 0; i < keys.size(); ++i) rows.push_back(BtRow{keys[i], static_cast<int32_t>(2 * i + 1)});
  return rows;
}

TEST_F(BtBuilderTest, RunsMergedGiveTheBytesOfTheBuildFromMemory) {
  std::mt19937 rng(5);
  auto unique = [&](int n) {
    std::vector<int32_t> k;
    for (int i = 0; i < n; ++i) k.push_back(10 * i - 7000);
    std::shuffle(k.begin(), k.end(), rng);
    return k;
  };
  auto repeated = [&](int n, int distinct) {
    std::vector<int32_t> k;
    for (int i = 0; i < n; ++i) k.push_back(static_cast<int32_t>(rng() % static_cast<unsigned>(distinct)) - 3);
    return k;
  };
  auto texts_high_second = [&](int type) {
    std::vector<int32_t> k;
    for (int i = 0; i < 900; ++i) {
      std::string t(1, static_cast<char>('a' + rng() % 3));
      t += static_cast<char>(rng() % 4 == 0 ? 'A' + rng() % 26 : 128 + rng() % 128);
      k.push_back(text_key(t, type));
    }
    return k;
  };
  std::vector<int32_t> zeros;
  for (int i = 0; i < 200; ++i) zeros.push_back(real_key(i % 3 == 0 ? -0.0f : i % 3 == 1 ? 0.0f : 1.5f));
  std::vector<int32_t> with_nan = zeros;
  with_nan.insert(with_nan.begin() + 77, real_key(std::numeric_limits<float>::quiet_NaN()));
  struct Case {
    const char* what;
    int type;
    std::vector<int32_t> keys;
    int32_t batch;
  } cases[] = {
      {"an empty table", values::kInteger, {}, 4},
      {"exactly one batch", values::kInteger, unique(64), 64},
      {"one batch and one row", values::kInteger, unique(65), 64},
      {"many runs of unique keys", values::kInteger, unique(5000), 97},
      {"repeated keys, lists across runs", values::kInteger, repeated(3000, 37), 50},
      {"one key, a list longer than a batch", values::kInteger, std::vector<int32_t>(130, 9), 64},
      {"TEXT keys whose second byte is above 127", values::kText, texts_high_second(values::kText), 100},
      {"VARTEXT keys whose second byte is above 127", values::kVarText, texts_high_second(values::kVarText), 33},
      {"both zeros of REAL, the first given filed", values::kReal, zeros, 7},
      {"a REAL that is not a number: row by row", values::kReal, with_nan, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BtRow> rows = rows_of(c.keys);
    const Built want = by_btbuld(rows, c.type);
    const Built got = by_builder(rows, c.type, c.batch);
    EXPECT_EQ(got.root, want.root);
    EXPECT_EQ(got.size, want.size);
    EXPECT_TRUE(got.bytes == want.bytes);
    EXPECT_FALSE(run_file_left());
  }
}

// A run file is made only past one batch.
TEST_F(BtBuilderTest, ARunFileIsMadeOnlyPastOneBatch) {
  for (int n : {64, 65}) {
    SCOPED_TRACE(n);
    fresh();
    host::FaultDos counter(host::real_dos());
    host::set_dos(&counter);
    BtBuilder b(values::kInteger, 0, 64);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(b.add(n - i, 2 * i + 1));
    EXPECT_EQ(counter.calls(host::DosCall::Create), n > 64 ? 1 : 0);
    int32_t root = 0;
    b.finish(root);
    host::set_dos(nullptr);
    EXPECT_EQ(core::DBSTAT, 0);
    EXPECT_GT(root, 0);
    EXPECT_FALSE(run_file_left());
  }
}

// The run file cannot be made, a write of a run (or the seek to its place)
// fails or comes back short (a full disk), a read of a run fails in each
// pass of the layout: the build
// is refused, the index file's size and every byte it covers stay, and the
// run file is gone.
TEST_F(BtBuilderTest, ARunFileThatCannotBeWrittenOrReadRefusesTheBuild) {
  std::vector<int32_t> keys;
  for (int i = 0; i < 650; ++i) keys.push_back(static_cast<int32_t>((i * 7919) % 350));  // lists
  const std::vector<BtRow> rows = rows_of(keys);
  constexpr int32_t kBatch = 100;
  // The reads of the runs in a clean build: each of the three passes reads
  // each run once.
  int reads = 0;
  {
    fresh();
    host::FaultDos counter(host::real_dos());
    host::set_dos(&counter);
    BtBuilder b(values::kInteger, 0, kBatch);
    for (const BtRow& r : rows) ASSERT_TRUE(b.add(r.key, r.address));
    const int before = counter.calls(host::DosCall::Read);
    int32_t root = 0;
    b.finish(root);
    reads = counter.calls(host::DosCall::Read) - before;
    host::set_dos(nullptr);
    ASSERT_EQ(core::DBSTAT, 0);
    ASSERT_EQ(reads, 3 * 7);
  }
  struct Case {
    const char* what;
    host::DosCall call;
    int skip;
    bool short_write;
    bool refused_in_add;
  } cases[] = {
      {"the run file cannot be made", host::DosCall::Create, 0, false, true},
      {"the first run's write fails", host::DosCall::Write, 0, false, true},
      {"the seek to the first run's place fails", host::DosCall::Seek, 0, false, true},
      {"a later run's write fails", host::DosCall::Write, 3, false, true},
      {"a write comes back short", host::DosCall::Write, 2, true, true},
      {"the last run, written at the finish, fails", host::DosCall::Write, 6, false, false},
      {"a read in the count of keys", host::DosCall::Read, 0, false, false},
      {"a read as the leaves are laid out", host::DosCall::Read, 7, false, false},
      {"a read as the lists are laid out", host::DosCall::Read, 20, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const int32_t size0 = F3CTL.size;
    const std::string before = file();
    host::FaultDos faults(host::real_dos());
    if (c.short_write) faults.short_transfer(c.call, 5, c.skip, 1, "T9.R");
    else faults.fail(c.call, c.call == host::DosCall::Seek ? host::kErrSeek : host::kErrWriteFault, c.skip, 1, "T9.R");
    host::set_dos(&faults);
    int32_t root = -5;
    {
      BtBuilder b(values::kInteger, 0, kBatch);
      bool all = true;
      for (const BtRow& r : rows) all = b.add(r.key, r.address) && all;
      EXPECT_EQ(all, !c.refused_in_add);
      b.finish(root);
    }
    host::set_dos(nullptr);
    EXPECT_EQ(core::DBSTAT, 2000);
    EXPECT_EQ(root, 0);
    EXPECT_EQ(F3CTL.size, size0);
    EXPECT_EQ(file().substr(0, before.size()), before);
    EXPECT_FALSE(run_file_left());
  }
  // The next index takes the place the refused one would have had.
  int32_t root = 0;
  btinit(root);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(root, F3CTL.size / 512 - 1);
}

// A builder let go without a finish (the work broken off) removes its file.
TEST_F(BtBuilderTest, ABuilderLetGoRemovesItsRunFile) {
  fresh();
  {
    BtBuilder b(values::kInteger, 0, 10);
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(b.add(i, 2 * i + 1));
    EXPECT_TRUE(run_file_left());
  }
  EXPECT_FALSE(run_file_left());
}

}  // namespace
