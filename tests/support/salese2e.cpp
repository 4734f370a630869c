// The SALES end-to-end fixture.
#include "support/salese2e.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/dbstat.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/store/compcols.h"
#include "expr/parse/exppar.h"
#include "host/testing.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "support/test_session.h"
#include "ui/messages/message.h"
#include "values/convert.h"
#include "values/types.h"

namespace qdtest {

namespace {

using storage::ATTTAB;
using storage::RELTAB;

// Builds the database SALES from table specs in the test process, runs the built program over it,
// and reads the stored rows and indexes back. The make step fills the global catalog arrays RELTAB
// and ATTTAB directly, lays out each row from the word positions put there, chains and indexes it,
// and then stores the expressions. It ends by closing SALES, after which the program can run on
// the same directory. Reading rows back needs the database open again, while index contents come
// from the index file's bytes.
int text_length(const ColumnSpec& c) { return c.length > 0 ? c.length : 20; }

// Words of a column in the fixed part of the row.
int fixed_words(const ColumnSpec& c) {
  switch (c.type) {
    case values::kText:
      // Two characters go in a word and an odd length rounds up, so 5 characters take 3 words. The
      // floor of 2 leaves even a one-character column four bytes for a null marker.
      return std::max(2, (text_length(c) + 1) / 2);
    case values::kCurrency:
    case values::kDouble:
      return 4;
    default:
      return 2;  // the four-byte types; a VARTEXT column's position and length
  }
}

// The row bytes of `cells` for the columns of catalog table t.
std::vector<uint8_t> row_bytes(const TableSpec& layout, int t, const std::vector<Cell>& cells) {
  // The whole fixed part is sized first because VARTEXT texts are appended behind it. Word
  // positions count from 1, so word 3 is byte 4, and the catalog entries of t must already be
  // filled in.
  int fixed = 0;
  for (const ColumnSpec& c : layout.columns) fixed += fixed_words(c);
  std::vector<uint8_t> b(static_cast<size_t>(2 * fixed), 0);
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    const ColumnSpec& c = layout.columns[i];
    size_t at = static_cast<size_t>(2 * (ATTTAB.word_pos[RELTAB.first_col[t] + static_cast<int>(i)] - 1));
    const Cell& v = i < cells.size() ? cells[i] : std::nullopt;
    if (c.type == values::kVarText) {
      // The text after the fixed part: a null one is the marker, length 4.
      int place = static_cast<int>(b.size()) / 2 + 1;
      std::string s = v ? *v : std::string(4, '\0');
      if (!v) values::setnul(reinterpret_cast<uint8_t*>(s.data()));
      // With an 8-byte fixed part, "abc" goes to word 5 with length 3, and the padding below
      // brings the row to 12 bytes: two words at least for a text, and an even size so that the
      // next text starts on a word.
      core::put16(b.data() + at, place);
      core::put16(b.data() + at + 2, static_cast<int>(s.size()));
      b.insert(b.end(), s.begin(), s.end());
      while (b.size() < static_cast<size_t>(2 * place + 2) || b.size() % 2 != 0) b.push_back(' ');
      continue;
    }
    if (!v) {
      values::setnul(b.data() + at);
      continue;
    }
    if (c.type == values::kText) {
      size_t n = static_cast<size_t>(2 * fixed_words(c));
      for (size_t k = 0; k < n; ++k) b[at + k] = k < v->size() ? static_cast<uint8_t>((*v)[k]) : ' ';
      continue;
    }
    EXPECT_EQ(values::attmov(v->data(), static_cast<int>(v->size()), c.type, b.data() + at), 0)
        << layout.name << "." << c.name << " = " << *v;
  }
  return b;
}

void add_row(int t, const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> w(bytes.size() / 2);
  for (size_t k = 0; k < w.size(); ++k) w[k] = core::get16(bytes.data() + 2 * k);
  // addrow leaves the new row's address in last_row; the first such address also starts the chain
  // that rows_of follows.
  storage::addrow(1, RELTAB.last_row[t], w.data(), static_cast<int>(w.size()));
  ASSERT_EQ(core::DBSTAT, 0);
  int32_t a = RELTAB.last_row[t];
  if (RELTAB.first_row[t] == 0) RELTAB.first_row[t] = a;
  ++RELTAB.row_count[t];
  for (int c = RELTAB.first_col[t]; c < RELTAB.first_col[t] + RELTAB.col_count[t]; ++c) {
    if (ATTTAB.root[c] <= 0) continue;
    uint8_t v[2 * storage::kMaxRowDataWords];
    int n = storage::rowval(w.data(), static_cast<int>(w.size()), c, v);
    storage::btadd(storage::bthash(v, c, n), a, c);
    ASSERT_EQ(core::DBSTAT, 0);
  }
}

// Appends the table `layout` describes to the catalog with its rows and indexes.
void add_table(const TableSpec& layout) {
  int t = ++RELTAB.count;
  core::setfield(RELTAB.name[t], 8, layout.name);
  std::memcpy(RELTAB.read_pw[t], core::keyword(53), 8);
  std::memcpy(RELTAB.modify_pw[t], core::keyword(53), 8);
  // Taken before the loop raises ATTTAB.count, as a table's columns are numbered in one unbroken
  // run from here.
  RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
  RELTAB.col_count[t] = static_cast<int16_t>(layout.columns.size());
  RELTAB.row_count[t] = 0;
  RELTAB.first_row[t] = RELTAB.last_row[t] = 0;
  int word = 1, vartext = 0;
  for (const ColumnSpec& col : layout.columns) {
    int c = ++ATTTAB.count;
    core::setfield(ATTTAB.name[c], 8, col.name);
    // A negative type marks a computed column; its width still comes from the positive type in the
    // spec.
    ATTTAB.type[c] = static_cast<int16_t>(col.expression ? -col.type : col.type);
    ATTTAB.length[c] = static_cast<int16_t>(col.type == values::kText ? text_length(col) : 1);
    ATTTAB.word_pos[c] = static_cast<int16_t>(word);
    ATTTAB.root[c] = 0;
    if (col.index) {
      // The index must exist before the rows go in, since add_row makes keys just for columns
      // whose root is set.
      storage::btinit(ATTTAB.root[c]);
      ASSERT_EQ(core::DBSTAT, 0);
    }
    word += fixed_words(col);
    if (col.type == values::kVarText) ++vartext;
  }
  // word has ended one past the fixed part: an INTEGER and a TEXT of 8 give 1 + 2 + 4 = 7, so a
  // row length of 6.
  RELTAB.row_len[t] = static_cast<int16_t>(vartext > 0 ? storage::kMaxRowWords + vartext : word - 1);
  for (const auto& cells : layout.rows) {
    EXPECT_EQ(cells.size(), layout.columns.size()) << layout.name;
    add_row(t, row_bytes(layout, t, cells));
  }
}

}  // namespace

