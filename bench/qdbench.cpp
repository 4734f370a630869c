// qdbench: the storage engine against SQLite on the same seeded data, in a
// temporary directory of its own, with the row count from QDBENCH_ROWS or
// the first argument (200,000 when neither is given).  SQLite's page cache
// is the bound of our host cache (64 MiB) on every connection and in every
// run of the sqlite3 tool.  Each step's peak memory is shown for both sides.
//   1. Load: a fresh database with one table of 200,000 rows (INTEGER
//      distinct in random order, TEXT 20 with about 10,000 distinct values,
//      DATE, CURRENCY, DOUBLE), the INTEGER and TEXT columns indexed; rows
//      appended through the row store and the indexes, then flush and close.
//   2. Scan: reopen and walk the whole chain, summing a column (SQLite
//      reads the table NOT INDEXED, every column).
//   3. Lookup: 20,000 random INTEGER keys found through the index and their
//      rows read.
// SQLite does the same with the same schema, both indexes created before
// the load, one transaction, journal_mode=OFF and synchronous=OFF.
// A third run shows what files held in memory below the DOS interface
// would give (bench/memdos.h; the program does not use it).
//   4. Expressions: three computed-column expressions (arithmetic on the
//      CURRENCY and INTEGER columns, a date function, a text function in a
//      text join) evaluated over every row of the chain, against SQLite
//      computing the same three in one SELECT over the same table.
//   5. Restructure: one change of the table as the table-change screen
//      commits it (without the screen): SCORE DOUBLE becomes REAL, a
//      computed column 'BALANCE' * 3 is added and SINCE gets an index;
//      every row rewritten, the indexes built, the files committed and the
//      catalog replaced.  SQLite does its documented table rebuild (new
//      table, INSERT ... SELECT with the expression, drop, rename, the
//      indexes) in one transaction with its default rollback journal and
//      synchronous setting.  The changed database is then checked as
//      --check does it (outside the timing).
//   6. CSV load: the 200,000 rows as a CSV file (ISO dates) loaded by
//      --load (in process) into an empty table CUSTOMER with three indexes
//      (ID, NAME, SINCE) and one computed column TOTAL = 'BALANCE' * 3:
//      every value converted, the rows written past the files' ends, the
//      indexes built, the files committed and the catalog replaced.
//      SQLite's command-line tool imports the same file with .import into
//      the same schema (three indexes, a generated column) with its default
//      journal and synchronous settings; since .import counts a generated
//      column as one to fill, it imports through a view whose INSTEAD OF
//      trigger inserts into the table (the time of a plain table without
//      the generated column is printed beside it).
//   7. Export: the restructured database (200,000 rows, three indexes, one
//      computed column) written to SQLite by --export sqlite, against the
//      sqlite3 tool's .import of the table's --dump CSV into the same schema
//      (its indexes and generated column; the tool's default settings; the
//      CSV goes through a table of its own columns, since it holds the
//      computed column that SQLite computes).
//   8. Open: the loaded database opened and closed again and again, and the
//      consistency check of the open (opnchk: the catalog as --check reads
//      it, the three file lengths, each table's last row) alone, with its
//      DOS calls.
//   9. Compact: the restructured database (the dead rows and indexes of the
//      table change still in its files) compacted by --compact (in
//      process): the live rows copied, the three indexes built anew, the
//      new files made durable and swapped in.  SQLite runs VACUUM on its
//      copy of the same data after its own rebuild, with its default
//      journal and synchronous settings.  The sizes before and after are
//      printed, and the compacted database is checked (outside the timing).
//  10. The companions, each in a process of its own with its peak memory:
//      --check of the loaded database against the sqlite3 tool's PRAGMA
//      integrity_check, --dump against the tool's query that writes the
//      same bytes (dates and amounts formatted alike), and start-up to exit
//      (--headless without keys) against sqlite3 :memory: .quit.
//  11. Index build: one more index added by a table change, against CREATE
//      INDEX.
// Prints tables that say what each side does, then one line per figure:
// "NAME ratio: R" (load, scan, lookup, expression, restructure, check, dump,
// start-up, index-build, csv-load, export, compact) and "peak memory NAME: A MB ours,
// B MB SQLite, at N rows" (restructure, check, dump, index build).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "countdos.h"
#include "define/change/chgtab.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "expr/parse/exppar.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"
#include "expr/eval/fold.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/session.h"
#include "memdos.h"
#include "shell/companions/companion.h"
#include "shell/reset.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/check/dbdamg.h"
#include "storage/commit/dbcmpt.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "values/currency.h"
#include "values/dates.h"
#include "values/types.h"

namespace {

// The number of rows: QDBENCH_ROWS or the first argument (200,000 when
// neither is given).
int g_rows = 200000;
constexpr int kLookups = 20000;
constexpr int kDistinctNames = 10000;
constexpr int kRowWords = 22;  // INTEGER 2, TEXT 20 10, DATE 2, CURRENCY 4, DOUBLE 4

struct Row {
  int32_t id;
  char name[20];
  int32_t day;
  int64_t units;  // CURRENCY in smallest units
  double dbl;
};

std::vector<Row> make_rows() {
  std::mt19937_64 rng(20260314);
  std::vector<int32_t> ids(g_rows);
  for (int i = 0; i < g_rows; ++i) ids[i] = i + 1;
  std::shuffle(ids.begin(), ids.end(), rng);
  std::vector<Row> rows(g_rows);
  for (int i = 0; i < g_rows; ++i) {
    Row& r = rows[i];
    r.id = ids[i];
    char buf[32];
    std::snprintf(buf, sizeof buf, "CUSTOMER %05u", static_cast<unsigned>(rng() % kDistinctNames));
    std::memset(r.name, ' ', 20);
    std::memcpy(r.name, buf, std::strlen(buf));
    r.day = 2154566 + static_cast<int32_t>(rng() % 40000);  // from 1 January 1900
    r.units = static_cast<int64_t>(rng() % 100000000) - 50000000;
    r.dbl = static_cast<double>(rng() % 1000000) / 7.0;
  }
  return rows;
}

std::vector<int32_t> make_lookups() {
  std::mt19937 rng(99);
  std::vector<int32_t> keys(kLookups);
  for (int32_t& k : keys) k = static_cast<int32_t>(rng() % g_rows) + 1;
  return keys;
}

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A figure of this process's /proc status (kB), 0 when it cannot be read.
long status_kb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(f, line))
    if (line.compare(0, n, key) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
  return 0;
}
// Resident memory when the step started: what a step adds is measured
// above it, so the seeded rows held for both sides count for neither.
long g_peak_base = 0;
// Peak resident memory (kB) the step added above its start.
long peak_kb() { return std::max(0L, status_kb("VmHWM:") - g_peak_base); }
void reset_peak() {
  // Free memory of earlier steps goes back to the system first, so that a
  // step reusing it still shows what it needs.
  malloc_trim(0);
  {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
  }
  g_peak_base = status_kb("VmRSS:");
}

// SQLite's page cache: the bound of our host cache (64 MiB), in KiB, set
// on every connection and in every run of the sqlite3 tool.
constexpr const char* kLiteCache = "PRAGMA cache_size=-65536";
constexpr int kCacheMiB = 64;

struct Step {
  double seconds = 0;
  int64_t calls = 0;
  long peak = 0;
  int64_t sys = -1;  // host read and write system calls (-1 = unknown)
};

// Read-like plus write-like system calls of this process so far, from the
// kernel's per-process I/O counters; -1 where they cannot be read.
int64_t io_syscalls() {
  std::ifstream in("/proc/self/io");
  std::string key;
  int64_t value = 0, total = 0;
  int seen = 0;
  while (in >> key >> value)
    if (key == "syscr:" || key == "syscw:") {
      total += value;
      ++seen;
    }
  return seen == 2 ? total : -1;
}
int64_t since(int64_t start) {
  int64_t now_count = io_syscalls();
  return start < 0 || now_count < 0 ? -1 : now_count - start;
}
struct Result {
  Step load, scan, lookup;
  int64_t sum = 0;
  int64_t found = 0;
};

