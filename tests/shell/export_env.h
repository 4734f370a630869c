// The database the export tests move to other engines: SALES with three
// tables (every type, nulls, repeated keys, VARTEXT, non-ASCII texts, names
// that need quoting), computed columns of every result type, two views over
// two and three tables with conditions, and rules of every operator and
// connector; and the --dump values the exported rows are held against.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/companion_run.h"
#include "support/salese2e.h"

namespace exptest {

// A CSV file as --dump writes it, split into fields (RFC 4180).
std::vector<std::vector<std::string>> parse_csv(const std::string& text);

// A --dump field converted to the exported form of its column's type
// (type codes 1..8), independently of the export: ISO dates, whole
// smallest units of an amount; nullopt for an empty field.
struct Expected {
  enum Kind { kNull, kInt, kReal, kText } kind = kNull;
  long long i = 0;
  double r = 0.0;
  double tolerance = 0.0;  // a real number is shown rounded
  std::string s;
};
Expected expected_value(int type, const std::string& field);

struct ColType {
  std::string name;  // UTF-8
  int type;
};
// The columns of each table in order, UTF-8 names.
extern const std::vector<std::pair<std::string, std::vector<ColType>>> kTables;

// A row offered to an exported table and the rule message it must be
// refused with ("" = accepted).  Amounts are written for the engine: whole
// cents for SQLite, the amount for PostgreSQL.
struct RuleCase {
  std::string what;
  std::string sql;
  std::string message;
};
std::vector<RuleCase> rule_cases(bool sqlite);

class ExportTest : public qdtest::SalesE2E {
 protected:
  void SetUp() override;
  // Appends view `name` to the open catalog: its columns (column, table)
  // take the type of the table named for them.
  static void add_view(const char* name, const std::vector<std::pair<const char*, const char*>>& cols);
  // --dump SALES TABLE, parsed (header first).
  std::vector<std::vector<std::string>> dump(const std::string& table);
  // The rows the views select, computed from --dump here (nulls as ""),
  // sorted: V2 (ID, NAME, OID) and V3 (city, CID, OID, ID, PRICE).
  void expected_views(std::vector<std::vector<std::string>>& v2, std::vector<std::vector<std::string>>& v3);
};

}  // namespace exptest
