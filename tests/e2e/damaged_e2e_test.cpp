// A damaged database is never made worse, through the headless program:
// SALES damaged one way per case (a field of the catalog, a file cut short
// or missing), then opened, a table change tried and the program left.
// Each case shows the message it expects (350 at the open or when the
// change reads the rows, 7 when the files cannot be opened at all), leaves
// every file byte for byte as it was, and --check reports the same before
// and after.  A sweep of random one-byte damages follows: none is made
// worse by a table change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "core/le.h"
#include "e2e_util.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "support/keytext.h"
#include "support/salese2e.h"
#include "support/sweep.h"
#include "values/types.h"

namespace {

using qdtest::ext_key;
using qdtest::RunResult;
using values::kInteger;
using values::kText;
using values::kDouble;

using namespace qdtest::keyname;
const std::string kDel = ext_key(83);
// Main menu "change a database", the only database, the tables menu.
const std::string kToTables = "2" + kEnter + kEnter + "1" + kEnter;
// Out of the tables menu, the definition menu, and the program.
const std::string kLeave = kEsc + kEsc + "4" + kEnter;
// ORDERS changed: QTY becomes TEXT 6 (its index kept); Esc writes it.
const std::string kRetypeQty = "2" + kEnter + "O" + kEnter + kEnter + kTab + kEnter + "T" + kEnter + "6" + kDel +
                               kEnter + kEnter + kEsc;
// ORDERS changed: NOTE gets an index, the rows stay as they are.
const std::string kIndexNote = "2" + kEnter + "O" + kEnter + kEnter + kTab + kTab + kEnter + kEnter + kEnter + "Y" +
                               kEnter + kEsc;

// The three files of SALES, catalog first.
using Files = std::vector<std::string>;
const char* const kNames[3] = {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF"};

int32_t get32(const std::string& s, size_t at) { return core::get32(reinterpret_cast<const uint8_t*>(&s[at])); }
void put32(std::string& s, size_t at, int32_t v) { core::put32(reinterpret_cast<uint8_t*>(&s[at]), v); }
void put16(std::string& s, size_t at, int v) { core::put16(reinterpret_cast<uint8_t*>(&s[at]), v); }

// Where the catalog keeps a field of table t or column c (1-based).
constexpr size_t kTables = 1217;
size_t table_field(int t, size_t off) { return kTables + 42 * static_cast<size_t>(t - 1) + off; }
size_t column_field(const std::string& cat, int c, size_t off) {
  size_t tables = static_cast<size_t>(core::get16(reinterpret_cast<const uint8_t*>(&cat[50])));
  return kTables + 42 * tables + 18 * static_cast<size_t>(c - 1) + off;
}
// Table record fields.
constexpr size_t kColCount = 26, kRowCount = 28, kFirstRow = 32, kLastRow = 36, kFirstCol = 40;
constexpr int kParts = 1, kOrders = 2, kCompcols = 3;

// What a run showed: the first of the messages looked for, or "".
enum class Shown { kNothing, kDamaged, kCannotOpen, kPassword };
const char* shown_name(Shown s) {
  switch (s) {
    case Shown::kDamaged: return "350 (damaged)";
    case Shown::kCannotOpen: return "360 (cannot open, and why)";
    case Shown::kPassword: return "8 (owner password)";
    default: return "no refusal";
  }
}

class DamagedE2E : public qdtest::SalesE2E {
 protected:
  void SetUp() override {
    dir_.damaged_on_purpose();
    make_sales({{"PARTS",
                 {{"PARTNO", kInteger, 0, true}, {"DESCR", kText, 10}, {"TWICE", kDouble, 0, false, "'PARTNO' * 2"}},
                 {{"10", "bolt", "20"}, {"11", "nut", "22"}, {"12", "washer", "24"}}},
                {"ORDERS",
                 {{"ORDNO", kInteger, 0, true}, {"QTY", kInteger, 0, true}, {"NOTE", kText, 8}},
                 {{"1", "5", "first"}, {"2", std::nullopt, "second"}, {"3", "-42", std::nullopt}}}});
    sound_ = files();
  }

  Files files() const {
    Files f;
    for (const char* n : kNames) f.push_back(exists(n) ? file_bytes(n) : std::string("(missing)"));
    return f;
  }
  bool exists(const char* name) const {
    std::FILE* f = std::fopen(dir_.file(name).c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
  }
  void put(const Files& f) {
    for (int i = 0; i < 3; ++i) {
      std::string path = dir_.file(kNames[i]);
      std::remove(path.c_str());
      if (f[static_cast<size_t>(i)] != "(missing)") qdtest::write_file(path, f[static_cast<size_t>(i)]);
    }
  }
  // --check's report (its lines and exit status).
  std::string report() {
    RunResult c = check();
    return std::to_string(c.exit_status) + "\n" + c.stdout_text + c.stderr_text;
  }
  static Shown shown(const RunResult& r) {
    if (r.any_contains(e2e::msg_head(350))) return Shown::kDamaged;
    if (r.any_contains(e2e::msg_head(360))) return Shown::kCannotOpen;
    if (r.any_contains(e2e::msg_head(8))) return Shown::kPassword;
    return Shown::kNothing;
  }
  // Damaged files in place, the change tried, the program left: what was
  // shown, with the files and the report checked.
  Shown attempt(const Files& damaged, const std::string& change, const std::string& what) {
    SCOPED_TRACE(what);
    put(damaged);
    const Files before = files();
    const std::string checked = report();
    SCOPED_TRACE("--check before: " + checked);
    RunResult r = run(kToTables + change + kLeave);
    EXPECT_FALSE(r.timed_out);
    if (std::getenv("QD_DEBUG_DAMAGE") != nullptr) {
      std::printf("== %s\n%s", what.c_str(), r.stderr_text.c_str());
      std::string last;
      for (const auto& sn : r.screens)
        if (!sn.rows.empty() && sn.rows[0] != last) { last = sn.rows[0]; std::printf("  [%s] %s\n", sn.rows[1].c_str(), last.c_str()); }
    }
    // A missing index file is created empty; nothing else changes.
    Files want = before;
    if (want[2] == "(missing)" && shown(r) != Shown::kCannotOpen) want[2] = "";
    const Files after = files();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(after[i] == want[i]) << kNames[i] << " changed";
    // A refused open leads to the create prompt, where the keys left may
    // make another database: it goes, so the next case picks SALES.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      std::string n = e.path().filename().string();
      if (n.rfind("SALES", 0) != 0) std::filesystem::remove(e.path());
    }
    EXPECT_EQ(report(), checked);
    return shown(r);
  }

  Files sound_;
};

struct Damage {
  const char* what;
  std::function<void(Files&)> apply;
  Shown expect;
  const std::string* change = &kRetypeQty;
};

TEST_F(DamagedE2E, TheSoundDatabaseTakesTheChange) {
  RunResult r = run(kToTables + kRetypeQty + kLeave);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(shown(r), Shown::kNothing);
  EXPECT_TRUE(r.any_contains(e2e::msg(264)));
  EXPECT_FALSE(files() == sound_);
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

TEST_F(DamagedE2E, EveryDamageIsRefusedAndChangesNothing) {
  const Files& s = sound_;
  auto field = [](int t, size_t off, int32_t v) {
    return [t, off, v](Files& f) { put32(f[0], table_field(t, off), v); };
  };
  auto cut = [](int file, int64_t at) {
    return [file, at](Files& f) {
      std::string& b = f[static_cast<size_t>(file)];
      b.resize(static_cast<size_t>(at < 0 ? static_cast<int64_t>(b.size()) + at : at));
    };
  };
  const int32_t orders_first = get32(s[0], table_field(kOrders, kFirstRow));
  const int32_t parts_first_col = core::get16(reinterpret_cast<const uint8_t*>(&s[0][table_field(kParts, kFirstCol)]));
  ASSERT_GT(s[2].size(), 1024u);
  const std::vector<Damage> cases = {
      // The six kinds of the report, each the smallest fixture of its kind.
      {"ORDERS' last row 0", field(kOrders, kLastRow, 0), Shown::kDamaged},
      {"ORDERS' last row is its first", field(kOrders, kLastRow, orders_first), Shown::kDamaged},
      {"ORDERS' last row is its first, an index added", field(kOrders, kLastRow, orders_first), Shown::kDamaged,
       &kIndexNote},
      // The rows an interrupted change appended past the row-file end stay:
      // a change given up on damage cuts nothing back.
      {"ORDERS' last row is its first, a tail left behind",
       [&](Files& f) {
         put32(f[0], table_field(kOrders, kLastRow), orders_first);
         f[1] += std::string(40, 'T');
       },
       Shown::kDamaged},
      {"ORDERS counts 0 rows, its chain holds 3", field(kOrders, kRowCount, 0), Shown::kDamaged},
      {"ORDERS counts 2 rows, its chain holds 3", field(kOrders, kRowCount, 2), Shown::kDamaged},
      {"ORDERS counts 3 rows without a first row",
       [&](Files& f) {
         put32(f[0], table_field(kOrders, kFirstRow), 0);
         put32(f[0], table_field(kOrders, kLastRow), 0);
       },
       Shown::kDamaged},
      {"the index-file size in the header 0", [](Files& f) { put32(f[0], 46, 0); }, Shown::kDamaged},
      {"the index file missing", [](Files& f) { f[2] = "(missing)"; }, Shown::kDamaged},
      {"the index file empty", cut(2, 0), Shown::kDamaged},
      {"the index file cut to one node", cut(2, 512), Shown::kDamaged},
      {"the index file one byte short", cut(2, -1), Shown::kDamaged},
      {"ORDERS' columns overlap PARTS'",
       [&](Files& f) { put16(f[0], table_field(kOrders, kFirstCol), parts_first_col + 1); }, Shown::kDamaged},
      // A column range past the column catalog: the program's own reading
      // of the catalog refuses it.
      {"COMPCOLS' columns run past the column catalog", field(kCompcols, kColCount, 7), Shown::kCannotOpen},
      {"a root past the index file",
       [](Files& f) { put32(f[0], column_field(f[0], 4, 14), static_cast<int32_t>(f[2].size() / 512 + 1)); },
       Shown::kDamaged},
      {"COMPCOLS' last row 0 (a copy of its rows)", field(kCompcols, kLastRow, 0), Shown::kDamaged},
      {"COMPCOLS counts 2 rows, its chain holds 1 (a look at its rows)", field(kCompcols, kRowCount, 2),
       Shown::kDamaged},
      // Files cut short: the row file and the catalog cannot be opened.
      {"the row file empty", cut(1, 0), Shown::kCannotOpen},
      {"the row file cut in its first row", cut(1, 12), Shown::kCannotOpen},
      {"the row file one byte short", cut(1, -1), Shown::kCannotOpen},
      {"the catalog cut in its header", cut(0, 30), Shown::kCannotOpen},
      {"the catalog cut in its settings", cut(0, 1150), Shown::kCannotOpen},
      {"the catalog cut in its table catalog", cut(0, static_cast<int64_t>(kTables) + 50), Shown::kCannotOpen},
      {"the catalog one byte short", cut(0, -1), Shown::kCannotOpen},
  };
  for (const Damage& d : cases) {
    Files f = s;
    d.apply(f);
    ASSERT_NE(f, s) << d.what;
    Shown got = attempt(f, *d.change, d.what);
    EXPECT_EQ(shown_name(got), std::string(shown_name(d.expect))) << d.what;
  }
}

TEST_F(DamagedE2E, ADamagedDatabaseIsStillReadThroughTheListAndTheCompanions) {
  // ORDERS' last row 0: the open finds it, says so once (a key), and the
  // definition list still shows every table; every change is refused.
  Files f = sound_;
  put32(f[0], table_field(kOrders, kLastRow), 0);
  put(f);
  RunResult r = run("2" + kEnter + kEnter + " " + kF3 + " " + "1" + kEnter + " " + "2" + kEnter + " " + "3" +
                    kEnter + " " + "4" + kEnter + " " + kLeave.substr(1));
  EXPECT_EQ(r.exit_status, 0);
  const qdtest::Snapshot* list = r.first_with(e2e::msg(310));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->contains("PARTS"));
  EXPECT_TRUE(list->contains("ORDERS"));
  // 350 at the open and once for each of tables, views, passwords, rules.
  int refusals = 0;
  bool was = false;
  for (const auto& sn : r.screens) {
    bool is = !sn.rows.empty() && sn.rows[0].find(e2e::msg_head(350)) != std::string::npos;
    if (is && !was) ++refusals;
    was = is;
  }
  EXPECT_EQ(refusals, 5);
  EXPECT_TRUE(r.any_contains("run --check C:\\SALES"));
  EXPECT_TRUE(files() == f);
  // --schema and --dump read it as ever.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--schema", "SALES"}, std::vector<std::string>{"--dump", "SALES", "PARTS"}}) {
    qdtest::RunOptions o;
    o.args = args;
    o.cwd = dir_.path();
    RunResult c = qdtest::run_qd(o);
    EXPECT_EQ(c.exit_status, 0) << args[0] << c.stderr_text;
    EXPECT_NE(c.stdout_text.find(args[0] == "--dump" ? "washer" : "ORDERS"), std::string::npos) << c.stdout_text;
  }
}

TEST_F(DamagedE2E, AByteFlippedInEachHeaderFieldIsRefused) {
  // Header fields: mark, section starts and lengths, owner password, row
  // end, index size, table and column counts.
  struct Field {
    const char* what;
    size_t at;
  };
  std::vector<Field> fields = {{"format mark", 0}, {"owner password", 34}, {"row-file end", 42},
                               {"row-file end, high byte", 44}, {"index size", 47}, {"tables", 50}, {"columns", 52}};
  static const char* const kSection[8] = {"0", "1", "2", "3", "4", "5", "6", "7"};
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    names.push_back(std::string("start of section ") + kSection[i]);
    names.push_back(std::string("length of section ") + kSection[i]);
  }
  for (int i = 0; i < 8; ++i) {
    fields.push_back({names[static_cast<size_t>(2 * i)].c_str(), 2 + 2 * static_cast<size_t>(i)});
    fields.push_back({names[static_cast<size_t>(2 * i + 1)].c_str(), 18 + 2 * static_cast<size_t>(i)});
  }
  for (const Field& fd : fields) {
    Files f = sound_;
    f[0][fd.at] = static_cast<char>(f[0][fd.at] ^ 0x24);
    Shown got = attempt(f, kRetypeQty, fd.what);
    EXPECT_NE(got, Shown::kNothing) << fd.what;
  }
}

