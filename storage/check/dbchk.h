// The database check: reads the three files of a database without changing
// a byte (opened for reading, denying others write access) and examines the
// catalog, every table's row chain and every index tree, collecting one line
// per problem found.  The checks work on images of the files held in memory,
// so a damaged file can only give problem lines, never a crash or a hang.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/systables/rulapl.h"
#include "storage/systables/sysrows.h"

namespace storage {

// The three files as read: [1] catalog, [2] rows, [3] index ([0] unused).
// A file is either held whole in `file` (a test's image, or a file read
// whole) or, when `streamed`, read on demand through its open handle: the
// reads go through the host's page cache and only a few small windows of
// the file are held here, so the memory stays the same however large the
// file is.  The catalog is always held whole.
struct DbImage {
  std::vector<uint8_t> file[4];
  bool present[4] = {false, false, false, false};
  std::string path[4];  // DOS names of the files
  bool streamed[4] = {false, false, false, false};
  int handle[4] = {-1, -1, -1, -1};  // of a streamed file
  int64_t length[4] = {0, 0, 0, 0};  // of a streamed file
  // Set when a read of a streamed file failed (its bytes then read as zero).
  mutable bool failed[4] = {false, false, false, false};

  // The file's length in bytes.
  [[nodiscard]] int64_t size(int d) const {
    return streamed[d] ? length[d] : static_cast<int64_t>(file[d].size());
  }
  // The `n` bytes at offset `at` of file d, which the caller has found to
  // lie inside the file; valid until the next call for the same file.
  [[nodiscard]] const uint8_t* bytes(int d, int64_t at, int n) const {
    if (!streamed[d]) return file[d].data() + at;
    const Window& w = window(d, at, n);
    if (w.at <= at && at + n <= w.at + w.len) return w.data.get() + (at - w.at);
    return fill(d, at, n);
  }
  // Whether any streamed read failed.
  [[nodiscard]] bool read_failed() const { return failed[1] || failed[2] || failed[3]; }

  DbImage() = default;
  DbImage(const DbImage& o);
  DbImage& operator=(const DbImage& o);
  DbImage(DbImage&&) = default;
  DbImage& operator=(DbImage&&) = default;

 private:
  struct Window {
    int64_t at = 0;
    int64_t len = 0;
    std::unique_ptr<uint8_t[]> data;
  };
  // Per streamed file: direct-mapped windows of aligned blocks, and one
  // more (the last) for a span that crosses a block's end.
  mutable std::vector<Window> win_[4];
  Window& window(int d, int64_t at, int n) const;
  const uint8_t* fill(int d, int64_t at, int n) const;
};

// A live row found by the chain walk: its address and its data.
struct LiveRow {
  int32_t address = 0;
  int32_t data = 0;   // byte offset of the row data in the row-file image
  int16_t words = 0;  // row data words
};

// What the check found.
struct ChkRpt {
  std::vector<std::string> problems;  // the first kMaxListed lines
  int64_t problem_count = 0;          // all of them
  int tables = 0;
  int64_t rows = 0;
  int64_t entries = 0;  // row addresses listed in the indexes
  // Per table (1..count): its live rows in chain order.
  std::vector<std::vector<LiveRow>> live;
  // True when the catalog was read well enough to walk the rows.
  bool catalog_read = false;
  // Set before the check to keep, per indexed column (1..count), the key
  // each live row of its table gives, in chain order: what a compaction
  // builds the index from, so that it does not work the keys out again.
  bool keep_keys = false;
  std::vector<std::vector<int32_t>> keys;

