// dbcmpt: compaction of the open database.  The new row file gets every
// table's live rows, table after table, written front to back as the row
// store's own appends lay them out;
// every index is built anew over them in one pass (BtBuilder); the catalog is
// written whole to its new file with the new addresses and roots.  All three
// are made durable before the marker commits the compaction, and only then
// do they take the old files' places (cmpswp).
#include "storage/commit/dbcmpt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/le.h"
#include "storage/btree/btree.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/cmpswp.h"
#include "storage/commit/dbcomt.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "values/types.h"
#include "storage/rows/rowfile.h"

namespace storage {

namespace {

constexpr int64_t kProgressRows = 4096;

CompactHook g_hook = nullptr;

void step(int n) {
  if (g_hook != nullptr) g_hook(n);
}

// A row buffer: the data words of one live row, zero past them.  Only the
// words the row before left behind are cleared.
struct RowBuf {
  int16_t w[kMaxRowDataWords] = {};
  int dirty = 0;  // words from the start that may be non-zero
};

}  // namespace

RowSize cmpsize(int t) {
  RowSize s;
  s.fixed_length = RELTAB.row_len[t] <= kMaxRowDataWords;
  for (int c = RELTAB.first_col[t]; c < RELTAB.first_col[t] + RELTAB.col_count[t]; ++c) {
    if (c < 1 || c > kMaxColumns) continue;
    const int wp = ATTTAB.word_pos[c];
    if (wp < 1) continue;
    s.extent = std::max(s.extent, wp + lenatt(c) - 1);
    if (std::abs(static_cast<int>(ATTTAB.type[c])) == values::kVarText && wp + 1 <= kMaxRowDataWords)
      s.vartext.push_back(wp);
  }
  return s;
}

int cmpwords(const RowSize& s, int t, const int16_t* row, int words) {
  // The words the values use: the fixed part, and each VARTEXT text where
  // the row places it.
  int used = s.extent;
  for (int wp : s.vartext) {
    const int at = row[wp - 1], chars = row[wp];
    if (at >= 1 && chars > 0) used = std::max(used, at + (chars + 1) / 2 - 1);
  }
  used = std::min(used, words);
  const int n = std::max(s.fixed_length ? static_cast<int>(RELTAB.row_len[t]) : lenrow(t, row, 0), used);
  return std::clamp(n, 1, kMaxRowDataWords);
}

namespace {

// A live row's data words out of the image into `row`; how many there are.
int load_row(const DbImage& img, const LiveRow& lr, RowBuf& row) {
  const int words = std::clamp<int>(lr.words, 0, kMaxRowDataWords);
  const uint8_t* d = img.bytes(2, lr.data, 2 * words);
  for (int w = 0; w < words; ++w) row.w[w] = core::get16(d + 2 * w);
  if (row.dirty > words) std::memset(row.w + words, 0, sizeof(int16_t) * static_cast<size_t>(row.dirty - words));
  row.dirty = words;
  return words;
}

// The indexed columns of table t (their roots name a tree; with `pending`
// also those whose index is still to be built).
std::vector<int> indexed(int t, bool pending) {
  std::vector<int> cols;
  for (int c = RELTAB.first_col[t]; c < RELTAB.first_col[t] + RELTAB.col_count[t]; ++c)
    if (c >= 1 && c <= ATTTAB.count && (ATTTAB.root[c] > 0 || (pending && ATTTAB.root[c] == -1))) cols.push_back(c);
  return cols;
}

// Index nodes a tree over `rows` rows takes at most: its leaves, the inner
// levels above them and the list nodes of repeated keys.
int64_t index_nodes(int64_t rows) {
  int64_t nodes = 0;
  for (int64_t level = (rows + 1 + kBtEntries - 1) / kBtEntries;; level = (level + kBtEntries - 1) / kBtEntries) {
    nodes += level;
    if (level <= 1) break;
  }
  return nodes + rows / kBtItems + 1;
}

// A file of no rows or no nodes holds one zero byte, as a new database's.
bool at_least_one_byte(int16_t handle, int32_t used) {
  if (used > 0) return true;
  static const uint8_t zero = 0;
  return core::dseek(handle, 0, 0) == 0 && core::dwrite(handle, &zero, 1) == 1;
}

// The new files and the old hold while a compaction runs.
struct Run {
  int16_t old_rows = -1, old_index = -1;
  int16_t rows = -1, index = -1;  // the new files, while they are written
};

// Not committed: the new files go, the old ones are let go unwritten and
// the database is closed.
int give_up(Run& run, std::string& why, const std::string& what) {
  why = what;
  (void)close_handle(run.rows);
  (void)close_handle(run.index);
  F2CTL = F2Ctl{};
  F3CTL = F3Ctl{};
  cmpclr();
  (void)close_handle(run.old_rows);
  (void)close_handle(run.old_index);
  (void)close_handle(F1CTL.handle);
  DBSTATE.open_flag = 0;
  core::DBSTAT = core::kDbFileFailed;
  return -1;
}

// The new row file, written front to back: each row's header and data go
// into a buffer that is written out when full.  A table's rows lie one after
// the other, so a row's next link is known when it is written (the address
// right after it, 0 for the table's last row): the bytes are those the row
// store's own appends give.  The checksum of the file is kept as it goes.
class RowOut {
 public:
  explicit RowOut(int16_t handle) : handle_(handle) { buf_.reserve(kBufBytes); }
  // Appends a row of `words` data words after `prev` (0 for the first of a
  // table); its address, or 0 when the file would pass 2^31 - 1 bytes or a
  // write failed.
  int32_t add(const int16_t* row, int words, int32_t prev, bool last) {
    const int bytes = 2 * words;
    if (end_ > INT32_MAX - (bytes + kRowHeaderBytes)) return 0;
    const int32_t at = end_ + 1;
    const size_t from = buf_.size();
    buf_.resize(from + kRowHeaderBytes + static_cast<size_t>(bytes));
    uint8_t* p = buf_.data() + from;
    put_row_header(RowHeader{last ? 0 : at + kRowHeaderBytes + bytes, prev, static_cast<int16_t>(bytes)}, p);
    for (int w = 0; w < words; ++w) core::put16(p + kRowHeaderBytes + 2 * w, row[w]);
    end_ += kRowHeaderBytes + bytes;
    if (buf_.size() >= kBufBytes && !flush()) return 0;
    return at;
  }
  // Writes what the buffer holds; a file of no rows gets the one zero byte
  // of a new database.  False when a write failed.
  [[nodiscard]] bool flush() {
    if (end_ == 0 && buf_.empty() && !wrote_any_) buf_.push_back(0);
    size_t done = 0;
    while (done < buf_.size()) {
      const int n = static_cast<int>(std::min<size_t>(buf_.size() - done, kWriteBytes));
      if (core::dwrite(handle_, buf_.data() + done, n) != n) return false;
      done += static_cast<size_t>(n);
    }
    crc_ = crc32(buf_.data(), buf_.size(), crc_);
    size_ += static_cast<int32_t>(buf_.size());
    wrote_any_ = wrote_any_ || !buf_.empty();
    buf_.clear();
    return true;
  }
  int32_t end() const { return end_; }
  int32_t size() const { return size_; }
  uint32_t crc() const { return crc_; }