// ---- Our engine ----------------------------------------------------------------

void encode(const Row& r, int16_t* w) {
  uint8_t b[2 * kRowWords];
  core::put32(b, r.id);
  std::memcpy(b + 4, r.name, 20);
  core::put32(b + 24, r.day);
  values::curput(b + 28, values::curfrom(r.units));
  core::putf64(b + 36, r.dbl);
  for (int i = 0; i < kRowWords; ++i) w[i] = core::get16(b + 2 * i);
}

void column(int c, const char* name, int wp, int type, int len) {
  using namespace storage;
  std::memset(ATTTAB.name[c], ' ', 8);
  std::memcpy(ATTTAB.name[c], name, std::strlen(name));
  ATTTAB.word_pos[c] = static_cast<int16_t>(wp);
  ATTTAB.type[c] = static_cast<int16_t>(type);
  ATTTAB.length[c] = static_cast<int16_t>(len);
  ATTTAB.root[c] = 0;
}

// The catalog of a fresh database: table CUSTOMER with its five columns
// (no index yet).
void customer_table() {
  using namespace storage;
  RELTAB.count = 1;
  std::memcpy(RELTAB.name[1], "CUSTOMER", 8);
  RELTAB.row_len[1] = kRowWords;
  RELTAB.col_count[1] = 5;
  RELTAB.first_col[1] = 1;
  ATTTAB.count = 5;
  column(1, "ID", 1, values::kInteger, 1);
  column(2, "NAME", 3, values::kText, 20);
  column(3, "SINCE", 13, values::kDate, 1);
  column(4, "BALANCE", 15, values::kCurrency, 1);
  column(5, "SCORE", 19, values::kDouble, 1);
}

bool fail(const char* what) {
  std::fprintf(stderr, "qdbench: %s failed (DBSTAT %d)\n", what, core::DBSTAT);
  return false;
}

template <class D>
bool run_ours(const std::vector<Row>& rows, const std::vector<int32_t>& keys, Result& out) {
  using namespace storage;
  D counter(host::real_dos());
  host::set_dos(&counter);
  DBSTATE.msg_switch = 0;

  reset_peak();
  double t0 = now();
  int64_t s0 = io_syscalls();
  if (dbmake("BENCH", 5) != 0) return fail("dbmake");
  customer_table();
  btinit(ATTTAB.root[1]);
  btinit(ATTTAB.root[2]);
  if (core::DBSTAT != 0) return fail("btinit");
  int16_t w[kRowWords];
  for (const Row& r : rows) {
    encode(r, w);
    addrow(1, RELTAB.last_row[1], w, kRowWords);
    if (core::DBSTAT != 0) return fail("addrow");
    int32_t a = RELTAB.last_row[1];
    if (RELTAB.first_row[1] == 0) RELTAB.first_row[1] = a;
    ++RELTAB.row_count[1];
    const uint8_t* b = reinterpret_cast<const uint8_t*>(w);
    btadd(bthash(b, 1, 4), a, 1);
    if (core::DBSTAT != 0) return fail("btadd INTEGER");
    btadd(bthash(b + 4, 2, 20), a, 2);
    if (core::DBSTAT != 0) return fail("btadd TEXT");
  }
  DBSTATE.changed = 1;
  dbflsh(0);
  if (core::DBSTAT != 0) return fail("dbflsh");
  dbclos();
  out.load = {now() - t0, counter.calls, peak_kb(), since(s0)};

  counter.calls = 0;
  reset_peak();
  t0 = now();
  s0 = io_syscalls();
  if (dbopen("BENCH", 5) != 0) return fail("dbopen");
  int32_t addr = RELTAB.first_row[1];
  int64_t sum = 0;
  for (;;) {
    int pos = 0, words = 0;
    getrow(1, addr, pos, words);
    if (core::DBSTAT != 0) break;
    if (words > 0) sum += core::get32(reinterpret_cast<const uint8_t*>(core::POOL + pos));
  }
  if (core::DBSTAT != -1) return fail("scan");
  out.sum = sum;
  out.scan = {now() - t0, counter.calls, peak_kb(), since(s0)};

  counter.calls = 0;
  reset_peak();
  t0 = now();
  s0 = io_syscalls();
  int64_t found = 0;
  for (int32_t k : keys) {
    uint8_t kb[4];
    core::put32(kb, k);
    int32_t a = btscn(bthash(kb, 1, 4), 1);
    if (core::DBSTAT != 0 || BTKEY.pos == 0) return fail("lookup");
    int pos = 0, words = 0;
    getrow(2, a, pos, words);
    if (core::DBSTAT != 0) return fail("lookup row");
    if (core::get32(reinterpret_cast<const uint8_t*>(core::POOL + pos)) == k) ++found;
  }
  out.found = found;
  dbclos();
  out.lookup = {now() - t0, counter.calls, peak_kb(), since(s0)};
  host::set_dos(nullptr);
  return true;
}

// ---- SQLite --------------------------------------------------------------------

bool exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "qdbench: sqlite: %s\n", err ? err : "?");
    sqlite3_free(err);
    return false;
  }
  return true;
}

// Opens the SQLite database at `path` with the page cache of our host.
bool open_lite(const std::string& path, sqlite3*& db) {
  return sqlite3_open(path.c_str(), &db) == SQLITE_OK && exec(db, kLiteCache);
}

bool run_sqlite(const std::string& path, const std::vector<Row>& rows, const std::vector<int32_t>& keys,
                Result& out) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  reset_peak();
  double t0 = now();
  int64_t s0 = io_syscalls();
  if (!open_lite(path, db)) return false;
  if (!exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;") ||
      !exec(db, "CREATE TABLE customer(id INTEGER, name TEXT, since INTEGER, balance INTEGER, score REAL);"
                "CREATE INDEX customer_id ON customer(id); CREATE INDEX customer_name ON customer(name);") ||
      !exec(db, "BEGIN"))
    return false;
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO customer VALUES(?,?,?,?,?)", -1, &ins, nullptr);
  for (const Row& r : rows) {
    sqlite3_bind_int(ins, 1, r.id);
    sqlite3_bind_text(ins, 2, r.name, 20, SQLITE_STATIC);
    sqlite3_bind_int(ins, 3, r.day);
    sqlite3_bind_int64(ins, 4, r.units);
    sqlite3_bind_double(ins, 5, r.dbl);
    if (sqlite3_step(ins) != SQLITE_DONE) return false;
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  if (!exec(db, "COMMIT")) return false;
  sqlite3_close(db);
  out.load = {now() - t0, 0, peak_kb(), since(s0)};

  reset_peak();
  t0 = now();
  s0 = io_syscalls();
  if (!open_lite(path, db)) return false;
  // The table itself, every column, as our scan reads whole rows (the id
  // alone would be read from its covering index).
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, name, since, balance, score FROM customer NOT INDEXED", -1, &scan, nullptr);
  int64_t sum = 0;
  while (sqlite3_step(scan) == SQLITE_ROW) sum += sqlite3_column_int(scan, 0);
  sqlite3_finalize(scan);
  out.sum = sum;
  out.scan = {now() - t0, 0, peak_kb(), since(s0)};

  reset_peak();
  t0 = now();
  s0 = io_syscalls();
  sqlite3_stmt* get = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, name, since, balance, score FROM customer WHERE id = ?", -1, &get,
                     nullptr);
  int64_t found = 0;
  for (int32_t k : keys) {
    sqlite3_bind_int(get, 1, k);
    while (sqlite3_step(get) == SQLITE_ROW)
      if (sqlite3_column_int(get, 0) == k) ++found;
    sqlite3_reset(get);
  }
  sqlite3_finalize(get);
  sqlite3_close(db);
  out.found = found;
  out.lookup = {now() - t0, 0, peak_kb(), since(s0)};
  return true;
}

