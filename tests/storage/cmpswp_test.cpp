// The swap of a compaction as the engine sees it: the marker's bytes, the
// read-only open refusing while a swap is unfinished, the program's open
// finishing it (and saying so), and a swap that cannot be finished left as
// it is.  The compaction runs through the engine alone (dbimage, dbchk,
// dbcmpt), killed in a child process at a chosen step.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/msgsink.h"
#include "storage/commit/cmpswp.h"
#include "storage/db_fixture.h"
#include "storage/check/dbchk.h"
#include "storage/commit/dbcmpt.h"
#include "storage/files/dbfile.h"
#include "storage/files/fctl.h"
#include "support/sampledb.h"

namespace {

const char* const kFiles[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};

class CmpSwpTest : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SAMPLE", s));
    host::flush_files();
    for (int i = 0; i < 3; ++i) old_[i] = bytes(i);
  }
  std::string bytes(int i) const { return qdtest::read_file(dir_.file(kFiles[i])); }

  // Compacts SAMPLE through the engine; 0 done.
  static int compact() {
    if (storage::dbopen("SAMPLE", 6) != 0) return -9;
    storage::DbImage img;
    storage::ChkRpt r;
    std::string why;
    if (!storage::dbimage(img) || !storage::dbchk(img, r, why) || r.problem_count != 0) return -8;
    storage::CmpMarker made;
    return storage::dbcmpt(img, r, nullptr, made, why);
  }
  // The same in a child process killed when the compaction reaches `step`.
  static void killed_at(int step) {
    static int g_step = 0;
    g_step = step;
    host::flush_files();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      storage::set_compact_hook([](int s) {
        if (s == g_step) ::kill(::getpid(), SIGKILL);
      });
      (void)compact();
      ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // Opens SAMPLE as the program does; the messages it showed.
  static int open_program(std::vector<int>& shown) {
    static std::vector<int>* g_shown = nullptr;
    g_shown = &shown;
    core::MessageSink sink;
    sink.errmsg = [](int n) { g_shown->push_back(n); };
    core::set_message_sink(sink);
    int rc = storage::dbopen("SAMPLE", 6);
    storage::dbclos();
    core::set_message_sink(core::MessageSink{});
    return rc;
  }
  bool left(const char* f) const { return qdtest::file_exists(dir_.file(f)); }

  std::string old_[3];
};

TEST_F(CmpSwpTest, AFinishedCompactionIsTheNewDatabaseAndLeavesNothingBeside) {
  ASSERT_EQ(compact(), 0);
  EXPECT_EQ(storage::F1CTL.handle, -1);
  EXPECT_EQ(storage::F2CTL.handle, -1);
  EXPECT_EQ(storage::F3CTL.handle, -1);
  EXPECT_LT(bytes(1).size(), old_[1].size());
  for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"})
    EXPECT_FALSE(left(f)) << f;
}

// Killed once the marker is there: the read-only open refuses, holding
// nothing; the program's open finishes the swap and says so (440), once.
TEST_F(CmpSwpTest, TheOpenFinishesASwapTheReadOnlyOpenRefuses) {
  ASSERT_EQ(compact(), 0);
  std::string fresh[3];
  for (int i = 0; i < 3; ++i) {
    fresh[i] = bytes(i);
    qdtest::write_file(dir_.file(kFiles[i]), old_[i]);
  }
  killed_at(4);
  ASSERT_TRUE(left("SAMPLE0.QDN"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes(i) == old_[i]) << "swapped before the marker";
  storage::DbImage img;
  std::string why;
  EXPECT_FALSE(storage::dbchk_open("SAMPLE", 6, img, why));
  EXPECT_EQ(why,
            "an interrupted compaction is not finished (run qddefine --compact SAMPLE again or open the database in "
            "the program)");
  EXPECT_EQ(storage::F1CTL.handle, -1) << "the catalog is still held";
  EXPECT_EQ(storage::F2CTL.handle, -1);
  std::vector<int> shown;
  ASSERT_EQ(open_program(shown), 0);
  EXPECT_EQ(shown, std::vector<int>{440});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes(i) == fresh[i]) << kFiles[i];
  EXPECT_FALSE(left("SAMPLE0.QDN"));
  shown.clear();
  ASSERT_EQ(open_program(shown), 0);
  EXPECT_TRUE(shown.empty()) << "said again";
}

