// Compaction of the open database: new row and index files holding only
// what is live, a new catalog naming them, and the swap (storage/commit/cmpswp.h).
#pragma once

#include <cstdint>
#include <string>

#include "storage/commit/cmpswp.h"
#include "storage/check/dbchk.h"

namespace storage {

// Reads the three files of the open database whole through its own hold
// (F1CTL, F2CTL and F3CTL), for the check; false when a file cannot be read.
[[nodiscard]] bool dbimage(DbImage& img);

// Called as rows are copied: the table, the rows copied of it so far and
// the rows it has.
using CmpProgress = void (*)(int table, int64_t done, int64_t rows);

// The size a live row of `words` data words gets in the new row file, in
// words: the size a fresh append gives a row of table `t` (its row length,
// or for VARTEXT its fixed part and its texts, lenrow without growth room),
// never less than the words the row's values use where it places them.
int cmpwords(int t, const int16_t* row, int words);

// Bytes the new files need at most: the live rows at their new sizes, the
// rebuilt indexes and the catalog (no margin).
int64_t cmpneed(const DbImage& img, const ChkRpt& r);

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
// `made` gets the new files' sizes and checksums.
[[nodiscard]] int dbcmpt(const DbImage& img, const ChkRpt& r, CmpProgress progress, CmpMarker& made, std::string& why);

// Called with the number of each step a compaction reaches (1 the rows
// written, 2 the indexes built, 3 the new files durable, 4 the marker
// written: committed, 5 swapped); for tests.  nullptr removes it.
using CompactHook = void (*)(int step);
void set_compact_hook(CompactHook hook);

}  // namespace storage
