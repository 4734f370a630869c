// Walking the rows of the view-definition table (keyword 119) through row
// window 1, for the view checks okremt, okremc and rvtab.
#pragma once

#include <cstdint>

namespace storage {

struct ViewDefWalk {
  int32_t next = 0;   // address of the next row to look at (0 = done)
  int32_t steps = 0;  // rows visited, bounded by what the row file can hold
};

// Starts a walk; false when the database has no view-definition table.
[[nodiscard]] bool vdstart(ViewDefWalk& walk);
// The next live row: its data's pool word index and length in bytes.  false
// at the end of the chain or on a read failure (a damaged chain ends it).
[[nodiscard]] bool vdnext(ViewDefWalk& walk, int& word, int& bytes);

}  // namespace storage
