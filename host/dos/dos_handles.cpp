// The handle table and the handle calls: open, create, close, read, write,
// seek, file date and time, device information.
//
// DOS allows 20 open handles per process; 0-4 are the predefined devices
// (CON input, output and error, AUX, PRN), so program files get 5-19.  A
// handle never refers to the host's own standard streams.
//
// Each handle keeps its own file position and moves bytes with pread and
// pwrite, so a seek costs no system call.  Files opened with a sharing mode
// that denies writing read through the page cache (dos_cache.cpp), which
// may hold back overwrites of a file opened denying all sharing; those
// reach the file at the latest when its handle closes, and the close
// reports a failure to write them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "host/dos/dos_real.h"

namespace host {
namespace dosimpl {

Handle g_handles[kMaxHandles];

namespace {

void predefine() {
  const DevKind kinds[kFirstFileHandle] = {DevKind::Con, DevKind::Con,
                                           DevKind::Con, DevKind::Aux,
                                           DevKind::Prn};
  for (int i = 0; i < kFirstFileHandle; ++i) {
    g_handles[i] = Handle{};
    g_handles[i].used = true;
    g_handles[i].device = kinds[i];
    g_handles[i].access = kAccessReadWrite;
  }
}

const bool kPredefined = (predefine(), true);

// Frees the slot; 0, or the errno of held writes that could not be written.
int release(Handle& h) {
  int err = cache_detach(h.cache, h.fd);
  if (h.lock_fd >= 0 && h.lock_fd != h.fd) ::close(h.lock_fd);
  if (h.fd >= 0) ::close(h.fd);
  h = Handle{};
  return err;
}

Handle* get(int handle) {
  if (handle < 0 || handle >= kMaxHandles || !g_handles[handle].used)
    return nullptr;
  return &g_handles[handle];
}

int free_slot() {
  for (int i = kFirstFileHandle; i < kMaxHandles; ++i)
    if (!g_handles[i].used) return i;
  return -1;
}

int open_device(DevKind kind, int access, const std::string& name) {
  int slot = free_slot();
  if (slot < 0) return fail(kErrTooManyOpen);
  Handle& h = g_handles[slot];
  h = Handle{};
  h.used = true;
  h.device = kind;
  h.access = access;
  h.name = name;
  return slot;
}

// Takes a host descriptor into a free slot with its sharing markers.
int adopt(int fd, const std::string& host, int access, int share,
          const Resolved& r) {
  int slot = free_slot();
  if (slot < 0) {
    ::close(fd);
    return fail(kErrTooManyOpen);
  }
  int lock_fd = fd;
  if (access == kAccessWrite)
    lock_fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  bool guarded = false, exclusive = false;
  if (share_acquire(lock_fd, access, share, &guarded, &exclusive) != 0) {
    if (lock_fd >= 0 && lock_fd != fd) ::close(lock_fd);
    ::close(fd);
    return fail(kErrSharingViolation);
  }
  Handle& h = g_handles[slot];
  h = Handle{};
  h.used = true;
  h.fd = fd;
  h.lock_fd = lock_fd;
  h.access = access;
  h.drive = r.drive;
  h.name = r.dos_path();
  // Nobody else can write a file whose opener denies writing, so its
  // pages may be kept.  Any other open ends the holding of writes of a
  // cache of the same file (the sharing rules leave no such case while
  // the host's locks work; this keeps it safe when they do not).
  if (guarded) {
    h.cache = cache_attach(fd, exclusive, h.name);
  } else if (int err = cache_direct_open(fd)) {
    release(h);
    return fail_errno(err);
  }
  return slot;
}

int host_flags(int access) {
  int f = access == kAccessRead ? O_RDONLY
          : access == kAccessWrite ? O_WRONLY : O_RDWR;
  return f | O_CLOEXEC | O_NOCTTY;
}

}  // namespace

void close_all_handles() {
  (void)kPredefined;
  for (Handle& h : g_handles)
    if (h.used) (void)release(h);
  predefine();
}

void pack_time(int64_t t, uint16_t* date, uint16_t* time) {
  time_t tt = static_cast<time_t>(t);
  struct tm tm {};
  if (!localtime_r(&tt, &tm) || tm.tm_year < 80) {
    *date = (1 << 5) | 1;  // 1 January 1980, 00:00
    *time = 0;
    return;
  }
  if (tm.tm_year > 80 + 127) {
    *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  *date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) |
                                ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) |
                                (tm.tm_sec / 2));
}

