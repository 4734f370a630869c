// Overwrites held back in the page cache for a file opened denying all
// sharing: when they reach the file (close, disk reset, flush_files, a cut,
// a file time set, a gap, eviction, exit), which writes still go through at
// once, how a failed write-back is reported, and that no other opener, in
// this process or another, can get at the file meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "dos_cache_fixture.h"
#include "host/testing.h"

namespace {

using dostest::DosCacheTest;
using dostest::get_file;
using dostest::put_file;
using host::dosimpl::cache_bytes;
using host::dosimpl::cache_dirty_bytes;
using host::dosimpl::cache_writeback_calls;
using host::dosimpl::fail_next_writebacks;
using host::dosimpl::set_cache_limit;

host::ExtError g_seen;
int g_critical_calls = 0;
void record_critical(const host::ExtError& e) {
  g_seen = e;
  ++g_critical_calls;
}

class DosCacheHold : public DosCacheTest {
 protected:
  void SetUp() override {
    DosCacheTest::SetUp();
    struct statfs fs;
    ASSERT_EQ(::statfs(dir_.c_str(), &fs), 0);
    unsigned long t = static_cast<unsigned long>(fs.f_type);
    if (t != 0xEF53UL && t != 0x58465342UL && t != 0x01021994UL)
      GTEST_SKIP() << "the test directory's file system keeps every write going through";
    image_ = pattern(8 * kPage + 100);
    put_file(path("DB.QDF"), image_);
  }
  void TearDown() override {
    fail_next_writebacks(0, 0);
    host::set_critical_handler(nullptr);
    DosCacheTest::TearDown();
  }
  // Writes through the handle and into the expected image.
  void put(int h, int32_t at, const std::string& bytes) {
    write_at(h, at, bytes);
    if (image_.size() < at + bytes.size()) image_.resize(at + bytes.size(), '\0');
    image_.replace(static_cast<size_t>(at), bytes.size(), bytes);
  }
  std::string file() { return get_file(path("DB.QDF")); }
  // Overwrites inside the file: part pages, across a page boundary, whole
  // pages and the part page at the end.
  void overwrite_inside(int h) {
    put(h, 10, "first");
    put(h, kPage - 3, "across");
    put(h, 2 * kPage, pattern(2 * kPage, 9));
    put(h, 8 * kPage + 90, "lastbytes!");
  }
  std::string image_;
};

TEST_F(DosCacheHold, HeldWritesReachTheFileAtEachWriteBackPoint) {
  struct Case {
    const char* name;
    std::function<void(int)> trigger;
  };
  const Case cases[] = {
      {"close", [this](int h) { EXPECT_EQ(d().close(h), 0); }},
      {"disk reset", [this](int) { d().disk_reset(); }},
      {"flush_files", [](int) { host::flush_files(); }},
      {"file time read", [this](int h) {
         uint16_t date = 0, time = 0;
         EXPECT_EQ(d().get_ftime(h, &date, &time), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_ = pattern(8 * kPage + 100);
    put_file(path("DB.QDF"), image_);
    const std::string before = image_;
    int h = open("DB.QDF", 0x12);
    ASSERT_GE(h, 0);
    overwrite_inside(h);
    EXPECT_GT(cache_dirty_bytes(), 0u);
    EXPECT_EQ(file(), before);                  // held: not in the file yet
    EXPECT_EQ(read_at(h, 0, 9 * kPage), image_);  // but read back by the handle
    int32_t end = -1;
    ASSERT_EQ(d().seek(h, 0, 2, &end), 0);
    EXPECT_EQ(end, static_cast<int32_t>(before.size()));
    c.trigger(h);
    EXPECT_EQ(cache_dirty_bytes(), 0u);
    EXPECT_EQ(file(), image_);  // same size: the end page was cut at the end
    (void)d().close(h);
  }
}

TEST_F(DosCacheHold, WriteBacksAreSortedAndCoalescedIntoRuns) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  // 512-byte pieces in reverse order over pages 0-3, and one in page 6.
  for (int at = 4 * kPage - 512; at >= 0; at -= 1024) put(h, at, pattern(512, at));
  put(h, 6 * kPage + 512, pattern(512, 77));
  size_t calls = cache_writeback_calls();
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(cache_writeback_calls() - calls, 2u);  // pages 0-3, then page 6
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, ACutWritesHeldPagesFirst) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 100, "kept below the cut");
  put(h, 5 * kPage, "gone past the cut");
  const int32_t cut = 3 * kPage + 7;
  ASSERT_EQ(seek(h, cut), cut);
  ASSERT_EQ(d().write(h, "", 0), 0);
  image_.resize(cut);
  EXPECT_EQ(cache_dirty_bytes(), 0u);
  EXPECT_EQ(file(), image_);
  put(h, 50, "after");  // still held after a cut inside the file
  EXPECT_GT(cache_dirty_bytes(), 0u);
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, SettingTheFileTimeWritesHeldPagesFirst) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 200, "stamped");
  const uint16_t date = (10 << 9) | (6 << 5) | 15, time = (12 << 11) | (30 << 5);
  ASSERT_EQ(d().set_ftime(h, date, time), 0);
  EXPECT_EQ(file(), image_);
  ASSERT_EQ(d().close(h), 0);
  // Nothing written at the close could move the time set.
  struct stat st;
  ASSERT_EQ(::stat(path("DB.QDF").c_str(), &st), 0);
  EXPECT_EQ(static_cast<int64_t>(st.st_mtime), host::dosimpl::unpack_time(date, time));
}