int32_t StoredRow::word32(int k) const {
  // Both halves must lie in the row: with 6 words, k = 5 is the last that can be read and k = 6
  // gives 0.
  if (k < 1 || static_cast<size_t>(k + 1) > words.size()) return 0;
  return core::get32(reinterpret_cast<const uint8_t*>(words.data() + (k - 1)));
}

std::string StoredRow::text(int k, int n) const {
  std::string s;
  for (int i = 0; i < n; ++i) {
    size_t w = static_cast<size_t>(k - 1 + i / 2);
    uint16_t v = w < words.size() ? static_cast<uint16_t>(words[w]) : 0;
    // The low byte is the earlier character, so 0x4241 reads as "AB"; bytes past the row's end
    // come out as NUL.
    s.push_back(static_cast<char>(i % 2 == 0 ? v & 0xFF : v >> 8));
  }
  return s;
}

std::optional<std::string> StoredRow::vartext(int k) const {
  int place = static_cast<size_t>(k) <= words.size() ? words[static_cast<size_t>(k - 1)] : 0;
  int length = static_cast<size_t>(k + 1) <= words.size() ? words[static_cast<size_t>(k)] : 0;
  // An ordinary four-character text has length 4 too, so the bytes at the place must also be the
  // marker.
  if (length == 4 && is_null(place)) return std::nullopt;
  return text(place, length);
}

