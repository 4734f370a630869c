// The crash-safe commit of the open database's changes (dbcomt.cpp).
#pragma once

#include <cstdint>

namespace storage {

// Writes and commits the row and index files, then replaces the catalog
// file by a committed full copy in one step and opens it again.  0 done;
// -1 not done: the stored catalog is the old one and still open (DBSTAT
// 2000 when a file failed); 1 done, but the catalog could not be opened
// again and the database was closed.  No message is shown.
[[nodiscard]] int dbcomt();

// Called with the number of each step reached (1 rows written, 2 nodes
// written, 3 both committed, 4 the new catalog written, 5 closed, 6
// replaced); for tests that stop a commit at a chosen point.  nullptr
// removes it.
using CommitHook = void (*)(int step);
void set_commit_hook(CommitHook hook);

// Writes the whole catalog into the new file `name` (DOS name): every byte
// of the open catalog file, so what the catalog writer never touches stays
// as it was, then the header, settings and both catalogs from memory;
// committed and closed.  0; -1 with the file removed (DBSTAT 2000).  The
// commit hook sees step 4 when it has been committed.
[[nodiscard]] int catnew(const char* name);

}  // namespace storage

namespace storage {

// A change of the open database that commits with dbcomt, bracketed:
// begin_change keeps the catalog in memory, the changed flag, the row-file
// end and the index-file size; dbcomt ends the change when it commits.
// abandon_change puts everything kept back, forgets the row-file windows'
// bytes and the cached nodes past the kept ends, and cuts both files back
// to them, so the next change reuses the space.  dbclos abandons a change
// still pending (an abort to the main menu closes the database).
void begin_change();
void abandon_change();
[[nodiscard]] bool change_pending();
void end_change();
// The room the change needs on the disk, for the message of a full disk:
// what it appended to the row and index files, `more_rows` bytes of rows
// still to come, and the full copy of the catalog the commit writes.
int64_t change_room(int64_t more_rows = 0);

}  // namespace storage
