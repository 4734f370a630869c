// What every companion that changes a database shares (--compact, --load):
// its exit statuses, the opening of the database for change, and the
// password the change needs.
//
// A writing companion runs as:
//   int st = wropen(name, err);           // exclusive hold, catalog read
//   if (st != kCmpDone) return st;
//   st = wrpass(name, table, err);        // owner (or modify) password
//   if (st != kCmpDone) { wrclose(); return st; }
//   ... the change, committed crash-safe ...
//   wrclose();
#pragma once

#include <cstdio>
#include <string>

namespace shell {

// Exit statuses, the same for every companion.
enum CmpExit : int {
  kCmpDone = 0,     // done (--check: no problems)
  kCmpRefused = 1,  // refused after the database was read: damaged, a wrong
                    // password, not enough room, bad input lines, an
                    // existing target file; the reason on standard error,
                    // nothing changed (--check: problems found)
  kCmpUnusable = 2  // a wrong command line, or the database (or an input
                    // file) cannot be opened or read: missing, no
                    // permission, held by another process
};

// The host environment variable a writing companion takes the password
// from instead of asking at the terminal.
inline constexpr const char* kPasswordVariable = "QDDEFINE_PASSWORD";

// Opens database `name` (a DOS name, drive and directory allowed) for
// change as the program does: its three files for reading and writing,
// denying every other opener, held until wrclose.  So it is refused while
// another process holds the files, and nobody opens them meanwhile.  The
// catalog is read into RELTAB, ATTTAB and DBSTATE.  Returns kCmpDone;
// kCmpUnusable when it cannot be opened (not a database name, a file
// missing, held by another process, no permission); kCmpRefused when the
// files could be opened but the catalog cannot be used (damaged).  The
// reason goes to `err` as "qddefine: cannot open the database NAME: ...".
[[nodiscard]] int wropen(const std::string& name, std::FILE* err);
// Lets the database go without writing anything more (what the change
// committed is already in the files).
void wrclose();

// Which password a change needs.
enum class PwNeed {
  kNone,    // the database and the table are not protected
  kOwner,   // the owner password (the database has one)
  kModify,  // table `table`'s modify password (no owner password set)
};
// What a change of the open database needs: the owner password when the
// database has one; else, for a change of the rows of table `table` (0 = a
// change of the whole database), that table's modify password when it has
// one; else nothing.
PwNeed pwneed(int table);
// Whether `typed` (code page 437) is the stored password `stored`, compared
// as the program compares a typed password: 8 characters, blank padded, the
// collation compare.  A text longer than 8 characters never matches.
[[nodiscard]] bool pwmatch(const std::string& typed, const char stored[8]);
// Gets and checks the password a change of table `table` (0 = the whole
// database) needs: from QDDEFINE_PASSWORD when it is set, else typed
// masked at the terminal.  kCmpDone when granted (or nothing is needed);
// kCmpRefused, with the reason on `err`, for a wrong password, one that
// cannot be asked for (no terminal, the variable unset) or an abandoned
// prompt.  The password itself is never printed.
[[nodiscard]] int wrpass(const std::string& name, int table, std::FILE* err);

}  // namespace shell
