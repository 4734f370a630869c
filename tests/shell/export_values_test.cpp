// The values of the exports as written: PostgreSQL's amounts and dates
// (hand-made expectations), SQLite's literals, and quoted names.
#include <gtest/gtest.h>

#include "shell/export/export.h"
#include "values/settings.h"
#include "values/types.h"

namespace {

using shell::XVal;

// Only the member that matches the kind carries a value; the number, real or text left over is
// zero or empty.
XVal integer(int64_t i) { return XVal{XVal::kInt, i, 0.0, {}}; }
XVal text(const std::string& s) { return XVal{XVal::kText, 0, 0.0, s}; }

class ExportValues : public ::testing::Test {
 protected:
  // The decimals are a process-wide setting that a test may change, so the value saved when the
  // fixture was built goes back after each test.
  void TearDown() override { values::CURFMT.decimals = saved_; }
  int16_t saved_ = values::CURFMT.decimals;
};

TEST_F(ExportValues, AmountsKeepTheirSignAndEveryDecimal) {
  values::CURFMT.decimals = 2;
  const struct {
    // Units are the smallest step of the amount. With 2 decimals, -1 has a whole part of 0, which
    // has no sign of its own, so the minus must be kept apart. The sixteen-digit cases lie above
    // 2^53, where a double would round them.
    int64_t units;
    const char* want;
  } cases[] = {{-1, "-0.01"}, {1, "0.01"}, {0, "0.00"}, {-100, "-1.00"}, {-99, "-0.99"}, {123456, "1234.56"},
               {9999999999999999, "99999999999999.99"}, {-9999999999999999, "-99999999999999.99"}};
  for (const auto& c : cases) EXPECT_EQ(shell::pgvalue(values::kCurrency, integer(c.units)), c.want) << c.units;
  values::CURFMT.decimals = 0;
  EXPECT_EQ(shell::pgvalue(values::kCurrency, integer(-1)), "-1");
  EXPECT_EQ(shell::pgvalue(values::kCurrency, integer(5)), "5");
  values::CURFMT.decimals = 4;
  EXPECT_EQ(shell::pgvalue(values::kCurrency, integer(-12345)), "-1.2345");
  // Four decimals are still set here, yet a plain integer is not scaled.
  EXPECT_EQ(shell::pgvalue(values::kInteger, integer(-1)), "-1");
  EXPECT_EQ(shell::pgvalue(values::kInteger, XVal{}), "");
}

TEST_F(ExportValues, DatesUpToYearZeroAreBeforeChrist) {
  EXPECT_EQ(shell::pgvalue(values::kDate, text("0001-01-01")), "0001-01-01");
  // Year 0 is 1 BC, so a year y of 0 or less becomes 1 - y: -3999 gives 4000 BC.
  EXPECT_EQ(shell::pgvalue(values::kDate, text("0000-03-01")), "0001-03-01 BC");
  EXPECT_EQ(shell::pgvalue(values::kDate, text("-0001-12-31")), "0002-12-31 BC");
  EXPECT_EQ(shell::pgvalue(values::kDate, text("-3999-01-01")), "4000-01-01 BC");
  EXPECT_EQ(shell::pgvalue(values::kTime, text("00:00:00")), "00:00:00");
}

TEST_F(ExportValues, NumbersAndTextsAsLiterals) {
  EXPECT_EQ(shell::sqllit(XVal{XVal::kReal, 0, 2.0, {}}), "2.0");
  // Seventeen significant digits are enough to read back the same double; the single-precision
  // value below needs only nine.
  EXPECT_EQ(shell::sqllit(XVal{XVal::kReal, 0, 0.1, {}}), "0.10000000000000001");
  EXPECT_EQ(shell::pgvalue(values::kReal, XVal{XVal::kReal, 0, static_cast<double>(0.1f), {}}), "0.100000001");
  EXPECT_EQ(shell::sqllit(text("it's")), "'it''s'");
  EXPECT_EQ(shell::sqllit(XVal{}), "NULL");
  EXPECT_EQ(shell::sqlid("a\"b"), "\"a\"\"b\"");
}

}  // namespace