// --check's work on the loaded database: open (read only), read the three
// files, walk the catalog, the chain and both indexes.
bool run_check(Step& out, int64_t& entries) {
  reset_peak();
  double t0 = now();
  int64_t s0 = io_syscalls();
  storage::DbImage img;
  storage::ChkRpt r;
  std::string why;
  bool ok = storage::dbchk_open("BENCH", 5, img, why, true) && storage::dbchk(img, r, why);
  storage::dbchk_close();
  out = {now() - t0, 0, peak_kb(), since(s0)};
  entries = r.entries;
  if (!ok || r.problem_count != 0 || r.rows != g_rows) {
    std::fprintf(stderr, "qdbench: check failed (%s, %lld problems)\n", why.c_str(),
                 static_cast<long long>(r.problem_count));
    return false;
  }
  return true;
}

// The open of the loaded database, and its consistency check alone.
struct OpenCost {
  double open = 0, check = 0;  // seconds per open, per check
  int64_t check_calls = 0;     // DOS calls of one check
};

bool run_open(OpenCost& out) {
  using namespace storage;
  constexpr int kTimes = 500;
  double t0 = now();
  for (int i = 0; i < kTimes; ++i) {
    if (dbopen("BENCH", 5) != 0 || DBDAMG.damaged != 0) return fail("open");
    dbclos();
  }
  out.open = (now() - t0) / kTimes;
  if (dbopen("BENCH", 5) != 0) return fail("open");
  bench::CountDos counter(host::real_dos());
  host::set_dos(&counter);
  t0 = now();
  bool sound = true;
  for (int i = 0; i < kTimes; ++i) sound = opnchk() && DBDAMG.damaged == 0 && sound;
  out.check = (now() - t0) / kTimes;
  out.check_calls = counter.calls / kTimes;
  host::set_dos(nullptr);
  dbclos();
  return sound || fail("open check");
}

// ---- The companions against the sqlite3 tool, each in a process of its own ----

// One run of a program: wall time and the peak resident memory of its
// process (kB), from the kernel's accounting of the child.
struct Run {
  double seconds = 0;
  long peak = 0;
  int status = -1;
};