TEST_F(DosCacheHold, WritesThatGoThroughAtOnce) {
  struct Case {
    const char* name;
    int mode;
    std::function<void(int)> before;  // prepares the file
    int32_t at;  // where the checked write goes (-1 = the end)
  };
  const int32_t size = 8 * kPage + 100;
  const Case cases[] = {
      {"deny none", 0x42, nullptr, 100},
      {"deny write", 0x22, nullptr, 100},
      {"compatibility", 0x02, nullptr, 100},
      {"deny all, appending", 0x12, nullptr, -1},
      {"deny all, from inside past the end", 0x12, nullptr, size - 3},
      {"deny all, leaving a gap", 0x12, nullptr, size + 5000},
      {"deny all, after a gap", 0x12,
       [this](int h) { put(h, 9 * kPage + 20000, "gap"); }, 100},
      {"deny all, after a cut that extends", 0x12,
       [this](int h) {
         EXPECT_EQ(seek(h, 20 * kPage), 20 * kPage);
         EXPECT_EQ(d().write(h, "", 0), 0);
         image_.resize(20 * kPage, '\0');
       },
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_ = pattern(static_cast<size_t>(size));
    put_file(path("DB.QDF"), image_);
    int h = open("DB.QDF", c.mode);
    ASSERT_GE(h, 0);
    put(h, 30, "held or not");  // before anything that ends holding
    if (c.before) c.before(h);
    put(h, c.at < 0 ? static_cast<int32_t>(image_.size()) : c.at, "through at once");
    std::string now = file();
    EXPECT_EQ(now.size(), image_.size());
    size_t at = c.at < 0 ? image_.size() - 15 : static_cast<size_t>(c.at);
    EXPECT_EQ(now.substr(at, 15), "through at once");
    if (c.before || c.at > size) {
      EXPECT_EQ(now, image_);  // what was held went first
    }
    EXPECT_EQ(d().close(h), 0);
    EXPECT_EQ(file(), image_);
  }
}

TEST_F(DosCacheHold, AFileWithHolesKeepsWritesGoingThrough) {
  int fd = ::open(path("SPARSE.QDF").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "x", 1, 0), 1);
  ASSERT_EQ(::ftruncate(fd, 64 * kPage), 0);
  ::close(fd);
  int h = open("SPARSE.QDF", 0x12);
  ASSERT_GE(h, 0);
  write_at(h, 30 * kPage, "into the hole");
  EXPECT_EQ(cache_dirty_bytes(), 0u);
  EXPECT_EQ(get_file(path("SPARSE.QDF")).substr(30 * kPage, 13), "into the hole");
  EXPECT_EQ(d().close(h), 0);
}

TEST_F(DosCacheHold, AFailedWriteBackAtCloseIsReported) {
  struct Case {
    int err;
    bool handler;
    int result;
    int code;  // the error the handler or the extended error shows
  };
  const Case cases[] = {
      {EIO, false, -host::kErrGeneralFailure, host::kErrGeneralFailure},
      {EIO, true, -host::kErrCriticalHandled, host::kErrGeneralFailure},
      {ENOSPC, true, -host::kErrCriticalHandled, host::kErrWriteFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    put_file(path("DB.QDF"), pattern(8 * kPage + 100));
    const std::string before = file();
    g_critical_calls = 0;
    host::set_critical_handler(c.handler ? record_critical : nullptr);
    int h = open("DB.QDF", 0x12);
    ASSERT_GE(h, 0);
    write_at(h, 100, "lost");
    fail_next_writebacks(1, c.err);
    EXPECT_EQ(d().close(h), c.result);
    EXPECT_EQ(g_critical_calls, c.handler ? 1 : 0);
    if (c.handler) {
      EXPECT_EQ(g_seen.code, c.code);
    }
    EXPECT_EQ(d().ext_error().code, c.code);
    EXPECT_EQ(file(), before);  // not written, and said so
    EXPECT_EQ(cache_dirty_bytes(), 0u);
    EXPECT_EQ(d().close(h), -host::kErrInvalidHandle);  // the handle is closed
  }
}

TEST_F(DosCacheHold, AFailedFlushKeepsThePagesForTheClose) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  const std::string before = file();
  put(h, 100, "kept for a retry");
  fail_next_writebacks(1, EIO);
  host::flush_files();
  EXPECT_GT(cache_dirty_bytes(), 0u);
  EXPECT_EQ(file(), before);
  // Writes after a failure go through, so their errors show at once.
  put(h, 5 * kPage, "at once");
  EXPECT_EQ(file().substr(5 * kPage, 7), "at once");
  EXPECT_EQ(read_at(h, 100, 16), "kept for a retry");
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, AFailedWriteBackBeforeACutFailsTheCut) {
  host::set_critical_handler(nullptr);
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 100, "held");
  ASSERT_EQ(seek(h, kPage), kPage);
  fail_next_writebacks(1, EIO);
  EXPECT_EQ(d().write(h, "", 0), -host::kErrGeneralFailure);
  EXPECT_EQ(file().size(), image_.size());  // not cut
  EXPECT_EQ(d().write(h, "", 0), 0);  // the retry writes and cuts
  image_.resize(kPage);
  EXPECT_EQ(file(), image_);
  EXPECT_EQ(d().close(h), 0);
}

