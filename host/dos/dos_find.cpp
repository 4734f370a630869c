// Find first / find next.
//
// find_first takes a snapshot of the matching entries, sorted by DOS name,
// and later calls walk that snapshot, so a loop that renames, copies or
// deletes entries never meets an entry twice or one it made itself.  The
// find record's reserved bytes carry the drive (byte 0, never 0 for a real
// search), the snapshot's id (bytes 1-4) and the next position (bytes 5-8);
// a copy of the record continues where the copy was taken.  At most
// kMaxSearches snapshots are kept; the one used least recently makes room.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "host/dos/dos_real.h"

namespace host {
namespace dosimpl {
namespace {

struct Entry {
  std::string name;  // "NAME.EXT"
  uint8_t attr = 0;
  uint16_t date = 0, time = 0;
  uint32_t size = 0;
  int order = 3;     // 0 volume label, 1 ".", 2 "..", 3 the rest
};

struct Search {
  uint32_t id = 0;
  uint64_t used = 0;
  std::vector<Entry> entries;
};

constexpr size_t kMaxSearches = 64;
std::vector<Search> g_searches;
uint32_t g_next_id = 1;
uint64_t g_tick = 0;

// The 11-character FCB form of a name: 8 name and 3 extension characters,
// blank padded.  "." and ".." are names of their own.
std::string fcb_form(const std::string& name) {
  std::string out(11, ' ');
  if (name == "." || name == "..") {
    out.replace(0, name.size(), name);
    return out;
  }
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto fill = [&](const std::string& part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

bool matches(const std::string& tmpl, const std::string& name) {
  std::string f = fcb_form(name);
  for (size_t i = 0; i < 11; ++i)
    if (tmpl[i] != '?' && tmpl[i] != f[i]) return false;
  return true;
}

void stamp(const struct stat& st, Entry* e) {
  pack_time(static_cast<int64_t>(st.st_mtime), &e->date, &e->time);
}

void put(const Entry& e, uint32_t id, uint32_t next, int drive, FindData* fd) {
  std::memset(fd->reserved, 0, sizeof fd->reserved);
  fd->reserved[0] = static_cast<uint8_t>(drive + 1);
  for (int i = 0; i < 4; ++i) {
    fd->reserved[1 + i] = static_cast<uint8_t>(id >> (8 * i));
    fd->reserved[5 + i] = static_cast<uint8_t>(next >> (8 * i));
  }
  fd->attr = e.attr;
  fd->time = e.time;
  fd->date = e.date;
  fd->size = e.size;
  std::memset(fd->name, 0, sizeof fd->name);
  std::memcpy(fd->name, e.name.c_str(), std::min<size_t>(e.name.size(), 12));
}

uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Host entries of `dir` by DOS name, with the same preference as lookup():
// the host name spelled as the DOS name, then one without the leading dot,
// then the smallest.
void scan(const std::string& dir, const std::string& tmpl, int attr,
          std::vector<Entry>* out) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  struct Pick {
    std::string host;
    bool hidden;
  };
  std::map<std::string, Pick> picks;
  while (struct dirent* e = ::readdir(d)) {
    std::string hn = e->d_name;
    bool h = false;
    std::string dn = dos_form(hn, &h);
    if (dn.empty() || !matches(tmpl, dn)) continue;
    auto rank = [&](const std::string& host, bool hid) {
      return host == dn ? 0 : hid ? 2 : 1;
    };
    auto it = picks.find(dn);
    if (it == picks.end()) {
      picks[dn] = Pick{hn, h};
      continue;
    }
    int a = rank(hn, h), b = rank(it->second.host, it->second.hidden);
    if (a < b || (a == b && hn < it->second.host)) it->second = Pick{hn, h};
  }
  ::closedir(d);
  for (const auto& [dn, pick] : picks) {
    struct stat st;
    if (::stat((dir + "/" + pick.host).c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    Entry en;
    en.name = dn;
    if (S_ISDIR(st.st_mode)) {
      en.attr = kAttrDirectory;
    } else {
      en.attr = kAttrArchive;
      en.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu
                                          : static_cast<uint32_t>(st.st_size);
    }
    if (!(st.st_mode & S_IWUSR)) en.attr |= kAttrReadOnly;
    if (pick.hidden) en.attr |= kAttrHidden;
    // Hidden, system and directory entries only when asked for.
    int special = en.attr & (kAttrHidden | kAttrSystem | kAttrDirectory);
    if (special & ~attr) continue;
    stamp(st, &en);
    out->push_back(en);
  }
}

Search& store(std::vector<Entry> entries) {
  if (g_searches.size() >= kMaxSearches) {
    auto oldest = std::min_element(
        g_searches.begin(), g_searches.end(),
        [](const Search& a, const Search& b) { return a.used < b.used; });
    g_searches.erase(oldest);
  }
  Search s;
  s.id = g_next_id++;
  if (g_next_id == 0) g_next_id = 1;
  s.used = ++g_tick;
  s.entries = std::move(entries);
  g_searches.push_back(std::move(s));
  return g_searches.back();
}

// Last component of a pattern as typed.
std::string raw_leaf(const char* pattern) {
  std::string p = pattern;
  size_t cut = p.find_last_of("\\/");
  if (cut == std::string::npos && p.size() >= 2 && p[1] == ':') cut = 1;
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

}  // namespace

void reset_searches() {
  g_searches.clear();
  g_next_id = 1;
  g_tick = 0;
}

}  // namespace dosimpl

using namespace dosimpl;

int RealDos::find_first(const char* pattern, int attr, FindData* fd) {
  *fd = FindData{};
  if (!pattern) return fail(kErrPathNotFound);
  std::string raw = raw_leaf(pattern);
  Resolved r;
  if (int e = resolve(pattern, &r)) return e;
  std::vector<Entry> found;

  if (raw == "." || raw == "..") {
    // The directory itself (or its parent) as the entry "." or "..".
    struct stat st;
    if ((attr & kAttrDirectory) && ::stat(r.parent_host.c_str(), &st) == 0) {
      Entry en;
      en.name = raw;
      en.attr = kAttrDirectory;
      stamp(st, &en);
      found.push_back(en);
    }
  } else if (r.device == DevKind::None && !r.leaf.empty() &&
             valid_83(r.leaf, true)) {
    std::string tmpl = fcb_form(r.leaf);
    bool root = r.dirs.empty();
    if ((attr & kAttrVolume) && root) {
      char label[12];
      if (volume_label(r.drive + 1, label) == 0) {
        std::string name = label;
        if (name.size() > 8) name = name.substr(0, 8) + "." + name.substr(8);
        if (matches(tmpl, name)) {
          Entry en;
          en.name = name;
          en.attr = kAttrVolume;
          en.order = 0;
          struct stat st;
          if (::stat(r.parent_host.c_str(), &st) == 0) stamp(st, &en);
          found.push_back(en);
        }
      }
    }
    // Attribute 8 alone asks for the volume label only.
    if (attr != kAttrVolume) {
      if ((attr & kAttrDirectory) && !root) {
        struct stat st;
        if (::stat(r.parent_host.c_str(), &st) == 0) {
          for (const char* dots : {".", ".."}) {
            if (!matches(tmpl, dots)) continue;
            Entry en;
            en.name = dots;
            en.attr = kAttrDirectory;
            en.order = dots[1] ? 2 : 1;
            stamp(st, &en);
            found.push_back(en);
          }
        }
      }
      scan(r.parent_host, tmpl, attr, &found);
    }
  }
  if (found.empty()) return fail(kErrNoMoreFiles);
  // Files of a read-only drive are read-only.
  if (drive_locked(r.drive))
    for (Entry& en : found)
      if (!(en.attr & kAttrDirectory)) en.attr |= kAttrReadOnly;
  std::stable_sort(found.begin(), found.end(),
                   [](const Entry& a, const Entry& b) {
                     if (a.order != b.order) return a.order < b.order;
                     return a.name < b.name;
                   });
  Search& s = store(std::move(found));
  put(s.entries[0], s.id, 1, r.drive, fd);
  return 0;
}

int RealDos::find_next(FindData* fd) {
  uint32_t id = get32(fd->reserved + 1);
  uint32_t next = get32(fd->reserved + 5);
  auto it = std::find_if(g_searches.begin(), g_searches.end(),
                         [&](const Search& s) { return s.id == id; });
  if (fd->reserved[0] == 0 || id == 0 || it == g_searches.end())
    return fail(kErrNoMoreFiles);
  if (next >= it->entries.size()) {
    g_searches.erase(it);
    return fail(kErrNoMoreFiles);
  }
  it->used = ++g_tick;
  put(it->entries[next], id, next + 1, fd->reserved[0] - 1, fd);
  return 0;
}

}  // namespace host
