// Loading rows into a stored table (the --load companion), committed as a
// table change commits: nothing the stored catalog names is written in
// place.  A new chain holds the table's rows followed by the loaded ones,
// past the end of the row file; the table's indexes are built again past
// the end of the index file; dbcomt makes both durable and only then lets
// the catalog name them.  Until that step the stored table is the old one,
// and a load that stops on the way leaves it so.
//
//   if (ldopen(t) != 0) ...;                 // the change begun, old rows copied
//   for each input row:
//     ldrow(values, row, why);               // the row in the table's layout
//     ... check it (rules) ...; ldput(row);  // into the new chain
//   ldcomt() == 0 ? committed : not;         // or ldundo() to abandon
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/systables/rulapl.h"

namespace define {

// Begins loading into catalog table `table` (an ordinary table, not a
// view): keeps the catalog for abandoning, reads the computed columns'
// expressions and copies the table's live rows into a new chain.  0, or -1
// with nothing changed (`why` says what failed).
[[nodiscard]] int ldopen(int table, std::string& why);

// Builds a row of the table from one value per column (in the table's
// column order; the values of computed columns are not used, they are
// computed from the row).  Numbers come in their stored bytes, texts as
// their characters (the caller has checked TEXT lengths).  0, or -1 when
// the row does not fit in a row (`why` says so).
[[nodiscard]] int ldrow(const std::vector<storage::Cell>& values, std::vector<int16_t>& row, std::string& why);

// Appends a built row to the new chain.  0, or -1 when the row file cannot
// take it (a write failure, or past the largest row address).
[[nodiscard]] int ldput(const std::vector<int16_t>& row);

// Rows in the new chain (the table's own and those put since ldopen).
[[nodiscard]] int32_t ldcount();

// Builds the table's indexes over the new chain and commits: 0 committed;
// -1 nothing changed (`why` says what failed, the change abandoned).
[[nodiscard]] int ldcomt(std::string& why);

// Abandons the load: the catalog and the files are as before ldopen.
void ldundo();

// Every live row of catalog table `table`, read through the storage engine
// (a storage::TableRows for the rules' lookups).  False when the chain
// cannot be read to its end.
[[nodiscard]] bool ldscan(int table, const storage::RowVisitor& each);

// The data-entry rules stored in the open database (the rules table's
// rows), grouped by rule.  False when the rules table cannot be read.
[[nodiscard]] bool ldrules(std::vector<storage::RuleDef>& rules);

}  // namespace define
