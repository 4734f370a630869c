// chkrow: walks every table's row chain through the row-file image.  Rows
// are only ever appended, so a sound chain runs forward through the file;
// the walk stops at a link that goes back or leaves the file, so it always
// ends.  It checks the links both ways, the lengths, moved rows and their
// copies, that no row is in two chains, that the chain ends at the
// catalog's last row and that the live rows are as many as the catalog
// counts; it keeps the live rows for the index check.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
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

namespace {

// Which rows the chains walked so far hold, per odd address: one bit each
// (`owner` empty), or the table whose chain holds it (`owner` sized), which
// a row met twice needs for its problem line.
struct Owners {
  std::vector<uint64_t> bits;
  std::vector<uint8_t> owner;
};

// Walks every chain; false, having stopped, when `own` keeps bits only and
// a row turns out to be in two chains.
bool walk_chains(const DbImage& img, ChkRpt& r, Owners& own) {
  const int32_t end = F2CTL.end;  // within the file (chkcat)
  const bool named = !own.owner.empty();
  if (!named) own.bits.assign(static_cast<size_t>(end) / 128 + 1, 0);

  for (int t = 1; t <= RELTAB.count; ++t) {
    if (RELTAB.row_count[t] == -1) continue;  // a view has no rows
    std::string who = "table " + chkname(RELTAB.name[t]);
    RowLay lay = rowlay(t);
    // The moved rows met, with their copies, and those copies not yet
    // reached by the walk, lowest first.
    struct Moved {
      int32_t row, copy;
      bool found;
    };
    std::vector<Moved> moved;
    using Pending = std::pair<int32_t, size_t>;  // copy, its entry in `moved`
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> copies;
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
      const size_t slot = static_cast<size_t>(a - 1) / 2;
      if (named) {
        uint8_t& o = own.owner[slot];
        if (o != 0) {
          r.add(who + ": row " + num(a) + " is also in the chain of table " + chkname(RELTAB.name[o]));
          whole = false;
          break;
        }
        o = static_cast<uint8_t>(t);
      } else {
        uint64_t& word = own.bits[slot / 64];
        const uint64_t bit = uint64_t{1} << (slot % 64);
        if ((word & bit) != 0) return false;
        word |= bit;
      }
      // The copies of moved rows met so far that lie before this row are
      // not in the chain; one that is this row is.
      while (!copies.empty() && copies.top().first <= a) {
        auto [copy, i] = copies.top();
        copies.pop();
        if (copy == a) moved[i].found = true;
      }
      const RowHeader head = row_header_at(img.bytes(2, a - 1, kRowHeaderBytes));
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
      const uint8_t* p = img.bytes(2, a - 1, kRowHeaderBytes + body);
      if (len == 0) {
        int32_t copy = decode_moved_copy(MovedRowView(p, kMovedRowBytes));
        moved.push_back(Moved{a, copy, false});
        copies.emplace(copy, moved.size() - 1);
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
    // A copy is a later row of the table when the walk reached it after
    // the moved row.
    for (const Moved& m : moved)
      if (!m.found)
        r.add(who + ": moved row " + num(m.row) + " names its copy at " + num(m.copy) +
              ", which is not a later row of the table");
    r.rows += live;
  }
  return true;
}

}  // namespace

void chkrow(const DbImage& img, ChkRpt& r) {
  r.live.assign(static_cast<size_t>(RELTAB.count) + 1, {});
  if (!r.catalog_read) return;
  // A bit per row is enough until a row turns up in two chains; then the
  // walk starts again knowing each row's table, to name it.
  const size_t listed = r.problems.size();
  const int64_t count = r.problem_count, rows = r.rows;
  Owners own;
  if (walk_chains(img, r, own)) return;
  r.problems.resize(listed);
  r.problem_count = count;
  r.rows = rows;
  r.live.assign(static_cast<size_t>(RELTAB.count) + 1, {});
  own.bits = {};
  own.owner.assign(static_cast<size_t>(F2CTL.end) / 2 + 1, 0);
  (void)walk_chains(img, r, own);
}

std::vector<int16_t> rowdat(const DbImage& img, const LiveRow& row) {
  std::vector<int16_t> w(static_cast<size_t>(row.words));
  const uint8_t* d = img.bytes(2, row.data, 2 * row.words);
  for (int i = 0; i < row.words; ++i) w[static_cast<size_t>(i)] = get16(d + 2 * i);
  return w;
}

}  // namespace storage