bool StoredRow::is_null(int k) const { return word32(k) == values::kNullMarker; }

void SalesE2E::make_sales(const std::vector<TableSpec>& tables) {
  ASSERT_TRUE(start_session(dir_.path(), {.msglib = true,
                                           .msgprg = true,
                                           .settings = true,
                                           .pool = SessionFiles::kPoolIfMissing}));
  ASSERT_EQ(storage::dbmake("SALES", 5), 0);
  for (const TableSpec& t : tables) {
    add_table(t);
    // An ASSERT in add_table returns from that function alone, so its failure has to be looked for
    // here.
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The expressions, as the column screen stores them (COMPCOLS is made by
  // the first).
  for (const TableSpec& t : tables) {
    for (const ColumnSpec& c : t.columns) {
      if (!c.expression) continue;
      int tn = table_no(t.name), type = 0, st = 0;
      // expput below is given no expression, so it must directly follow the expbld for the same
      // column.
      expr::expbld(c.expression, static_cast<int>(std::strlen(c.expression)), tn, type, st);
      ASSERT_EQ(st, 0) << t.name << "." << c.name << ": " << c.expression;
      char col[8], tab[8];
      core::setfield(col, 8, c.name);
      core::setfield(tab, 8, t.name);
      expr::expput(1, col, tab, st);
      ASSERT_EQ(st, 0) << t.name << "." << c.name;
    }
  }
  // The catalog arrays were written directly, so the changed flag is set by hand before the flush.
  storage::DBSTATE.changed = 1;
  storage::dbflsh(0);
  ASSERT_EQ(core::DBSTAT, 0);
  storage::dbclos();
}

// The catalog, pool and database state are globals of the test process and would otherwise carry
// over into the next test.
void SalesE2E::TearDown() { shell::reset_all(); }

RunResult SalesE2E::run(const std::string& input) {
  RunOptions o;
  o.args = {"-R"};
  o.input = input;
  o.cwd = dir_.path();
  return run_qd(o);
}

RunResult SalesE2E::check() {
  RunOptions o;
  o.args = {"--check", "SALES"};
  o.cwd = dir_.path();
  return run_qd(o);
}

std::string SalesE2E::text(int number) {
  char buf[80];
  int n = ui::msgtxt(buf, number, 80);
  return core::trimmed(buf, n);
}

void SalesE2E::tmux_definition_menu(std::unique_ptr<Tmux>& t) {
  ASSERT_TRUE(tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  // The caller's pointer owns the session, so it outlives this function. Below, each key waits for
  // the text of the screen it is meant for; sent earlier, it could reach the wrong one.
  t = std::make_unique<Tmux>(tmux_program_command(dir_.path()), dir_.path(), 80, 25);
  ASSERT_TRUE(t->ok());
  ASSERT_TRUE(t->wait_for(text(206))) << t->capture();
  t->send_keys({"2", "Enter"});
  ASSERT_TRUE(t->wait_for("SALES")) << t->capture();
  t->send_keys({"Enter"});
  ASSERT_TRUE(t->wait_for(text(217))) << t->capture();
}

::testing::AssertionResult SalesE2E::open_sales() {
  host::start_for_tests(dir_.path());
  if (core::POOL == nullptr) core::bfinit();
  if (storage::dbopen("SALES", 5) != 0)
    return ::testing::AssertionFailure() << "SALES not opened, status " << core::DBSTAT;
  return ::testing::AssertionSuccess();
}

void SalesE2E::close_sales() { storage::dbclos(); }

int SalesE2E::table_no(const char* name) {
  char n[8];
  core::setfield(n, 8, name);
  for (int t = 1; t <= RELTAB.count; ++t)
    if (std::memcmp(RELTAB.name[t], n, 8) == 0) return t;
  return 0;
}

int SalesE2E::column_no(int table, const char* name) {
  // A 0 from table_no can be passed straight in and gives 0.
  if (table < 1 || table > RELTAB.count) return 0;
  char n[8];
  core::setfield(n, 8, name);
  for (int c = RELTAB.first_col[table]; c < RELTAB.first_col[table] + RELTAB.col_count[table]; ++c)
    if (std::memcmp(ATTTAB.name[c], n, 8) == 0) return c;
  return 0;
}

std::vector<StoredRow> SalesE2E::rows_of(int table) {
  std::vector<StoredRow> out;
  int32_t next = RELTAB.first_row[table];
  // One row more than the count may be read: with a count of 3, a chain that runs on stops at 4
  // rows, so the mismatch shows and the loop still ends.
  while (next != 0 && out.size() <= static_cast<size_t>(std::max(0, RELTAB.row_count[table]))) {
    int32_t at = next;
    int position = 0, words = 0;
    // getrow moves next on to the following row, hence the saved address. The words are copied out
    // of the shared pool, so they stay usable after close_sales.
    storage::getrow(2, next, position, words);
    if (core::DBSTAT != 0) break;
    out.push_back({at, std::vector<int16_t>(core::POOL + position, core::POOL + position + words)});
  }
  // A read error just shortens the list; its status is cleared so that later checks start from 0.
  core::DBSTAT = 0;
  return out;
}

std::vector<int32_t> SalesE2E::index_rows(int32_t root) const {
  std::vector<int32_t> out;
  const std::string f = file_bytes("SALES3.QDF");
  auto node = [&](int32_t n) -> const uint8_t* {
    size_t at = static_cast<size_t>(n - 1) * storage::kBtNodeBytes;
    return n >= 1 && at + storage::kBtNodeBytes <= f.size() ? reinterpret_cast<const uint8_t*>(f.data()) + at
                                                             : nullptr;
  };
  // Depth-first through the index nodes (a negative pointer is a child);
  // a leaf entry lists its row, or the items of its list.
  auto walk = [&](auto&& self, int32_t n, int depth) -> void {
    // The depth limit ends a walk caught in a cycle. A failed ASSERT returns from this call alone,
    // leaving a partial result beside the recorded failure.
    const uint8_t* p = node(n);
    ASSERT_NE(p, nullptr) << "node " << n << " outside the index file";
    ASSERT_LE(depth, storage::kBtLevels);
    for (int i = 0; i < storage::kBtEntries; ++i) {
      const uint8_t* e = p + storage::kBtEntryBytes * i;
      int32_t key = core::get32(e), ptr = core::get32(e + 4), list = core::get32(e + 8);
      // Tested before the sentinel because a sentinel entry can itself point to a child, which
      // must be walked before the break below.
      if (ptr < 0) {
        self(self, -ptr, depth + 1);
      } else if (key != storage::kBtSentinel) {
        if (ptr == 0 && list == 0) break;
        if (list == 0) out.push_back(ptr);
        // A list position packs a node number and a 1-based item number. Each item holds the next
        // position, then a row address; the cap on collected addresses bounds a list that loops.
        for (int32_t pos = list; pos > 0 && out.size() < 1000000;) {
          int32_t ln = 0;
          int item = 0;
          storage::btunpk(pos, ln, item);
          const uint8_t* l = node(ln);
          ASSERT_NE(l, nullptr) << "list node " << ln << " outside the index file";
          ASSERT_TRUE(item >= 1 && item <= storage::kBtItems);
          const uint8_t* it = l + storage::kBtItemBytes * (item - 1);
          if (core::get32(it + 4) != 0) out.push_back(core::get32(it + 4));
          pos = core::get32(it);
        }
      }
      if (key == storage::kBtSentinel) break;
    }
  };
  if (root > 0) walk(walk, root, 1);
  return out;
}

}  // namespace qdtest
