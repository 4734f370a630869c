// ldtabl: loading rows into a stored table.  The table's rows are copied
// into a new chain past the end of the row file and the loaded rows follow
// them; the indexes are built again over that chain (dokeys) and the change
// commits as a table change does (commit_change, dbcomt).  The computed
// columns are computed by the table change's own routine (expcmp) over the
// table's stored layout.
#include "define/change/ldtabl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/pool.h"
#include "define/change/chgtab.h"
#include "define/session/definition.h"
#include "define/tables/tablework.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/dbcomt.h"
#include "storage/files/dbstate.h"
#include "storage/rows/rowstore.h"
#include "storage/systables/sysrows.h"
#include "storage/systables/systab.h"
#include "values/types.h"

namespace define {

namespace {

constexpr int kWriteWindow = 1;
constexpr int kReadWindow = 2;

struct Load {
  int table = 0;
  int fixed = 0;  // words of the fixed places
  bool computed = false;
  storage::SysChain chain;
};
Load g;

uint8_t* word_at(int16_t* row, int k) { return reinterpret_cast<uint8_t*>(row + (k - 1)); }

// Words of the fixed places of table t, as its catalog lays them out.
int fixed_words(int t) {
  const storage::RelTab& r = storage::RELTAB;
  int words = 0;
  for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t]; ++c)
    words = std::max(words, storage::ATTTAB.word_pos[c] - 1 + storage::lenatt(c));
  return words;
}

// TableWork describing table t as stored, its computed columns' expressions
// in the store and pointed at the stored word positions.
bool work_from_table(int t) {
  TableWorkArea& w = TableWork;
  w.tableNo = static_cast<int16_t>(t);
  if (ldrel() != 0) return false;
  const storage::RelTab& r = storage::RELTAB;
  bool computed = false;
  for (int j = 1; j <= w.colCount; ++j) {
    int c = r.first_col[t] + j - 1;
    w.colWordPos[j] = storage::ATTTAB.word_pos[c];
    w.exprChanged[j] = storage::ATTTAB.type[c] < 0 ? 1 : 0;
    computed = computed || storage::ATTTAB.type[c] < 0;
  }
  w.fixedWords = static_cast<int16_t>(g.fixed);
  if (computed) exppnt();
  g.computed = computed;
  return true;
}

}  // namespace

bool ldscan(int table, const storage::RowVisitor& each) {
  const storage::RelTab& r = storage::RELTAB;
  if (table < 1 || table > r.count) return false;
  if (r.row_count[table] <= 0 || r.first_row[table] == 0) return true;
  const int32_t end = r.last_row[table];
  storage::RowWalk walk;
  storage::rwbeg(walk, kReadWindow, table);
  for (;;) {
    int position = 0, words = 0;
    const int got = storage::rwnext(walk, position, words);
    if (got == 0) break;
    if (got < 0) return false;
    const int32_t address = walk.address;
    if (address > end) break;  // past the table's last row: the chain ends
    each(core::POOL + position, std::min(words, kRowWords));
    if (address == end) break;
  }
  core::DBSTAT = 0;
  return true;
}

bool ldrules(std::vector<storage::RuleDef>& rules) {
  rules.clear();
  int t = 0;
  storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, core::keyword(storage::kRulesKeyword), 8, t);
  if (t == 0) return true;
  std::vector<storage::RuleRow> rows;
  bool ok = ldscan(t, [&](const int16_t* row, int words) {
    storage::RuleRow r;
    if (storage::rulrow(row, words, r)) rows.push_back(r);
  });
  if (!ok) return false;
  rules = storage::rulgrp(rows);
  return true;
}

