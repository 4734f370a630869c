// The sample database of sampledb.h, built through the row store and the
// index routines as the program and its peers fill tables.
#include "support/sampledb.h"

#include <cstring>
#include <string>
#include <vector>

#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/rows/rowstore.h"
#include "expr/store/compcols.h"
#include "expr/parse/exppar.h"
#include "core/le.h"
#include "values/settings.h"
#include "values/types.h"
#include "storage/btree/btindex.h"

namespace qdtest {

namespace {

using namespace storage;

// Creates a database with three tables of fixed, repeatable contents, so tests can rely on known
// rows, nulls, repeated keys, deleted rows and moved rows. Catalog entries are written straight
// into RELTAB and ATTTAB under numbers chosen by the caller, and must be there, with their
// indexes, before rows are added. Each row is assembled as bytes, turned into words, stored,
// chained and indexed. A computed column's expression is stored last, which adds a fourth table,
// and the database is then closed.
void table(int t, const char* name, int row_len, int ncols, int first_col) {
  std::memset(RELTAB.name[t], ' ', 8);
  std::memcpy(RELTAB.name[t], name, std::strlen(name));
  RELTAB.row_len[t] = static_cast<int16_t>(row_len);
  RELTAB.col_count[t] = static_cast<int16_t>(ncols);
  RELTAB.first_col[t] = static_cast<int16_t>(first_col);
  RELTAB.row_count[t] = 0;
  RELTAB.first_row[t] = RELTAB.last_row[t] = 0;
  if (RELTAB.count < t) RELTAB.count = static_cast<int16_t>(t);
}

void column(int c, const char* name, int wp, int type, int len, bool key) {
  std::memset(ATTTAB.name[c], ' ', 8);
  // The catalog field is 8 bytes, blank filled and without a terminator, so a name may have at
  // most 8 characters.
  std::memcpy(ATTTAB.name[c], name, std::strlen(name));
  ATTTAB.word_pos[c] = static_cast<int16_t>(wp);
  ATTTAB.type[c] = static_cast<int16_t>(type);
  ATTTAB.length[c] = static_cast<int16_t>(len);
  ATTTAB.root[c] = 0;
  if (key) btinit(ATTTAB.root[c]);
  if (ATTTAB.count < c) ATTTAB.count = static_cast<int16_t>(c);
}

std::vector<int16_t> words_of(std::vector<uint8_t> b) {
  if (b.size() % 2 != 0) b.push_back(' ');
  std::vector<int16_t> w(b.size() / 2, 0);
  for (size_t i = 0; i < w.size(); ++i) w[i] = core::get16(b.data() + 2 * i);
  return w;
}

// Index keys of a row for every keyed column of table t.
void index_row(int t, const std::vector<int16_t>& w, int32_t address) {
  for (int c = RELTAB.first_col[t]; c < RELTAB.first_col[t] + RELTAB.col_count[t]; ++c) {
    if (ATTTAB.root[c] <= 0) continue;
    uint8_t v[2 * kMaxRowDataWords];
    int n = rowval(w.data(), static_cast<int>(w.size()), c, v);
    btadd(bthash(v, c, n), address, c);
  }
}

bool add(int t, const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> w = words_of(bytes);
  // addrow leaves the new address in last_row; the index keys need it, so they are added last.
  addrow(1, RELTAB.last_row[t], w.data(), static_cast<int>(w.size()));
  if (core::DBSTAT != 0) return false;
  int32_t a = RELTAB.last_row[t];
  if (RELTAB.first_row[t] == 0) RELTAB.first_row[t] = a;
  ++RELTAB.row_count[t];
  index_row(t, w, a);
  return core::DBSTAT == 0;
}

void text(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t n) {
  for (size_t i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(i < s.size() ? s[i] : ' ');
}

// A row of a VARTEXT table: the fixed part, then the text at the word after
// it, its position and length in the pair at word `pair`.
std::vector<uint8_t> with_text(std::vector<uint8_t> fixed, int pair, const std::string& s) {
  // The fixed part must have an even size. For PEOPLE it is 16 bytes, so the text starts at word
  // 9, and pair 7 puts position and length at bytes 12 and 14.
  int at = static_cast<int>(fixed.size()) / 2 + 1;
  core::put16(fixed.data() + 2 * (pair - 1), at);
  core::put16(fixed.data() + 2 * pair, static_cast<int>(s.size()));
  for (char ch : s) fixed.push_back(static_cast<uint8_t>(ch));
  if (fixed.size() % 2 != 0) fixed.push_back(' ');
  return fixed;
}

void null4(std::vector<uint8_t>& b, size_t at) { core::put32(b.data() + at, values::kNullMarker); }

}  // namespace

bool build_sample_db(const char* name, SampleDb& out) {
  DBSTATE.msg_switch = 0;
  if (dbmake(name, static_cast<int>(std::strlen(name))) != 0) return false;

  // ITEMS: every fixed type, four indexes.
  table(1, "ITEMS", 26, 8, 1);
  // Word positions follow from the widths: 2 words for ID, 6 for the 12 characters of NAME, and so
  // on up to 26 in all. The loop below writes each value at byte 2 * (position - 1), so both must
  // change together.
  column(1, "ID", 1, values::kInteger, 1, true);
  column(2, "NAME", 3, values::kText, 12, true);
  column(3, "PRICE", 9, values::kReal, 1, false);
  column(4, "DAY", 11, values::kDate, 1, false);
  column(5, "AT", 13, values::kTime, 1, false);
  column(6, "COST", 15, values::kCurrency, 1, true);
  column(7, "WEIGHT", 19, values::kDouble, 1, true);
  column(8, "TOTAL", 23, -values::kCurrency, 1, false);
  // PEOPLE: VARTEXT rows of varying length.
  table(2, "PEOPLE", kMaxRowWords + 1, 3, 9);
  column(9, "PID", 1, values::kInteger, 1, true);
  column(10, "NAME", 3, values::kText, 8, true);
  column(11, "NOTE", 7, values::kVarText, 1, false);
  // TYPES: one column of each type, no index.
  table(3, "TYPES", kMaxRowWords + 1, 8, 12);
  column(12, "I", 1, values::kInteger, 1, false);
  column(13, "R", 3, values::kReal, 1, false);
  column(14, "T", 5, values::kText, 10, false);
  column(15, "D", 10, values::kDate, 1, false);
  column(16, "TM", 12, values::kTime, 1, false);
  column(17, "C", 14, values::kCurrency, 1, false);
  column(18, "DB", 18, values::kDouble, 1, false);
  column(19, "V", 22, values::kVarText, 1, false);
  if (core::DBSTAT != 0) return false;

  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> b(52, 0);
    // 3001 is prime and does not divide 7919, so the 3000 remainders differ: rows 0, 1 and 2 get
    // 1, 1918 and 834. The one number from 1 to 3001 left out is 1085.
    core::put32(b.data(), (i * 7919) % 3001 + 1);  // distinct, in scattered order
    text(b, 4, "ITEM " + std::to_string(i % 250), 12);  // repeated: lists
    core::putf32(b.data() + 16, static_cast<float>(i) / 4.0f - 100.0f);
    core::put32(b.data() + 20, 2191090 + i % 400);
    core::put32(b.data() + 24, (i * 37) % 86400);
    values::curput(b.data() + 28, values::curfrom(static_cast<int64_t>(i % 97) * 125 - 3000));
    core::putf64(b.data() + 36, i * 1.5 - 700.0);
    // The row holds this plain i * 10; the expression stored for TOTAL further down is not
    // evaluated here.
    values::curput(b.data() + 44, values::curfrom(static_cast<int64_t>(i) * 10));
    // Every 50th row makes 60 nulls. The marker must be in place before add, which takes the index
    // key from these bytes.
    if (i % 50 == 0) null4(b, 28);  // null COST under the "Null" key
    if (!add(1, b)) return false;
  }
  out.items_rows = 3000;

  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> b(16, 0);
    core::put32(b.data(), 100 + i);
    text(b, 4, i % 3 == 0 ? "SMITH" : "PERSON" + std::to_string(i % 7), 8);
    if (!add(2, with_text(b, 7, "note " + std::string(static_cast<size_t>(i % 9), 'x')))) return false;
  }
  // Delete five rows and grow three (moved to the end of the chain).
  int32_t a = RELTAB.first_row[2];
  ROWWRK.current = a;
  for (int k = 0; k < 40; ++k) {
    int pos = 0, words = 0;
    // getrow moves a on to the next row before this one is deleted or moved, so the walk keeps its
    // place. Its 40 steps cover the rows as first added: k = 3, 11, 19, 27 and 35 are deleted, and
    // 5, 18 and 31 grow.
    getrow(1, a, pos, words);
    if (core::DBSTAT != 0) return false;
    if (k % 8 == 3) {
      delrow(2, pos);
    } else if (k % 13 == 5) {
      std::vector<uint8_t> b(static_cast<size_t>(words) * 2);
      std::memcpy(b.data(), core::POOL + pos, b.size());
      // Cutting back to the 16 fixed bytes drops the old note before the new one is appended. The
      // 37 new characters make a row of 27 words, where the longest old note, 13 characters, made
      // 15.
      b.resize(16);
      std::vector<int16_t> w = words_of(with_text(b, 7, "a much longer note than before, moved"));
      (void)putrow(2, pos, w.data(), static_cast<int>(w.size()));
    }
    if (core::DBSTAT != 0) return false;
    ROWWRK.current = a;
  }
  out.people_rows = RELTAB.row_count[2];