int64_t unpack_time(uint16_t date, uint16_t time) {
  struct tm tm {};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

}  // namespace dosimpl

using namespace dosimpl;

int RealDos::open(const char* path, int mode) {
  int access = mode & 7;
  int share = (mode >> 4) & 7;
  if (access > kAccessReadWrite || share > 4) return fail(kErrInvalidAccess);
  Resolved r;
  if (int e = resolve(path, &r)) return e;
  if (r.device != DevKind::None) return open_device(r.device, access, r.leaf);
  if (r.leaf.empty()) return fail(kErrAccessDenied);
  if (r.leaf_host.empty()) return fail(kErrFileNotFound);
  if (access != kAccessRead && drive_locked(r.drive)) return fail(kErrAccessDenied);
  std::string host = r.host();
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return fail_errno(errno);
  if (S_ISDIR(st.st_mode)) return fail(kErrAccessDenied);
  if (access != kAccessRead && !(st.st_mode & S_IWUSR))
    return fail(kErrAccessDenied);
  if (free_slot() < 0) return fail(kErrTooManyOpen);
  int fd = ::open(host.c_str(), host_flags(access));
  if (fd < 0) return fail_errno(errno);
  return adopt(fd, host, access, share, r);
}

int RealDos::create(const char* path, int attr) {
  Resolved r;
  if (int e = resolve(path, &r)) return e;
  if (r.device != DevKind::None)
    return open_device(r.device, kAccessReadWrite, r.leaf);
  if (!valid_83(r.leaf)) return fail(kErrPathNotFound);
  if (drive_locked(r.drive)) return fail(kErrAccessDenied);
  if (free_slot() < 0) return fail(kErrTooManyOpen);
  if (!r.leaf_host.empty()) {
    std::string host = r.host();
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return fail_errno(errno);
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))
      return fail(kErrAccessDenied);
    int fd = ::open(host.c_str(), host_flags(kAccessReadWrite));
    if (fd < 0) return fail_errno(errno);
    // The sharing check comes before the truncation, so a file another
    // opener protects keeps its contents.
    int slot = adopt(fd, host, kAccessReadWrite, kShareCompat, r);
    if (slot < 0) return slot;
    // A file that holds secrets is narrowed to its owner before it is used.
    if ((attr & kAttrOwnerOnly) && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
      int err = errno;
      release(g_handles[slot]);
      return fail_errno(err);
    }
    if (::ftruncate(fd, 0) != 0) {
      int err = errno;
      release(g_handles[slot]);
      return fail_errno(err);
    }
    return slot;
  }
  std::string host = r.parent_host + "/" + r.leaf;
  int fd = ::open(host.c_str(), host_flags(kAccessReadWrite) | O_CREAT | O_EXCL,
                  (attr & kAttrOwnerOnly) ? 0600 : 0666);
  if (fd < 0) return fail_errno(errno, kErrPathNotFound);
  if (attr & kAttrReadOnly) {
    struct stat st;
    if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & ~0222);
  }
  r.leaf_host = r.leaf;
  return adopt(fd, host, kAccessReadWrite, kShareCompat, r);
}

int RealDos::close(int handle) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  int rc = 0;
  if (h->device != DevKind::None) rc = device_close(*h);
  if (int err = release(*h)) return fail_errno(err);
  return rc;
}

