// DEFAULT.MSG loading and the collation compare built on its tables.
#include <string>

#include "ui/msg_fixture.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::Bytes;
using msgtest::UiTest;

class MsgCollate : public UiTest {
 protected:
  // Weights fold a-z and map u-umlaut (81h) to U; sharp s (E1h) collates as
  // "SS", ae (91h) as "AE", 9Bh as "X" alone; "Q" is listed but below 80h.
  Bytes image(int count = -1) {
    Bytes b = msgtest::build_default(0x1234, {{0xE1, 'S', 'S'},
                                              {0x91, 'A', 'E'},
                                              {0x9B, 'X', 0},
                                              {'Q', 'K', 'W'}},
                                     count);
    b[2 + 0x81] = 'U';
    return b;
  }
  void load_image() {
    put("DEFAULT.MSG", image());
    int status = 1;
    ui::dfault(status);
    ASSERT_EQ(status, 0);
  }
};

TEST_F(MsgCollate, LoadsTheWholeImage) {
  load_image();
  Bytes want = image();
  EXPECT_EQ(Bytes(core::CHRTAB, core::CHRTAB + core::kChrTabBytes), want);
  EXPECT_EQ(core::chrtab_flags(), 0x1234);
  EXPECT_EQ(core::weights()['a'], 'A');
  EXPECT_EQ(core::chrtable(1)[0x41], 0x41);
}

TEST_F(MsgCollate, CompareTable) {
  load_image();
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},
      {"abc", "abd", -1},
      {"b", "a", 1},
      {"AB", "AB  ", 0},  // the shorter text is padded with blanks
      {"AB", "AB!", -1},
      {"\x81" "ber", "UBER", 0},
      {"stra\xE1" "e", "STRASSE", 0},
      {"\xE1", "SS", 0},
      {"\xE1", "ST", -1},
      {"\x91", "ae", 0},
      {"\x91", "AF", -1},
      {"\x9B", "x", 0},   // a second weight character of 0 is none
      {"Q", "KW", 1},     // only characters from 80h are expanded
      {"", "", 0},
      {"", "  ", 0},
  };
  for (const auto& c : cases) {
    int r = core::strcmpw(c.a.data(), static_cast<int>(c.a.size()), c.b.data(),
                        static_cast<int>(c.b.size()));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    int back = core::strcmpw(c.b.data(), static_cast<int>(c.b.size()), c.a.data(),
                           static_cast<int>(c.a.size()));
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
  }
  EXPECT_TRUE(core::streq("stra\xE1" "e  ", "STRASSE ", 8));
  EXPECT_TRUE(core::streq("Name    ", "NAME    ", 8));
  EXPECT_FALSE(core::streq("Name    ", "Names   ", 8));
  EXPECT_TRUE(core::streq("abc", "ABD", 2));  // only `len` characters count
}

TEST_F(MsgCollate, FoldsAsciiBeforeLoading) {
  EXPECT_TRUE(core::streq("name", "NAME", 4));
  EXPECT_FALSE(core::streq("name", "NAMF", 4));
}

TEST_F(MsgCollate, MissingFileIsReported) {
  start_log();
  ui::setcur(4, 1);
  msgtest::push_keys("k");
  int status = 0;
  ui::dfault(status);
  EXPECT_EQ(status, -1);
  msgtest::Snapshot s = last_wait();
  EXPECT_EQ(s.rows[4], "Unable to find system file: DEFAULT.MSG");
  EXPECT_EQ(s.rows[5], "Press any key");
  EXPECT_EQ(host::kb_peek(), -1);
}

TEST_F(MsgCollate, ShortOrBadImagesAreRefused) {
  Bytes shorter = image();
  shorter.resize(1000);
  Bytes eight = image(8);
  Bytes huge = image(255);
  for (const Bytes& b : {shorter, eight, huge}) {
    put("DEFAULT.MSG", b);
    host::reset_video();
    ui::setcur(4, 1);
    msgtest::push_keys("k");
    int status = 0;
    ui::dfault(status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(msgtest::row_trim(4), "Unable to read system file: DEFAULT.MSG");
    EXPECT_EQ(msgtest::row_trim(5), "Press any key");
    EXPECT_EQ(core::chrtab_flags(), 0);  // the tables in force are untouched
  }
  put("DEFAULT.MSG", image(7));
  int status = 1;
  ui::dfault(status);
  EXPECT_EQ(status, 0);
}

}  // namespace