// Runs `argv` in `dir` with standard input from /dev/null and standard
// output to `out` (/dev/null when empty).
Run run_child(const std::filesystem::path& dir, const std::vector<std::string>& argv, const std::string& out) {
  Run r;
  // The program runs under a fresh, small copy of this benchmark that
  // reports its peak: the kernel counts a child's memory from before its
  // exec, which for a child of this process includes the seeded rows.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string peak_file = (std::filesystem::absolute(dir) / "child.peak").string();
  std::vector<std::string> full = {self, "--child-peak", peak_file};
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (const std::string& a : full) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::fflush(nullptr);
  double t0 = now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return r;
  int status = 0;
  struct rusage use {};
  if (wait4(pid, &status, 0, &use) != pid) return r;
  r.seconds = now() - t0;
  std::ifstream pf(peak_file);
  if (!(pf >> r.peak)) return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// --child-peak FILE PROGRAM ARGS...: runs the program and writes its peak
// resident memory (kB) to FILE; the program's exit status.
int child_peak(int argc, char** argv) {
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  struct rusage use {};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return 127;
  std::ofstream(argv[2]) << use.ru_maxrss << "\n";
  (void)argc;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

// The median time (and the largest peak) of `times` runs.
Run median_run(const std::filesystem::path& dir, const std::vector<std::string>& argv, const std::string& out,
               int times) {
  std::vector<double> t;
  Run m;
  for (int i = 0; i < times; ++i) {
    Run r = run_child(dir, argv, out);
    if (i == 0) m.status = r.status;
    if (r.status != m.status) m.status = -1;
    t.push_back(r.seconds);
    m.peak = std::max(m.peak, r.peak);
  }
  std::sort(t.begin(), t.end());
  m.seconds = t[t.size() / 2];
  return m;
}

// The program beside this benchmark (build-bench/qddefine), or QDBENCH_PROGRAM.
std::string program_path() {
  if (const char* p = std::getenv("QDBENCH_PROGRAM"); p != nullptr && *p != '\0') return p;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "qddefine").string();
}

struct Pair {
  Run ours, lite;
  bool same = false;  // the two outputs are the same bytes (the dump)
  int64_t lines = 0, differ = 0;
};

bool file_bytes(const std::filesystem::path& p, std::string& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// --check of the loaded database against PRAGMA integrity_check of
// SQLite's (the same rows, the same two indexes), both with a 64 MiB cache.
bool run_check_pair(const std::filesystem::path& dir, Pair& out) {
  const std::string prog = program_path();
  out.ours = median_run(dir, {prog, "--check", "BENCH"}, (dir / "check.out").string(), 3);
  out.lite = median_run(dir, {"sqlite3", "-cmd", kLiteCache, "bench.sqlite", "PRAGMA integrity_check"},
                        (dir / "lite-check.out").string(), 3);
  std::string ok;
  if (out.ours.status != 0) return fail("--check");
  if (out.lite.status != 0 || !file_bytes(dir / "lite-check.out", ok) || ok != "ok\n")
    return fail("PRAGMA integrity_check");
  return true;
}

// --dump of the loaded table against the sqlite3 tool's CSV of a query that
// shows the same values as the dump does: the date by the database's date
// picture, the amount with its symbol and thousands separators.
bool run_dump_pair(const std::filesystem::path& dir, const std::string& query, Pair& out) {
  const std::string prog = program_path();
  out.ours = median_run(dir, {prog, "--dump", "BENCH", "CUSTOMER"}, (dir / "dump.csv").string(), 3);
  out.lite = median_run(dir, {"sqlite3", "-list", "-separator", ",", "-newline", "\r\n", "-header", "-cmd", kLiteCache,
                         "bench.sqlite", query},
                        (dir / "lite-dump.csv").string(), 3);
  if (out.ours.status != 0) return fail("--dump");
  if (out.lite.status != 0) return fail("sqlite3 -csv");
  std::string a, b;
  out.same = file_bytes(dir / "dump.csv", a) && file_bytes(dir / "lite-dump.csv", b) && a == b;
  std::ifstream fa(dir / "dump.csv"), fb(dir / "lite-dump.csv");
  std::string la, lb;
  while (std::getline(fa, la) && std::getline(fb, lb)) {
    ++out.lines;
    if (la != lb) ++out.differ;
  }
  return true;
}

// The query that writes what --dump writes, to the byte: the date by the
// picture of the settings file (MM/DD/YYYY), the amount with its symbol, sign
// and thousands separators, the DOUBLE with 14 significant digits, and a
// field holding a comma quoted.
std::string dump_query() {
  const int dec = values::curdec();
  const std::string scale = std::to_string(values::pow10i(dec));
  return "SELECT ID, NAME, SINCE, CASE WHEN instr(BALANCE, ',') > 0 THEN '\"' || BALANCE || '\"' ELSE BALANCE END "
         "AS BALANCE, SCORE FROM (SELECT id AS ID, rtrim(name) AS NAME, "
         "strftime('%m/%d/%Y', since + 260454.5) AS SINCE, "
         "'$' || CASE WHEN balance < 0 THEN '-' ELSE ' ' END || printf('%,d.%0" +
         std::to_string(dec) + "d', abs(balance) / " + scale + ", abs(balance) % " + scale +
         ") AS BALANCE, printf('%.14g', score) AS SCORE FROM customer)";
}

// The program started headless and left at once (its input ends), against
// sqlite3 :memory: .quit; the median of 11 runs each.
bool run_startup_pair(const std::filesystem::path& dir, Pair& out) {
  out.ours = median_run(dir, {program_path(), "--headless"}, "", 11);
  out.lite = median_run(dir, {"sqlite3", ":memory:", ".quit"}, "", 11);
  // Headless input that runs out ends the program with status 2.
  if (out.ours.status != 2) return fail("headless start-up");
  if (out.lite.status != 0) return fail("sqlite3 :memory: .quit");
  return true;
}

// ---- Expressions ---------------------------------------------------------------

// The three expressions, in our language and in SQL.  Day number n is the
// Julian day n + 260454.5 (day 2,191,090 is 1 January 2000).
// The amount is taken times 3/7, so no result lies near a half of the
// smallest unit and both sides round it alike.
const char* const kExprText[3] = {"'BALANCE' * 3 / 7 + 'ID'", "GETYEAR('SINCE')", "LCASE('NAME') & \"ltd\""};
const int kExprType[3] = {values::kCurrency, values::kInteger, values::kText};
constexpr int kTextTarget = 40;

// What the three expressions add up to over the table: the CURRENCY sum in
// smallest units, the INTEGER sum, and the length and a hash of the texts.
struct ExprSums {
  int64_t units = 0;
  int64_t years = 0;
  int64_t text_len = 0;
  uint64_t text_hash = 1469598103934665603ull;
  void text(const char* p, int n) {
    text_len += n;
    for (int i = 0; i < n; ++i) text_hash = (text_hash ^ static_cast<uint8_t>(p[i])) * 1099511628211ull;
  }
  bool operator==(const ExprSums& o) const {
    return units == o.units && years == o.years && text_len == o.text_len && text_hash == o.text_hash;
  }
};

struct ExprResult {
  double seconds = 0;   // scan and evaluate
  double scan = 0;      // the same scan alone
  double each[3] = {};  // evaluation of one expression over rows in memory
  ExprSums sums;
};

bool compile(int handles[3]) {
  using namespace storage;
  // The function names the expressions use (the settings file is not read).
  core::setfield(core::OPWORD[51 - 1], 8, "GETYEAR");
  core::setfield(core::OPWORD[37 - 1], 8, "LCASE");
  expr::expset();
  int st = 0;
  expr::expopn(400, st);
  if (st != 0) return fail("expopn");
  for (int i = 0; i < 3; ++i) {
    int type = 0;
    expr::expbld(kExprText[i], static_cast<int>(std::strlen(kExprText[i])), 1, type, st);
    if (st != 0 || type != kExprType[i]) return fail(kExprText[i]);
    expr::expsto(handles[i], st);
    if (st != 0) return fail("expsto");
  }
  return true;
}

// Evaluates expression `handle` into the sums.
bool evaluate(int k, int handle, const uint8_t* row, int bytes, ExprSums& sums) {
  int st = 0;
  expr::expfet(handle, st);
  uint8_t target[kTextTarget];
  int len = kTextTarget;
  expr::expval(row, bytes, kExprType[k], target, len, st);
  if (st != 0) return false;
  if (k == 0 && !values::isnull(target)) sums.units += values::curunits(values::curget(target));
  if (k == 1 && !values::isnull(target)) sums.years += core::get32(target);
  if (k == 2) sums.text(reinterpret_cast<const char*>(target), len);
  return true;
}

bool run_expr_ours(ExprResult& out) {
  using namespace storage;
  if (dbopen("BENCH", 5) != 0) return fail("dbopen");
  int handles[3] = {};
  if (!compile(handles)) return false;

  // Scan the chain and evaluate the three expressions on every row.
  double t0 = now();
  int32_t addr = RELTAB.first_row[1];
  for (;;) {
    int pos = 0, words = 0;
    getrow(1, addr, pos, words);
    if (core::DBSTAT != 0) break;
    if (words == 0) continue;
    const uint8_t* row = reinterpret_cast<const uint8_t*>(core::POOL + pos);
    for (int k = 0; k < 3; ++k)
      if (!evaluate(k, handles[k], row, 2 * words, out.sums)) return fail("expval");
  }
  if (core::DBSTAT != -1) return fail("expression scan");
  out.seconds = now() - t0;

  // Where the time goes: the scan alone, then each expression alone over
  // rows already copied out.
  std::vector<uint8_t> rows;
  t0 = now();
  addr = RELTAB.first_row[1];
  for (;;) {
    int pos = 0, words = 0;
    getrow(1, addr, pos, words);
    if (core::DBSTAT != 0) break;
    const uint8_t* row = reinterpret_cast<const uint8_t*>(core::POOL + pos);
    if (words == kRowWords) rows.insert(rows.end(), row, row + 2 * kRowWords);
  }
  out.scan = now() - t0;
  for (int k = 0; k < 3; ++k) {
    ExprSums scratch;
    t0 = now();
    for (size_t off = 0; off < rows.size(); off += 2 * kRowWords)
      if (!evaluate(k, handles[k], rows.data() + off, 2 * kRowWords, scratch)) return fail("expval");
    out.each[k] = now() - t0;
  }
  expr::expclo();
  dbclos();
  return true;
}

bool run_expr_sqlite(const std::string& path, ExprResult& out) {
  sqlite3* db = nullptr;
  if (!open_lite(path, db)) return false;
  // The amount in currency units, times 3/7, plus the id, back into
  // smallest units rounded; the year of the date; the
  // name without trailing blanks in lower case, a blank and "ltd".
  const int64_t scale = values::pow10i(values::curdec());
  const std::string sql = "SELECT CAST(round((balance * 1.0 / " + std::to_string(scale) + " * 3 / 7 + id) * " +
                          std::to_string(scale) +
                          ") AS INTEGER), CAST(strftime('%Y', since + 260454.5) AS INTEGER), "
                          "lower(rtrim(name)) || ' ' || 'ltd' FROM customer";
  sqlite3_stmt* q = nullptr;
  double t0 = now();
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) return false;
  while (sqlite3_step(q) == SQLITE_ROW) {
    out.sums.units += sqlite3_column_int64(q, 0);
    out.sums.years += sqlite3_column_int64(q, 1);
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
    out.sums.text(t, sqlite3_column_bytes(q, 2));
  }
  sqlite3_finalize(q);
  out.seconds = now() - t0;
  sqlite3_close(db);
  return true;
}

struct Restructure {
  double seconds = 0;
  int64_t calls = 0;                      // DOS calls of the change
  uintmax_t before[3] = {}, after[3] = {};  // file sizes
  int64_t rows = 0;
  long peak = 0;                          // kB added
  bool done = true;                       // false: the change was refused
  int refused = 0;                        // its status then
  bool anew = false;                      // written anew past the index file's ceiling
};

uintmax_t size_of(const std::filesystem::path& p) {
  std::error_code ec;
  uintmax_t n = std::filesystem::file_size(p, ec);
  return ec ? 0 : n;
}

// Adds the computed CURRENCY column `name` = 'BALANCE' * 3 at the end of
// the table in the work area, as the column screen does.
bool add_computed(const char* name) {
  define::TableWorkArea& t = define::TableWork;
  int p = ++t.colCount;
  core::setfield(t.colName[p], 8, name);
  t.colType[p] = -values::kCurrency;
  t.colLength[p] = 1;
  define::sctabl();
  const char text[] = "'BALANCE' * 3";
  int natural = 0, handle = 0;
  if (define::build_expr(text, static_cast<int>(sizeof text - 1), natural) != 0) return fail("expression");
  if (define::store_expr(handle) != 0) return fail("expression store");
  t.exprHandle[p] = static_cast<int16_t>(handle);
  t.exprChanged[p] = 1;
  define::sctabl();
  return true;
}

bool run_restructure_ours(const std::filesystem::path& dir, Restructure& out) {
  using namespace storage;
  const char* names[3] = {"BENCH1.QDF", "BENCH2.QDF", "BENCH3.QDF"};
  for (int i = 0; i < 3; ++i) out.before[i] = size_of(dir / names[i]);
  bench::CountDos counter(host::real_dos());
  host::set_dos(&counter);
  DBSTATE.msg_switch = 0;
  expr::set_screen_columns(define::scrcol);
  if (dbopen("BENCH", 5) != 0) return fail("restructure open");
  reset_peak();
  double t0 = now();
  int64_t c0 = counter.calls;
  define::TableWorkArea& t = define::TableWork;
  t.tableNo = 1;
  if (define::ldrel() != 0) return fail("ldrel");
  t.colType[5] = values::kReal;  // SCORE DOUBLE -> REAL
  define::coltxt(5);
  t.colIndex[3] = -1;            // SINCE indexed
  if (!add_computed("TRIPLE")) return false;
  static bool anew = false;
  anew = false;
  storage::set_compact_hook([](int step) { anew = anew || step == 4; });
  const int committed = define::edrel_commit();
  storage::set_compact_hook(nullptr);
  out.anew = anew;
  if (committed != 0) {
    // Refused (live data too large for the files): reported, and the steps
    // that need it are left out.
    out.done = false;
    out.refused = core::DBSTAT;
    dbclos();
    expr::set_screen_columns(nullptr);
    host::set_dos(nullptr);
    return true;
  }
  out.seconds = now() - t0;
  out.peak = peak_kb();
  out.calls = counter.calls - c0;
  out.rows = RELTAB.row_count[RELTAB.count];
  dbclos();
  expr::set_screen_columns(nullptr);
  host::set_dos(nullptr);
  for (int i = 0; i < 3; ++i) out.after[i] = size_of(dir / names[i]);
  return true;
}

// The changed database checked as --check does (outside the timing): no
// problem, and each of the three indexes lists every row once.
bool check_restructured(int64_t& entries, int indexes) {
  storage::DbImage img;
  storage::ChkRpt r;
  std::string why;
  bool ok = storage::dbchk_open("BENCH", 5, img, why, true) && storage::dbchk(img, r, why);
  storage::dbchk_close();
  entries = r.entries;
  if (!ok || r.problem_count != 0 || r.entries != static_cast<int64_t>(indexes) * g_rows) {
    std::fprintf(stderr, "qdbench: check after the restructure failed (%s, %lld problems, %lld entries)\n",
                 why.c_str(), static_cast<long long>(r.problem_count), static_cast<long long>(r.entries));
    for (const std::string& p : r.problems) std::fprintf(stderr, "  %s\n", p.c_str());
    return false;
  }
  return true;
}

bool run_restructure_sqlite(const std::string& path, Restructure& out) {
  sqlite3* db = nullptr;
  if (!open_lite(path, db)) return false;
  reset_peak();
  double t0 = now();
  bool ok = exec(db, "BEGIN") &&
            exec(db,
                 "CREATE TABLE customer_new(id INTEGER, name TEXT, since INTEGER, balance INTEGER, "
                 "score REAL, triple INTEGER)") &&
            exec(db,
                 "INSERT INTO customer_new SELECT id, name, since, balance, CAST(score AS REAL), "
                 "balance * 3 FROM customer") &&
            exec(db, "DROP TABLE customer") && exec(db, "ALTER TABLE customer_new RENAME TO customer") &&
            exec(db, "CREATE INDEX customer_id ON customer(id)") &&
            exec(db, "CREATE INDEX customer_name ON customer(name)") &&
            exec(db, "CREATE INDEX customer_since ON customer(since)") && exec(db, "COMMIT");
  out.seconds = now() - t0;
  out.peak = peak_kb();
  sqlite3_close(db);
  return ok;
}

// The index build: one more index (on BALANCE) added by a table change
// that changes nothing else, as the table-change screen commits it, against
// SQLite's CREATE INDEX with its default journal and synchronous setting.
struct IndexBuild {
  double seconds = 0;
  long peak = 0;
  bool done = true;  // false: the change was refused
  int refused = 0;
};

bool run_index_ours(IndexBuild& out) {
  using namespace storage;
  DBSTATE.msg_switch = 0;
  expr::set_screen_columns(define::scrcol);
  if (dbopen("BENCH", 5) != 0) return fail("index build open");
  reset_peak();
  double t0 = now();
  define::TableWorkArea& t = define::TableWork;
  // The restructure put CUSTOMER at the catalog's end, after the table of
  // computed columns.
  t.tableNo = 0;
  for (int k = 1; k <= RELTAB.count; ++k)
    if (std::memcmp(RELTAB.name[k], "CUSTOMER", 8) == 0) t.tableNo = static_cast<int16_t>(k);
  if (define::ldrel() != 0) return fail("ldrel");
  if (std::memcmp(t.colName[4], "BALANCE ", 8) != 0) return fail("index build: no column BALANCE");
  t.colIndex[4] = -1;  // BALANCE indexed
  if (define::edrel_commit() != 0) {
    out.done = false;
    out.refused = core::DBSTAT;
    dbclos();
    expr::set_screen_columns(nullptr);
    return true;
  }
  out.seconds = now() - t0;
  out.peak = peak_kb();
  dbclos();
  expr::set_screen_columns(nullptr);
  return true;
}

bool run_index_sqlite(const std::string& path, IndexBuild& out) {
  sqlite3* db = nullptr;
  if (!open_lite(path, db)) return false;
  reset_peak();
  double t0 = now();
  bool ok = exec(db, "CREATE INDEX customer_balance ON customer(balance)");
  out.seconds = now() - t0;
  out.peak = peak_kb();
  sqlite3_close(db);
  return ok;
}

// ---- CSV load ------------------------------------------------------------------

constexpr const char* kCsvFile = "LOAD.CSV";

// The rows as --dump would write them, with ISO dates.
bool write_csv(const std::filesystem::path& path, const std::vector<Row>& rows) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return false;
  std::fputs("ID,NAME,SINCE,BALANCE,SCORE\r\n", f);
  const int dec = values::curdec();
  const int64_t scale = values::pow10i(dec);
  for (const Row& r : rows) {
    int y = 0, m = 0, d = 0;
    values::dayymd(r.day, y, m, d);
    int64_t a = r.units < 0 ? -r.units : r.units;
    std::fprintf(f, "%d,%.*s,%04d-%02d-%02d,%s%lld.%0*lld,%.17g\r\n", r.id, core::lenb(r.name, 20), r.name, y, m, d,
                 r.units < 0 ? "-" : "", static_cast<long long>(a / scale), dec, static_cast<long long>(a % scale),
                 r.dbl);
  }
  return std::fclose(f) == 0;
}

