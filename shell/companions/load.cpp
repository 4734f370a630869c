// load: --load NAME TABLE FILE.  Adds the rows of a CSV file (or standard
// input for "-") to a table: the header names the columns, each value is
// converted by its column's type with the program's routines and the
// database's settings, computed columns are computed from the row, and
// every data-entry rule that applies to the table is checked.  All or
// nothing: one refused line adds nothing (with --skip-bad the good lines
// are added).  The rows are committed as a table change is (ldtabl).

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/chrtab.h"
#include "core/text.h"
#include "define/change/ldtabl.h"
#include "shell/companions/companion.h"
#include "shell/companions/progress.h"
#include "shell/companions/csvrd.h"
#include "shell/companions/wrcomp.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/systables/rulapl.h"
#include "values/types.h"

namespace shell {

namespace {

constexpr int kListed = 20;           // refused lines listed at most
constexpr long kProgressEvery = 20000;

// Reports refused lines on err and keeps their number. The count goes on past kListed, because
// load_rows decides from it whether to commit and which status to return, and close works out from
// it how many lines went unprinted: with 23 refusals, add prints 20 and close speaks of 3 more.
struct Refusals {
  std::string file;
  std::FILE* err = nullptr;
  long count = 0;
  void add(long line, const std::string& column, const std::string& reason) {
    ++count;
    if (count > kListed) return;
    if (column.empty()) std::fprintf(err, "%s:%ld: %s\n", file.c_str(), line, reason.c_str());
    else std::fprintf(err, "%s:%ld: %s: %s\n", file.c_str(), line, column.c_str(), reason.c_str());
  }
  void close() const {
    if (count > kListed) std::fprintf(err, "%s: %ld more refused lines not listed\n", file.c_str(), count - kListed);
  }
};

// A field's text without leading and trailing blanks (for numbers).
std::string stripped(const std::string& s) {
  // Only the blank character counts, so a tab stays in the text. For a field of two blanks, 12 and
  // one blank, a is 2 and b is 3, which leaves the 2 characters from position 2.
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The table named `table` (as the program compares names), 0 when none.
int find_table(const std::string& table) {
  // The length test guards the copy into n8: catalog names are 8 bytes padded with blanks, and a
  // longer name could match none.
  if (table.empty() || table.size() > 8) return 0;
  char n8[8];
  std::memset(n8, ' ', 8);
  std::memcpy(n8, table.data(), table.size());
  int t = 0;
  storage::ifind(storage::RELTAB.name + 1, storage::RELTAB.count, n8, 8, t);
  return t;
}

// The table's column named `name` (code page 437): its position 0.., -1 when none.
int find_column(int t, const std::string& name) {
  if (name.empty() || name.size() > 8) return -1;
  char n8[8];
  std::memset(n8, ' ', 8);
  std::memcpy(n8, name.data(), name.size());
  const int first = storage::RELTAB.first_col[t];
  for (int j = 0; j < storage::RELTAB.col_count[t]; ++j)
    if (core::streq(storage::ATTTAB.name[first + j], n8, 8)) return j;
  return -1;
}


// The load once the database is open and the password granted: 0, 1 or 2.
int load_rows(const std::string& name, const std::string& table, int t, const std::string& file,
              std::FILE* in, const LoadFlags& flags, std::FILE* out, std::FILE* err) {
  const std::string what = name + " " + table;
  const storage::AttTab& a = storage::ATTTAB;
  const int first = storage::RELTAB.first_col[t], ncols = storage::RELTAB.col_count[t];
  CsvReader csv(in);
  std::vector<std::string> fields;
  long line = 0;
  std::string why;
  // The reader returns false both for an empty input and for a failed read; failed() tells them
  // apart, and the two get different statuses.
  if (!csv.next(fields, line, why)) {
    std::fprintf(err, "qddefine: %s: %s\n", file.c_str(),
                 csv.failed() ? "cannot be read" : "is empty (the first line names the columns)");
    return csv.failed() ? kCmpUnusable : kCmpRefused;
  }
  if (!why.empty()) {
    std::fprintf(err, "%s:%ld: %s\n", file.c_str(), line, why.c_str());
    return kCmpRefused;
  }
  // The header: file field k goes to table column map[k] (-1: not used).
  std::vector<int> map(fields.size(), -1);
  std::vector<bool> given(static_cast<size_t>(ncols), false);
  for (size_t k = 0; k < fields.size(); ++k) {
    std::string col, bad;
    std::string shown = stripped(fields[k]);
    if (!cp437_text(shown, col, bad)) col.clear();  // matches no name
    if (shown.empty()) {
      std::fprintf(err, "%s:%ld: field %zu of the header names no column; nothing added\n", file.c_str(), line,
                   k + 1);
      return kCmpRefused;
    }
    int j = find_column(t, col);
    if (j < 0) {
      std::fprintf(err, "%s:%ld: %s: the table %s has no such column; nothing added\n", file.c_str(), line,
                   shown.c_str(), table.c_str());
      return kCmpRefused;
    }
    if (given[static_cast<size_t>(j)]) {
      std::fprintf(err, "%s:%ld: %s: the column is named twice; nothing added\n", file.c_str(), line,
                   shown.c_str());
      return kCmpRefused;
    }
    given[static_cast<size_t>(j)] = true;
    // A negative type marks a computed column. Its map entry stays -1, so the row loop passes over
    // its fields without even converting them.
    if (a.type[first + j] < 0) {
      if (flags.strict) {
        std::fprintf(err, "%s:%ld: %s: a computed column cannot be loaded (--strict); nothing added\n",
                     file.c_str(), line, shown.c_str());
        return kCmpRefused;
      }
      std::fprintf(err, "qddefine: %s: %s is a computed column: its values in the file are not used, they are "
                        "computed from the row\n", file.c_str(), shown.c_str());
      continue;
    }
    map[k] = j;
  }

  // The rules that apply to the table.
  std::vector<storage::RuleDef> defs;
  storage::RuleSet rules;
  if (!define::ldrules(defs) || !storage::rulprp(t, defs, define::ldscan, rules)) {
    std::fprintf(err, "qddefine: the rules of %s cannot be read; nothing added\n", name.c_str());
    return kCmpRefused;
  }
  for (const std::string& note : rules.notes) std::fprintf(err, "qddefine: %s: %s\n", what.c_str(), utf8(note).c_str());

  // Whatever refuses the whole load because of the header or the rules has been settled by here.
  // Once ldopen has succeeded, each way out goes through ldundo or ldcomt.
  if (define::ldopen(t, why) != 0) {
    std::fprintf(err, "qddefine: cannot load into %s: %s; nothing added\n", what.c_str(), why.c_str());
    return kCmpRefused;
  }
  const int32_t before = define::ldcount();
  Refusals refused{file, err};
  Progress progress(err, what, "lines read", kProgressEvery);
  std::vector<storage::Cell> values(static_cast<size_t>(ncols));
  std::vector<int16_t> row;
  long records = 0;
  bool broken_off = false;
  // A line passes the checks in a fixed order: format, field count, conversion of its fields,
  // building the row, rules, and then the put. The first failure ends the line, so it gives at
  // most one refusal.
  while (csv.next(fields, line, why)) {
    progress.at(++records);
    if (!why.empty()) {
      refused.add(line, "", why);
      continue;
    }
    // An empty line in the middle of the file is a record of one empty field: it is refused here
    // under a header of two columns, but passes this test under a header of one.
    if (fields.size() != map.size()) {
      refused.add(line, "", std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                                ", the header names " + std::to_string(map.size()));
      continue;
    }
    bool good = true;
    // The cells are reused from line to line. Empty fields are skipped below without touching
    // their cell, so without this reset they would keep the value of an earlier line.
    for (auto& v : values) v = storage::Cell{};
    for (size_t k = 0; k < fields.size() && good; ++k) {
      int j = map[k];
      if (j < 0) continue;
      const int c = first + j;
      const std::string column = utf8(storage::chkname(a.name[c]));
      const int type = std::abs(static_cast<int>(a.type[c]));
      std::string text, bad;
      if (!cp437_text(fields[k], text, bad)) {
        refused.add(line, column, bad.rfind("U+", 0) == 0 ? "a character the program cannot hold (" + bad + ")"
                                                          : "a byte that is not UTF-8");
        good = false;
        break;
      }
      storage::Cell& v = values[static_cast<size_t>(j)];
      if (values::is_text_type(type)) {
        // Measured after the conversion to one byte per character: an accented letter that takes
        // two bytes in UTF-8 counts once against the column's length.
        int len = core::lenb(text.data(), static_cast<int>(text.size()));
        if (len == 0) continue;  // an empty field is null
        if (type == values::kText && len > a.length[c]) {
          refused.add(line, column, "a text of " + std::to_string(len) + " characters is longer than the column (" +
                                        std::to_string(a.length[c]) + ")");
          good = false;
          break;
        }
        v = storage::txtcel(text.data(), len, type);
        continue;
      }
      std::string s = stripped(text);
      if (s.empty()) continue;
      v = storage::txtcel(s.data(), static_cast<int>(s.size()), type);
      // Empty fields have been skipped above, so a null from txtcel can only mean that the text
      // did not convert.
      if (v.null) {
        std::string reason = "\"";
        reason += utf8(s);
        reason += "\" is not a valid ";
        reason += type_name(type);
        reason += " value";
        refused.add(line, column, reason);
        good = false;
      }
    }
    if (!good) continue;
    // ldrow turns the cells into the row that rulchk and ldput then take, so it has to come before
    // both.
    if (define::ldrow(values, row, why) != 0) {
      refused.add(line, "", why);
      continue;
    }
    if (const storage::PreparedRule* r = storage::rulchk(rules, row.data(), static_cast<int>(row.size()))) {
      refused.add(line, utf8(r->column), "rule " + std::to_string(r->number) + ": " + utf8(r->message));
      continue;
    }
    if (refused.count > 0 && !flags.skip_bad) continue;  // nothing will be added: only checked
    // A failed put is not the fault of the line: broken_off ends the reading and forces the undo
    // even with --skip-bad.
    if (define::ldput(row) != 0) {
      refused.add(line, "", "the row file cannot take it (a write failed, or the file is at its largest)");
      broken_off = true;
      break;
    }
  }
  progress.done();
  refused.close();
  // The loop also ends on a read error, so this test comes before any commit; otherwise the rows
  // of a half-read file could be kept.
  if (csv.failed()) {
    define::ldundo();
    std::fprintf(err, "qddefine: %s cannot be read to its end; nothing added\n", file.c_str());
    return kCmpUnusable;
  }
  const long added = define::ldcount() - before;
  // A file with only a header ends here as well: nothing was added or refused, and the status is
  // kCmpDone.
  if (broken_off || (refused.count > 0 && !flags.skip_bad) || added == 0) {
    define::ldundo();
    std::fprintf(out, "%s: 0 rows added, %ld refused\n", what.c_str(), refused.count);
    return refused.count > 0 || broken_off ? kCmpRefused : kCmpDone;
  }
  if (define::ldcomt(why) != 0) {
    std::fprintf(err, "qddefine: cannot load into %s: %s; nothing added\n", what.c_str(), why.c_str());
    std::fprintf(out, "%s: 0 rows added, %ld refused\n", what.c_str(), refused.count);
    return kCmpRefused;
  }
  std::fprintf(out, "%s: %ld rows added, %ld refused\n", what.c_str(), added, refused.count);
  // With --skip-bad the good rows are stored by now, yet a single refused line still makes the
  // status kCmpRefused.
  return refused.count > 0 ? kCmpRefused : kCmpDone;
}

}  // namespace

// Opens the database, checks the table and the password, and hands the open input to load_rows.
// Once wropen has succeeded, each way out calls wrclose; when it fails, its status is returned as
// it is.
int load(const std::string& name, const std::string& table, const std::string& file, const LoadFlags& flags,
         std::FILE* out, std::FILE* err) {
  int st = wropen(name, err);
  if (st != kCmpDone) return st;
  int t = find_table(table);
  // The test for 0 comes first, so the catalog is not indexed with a table that was not found; a
  // negative row count marks a view.
  if (t == 0 || storage::RELTAB.row_count[t] < 0 || hidden_table(storage::RELTAB.name[t])) {
    if (t == 0) std::fprintf(err, "qddefine: the database %s has no table %s\n", name.c_str(), table.c_str());
    else if (storage::RELTAB.row_count[t] < 0)
      std::fprintf(err, "qddefine: %s is a view; rows are loaded into tables\n", table.c_str());
    else std::fprintf(err, "qddefine: %s is a system table of the database; rows are loaded into the user's tables\n",
                      table.c_str());
    wrclose();
    return kCmpUnusable;
  }
  st = wrpass(name, t, err);
  if (st != kCmpDone) {
    wrclose();
    return st;
  }
  std::FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(err, "qddefine: cannot open %s: %s\n", file.c_str(), std::strerror(errno));
    wrclose();
    return kCmpUnusable;
  }
  st = load_rows(name, table, t, file == "-" ? "(standard input)" : file, in, flags, out, err);
  if (in != stdin) std::fclose(in);
  wrclose();
  return st;
}

}  // namespace shell
