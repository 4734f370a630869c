// The command-line companions: --check (examine a database), --schema (print
// its definition) and --dump (print one table's rows as CSV) read the three
// database files without changing a byte; --load (add rows) and --compact
// (give back dead space) change them (see shell/companions/wrcomp.h).  They print to
// standard output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "storage/check/dbchk.h"

namespace shell {

// The options of --load: --strict refuses a file column that names a
// computed column (else it is left out with a note); --skip-bad adds the
// good lines when some are refused (else nothing is added).
struct LoadFlags {
  bool strict = false;
  bool skip_bad = false;
};

// Runs companion `command` ("check", "schema", "dump", "load" or
// "compact") on the words that follow it; returns the exit status.  Output
// goes to `out`, reasons for a failure to `err`.
[[nodiscard]] int companion(const std::string& command, bool all, const std::vector<std::string>& words,
              std::FILE* out = stdout, std::FILE* err = stderr, const LoadFlags& load_flags = {});

// The program records the companions need (character tables, settings file,
// buffer pool), with messages kept off the screen.  False when a system file
// is missing or unreadable: `why` says which.
[[nodiscard]] bool companion_start(std::string& why);

// --check NAME: problem lines and the summary; 0 clean, 1 problems, 2 the
// database cannot be opened.
[[nodiscard]] int chkdb(const std::string& name, std::FILE* out, std::FILE* err);
// The report of --check: the listed problem lines, "... and N more
// problem(s)" for those past the listing, and the summary line.
void chkprt(const std::string& name, const storage::ChkRpt& r, std::FILE* out);
// --schema NAME: the definition as text; 0, or 2 when it cannot be read.
[[nodiscard]] int schema(const std::string& name, bool all, std::FILE* out, std::FILE* err);
// --dump NAME TABLE: the live rows as CSV; 0, or 2.
[[nodiscard]] int dump(const std::string& name, const std::string& table, std::FILE* out, std::FILE* err);

// --load NAME TABLE FILE: the rows of CSV file FILE ("-": standard input)
// added to the table; 0 done, 1 refused (lines refused included), 2 a
// database, table or file that cannot be opened or read.
[[nodiscard]] int load(const std::string& name, const std::string& table, const std::string& file, const LoadFlags& flags,
         std::FILE* out, std::FILE* err);
// --compact NAME: rewrites the database with only its live rows and fresh
// indexes (shell/companions/wrcomp.h gives the statuses).
[[nodiscard]] int compact(const std::string& name, std::FILE* out, std::FILE* err);

// Opens database `name` for reading (see dbchk_open: `streamed` reads the
// row and index files through their handles while they stay open); false,
// with the reason printed to `err`, when it cannot be opened.
[[nodiscard]] bool cmpopen(const std::string& name, storage::DbImage& img, std::FILE* err, bool streamed = true);
// After a streamed read: false, with the reason printed to `err`, when a
// read of a file failed on the way.
[[nodiscard]] bool cmpread(const std::string& name, const storage::DbImage& img, std::FILE* err);
// Reads the catalog of the opened database into `r`; false, with the files
// closed and the reason printed to `err`, when it cannot be read whole.
[[nodiscard]] bool cmpcat(const std::string& name, const storage::DbImage& img, storage::ChkRpt& r, std::FILE* err);

// The text of TEXT or VARTEXT column `column` in a row (code page 437,
// trailing blanks dropped); false for a null.
bool coltext(int column, const std::vector<int16_t>& row, std::string& text);

// The source text of computed column c of table t with current names, as the
// definition screens show it (loaded from COMPCOLS: the files are open).
// EXPWRK holds the expression afterwards.
std::string exptext(int t, int c, bool* loaded = nullptr);
// A rule line as --schema lists it (CP437): connector (not on the first
// line), column, table, operator and what it compares with.
std::string rulline(const storage::RulImg& x, bool first);

// Text of the database (code page 437) as UTF-8.
std::string utf8(const std::string& cp437);
// The type name of a type code (1..8) as the settings file gives it.
std::string type_name(int type);
// Whether a table name is one of the hidden system tables.
[[nodiscard]] bool hidden_table(const char name[8]);

}  // namespace shell