TEST_F(DamagedE2E, ATableWhoseRowsWereAllDeletedIsNoDamage) {
  // Every row of ORDERS deleted, as the data-entry program deletes them:
  // the count is 0 while the chain still holds the deleted rows.
  ASSERT_TRUE(open_sales());
  int t = table_no("ORDERS");
  int32_t a = storage::RELTAB.first_row[t];
  while (a != 0) {
    int position = 0, words = 0;
    storage::ROWWRK.current = a;
    storage::getrow(2, a, position, words);
    if (core::DBSTAT != 0) break;
    storage::delrow(t, position);
    ASSERT_EQ(core::DBSTAT, 0);
  }
  EXPECT_EQ(storage::RELTAB.row_count[t], 0);
  EXPECT_NE(storage::RELTAB.first_row[t], 0);
  storage::DBSTATE.changed = 1;
  close_sales();
  ASSERT_EQ(check().exit_status, 0) << check().stdout_text;
  // NOTE indexed (the rows stay where they are), then NOTE removed (no row
  // holds a value to lose: no question); both are taken.
  const std::string drop_note = "2" + kEnter + "O" + kEnter + kEnter + kTab + kTab + kF2 + kEsc;
  for (const std::string* change : {&kIndexNote, &drop_note}) {
    SCOPED_TRACE(change == &kIndexNote ? "NOTE indexed" : "NOTE removed");
    RunResult r = run(kToTables + *change + kLeave);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(shown(r), Shown::kNothing);
    RunResult c = check();
    EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
    ASSERT_TRUE(open_sales());
    int orders = table_no("ORDERS");
    int note = column_no(orders, "NOTE");
    if (change == &kIndexNote) {
      ASSERT_NE(note, 0);
      EXPECT_GT(storage::ATTTAB.root[note], 0);
    } else {
      EXPECT_EQ(note, 0);
      EXPECT_EQ(storage::RELTAB.col_count[orders], 2);
    }
    EXPECT_EQ(storage::RELTAB.row_count[orders], 0);
    close_sales();
  }
}

