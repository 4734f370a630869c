// The DOS services the program uses, provided over the host's file system.
//
// This is the one narrow door to the operating system for everything that is
// a file, a directory, a drive, memory or the clock.  Names are DOS names
// ("C:\SALES\SALES1.QDF", case-insensitive, 8+3 components) and results carry
// DOS error codes, so the layers above behave exactly as they would on DOS.
// A drive letter maps onto a host directory (see mount()).
//
// The active implementation is reached through dos(); tests swap in a double
// (host/dos/faultdos.h) that fails chosen calls with chosen error codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// DOS error codes used by the layers above.
enum DosError : int {
  kErrInvalidFunction = 1,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpen = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrInvalidAccess = 12,
  kErrInvalidData = 13,
  kErrInvalidDrive = 15,
  kErrCurrentDirectory = 16,  // attempt to remove the current directory
  kErrNotSameDevice = 17,
  kErrNoMoreFiles = 18,
  kErrWriteProtect = 19,
  kErrSeek = 25,
  kErrWriteFault = 29,
  kErrReadFault = 30,
  kErrGeneralFailure = 31,
  kErrSharingViolation = 32,
  kErrLockViolation = 33,
  kErrFileExists = 80,
  kErrCriticalHandled = 83,  // "fail on INT 24": the handler filled in the details
};

// Open modes: access in bits 0-2, sharing in bits 4-6 (DOS function 3Dh).
enum OpenMode : int {
  kAccessRead = 0,
  kAccessWrite = 1,
  kAccessReadWrite = 2,
  kShareCompat = 0x00,
  kShareDenyAll = 0x10,
  kShareDenyWrite = 0x20,
  kShareDenyRead = 0x30,
  kShareDenyNone = 0x40,
};

// File attributes (DOS).
enum Attr : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  // Not a DOS attribute: create gives the host file owner-only permissions
  // (for files that hold secrets).
  kAttrOwnerOnly = 0x80,
};

// Details of the last failure (DOS function 59h).
struct ExtError {
  int16_t code = 0;
  int16_t cls = 0;
  int16_t action = 0;
  int16_t locus = 0;
};

// The 43-byte find record of find-first/find-next.  `reserved` carries the
// host's search state; the layers above treat it as DOS's reserved bytes.
struct FindData {
  uint8_t reserved[21] = {};
  uint8_t attr = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
  char name[13] = {};  // NUL-terminated 8.3 name, upper case
};

struct DiskFree {
  uint16_t sectors_per_cluster = 0;
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
};

// Result of DOS function 29h (parse file name into an FCB), control byte 0.
struct FcbName {
  uint8_t drive = 0;   // 0 = default, 1 = A, ...
  char name[8] = {};   // blank padded, upper case
  char ext[3] = {};    // blank padded, upper case
};

// Local date and time as DOS functions 2Ah and 2Ch give them, from one sample.
struct DosClock {
  int year = 1980, month = 1, day = 1, weekday = 0;  // weekday 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Dos {
 public:
  virtual ~Dos() = default;

  // Handles.  Every call returns a handle or count >= 0, or minus a DOS error.
  virtual int open(const char* path, int mode) = 0;
  virtual int create(const char* path, int attr) = 0;
  virtual int close(int handle) = 0;
  virtual int read(int handle, void* buf, int count) = 0;
  virtual int write(int handle, const void* buf, int count) = 0;  // 0 truncates
  // method 0 = from start, 1 = from current, 2 = from end.
  virtual int seek(int handle, int32_t offset, int method, int32_t* newpos) = 0;
  virtual int get_ftime(int handle, uint16_t* date, uint16_t* time) = 0;
  virtual int set_ftime(int handle, uint16_t date, uint16_t time) = 0;
  // Device information word (IOCTL 4400h): bit 7 set for character devices.
  virtual int device_info(int handle, uint16_t* info) = 0;

  // Names.
  virtual int unlink(const char* path) = 0;
  virtual int rename(const char* from, const char* to) = 0;  // never replaces
  virtual int find_first(const char* pattern, int attr, FindData* fd) = 0;
  virtual int find_next(FindData* fd) = 0;
  virtual int mkdir(const char* path) = 0;
  virtual int rmdir(const char* path) = 0;
  virtual int chdir(const char* path) = 0;
  virtual int volume_label(int drive, char label[12]) = 0;  // drive 0 = default

  // Drives: 0 = A.  set_drive returns the number of logical drives (26).
  virtual int get_drive() = 0;
  virtual int set_drive(int drive) = 0;
  // Current directory of a drive (0 = default, 1 = A) without leading or
  // trailing backslash, as function 47h gives it.
  virtual int get_cwd(int drive, char out[64]) = 0;
  virtual int disk_free(int drive, DiskFree* out) = 0;  // drive 0 = default
  virtual void disk_reset() = 0;

  // Commit (function 68h): everything written through the handle reaches
  // the disk before the call returns.  0, or minus a DOS error.
  virtual int commit(int handle) {
    (void)handle;
    return 0;
  }
  // Puts the closed file `from` in the place of the closed file `to` in one
  // step that a crash cannot split (the directory entry made durable), on
  // the same drive.  0, or minus a DOS error.  The default is for doubles
  // without such a step: delete, then rename.
  virtual int replace(const char* from, const char* to) {
    int rc = unlink(to);
    if (rc < 0) return rc;
    return rename(from, to);
  }

