// Tests of the key names chdisp writes, against the texts of the built
// LIBRARY.MSG.
#include "macros/macro.h"
#include "macro_env.h"
#include "ui/screen/screen.h"

namespace {

class ChDisp : public qdtest::MacroEnv {
 protected:
  void SetUp() override {
    MacroEnv::SetUp();
    ASSERT_FALSE(msg(2032).empty()) << "LIBRARY.MSG has no key names";
  }
  // Draws the name at row 5, column 1 and returns what was written.
  static std::string shown(int key, int kind) {
    ui::apxclr(1, 25);
    ui::setcur(5, 1);
    macros::chdisp(key, kind);
    return row_text(5);
  }
  static std::string fkey(int n) {
    ui::msgvar_int(0, n, 2032);
    return msg(2032);
  }
};

TEST_F(ChDisp, ScanCodes) {
  struct Case {
    int code;
    int prefix;  // message before the F-key name, 0 none, -1 not an F key
    int n_or_msg;
  };
  const Case cases[] = {
      {59, 0, 1},       {68, 0, 10},       {84, 2016, 1},  {93, 2016, 10},  {94, 2017, 1},
      {103, 2017, 10},  {104, 2018, 1},    {113, 2018, 10}, {15, -1, 2019},  {71, -1, 2020},
      {72, -1, 2021},   {73, -1, 2022},    {75, -1, 2023},  {77, -1, 2024},  {79, -1, 2025},
      {80, -1, 2026},   {81, -1, 2027},    {82, -1, 2028},  {83, -1, 2029},  {115, -1, 2030},
      {116, -1, 2031},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string want;
    if (c.prefix < 0) {
      want = msg(c.n_or_msg);
    } else {
      want = (c.prefix ? msg(c.prefix) : "") + fkey(c.n_or_msg);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(shown(c.code, 0), want);
  }
}

TEST_F(ChDisp, FKeyNumbersAreTakenFromTheCode) {
  // F7, Shift-F7, Ctrl-F7 and Alt-F7 all show the same number 7.
  const std::string f7 = fkey(7);
  for (int code : {65, 90, 100, 110}) EXPECT_NE(shown(code, 0).find(f7), std::string::npos) << code;
  EXPECT_NE(fkey(7), fkey(1));
}

TEST_F(ChDisp, UnknownScanCodesShowNothing) {
  for (int code : {0, 1, 58, 69, 74, 76, 78, 114, 117, 200}) {
    EXPECT_EQ(shown(code, 0), "") << code;
    int r = 0, c = 0;
    ui::getcur(r, c);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(c, 1);
  }
}

TEST_F(ChDisp, OrdinaryCharacters) {
  EXPECT_EQ(shown('A', 1), "A");
  EXPECT_EQ(shown(' ', 1), "");  // a blank, written
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(shown(0x82, 1), "\x82");
  struct Named {
    int key, msg;
  };
  for (Named n : {Named{8, 2011}, Named{9, 2012}, Named{24, 2014}, Named{27, 2015}}) {
    EXPECT_EQ(shown(n.key, 1), msg(n.msg)) << n.key;
  }
  for (int key : {1, 7, 10, 19, 31}) EXPECT_EQ(shown(key, 1), "") << key;
}

TEST_F(ChDisp, EnterIsNamedThenANewLine) {
  EXPECT_EQ(shown(13, 1), msg(2013));
  int r = 0, c = 0;
  ui::getcur(r, c);
  EXPECT_EQ(r, 6);
  EXPECT_EQ(c, 1);
}

}  // namespace
