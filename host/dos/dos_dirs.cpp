// Calls on names: delete, rename (never over an existing name), make and
// remove directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/dos/dos_real.h"

namespace host {
namespace dosimpl {
namespace {

// Compares device and inode numbers, so two spellings of one place, or a symlink to it, count as
// the same. An empty path or one that stat cannot reach matches nothing, not even itself.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (a.empty() || b.empty()) return false;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Renames without ever replacing `to`.  Falls back to link and unlink (files)
// where the file system cannot rename exclusively.
int rename_noreplace(const std::string& from, const std::string& to, bool dir) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                  RENAME_NOREPLACE) == 0)
    return 0;
  // Only these two errors lead to the fallback. Any other, such as EEXIST, is the real answer and
  // goes back as a host errno, which callers pass through fail_errno.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (!dir) {
    // link fails with EEXIST when the new name is taken, so it keeps the no-replace rule by
    // itself. Directories cannot be hard-linked and take the path below.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
  }
  struct stat st;
  // lstat, not stat, so that a dangling symlink also counts as a taken name.
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  return 0;
}

}  // namespace
}  // namespace dosimpl

using namespace dosimpl;

int RealDos::unlink(const char* path) {
  Resolved r;
  if (int e = resolve(path, &r)) return e;
  if (r.device != DevKind::None) return fail(kErrAccessDenied);
  if (r.leaf_host.empty()) return fail(kErrFileNotFound);
  if (drive_locked(r.drive)) return fail(kErrAccessDenied);
  std::string host = r.host();
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return fail_errno(errno);
  // The host's unlink goes by the permissions of the directory, not of the file, so a file without
  // its owner write bit has to be refused here.
  if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))
    return fail(kErrAccessDenied);
  if (share_in_use(host)) return fail(kErrSharingViolation);
  if (::unlink(host.c_str()) != 0) return fail_errno(errno);
  return 0;
}

int RealDos::rename(const char* from, const char* to) {
  Resolved a, b;
  if (int e = resolve(from, &a)) return e;
  if (int e = resolve(to, &b)) return e;
  if (a.device != DevKind::None || b.device != DevKind::None)
    return fail(kErrAccessDenied);
  if (a.leaf_host.empty()) return fail(kErrFileNotFound);
  if (a.drive != b.drive) return fail(kErrNotSameDevice);
  if (drive_locked(a.drive)) return fail(kErrAccessDenied);
  if (!valid_83(b.leaf)) return fail(kErrPathNotFound);
  // A non-empty leaf_host means the new name already exists. That includes the source itself, so
  // renaming a file to its own name is refused too.
  if (!b.leaf_host.empty()) return fail(kErrAccessDenied);
  std::string src = a.host();
  struct stat st;
  if (::stat(src.c_str(), &st) != 0) return fail_errno(errno);
  bool dir = S_ISDIR(st.st_mode);
  // A directory can get a new name but cannot move to another directory.
  if (dir && !same_file(a.parent_host, b.parent_host))
    return fail(kErrAccessDenied);
  if (!dir && share_in_use(src)) return fail(kErrSharingViolation);
  // The new name keeps a hidden entry hidden.
  std::string dst = b.parent_host + "/" + (a.leaf_hidden ? "." : "") + b.leaf;
  // The check on leaf_host saw the target when it was resolved; this call still refuses a host
  // entry that holds the exact name in dst.
  if (int err = rename_noreplace(src, dst, dir)) return fail_errno(err);
  return 0;
}

// Unlike rename, this overwrites an existing target, and it reports success only once the target's
// directory has been synced.
int RealDos::replace(const char* from, const char* to) {
  Resolved a, b;
  if (int e = resolve(from, &a)) return e;
  if (int e = resolve(to, &b)) return e;
  if (a.device != DevKind::None || b.device != DevKind::None)
    return fail(kErrAccessDenied);
  if (a.leaf_host.empty()) return fail(kErrFileNotFound);
  if (a.drive != b.drive) return fail(kErrNotSameDevice);
  if (drive_locked(a.drive)) return fail(kErrAccessDenied);
  if (!valid_83(b.leaf)) return fail(kErrPathNotFound);
  std::string src = a.host();
  struct stat st;
  if (::stat(src.c_str(), &st) != 0) return fail_errno(errno);
  if (S_ISDIR(st.st_mode)) return fail(kErrAccessDenied);
  if (share_in_use(src)) return fail(kErrSharingViolation);
  // An existing target is addressed by its host spelling, so that very entry is replaced. Building
  // the path from b.leaf could leave two host files, say readme.txt and README.TXT, for one DOS
  // name.
  std::string dst = b.leaf_host.empty() ? b.parent_host + "/" + b.leaf : b.host();
  if (!b.leaf_host.empty() && share_in_use(dst)) return fail(kErrSharingViolation);
  if (::rename(src.c_str(), dst.c_str()) != 0) return fail_errno(errno);
  // The new directory entry is made durable, and the old one's removal.
  int dfd = ::open(b.parent_host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return fail_errno(errno);
  int rc = ::fsync(dfd);
  // Saved before close, which may change errno.
  int err = errno;
  ::close(dfd);
  if (rc != 0) return fail_errno(err);
  return 0;
}

int RealDos::mkdir(const char* path) {
  Resolved r;
  if (int e = resolve(path, &r)) return e;
  if (r.device != DevKind::None || r.leaf.empty() || drive_locked(r.drive))
    return fail(kErrAccessDenied);
  if (!valid_83(r.leaf)) return fail(kErrPathNotFound);
  if (!r.leaf_host.empty()) return fail(kErrAccessDenied);
  std::string host = r.parent_host + "/" + r.leaf;
  if (::mkdir(host.c_str(), 0777) != 0) return fail_errno(errno, kErrPathNotFound);
  return 0;
}

int RealDos::rmdir(const char* path) {
  Resolved r;
  if (int e = resolve(path, &r)) return e;
  if (r.device != DevKind::None) return fail(kErrPathNotFound);
  if (drive_locked(r.drive)) return fail(kErrAccessDenied);
  std::string host;
  // With no leaf, the path names the directory in parent_host itself; if dirs is empty too, that
  // is the root of the drive.
  if (r.leaf.empty()) {
    if (r.dirs.empty()) return fail(kErrCurrentDirectory);  // the root
    host = r.parent_host;
  } else {
    if (r.leaf_host.empty()) return fail(kErrPathNotFound);
    host = r.host();
  }
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fail(kErrPathNotFound);
  // Every mounted drive is checked, not just r.drive, since host directories of two letters can
  // overlap: with C: on /a and D: on /a/b, D: standing in its root blocks the removal of C:\B.
  for (int d = 0; d < 26; ++d)
    if (!g_drives[d].root.empty() && same_file(cwd_host(d), host))
      return fail(kErrCurrentDirectory);
  if (::rmdir(host.c_str()) != 0) return fail_errno(errno, kErrPathNotFound);
  return 0;
}

}  // namespace host
