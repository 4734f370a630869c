// dirlst: the directory listing: volume and directory headings, one line
// per entry (hidden and system entries left out), paged, and the count of
// files with the free bytes of the drive.
#include <climits>
#include <cstring>
#include <string>

#include "core/doslayer.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

// Lists what one name matches: the operand is parsed into FSPEC, a directory name is widened to
// the files in it, and the matches found through FINDWK are printed page by page before the
// totals. The mask drops hidden, system and volume label entries; read-only files and
// subdirectories are shown.
constexpr int kSkipMask = 0x0E;

// "X:\DIR" of a drive (1 = A), or "" when DOS refuses it.
std::string cwd_of(int number) {
  char cwd[64] = {};
  if (host::dos().get_cwd(number, cwd) < 0) return "";
  std::string s(1, static_cast<char>('A' + number - 1));
  s += ":\\";
  s += std::string(cwd, static_cast<size_t>(core::strnlen_safe(cwd, 64)));
  return s;
}

// The absolute path of the directory a name lists: the name itself when it
// is a directory, else the directory part before its last backslash.
std::string heading_path(int number, const std::string& full) {
  // DOS itself resolves the path: the code changes into the directory, reads back the current one,
  // then returns to the directory saved here.
  std::string back = cwd_of(number);
  bool moved = host::dos().chdir(full.c_str()) >= 0;
  if (!moved) {
    size_t cut = full.find_last_of('\\');
    if (cut != std::string::npos) {
      // A root stays a root.
      bool root = cut == 0 || (cut == 2 && full.size() > 1 && full[1] == ':');
      std::string parent = full.substr(0, root ? cut + 1 : cut);
      moved = host::dos().chdir(parent.c_str()) >= 0;
    }
  }
  std::string path;
  if (moved) {
    path = cwd_of(number);
    if (!back.empty()) host::dos().chdir(back.c_str());
  }
  if (path.empty()) {
    storage::FSpec& fs = storage::FSPEC;
    path = core::trimmed(fs.drive, 2) + core::trimmed(fs.dir, 64);
    // The length test keeps the backslash of a root such as "C:\".
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
  }
  return path;
}

void list_directory() {
  int count = CMDOPS.count;
  const char* text = "*.*";
  int len = 3;
  if (count == 2) {
    if (!namecheck(1)) return;
    text = operand(1);
    len = oplen(1);
  } else if (count != 1) {
    operr();
    return;
  }
  storage::FSpec& fs = storage::FSPEC;
  FindWk& fw = FINDWK;
  int st = 0;
  core::parsf(text, len, fs.drive, fs.dir, fs.name, fs.ext, st);
  if (st != 0) {
    operr();
    return;
  }
  fulldp(fs.drive, fs.dir);
  int letter = fs.drive[0] >= 'a' && fs.drive[0] <= 'z' ? fs.drive[0] - 32 : fs.drive[0];
  int number = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;

  // Built before the wildcards are filled in below, so a name ending in a directory can be tried
  // as it stands.
  bldfull(fs.full, fs.drive, fs.dir, fs.name, fs.ext);
  std::string heading = heading_path(number, cstr80(fs.full));

  if (core::lenb(fs.name, 8) == 0 && core::lenb(fs.ext, 4) == 0) {
    std::memcpy(fs.name, "*       ", 8);
    std::memcpy(fs.ext, ".*  ", 4);
  }
  bldfull(fs.full, fs.drive, fs.dir, fs.name, fs.ext);

  if (record(host::dos().find_first(cstr80(fs.full).c_str(), 0xFF, &fw.find)) < 0) {
    ui::msgshw(2255);
    ui::rmcrlf();
    return;
  }
  // At most one widening: "C:\DOS" becomes "C:\DOS\*.*", and dirfix leaves a name with wildcards
  // alone, so the second pass ends the loop.
  for (;;) {
    int isdir = 0;
    dirfix(fs.full, fw.find, isdir);
    if (!isdir) break;
    if (record(host::dos().find_first(cstr80(fs.full).c_str(), 0xFF, &fw.find)) < 0) {
      ui::msgshw(2255);
      ui::rmcrlf();
      return;
    }
  }

  ui::rmcrlf();
  char label[12] = {};
  if (host::dos().volume_label(number, label) < 0) std::memset(label, 0, sizeof label);
  int llen = core::lenb(label, core::strnlen_safe(label, 11));
  char drive_letter = static_cast<char>(number >= 1 ? 'A' + number - 1 : fs.drive[0]);
  ui::msgvar_text(0, &drive_letter, 1, 2094);
  ui::msgvar_text(1, label, llen, 2094);
  ui::msgshw(llen > 0 ? 2094 : 2096);
  ui::msgvar_text(0, heading.data(), static_cast<int>(heading.size()), 2097);
  ui::msgshw(2097);

  int lines = 0, files = 0;
  do {
    if ((fw.find.attr & kSkipMask) != 0) continue;
    ++lines;
    if (LSTCTL.page > 0 && lines > LSTCTL.page) {
      int answer = 1;
      ui::rmcont(answer);
      if (answer == 0) return;
      lines = 1;
    }
    std::string line = lstlin(fw.find);
    ui::kelout(line.data(), static_cast<int>(line.size()));
    ui::rmcrlf();
    ++files;
  } while (host::dos().find_next(&fw.find) >= 0);

  host::DiskFree df;
  long long free_bytes = 0;
  if (host::dos().disk_free(number, &df) >= 0)
    free_bytes = static_cast<long long>(df.sectors_per_cluster) * df.bytes_per_sector *
                 df.free_clusters;
  // The product is formed in 64 bits, then capped: 3,000,000,000 free bytes are shown as
  // 2,147,483,647. A failed query shows 0.
  if (free_bytes > INT32_MAX) free_bytes = INT32_MAX;
  slot_number(0, files, 2098);
  slot_number(1, free_bytes, 2098);
  ui::msgshw(2098);
}

}  // namespace

void dirlst() { list_directory(); }

}  // namespace doscmd
