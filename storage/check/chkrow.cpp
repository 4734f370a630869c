// chkrow: walks every table's row chain through the row-file image.  Rows
// are only ever appended, so a sound chain runs forward through the file;
// the walk stops at a link that goes back or leaves the file, so it always
// ends.  It checks the links both ways, the lengths, moved rows and their
// copies, that no row is in two chains, that the chain ends at the
// catalog's last row and that the live rows are as many as the catalog
// counts; it keeps the live rows for the index check.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "core/le.h"
#include "values/types.h"

namespace storage {

namespace {

using core::get16;
using core::get32;

std::string num(int64_t n) { return std::to_string(n); }

}  // namespace

RowLay rowlay(int t) {
  RowLay l;
  int fc = RELTAB.first_col[t], n = RELTAB.col_count[t];
  if (n < 1 || fc < 1 || fc + n - 1 > ATTTAB.count) return l;
  for (int c = fc; c < fc + n; ++c) {
    int type = std::abs(static_cast<int>(ATTTAB.type[c]));
    int pos = ATTTAB.word_pos[c];
    if (type < 1 || type > 8 || pos < 1 || pos + lenatt(c) - 1 > kMaxRowWords) continue;
    l.extent = std::max(l.extent, pos + lenatt(c) - 1);
    if (type == values::kVarText) l.vartext.push_back(pos);
  }
  return l;
}

bool vtfits(const uint8_t* d, int words, int pos) {
  if (pos + 1 > words) return true;
  int at = get16(d + 2 * (pos - 1)), n = get16(d + 2 * pos);
  return n >= 0 && (n == 0 || (at >= 1 && at + (n + 1) / 2 - 1 <= words));
}

void chkrow(const DbImage& img, ChkRpt& r) {
  r.live.assign(static_cast<size_t>(RELTAB.count) + 1, {});
  if (!r.catalog_read) return;
  const std::vector<uint8_t>& f = img.file[2];
  const int32_t end = F2CTL.end;  // within the file (chkcat)
  // The table whose chain holds the row starting at each odd address.
  std::vector<uint8_t> owner(static_cast<size_t>(end) / 2 + 1, 0);

  for (int t = 1; t <= RELTAB.count; ++t) {
    if (RELTAB.row_count[t] == -1) continue;  // a view has no rows
    std::string who = "table " + chkname(RELTAB.name[t]);
    RowLay lay = rowlay(t);
    std::vector<std::pair<int32_t, int32_t>> moved;  // row, its copy
    int64_t live = 0;
    int32_t a = RELTAB.first_row[t], prev = 0;
    bool whole = true;  // the walk reached a next link of 0
    while (a != 0) {
      if (a < 1 || (a & 1) == 0 || static_cast<int64_t>(a) + kRowHeaderBytes - 1 > end) {
        r.add(who + ": the chain leads " + (prev == 0 ? std::string("from the catalog") : "from row " + num(prev)) +
              " to address " + num(a) + ", which is not a row of the row file");
        whole = false;
        break;
      }
      uint8_t& o = owner[static_cast<size_t>(a - 1) / 2];
      if (o != 0) {
        r.add(who + ": row " + num(a) + " is also in the chain of table " + chkname(RELTAB.name[o]));
        whole = false;
        break;
      }
      o = static_cast<uint8_t>(t);
      const uint8_t* p = f.data() + (a - 1);
      const RowHeader head = row_header_at(p);
      int32_t next = head.next, back = head.prev;
      int len = head.length;
      if (back != prev)
        r.add(who + ": row " + num(a) + " links back to " + num(back) + " instead of " +
              (prev == 0 ? std::string("0 (the first row)") : "row " + num(prev)));
      int body = len > 0 ? len : (len < 0 ? -len : 4);
      if (body > 2 * kMaxRowDataWords) {
        r.add(who + ": row " + num(a) + " has the length " + num(len) + " (at most 4096 bytes)");
        whole = false;
        break;
      }
      if (static_cast<int64_t>(a) + kRowHeaderBytes + body - 1 > end) {
        r.add(who + ": row " + num(a) + " runs past the end of the row file");
        whole = false;
        break;
      }
      if (len % 2 != 0) r.add(who + ": row " + num(a) + " has an odd length " + num(len));
      if (len == 0) {
        int32_t copy = decode_moved_copy(MovedRowView(p, kMovedRowBytes));
        moved.emplace_back(a, copy);
      } else if (len > 0) {
        // An odd length (reported above) leaves its last byte out, so the
        // words taken never reach past the row's bytes.
        int words = len / 2;
        const uint8_t* d = p + kRowHeaderBytes;
        if (words < lay.extent)
          r.add(who + ": row " + num(a) + " holds " + num(words) + " words; its columns need " + num(lay.extent));
        for (int pos : lay.vartext)
          if (!vtfits(d, words, pos))
            r.add(who + ": row " + num(a) + " places a VARTEXT text of " + num(get16(d + 2 * pos)) +
                  " characters at word " + num(get16(d + 2 * (pos - 1))) + ", outside its " + num(words) +
                  " words");
        r.live[static_cast<size_t>(t)].push_back(
            LiveRow{a, a - 1 + kRowHeaderBytes, static_cast<int16_t>(words)});
        ++live;
      }
      if (next != 0 && next <= a) {
        r.add(who + ": the chain goes back from row " + num(a) + " to row " + num(next) + " (a loop)");
        whole = false;
        break;
      }
      if (next != 0 && static_cast<int64_t>(next) < static_cast<int64_t>(a) + kRowHeaderBytes + body)
        r.add(who + ": row " + num(next) + " starts inside row " + num(a));
      prev = a;
      a = next;
    }
    if (whole && prev != RELTAB.last_row[t])
      r.add(who + ": the chain ends at row " + num(prev) + " but the catalog's last row is " +
            num(RELTAB.last_row[t]));
    // A count without a first row is the catalog's own contradiction
    // (chkcat tells it).
    if (live != RELTAB.row_count[t] && RELTAB.first_row[t] != 0)
      r.add(who + ": " + num(live) + " live rows found, the catalog counts " + num(RELTAB.row_count[t]));
    for (auto [row, copy] : moved) {
      bool later = copy > row && (copy & 1) == 1 && copy <= end &&
                   owner[static_cast<size_t>(copy - 1) / 2] == static_cast<uint8_t>(t);
      if (!later)
        r.add(who + ": moved row " + num(row) + " names its copy at " + num(copy) +
              ", which is not a later row of the table");
    }
    r.rows += live;
  }
}

std::vector<int16_t> rowdat(const DbImage& img, const LiveRow& row) {
  std::vector<int16_t> w(static_cast<size_t>(row.words));
  const uint8_t* d = img.file[2].data() + row.data;
  for (int i = 0; i < row.words; ++i) w[static_cast<size_t>(i)] = get16(d + 2 * i);
  return w;
}

}  // namespace storage
