// The database check's look at stored expressions (installed into the
// storage check with storage::set_chkexp).
#pragma once

#include <cstdint>
#include <string>

namespace expr {

// What is wrong with the stored expression of computed column `column` of
// table `table`, whose COMPCOLS row is the `bytes` bytes at `row`; "" when
// nothing.  Uses row-file window 1 (expget reads COMPCOLS through it).
std::string chkexp(int table, int column, const uint8_t* row, int bytes);

}  // namespace expr
