// A database SALES made in a scratch directory with chosen tables, columns,
// indexes, computed columns and rows, and the program run over it: the
// common ground of the end-to-end tests of the definition screens that read
// back what the program stored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/qdrun.h"

namespace qdtest {

// One column of a table of make_sales.  Columns are laid out one after the
// other as the column screen lays them out (a VARTEXT column holds its
// position and length words in the fixed part, its text after it).
struct ColumnSpec {
  const char* name;
  int type;                          // values::Type; a computed column's result type
  int length = 0;                    // TEXT characters (0: 20); other types 1
  bool index = false;                // an index on the column, built over the rows
  const char* expression = nullptr;  // set: a computed column of this expression
};

// A value of a row as text, converted to the column's type as the program
// reads a typed value; nullopt is null.  A computed column's value is given
// like any other (it is what the row holds, not computed here).
using Cell = std::optional<std::string>;

struct TableSpec {
  const char* name;
  std::vector<ColumnSpec> columns;
  std::vector<std::vector<Cell>> rows = {};  // one Cell per column
};

// A row as it is stored: its address and its data words.
struct StoredRow {
  int32_t address = 0;
  std::vector<int16_t> words;
  // The 4-byte little-endian value at 1-based word k (0 past the end).
  int32_t word32(int k) const;
  // n bytes from 1-based word k.
  std::string text(int k, int n) const;
  // The text of a VARTEXT column whose place is at word k; nullopt when it
  // holds the null marker.
  std::optional<std::string> vartext(int k) const;
  bool is_null(int k) const;  // the numeric null marker at word k
};

class SalesE2E : public ::testing::Test {
 protected:
  // Starts a session on the scratch directory and makes SALES holding
  // `tables` in this order, then COMPCOLS when a column is computed;
  // flushed and closed.
  void make_sales(const std::vector<TableSpec>& tables);
  void TearDown() override;

  // The program over the scratch directory: keys `input`, no banner.
  RunResult run(const std::string& input);
  // qddefine --check SALES.
  RunResult check();
  // A message's text as the program shows it, from the message file the
  // session loaded.
  static std::string text(int number);
  // The program started under tmux over the scratch directory and taken to
  // the definition menu of SALES; a step that does not come is a fatal
  // failure of the test (call it inside ASSERT_NO_FATAL_FAILURE).
  void tmux_definition_menu(std::unique_ptr<Tmux>& t);

  // Reading back in-process what a run left: open_sales starts the host on
  // the scratch directory and opens SALES (the catalog is then in RELTAB
  // and ATTTAB); close_sales closes it.
  ::testing::AssertionResult open_sales();
  void close_sales();
  // Catalog number of a table (0: none), and of a column of table t.
  static int table_no(const char* name);
  static int column_no(int table, const char* name);
  // The live rows of table t in chain order.
  static std::vector<StoredRow> rows_of(int table);
  // The row addresses an index lists (every entry and list item), in the
  // order of its keys, read from the index file's bytes; empty for root 0.
  std::vector<int32_t> index_rows(int32_t root) const;

  // The bytes of a file of the scratch directory (SALES1.QDF ...).
  std::string file_bytes(const std::string& name) const { return read_file(dir_.file(name)); }

  TempDir dir_;
};

}  // namespace qdtest
