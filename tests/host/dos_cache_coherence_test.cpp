// The page cache of files opened denying writing to others: which opens
// get one, and that every handle and every other process sees the file as
// the calls made it (writes, truncation, the end of the file, errors).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_cache_fixture.h"

namespace {

using dostest::DosCacheTest;
using dostest::get_file;
using dostest::put_file;
using host::dosimpl::cache_bytes;
using host::dosimpl::cache_files;

class DosCache : public DosCacheTest {
 protected:
  void SetUp() override {
    DosCacheTest::SetUp();
    original_ = pattern(3 * kPage + 100);
    put_file(path("DB.QDF"), original_);
  }
  std::string original_;
};

TEST_F(DosCache, OnlyOpensThatDenyWritingAreCached) {
  struct Case {
    int mode;
    bool cached;
  } cases[] = {
      {0x10, true},  {0x12, true},  {0x11, true},  {0x20, true},
      {0x22, true},  {0x00, false}, {0x02, false}, {0x30, false},
      {0x40, false}, {0x42, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int h = open("DB.QDF", c.mode);
    ASSERT_GE(h, 0);
    EXPECT_EQ(cache_files(), c.cached ? 1u : 0u);
    if (c.mode & 3) write_at(h, 10, "new");  // writable: the write goes through
    EXPECT_EQ(d().close(h), 0);
    EXPECT_EQ(cache_files(), 0u);
    EXPECT_EQ(cache_bytes(), 0u);
    if (c.mode & 3) {
      original_.replace(10, 3, "new");
      EXPECT_EQ(get_file(path("DB.QDF")), original_);
    }
  }
  // A file made by create is open in compatibility mode: not cached.
  int h = d().create("NEW.DAT", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(cache_files(), 0u);
}

TEST_F(DosCache, HandlesOfOneFileShareOneCacheUntilTheLastCloses) {
  ASSERT_EQ(::link(path("DB.QDF").c_str(), path("ALIAS.QDF").c_str()), 0);
  int a = open("DB.QDF", 0x20);
  int b = open("ALIAS.QDF", 0x20);  // the same file under another name
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(cache_files(), 1u);
  EXPECT_EQ(read_at(a, kPage - 2, 4), original_.substr(kPage - 2, 4));
  size_t filled = cache_bytes();
  EXPECT_GT(filled, 0u);
  // The other handle reads what the first one brought in, at its own position.
  EXPECT_EQ(read_at(b, kPage, 2), original_.substr(kPage, 2));
  EXPECT_EQ(cache_bytes(), filled);
  EXPECT_EQ(read(a, 3), original_.substr(kPage + 2, 3));
  EXPECT_EQ(d().close(a), 0);
  EXPECT_EQ(cache_files(), 1u);
  EXPECT_EQ(read_at(b, 0, 5), original_.substr(0, 5));
  EXPECT_EQ(d().close(b), 0);
  EXPECT_EQ(cache_files(), 0u);
  EXPECT_EQ(cache_bytes(), 0u);
}

TEST_F(DosCache, WritesThroughOneHandleAreReadThroughTheOthers) {
  // The writer denies writing (cached); a reader that denies nothing keeps
  // the direct path.  Both see every write at once, before and after the
  // cached pages were filled.
  int w = open("DB.QDF", 0x22);
  int r = open("DB.QDF", 0x40);
  ASSERT_GE(w, 0);
  ASSERT_GE(r, 0);
  EXPECT_EQ(read_at(w, 0, 3 * kPage), original_.substr(0, 3 * kPage));
  EXPECT_EQ(read_at(r, 0, 10), original_.substr(0, 10));
  std::string across = pattern(kPage + 10, 9);
  write_at(w, kPage - 5, across);  // over two page boundaries
  original_.replace(kPage - 5, across.size(), across);
  EXPECT_EQ(read_at(w, 0, 4 * kPage), original_);
  EXPECT_EQ(read_at(r, 0, 4 * kPage), original_);
  EXPECT_EQ(get_file(path("DB.QDF")), original_);
  // Through the same handle: the position follows the write.
  write_at(w, 7, "abc");
  EXPECT_EQ(read(w, 2), original_.substr(10, 2));
  original_.replace(7, 3, "abc");
  EXPECT_EQ(read_at(r, 5, 6), original_.substr(5, 6));
}

TEST_F(DosCache, AnotherProcessSeesEveryWriteAtOnce) {
  int w = open("DB.QDF", 0x22);
  ASSERT_GE(w, 0);
  EXPECT_EQ(read_at(w, 0, 100), original_.substr(0, 100));
  write_at(w, 50, "written");
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    char buf[7] = {};
    int h = host::dos().open("DB.QDF", 0x40);
    int32_t pos = 0;
    bool ok = h >= 0 && host::dos().seek(h, 50, 0, &pos) == 0 &&
              host::dos().read(h, buf, 7) == 7;
    ssize_t n = ::write(pipefd[1], buf, ok ? 7 : 0);
    ::_exit(n == 7 ? 0 : 1);
  }
  ::close(pipefd[1]);
  char got[8] = {};
  EXPECT_EQ(::read(pipefd[0], got, 7), 7);
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_STREQ(got, "written");
}

TEST_F(DosCache, ZeroCountWriteCutsTheFileAndItsPages) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  EXPECT_EQ(read_at(h, 0, 4 * kPage), original_);  // every page cached
  const int32_t cut = kPage + 10;
  ASSERT_EQ(seek(h, cut), cut);
  EXPECT_EQ(d().write(h, "", 0), 0);
  EXPECT_EQ(seek(h, 0, 2), cut);
  EXPECT_EQ(get_file(path("DB.QDF")), original_.substr(0, cut));
  EXPECT_EQ(read_at(h, cut - 4, 100), original_.substr(cut - 4, 4));
  EXPECT_EQ(read_at(h, 2 * kPage, 10), "");
  // Writing past the new end leaves a gap that reads as zeros, in the page
  // that held the cut as well as in the pages dropped with it.
  write_at(h, 3 * kPage, "end");
  std::string expect = original_.substr(0, cut) + std::string(3 * kPage - cut, '\0') + "end";
  EXPECT_EQ(read_at(h, 0, 4 * kPage), expect);
  EXPECT_EQ(get_file(path("DB.QDF")), expect);
  // A cut past the end lengthens the file with zeros.
  ASSERT_EQ(seek(h, 4 * kPage), 4 * kPage);
  EXPECT_EQ(d().write(h, "", 0), 0);
  expect.resize(4 * kPage, '\0');
  EXPECT_EQ(seek(h, 0, 2), 4 * kPage);
  EXPECT_EQ(read_at(h, 0, 5 * kPage), expect);
  EXPECT_EQ(get_file(path("DB.QDF")), expect);
}

TEST_F(DosCache, ReadsAtAndPastTheEnd) {
  int h = open("DB.QDF", 0x10);
  ASSERT_GE(h, 0);
  const int32_t size = static_cast<int32_t>(original_.size());
  EXPECT_EQ(read_at(h, size - 3, 10), original_.substr(size - 3));
  EXPECT_EQ(read(h, 10), "");  // at the end
  EXPECT_EQ(seek(h, 0, 1), size);
  EXPECT_EQ(read_at(h, size + 5000, 10), "");  // beyond it
  EXPECT_EQ(seek(h, 0, 1), size + 5000);
  EXPECT_EQ(seek(h, -3, 2), size - 3);
  EXPECT_EQ(read(h, 3), original_.substr(size - 3));
}

TEST_F(DosCache, SeekFromTheEndFollowsAppendsAndGaps) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  std::string expect = original_;
  for (int i = 0; i < 5; ++i) {
    std::string part = pattern(static_cast<size_t>(700 * i + 1), i);
    ASSERT_EQ(seek(h, 0, 2), static_cast<int32_t>(expect.size()));
    EXPECT_EQ(d().write(h, part.data(), static_cast<int>(part.size())),
              static_cast<int>(part.size()));
    expect += part;
    EXPECT_EQ(seek(h, 0, 2), static_cast<int32_t>(expect.size()));
  }
  // A write beyond the end moves it too.
  int32_t far = static_cast<int32_t>(expect.size()) + 2 * kPage;
  write_at(h, far, "x");
  expect.resize(static_cast<size_t>(far), '\0');
  expect += "x";
  EXPECT_EQ(seek(h, 0, 2), static_cast<int32_t>(expect.size()));
  EXPECT_EQ(read_at(h, 0, static_cast<int>(expect.size()) + 10), expect);
  EXPECT_EQ(get_file(path("DB.QDF")), expect);
}