// An empty CUSTOMER with its three indexes, then the computed column added
// as the table change adds it.
bool make_load_table() {
  using namespace storage;
  if (dbmake("LOADB", 5) != 0) return fail("dbmake");
  customer_table();
  for (int c = 1; c <= 3; ++c) btinit(ATTTAB.root[c]);
  DBSTATE.changed = 1;
  dbflsh(0);
  if (core::DBSTAT != 0) return fail("dbflsh");
  expr::set_screen_columns(define::scrcol);
  define::TableWorkArea& t = define::TableWork;
  t.tableNo = 1;
  if (define::ldrel() != 0) return fail("ldrel");
  if (!add_computed("TOTAL")) return false;
  if (define::edrel_commit() != 0) return fail("computed column");
  dbclos();
  expr::set_screen_columns(nullptr);
  return true;
}

bool run_load_ours(const std::filesystem::path& dir, double& seconds) {
  if (!make_load_table()) return false;
  std::FILE* out = std::tmpfile();
  double t0 = now();
  int st = shell::load("LOADB", "CUSTOMER", (dir / kCsvFile).string(), {}, out, stderr);
  seconds = now() - t0;
  if (out != nullptr) std::fclose(out);
  if (st != 0) return fail("--load");
  // Checked as --check does (outside the timing): every row and index entry.
  storage::DbImage img;
  storage::ChkRpt r;
  std::string why;
  bool ok = storage::dbchk_open("LOADB", 5, img, why) && storage::dbchk(img, r, why);
  storage::dbchk_close();
  if (!ok || r.problem_count != 0 || r.entries != 3 * g_rows) {
    std::fprintf(stderr, "qdbench: check after the load failed (%s, %lld problems, %lld entries)\n", why.c_str(),
                 static_cast<long long>(r.problem_count), static_cast<long long>(r.entries));
    return false;
  }
  return true;
}

