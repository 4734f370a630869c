// Typed values in message slots, end to end: the built DEFAULT.MSG,
// LIBRARY.MSG and QUARO1.MSG loaded by the program's own loaders, a
// hand-built QDDEFINE.MSG whose messages insert slot 0, and ui::msgvar with
// the length codes -1..-7 read back through ui::msgtxt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/le.h"
#include "core/pool.h"
#include "core/pool_memory.h"
#include "expr/gvars/gvar.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/session.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "support/clock.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"
#include "ui/msg_fixture.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"
#include "values/settings.h"
#include "values/types.h"

namespace {

// Each test starts from a temporary directory holding the system files and a small program message
// file. Values then go in through msgvar and are read back as finished text, so loaders, settings
// and conversions are tested together.
class TypedSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    qdtest::copy_sysfiles(dir_.path());
    ASSERT_TRUE(qdtest::file_exists(dir_.file("QUARO1.MSG"))) << "system files not built";
    msgtest::MsgFileSpec prg;
    // The brackets make the padding visible, because a plain \V0 shows the value in its full
    // width.
    prg.texts[1] = "[\\V0]";
    // With an underscore after the slot number the padding is dropped: the integer 7, ten
    // characters wide in message 1, reads as "7" here.
    prg.texts[2] = "Due \\V0_ at \\V1_, pay \\V2_ (\\V3_ items).";
    prg.texts[3] = "Today is \\V0_, it is \\V1_; pi is \\V2_.";
    msgtest::write_file(dir_.file("QDDEFINE.MSG"), msgtest::build_msgfile(prg));
    // The message file has to be in place before this point, as the loaders below read from the
    // directory the host is started on.
    host::start_for_tests(dir_.path());
    shell::reset_all();
    core::bfinit_from(core::kPoolMaxBytes);
    host::dos_setenv("PATH", "");
    // Starts at 1 so that the check for 0 proves dfault has set the status.
    int st = 1;
    ui::dfault(st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(shell::load_settings(), 0);
    ui::msgprg_load(st, 0);
    ASSERT_EQ(st, 0);
    values::set_clock(qdtest::clock_at<2026, 3, 14, 13, 5, 9>);
  }
  // Runs before the fixture's members are destroyed, so the clock and the host are let go while
  // dir_ still exists.
  void TearDown() override {
    values::set_clock(nullptr);
    host::set_dos(nullptr);
  }
  // The text is built from the returned length and not from a terminator. The limit of 160 stays
  // one below the size of the buffer.
  static std::string text(int number) {
    char buf[161];
    int n = ui::msgtxt(buf, number, 160);
    return std::string(buf, static_cast<size_t>(n));
  }
  qdtest::TempDir dir_;
};

// Raw bytes of a value, without its type: only the length code given to msgvar tells how they are
// read. The array starts zeroed, and 16 bytes limit a text made by chars to 15 characters plus its
// terminator.
struct Val {
  uint8_t b[16] = {};
};
Val integer(int32_t v) { Val x; core::put32(x.b, v); return x; }
Val real(float v) { Val x; core::putf32(x.b, v); return x; }
Val dbl(double v) { Val x; core::putf64(x.b, v); return x; }
// Units are hundredths under these settings, so 123456 shows as 1,234.56.
Val cur(int64_t units) { Val x; values::curput(x.b, values::curfrom(units)); return x; }
Val chars(const char* s) { Val x; std::memcpy(x.b, s, std::strlen(s) + 1); return x; }
Val null() { Val x; values::setnul(x.b); return x; }

TEST_F(TypedSlots, EveryLengthCodeShowsTheValueInItsDisplayWidth) {
  // The built settings: date MM/DD/YYYY, time HH:MM:SS, "$" before the
  // amount, two decimals, thousands "," and decimal point ".".
  struct Case {
    // The widths follow from the code: 10 for -1 and -4, 8 for -2, -3 and -5, 15 for -6 and -7.
    // Numbers stand at the right, while text and the null mark -0- stand at the left. A value that
    // does not fit, or a day number of 0, fills the width with stars.
    int code;
    Val v;
    const char* shown;
  } cases[] = {
      {-1, integer(42), "        42"},
      {-1, integer(-999999999), "-999999999"},
      {-2, real(2.5f), "     2.5"},
      {-3, chars("NAME"), "NAME    "},
      {-4, integer(values::ymdday(2026, 3, 14)), "03/14/2026"},
      {-4, integer(values::ymdday(-44, 3, 15)), "03/15/0044"},
      {-4, integer(0), "**********"},
      {-5, integer(13 * 3600 + 5 * 60 + 9), "13:05:09"},
      {-5, integer(9 * 3600 + 30), " 9:00:30"},
      {-6, cur(123456), "     $ 1,234.56"},
      {-6, cur(-5), "         $-0.05"},
      {-6, cur(9999999999999999LL), "***************"},  // 20 characters do not fit in 15
      {-7, dbl(3.141592653589793), "3.1415926535898"},
      {-7, dbl(-1e20), "          -1E20"},
      {-1, null(), "-0-       "},
      {-4, null(), "-0-       "},
      {-6, null(), "-0-            "},
      {-7, null(), "-0-            "},
  };
  for (const Case& c : cases) {
    // In each call in these tests the last argument equals the number of the message read back
    // afterwards.
    ui::msgvar(0, c.v.b, c.code, 0, 1);
    EXPECT_EQ(text(1), std::string("[") + c.shown + "]") << c.code << " " << c.shown;
  }
}

