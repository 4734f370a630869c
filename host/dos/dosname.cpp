// DOS names onto host names.
//
// A DOS path (drive optional, "\" or "/" separators, "." and "..", relative
// to the drive's current directory) is resolved component by component
// under the drive's host directory; ".." at the root stays at the root, so
// no name reaches outside the mounted directory.  Components match host
// names case-insensitively.  Only host names that have an 8.3 form are
// offered: at most 8 characters, an optional extension of at most 3 after
// one dot, and only the characters DOS allows in names (ASCII letters,
// digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~).  A host name with a leading
// dot is a hidden entry whose DOS name is the rest after the dot (".notes"
// is the hidden NOTES); a rest without an 8.3 form is not offered.  Where
// several host names give the same DOS name, the one spelled exactly as the
// DOS name wins, then one without the leading dot, then the smallest host
// name; the others stay out of reach.
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "host/dos/dos_real.h"

namespace host {

bool dos_name_char(unsigned char c) {
  if (std::isalnum(c) && c < 0x80) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

namespace dosimpl {
namespace {

bool name_char(unsigned char c) { return dos_name_char(c); }

// Regular files and directories are offered; sockets, pipes and device
// nodes of the host are not.
bool offered_type(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool valid_83(const std::string& name, bool allow_wild) {
  if (name.empty()) return false;
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string::npos && (ext.empty() || ext.size() > 3)) return false;
  for (std::string* part : {&base, &ext})
    for (unsigned char c : *part) {
      if (allow_wild && (c == '?' || c == '*')) continue;
      if (!name_char(c)) return false;
    }
  return true;
}

std::string dos_form(const std::string& host_name, bool* hidden) {
  *hidden = false;
  std::string rest = host_name;
  if (rest == "." || rest == "..") return "";
  if (!rest.empty() && rest[0] == '.') {
    *hidden = true;
    rest.erase(0, 1);
  }
  if (!valid_83(rest)) return "";
  return upper(rest);
}

std::string lookup(const std::string& dir, const std::string& dos_name,
                   bool* hidden) {
  *hidden = false;
  if (offered_type(dir + "/" + dos_name)) return dos_name;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return "";
  std::string best;
  bool best_hidden = true;
  while (struct dirent* e = ::readdir(d)) {
    bool h = false;
    std::string hn = e->d_name;
    if (dos_form(hn, &h) != dos_name) continue;
    if (!offered_type(dir + "/" + hn)) continue;
    bool better = best.empty() || (best_hidden && !h) ||
                  (best_hidden == h && hn < best);
    if (better) {
      best = hn;
      best_hidden = h;
    }
  }
  ::closedir(d);
  if (!best.empty()) *hidden = best_hidden;
  return best;
}

DevKind device_of(const std::string& leaf) {
  std::string base = upper(leaf.substr(0, leaf.find('.')));
  if (!base.empty() && base.back() == ':') base.pop_back();
  if (base == "CON") return DevKind::Con;
  if (base == "PRN") return DevKind::Prn;
  if (base == "AUX") return DevKind::Aux;
  if (base == "NUL") return DevKind::Nul;
  return DevKind::None;
}

std::string Resolved::dos_path() const {
  std::string s(1, static_cast<char>('A' + drive));
  s += ":\\";
  for (const std::string& c : dirs) s += c + "\\";
  s += leaf;
  return s;
}

std::string cwd_host(int drive) {
  const Drive& d = g_drives[drive];
  if (d.root.empty()) return "";
  std::string host = d.root;
  for (const std::string& c : d.cwd) {
    bool h = false;
    std::string hn = lookup(host, c, &h);
    if (hn.empty() || !is_dir(host + "/" + hn)) return "";
    host += "/" + hn;
  }
  return host;
}

int resolve(const char* path, Resolved* out) {
  *out = Resolved{};
  if (!path) return fail(kErrPathNotFound);
  std::string p = path;
  int drive = g_current;
  if (p.size() >= 2 && p[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(p[0]))) {
    drive = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
    p.erase(0, 2);
  }
  if (drive < 0 || drive >= 26 || g_drives[drive].root.empty())
    return fail(kErrInvalidDrive);
  out->drive = drive;

  std::vector<std::string> comps;
  if (!p.empty() && (p[0] == '\\' || p[0] == '/')) {
    p.erase(0, 1);
  } else {
    comps = g_drives[drive].cwd;
  }
  // Split into components; the last one is the leaf.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : p) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  std::string leaf = cur;
  for (const std::string& part : parts) {
    if (part.empty()) return fail(kErrPathNotFound);
    if (part == ".") continue;
    if (part == "..") {
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    if (!valid_83(part)) return fail(kErrPathNotFound);
    comps.push_back(upper(part));
  }
  if (leaf == ".") {
    leaf.clear();
  } else if (leaf == "..") {
    if (!comps.empty()) comps.pop_back();
    leaf.clear();
  } else if (leaf.size() > 1 && leaf.back() == '.' &&
             leaf.find('.') == leaf.size() - 1) {
    leaf.pop_back();  // "NAME." is NAME
  }

  std::string host = g_drives[drive].root;
  for (const std::string& c : comps) {
    bool h = false;
    std::string hn = lookup(host, c, &h);
    if (hn.empty() || !is_dir(host + "/" + hn)) return fail(kErrPathNotFound);
    host += "/" + hn;
  }
  out->dirs = comps;
  out->parent_host = host;
  out->leaf = upper(leaf);
  out->device = device_of(leaf);
  if (out->device != DevKind::None) return 0;
  if (valid_83(out->leaf)) {
    bool h = false;
    out->leaf_host = lookup(host, out->leaf, &h);
    out->leaf_hidden = h;
  }
  return 0;
}

}  // namespace dosimpl

std::string host_path(const char* dos_name) {
  dosimpl::Resolved r;
  if (dosimpl::resolve(dos_name, &r) != 0) return "";
  return r.host();
}

}  // namespace host
