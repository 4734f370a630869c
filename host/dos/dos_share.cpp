// File sharing between openers, across processes and within one.
//
// Every open of a file takes shared (read) open-file-description locks on
// single marker bytes far beyond any data offset:
//   R  "open for reading"   W  "open for writing"
//   DR "denies reading"     DW "denies writing"
// An opener takes the markers of its access and of what its sharing mode
// denies, then looks for a conflicting marker held by any other open file
// description: reading needs no DR held, writing no DW; denying reading
// needs no R held, denying writing no W.  Markers are taken before the
// check, so of two openers racing each other at least one sees the other
// (both may then fail, never both succeed).  The locks belong to the open
// file description, so they end when its descriptor is closed, and they are
// keyed by the file's identity (device and inode), whatever its name.
// Compatibility mode denies nothing.
//
// Other programs lock whole files with flock() as well, which the record
// locks above never see.  So an open that denies others something also
// takes a flock() lock without waiting: exclusive when it writes or denies
// reading, shared when it only reads and denies writing; another program's
// flock() lock in the way is a sharing violation.  Within this process the
// markers already refuse every pair of opens whose flock() locks would
// conflict.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/dos/dos_real.h"

namespace host {
namespace dosimpl {
namespace {

constexpr off_t kBase = static_cast<off_t>(0x7000000000000000LL);
constexpr off_t kR = kBase, kW = kBase + 1, kDR = kBase + 2, kDW = kBase + 3;

bool set_lock(int fd, short type, off_t at, off_t len) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = len;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when an open file description other than fd's holds a marker in
// [at, at + len).
bool held(int fd, off_t at, off_t len) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = len;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace

int share_acquire(int lock_fd, int access, int share, bool* guarded, bool* exclusive) {
  if (guarded) *guarded = false;
  if (exclusive) *exclusive = false;
  if (lock_fd < 0) return 0;
  bool reads = access == kAccessRead || access == kAccessReadWrite;
  bool writes = access == kAccessWrite || access == kAccessReadWrite;
  int s = share << 4;
  bool deny_read = s == kShareDenyAll || s == kShareDenyRead;
  bool deny_write = s == kShareDenyAll || s == kShareDenyWrite;
  if (reads) set_lock(lock_fd, F_RDLCK, kR, 1);
  if (writes) set_lock(lock_fd, F_RDLCK, kW, 1);
  bool dr_held = deny_read && set_lock(lock_fd, F_RDLCK, kDR, 1);
  bool dw_held = deny_write && set_lock(lock_fd, F_RDLCK, kDW, 1);
  bool conflict = (reads && held(lock_fd, kDR, 1)) ||
                  (writes && held(lock_fd, kDW, 1)) ||
                  (deny_read && held(lock_fd, kR, 1)) ||
                  (deny_write && held(lock_fd, kW, 1));
  if (!conflict && (deny_read || deny_write)) {
    int kind = writes || deny_read ? LOCK_EX : LOCK_SH;
    int rc;
    while ((rc = ::flock(lock_fd, kind | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // Only a lock held by another opener refuses; a file system without
    // flock() locks leaves the markers to decide.
    conflict = rc != 0 && errno == EWOULDBLOCK;
  }
  if (conflict) {
    set_lock(lock_fd, F_UNLCK, kBase, 4);
    return -kErrSharingViolation;
  }
  // Guarded only when the host really locks this file: the deny-write
  // marker later writers look for was taken, and the look for writers
  // already open (which found none) did not fail.
  // Exclusive likewise when the deny-reading marker was taken too and the
  // look for readers already open did not fail.
  auto looked = [lock_fd](off_t at) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return ::fcntl(lock_fd, F_OFD_GETLK, &fl) == 0;
  };
  bool dw_sure = dw_held && looked(kW);
  if (guarded) *guarded = dw_sure;
  if (exclusive) *exclusive = dw_sure && dr_held && looked(kR);
  return 0;
}

bool share_in_use(const std::string& host_path) {
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool busy = held(fd, kR, 2);
  // Another program's flock() lock also means the file is in use.
  if (!busy && ::flock(fd, LOCK_EX | LOCK_NB) != 0) busy = errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

}  // namespace dosimpl
}  // namespace host