// Half swapped (the row file already in place): the rest follows.
TEST_F(CmpSwpTest, AHalfDoneSwapIsFinished) {
  ASSERT_EQ(compact(), 0);
  std::string fresh[3];
  for (int i = 0; i < 3; ++i) {
    fresh[i] = bytes(i);
    qdtest::write_file(dir_.file(kFiles[i]), old_[i]);
  }
  killed_at(4);
  ASSERT_EQ(std::rename(dir_.file("SAMPLE2.QDN").c_str(), dir_.file("SAMPLE2.QDF").c_str()), 0);
  std::vector<int> shown;
  ASSERT_EQ(open_program(shown), 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes(i) == fresh[i]) << kFiles[i];
}

// A new file that is not the one the marker names, or an old file in place
// of a swapped one: nothing is guessed, the open is refused (441), and
// every file stays as it is for the user to look at.
TEST_F(CmpSwpTest, ASwapThatDoesNotMatchTheMarkerIsLeftAlone) {
  dir_.damaged_on_purpose();  // damaged on purpose
  struct Case {
    const char* what;
    const char* file;  // changed after the kill
    std::string reason;
  } cases[] = {
      {"new row file changed", "SAMPLE2.QDN", "the new row file C:\\SAMPLE2.QDN is not the one written"},
      // Its length kept, one byte changed: the checksum tells.
      {"new row file one byte changed", "SAMPLE2.QDN", "the new row file C:\\SAMPLE2.QDN is not the one written"},
      {"new index file gone", "SAMPLE3.QDN", "the index file C:\\SAMPLE3.QDF is neither the old nor the compacted one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) qdtest::write_file(dir_.file(kFiles[i]), old_[i]);
    for (const char* f : {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN"}) std::remove(dir_.file(f).c_str());
    killed_at(4);
    if (std::string(c.what) == "new row file one byte changed") {
      std::string b = qdtest::read_file(dir_.file(c.file));
      b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 1);
      qdtest::write_file(dir_.file(c.file), b);
    } else if (std::string(c.file) == "SAMPLE2.QDN") {
      qdtest::write_file(dir_.file(c.file), qdtest::read_file(dir_.file(c.file)) + "x");
    } else {
      std::remove(dir_.file(c.file).c_str());
    }
    std::vector<int> shown;
    EXPECT_NE(open_program(shown), 0);
    EXPECT_EQ(shown, std::vector<int>{441});
    EXPECT_EQ(storage::cmpwhy(), c.reason);
    EXPECT_TRUE(left("SAMPLE0.QDN"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes(i) == old_[i]) << kFiles[i];
    EXPECT_EQ(storage::F1CTL.handle, -1);
  }
}

// The marker's bytes, against a hand-built image.
TEST(CompactMarker, LayoutAndChecksum) {
  storage::CmpMarker m;
  m.size[1] = 0x01020304;
  m.crc[1] = 0xA1B2C3D4u;
  m.size[2] = 5;
  m.crc[2] = 6;
  m.size[3] = 7;
  m.crc[3] = 0xFFFFFFFFu;
  uint8_t image[storage::kCmpMarkerBytes];
  storage::encode_cmp_marker(m, std::span<uint8_t, storage::kCmpMarkerBytes>(image, storage::kCmpMarkerBytes));
  const uint8_t want[32] = {'Q', 'D', 'C', 'O', 'M', 'P', 'A', 'C', 4, 3, 2, 1, 0xD4, 0xC3, 0xB2, 0xA1,
                            5,   0,   0,   0,   6,   0,   0,   0,   7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(image, want, 32), 0);
  // CRC-32 of "123456789" is CBF43926; of a long run, as eight bytes a step.
  EXPECT_EQ(storage::crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
  const std::string run(1000, 'a');
  EXPECT_EQ(storage::crc32(reinterpret_cast<const uint8_t*>(run.data()), run.size()),
            storage::crc32(reinterpret_cast<const uint8_t*>(run.data()) + 3, run.size() - 3,
                           storage::crc32(reinterpret_cast<const uint8_t*>(run.data()), 3)));
  const uint32_t sum = storage::crc32(want, 32);
  EXPECT_EQ(image[32] | image[33] << 8 | image[34] << 16 | static_cast<uint32_t>(image[35]) << 24, sum);
  storage::CmpMarker back;
  ASSERT_TRUE(storage::decode_cmp_marker(std::span<const uint8_t, storage::kCmpMarkerBytes>(image, storage::kCmpMarkerBytes), back));
  EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
  for (int at : {0, 9, 35}) {
    uint8_t bad[storage::kCmpMarkerBytes];
    std::memcpy(bad, image, sizeof bad);
    bad[at] ^= 1;
    EXPECT_FALSE(storage::decode_cmp_marker(std::span<const uint8_t, storage::kCmpMarkerBytes>(bad, storage::kCmpMarkerBytes), back)) << at;
  }
}

}  // namespace
