// The status word and the expression flags are reset by the one reset path,
// whoever owns them.
#include <gtest/gtest.h>

#include "core/dbstat.h"
#include "core/expflg.h"
#include "core/reset_registry.h"

namespace {

TEST(ResetOwners, StatusWordAndExpressionFlagsComeBackClean) {
  core::DBSTAT = core::kDbFileFailed;
  core::EXPFLG = {0, 1};
  core::reset_registered();
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(core::EXPFLG.first, 1);
  EXPECT_EQ(core::EXPFLG.null_as_zero, 0);
}

}  // namespace
