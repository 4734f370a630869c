// The page cache of files that no other opener can change: the pages read
// from such a file are kept in memory, shared by every handle of the same
// file (device and inode) in this process, so a read that hits costs no
// system call.
//
// Writes normally go through at once: the handle layer writes to the file
// and then copies what reached it into the cached pages it overlaps.  One
// kind of write is held back instead: an overwrite inside the file's
// current size, on a file whose only handle denies all sharing (nobody
// else can read or write it meanwhile), on a file system that cannot fail
// an in-place overwrite for lack of space, with every byte of the file
// already allocated.  Such a write only changes the cached pages, which are
// then dirty; dirty pages are written back sorted and coalesced into runs
// of adjacent pages (pwritev) when the handle closes, when the program asks
// (flush_files, disk reset), before the file is cut, before a write that
// would leave a gap, when a dirty page must make room, and at exit.  A
// write-back that fails keeps its pages dirty, stops further holding and
// reports its error at the call that caused it (the close at the latest).
//
// Every cached page holds the newest bytes over its range, with zeros past
// the end of the file; a page that is not cached has its newest bytes in
// the file.  Total memory is bounded; when it is full, a page not used
// lately makes room (the clock approximation of least recently used); a
// dirty one is written back first together with its dirty neighbours.
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "host/dos/dos_real.h"
#include "host/testing.h"

namespace host {
namespace dosimpl {

namespace {

constexpr int64_t kPage = kCachePageSize;
constexpr size_t kDefaultLimit = size_t{64} << 20;
// A miss reads ahead over the following uncached pages, up to this many in
// one call, so a walk along a file costs few calls.
constexpr int kReadAhead = 16;
// Pages handed to one pwritev.
constexpr int kMaxIov = 1024;

// File systems on which overwriting allocated bytes in place never needs
// new space: ext2/3/4, XFS, tmpfs.  Copy-on-write and network file systems
// (and anything unknown) may fail such a write, so their writes go through.
bool holds_in_place(long type) {
  switch (static_cast<unsigned long>(type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x01021994UL:  // tmpfs
      return true;
    default:
      return false;
  }
}

struct Page {
  FileCache* file = nullptr;
  int64_t index = 0;      // page number in the file
  size_t ring = 0;        // place in g_ring
  bool used = true;       // read or written since the clock hand last passed
  bool dirty = false;     // holds bytes the file does not have yet
  bool pinned = false;    // needed by the write in progress: not evicted
  std::unique_ptr<uint8_t[]> bytes;
};

// Every cached page of every file, in the order the clock hand visits them.
std::vector<std::unique_ptr<Page>> g_ring;
size_t g_hand = 0;
size_t g_limit = kDefaultLimit;
size_t g_dirty = 0;           // dirty pages of all files
size_t g_writeback_calls = 0;  // pwritev calls made, for tests
int g_fail_count = 0;          // test hook: write-backs still to fail
int g_fail_errno = 0;
bool g_exit_hook = false;

size_t page_limit() {
  size_t n = g_limit / static_cast<size_t>(kPage);
  return n < 1 ? 1 : n;
}

}  // namespace

struct FileCache {
  dev_t dev = 0;
  ino_t ino = 0;
  int refs = 0;
  int64_t size = 0;
  // Its one user denies all sharing, and the file system and the file
  // allow holding.  A second user sets `through` for good.
  bool may_hold = false;
  bool through = false;    // writes go through from now on (gap, failure)
  int wfd = -1;            // descriptor the held writes came through
  pid_t owner = 0;         // process that held them
  size_t dirty = 0;        // dirty pages of this file
  std::string name;        // for the report at exit
  std::vector<Page*> pages;    // by page number; nullptr = not cached

