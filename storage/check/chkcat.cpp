// chkcat: reads the catalog image into the catalog records and checks it:
// the header and its section layout, the counts against their limits, every
// table's columns inside the column catalog and owned by that table alone,
// word positions and row lengths against the column types, first and last
// row addresses, readable passwords and the settings record's length.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "values/types.h"
#include "storage/catalog/catfile.h"

namespace storage {

namespace {

std::string num(int64_t n) { return std::to_string(n); }

// A password turned back from its stored form is typed text: no control
// characters.
bool readable(const char pw[8]) {
  // All eight bytes are tested, so a zero byte fails too, unlike in control_in. Bytes from 128 up
  // pass.
  for (int i = 0; i < 8; ++i) {
    uint8_t c = static_cast<uint8_t>(pw[i]);
    if (c < 32 || c == 127) return false;
  }
  return true;
}

// Zeros count as padding just like spaces, so a name of eight zero bytes is blank.
bool blank_name(const char n[8]) {
  for (int i = 0; i < 8; ++i)
    if (n[i] != ' ' && n[i] != '\0') return false;
  return true;
}

// Zero bytes pass here because names may be padded with them.
bool control_in(const char n[8]) {
  for (int i = 0; i < 8; ++i) {
    uint8_t c = static_cast<uint8_t>(n[i]);
    if ((c < 32 && c != 0) || c == 127) return true;
  }
  return false;
}

// Holds references to the file bytes and the report, so it must not outlive the call that made it.
// `end` and `nodes` have to be set, and RELTAB and ATTTAB filled, before table() runs, since it
// measures addresses, roots and columns against them.
struct Catalog {
  const std::vector<uint8_t>& f;
  ChkRpt& r;
  CatalogHeader h;
  int32_t end = 0;    // row-file end address
  int32_t nodes = 0;  // index nodes

  void header_layout(int t, int c) {
    // The catalogs follow the settings record, of either length.
    const int tables = 1098 + (h.length[2] == kShortSettingsBytes ? kShortSettingsBytes : kSettingsBytes);
    // Positions count from 1. Sections 3 to 5 are empty and have start 0 and length 0. The table
    // catalog moves with the settings length: after a short record of 102 bytes it starts at 1098
    // + 102 = 1200.
    const int16_t want_start[kSections] = {1, 138, 1098, 0, 0, 0, static_cast<int16_t>(tables),
                                           static_cast<int16_t>(tables + kTableRecBytes * t)};
    const int16_t want_len[kSections] = {kHeaderBytes, kReservedBytes, kSettingsBytes, 0, 0, 0,
                                         static_cast<int16_t>(kTableRecBytes * t),
                                         static_cast<int16_t>(kColumnRecBytes * c)};
    for (int s = 0; s < kSections; ++s) {
      int start = h.start[s], len = h.length[s];
      bool ok = start == want_start[s] && len == want_len[s];
      // The settings section has two valid lengths, so the plain comparison above would refuse a
      // short record.
      if (s == 2) ok = start == want_start[s] && (len == kSettingsBytes || len == kShortSettingsBytes);
      if (!ok)
        r.add("catalog: the header places section " + num(s) + " at position " + num(start) + " with " +
              num(len) + " bytes; expected position " + num(want_start[s]) + " with " +
              num(want_len[s]) + " bytes" + (s == 2 ? " (or 102)" : ""));
    }
  }

  // Bytes [at, at + n) of the file, or nullptr when they are not all there.
  const uint8_t* bytes(int64_t at, int64_t n) const {
    // The sum is formed in 64 bits so that a large position cannot wrap around. An empty range
    // inside the file gives a pointer, while a negative offset gives nullptr even for n = 0.
    if (at < 0 || n < 0 || at + n > static_cast<int64_t>(f.size())) return nullptr;
    return f.data() + at;
  }

  void settings() {
    int start = h.start[2], n = h.length[2];
    if (n != kSettingsBytes && n != kShortSettingsBytes) return;  // reported with the layout
    const uint8_t* p = bytes(start - 1, n);
    if (p == nullptr) {
      r.add("catalog: the settings record runs past the end of the catalog file");
      return;
    }
    // The buffer has the full length and starts as zeros, so the fields a short record lacks are
    // decoded as zero.
    uint8_t rec[kSettingsBytes] = {};
    std::memcpy(rec, p, static_cast<size_t>(n));
    decode_settings(rec);
  }

  // 0 stands for no row. Address a is byte a - 1 of the row file and rows start on two-byte words,
  // so real addresses are odd. With end = 100, address 99 passes while 100 and 101 fail.
  bool sound_row_address(int32_t a) const { return a == 0 || (a >= 1 && (a & 1) == 1 && a <= end); }