// The sqlite3 tool's .import of the same file; false when it fails or the
// table does not hold every row.
bool run_load_sqlite(const std::filesystem::path& dir, bool generated, double& seconds) {
  const std::string db = (dir / (generated ? "load.sqlite" : "plain.sqlite")).string();
  std::filesystem::remove(db);
  const std::string script = (dir / "load.sql").string();
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    if (f == nullptr) return false;
    if (generated)
      std::fputs("CREATE TABLE customer(id INTEGER, name TEXT, since TEXT, balance NUMERIC, score REAL,\n"
                 "  total NUMERIC GENERATED ALWAYS AS (balance * 3) VIRTUAL);\n"
                 "CREATE VIEW customer_csv AS SELECT id, name, since, balance, score FROM customer;\n"
                 "CREATE TRIGGER customer_csv_in INSTEAD OF INSERT ON customer_csv BEGIN\n"
                 "  INSERT INTO customer(id, name, since, balance, score)\n"
                 "  VALUES (new.id, new.name, new.since, new.balance, new.score);\n"
                 "END;\n", f);
    else
      std::fputs("CREATE TABLE customer(id INTEGER, name TEXT, since TEXT, balance NUMERIC, score REAL);\n", f);
    std::fputs("CREATE INDEX customer_id ON customer(id);\n"
               "CREATE INDEX customer_name ON customer(name);\n"
               "CREATE INDEX customer_since ON customer(since);\n", f);
    std::fprintf(f, ".import --csv --skip 1 '%s' %s\n", (dir / kCsvFile).string().c_str(),
                 generated ? "customer_csv" : "customer");
    std::fclose(f);
  }
  const std::string cmd = "sqlite3 -bail '" + db + "' < '" + script + "'";
  double t0 = now();
  int rc = std::system(cmd.c_str());
  seconds = now() - t0;
  if (rc != 0) {
    std::fprintf(stderr, "qdbench: sqlite3 .import failed (is the sqlite3 tool installed?)\n");
    return false;
  }
  sqlite3* h = nullptr;
  if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) return false;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(h, generated ? "SELECT count(*), sum(total = balance * 3) FROM customer"
                                  : "SELECT count(*), count(*) FROM customer", -1, &q, nullptr);
  bool ok = q != nullptr && sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 0) == g_rows &&
            sqlite3_column_int(q, 1) == g_rows;
  sqlite3_finalize(q);
  sqlite3_close(h);
  if (!ok) std::fprintf(stderr, "qdbench: sqlite3 .import did not load every row\n");
  return ok;
}

}  // namespace

struct ExportResult {
  double ours = 0.0, sqlite = 0.0;
  uintmax_t bytes = 0;
};

// Runs `command` through the shell; false when it fails.
bool shell_ok(const std::string& command) { return std::system(command.c_str()) == 0; }

bool run_export(const std::filesystem::path& dir, ExportResult& out) {
  const std::string ours = (dir / "export.sqlite").string();
  std::FILE* sink = std::fopen((dir / "export.out").string().c_str(), "w");
  double t0 = now();
  int st = shell::companion("export", false, {"sqlite", "BENCH", ours}, sink, stderr);
  out.ours = now() - t0;
  std::fclose(sink);
  if (st != 0) return fail("export");
  out.bytes = size_of(ours);
  // The CSV and the schema (outside the timing); the import into a fresh
  // database of that schema is timed.
  std::FILE* csv = std::fopen((dir / "bench.csv").string().c_str(), "wb");
  st = shell::companion("dump", false, {"BENCH", "CUSTOMER"}, csv, stderr);
  std::fclose(csv);
  if (st != 0) return fail("dump");
  const std::string lite = (dir / "import.sqlite").string();
  if (!shell_ok("sqlite3 '" + ours + "' .schema > '" + (dir / "schema.sql").string() + "' && sqlite3 '" + lite +
                "' < '" + (dir / "schema.sql").string() + "'"))
    return fail("sqlite3 schema");
  t0 = now();
  // The CSV holds the computed column too, which SQLite computes itself: the
  // import goes through a table of the CSV's columns.
  if (!shell_ok("sqlite3 '" + lite + "' '.import --csv " + (dir / "bench.csv").string() +
                " IMPORTED' 'INSERT INTO CUSTOMER (ID, NAME, SINCE, BALANCE, SCORE) SELECT ID, NAME, SINCE, BALANCE, "
                "SCORE FROM IMPORTED' 'DROP TABLE IMPORTED'"))
    return fail("sqlite3 .import");
  out.sqlite = now() - t0;
  return true;
}

// ---- Compact ---------------------------------------------------------------------

struct CompactResult {
  double ours = 0.0, sqlite = 0.0;
  uintmax_t before[3] = {}, after[3] = {};
  uintmax_t lite_before = 0, lite_after = 0;
};

bool run_compact(const std::filesystem::path& dir, CompactResult& out) {
  // The database was made before the settings file was read: its owner
  // password gets the no-password keyword the settings give (outside the
  // timing), as a database the program made has it.
  std::string why;
  if (!shell::companion_start(why)) return fail("companion start");
  if (storage::dbopen("BENCH", 5) != 0) return fail("compact open");
  std::memcpy(storage::DBSTATE.owner_pw, core::keyword(53), 8);
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  const char* names[3] = {"BENCH1.QDF", "BENCH2.QDF", "BENCH3.QDF"};
  for (int i = 0; i < 3; ++i) out.before[i] = size_of(dir / names[i]);
  // With the files kept, the database as it is before the compaction is
  // kept too (in precompact/), for profiling the compaction alone.
  if (std::getenv("QDBENCH_KEEP_DIR") != nullptr) {
    std::filesystem::create_directories(dir / "precompact");
    for (const char* n : names)
      std::filesystem::copy_file(dir / n, dir / "precompact" / n, std::filesystem::copy_options::overwrite_existing);
  }
  std::FILE* sink = std::fopen((dir / "compact.out").string().c_str(), "w");
  double t0 = now();
  int st = shell::companion("compact", false, {"BENCH"}, sink, stderr);
  out.ours = now() - t0;
  std::fclose(sink);
  if (st != 0) return fail("compact");
  for (int i = 0; i < 3; ++i) out.after[i] = size_of(dir / names[i]);
  const std::string lite = (dir / "bench.sqlite").string();
  out.lite_before = size_of(lite);
  sqlite3* db = nullptr;
  if (!open_lite(lite, db)) return fail("sqlite open");
  t0 = now();
  bool ok = exec(db, "VACUUM");
  out.sqlite = now() - t0;
  sqlite3_close(db);
  out.lite_after = size_of(lite);
  return ok;
}