TEST_F(DosCache, HandlesThatDenyNothingStayCoherentWithoutACache) {
  int a = open("DB.QDF", 0x42);
  int b = open("DB.QDF", 0x42);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(cache_files(), 0u);
  EXPECT_EQ(read_at(b, 0, 8), original_.substr(0, 8));
  write_at(a, 2, "QQ");
  EXPECT_EQ(read_at(b, 0, 8), original_.substr(0, 2) + "QQ" + original_.substr(4, 4));
  ASSERT_EQ(seek(a, 4), 4);
  EXPECT_EQ(d().write(a, "", 0), 0);
  EXPECT_EQ(seek(b, 0, 2), 4);
  EXPECT_EQ(read_at(b, 0, 100), original_.substr(0, 2) + "QQ");
}

TEST_F(DosCache, NameCallsOnACachedFileAreRefusedAndChangeNothing) {
  int h = open("DB.QDF", 0x20);
  ASSERT_GE(h, 0);
  EXPECT_EQ(read_at(h, 0, 4 * kPage), original_);
  EXPECT_EQ(d().create("DB.QDF", 0), -host::kErrSharingViolation);
  EXPECT_EQ(d().unlink("DB.QDF"), -host::kErrSharingViolation);
  EXPECT_EQ(d().rename("DB.QDF", "OTHER.QDF"), -host::kErrSharingViolation);
  EXPECT_EQ(open("DB.QDF", 0x02), -host::kErrSharingViolation);
  EXPECT_EQ(open("DB.QDF", 0x41), -host::kErrSharingViolation);
  EXPECT_EQ(get_file(path("DB.QDF")), original_);
  EXPECT_EQ(read_at(h, 0, 4 * kPage), original_);
  EXPECT_EQ(d().close(h), 0);
  // Once closed the file is free again, and a new open reads what is there.
  put_file(path("DB.QDF"), "replaced");
  h = open("DB.QDF", 0x20);
  EXPECT_EQ(read_at(h, 0, 100), "replaced");
}