  Page* at(int64_t index) const {
    return index < static_cast<int64_t>(pages.size()) ? pages[static_cast<size_t>(index)]
                                                      : nullptr;
  }
  bool holds() const { return may_hold && !through && refs == 1; }
};

namespace {

std::list<FileCache> g_files;

void set_clean(Page* p) {
  if (!p->dirty) return;
  p->dirty = false;
  --p->file->dirty;
  --g_dirty;
}

void set_dirty(Page* p) {
  if (p->dirty) return;
  p->dirty = true;
  ++p->file->dirty;
  ++g_dirty;
}

void drop_page(Page* p) {
  FileCache& f = *p->file;
  set_clean(p);
  f.pages[static_cast<size_t>(p->index)] = nullptr;
  size_t at = p->ring;
  std::unique_ptr<Page> gone = std::move(g_ring[at]);
  if (at + 1 != g_ring.size()) {
    g_ring[at] = std::move(g_ring.back());
    g_ring[at]->ring = at;
  }
  g_ring.pop_back();
}

// Writes the dirty pages first..last (all cached and dirty) to the file in
// as few calls as the vector limit allows; the last page is cut at the end
// of the file.  Pages that reached the file are clean.  0 or an errno.
int write_run(FileCache& f, int64_t first, int64_t last) {
  while (first <= last) {
    int count = static_cast<int>(std::min<int64_t>(last - first + 1, kMaxIov));
    struct iovec iov[kMaxIov];
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
      int64_t start = (first + i) * kPage;
      iov[i].iov_base = f.at(first + i)->bytes.get();
      iov[i].iov_len = static_cast<size_t>(std::min(kPage, f.size - start));
      total += iov[i].iov_len;
    }
    // Short counts move on through the vector until all of it is written.
    struct iovec* v = iov;
    int left = count;
    off_t at = static_cast<off_t>(first * kPage);
    size_t done = 0;
    while (done < total) {
      ssize_t n;
      if (g_fail_count > 0) {
        --g_fail_count;
        errno = g_fail_errno;
        n = -1;
      } else {
        ++g_writeback_calls;
        n = ::pwritev(f.wfd, v, left, at);
      }
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        int err = n < 0 ? errno : EIO;
        // Whole pages that did reach the file are clean.
        for (int64_t i = 0; i < static_cast<int64_t>(done / kPage); ++i)
          set_clean(f.at(first + i));
        return err;
      }
      done += static_cast<size_t>(n);
      at += n;
      size_t skip = static_cast<size_t>(n);
      while (left > 0 && skip >= v->iov_len) {
        skip -= v->iov_len;
        ++v;
        --left;
      }
      if (left > 0) {
        v->iov_base = static_cast<uint8_t*>(v->iov_base) + skip;
        v->iov_len -= skip;
      }
    }
    for (int i = 0; i < count; ++i) set_clean(f.at(first + i));
    first += count;
  }
  return 0;
}

// Writes every dirty page of the file, run by run in file order.  Every run
// is tried; the first error is returned and stops further holding.
int flush(FileCache& f) {
  int first_err = 0;
  int64_t n = static_cast<int64_t>(f.pages.size());
  for (int64_t i = 0; i < n && f.dirty > 0;) {
    Page* p = f.at(i);
    if (!p || !p->dirty) {
      ++i;
      continue;
    }
    int64_t j = i;
    while (j + 1 < n && f.at(j + 1) && f.at(j + 1)->dirty) ++j;
    if (int err = write_run(f, i, j)) {
      if (!first_err) first_err = err;
      f.through = true;
    }
    i = j + 1;
  }
  return first_err;
}

// Writes the run of dirty pages around `p` so it can be dropped.
int write_around(Page* p) {
  FileCache& f = *p->file;
  int64_t lo = p->index, hi = p->index;
  while (lo > 0 && f.at(lo - 1) && f.at(lo - 1)->dirty) --lo;
  while (f.at(hi + 1) && f.at(hi + 1)->dirty) ++hi;
  int err = write_run(f, lo, hi);
  if (err) f.through = true;
  return err;
}

// Drops one page the clock hand finds unused since its last pass, writing
// it back first when dirty.  False when no page can go (all pinned, or
// dirty in files whose write-back failed): the bound is then exceeded
// until the failure is reported.
bool evict_one() {
  size_t steps = 2 * g_ring.size() + 1;
  for (size_t s = 0; s < steps && !g_ring.empty(); ++s) {
    if (g_hand >= g_ring.size()) g_hand = 0;
    Page* p = g_ring[g_hand].get();
    if (p->pinned || (p->dirty && p->file->through)) {
      ++g_hand;
      continue;
    }
    if (p->used) {
      p->used = false;
      ++g_hand;
      continue;
    }
    if (p->dirty && write_around(p) != 0) {
      ++g_hand;
      continue;
    }
    drop_page(p);  // the last page moves into the hand's place
    return true;
  }
  return false;
}

void make_room() {
  while (g_ring.size() >= page_limit() && !g_ring.empty())
    if (!evict_one()) return;
}

Page* add_page(FileCache& f, int64_t index, std::unique_ptr<uint8_t[]> bytes) {
  make_room();
  g_ring.push_back(std::make_unique<Page>());
  Page* p = g_ring.back().get();
  p->file = &f;
  p->index = index;
  p->ring = g_ring.size() - 1;
  p->bytes = std::move(bytes);
  if (static_cast<int64_t>(f.pages.size()) <= index)
    f.pages.resize(static_cast<size_t>(index) + 1, nullptr);
  f.pages[static_cast<size_t>(index)] = p;
  return p;
}

// Reads page `first` and up to kReadAhead - 1 following uncached pages in
// one call; returns the first page, or nullptr with errno set.
Page* fill(FileCache& f, int fd, int64_t first) {
  int64_t last_page = (f.size - 1) / kPage;
  int count = 1;
  while (count < kReadAhead && static_cast<size_t>(count) < page_limit() &&
         first + count <= last_page && !f.at(first + count))
    ++count;
  std::unique_ptr<uint8_t[]> bufs[kReadAhead];
  struct iovec iov[kReadAhead];
  for (int i = 0; i < count; ++i) {
    bufs[i] = std::make_unique_for_overwrite<uint8_t[]>(kPage);
    iov[i].iov_base = bufs[i].get();
    iov[i].iov_len = static_cast<size_t>(kPage);
  }
  ssize_t got;
  do {
    got = ::preadv(fd, iov, count, static_cast<off_t>(first * kPage));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return nullptr;
  // Pages that came whole are kept, and the first one whatever came: the
  // file ends there and the rest of it stays zeros.  A page cut short
  // further on is read again when it is wanted.
  int keep = static_cast<int>(got / kPage);
  if (keep < 1) keep = 1;
  if (keep > count) keep = count;
  if (got < kPage) std::memset(bufs[0].get() + got, 0, static_cast<size_t>(kPage - got));
  for (int i = keep - 1; i >= 0; --i) add_page(f, first + i, std::move(bufs[i]));
  return f.at(first);
}

// True when every byte of the file is allocated: no hole anywhere.
bool fully_allocated(int fd, const struct stat& st) {
  if (st.st_size == 0) return true;
  if (static_cast<int64_t>(st.st_blocks) * 512 < static_cast<int64_t>(st.st_size)) return false;
  off_t hole = ::lseek(fd, 0, SEEK_HOLE);
  return hole >= st.st_size;
}

// At exit, held writes still in memory reach their files; one that cannot
// is named on the error stream, as no call is left to report it.  A forked
// child never writes its copy of the parent's pages.
void flush_at_exit() {
  pid_t self = ::getpid();
  for (FileCache& f : g_files) {
    if (f.dirty == 0 || f.wfd < 0 || f.owner != self) continue;
    if (int err = flush(f))
      std::fprintf(stderr, "qddefine: %s could not be written: %s\n", f.name.c_str(),
                   std::strerror(err));
  }
}

void note_holding() {
  if (g_exit_hook) return;
  g_exit_hook = true;
  std::atexit(flush_at_exit);
}

}  // namespace

FileCache* cache_attach(int fd, bool exclusive, const std::string& name) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  for (FileCache& f : g_files)
    if (f.dev == st.st_dev && f.ino == st.st_ino) {
      // A second user ends holding (the sharing rules refuse a second open
      // beside one that denies all, so this is only a safeguard).
      ++f.refs;
      f.through = true;
      (void)flush(f);  // a failure stays dirty and shows at the close
      return &f;
    }
  FileCache& f = g_files.emplace_back();
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.refs = 1;
  f.size = static_cast<int64_t>(st.st_size);
  f.name = name;
  if (exclusive) {
    struct statfs fs;
    f.may_hold = ::fstatfs(fd, &fs) == 0 && holds_in_place(static_cast<long>(fs.f_type)) &&
                 fully_allocated(fd, st);
  }
  return &f;
}

int cache_detach(FileCache* f, int fd) {
  if (!f) return 0;
  int err = 0;
  if (f->dirty > 0 && fd == f->wfd) {
    err = flush(*f);
    if (err) {
      // The descriptor the pages belong to is closing: what it could not
      // write is reported by the caller and read from the file again.
      for (Page* p : f->pages)
        if (p && p->dirty) drop_page(p);
    }
    f->wfd = -1;
  }
  if (--f->refs > 0) return err;
  for (Page* p : f->pages)
    if (p) drop_page(p);
  for (auto it = g_files.begin(); it != g_files.end(); ++it)
    if (&*it == f) {
      g_files.erase(it);
      break;
    }
  return err;
}

int64_t cache_size(const FileCache* f) { return f->size; }

int cache_read(FileCache* f, int fd, int64_t pos, uint8_t* buf, int count) {
  if (pos >= f->size || count <= 0) return 0;
  if (count > f->size - pos) count = static_cast<int>(f->size - pos);
  int done = 0;
  while (done < count) {
    int64_t at = pos + done;
    int64_t index = at / kPage;
    Page* p = f->at(index);
    if (!p) p = fill(*f, fd, index);
    if (!p) {
      if (done > 0) break;
      return -errno;
    }
    p->used = true;
    int64_t off = at - index * kPage;
    int n = static_cast<int>(std::min<int64_t>(kPage - off, count - done));
    // memmove, not memcpy: the compiler expands memcpy here into a string
    // instruction whose start-up cost outweighs the copy at the node-sized
    // runs most reads ask for; the library's copy does them faster.
    std::memmove(buf + done, p->bytes.get() + off, static_cast<size_t>(n));
    done += n;
  }
  return done;
}

int cache_write(FileCache* f, int fd, int64_t pos, const uint8_t* buf, int count) {
  if (!f->holds() || count <= 0) return 0;
  int64_t end = pos + count;
  if (pos > f->size) {
    // A gap: the held pages go first (so none is written over a hole),
    // and writes go through from now on.
    f->through = true;
    int err = flush(*f);
    return err ? -err : 0;
  }
  if (end > f->size) return 0;  // extends the file: goes through
  int64_t first = pos / kPage, last = (end - 1) / kPage;
  // A page the write covers only in part must hold the file's other bytes
  // first; it is read now (and kept while the write goes on).  A page it
  // covers to its end or to the end of the file needs no read.
  auto partial = [&](int64_t index) {
    int64_t start = index * kPage, stop = std::min((index + 1) * kPage, f->size);
    return pos > start || end < stop;
  };
  // The part pages at the edges are kept while the write goes on, with
  // room for one more page at a time: a write needing more than the bound
  // allows goes through instead.
  int64_t pages = last - first + 1;
  int64_t pins = (partial(first) ? 1 : 0) + (last != first && partial(last) ? 1 : 0);
  if (pins + (pages > pins ? 1 : 0) > static_cast<int64_t>(page_limit())) return 0;
  Page* ends[2] = {nullptr, nullptr};
  int64_t edge[2] = {first, last};
  for (int e = 0; e < 2; ++e) {
    if (e == 1 && last == first) break;
    if (!partial(edge[e])) continue;
    Page* p = f->at(edge[e]);
    if (!p) p = fill(*f, fd, edge[e]);
    if (!p) {
      // The read failed: this call goes through instead.
      for (Page* q : ends)
        if (q) q->pinned = false;
      return 0;
    }
    p->pinned = true;
    ends[e] = p;
  }
  f->wfd = fd;
  if (f->dirty == 0) f->owner = ::getpid();
  for (int64_t index = first; index <= last; ++index) {
    Page* p = f->at(index);
    if (!p) p = add_page(*f, index, std::make_unique<uint8_t[]>(kPage));  // zeros
    int64_t start = std::max(pos, index * kPage);
    int64_t stop = std::min(end, (index + 1) * kPage);
    std::memcpy(p->bytes.get() + (start - index * kPage), buf + (start - pos),
                static_cast<size_t>(stop - start));
    p->used = true;
    set_dirty(p);
  }
  for (Page* q : ends)
    if (q) q->pinned = false;
  note_holding();
  return count;
}

void cache_wrote(FileCache* f, int64_t pos, const uint8_t* buf, int count) {
  int64_t end = pos + count;
  int64_t old_size = f->size;
  if (end > f->size) f->size = end;
  for (int64_t index = pos / kPage; index * kPage < end; ++index) {
    Page* p = f->at(index);
    if (!p) {
      // A page the file did not reach before, written from its start, is
      // known without a read: kept for a file that holds writes, whose
      // next overwrite of it is then held without one.
      if (!f->holds() || index * kPage < old_size || pos > index * kPage) continue;
      p = add_page(*f, index, std::make_unique<uint8_t[]>(kPage));
    }
    int64_t start = std::max(pos, index * kPage);
    int64_t stop = std::min(end, (index + 1) * kPage);
    std::memcpy(p->bytes.get() + (start - index * kPage), buf + (start - pos),
                static_cast<size_t>(stop - start));
    p->used = true;
  }
}

int cache_flush(FileCache* f) { return f && f->dirty > 0 ? flush(*f) : 0; }

void cache_truncated(FileCache* f, int64_t size) {
  if (size < f->size) {
    // Pages wholly past the end go; the one holding the end keeps zeros
    // after it, so a later extension reads back as the host gives it.
    int64_t first_gone = (size + kPage - 1) / kPage;
    for (size_t i = static_cast<size_t>(first_gone); i < f->pages.size(); ++i)
      if (f->pages[i]) drop_page(f->pages[i]);
    f->pages.resize(std::min(f->pages.size(), static_cast<size_t>(first_gone)));
    if (Page* p = f->at(size / kPage)) {
      int64_t off = size % kPage;
      std::memset(p->bytes.get() + off, 0, static_cast<size_t>(kPage - off));
    }
  } else if (size > f->size) {
    f->through = true;  // the extension is a hole: nothing more is held
  }
  f->size = size;
}

int cache_direct_open(int fd) {
  if (g_files.empty()) return 0;
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  for (FileCache& f : g_files)
    if (f.dev == st.st_dev && f.ino == st.st_ino) {
      f.through = true;
      return flush(f);
    }
  return 0;
}

void set_cache_limit(size_t bytes) {
  g_limit = bytes == 0 ? kDefaultLimit : bytes;
  while (g_ring.size() > page_limit())
    if (!evict_one()) break;
}

size_t cache_bytes() { return g_ring.size() * static_cast<size_t>(kPage); }

size_t cache_files() { return g_files.size(); }

size_t cache_dirty_bytes() { return g_dirty * static_cast<size_t>(kPage); }

size_t cache_writeback_calls() { return g_writeback_calls; }

void fail_next_writebacks(int count, int err) {
  g_fail_count = count;
  g_fail_errno = err;
}

}  // namespace dosimpl

void limit_file_cache(size_t bytes) { dosimpl::set_cache_limit(bytes); }

// Held writes reach their files now.  A failure keeps the pages dirty (and
// writes go through from then on); the file's close reports it.
void flush_files() {
  for (dosimpl::FileCache& f : dosimpl::g_files)
    if (f.dirty > 0 && f.wfd >= 0) (void)dosimpl::flush(f);
}

}  // namespace host