int RealDos::read(int handle, void* buf, int count) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (count < 0 || count > 65535) return fail(kErrInvalidFunction);
  if (h->access == kAccessWrite) return fail(kErrAccessDenied);
  uint8_t* p = static_cast<uint8_t*>(buf);
  if (h->device != DevKind::None) return device_read(*h, p, count);
  if (h->cache) {
    int n = cache_read(h->cache, h->fd, h->pos, p, count);
    if (n < 0) return fail_errno(-n);
    h->pos += n;
    return n;
  }
  int done = 0;
  while (done < count) {
    ssize_t n = ::pread(h->fd, p + done, static_cast<size_t>(count - done),
                        static_cast<off_t>(h->pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return fail_errno(errno);
    }
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  h->pos += done;
  return done;
}

namespace {

// A write of `count` bytes at the handle's position that completes a MiB
// of the file asks the file system to start writing that MiB to the disk
// now (without waiting), so that a later commit finds most of a long run
// of writes already there instead of writing it all while the caller
// waits.  Only a hint: nothing depends on it succeeding.
void start_writeback(const Handle& h, int count) {
  constexpr int64_t kStep = int64_t{1} << 20;
  int64_t from = h.pos / kStep, to = (h.pos + count) / kStep;
  if (to > from) ::sync_file_range(h.fd, (to - 1) * kStep, kStep, SYNC_FILE_RANGE_WRITE);
}

}  // namespace

int RealDos::write(int handle, const void* buf, int count) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (count < 0 || count > 65535) return fail(kErrInvalidFunction);
  if (h->access == kAccessRead) return fail(kErrAccessDenied);
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  if (h->device != DevKind::None) return device_write(*h, p, count);
  h->written = true;
  if (count == 0) {
    // Held pages reach the file before it is cut.
    if (int err = cache_flush(h->cache)) return fail_errno(err);
    if (::ftruncate(h->fd, static_cast<off_t>(h->pos)) != 0) return fail_errno(errno);
    if (h->cache) cache_truncated(h->cache, h->pos);
    return 0;
  }
  if (h->cache) {
    int held = cache_write(h->cache, h->fd, h->pos, p, count);
    if (held < 0) return fail_errno(-held);
    if (held > 0) {
      h->pos += held;
      return held;
    }
  }
  int done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(h->fd, p + done, static_cast<size_t>(count - done),
                         static_cast<off_t>(h->pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk shows as a short count, as DOS gives it; the caller
      // checks the count.  Nothing written at all is a write fault.
      if (done > 0) break;
      return fail_errno(errno);
    }
    done += static_cast<int>(n);
  }
  if (h->cache) cache_wrote(h->cache, h->pos, p, done);
  start_writeback(*h, done);
  h->pos += done;
  return done;
}

int RealDos::seek(int handle, int32_t offset, int method, int32_t* newpos) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (method < 0 || method > 2) return fail(kErrInvalidFunction);
  if (h->device != DevKind::None) {
    if (newpos) *newpos = 0;
    return 0;
  }
  int64_t base = 0;
  if (method == 1) {
    base = h->pos;
  } else if (method == 2 && h->cache) {
    base = cache_size(h->cache);
  } else if (method == 2) {
    struct stat st;
    if (::fstat(h->fd, &st) != 0) return fail_errno(errno);
    base = st.st_size;
  }
  int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return fail(kErrSeek);
  h->pos = target;
  if (newpos) *newpos = static_cast<int32_t>(target);
  return 0;
}

int RealDos::get_ftime(int handle, uint16_t* date, uint16_t* time) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (h->device != DevKind::None) {
    pack_time(static_cast<int64_t>(::time(nullptr)), date, time);
    return 0;
  }
  // Held writes first, so the time is that of the last write.
  if (int err = cache_flush(h->cache)) return fail_errno(err);
  struct stat st;
  if (::fstat(h->fd, &st) != 0) return fail_errno(errno);
  pack_time(static_cast<int64_t>(st.st_mtime), date, time);
  return 0;
}

int RealDos::set_ftime(int handle, uint16_t date, uint16_t time) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (h->device != DevKind::None) return 0;
  if (drive_locked(h->drive)) return fail(kErrAccessDenied);
  // Held writes first: written later, they would change the time set here.
  if (int err = cache_flush(h->cache)) return fail_errno(err);
  struct timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_sec = static_cast<time_t>(unpack_time(date, time));
  ts[1].tv_nsec = 0;
  if (::futimens(h->fd, ts) != 0) return fail_errno(errno);
  return 0;
}

int RealDos::device_info(int handle, uint16_t* info) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (h->device != DevKind::None) {
    *info = device_word(h->device);
    return 0;
  }
  // Files: the drive number in bits 0-5, bit 6 set while not written.
  *info = static_cast<uint16_t>((h->drive & 0x3F) | (h->written ? 0 : 0x40));
  return 0;
}

int owner_only(int handle) {
  Handle* h = get(handle);
  if (!h || h->device != DevKind::None || h->fd < 0) return -kErrInvalidHandle;
  if (::fchmod(h->fd, S_IRUSR | S_IWUSR) != 0) return -kErrAccessDenied;
  return 0;
}

}  // namespace host

namespace host {

int RealDos::commit(int handle) {
  Handle* h = get(handle);
  if (!h) return fail(kErrInvalidHandle);
  if (h->device != DevKind::None) return 0;
  if (int err = cache_flush(h->cache)) return fail_errno(err);
  if (::fsync(h->fd) != 0) return fail_errno(errno);
  return 0;
}

}  // namespace host

namespace host {

int host_fd(int handle) {
  const dosimpl::Handle* h = dosimpl::get(handle);
  if (!h || h->device != dosimpl::DevKind::None) return -1;
  return h->fd;
}

}  // namespace host
