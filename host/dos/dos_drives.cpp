// The drive table: letters mounted on host directories, the current drive,
// each drive's current directory, free space and the volume label.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/dos/dos_real.h"

namespace host {
namespace dosimpl {

Drive g_drives[26];
int g_current = 2;

namespace {

// Drive argument of the calls that take 0 = default, 1 = A.
int drive_index(int drive) { return drive == 0 ? g_current : drive - 1; }

bool mounted(int index) {
  return index >= 0 && index < 26 && !g_drives[index].root.empty();
}

}  // namespace

// Bytes per sector 512; sectors per cluster the smallest power of two up to
// 64 that keeps the total within 65535 clusters.  Larger disks are shown as
// 65535 clusters of 32 KiB (just under 2 GiB), so cluster size times
// cluster count always fits a signed 32-bit number.
bool drive_locked(int index) {
  return index >= 0 && index < 26 && g_drives[index].read_only;
}

DiskFree disk_geometry(unsigned long long total, unsigned long long avail) {
  unsigned spc = 1;
  while (spc < 64 && total / (512ULL * spc) > 65535) spc *= 2;
  unsigned long long cluster = 512ULL * spc;
  unsigned long long tc = total / cluster, fc = avail / cluster;
  if (tc > 65535) tc = 65535;
  if (fc > tc) fc = tc;
  DiskFree d;
  d.bytes_per_sector = 512;
  d.sectors_per_cluster = static_cast<uint16_t>(spc);
  d.total_clusters = static_cast<uint16_t>(tc);
  d.free_clusters = static_cast<uint16_t>(fc);
  return d;
}

}  // namespace dosimpl

using namespace dosimpl;

bool mount(char letter, const std::string& host_dir) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter < 'A' || letter > 'Z') return false;
  char* real = ::realpath(host_dir.c_str(), nullptr);
  if (!real) return false;
  std::string root = real;
  std::free(real);
  struct stat st;
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (root == "/") root.clear();  // paths are built as root + "/" + name
  Drive& d = g_drives[letter - 'A'];
  d.root = root.empty() ? std::string("/.") : root;
  d.cwd.clear();
  d.read_only = false;
  return true;
}

bool set_read_only(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter < 'A' || letter > 'Z' || g_drives[letter - 'A'].root.empty()) return false;
  g_drives[letter - 'A'].read_only = true;
  return true;
}

bool read_only_drive(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  return letter >= 'A' && letter <= 'Z' && drive_locked(letter - 'A');
}

void unmount_all() {
  for (Drive& d : g_drives) d = Drive{};
}

std::string mount_point(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter < 'A' || letter > 'Z') return "";
  return g_drives[letter - 'A'].root;
}

void reset_drives(const std::string& host_dir) {
  close_all_handles();
  reset_searches();
  unmount_all();
  (void)mount('C', host_dir);
  g_current = 2;
}

int RealDos::get_drive() { return g_current; }

int RealDos::set_drive(int drive) {
  if (mounted(drive)) g_current = drive;
  return 26;
}

int RealDos::get_cwd(int drive, char out[64]) {
  int i = drive_index(drive);
  out[0] = 0;
  if (!mounted(i)) return fail(kErrInvalidDrive);
  std::string s;
  for (const std::string& c : g_drives[i].cwd) {
    if (!s.empty()) s += '\\';
    s += c;
  }
  std::strncpy(out, s.c_str(), 63);
  out[63] = 0;
  return 0;
}

int RealDos::chdir(const char* path) {
  Resolved r;
  if (int e = resolve(path, &r)) return e;
  if (r.device != DevKind::None) return fail(kErrPathNotFound);
  std::vector<std::string> comps = r.dirs;
  if (!r.leaf.empty()) {
    struct stat st;
    if (r.leaf_host.empty() || ::stat(r.host().c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
      return fail(kErrPathNotFound);
    comps.push_back(r.leaf);
  }
  size_t len = 0;
  for (const std::string& c : comps) len += c.size() + 1;
  if (len > 63) return fail(kErrPathNotFound);  // DOS keeps 64 characters
  g_drives[r.drive].cwd = comps;
  return 0;
}

int RealDos::disk_free(int drive, DiskFree* out) {
  *out = DiskFree{};
  int i = drive_index(drive);
  if (!mounted(i)) return fail(kErrInvalidDrive);
  struct statvfs vs;
  if (::statvfs(g_drives[i].root.c_str(), &vs) != 0) return fail_errno(errno);
  unsigned long long unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
  *out = disk_geometry(static_cast<unsigned long long>(vs.f_blocks) * unit,
                       static_cast<unsigned long long>(vs.f_bavail) * unit);
  return 0;
}

// The volume label is the drive's host directory name, upper case, cut to
// 11 characters; characters a label cannot hold become "_".  The root of the
// host file system has no name and so no label (error 18).
int RealDos::volume_label(int drive, char label[12]) {
  std::memset(label, 0, 12);
  int i = drive_index(drive);
  if (!mounted(i)) return fail(kErrInvalidDrive);
  const std::string& root = g_drives[i].root;
  size_t slash = root.find_last_of('/');
  std::string name = slash == std::string::npos ? root : root.substr(slash + 1);
  if (name.empty() || name == ".") return fail(kErrNoMoreFiles);
  if (name[0] == '.') name.erase(0, 1);
  name = upper(name);
  if (name.size() > 11) name.resize(11);
  for (char& c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || u < 0x20 || std::strchr("*?/\\|.,;:+=<>[]\"", u))
      c = '_';
  }
  if (name.empty()) return fail(kErrNoMoreFiles);
  std::memcpy(label, name.c_str(), name.size());
  return 0;
}

// Writes the page cache holds back reach their files (a failure keeps
// them for the close of their file, which reports it).
void RealDos::disk_reset() { flush_files(); }

}  // namespace host