TEST_F(TypedSlots, ASentenceOfTypedValues) {
  // The values differ in width and are set in slots 0 to 3 before the message is read once. 23 *
  // 3600 + 59 * 60 is 86,340 seconds, shown as 23:59:00.
  Val due = integer(values::ymdday(2026, 12, 31));
  Val at = integer(23 * 3600 + 59 * 60);
  Val pay = cur(-1234567);
  Val items = integer(7);
  ui::msgvar(0, due.b, -4, 0, 2);
  ui::msgvar(1, at.b, -5, 0, 2);
  ui::msgvar(2, pay.b, -6, 0, 2);
  ui::msgvar(3, items.b, -1, 0, 2);
  EXPECT_EQ(text(2), "Due 12/31/2026 at 23:59:00, pay $-12,345.67 (7 items).");
}

TEST_F(TypedSlots, ThePredefinedVariablesShownThroughTheirSlots) {
  expr::gvinit();
  ASSERT_EQ(expr::GVCTL.count, 3);
  int type, length, position;
  // Eight bytes hold the largest of the three values, the double for pi.
  uint8_t v[8];
  ASSERT_EQ(expr::gvinfo(1, type, length, position), 0);
  expr::gvget(1, v);
  // gvinfo gives the type as a positive number, and its negative is the length code msgvar
  // expects. The slots count from 0, the variables from 1.
  ui::msgvar(0, v, -type, 0, 3);
  ASSERT_EQ(expr::gvinfo(2, type, length, position), 0);
  expr::gvget(2, v);
  ui::msgvar(1, v, -type, 0, 3);
  ASSERT_EQ(expr::gvinfo(3, type, length, position), 0);
  expr::gvget(3, v);
  ui::msgvar(2, v, -type, 0, 3);
  EXPECT_EQ(text(3), "Today is 03/14/2026, it is 13:05:09; pi is 3.1415926535898.");
  // The names come from the built keyword table.
  char name[8];
  // gvname fills a field of eight characters without a terminator, so all eight are compared with
  // the keyword.
  std::memset(name, ' ', 8);
  int three = 3;
  ASSERT_EQ(expr::gvname(name, three), 0);
  EXPECT_EQ(std::string(name, 8), std::string(core::keyword(139), 8));
}

TEST_F(TypedSlots, TheBuiltSettingsReadBackWhatTheyShow) {
  // Date, time and currency text typed back as shown gives the same value.
  char buf[30];
  // The widths come from the loaded pictures, so the text is read back at the length it was shown.
  const int dw = values::lentyp(values::kDate), tw = values::lentyp(values::kTime);
  ASSERT_EQ(dw, 10);
  ASSERT_EQ(tw, 8);
  // The picture has no era, so the years of the common era.
  for (int32_t d : {values::ymdday(1, 1, 1), 2191090, values::ymdday(2026, 3, 14), values::kMaxDay}) {
    values::datout(d, dw, buf);
    int32_t back = 0;
    ASSERT_EQ(values::datin(buf, dw, back), 0) << std::string(buf, static_cast<size_t>(dw));
    EXPECT_EQ(back, d);
  }
  // 43199 and 43200 are the last second before noon and noon itself; 86399 is the last second of
  // the day.
  for (int32_t s : {0, 1, 43199, 43200, 86399}) {
    values::timout(s, tw, buf);
    // -1 is no time of day, so a result of 0 for midnight must have been written by timin.
    int32_t back = -1;
    ASSERT_EQ(values::timin(buf, tw, back), 0) << std::string(buf, static_cast<size_t>(tw));
    EXPECT_EQ(back, s);
  }
  // A field of 25 is used because an amount of sixteen digits turns to stars in the display width
  // of 15.
  for (int64_t u : {0LL, 1LL, -99LL, 123456789LL, -9999999999999999LL}) {
    values::dolout(values::curfrom(u), 25, buf);
    values::Currency c;
    ASSERT_EQ(values::dolin(buf, 25, c), 0) << std::string(buf, 25);
    EXPECT_EQ(values::curunits(c), u);
  }
  // Typed the way a user would.
  int32_t d = 0;
  // The month may be typed with one digit although the picture has two.
  EXPECT_EQ(values::datin("3/14/2026", 9, d), 0);
  EXPECT_EQ(d, values::ymdday(2026, 3, 14));
  // A four-digit picture takes the year as typed (early years stay reachable).
  EXPECT_EQ(values::datin("12/25/87", 8, d), 0);
  EXPECT_EQ(d, values::ymdday(87, 12, 25));
  // A month name is read even though the picture in force shows months as numbers.
  EXPECT_EQ(values::datin("Dec 25 1987", 11, d), 0);
  EXPECT_EQ(d, values::ymdday(1987, 12, 25));
  EXPECT_EQ(values::datin("14/03/2026", 10, d), 23);  // month first in this picture
  int32_t s = 0;
  EXPECT_EQ(values::timin("1:30 pm", 7, s), 0);
  EXPECT_EQ(s, 13 * 3600 + 30 * 60);
  values::Currency c;
  // The missing last decimal counts as zero: 1,234.5 becomes 123450 units.
  EXPECT_EQ(values::dolin("$1,234.5", 8, c), 0);
  EXPECT_EQ(values::curunits(c), 123450);
}

}  // namespace
