// --dump of short TEXT columns: a null in a TEXT column of 1 to 4
// characters (whose two words hold the numeric null marker, the whole value
// or more) is an empty field, and the texts themselves are written as they
// are.
#include <gtest/gtest.h>

#include <string>

#include "support/qdrun.h"
#include "support/salese2e.h"
#include "values/types.h"

namespace {

using qdtest::RunResult;
using values::kText;

class DumpE2E : public qdtest::SalesE2E {};

TEST_F(DumpE2E, ANullInATextColumnOfOneToFourCharactersIsAnEmptyField) {
  make_sales({{"SHORT",
               {{"T1", kText, 1}, {"T2", kText, 2}, {"T3", kText, 3}, {"T4", kText, 4}},
               {{"A", "BB", "CCC", "DDDD"},
                {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                {"Z", std::nullopt, "Y", std::nullopt}}}});
  qdtest::RunOptions o;
  o.args = {"--dump", "SALES", "SHORT"};
  o.cwd = dir_.path();
  RunResult r = qdtest::run_qd(o);
  EXPECT_EQ(r.exit_status, 0) << r.stderr_text;
  EXPECT_EQ(r.stdout_text, "T1,T2,T3,T4\r\nA,BB,CCC,DDDD\r\n,,,\r\nZ,,Y,\r\n");
  RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text;
}

}  // namespace
