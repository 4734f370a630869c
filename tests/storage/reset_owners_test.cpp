// The status word and the expression flags are reset by the one reset path,
// whoever owns them.
#include <gtest/gtest.h>

#include "core/dbstat.h"
#include "core/expflg.h"
#include "core/reset.h"

namespace {

TEST(ResetOwners, StatusWordAndExpressionFlagsComeBackClean) {
  storage::DBSTAT = storage::kDbFileFailed;
  expr::EXPFLG = {0, 1};
  core::reset_registered();
  EXPECT_EQ(storage::DBSTAT, 0);
  EXPECT_EQ(expr::EXPFLG.first, 1);
  EXPECT_EQ(expr::EXPFLG.null_as_zero, 0);
}

}  // namespace
