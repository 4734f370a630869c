// The real DOS services over the host file system: the class and the state
// its parts share (drive table, handle table, searches, last error).
//
// The implementation is split by family: dos_real.cpp (selection of the
// implementation, errors), dosname*.cpp (DOS names onto host names),
// dos_handles.cpp (open/read/write...), dos_share.cpp (sharing locks),
// dos_devices.cpp (CON, PRN, AUX, NUL), dos_find.cpp (find first/next),
// dos_dirs.cpp (delete, rename, directories), dos_drives.cpp (drives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/dos/dos.h"

namespace host {

class RealDos : public Dos {
 public:
  int open(const char* path, int mode) override;
  int create(const char* path, int attr) override;
  int close(int handle) override;
  int read(int handle, void* buf, int count) override;
  int write(int handle, const void* buf, int count) override;
  int seek(int handle, int32_t offset, int method, int32_t* newpos) override;
  int get_ftime(int handle, uint16_t* date, uint16_t* time) override;
  int set_ftime(int handle, uint16_t date, uint16_t time) override;
  int device_info(int handle, uint16_t* info) override;
  int unlink(const char* path) override;
  int rename(const char* from, const char* to) override;
  int replace(const char* from, const char* to) override;
  int commit(int handle) override;
  int find_first(const char* pattern, int attr, FindData* fd) override;
  int find_next(FindData* fd) override;
  int mkdir(const char* path) override;
  int rmdir(const char* path) override;
  int chdir(const char* path) override;
  int volume_label(int drive, char label[12]) override;
  int get_drive() override;
  int set_drive(int drive) override;
  int get_cwd(int drive, char out[64]) override;
  int disk_free(int drive, DiskFree* out) override;
  void disk_reset() override;
  ExtError ext_error() override;
};

namespace dosimpl {

// ---- errors (dos_real.cpp) ----
// Records `code` as the last error and returns -code.
[[nodiscard]] int fail(int code);
// Maps an errno value to a DOS error, records it and returns minus it.
// `missing` is the code used for ENOENT (2 for a file, 3 for a path).
// Hardware-like failures (EIO, ENOSPC) go through the critical handler.
[[nodiscard]] int fail_errno(int err, int missing = kErrFileNotFound);
// A hardware-like failure: calls the critical handler when one is set (the
// result is then -83), else records `code` and returns -code.
[[nodiscard]] int fail_critical(int code, int locus);

// ---- drives (dos_drives.cpp) ----
struct Drive {
  std::string root;               // host directory, "" = unmounted
  std::vector<std::string> cwd;   // DOS components of the current directory
  bool read_only = false;         // nothing on it may be changed
};
// True when drive `index` (0 = A) is mounted read-only.
[[nodiscard]] bool drive_locked(int index);
extern Drive g_drives[26];
extern int g_current;  // 0 = A

// DOS free-space figures for a disk of `total` bytes with `avail` free.
DiskFree disk_geometry(unsigned long long total, unsigned long long avail);

// ---- names (dosname.cpp) ----
enum class DevKind { None, Con, Prn, Aux, Nul };

// A DOS name resolved onto the host.
struct Resolved {
  int drive = 0;                    // 0 = A
  std::vector<std::string> dirs;    // DOS components of the parent directory
  std::string parent_host;          // host path of the parent directory
  std::string leaf;                 // last component as given, upper case
  std::string leaf_host;            // existing host name of the leaf, or ""
  bool leaf_hidden = false;         // the host name has the leading dot
  DevKind device = DevKind::None;
  std::string host() const {        // host path of the leaf (or the parent)
    if (leaf.empty()) return parent_host;
    return parent_host + "/" + (leaf_host.empty() ? leaf : leaf_host);
  }
  std::string dos_path() const;     // "C:\DIR\NAME"
};

// Splits and resolves `path`; the parent directory must exist.  Returns 0
// or minus a DOS error (15 bad drive, 3 path not found).  The leaf may name
// nothing that exists (leaf_host is then "").
[[nodiscard]] int resolve(const char* path, Resolved* out);
// DOS 8.3 form of a host name (upper case), or "" when it has none.  A host
// name with a leading dot is a hidden entry named by the rest.
std::string dos_form(const std::string& host_name, bool* hidden);
// True for a valid 8.3 name component (no wildcards), upper or lower case.
[[nodiscard]] bool valid_83(const std::string& name, bool allow_wild = false);
// Finds the host entry in `dir` whose DOS form is `dos_name` (upper case);
// "" when none.  Prefers the host name equal to the DOS name, then names
// without the leading dot, then the smallest host name.
std::string lookup(const std::string& dir, const std::string& dos_name,
                   bool* hidden);
// Device named by a leaf (CON, PRN, AUX, NUL with any extension).
DevKind device_of(const std::string& leaf);
std::string upper(std::string s);
// Host path of a drive's current directory, or "" when it no longer exists.
std::string cwd_host(int drive);

// ---- handles (dos_handles.cpp) ----
inline constexpr int kMaxHandles = 20;
inline constexpr int kFirstFileHandle = 5;

struct FileCache;

struct Handle {
  bool used = false;
  DevKind device = DevKind::None;
  int fd = -1;         // host file (files only)
  int64_t pos = 0;     // file position (kept here: a seek costs no call)
  FileCache* cache = nullptr;  // the file's page cache, when it has one
  int lock_fd = -1;    // descriptor that carries the sharing locks
  int access = 0;      // 0 read, 1 write, 2 read/write
  int drive = 0;
  bool written = false;
  std::string name;    // DOS name, for diagnostics
  std::string spool;   // PRN: what was written, printed at close
};
extern Handle g_handles[kMaxHandles];
void close_all_handles();

// ---- page cache (dos_cache.cpp) ----
// Files opened with a sharing mode that denies writing to others cannot be
// changed by anyone but this process, so their pages are cached, shared by
// every such handle of the same file.  Writes go through to the file first
// and then update the cached pages (cache_wrote), except overwrites inside
// the file by the one handle of a file opened denying all sharing, which
// cache_write holds in dirty pages until they are written back.
inline constexpr int kCachePageSize = 4096;
// The cache of the file open on `fd` (one per device and inode), with one
// more user; nullptr when the file cannot be cached.  `exclusive`: the open
// denies all sharing and its markers are held, so writes may be held back
// when the file system and the file allow it.  `name` names the file in
// the report of a write-back that fails at exit.
FileCache* cache_attach(int fd, bool exclusive, const std::string& name);
// One user fewer, whose descriptor `fd` is about to close: the held writes
// that came through it are written first; the last user drops the file's
// pages.  0, or the errno of a write-back that failed (its pages are lost
// and the caller reports it).
[[nodiscard]] int cache_detach(FileCache* f, int fd);
// The file's size as the cache tracks it.
int64_t cache_size(const FileCache* f);
// Reads up to `count` bytes at `pos` (fewer at the end of the file), filling
// missing pages from `fd`; minus errno when a fill fails before any byte.
[[nodiscard]] int cache_read(FileCache* f, int fd, int64_t pos, uint8_t* buf, int count);
// Offers a write of `count` (> 0) bytes at `pos` through `fd` for holding:
// `count` when it was held (the pages hold it, nothing reached the file),
// 0 when the caller must write it through, minus errno when held pages had
// to be written first (the write would leave a gap) and that failed.
[[nodiscard]] int cache_write(FileCache* f, int fd, int64_t pos, const uint8_t* buf, int count);
// `count` bytes at `pos` reached the file.
void cache_wrote(FileCache* f, int64_t pos, const uint8_t* buf, int count);
// Writes the file's held pages now: 0 or an errno (the pages stay dirty).
[[nodiscard]] int cache_flush(FileCache* f);
// The file was cut (or extended) to `size` bytes; held pages were written
// before (cache_flush).
void cache_truncated(FileCache* f, int64_t size);
// A handle without the cache opened the file on `fd`: a cache of the same
// file stops holding and writes its held pages (0 or an errno).
[[nodiscard]] int cache_direct_open(int fd);
// For tests: the memory bound of all cached pages (0 = the default), the
// memory in use, the number of files with a cache, the memory of dirty
// pages, the number of write-back calls made so far (the failing
// write-backs are in host/testing.h).
void set_cache_limit(size_t bytes);
size_t cache_bytes();
size_t cache_files();
size_t cache_dirty_bytes();
size_t cache_writeback_calls();

// ---- sharing (dos_share.cpp) ----
// Takes the sharing markers for an open of `fd` (a descriptor open for
// reading, or -1 when none could be had) with the given access and sharing
// mode; returns 0 or -32 when another opener's mode conflicts.
// `guarded`, when given, is set when the open denies writing and its marker
// is really held, so no other opener can write the file meanwhile;
// `exclusive`, when the open denies all sharing and both its markers are
// held, so no other opener can read or write the file meanwhile.
[[nodiscard]] int share_acquire(int lock_fd, int access, int share, bool* guarded = nullptr,
                  bool* exclusive = nullptr);
// True when any handle of any process has the file at `host_path` open.
[[nodiscard]] bool share_in_use(const std::string& host_path);

// ---- devices (dos_devices.cpp) ----
[[nodiscard]] int device_read(Handle& h, uint8_t* buf, int count);
[[nodiscard]] int device_write(Handle& h, const uint8_t* buf, int count);
[[nodiscard]] int device_close(Handle& h);
uint16_t device_word(DevKind k);

// ---- printing (print.cpp) ----
// Hands `text` to the print spooler; 0 or minus a DOS error.
[[nodiscard]] int spool_print(const std::string& text);

// ---- dates (dos_handles.cpp) ----
void pack_time(int64_t t, uint16_t* date, uint16_t* time);
int64_t unpack_time(uint16_t date, uint16_t time);

// ---- searches (dos_find.cpp) ----
void reset_searches();

}  // namespace dosimpl
}  // namespace host