  struct TypesRow {
    int32_t i;
    float r;
    std::string t;
    int32_t d, tm;
    int64_t c;
    double db;
    std::string v;
    bool nulls;
  };
  // The values cover negatives, an empty text, quotes and commas, a byte above 127, a TEXT that
  // fills its 10 characters and a 60-character VARTEXT. The literal with \xE1 is split because the
  // e after it would be read as another hex digit.
  const TypesRow rows[] = {
      {1, 2.5f, "plain", 2191090, 3600, 12345, 0.125, "short", false},
      {-42, -0.75f, "a, comma", 2191091, 86399, -5, 1e6, "with \"quotes\"", false},
      {0, 0.0f, "", 2189970, 0, 0, -2.5, "", false},
      {7, 100.0f, "Stra\xE1" "e", 2191470, 45296, 99999999, 3.0, "line, and \"both\"", false},
      {0, 0, "", 0, 0, 0, 0, "", true},
      {999999999, 1e-3f, "ten chars!", 2201090, 60, -123456789, 123456.789, std::string(60, 'v'), false},
  };
  for (const TypesRow& tr : rows) {
    std::vector<uint8_t> b(46, 0);
    core::put32(b.data(), tr.i);
    core::putf32(b.data() + 4, tr.r);
    text(b, 8, tr.t, 10);
    core::put32(b.data() + 18, tr.d);
    core::put32(b.data() + 22, tr.tm);
    values::curput(b.data() + 26, values::curfrom(tr.c));
    core::putf64(b.data() + 34, tr.db);
    if (tr.nulls) {
      // Offsets 8 and 26 are missing here because TEXT takes the marker's text form and CURRENCY
      // has a null value of its own.
      for (size_t at : {0u, 4u, 18u, 22u, 34u}) null4(b, at);
      values::curput(b.data() + 26, values::curnul());
      std::memcpy(b.data() + 8, values::NULVAL.text, 4);
    }
    // A null VARTEXT is stored as a text of length 4 holding the marker; the explicit 4 keeps the
    // string from depending on a terminator.
    if (!add(3, tr.nulls ? with_text(b, 22, std::string(values::NULVAL.text, 4)) : with_text(b, 22, tr.v)))
      return false;
  }
  out.types_rows = 6;

  // COMPCOLS with the row of ITEMS.TOTAL, stored as the definition screens
  // store it.
  const char expr_text[] = "'COST' * 2 + 1";
  int rtype = 0, st = 0;
  expr::expbld(expr_text, static_cast<int>(sizeof expr_text - 1), 1, rtype, st);
  if (st != 0) return false;
  char col[8], tab[8];
  std::memcpy(col, "TOTAL   ", 8);
  std::memcpy(tab, "ITEMS   ", 8);
  expr::expput(1, col, tab, st);
  // The first expput creates COMPCOLS, which must come out as table 4 after the three above.
  if (st != 0 || RELTAB.count != 4) return false;

  // The catalog was filled directly, so the changed flag is set by hand before closing.
  DBSTATE.changed = 1;
  dbclos();
  return core::DBSTAT == 0;
}

}  // namespace qdtest
