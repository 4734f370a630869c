// The page cache under a small memory bound, and random reads, writes,
// seeks, cuts and write-backs through cached and direct handles checked
// against a plain image of the file kept in a vector, also while writes are
// held back for a file opened denying all sharing.
#include <random>
#include <vector>

#include "dos_cache_fixture.h"

namespace {

using dostest::DosCacheTest;
using dostest::get_file;
using dostest::put_file;
using host::dosimpl::cache_bytes;
using host::dosimpl::set_cache_limit;

class DosCacheModel : public DosCacheTest {};

TEST_F(DosCacheModel, TheBoundIsKeptAndEvictedPagesReadBackRight) {
  std::string image = pattern(20 * kPage + 123);
  put_file(path("BIG.QDF"), image);
  set_cache_limit(3 * kPage);
  int h = open("BIG.QDF", 0x12);
  ASSERT_GE(h, 0);
  const int order[] = {0, 5, 19, 1, 0, 7, 20, 3, 5, 19, 12, 0};
  for (int page : order) {
    SCOPED_TRACE(page);
    int32_t at = page * kPage + 17;
    EXPECT_EQ(read_at(h, at, 40), image.substr(static_cast<size_t>(at), 40));
    EXPECT_LE(cache_bytes(), static_cast<size_t>(3 * kPage));
    EXPECT_GT(cache_bytes(), 0u);
  }
  // One read longer than the whole bound.
  EXPECT_EQ(read_at(h, 0, 8 * kPage), image.substr(0, 8 * kPage));
  EXPECT_LE(cache_bytes(), static_cast<size_t>(3 * kPage));
  // Writes to cached and evicted pages alike read back after more eviction.
  std::string a = pattern(2 * kPage, 3), b = pattern(300, 4);
  write_at(h, kPage / 2, a);
  write_at(h, 15 * kPage - 150, b);
  image.replace(kPage / 2, a.size(), a);
  image.replace(15 * kPage - 150, b.size(), b);
  for (int page : order)
    EXPECT_EQ(read_at(h, page * kPage, 60), image.substr(static_cast<size_t>(page) * kPage, 60));
  EXPECT_EQ(read_at(h, 0, 65535), image.substr(0, 65535));
  EXPECT_EQ(get_file(path("BIG.QDF")), image);
  // Shrinking the bound drops pages at once.
  set_cache_limit(kPage);
  EXPECT_LE(cache_bytes(), static_cast<size_t>(kPage));
  EXPECT_EQ(read_at(h, 9 * kPage, 10), image.substr(9 * kPage, 10));
}

struct ModelCase {
  const char* name;
  int writer_mode;   // the handle that writes
  int reader_mode;   // a second handle that only reads, or -1
  size_t limit;      // cache bound in pages (0 = default)
  bool no_gaps;      // writes and cuts never past the end, so writes stay held
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class DosCacheRandom : public DosCacheTest,
                       public ::testing::WithParamInterface<ModelCase> {};

// Checks one handle's read against the image at the handle's position.
void check_read(host::Dos& d, int h, int64_t& pos, const std::vector<uint8_t>& image,
                int count) {
  std::vector<uint8_t> buf(static_cast<size_t>(count) + 1, 0xEE);
  int n = d.read(h, buf.data(), count);
  int64_t avail = static_cast<int64_t>(image.size()) - pos;
  int expect = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(avail, count)));
  ASSERT_EQ(n, expect) << "at " << pos;
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(buf[static_cast<size_t>(i)], image[static_cast<size_t>(pos + i)]) << "at " << pos + i;
  EXPECT_EQ(buf[static_cast<size_t>(n)], 0xEE);  // nothing past the count
  pos += n;
}