 private:
  static constexpr size_t kBufBytes = size_t{1} << 20;
  static constexpr int kWriteBytes = 65024;  // a DOS transfer
  int16_t handle_;
  std::vector<uint8_t> buf_;
  int32_t end_ = 0, size_ = 0;
  uint32_t crc_ = 0;
  bool wrote_any_ = false;
};

// Copies table t's live rows into the new row file and builds its indexes.
// "" when done, else what failed.
std::string copy_table(const DbImage& img, const ChkRpt& r, int t, CmpProgress progress, bool pending, RowOut& out) {
  static RowBuf buf;
  static uint8_t value[2 * kMaxRowDataWords];
  int16_t* const row = buf.w;
  const std::vector<LiveRow>& live = r.live[static_cast<size_t>(t)];
  const std::vector<int> cols = indexed(t, pending);
  const RowSize size = cmpsize(t);
  std::vector<std::unique_ptr<BtBuilder>> keys;
  for (size_t k = 0; k < cols.size(); ++k)
    keys.push_back(std::make_unique<BtBuilder>(std::abs(ATTTAB.type[cols[k]]), static_cast<int>(k), bt_batch()));
  // The keys the check worked out from the same rows, where it kept them.
  std::vector<const int32_t*> known(cols.size(), nullptr);
  for (size_t k = 0; k < cols.size(); ++k) {
    const size_t c = static_cast<size_t>(cols[k]);
    if (c < r.keys.size() && r.keys[c].size() == live.size()) known[k] = r.keys[c].data();
  }
  int32_t first = 0, last = 0;
  const int64_t total = static_cast<int64_t>(live.size());
  for (int64_t i = 0; i < total; ++i) {
    const LiveRow& lr = live[static_cast<size_t>(i)];
    const int words = load_row(img, lr, buf);
    const int n = cmpwords(size, t, row, words);
    last = out.add(row, n, last, i + 1 == total);
    if (last == 0) return "the new row file " + cmpnew(2) + " cannot be written";
    if (first == 0) first = last;
    for (size_t k = 0; k < cols.size(); ++k) {
      int32_t key = 0;
      if (known[k] != nullptr) {
        key = known[k][i];
      } else {
        int len = rowval(row, n, cols[k], value);
        key = bthash(value, cols[k], len);
      }
      if (!keys[k]->add(key, last)) return "the sort file " + keys[k]->run_file() + " cannot be written";
    }
    if (progress != nullptr && ((i + 1) % kProgressRows == 0 || i + 1 == total)) progress(t, i + 1, total);
  }
  RELTAB.first_row[t] = first;
  RELTAB.last_row[t] = last;
  RELTAB.row_count[t] = static_cast<int32_t>(total);
  for (size_t k = 0; k < cols.size(); ++k) {
    const int c = cols[k];
    int32_t root = 0;
    keys[k]->finish(root);
    keys[k].reset();
    if (core::DBSTAT != 0 || root <= 0)
      return "the index of column " + chkname(ATTTAB.name[c]) + " of table " + chkname(RELTAB.name[t]) +
             (btfull() ? " does not fit in" : " cannot be written to") + " the new index file " + cmpnew(3);
    ATTTAB.root[c] = root;
  }
  return "";
}

}  // namespace

void set_compact_hook(CompactHook hook) { g_hook = hook; }

bool dbimage(DbImage& img, bool index, bool streamed) {
  img = DbImage{};
  const int16_t handles[4] = {-1, F1CTL.handle, F2CTL.handle, index ? F3CTL.handle : int16_t{-1}};
  for (int d = 1; d <= 3; ++d) {
    img.path[d] = dbfile(static_cast<char>('0' + d));
    // An index file not there reads as empty.
    img.present[d] = handles[d] >= 0;
    if (handles[d] < 0) continue;
    if (streamed && d > 1 ? !dbstrm(img, d, handles[d]) : !chkred(handles[d], img.file[d])) return false;
  }
  return true;
}

int cmpwords(int t, const int16_t* row, int words) { return cmpwords(cmpsize(t), t, row, words); }

int64_t cmpneed(const DbImage& img, const ChkRpt& r, bool pending) {
  static RowBuf buf;
  int64_t bytes = img.size(1) + 2;
  for (int t = 1; t <= RELTAB.count && static_cast<size_t>(t) < r.live.size(); ++t) {
    const auto& live = r.live[static_cast<size_t>(t)];
    const RowSize size = cmpsize(t);
    for (const LiveRow& lr : live) {
      // A row without VARTEXT places gets its size from its length alone.
      const int words = size.vartext.empty() ? std::clamp<int>(lr.words, 0, kMaxRowDataWords) : load_row(img, lr, buf);
      bytes += kRowHeaderBytes + 2 * cmpwords(size, t, buf.w, words);
    }
    bytes += static_cast<int64_t>(indexed(t, pending).size()) * index_nodes(static_cast<int64_t>(live.size())) * kBtNodeBytes;
  }
  return bytes;
}

int dbcmpt(const DbImage& img, const ChkRpt& r, CmpProgress progress, CmpMarker& made, std::string& why,
           bool pending) {
  why.clear();
  core::DBSTAT = 0;
  Run run;
  run.old_rows = F2CTL.handle;
  run.old_index = F3CTL.handle;
  if (!(DBSTATE.open_flag & 1) || r.live.size() < static_cast<size_t>(RELTAB.count) + 1)
    return give_up(run, why, "the database is not open");
  // From here on nothing may flush the engine's records into the old
  // files: they soon describe the new ones.
  DBSTATE.open_flag = 0;
  // What an earlier compaction that never committed left behind.
  cmpclr();

  // 1. The new row and index files: the rows front to back, the indexes
  // through the engine's one-pass builder.
  int h = core::dcreat(cmpnew(2).c_str(), 0);
  if (h < 0) return give_up(run, why, "the new row file " + cmpnew(2) + " cannot be created");
  run.rows = static_cast<int16_t>(h);
  h = core::dcreat(cmpnew(3).c_str(), 0);
  if (h < 0) return give_up(run, why, "the new index file " + cmpnew(3) + " cannot be created");
  run.index = static_cast<int16_t>(h);
  F2CTL = F2Ctl{};
  F2CTL.handle = run.rows;
  F3CTL = F3Ctl{};
  F3CTL.handle = run.index;
  reset_btree();
  RowOut rows(run.rows);
  for (int t = 1; t <= RELTAB.count; ++t) {
    if (RELTAB.row_count[t] < 0) continue;  // a view has no rows
    std::string failed = copy_table(img, r, t, progress, pending, rows);
    if (!failed.empty()) return give_up(run, why, failed);
  }
  // The old files read through their handles: a read that failed gave
  // zeros, never copied.
  if (img.read_failed()) return give_up(run, why, "the database's files cannot be read");
  step(1);
  if (!rows.flush()) return give_up(run, why, "the new row file " + cmpnew(2) + " cannot be written");
  F2CTL.end = rows.end();
  // An index of no rows is made in the node cache (btinit).
  int unwritten = 0;
  btflsh(unwritten);
  if (unwritten != 0 || !at_least_one_byte(run.index, F3CTL.size))
    return give_up(run, why, "the new index file " + cmpnew(3) + " cannot be written");
  step(2);
  if (core::dcommt(run.rows) != 0 || core::dcommt(run.index) != 0)
    return give_up(run, why, "the new files cannot be made durable");
  bool closed = close_handle(run.rows);
  closed = close_handle(run.index) && closed;
  if (!closed) return give_up(run, why, "the new files cannot be closed");
  // The new catalog: every byte of the old one, the new header and catalogs.
  if (catnew(cmpnew(1).c_str()) != 0)
    return give_up(run, why, "the new catalog file " + cmpnew(1) + " cannot be written");
  step(3);

  // 2. The commit: the marker with what was written: the row file's as it
  // was written out (and made durable), the others as read back.
  CmpMarker& m = made;
  m = CmpMarker{};
  m.size[2] = rows.size();
  m.crc[2] = rows.crc();
  for (int d : {1, 3})
    if (cmpsum(cmpnew(d), m.size[d], m.crc[d]) != 0)
      return give_up(run, why, "the new " + std::string(kDbFileWhat[d]) + " " + cmpnew(d) + " cannot be read back");
  if (cmpmrk(m) != 0) return give_up(run, why, "the marker " + cmpmark() + " cannot be written");
  step(4);

  // 3. The swap, under the hold on the old catalog until its own turn.
  (void)close_handle(run.old_rows);
  (void)close_handle(run.old_index);
  F2CTL = F2Ctl{};
  F3CTL = F3Ctl{};
  int rc = cmpfin(m, F1CTL.handle, false, why) == 0 ? 0 : 1;
  (void)close_handle(F1CTL.handle);
  DBSTATE.open_flag = 0;
  if (rc == 0) step(5);
  return rc;
}

namespace {

// The open database's name as it was opened: its path up to the file digit.
std::string open_name() {
  int n = DBPATH.digit_pos - 1;
  if (n < 1 || n > 79) return "";
  return std::string(DBPATH.path, static_cast<size_t>(n));
}

// Opens the database `name` again after dbcmpt closed it, keeping what the
// session set beyond the files (the password proven, the switches).
bool reopen(const std::string& name) {
  const DbState kept = DBSTATE;
  if (name.empty() || dbopen(name.data(), static_cast<int>(name.size())) != 0) return false;
  std::memcpy(DBSTATE.proven_pw, kept.proven_pw, sizeof kept.proven_pw);
  DBSTATE.setting_a = kept.setting_a;
  DBSTATE.word44 = kept.word44;
  DBSTATE.setting_b = kept.setting_b;
  DBSTATE.setting_c = kept.setting_c;
  DBSTATE.setting_d = kept.setting_d;
  DBSTATE.word52 = kept.word52;
  DBSTATE.msg_switch = kept.msg_switch;
  DBSTATE.bell_switch = kept.bell_switch;
  DBSTATE.setting_e = kept.setting_e;
  return true;
}

}  // namespace

int dbcmch(CmpProgress progress, int64_t& need, std::string& why) {
  why.clear();
  need = 0;
  if (!(DBSTATE.open_flag & 1) || DBDAMG.damaged != 0) {
    why = "the database is not open for change";
    return -2;
  }
  // The change's rows past the stored ends, where the copy reads them.
  DbImage img;
  if (f2flsf(0, 1) != 1 || !dbimage(img, false, true)) {
    why = "the row file " + dbfile('2') + " cannot be written or read";
    core::DBSTAT = core::kDbFileFailed;
    return -1;
  }
  // The chains as the catalog in memory has them, walked as the check
  // walks them: damage is never carried into the new files.
  ChkRpt r;
  r.catalog_read = true;
  chkrow(img, r);
  if (img.read_failed()) {
    why = "the row file " + dbfile('2') + " cannot be read";
    core::DBSTAT = core::kDbFileFailed;
    return -1;
  }
  if (r.problem_count > 0) {
    why = r.problems.empty() ? "a row chain is damaged" : r.problems.front();
    return -2;
  }
  need = cmpneed(img, r, true);
  const std::string name = open_name();
  CmpMarker made;
  const int rc = dbcmpt(img, r, progress, made, why, true);
  img = DbImage{};
  r = ChkRpt{};
  // Committed (even with the swap unfinished): nothing is to be abandoned.
  if (rc >= 0) end_change();
  if (!reopen(name)) {
    if (why.empty()) why = "the database cannot be opened again";
    return rc < 0 ? -1 : 1;
  }
  // An unfinished swap was finished by the open.
  core::DBSTAT = rc < 0 ? core::kDbFileFailed : 0;
  return rc < 0 ? -1 : 0;
}

}  // namespace storage