TEST_F(DosCacheHold, DirtyPagesEvictedUnderASmallBoundAreWrittenFirst) {
  set_cache_limit(2 * kPage);
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 10, "page zero");
  put(h, kPage + 10, "page one");
  EXPECT_EQ(cache_dirty_bytes(), static_cast<size_t>(2 * kPage));
  size_t calls = cache_writeback_calls();
  EXPECT_EQ(read_at(h, 6 * kPage, 10), image_.substr(6 * kPage, 10));
  EXPECT_EQ(cache_writeback_calls() - calls, 1u);  // both pages in one run
  EXPECT_EQ(file(), image_);
  EXPECT_LE(cache_bytes(), static_cast<size_t>(2 * kPage));
  // Every page written in turn, each evicting another.
  for (int page = 0; page < 9; ++page) put(h, page * kPage + 50, pattern(300, page));
  EXPECT_LE(cache_bytes(), static_cast<size_t>(2 * kPage));
  EXPECT_EQ(read_at(h, 0, 9 * kPage), image_);
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, AFailedEvictionKeepsThePageBeyondTheBound) {
  host::set_critical_handler(nullptr);
  set_cache_limit(2 * kPage);
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 10, "page zero");
  put(h, kPage + 10, "page one");
  fail_next_writebacks(1, EIO);
  EXPECT_EQ(read_at(h, 6 * kPage, 10), image_.substr(6 * kPage, 10));
  EXPECT_GT(cache_bytes(), static_cast<size_t>(2 * kPage));  // kept, not lost
  EXPECT_EQ(cache_dirty_bytes(), static_cast<size_t>(2 * kPage));
  EXPECT_EQ(read_at(h, 0, 20), image_.substr(0, 20));
  // A failure that lasts is reported by the close.
  fail_next_writebacks(100, EIO);
  EXPECT_EQ(d().close(h), -host::kErrGeneralFailure);
  fail_next_writebacks(0, 0);
  // A failure that passes leaves nothing behind.
  h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 10, "page zero");
  put(h, kPage + 10, "page one");
  fail_next_writebacks(1, EIO);
  EXPECT_EQ(read_at(h, 6 * kPage, 10), image_.substr(6 * kPage, 10));
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, NoOtherOpenerCanReachAHeldFile) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 100, "held");
  ASSERT_GT(cache_dirty_bytes(), 0u);
  const int modes[] = {0x00, 0x01, 0x02, 0x10, 0x12, 0x20, 0x22, 0x30, 0x40, 0x42};
  for (int mode : modes) EXPECT_EQ(open("DB.QDF", mode), -host::kErrSharingViolation) << mode;
  EXPECT_EQ(d().create("DB.QDF", 0), -host::kErrSharingViolation);
  EXPECT_EQ(d().unlink("DB.QDF"), -host::kErrSharingViolation);
  EXPECT_EQ(d().rename("DB.QDF", "OTHER.QDF"), -host::kErrSharingViolation);
  // Nor can another process.
  pid_t pid = ::fork();
  if (pid == 0) {
    int bad = 0;
    for (int mode : modes)
      if (host::dos().open("DB.QDF", mode) != -host::kErrSharingViolation) ++bad;
    if (host::dos().create("DB.QDF", 0) != -host::kErrSharingViolation) ++bad;
    if (host::dos().unlink("DB.QDF") != -host::kErrSharingViolation) ++bad;
    ::_exit(bad);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_GT(cache_dirty_bytes(), 0u);
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, HeldWritesReachTheFileAtExit) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int h = host::dos().open("DB.QDF", 0x12);
    int32_t pos = 0;
    bool ok = h >= 0 && host::dos().seek(h, 300, 0, &pos) == 0 &&
              host::dos().write(h, "at exit", 7) == 7 && host::dosimpl::cache_dirty_bytes() > 0;
    std::exit(ok ? 0 : 1);  // the handle is still open
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  image_.replace(300, 7, "at exit");
  EXPECT_EQ(file(), image_);
}

TEST_F(DosCacheHold, AForkedChildNeverWritesItsCopyOfHeldPages) {
  int h = open("DB.QDF", 0x12);
  ASSERT_GE(h, 0);
  put(h, 100, "older");
  pid_t pid = ::fork();
  if (pid == 0) std::exit(0);  // exit hooks run with the parent's pages
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(file(), pattern(8 * kPage + 100));  // the child wrote nothing
  put(h, 100, "newer");
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(file(), image_);
}

}  // namespace
