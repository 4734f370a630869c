// Small helpers on the names the DOS file commands build: blank-padded
// 80-character names as C strings, the position after the last backslash,
// a found name split into name and extension, and the parsed source operand.
#include <cctype>
#include <cstring>
#include <vector>

#include "core/doslayer.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

std::string cstr80(const char* name80) { return core::trimmed(name80, 80); }

int after_last_bs(const char* name80) {
  int n = core::lenb(name80, 80);
  int pos = 0;
  for (int i = 0; i < n; ++i)
    if (name80[i] == '\\') pos = i + 1;
  if (pos == 0 && n >= 2 && name80[1] == ':') pos = 2;
  return pos;
}

void split_found(const char* found, char name[8], char ext[4]) {
  core::blank(name, 8);
  core::blank(ext, 4);
  int n = core::strnlen_safe(found, 13);
  // "." and ".." are names of their own.
  if ((n == 1 && found[0] == '.') || (n == 2 && found[0] == '.' && found[1] == '.')) {
    std::memcpy(name, found, static_cast<size_t>(n));
    return;
  }
  int dot = -1;
  for (int i = 0; i < n; ++i)
    if (found[i] == '.') {
      dot = i;
      break;
    }
  int nlen = dot < 0 ? n : dot;
  std::memcpy(name, found, static_cast<size_t>(nlen > 8 ? 8 : nlen));
  if (dot >= 0) {
    int elen = n - dot;
    std::memcpy(ext, found + dot, static_cast<size_t>(elen > 4 ? 4 : elen));
  }
}

}  // namespace doscmd

namespace doscmd {

void bldfull(char out[80], const char* drive, const char* dir, const char* name, const char* ext) {
  std::string s = core::trimmed(drive, 2) + core::trimmed(dir, 64) +
                  core::trimmed(name, 8) + core::trimmed(ext, 4);
  core::setfield(out, 80, s.data(), static_cast<int>(s.size()));
}

bool namecheck(int n) {
  const char* text = operand(n);
  int end = core::lenb(text, oplen(n));
  int start = 0;
  while (start < end && text[start] == ' ') ++start;
  for (int i = start; i < end; ++i) {
    if (text[i] == ' ') {
      ui::errmsg(2296);
      if (storage::DBSTATE.msg_switch != 0) ui::rmcrlf();
      return false;
    }
  }
  return true;
}

void fulldp(char drive[2], char dir[64]) {
  core::defdp(drive, dir);
  drive[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  std::string d = core::trimmed(dir, 64);
  if (d.empty()) return;  // the drive refused: left for the command to find
  if (d[0] != '\\') {
    // Relative to the drive's current directory.
    int number = drive[0] >= 'A' && drive[0] <= 'Z' ? drive[0] - 'A' + 1 : 0;
    char cwd[64] = {};
    if (number == 0 || host::dos().get_cwd(number, cwd) < 0) return;
    std::string base = "\\";
    base += std::string(cwd, static_cast<size_t>(core::strnlen_safe(cwd, 64)));
    if (base.back() != '\\') base += '\\';
    d = base + d;
  }
  std::vector<std::string> parts;
  size_t at = 1;
  while (at < d.size()) {
    size_t bs = d.find('\\', at);
    if (bs == std::string::npos) bs = d.size();
    std::string part = d.substr(at, bs - at);
    at = bs + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    parts.push_back(part);
  }
  std::string out = "\\";
  for (const std::string& p : parts) out += p + "\\";
  // A path DOS could not hold stays as it was typed; the command reports it.
  if (out.size() > 64) return;
  core::setfield(dir, 64, out.data(), static_cast<int>(out.size()));
}

bool srcspec(int n, bool stars) {
  storage::FSpec& fs = storage::FSPEC;
  int st = 0;
  if (!namecheck(n)) return false;
  core::parsf(operand(n), oplen(n), fs.drive, fs.dir, fs.name, fs.ext, st);
  if (st != 0) {
    operr();
    return false;
  }
  if (stars) {
    if (core::trimmed(fs.name, 8) == "*") std::memcpy(fs.name, "????????", 8);
    if (core::trimmed(fs.ext, 4) == ".*") std::memcpy(fs.ext, ".???", 4);
  }
  fulldp(fs.drive, fs.dir);
  bldfull(fs.full, fs.drive, fs.dir, fs.name, fs.ext);
  return true;
}

}  // namespace doscmd
