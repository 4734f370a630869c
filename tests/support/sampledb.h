// A healthy sample database built through the engine, for the tests of the
// database check and of the schema and dump listings: three tables with
// every column type, several indexes (unique and repeated keys, so lists),
// VARTEXT rows, deleted and moved rows, and several thousand rows in all.
#pragma once

#include <cstdint>
#include <string>

namespace qdtest {

struct SampleDb {
  // Rows of each table as built (live rows).
  int items_rows = 0;
  int people_rows = 0;
  int types_rows = 0;
};

// Creates database `name` on the current drive and closes it.  The caller
// has started the host for tests, loaded DEFAULT.MSG and run bfinit.
// Table 1 ITEMS (3,000 rows): ID INTEGER key, NAME TEXT 12 key, PRICE REAL,
//   DAY DATE, AT TIME, COST CURRENCY key, WEIGHT DOUBLE key, TOTAL computed
//   CURRENCY.
// Table 2 PEOPLE (VARTEXT, 40 rows added, 5 deleted, 3 moved by growing):
//   PID INTEGER key, NAME TEXT 8 key, NOTE VARTEXT.
// Table 3 TYPES (6 rows, no index): one column of every type, with nulls,
//   and texts holding a comma, a double quote and a character above 127.
// Table 4 COMPCOLS (1 row): the expression of ITEMS.TOTAL, 'COST' * 2 + 1.
// Returns false when the engine failed.
bool build_sample_db(const char* name, SampleDb& out);

}  // namespace qdtest