// What --check says of a database: its problems and rows, or that it cannot
// be read at all.
struct Health {
  bool readable = false;
  int64_t rows = 0, problems = 0;
};
Health health(const RunResult& c) {
  static const std::regex kSummary(R"(SALES: \d+ tables, (\d+) rows, \d+ index entries, (\d+) problems)");
  std::smatch m;
  Health h;
  if (c.exit_status == 2 || !std::regex_search(c.stdout_text, m, kSummary)) return h;
  h.readable = true;
  h.rows = std::stoll(m[1].str());
  h.problems = std::stoll(m[2].str());
  return h;
}

TEST_F(DamagedE2E, RandomOneByteDamagesAreNeverMadeWorseByATableChange) {
  // The same damages on every run: a byte chosen at random among those that
  // hold something (the catalog header, table and column records, every
  // byte of the row file, the entries at the head of each index node; not
  // the reserved catalog bytes nor the empty ends of the nodes) gets
  // another value.
  struct Span {
    size_t file, from, to;
  };
  std::vector<Span> spans = {{0, 0, 56}, {0, kTables, sound_[0].size()}, {1, 0, sound_[1].size()}};
  for (size_t node = 0; node + 512 <= sound_[2].size(); node += 512) spans.push_back({2, node, node + 96});
  int64_t total = 0;
  for (const Span& sp : spans) total += static_cast<int64_t>(sp.to - sp.from);
  std::mt19937_64 random(20270104);
  // Damage k for k in 0..399: a sample, or this shard's share of them all.
  const std::vector<int> points = qdtest::sweep_points(399, "one-byte damages");
  int tried = 0, refused = 0, taken = 0;
  for (int k = 0; k <= points.back(); ++k) {
    int64_t at = static_cast<int64_t>(random() % static_cast<uint64_t>(total));
    uint8_t flip = static_cast<uint8_t>(1 + random() % 255);
    if (std::find(points.begin(), points.end(), k) == points.end()) continue;
    Files f = sound_;
    size_t span = 0;
    while (at >= static_cast<int64_t>(spans[span].to - spans[span].from)) {
      at -= static_cast<int64_t>(spans[span].to - spans[span].from);
      ++span;
    }
    const size_t file = spans[span].file;
    at += static_cast<int64_t>(spans[span].from);
    f[file][static_cast<size_t>(at)] = static_cast<char>(f[file][static_cast<size_t>(at)] ^ flip);
    const std::string what = "damage " + std::to_string(k) + ": " + kNames[file] + " byte " + std::to_string(at) +
                             " xor " + std::to_string(flip);
    SCOPED_TRACE(what);
    put(f);
    const RunResult c0 = check();
    const Health before = health(c0);
    RunResult r = run(kToTables + kRetypeQty + kLeave);
    ASSERT_FALSE(r.timed_out);
    const RunResult c1 = check();
    const Health after = health(c1);
    const std::string reports = "before:\n" + c0.stdout_text + c0.stderr_text + "after:\n" + c1.stdout_text + c1.stderr_text;
    EXPECT_EQ(after.readable, before.readable) << reports;
    EXPECT_LE(after.problems, before.problems) << reports;
    EXPECT_GE(after.rows, before.rows) << reports;
    // A refused change leaves every file as it was (a missing index file
    // aside, which the open creates).
    if (shown(r) != Shown::kNothing) {
      ++refused;
      const Files now = files();
      for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(now[i] == f[i]) << kNames[i] << " changed\n" << reports;
    } else {
      ++taken;
    }
    ++tried;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      std::string n = e.path().filename().string();
      if (n.rfind("SALES", 0) != 0) std::filesystem::remove(e.path());
    }
  }
  std::printf("[ sweep    ] one-byte damages: %d tried, %d refused, %d taken\n", tried, refused, taken);
  std::fflush(stdout);
}

}  // namespace