  // Details of the last failure recorded by this implementation.
  virtual ExtError ext_error() = 0;
};

// The implementation in use (the real one unless a test installed another).
Dos& dos();
// Installs `d` (not owned); nullptr restores the real implementation.
void set_dos(Dos* d);
// The real implementation, for doubles that wrap it.
Dos& real_dos();

// Drive mapping.  mount('C', "/home/u/work") makes C: that directory.
// Returns false when the letter is bad or the directory does not exist.
[[nodiscard]] bool mount(char letter, const std::string& host_dir);
void unmount_all();
// The host directory of a mounted drive, or "" when unmounted.
std::string mount_point(char letter);
// Makes a mounted drive read-only (until it is mounted again): every call
// that would change it (create, open for writing, delete, rename, make or
// remove a directory) fails with "access denied", and its files are found
// with the read-only attribute.  False when the letter is not mounted.
[[nodiscard]] bool set_read_only(char letter);
[[nodiscard]] bool read_only_drive(char letter);
// Resets the drive table to C: = `host_dir` with C:\ current and C: selected,
// and closes every open handle.  Used at start-up and between tests.
void reset_drives(const std::string& host_dir);
// Writes the host holds back in memory for files opened denying all
// sharing reach their files now (disk_reset does the same).  A failure
// keeps them, and the close of the file reports it.
void flush_files();
// Bounds the memory the host keeps of the pages of files no other opener
// can change (0: the usual bound, 64 MiB).  A command that reads each file
// once from end to end gains nothing from more; the pages past the bound
// are given back at once.
void limit_file_cache(size_t bytes);
// The bound above for as long as it lives; the usual one after.
class FileCacheLimit {
 public:
  explicit FileCacheLimit(size_t bytes) { limit_file_cache(bytes); }
  ~FileCacheLimit() { limit_file_cache(0); }
  FileCacheLimit(const FileCacheLimit&) = delete;
  FileCacheLimit& operator=(const FileCacheLimit&) = delete;
};
// What the commands that walk a whole database from end to end keep of
// its pages: a fixed amount, however large the database.
inline constexpr size_t kWalkCacheBytes = size_t{32} << 20;
// Narrows the host file open under a handle to its owner (read and write
// for the owner, nothing for others), for files that hold secrets.  0, or
// minus a DOS error (devices, and handles that are not host files).
[[nodiscard]] int owner_only(int handle);

// The host path a DOS name maps to ("" when it cannot be mapped).  For tests
// and diagnostics only.
std::string host_path(const char* dos_name);
// The host file descriptor under a handle of the real implementation, or -1
// for devices and handles not in use.  For the test doubles that look at
// the host file itself (host/dos/faultdos.h, power loss) only.
[[nodiscard]] int host_fd(int handle);

// True when two DOS names are the same existing file on the host (same
// device and inode), however the paths are spelled and through links.
// Devices and names that do not exist are never the same file.
[[nodiscard]] bool same_file(const char* a, const char* b);

// Whether a character may stand in a DOS name (ASCII letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~), as the host offers names.
bool dos_name_char(unsigned char c);

// DOS function 29h, control byte 0 (no leading separators skipped, drive,
// name and extension set to blanks when absent).  Returns the number of
// characters consumed; `wild` is set when "*" or "?" appeared.
[[nodiscard]] int parse_fcb_name(const char* text, FcbName* out, bool* wild);

// The environment as DOS programs see it (PATH, ...).  "" when unset.
std::string dos_getenv(const char* name);
void dos_setenv(const char* name, const std::string& value);

// Memory: the largest block DOS would give (function 48h with FFFFh
// paragraphs), in bytes, and the BIOS memory size in KiB (INT 12h).
[[nodiscard]] int32_t largest_block();
[[nodiscard]] int bios_memory_kb();

// One sample of the local clock.
DosClock clock_now();

// DOS major version the layer reports.
inline constexpr int kDosVersion = 5;

// Critical-error hook: called with the extended error before a failing call
// returns (the handler records it; the call then fails).  nullptr = none.
using CriticalHandler = void (*)(const ExtError&);
void set_critical_handler(CriticalHandler h);

// How many calls so far failed for want of room: a full disk, a quota, or
// the file-size limit (all three a write fault to DOS).  Callers compare
// two readings to tell a full disk from other write faults.
unsigned no_room_count();

// The extended-error details (class, suggested action, locus) DOS gives for
// an error code, for doubles that fail calls themselves.
ExtError ext_error_for(int code);

// Empties the DOS environment.
// Kept for completeness: the program itself does not call it.
void reset_dos_env();

// The print spooler PRN output is handed to at close: a list of commands
// tried in turn (each an argument vector; the next is tried only when one
// cannot be started).  Default: lp, then lpr.  For tests.
void set_print_commands(const std::vector<std::vector<std::string>>& cmds);

}  // namespace host