TEST_F(DosCache, AFailedFillGivesTheErrorOfTheDirectPath) {
  // The host descriptor of each handle is made to name a directory, so the
  // host read fails; cached and direct handles report it alike, and a
  // cached handle that already holds the page still reads it.  One page of
  // cache keeps the fill from reading ahead.
  host::dosimpl::set_cache_limit(kPage);
  int fill_errors[2] = {};
  int modes[2] = {0x10, 0x40};
  for (int i = 0; i < 2; ++i) {
    int h = open("DB.QDF", modes[i]);
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_at(h, 0, 4), original_.substr(0, 4));
    int dir = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    ASSERT_GE(::dup2(dir, host::dosimpl::g_handles[h].fd), 0);
    ::close(dir);
    char buf[4];
    ASSERT_EQ(seek(h, 2 * kPage + 50), 2 * kPage + 50);
    fill_errors[i] = d().read(h, buf, 4);
    EXPECT_EQ(d().ext_error().code, -fill_errors[i]);
    EXPECT_EQ(seek(h, 0, 1), 2 * kPage + 50);  // the position has not moved
    if (modes[i] == 0x10) {
      EXPECT_EQ(read_at(h, 1, 2), original_.substr(1, 2));
    }
    EXPECT_EQ(d().close(h), 0);
  }
  EXPECT_LT(fill_errors[0], 0);
  EXPECT_EQ(fill_errors[0], fill_errors[1]);
}

}  // namespace
