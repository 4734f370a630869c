// dbexst: whether a database name is taken, asked before creating so that
// no file of an existing database is ever opened for writing.
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"

namespace storage {

int dbexst(const char* name, int length) {
  if (DBSTATE.open_flag & 1) dbclos();
  dbinit();
  if (dbfnam(name, length) != 0) return 2;
  bool taken = !file_absent('1') || !file_absent('2') || !file_absent('3');
  set_digit('1');
  return taken ? 1 : 0;
}

}  // namespace storage
