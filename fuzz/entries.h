// Entry points shared by the fuzz targets and by the replay test of the
// normal test build: each takes one input, puts it where the program reads
// that kind of file, runs the program's reader over it (and, for the
// database files, walks every chain and every index tree and changes a few
// rows), and returns.  Nothing here may crash, hang or overrun, whatever
// the bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "expr/store/chkexp.h"
#include "shell/companions/companion.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "ui/help/help.h"
#include "ui/messages/message.h"
#include "values/types.h"

namespace qdfuzz {

// The drive C: directory every input is put in, one per process.
inline const std::string& workdir() {
  static const std::string dir = [] {
    std::random_device rd;
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("qdfuzz-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return dir;
}

inline void put_file(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream f(workdir() + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void put_file(const std::string& name, const std::string& bytes) {
  put_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
inline std::string get_file(const std::string& name) {
  std::ifstream f(workdir() + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
inline void remove_files() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(workdir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

// A clean program on a clean drive, the system files on the PATH.
inline void fresh() {
  remove_files();
  shell::reset_all();
  host::start_for_tests(workdir());
  storage::reset_btree();
  storage::reset_rowstore();
  core::bfinit();
}

// Runs a piece of the program, taking the ways it unwinds (the abort to the
// main menu when input runs out, an exit).
template <class F>
void guarded(F f) {
  try {
    f();
  } catch (const core::AbortToMainMenu&) {
  } catch (const core::ProgramExit&) {
  }
}

inline void press_escapes(int n) {
  std::vector<unsigned char> keys(static_cast<size_t>(n), 27);
  host::kb_push(keys.data(), n);
}

// ---- System files ------------------------------------------------------------

inline int settings(const uint8_t* data, size_t size) {
  fresh();
  put_file("QUARO1.MSG", data, size);
  guarded([] { (void)shell::load_settings(); });
  return 0;
}

inline void expand_all(int from, int to) {
  for (int n = from; n <= to; ++n) {
    const char* raw = ui::lmsyn(n);
    if (raw != nullptr) ui::msgexp(raw);
  }
}

inline int library_messages(const uint8_t* data, size_t size) {
  fresh();
  put_file("LIBRARY.MSG", data, size);
  guarded([] {
    int st = 0;
    ui::msglib_load(st, 0);
    if (st == 0) expand_all(2000, 2400);
  });
  return 0;
}

inline int program_messages(const uint8_t* data, size_t size) {
  fresh();
  put_file("QDDEFINE.MSG", data, size);
  guarded([] {
    int st = 0;
    ui::msgprg_load(st, 0);
    if (st == 0) expand_all(0, 600);
  });
  return 0;
}

inline int default_msg(const uint8_t* data, size_t size) {
  fresh();
  put_file("DEFAULT.MSG", data, size);
  guarded([] {
    int st = 0;
    ui::dfault(st);
    if (st != 0) return;
    const char a[] = "Stra\xE1" "e \x8E\x99\x9A name";
    const char b[] = "STRASSE AOU NAME";
    (void)core::streq(a, b, 16);
    (void)core::strcmpw(a, 16, b, 16);
    (void)storage::btkey(reinterpret_cast<const uint8_t*>(a), values::kText, 16, 16);
  });
  return 0;
}

inline int help_file(const uint8_t* data, size_t size) {
  fresh();
  put_file("QDDEFINE.HLP", data, size);
  guarded([] {
    int st = 0;
    ui::msgprg_load(st, 0);
    ui::ahopen();
    static const char* codes[] = {"MAIN    ", "DBNAME  ", "DOSFNC  ", "ZZZZZZZZ", "        "};
    for (const char* c : codes) {
      int entry = 0;
      ui::lochlp(c, 8, entry);
      press_escapes(8);
      char chained[8];
      guarded([&] { (void)ui::helper(c, 2, 1, 1, chained); });
    }
  });
  return 0;
}

inline int handover(const uint8_t* data, size_t size) {
  fresh();
  put_file("HAND.OVR", data, size);
  guarded([] {
    shell::HANDOV.flags = 1;
    std::strcpy(shell::HANDOV.file, "C:\\HAND.OVR");
    shell::read_handover();
  });
  return 0;
}

// A keystroke playback file named on the command line.
inline int keystroke_file(const uint8_t* data, size_t size) {
  fresh();
  put_file("KEYS.PLY", data, size);
  guarded([] { (void)shell::define("KEYS.PLY"); });
  return 0;
}

// A keystroke stream typed at the headless main menu.
inline int keystrokes(const uint8_t* data, size_t size) {
  fresh();
  if (size > 4096) size = 4096;
  host::kb_push(data, static_cast<int>(size));
  guarded([] { (void)shell::define(""); });
  return 0;
}

// ---- Database files ------------------------------------------------------------

struct Template {
  std::string file[4];  // [1..3]
};

// A small database made by the program: one table of 60 rows with an
// INTEGER and a TEXT index (the TEXT values repeat, so it has lists).
inline const Template& db_template() {
  static const Template t = [] {
    Template out;
    fresh();
    storage::DBSTATE.msg_switch = 0;
    using namespace storage;
    if (dbmake("FZT", 3) != 0) return out;
    RELTAB.count = 1;
    std::memcpy(RELTAB.name[1], "ITEMS   ", 8);
    RELTAB.row_len[1] = 6;
    RELTAB.col_count[1] = 2;
    RELTAB.first_col[1] = 1;
    ATTTAB.count = 2;
    std::memcpy(ATTTAB.name[1], "ID      ", 8);
    ATTTAB.word_pos[1] = 1;
    ATTTAB.type[1] = values::kInteger;
    ATTTAB.length[1] = 1;
    std::memcpy(ATTTAB.name[2], "NAME    ", 8);
    ATTTAB.word_pos[2] = 3;
    ATTTAB.type[2] = values::kText;
    ATTTAB.length[2] = 8;
    btinit(ATTTAB.root[1]);
    btinit(ATTTAB.root[2]);
    for (int i = 0; i < 60; ++i) {
      uint8_t b[12];
      core::put32(b, (i * 37) % 61);
      std::memcpy(b + 4, "NAME    ", 8);
      b[8] = static_cast<uint8_t>('0' + i % 7);
      int16_t w[6];
      for (int k = 0; k < 6; ++k) w[k] = core::get16(b + 2 * k);
      addrow(1, RELTAB.last_row[1], w, 6);
      int32_t a = RELTAB.last_row[1];
      if (RELTAB.first_row[1] == 0) RELTAB.first_row[1] = a;
      ++RELTAB.row_count[1];
      btadd(bthash(b, 1, 4), a, 1);
      btadd(bthash(b + 4, 2, 8), a, 2);
    }
    DBSTATE.changed = 1;
    dbclos();
    for (int d = 1; d <= 3; ++d) out.file[d] = get_file("FZT" + std::to_string(d) + ".QDF");
    return out;
  }();
  return t;
}

// Visits the nodes of an index (at most `budget` of them), searching for
// and re-filing a few of its keys and walking their lists.
inline void walk_index(int32_t node, int type, int level, int32_t root, int& budget) {
  using namespace storage;
  if (--budget < 0 || level > kBtLevels) return;
  int f = 0;
  if (btread(node, f, kBtIndexNode) == 0) return;
  std::vector<std::pair<int32_t, int32_t>> es;
  for (int i = f; i < f + kBtEntries; ++i) {
    if (bt_ptr(i) == 0 && bt_list(i) == 0) break;
    es.emplace_back(bt_key(i), bt_ptr(i));
  }
  for (auto [key, ptr] : es) {
    if (ptr < 0) {
      walk_index(ptr == INT32_MIN ? 0 : -ptr, type, level + 1, root, budget);
    } else if (key != kBtSentinel && budget > 0) {
      --budget;
      (void)btscnr(key, root, type);
      btrepr(key, 0, -7, root, type);  // no row has that address: walks the whole list
    }
  }
}

inline void walk_database() {
  using namespace storage;
  for (int t = 1; t <= RELTAB.count && t <= kMaxTables; ++t) {
    int32_t a = RELTAB.first_row[t];
    ROWWRK.current = a;
    int changed = 0;
    for (int n = 0; n < 5000; ++n) {
      int pos = 0, words = 0;
      getrow(1, a, pos, words);
      if (core::DBSTAT != 0) break;
      if (words == 0) continue;
      if (changed < 3) {  // rewrite one row in place, move one, delete one
        std::vector<int16_t> copy(core::POOL + pos, core::POOL + pos + words);
        if (changed == 0) (void)putrow(t, pos, copy.data(), words);
        if (changed == 1) {
          copy.resize(static_cast<size_t>(words) + 3, 0);
          (void)putrow(t, pos, copy.data(), words + 3 > kMaxRowDataWords ? words : words + 3);
        }
        if (changed == 2) delrow(t, pos);
        ++changed;
      }
      ROWWRK.current = a;
    }
  }
  for (int c = 1; c <= ATTTAB.count && c <= kMaxColumns; ++c) {
    if (ATTTAB.root[c] <= 0) continue;
    int budget = 400;
    walk_index(ATTTAB.root[c], ATTTAB.type[c], 1, ATTTAB.root[c], budget);
    uint8_t v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    if (F2CTL.end > 0) btadd(bthash(v, c, 8), 1, c);
  }
  dbclos();
}

// --check's walk over database FZ, then --schema and --dump of its first
// tables into the null device.
inline void check_database() {
  using namespace storage;
  DbImage img;
  std::string why;
  set_chkexp(expr::chkexp);
  if (dbchk_open("FZ", 2, img, why)) {
    ChkRpt r;
    (void)dbchk(img, r, why);
  }
  set_chkexp(nullptr);
  dbchk_close();
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) return;
  (void)shell::schema("FZ", true, sink, sink);
  static const char* const kTables[] = {"ITEMS", "#1", "COMPCOLS"};
  for (const char* t : kTables) (void)shell::dump("FZ", t, sink, sink);
  std::fclose(sink);
}

// The three files of database FZ: `which` (1..3) from the input, the others
// from the template, with the catalog's end address and index size fitted
// to the input when it replaces the row or index file.
inline int database_file(int which, const uint8_t* data, size_t size) {
  const Template& t = db_template();
  fresh();
  for (int d = 1; d <= 3; ++d) {
    std::string bytes = d == which ? std::string(reinterpret_cast<const char*>(data), size) : t.file[d];
    if (d == 1 && which != 1 && bytes.size() >= 50) {
      uint8_t* h = reinterpret_cast<uint8_t*>(&bytes[0]);
      if (which == 2) core::put32(h + 42, static_cast<int32_t>(size));
      if (which == 3) core::put32(h + 46, static_cast<int32_t>(size / 512 * 512));
    }
    put_file("FZ" + std::to_string(d) + ".QDF", bytes);
  }
  // The check and the listings only read: they run on the files as given.
  guarded([] { check_database(); });
  guarded([] {
    if (storage::dbopen("FZ", 2) == 0) walk_database();
  });
  guarded([] { storage::dbclos(); });
  return 0;
}

inline int catalog(const uint8_t* d, size_t n) { return database_file(1, d, n); }
inline int row_file(const uint8_t* d, size_t n) { return database_file(2, d, n); }
inline int index_file(const uint8_t* d, size_t n) { return database_file(3, d, n); }

}  // namespace qdfuzz

#include "fuzz/expr_entry.h"
#include "fuzz/compcols_entry.h"

namespace qdfuzz {

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};
inline const Target kTargets[] = {
    {"settings", settings},         {"library_msg", library_messages}, {"program_msg", program_messages},
    {"default_msg", default_msg},   {"help", help_file},               {"handover", handover},
    {"keyfile", keystroke_file},    {"keys", keystrokes},              {"catalog", catalog},
    {"rowfile", row_file},          {"indexfile", index_file},         {"expression", expression},
    {"expr_text", expr_text},       {"expr_row", expr_row},
};

}  // namespace qdfuzz