int bench_in(const std::filesystem::path& dir) {
  std::vector<Row> rows = make_rows();
  std::vector<int32_t> keys = make_lookups();

  shell::reset_all();
  host::start_for_tests(dir.string());
  // The system files and the settings file, as the program reads them at
  // start-up: the new database's settings record holds their date picture,
  // currency format and the rest (without them its dates show empty).
  std::string why;
  if (!shell::companion_start(why)) {
    std::fprintf(stderr, "qdbench: %s\n", why.c_str());
    return 1;
  }
  Result ours, lite, cached;
  if (!run_ours<bench::CountDos>(rows, keys, ours)) return 1;
  Step check;
  int64_t check_entries = 0;
  if (!run_check(check, check_entries)) return 1;
  OpenCost open_cost;
  if (!run_open(open_cost)) return 1;
  // QDBENCH_KEEP=DIR keeps a copy of the loaded database there (to time the
  // program's own --check on it).
  if (const char* keep = std::getenv("QDBENCH_KEEP"); keep != nullptr && *keep != '\0')
    for (const char* f : {"BENCH1.QDF", "BENCH2.QDF", "BENCH3.QDF"})
      std::filesystem::copy_file(dir / f, std::filesystem::path(keep) / f,
                                 std::filesystem::copy_options::overwrite_existing);
  if (!run_sqlite((dir / "bench.sqlite").string(), rows, keys, lite)) return 1;
  Pair check_pair, dump_pair, start_pair;
  if (!run_check_pair(dir, check_pair) || !run_dump_pair(dir, dump_query(), dump_pair) ||
      !run_startup_pair(dir, start_pair))
    return 1;
  ExprResult expr_ours, expr_lite;
  if (!run_expr_ours(expr_ours)) return 1;
  if (!run_expr_sqlite((dir / "bench.sqlite").string(), expr_lite)) return 1;
  Restructure rs_ours, rs_lite;
  if (!run_restructure_ours(dir, rs_ours)) return 1;
  int64_t rs_entries = 0;
  const int indexes = rs_ours.done ? 3 : 2;
  if (rs_ours.done && !check_restructured(rs_entries, indexes)) return 1;
  if (rs_ours.done && !run_restructure_sqlite((dir / "bench.sqlite").string(), rs_lite)) return 1;
  ExportResult ex;
  if (!run_export(dir, ex)) return 1;
  CompactResult cp;
  if (!run_compact(dir, cp)) return 1;
  int64_t cp_entries = 0;
  if (!check_restructured(cp_entries, indexes)) return 1;
  IndexBuild ix_ours, ix_lite;
  if (!run_index_ours(ix_ours)) return 1;
  if (ix_ours.done && !run_index_sqlite((dir / "bench.sqlite").string(), ix_lite)) return 1;
  shell::reset_all();
  host::start_for_tests(dir.string());
  if (!shell::companion_start(why)) {
    std::fprintf(stderr, "qdbench: %s\n", why.c_str());
    return 1;
  }
  if (!(expr_ours.sums == expr_lite.sums)) {
    std::fprintf(stderr,
                 "qdbench: expression results differ (units %lld/%lld, years %lld/%lld, text %lld/%lld bytes)\n",
                 static_cast<long long>(expr_ours.sums.units), static_cast<long long>(expr_lite.sums.units),
                 static_cast<long long>(expr_ours.sums.years), static_cast<long long>(expr_lite.sums.years),
                 static_cast<long long>(expr_ours.sums.text_len), static_cast<long long>(expr_lite.sums.text_len));
    return 1;
  }
  for (const char* f : {"BENCH1.QDF", "BENCH2.QDF", "BENCH3.QDF"}) std::filesystem::remove(dir / f);
  if (!run_ours<bench::MemDos>(rows, keys, cached)) return 1;
  if (ours.sum != lite.sum || ours.found != lite.found || ours.found != kLookups) {
    std::fprintf(stderr, "qdbench: results differ (sum %lld/%lld, found %lld/%lld)\n",
                 static_cast<long long>(ours.sum), static_cast<long long>(lite.sum),
                 static_cast<long long>(ours.found), static_cast<long long>(lite.found));
    return 1;
  }

  const double mb = 1024.0;
  std::printf("qdbench: %d rows in %s; SQLite's page cache %d MiB (%s), the bound of our host cache; "
              "peaks are the resident memory a step adds (in process) or its process's peak (companions)\n",
              g_rows, dir.c_str(), kCacheMiB, kLiteCache);
  std::printf("%-7s %8s %8s %6s %11s %11s %8s %13s %13s  %s\n", "step", "ours s", "sqlite s", "ratio", "ours rows/s",
              "sqlite rows/s", "DOS/row", "syscalls/row", "peak MB o/s", "what each side does");
  struct Line {
    const char* name;
    const Step& o;
    const Step& s;
    int rows;
    const char* what;
  } lines[] = {{"load", ours.load, lite.load, g_rows,
                "ours: rows and both indexes through the host cache, flushed and closed, no sync; SQLite: one "
                "transaction, journal_mode=OFF, synchronous=OFF, both indexes made before the rows"},
               {"scan", ours.scan, lite.scan, g_rows,
                "ours: open, the row chain, every row read whole; SQLite: open, the table NOT INDEXED, every column"},
               {"lookup", ours.lookup, lite.lookup, kLookups,
                "random ids: ours the INTEGER index, then the row; SQLite its index on id, then the row"}};
  double ratio[3];
  for (int i = 0; i < 3; ++i) {
    const Line& l = lines[i];
    ratio[i] = l.o.seconds / l.s.seconds;
    std::printf("%-7s %8.3f %8.3f %6.2f %11.0f %11.0f %8.2f %6.2f/%-6.2f %6.1f/%-6.1f  %s\n", l.name, l.o.seconds,
                l.s.seconds, ratio[i], l.rows / l.o.seconds, l.rows / l.s.seconds,
                static_cast<double>(l.o.calls) / l.rows, static_cast<double>(l.o.sys) / l.rows,
                static_cast<double>(l.s.sys) / l.rows, l.o.peak / mb, l.s.peak / mb, l.what);
  }
  std::printf("what-if, files held in memory below the DOS interface (not the program's host):\n");
  const Step* c[3] = {&cached.load, &cached.scan, &cached.lookup};
  for (int i = 0; i < 3; ++i)
    std::printf("%-7s %8.3f %8.3f %6.2f %11.0f %11s %8.2f\n", lines[i].name, c[i]->seconds, lines[i].s.seconds,
                c[i]->seconds / lines[i].s.seconds, lines[i].rows / c[i]->seconds, "",
                static_cast<double>(c[i]->calls) / lines[i].rows);
  std::printf("check in process (the routines of --check, no output): %.3f s for %d rows and %lld index entries, "
              "%.2f syscalls/row, peak %.1f MB\n",
              check.seconds, g_rows, static_cast<long long>(check_entries), static_cast<double>(check.sys) / g_rows,
              check.peak / mb);
  std::printf("open    %.3f ms per open of %d rows; its consistency check %.3f ms, %lld DOS calls\n",
              1000 * open_cost.open, g_rows, 1000 * open_cost.check, static_cast<long long>(open_cost.check_calls));
  std::printf("expressions, of ours: scan %.3f s, each expression alone", expr_ours.scan);
  for (int k = 0; k < 3; ++k) std::printf(" %.3f", expr_ours.each[k]);
  std::printf(" s\n");
  if (!rs_ours.done)
    std::printf("restructure of %d rows: refused by the table change (status %d), not measured; the export and "
                "the compaction work on the loaded table\n",
                g_rows, rs_ours.refused);
  else
    std::printf("restructure of %lld rows: %.2f DOS calls/row; files before %ju/%ju/%ju after %ju/%ju/%ju bytes; "
              "checked clean after, %lld index entries\n",
              static_cast<long long>(rs_ours.rows), static_cast<double>(rs_ours.calls) / g_rows, rs_ours.before[0],
              rs_ours.before[1], rs_ours.before[2], rs_ours.after[0], rs_ours.after[1], rs_ours.after[2],
              static_cast<long long>(rs_entries));
  // A change whose new indexes would pass node 65,535 of the index file
  // writes the database anew (the compaction's commit is reached).
  if (rs_ours.done && rs_ours.anew)
    std::printf("restructure of %d rows: written anew past the index file's 65,535-node ceiling (index file %ju -> "
                "%ju bytes)\n",
                g_rows, rs_ours.before[2], rs_ours.after[2]);

  if (!write_csv(dir / kCsvFile, rows)) return 1;
  double load_ours = 0, load_lite = 0, load_plain = 0;
  if (!run_load_ours(dir, load_ours)) return 1;
  if (!run_load_sqlite(dir, true, load_lite) || !run_load_sqlite(dir, false, load_plain)) return 1;

  // Every further step: ours, SQLite, the ratio, the peaks, what each does.
  auto row = [&](const char* name, double o, double l, double po, double pl, const std::string& what) {
    if (po < 0)
      std::printf("%-11s %8.3f %8.3f %6.2f %15s  %s\n", name, o, l, o / l, "", what.c_str());
    else
      std::printf("%-11s %8.3f %8.3f %6.2f %7.1f/%-7.1f  %s\n", name, o, l, o / l, po, pl, what.c_str());
  };
  std::printf("%-11s %8s %8s %6s %15s  %s\n", "step", "ours s", "sqlite s", "ratio", "peak MB o/s",
              "what each side does");
  row("expression", expr_ours.seconds, expr_lite.seconds, -1, -1,
      "three expressions (CURRENCY arithmetic, GETYEAR, LCASE and a join) on every row: ours the row chain and "
      "the stored expressions; SQLite one SELECT of the three over the table");
  if (rs_ours.done)
    row("restructure", rs_ours.seconds, rs_lite.seconds, rs_ours.peak / mb, rs_lite.peak / mb,
      "a column's type, a computed column and an index: ours the table change's commit (every row rewritten, "
      "durable before the catalog takes it); SQLite the table rebuild in one transaction, rollback journal, "
      "synchronous=FULL");
  if (!ix_ours.done)
    std::printf("index       refused by the table change at %d rows (status %d), not measured\n", g_rows,
                ix_ours.refused);
  else
    row("index", ix_ours.seconds, ix_lite.seconds, ix_ours.peak / mb, ix_lite.peak / mb,
      "one index (on BALANCE) added: ours a table change with nothing else, committed durably; SQLite CREATE "
      "INDEX, rollback journal, synchronous=FULL");
  row("check", check_pair.ours.seconds, check_pair.lite.seconds, check_pair.ours.peak / mb,
      check_pair.lite.peak / mb,
      "the loaded rows and their two indexes, median of 3 processes: ours qddefine --check; SQLite sqlite3 with "
      "PRAGMA integrity_check");
  row("dump", dump_pair.ours.seconds, dump_pair.lite.seconds, dump_pair.ours.peak / mb, dump_pair.lite.peak / mb,
      std::string("the table as CSV to a file, median of 3 processes: ours qddefine --dump; SQLite sqlite3 with a "
                  "query formatting the dates and amounts as the dump does (outputs ") +
          (dump_pair.same ? std::string("identical)")
                          : "differ in " + std::to_string(dump_pair.differ) + " of " +
                                std::to_string(dump_pair.lines) + " lines, DOUBLEs below 1 shown to 13 digits)"));
  row("start-up", start_pair.ours.seconds, start_pair.lite.seconds, start_pair.ours.peak / mb,
      start_pair.lite.peak / mb,
      "start to exit, median of 11: ours qddefine --headless with no keys; SQLite sqlite3 :memory: .quit");
  row("csv-load", load_ours, load_lite, -1, -1,
      "the rows as CSV into a table with three indexes and a computed column: ours --load (durable commit); "
      "sqlite3 .import, default journal and synchronous (a plain table: " +
          std::to_string(load_plain).substr(0, 5) + " s)");
  row("export", ex.ours, ex.sqlite, -1, -1,
      "the restructured table to SQLite (" + std::to_string(ex.bytes) +
          " bytes): ours --export sqlite; sqlite3 .import of the --dump CSV into the same schema");
  row("compact", cp.ours, cp.sqlite, -1, -1,
      "the restructured database: ours --compact (live rows copied, indexes built anew, durable swap); SQLite "
      "VACUUM, default journal and synchronous");

  // The figures, one a line, for scripts.
  std::printf("storage ratios: load %.2f scan %.2f lookup %.2f\n", ratio[0], ratio[1], ratio[2]);
  std::printf("load ratio: %.2f\n", ratio[0]);
  std::printf("scan ratio: %.2f\n", ratio[1]);
  std::printf("lookup ratio: %.2f\n", ratio[2]);
  std::printf("expression ratio: %.2f\n", expr_ours.seconds / expr_lite.seconds);
  if (rs_ours.done) std::printf("restructure ratio: %.2f\n", rs_ours.seconds / rs_lite.seconds);
  std::printf("check ratio: %.2f\n", check_pair.ours.seconds / check_pair.lite.seconds);
  std::printf("dump ratio: %.2f\n", dump_pair.ours.seconds / dump_pair.lite.seconds);
  std::printf("start-up ratio: %.2f\n", start_pair.ours.seconds / start_pair.lite.seconds);
  if (ix_ours.done) std::printf("index-build ratio: %.2f\n", ix_ours.seconds / ix_lite.seconds);
  std::printf("csv-load ratio: %.2f\n", load_ours / load_lite);
  std::printf("export ratio: %.2f\n", ex.ours / ex.sqlite);
  std::printf("compact of %d rows after one table change: ours %.3f s, files before %ju/%ju/%ju after %ju/%ju/%ju "
              "bytes (check clean, %lld index entries); sqlite VACUUM %.3f s, %ju -> %ju bytes\n",
              g_rows, cp.ours, cp.before[0], cp.before[1], cp.before[2], cp.after[0], cp.after[1], cp.after[2],
              static_cast<long long>(cp_entries), cp.sqlite, cp.lite_before, cp.lite_after);
  std::printf("compact ratio: %.2f\n", cp.ours / cp.sqlite);
  auto peak = [&](const char* name, double o, double l) {
    std::printf("peak memory %s: %.1f MB ours, %.1f MB SQLite, at %d rows\n", name, o / mb, l / mb, g_rows);
  };
  if (rs_ours.done) peak("restructure", static_cast<double>(rs_ours.peak), static_cast<double>(rs_lite.peak));
  peak("check", static_cast<double>(check_pair.ours.peak), static_cast<double>(check_pair.lite.peak));
  peak("dump", static_cast<double>(dump_pair.ours.peak), static_cast<double>(dump_pair.lite.peak));
  if (ix_ours.done) peak("index build", static_cast<double>(ix_ours.peak), static_cast<double>(ix_lite.peak));
  return 0;
}

// The row count: QDBENCH_ROWS, else the first argument, else 200,000.
bool row_setting(int argc, char** argv) {
  const char* v = std::getenv("QDBENCH_ROWS");
  if ((v == nullptr || *v == '\0') && argc > 1) v = argv[1];
  if (v == nullptr || *v == '\0') return true;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < kLookups || n > 2000000) {
    std::fprintf(stderr, "qdbench: the row count %s is not a number from %d to 2000000\n", v, kLookups);
    return false;
  }
  g_rows = static_cast<int>(n);
  return true;
}

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--child-peak") == 0) return child_peak(argc, argv);
  if (!row_setting(argc, argv)) return 2;
  // A directory of this run's own, so two runs at once do not meet.
  std::string tmpl = (std::filesystem::temp_directory_path() / "qdbench.XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("qdbench: mkdtemp");
    return 1;
  }
  std::filesystem::path dir = tmpl;
  int code = bench_in(dir);
  if (std::getenv("QDBENCH_KEEP_DIR") == nullptr) std::filesystem::remove_all(dir);
  else std::fprintf(stderr, "qdbench: files kept in %s\n", dir.c_str());
  return code;
}
