// Walking the rows of the view-definition table (keyword 119) through row
// window 1, for the view checks okremt, okremc and rvtab.
// Private to storage/systables/.
#pragma once

#include <cstdint>

#include "storage/rows/rowstore.h"

namespace storage {

struct ViewDefWalk {
  RowWalk rows;
  bool ended = false;  // the chain was read to its end
};

// Starts a walk; false when the database has no view-definition table.
[[nodiscard]] bool vdstart(ViewDefWalk& walk);
// The next live row: its data's pool word index and length in bytes.  false
// at the end of the chain (`ended`, DBSTAT 0) or on a read failure (a
// damaged chain ends it).
[[nodiscard]] bool vdnext(ViewDefWalk& walk, int& word, int& bytes);

}  // namespace storage