  void add(const std::string& line);
};
inline constexpr int kMaxListed = 10000;

// Opens the database NAME (drive and directory in DOS form allowed) for
// reading, denying others write access, and reads its three files.  On
// failure returns false with the reason in `why`; nothing stays open.  A
// missing index file is read as empty.  The handles stay open (F1CTL, F2CTL,
// F3CTL) until dbchk_close, so nobody changes the files meanwhile.
// With `streamed` the row and index files are not read whole but through
// their handles as the check needs them (DbImage::bytes): `img` can then be
// read only until dbchk_close, and a read that fails meanwhile sets its
// `failed` flag.
[[nodiscard]] bool dbchk_open(const char* name, int length, DbImage& img, std::string& why,
                              bool streamed = false);
void dbchk_close();
// What the files of a database are called in reasons, by digit.
inline constexpr const char* kDbFileWhat[4] = {"", "catalog file", "row file", "index file"};
// Why a file of the database could not be opened, from the DOS error `code`
// of the open: `what` names the file ("the row file C:\SALES2.QDF");
// `change` when it was opened for change rather than for reading; `path`,
// the file's DOS name, tells a directory in the file's place.
std::string dbwhy(int code, const std::string& what, bool change, const std::string& path = "");
// Why the open catalog file (F1CTL) cannot be used, as the check says it:
// its first problem ("" when the check finds none).  Loads the catalog
// records as the check does; the caller resets them.
std::string catwhy();
// Why the last dbopen or dbmake failed, as the check says it ("" after a
// success, a rejected name, or a failure of memory rather than a file).
const std::string& dbopen_why();
void set_open_why(const std::string& why);
// The reason DOSERR gives for the failed open or create of the file of the
// set with `digit` (for change when `change`).
std::string file_why(char digit, bool change);

// Reads the catalog image into RELTAB, ATTTAB, DBSTATE's owner password and
// the settings records, checking it.  False when the catalog cannot be used
// at all (too short, no format mark): `why` says why.
[[nodiscard]] bool chkcat(const DbImage& img, ChkRpt& r, std::string& why);
// The same on the catalog file's bytes and the lengths of the row and index
// files (all the catalog check needs of those two).
[[nodiscard]] bool chkcat(const std::vector<uint8_t>& catalog, int64_t row_bytes, int64_t index_bytes,
                          ChkRpt& r, std::string& why);
// Reads the whole open file `handle` into `out`; false when it cannot be read.
[[nodiscard]] bool chkred(int handle, std::vector<uint8_t>& out);
// Makes file d of `img` one read through the open `handle` as it is asked
// for (DbImage::bytes); false when its length cannot be had.
[[nodiscard]] bool dbstrm(DbImage& img, int d, int handle);
// Walks every table's row chain (after chkcat).
void chkrow(const DbImage& img, ChkRpt& r);
// Walks every index tree and matches it against the live rows (after chkrow).
void chkidx(const DbImage& img, ChkRpt& r);

// Matches the expression table COMPCOLS against the computed columns of
// the catalog (after chkrow).
void chkcmp(const DbImage& img, ChkRpt& r);
// The catalog number of COMPCOLS, 0 when the database has none.
[[nodiscard]] int compcols_table();
// What the expression routines find wrong with the stored expression of
// computed column `column` of table `table`, whose COMPCOLS row is the
// `bytes` bytes at `row` ("" = nothing).  The check of the expressions
// themselves lives above this layer and is installed here.
using ChkExp = std::string (*)(int table, int column, const uint8_t* row, int bytes);
void set_chkexp(ChkExp hook);

// What a table's live rows must hold: the row words its fixed columns need
// and the word positions of its VARTEXT places.
struct RowLay {
  int extent = 0;
  std::vector<int> vartext;
};
[[nodiscard]] RowLay rowlay(int t);
// Whether the VARTEXT place at word `pos` of a row of `words` data words at
// `d` names a text inside the row (a place the row does not reach counts as
// fitting: the row is then shorter than its extent).
[[nodiscard]] bool vtfits(const uint8_t* d, int words, int pos);

// The row data words of a live row, taken out of the image.
std::vector<int16_t> rowdat(const DbImage& img, const LiveRow& row);

// The rules table (keyword 55): its layout, each rule's rows together, and
// the tables and columns its rows name (after chkrow).
void chkrul(const DbImage& img, ChkRpt& r);
// Catalog number of the rules table, 0 when there is none.
[[nodiscard]] int rultno();
// A row of the rules table as read from the image.
struct RulImg : RuleRow {
  int32_t address = 0;
  int16_t words = 0;
};
// The rules table's live rows in chain order (none when its layout differs).
std::vector<RulImg> rulimg(const DbImage& img, const ChkRpt& r);

// The view tables (keywords 119, 120): their layout, each view's rows and
// the tables and columns they name (after chkrow).
void chkvew(const DbImage& img, ChkRpt& r);
// Catalog numbers of the view tables, 0 when there is none.
[[nodiscard]] int vwdefno();
[[nodiscard]] int vwcndno();
// A row of a view table as read from the image (what a short row lacks
// reads as zero).
struct VwImg {
  int32_t address = 0;
  int16_t words = 0;
  uint8_t b[kViewCondBytes] = {};
  ViewDefRow def() const { return vdget(b, sizeof b); }
  ViewCondRow cond() const { return vcget(b, sizeof b); }
};
// The live rows of the view-definition (which 0) or view-condition table
// (which 1) in chain order; none when its layout differs.
std::vector<VwImg> vwimg(const DbImage& img, const ChkRpt& r, int which);

// The checks above, in order, on images already read; false as chkcat.
[[nodiscard]] bool dbchk(const DbImage& img, ChkRpt& r, std::string& why);

// A table's or column's name without trailing blanks, for problem lines.
std::string chkname(const char name[8]);

}  // namespace storage
