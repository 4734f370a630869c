// Test fixture for the page cache below the DOS handle calls: the DOS
// fixture plus small helpers that read and write whole strings through a
// handle, and the cache's memory bound put back after each test.
#pragma once

#include <string>

#include "dos_fixture.h"
#include "host/dos/dos_real.h"

namespace dostest {

class DosCacheTest : public DosTest {
 protected:
  static constexpr int kPage = host::dosimpl::kCachePageSize;

  void TearDown() override {
    DosTest::TearDown();  // closes every handle
    host::dosimpl::set_cache_limit(0);
  }
  int open(const char* name, int mode) { return d().open(name, mode); }
  int32_t seek(int h, int32_t offset, int method = 0) {
    int32_t pos = -1;
    int r = d().seek(h, offset, method, &pos);
    return r < 0 ? r : pos;
  }
  // Reads up to `count` bytes at the handle's position.
  std::string read(int h, int count) {
    std::string out(static_cast<size_t>(count), '\0');
    int n = d().read(h, out.data(), count);
    EXPECT_GE(n, 0);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
  }
  std::string read_at(int h, int32_t offset, int count) {
    EXPECT_EQ(seek(h, offset), offset);
    return read(h, count);
  }
  void write_at(int h, int32_t offset, const std::string& bytes) {
    EXPECT_EQ(seek(h, offset), offset);
    EXPECT_EQ(d().write(h, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
  }
  static std::string pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
      s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    return s;
  }
};

}  // namespace dostest
