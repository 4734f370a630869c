// The database file set: naming, creating, opening, flushing and closing a
// database.  Results and DBSTAT (core/dbstat.h) as each routine says.  The
// catalog file's sections (storage/catalog/catfile.h), the row file's
// windows (storage/rows/rowfile.h) and the password scramble
// (storage/files/scramble.h) are storage's own.
#pragma once

#include <cstdint>

#include "core/dbstat.h"

namespace storage {

// ---- File set -------------------------------------------------------------

// 0 = name accepted (DBPATH and the DBSTATE name fields set), 1 = not.
[[nodiscard]] int dbfnam(const char* name, int length);
// 0 = created and open; 1 = creation failed (nothing left behind, nothing
// that existed touched); 2 = name not acceptable.
[[nodiscard]] int dbmake(const char* name, int length);
// 0 = none of the three files of that name exists; 1 = one of them exists
// (healthy, damaged, foreign or held by another program) or DOS cannot
// tell; 2 = name not acceptable.  Nothing is opened or changed.
[[nodiscard]] int dbexst(const char* name, int length);
// 0 = open; 1 = a file could not be opened or read; 2 = name not acceptable.
[[nodiscard]] int dbopen(const char* name, int length);
// Every engine record back to "no database open".
void dbinit();
// Writes pending changes; DBSTAT 0 or 2000.  `force` is accepted from every
// caller and changes nothing.
void dbflsh(int force);
// Flushes and closes the open database, if any.
void dbclos();

// The index file's write-back (dirty B-tree nodes), run by dbflsh.  Returns
// 0 when every node was written.  By default it flushes the node cache
// (btflsh); tests may put another in its place, and nullptr restores the
// default.
using IndexFlush = int (*)();
void set_index_flush(IndexFlush f);
// Back to flushing the node cache.
void reset_index_flush();

// The mark a catalog file starts with (bytes 37 FF).
inline constexpr int kFormatMark = -201;

// Resets the file control records, the catalog, DBFLAG and the scramble key.
void reset_dbfile();

}  // namespace storage