TEST_P(DosCacheRandom, MatchesAPlainImage) {
  const ModelCase& c = GetParam();
  std::mt19937 rng(4242);
  std::vector<uint8_t> image(5 * kPage + 77);
  for (uint8_t& b : image) b = static_cast<uint8_t>(rng());
  put_file(path("M.QDF"), std::string(image.begin(), image.end()));
  if (c.limit) set_cache_limit(c.limit * kPage);
  int w = open("M.QDF", c.writer_mode);
  ASSERT_GE(w, 0);
  int r = c.reader_mode >= 0 ? open("M.QDF", c.reader_mode) : -1;
  if (c.reader_mode >= 0) {
    ASSERT_GE(r, 0);
  }
  int64_t wpos = 0, rpos = 0;
  bool held = false;  // some write was held back
  auto size = [&] { return static_cast<int64_t>(image.size()); };
  // Mostly near page boundaries and the end, where the faults would be.
  auto offset = [&]() -> int64_t {
    switch (rng() % 4) {
      case 0: return static_cast<int64_t>(rng() % (12 * kPage));
      case 1: return static_cast<int64_t>(rng() % 12) * kPage + static_cast<int>(rng() % 7) - 3;
      case 2: return size() + static_cast<int>(rng() % 40) - 20;
      default: return static_cast<int64_t>(rng() % static_cast<unsigned>(size() + 1));
    }
  };
  auto length = [&]() -> int {
    switch (rng() % 3) {
      case 0: return static_cast<int>(rng() % 16);
      case 1: return static_cast<int>(rng() % (3 * kPage));
      default: return 512;
    }
  };
  for (int step = 0; step < 6000; ++step) {
    SCOPED_TRACE(step);
    bool on_reader = r >= 0 && rng() % 3 == 0;
    int h = on_reader ? r : w;
    int64_t& pos = on_reader ? rpos : wpos;
    int op = static_cast<int>(rng() % 10);
    if (op < 3) {  // seek by any method
      int method = static_cast<int>(rng() % 3);
      int64_t target = offset();
      int64_t base = method == 0 ? 0 : method == 1 ? pos : size();
      int32_t got = -1;
      ASSERT_EQ(d().seek(h, static_cast<int32_t>(target - base), method, &got), target < 0 ? -25 : 0);
      if (target >= 0) {
        ASSERT_EQ(got, target);
        pos = target;
      }
    } else if (op < 6 || on_reader) {
      check_read(d(), h, pos, image, length());
      if (HasFatalFailure()) return;
    } else if (op < 9) {
      int n = length();
      std::vector<uint8_t> bytes(static_cast<size_t>(n));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
      if (n == 0) bytes.push_back(0);
      if (c.no_gaps && pos > size()) {
        pos = static_cast<int64_t>(rng() % static_cast<unsigned>(size() + 1));
        ASSERT_EQ(seek(h, static_cast<int32_t>(pos)), pos);
      }
      ASSERT_EQ(d().write(h, bytes.data(), n), n);
      if (n == 0) {
        image.resize(static_cast<size_t>(pos));
      } else {
        if (image.size() < static_cast<size_t>(pos + n)) image.resize(static_cast<size_t>(pos + n), 0);
        std::copy(bytes.begin(), bytes.begin() + n, image.begin() + pos);
        pos += n;
      }
    } else if (rng() % 4 == 0) {  // held writes written now
      if (rng() % 2) host::flush_files();
      else d().disk_reset();
      EXPECT_EQ(host::dosimpl::cache_dirty_bytes(), 0u);
      EXPECT_EQ(get_file(path("M.QDF")), std::string(image.begin(), image.end()));
    } else {  // cut at the position
      if (c.no_gaps && pos > size()) {
        pos = size();
        ASSERT_EQ(seek(h, static_cast<int32_t>(pos)), pos);
      }
      ASSERT_EQ(d().write(h, "", 0), 0);
      image.resize(static_cast<size_t>(pos), 0);
    }
    held = held || host::dosimpl::cache_dirty_bytes() > 0;
    if (c.limit) {
      ASSERT_LE(cache_bytes(), c.limit * kPage);
    }
  }
  // Writes that go through are in the file at once; held ones once the
  // handles are closed.
  std::string want(image.begin(), image.end());
  if (!held) {
    EXPECT_EQ(get_file(path("M.QDF")), want);
  }
  int32_t end = -1;
  ASSERT_EQ(d().seek(w, 0, 2, &end), 0);
  EXPECT_EQ(end, size());
  if (c.no_gaps) {
    EXPECT_TRUE(held);
  }
  EXPECT_EQ(d().close(w), 0);
  if (r >= 0) {
    EXPECT_EQ(d().close(r), 0);
  }
  EXPECT_EQ(get_file(path("M.QDF")), want);
}

const ModelCase kModelCases[] = {
    {"DenyAllLargeCache", 0x12, -1, 0, false},
    {"DenyAllTwoPages", 0x12, -1, 2, false},
    {"DenyAllOnePage", 0x12, -1, 1, false},
    {"DenyAllHeldLargeCache", 0x12, -1, 0, true},
    {"DenyAllHeldThreePages", 0x12, -1, 3, true},
    {"DenyAllHeldTwoPages", 0x12, -1, 2, true},
    {"DenyAllHeldOnePage", 0x12, -1, 1, true},
    {"DenyWriteWithDirectReader", 0x22, 0x40, 3, false},
    {"DenyNoneUncached", 0x42, 0x42, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Modes, DosCacheRandom, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
