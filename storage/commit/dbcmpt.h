// Compaction of the open database: new row and index files holding only
// what is live, a new catalog naming them, and the swap (storage/commit/cmpswp.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/commit/cmpswp.h"
#include "storage/check/dbchk.h"

namespace storage {

// Reads the three files of the open database whole through its own hold
// (F1CTL, F2CTL and F3CTL), for the check; without `index` the index file
// is left out.  With `streamed` the row and index files are read through
// their handles as the check and the copy need them (DbImage::bytes), so
// `img` serves only while the database is open.  False when a file cannot
// be read.
[[nodiscard]] bool dbimage(DbImage& img, bool index = true, bool streamed = false);

// Called as rows are copied: the table, the rows copied of it so far and
// the rows it has.
using CmpProgress = void (*)(int table, int64_t done, int64_t rows);

// The size a live row of `words` data words gets in the new row file, in
// words: the size a fresh append gives a row of table `t` (its row length,
// or for VARTEXT its fixed part and its texts, lenrow without growth room),
// never less than the words the row's values use where it places them.
int cmpwords(int t, const int16_t* row, int words);
// What cmpwords needs of table t's layout, worked out once for its rows:
// the words its fixed places reach, its VARTEXT places, and whether its
// row length is that of every row.
struct RowSize {
  int extent = 0;
  std::vector<int> vartext;
  bool fixed_length = true;
};
RowSize cmpsize(int t);
int cmpwords(const RowSize& s, int t, const int16_t* row, int words);

// Bytes the new files need at most: the live rows at their new sizes, the
// rebuilt indexes (with `pending` those asked for and not built yet too)
// and the catalog (no margin).
int64_t cmpneed(const DbImage& img, const ChkRpt& r, bool pending = false);

// Compacts the open database, whose files `img` holds (read with dbimage)
// and whose check `r` found no problem.  The new files hold, table after
// table in catalog order, each table's live rows in chain order, every
// index built anew from them, and the catalog with the new addresses and
// roots (every other byte as it was).  The old files are never written.
//   0   done: the database is the compacted one;
//   -1  nothing changed: the new files are removed, `why` says what failed;
//   1   committed, but the swap could not be finished (`why` says why):
//       the next open of the database finishes it.
// The database is closed afterwards in every case.
// `made` gets the new files' sizes and checksums.  With `pending` the
// indexes asked for and not built yet (root -1) are built as well.
[[nodiscard]] int dbcmpt(const DbImage& img, const ChkRpt& r, CmpProgress progress, CmpMarker& made, std::string& why,
                         bool pending = false);

// Commits the change pending on the open database (begin_change) by
// writing the database anew without its unused space: for a table change
// whose appends would pass a file ceiling.  The change's rows are written
// out past the ends the stored catalog names; every table's live rows, as
// the catalog in memory chains them, are copied into new files, every
// index (the pending ones too) is built over them, and the new files take
// the old ones' places as in a compaction.  Then the database is opened
// again.
//   0   committed; open on the new files;
//   1   committed, but the database could not be opened again: closed
//       (the next open finishes a swap left unfinished);
//   -1  nothing committed (`why` says what failed; btfull() tells a tree
//       that does not fit even so): the database is open again as stored,
//       for the caller to abandon the change, or closed when it could not
//       be opened again;
//   -2  a chain is not what the catalog says: nothing written, the
//       database still open.
// `need` gets the bytes the new files take at most.
[[nodiscard]] int dbcmch(CmpProgress progress, int64_t& need, std::string& why);

// Called with the number of each step a compaction reaches (1 the rows
// written, 2 the indexes built, 3 the new files durable, 4 the marker
// written: committed, 5 swapped); for tests.  nullptr removes it.
using CompactHook = void (*)(int step);
void set_compact_hook(CompactHook hook);

}  // namespace storage
