// A damaged database is opened for reading only.  The open runs the catalog
// check of --check on the catalog and the lengths of the three files; a
// database that fails it, or whose rows a change finds different from what
// the catalog says, can be read (the definition list, --schema, --dump) but
// no change of it is taken, so damage is never made worse.
#pragma once

#include <cstdint>

namespace storage {

struct DbDamg {
  int16_t damaged = 0;     // 1: the open database is read only
  int64_t problems = 0;    // problems the open's check found
};
extern DbDamg DBDAMG;

// Runs the catalog check on the open database (F1CTL, F2CTL and F3CTL hold
// its files) and sets DBDAMG.  The check reads the catalog into the catalog
// records, so the caller reads the catalog again afterwards.  False when a
// file cannot be read (DBSTAT 2000).
[[nodiscard]] bool opnchk();

// Shows message 350: the database is damaged, run --check NAME.
void dbdmsg();
// A change found the database damaged: it becomes read only and 350 is
// shown (once).
void dbdset();

}  // namespace storage