  // Checks table t and claims its column entries in `owner`, which is shared by the calls for all
  // tables. It returns early when the column range is unusable, because the loop below indexes
  // ATTTAB and `owner` with it.
  void table(int t, std::vector<int>& owner) {
    const RelTab& R = RELTAB;
    std::string who = "table " + chkname(R.name[t]);
    if (blank_name(R.name[t])) who = "table " + num(t);
    if (blank_name(R.name[t])) r.add("catalog: table " + num(t) + " has a blank name");
    else if (control_in(R.name[t])) r.add(who + ": the name holds control characters");
    int dup = 0;
    // Only the tables before t are searched, so when two tables share a name the problem is told
    // once, at the later one.
    if (!blank_name(R.name[t]) && ifind(R.name + 1, t - 1, R.name[t], 8, dup) != 0)
      r.add(who + ": the name is also used by table " + num(dup));
    if (!readable(R.read_pw[t])) r.add(who + ": the read password cannot be read (wrong key or damaged)");
    if (!readable(R.modify_pw[t])) r.add(who + ": the modify password cannot be read (wrong key or damaged)");

    // A row count of -1 marks a view, which has no rows of its own; anything lower is an error.
    bool view = R.row_count[t] == -1;
    if (R.row_count[t] < -1) r.add(who + ": the row count " + num(R.row_count[t]) + " is negative");
    int32_t first = R.first_row[t], last = R.last_row[t];
    if (!sound_row_address(first))
      r.add(who + ": the first row address " + num(first) + " is not a row address of the row file (odd, 1.." +
            num(end) + ")");
    if (!sound_row_address(last))
      r.add(who + ": the last row address " + num(last) + " is not a row address of the row file (odd, 1.." +
            num(end) + ")");
    if ((first == 0) != (last == 0))
      r.add(who + ": the first row address is " + num(first) + " but the last is " + num(last));
    if (first == 0 && R.row_count[t] > 0)
      r.add(who + ": the catalog counts " + num(R.row_count[t]) + " rows but names no first row");
    if (view && (first != 0 || last != 0)) r.add(who + ": a view with row addresses");

    int count = R.col_count[t], fc = R.first_col[t];
    if (count < 0) {
      r.add(who + ": the column count " + num(count) + " is negative");
      return;
    }
    if (count == 0) {
      r.add(who + ": the table has no columns");
      return;
    }
    // The last column is fc + count - 1: a table with first column 5 and 3 columns needs entries
    // 5..7.
    if (fc < 1 || static_cast<int64_t>(fc) + count - 1 > ATTTAB.count) {
      r.add(who + ": its columns " + num(fc) + ".." + num(static_cast<int64_t>(fc) + count - 1) +
            " lie outside the column catalog (1.." + num(ATTTAB.count) + ")");
      return;
    }
    std::vector<std::pair<int, int>> spans;  // word ranges of the columns
    int vartext = 0;
    int extent = 0;
    for (int c = fc; c < fc + count; ++c) {
      // The first table to claim an entry keeps it and later claimants are reported. Zero means
      // unclaimed, which chkcat looks for once all tables are done.
      if (owner[c] != 0) {
        r.add(who + ": column entry " + num(c) + " also belongs to table " + chkname(R.name[owner[c]]));
      } else {
        owner[c] = t;
      }
      column(who, t, c, fc, view);
      // A negative code marks a computed column; its size value gives the result type.
      int type = std::abs(static_cast<int>(ATTTAB.type[c]));
      // column() has already reported an unknown type or a bad position, so such columns are just
      // left out of the span checks.
      if (type < 1 || type > 8) continue;
      if (type == values::kVarText) ++vartext;
      int pos = ATTTAB.word_pos[c], words = lenatt(c);
      if (pos < 1) continue;
      // Spans include both ends: position 3 with 2 words covers 3..4.
      spans.emplace_back(pos, pos + words - 1);
      extent = std::max(extent, pos + words - 1);
    }
    // Once sorted by first word, the spans are all disjoint if no neighbours overlap, so comparing
    // neighbours is enough. Spans 1..4 and 3..6 are reported as sharing 3..4. One such line per
    // table is given.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
      if (spans[i].first <= spans[i - 1].second) {
        r.add(who + ": two columns share row words " + num(spans[i].first) + ".." +
              num(std::min(spans[i].second, spans[i - 1].second)));
        break;
      }
    if (view) return;
    int len = R.row_len[t];
    if (extent > kMaxRowWords)
      r.add(who + ": the columns need " + num(extent) + " row words (at most 2048)");
    if (vartext > 0) {
      // With VARTEXT columns the word is not a plain length but 2048 plus their number, so two of
      // them give 2050. It is therefore not compared with the extent.
      if (len != kMaxRowWords + vartext)
        r.add(who + ": the row length word is " + num(len) + "; a table with " + num(vartext) +
              " VARTEXT columns has " + num(kMaxRowWords + vartext));
    } else if (len < 1 || len > kMaxRowWords) {
      r.add(who + ": the row length " + num(len) + " is outside 1..2048 words");
    } else if (len < extent) {
      // Only a row that is too short is a problem; words beyond the last column are allowed.
      r.add(who + ": the row length " + num(len) + " words is shorter than its columns need (" + num(extent) +
            ")");
    }
  }