int ldopen(int table, std::string& why) {
  g = Load{};
  const storage::RelTab& r = storage::RELTAB;
  if (table < 1 || table > r.count || r.row_count[table] < 0) {
    why = "it is not a table";
    return -1;
  }
  if (r.col_count[table] < 1 || r.first_col[table] < 1 ||
      r.first_col[table] + r.col_count[table] - 1 > storage::ATTTAB.count) {
    why = "its columns are damaged";
    return -1;
  }
  g.table = table;
  g.fixed = fixed_words(table);
  keep_catalog();
  if (!work_from_table(table)) {
    restore_catalog();
    why = "the table cannot be laid out (more than 80 columns)";
    return -1;
  }
  // The table's own rows first, as stored.
  if (storage::syscpy(kWriteWindow, table, [](uint8_t*, int) { return true; }, g.chain) != 0) {
    restore_catalog();
    why = "its rows cannot be copied (the row file cannot be read or written)";
    return -1;
  }
  return 0;
}

int ldrow(const std::vector<storage::Cell>& values, std::vector<int16_t>& row, std::string& why) {
  const storage::RelTab& r = storage::RELTAB;
  const storage::AttTab& a = storage::ATTTAB;
  const int first = r.first_col[g.table], n = r.col_count[g.table];
  static int16_t buf[kRowWords];
  std::memset(buf, 0, sizeof buf);
  int f = g.fixed;
  for (int j = 0; j < n; ++j) {
    const int c = first + j;
    const int type = std::abs(static_cast<int>(a.type[c]));
    const int wp = a.word_pos[c];
    const storage::Cell* v = static_cast<size_t>(j) < values.size() && a.type[c] > 0 ? &values[static_cast<size_t>(j)] : nullptr;
    const bool null = v == nullptr || v->null;
    uint8_t* target = word_at(buf, wp);
    if (type == values::kVarText) {
      int len = null ? 4 : static_cast<int>(v->bytes.size());
      int words = (std::max(len, 4) + 1) / 2;
      if (f + words > kRowWords) {
        why = "the row is longer than a row can be (2048 words)";
        return -1;
      }
      uint8_t* text = word_at(buf, f + 1);
      std::memset(text, ' ', static_cast<size_t>(2 * words));
      if (null) values::setnul(text);
      else std::memcpy(text, v->bytes.data(), static_cast<size_t>(len));
      buf[wp - 1] = static_cast<int16_t>(f + 1);
      buf[wp] = static_cast<int16_t>(len);
      f += words;
      continue;
    }
    if (type == values::kText) {
      std::memset(target, ' ', static_cast<size_t>(2 * storage::lenatt(c)));
      if (null) values::setnul(target);
      else std::memcpy(target, v->bytes.data(), std::min(v->bytes.size(), static_cast<size_t>(a.length[c])));
      continue;
    }
    if (null) values::setnul(target);
    else std::memcpy(target, v->bytes.data(), std::min(v->bytes.size(), static_cast<size_t>(values::typbyt(type))));
  }
  if (g.computed) {
    bool shown = true;  // no message: a value that cannot be computed is null
    expcmp(buf, std::max(f, g.fixed), shown);
  }
  int length = std::max(1, rowspr(f, g.fixed));
  row.assign(buf, buf + length);
  return 0;
}

int ldput(const std::vector<int16_t>& row) {
  storage::addrow(kWriteWindow, g.chain.last, row.data(), static_cast<int>(row.size()));
  if (core::DBSTAT != 0) return -1;
  if (g.chain.first == 0) g.chain.first = g.chain.last;
  ++g.chain.rows;
  return 0;
}

int32_t ldcount() { return g.chain.rows; }

int ldcomt(std::string& why) {
  storage::RelTab& r = storage::RELTAB;
  const int t = g.table;
  r.first_row[t] = g.chain.first;
  r.last_row[t] = g.chain.last;
  r.row_count[t] = g.chain.rows;
  // The rows have new addresses: every index is built again.
  for (int c = r.first_col[t]; c < r.first_col[t] + r.col_count[t]; ++c)
    if (storage::ATTTAB.root[c] != 0) storage::ATTTAB.root[c] = -1;
  if (!dokeys(t)) {
    restore_catalog();
    why = "an index cannot be built (more rows than an index can list, or the index file cannot be written)";
    return -1;
  }
  storage::DBSTATE.changed = 1;
  if (commit_change() != 0) {
    why = "the files cannot be written";
    return -1;
  }
  return 0;
}

void ldundo() {
  if (storage::change_pending()) restore_catalog();
}

}  // namespace define