  void column(const std::string& who, int t, int c, int fc, bool view) {
    const AttTab& A = ATTTAB;
    std::string col = who + ", column " + (blank_name(A.name[c]) ? num(c - fc + 1) : chkname(A.name[c]));
    if (blank_name(A.name[c])) r.add(col + ": the name is blank");
    else if (control_in(A.name[c])) r.add(col + ": the name holds control characters");
    int dup = 0;
    // Searches only the columns of this table before c, so the same name in another table is no
    // clash.
    if (!blank_name(A.name[c]) && ifind(A.name + fc, c - fc, A.name[c], 8, dup) != 0)
      r.add(col + ": the name is used twice in the table");
    int type = std::abs(static_cast<int>(A.type[c]));
    if (type < 1 || type > 8) {
      r.add(col + ": unknown type code " + num(A.type[c]));
      return;
    }
    int len = A.length[c];
    // TEXT lengths count bytes, two to a row word, which makes 4096 the most a row of 2048 words
    // can hold.
    if (type == values::kText) {
      if (len < 1 || len > 2 * kMaxRowWords) r.add(col + ": the TEXT length " + num(len) + " is outside 1..4096");
    } else if (len != 1) {
      r.add(col + ": the declared length is " + num(len) + "; a column of this type has 1");
    }
    int pos = A.word_pos[c];
    // The column's last word must fit as well: two words at position 2047 end on 2048 and pass, at
    // 2048 they do not.
    if (pos < 1 || pos + lenatt(c) - 1 > kMaxRowWords)
      r.add(col + ": the word position " + num(pos) + " does not lie in a row of 2048 words");
    // Roots of -1 and 0 pass, as chkidx walks a tree only for a positive root. A view may not have
    // a positive one.
    int32_t root = A.root[c];
    if (root < -1 || root > nodes || (root > 0 && view))
      r.add(col + ": the index root " + num(root) + " is not a node of the index file (1.." + num(nodes) + ")");
    (void)t;
  }
};

}  // namespace

// Trailing spaces and zeros are cut and control characters, inner zeros included, become '?', so a
// damaged name cannot garble a problem line. A blank name gives an empty string.
std::string chkname(const char name[8]) {
  int n = 8;
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  std::string s(name, static_cast<size_t>(n));
  for (char& ch : s)
    if (static_cast<uint8_t>(ch) < 32 || ch == 127) ch = '?';
  return s;
}

void ChkRpt::add(const std::string& line) {
  // Counted even when the list is full, so the total stays right after lines stop being kept.
  ++problem_count;
  if (static_cast<int>(problems.size()) < kMaxListed) problems.push_back(line);
}

bool chkcat(const DbImage& img, ChkRpt& r, std::string& why) {
  // File 1 is the catalog; of the row file (2) and the index file (3) only the sizes are needed
  // here.
  return chkcat(img.file[1], img.size(2), img.size(3), r, why);
}

// Returns false, with `why` set, only when the file is too short or lacks the format mark. Other
// findings go into the report and the result is true, so callers must look at r.catalog_read to
// learn whether the tables were loaded.
bool chkcat(const std::vector<uint8_t>& f, int64_t rowbytes, int64_t idxbytes, ChkRpt& r, std::string& why) {
  reset_catalog();
  r.catalog_read = false;
  // Must come before decode_header, which is handed a span of exactly kHeaderBytes.
  if (f.size() < static_cast<size_t>(kHeaderBytes)) {
    why = "the catalog file is too short to be a database catalog";
    return false;
  }
  const CatalogHeader h = decode_header(std::span<const uint8_t, kHeaderBytes>(f.data(), kHeaderBytes));
  if (h.mark != kFormatMark) {
    why = "the catalog file has no database format mark";
    return false;
  }
  Catalog k{f, r, h};
  int t = h.tables, c = h.columns;
  if (t < 0 || t > kMaxTables) r.add("catalog: the header gives " + num(t) + " tables (0..80 allowed)");
  if (c < 0 || c > kMaxColumns) r.add("catalog: the header gives " + num(c) + " columns (0..800 allowed)");
  // The bad count is reported first and then limited, so that later sizes and loops stay in range:
  // 100 tables are reported and treated as 80.
  t = std::clamp(t, 0, kMaxTables);
  c = std::clamp(c, 0, kMaxColumns);
  if (t == 0 && c > 0) r.add("catalog: the header gives " + num(c) + " columns but no tables");
  k.header_layout(t, c);

  int32_t end = h.row_end, size = h.index_size;
  if (end < 0) r.add("catalog: the row file's end address " + num(end) + " is negative");
  else if (end > rowbytes)
    r.add("catalog: the row file should hold " + num(end) + " bytes but has " + num(rowbytes));
  if (size < 0 || size % kBtNodeBytes != 0)
    r.add("catalog: the index file size " + num(size) + " is not a whole number of 512-byte nodes");
  else if (size > idxbytes)
    r.add("catalog: the index file should hold " + num(size) + " bytes but has " + num(idxbytes));
  // Takes the smaller of what the header says and what the file holds, and 0 for a negative value,
  // so later checks do not follow addresses past the real data.
  k.end = static_cast<int32_t>(std::clamp<int64_t>(end, 0, rowbytes));
  // A partial node at the end is dropped: 1300 bytes give 2 nodes, and F3CTL.size becomes 1024.
  k.nodes = static_cast<int32_t>(std::clamp<int64_t>(size, 0, idxbytes) / kBtNodeBytes);
  F2CTL.end = k.end;
  F3CTL.size = k.nodes * kBtNodeBytes;

  std::memcpy(DBSTATE.owner_pw, h.owner_pw, 8);
  if (!readable(DBSTATE.owner_pw)) r.add("catalog: the owner password cannot be read (wrong key or damaged)");
  k.settings();

  // The table and column catalogs, where the header places them (as the
  // program reads them).
  int tstart = h.start[6], cstart = h.start[7];
  const uint8_t* tp = k.bytes(static_cast<int64_t>(tstart) - 1, static_cast<int64_t>(kTableRecBytes) * t);
  const uint8_t* cp = k.bytes(static_cast<int64_t>(cstart) - 1, static_cast<int64_t>(kColumnRecBytes) * c);
  if (t > 0 && tp == nullptr) {
    r.add("catalog: the table catalog runs past the end of the catalog file");
    // catalog_read is still false here, so chkidx and chkcmp return at once instead of working on
    // empty tables.
    return true;
  }
  if (t > 0 && c > 0 && cp == nullptr) {
    r.add("catalog: the column catalog runs past the end of the catalog file");
    return true;
  }
  const int settings = h.length[2] == kShortSettingsBytes ? kShortSettingsBytes : kSettingsBytes;
  int64_t want = kCatalogFixedBytes + settings + static_cast<int64_t>(kTableRecBytes) * t +
                 static_cast<int64_t>(kColumnRecBytes) * c;
  if (static_cast<int64_t>(f.size()) > want)
    r.add("catalog: " + num(static_cast<int64_t>(f.size()) - want) + " bytes follow the column catalog");
  RELTAB.count = static_cast<int16_t>(t);
  // Without tables the column count is set to 0, so the loop below does not touch `cp`, which may
  // be null in that case.
  ATTTAB.count = static_cast<int16_t>(t > 0 ? c : 0);
  for (int i = 1; i <= t; ++i) decode_table_rec(std::span<const uint8_t, kTableRecBytes>(tp + (i - 1) * kTableRecBytes, kTableRecBytes), i);
  for (int i = 1; i <= ATTTAB.count; ++i) decode_column_rec(std::span<const uint8_t, kColumnRecBytes>(cp + (i - 1) * kColumnRecBytes, kColumnRecBytes), i);

  // Entries are numbered from 1, hence the extra slot; slot 0 is unused.
  std::vector<int> owner(static_cast<size_t>(ATTTAB.count) + 1, 0);
  for (int i = 1; i <= t; ++i) k.table(i, owner);
  // Runs after every table has made its claims. A table whose column range was refused claims
  // nothing, so its columns can show up here too.
  for (int i = 1; i <= ATTTAB.count; ++i)
    if (owner[i] == 0) r.add("catalog: column entry " + num(i) + " (" + chkname(ATTTAB.name[i]) + ") belongs to no table");
  r.tables = t;
  // Says that the records were loaded, not that they are free of problems.
  r.catalog_read = true;
  return true;
}

}  // namespace storage
