// The system files of this build load through the DOS PATH, and the messages
// the display routines rely on are there.
#include <string>
#include <vector>

#include "msg_fixture.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::UiTest;

class MsgSysFiles : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host::mount('S', QD_SYSDIR_BUILD));
    host::dos_setenv("PATH", "C:\\NOWHERE;S:\\");
  }
};

TEST_F(MsgSysFiles, LoadAndHoldTheMessagesUsedHere) {
  int status = 1;
  ui::dfault(status);
  ASSERT_EQ(status, 0);
  ui::msgprg_load(status, 0);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(core::streq("name", "NAME", 4));
  for (int n : {180, 190, 191, 2010, 2035, 2102, 2251, 2252}) {
    char buf[80];
    EXPECT_GT(ui::msgtxt(buf, n, 80), 0) << "message " << n;
  }
  for (int code = 1; code <= 44; ++code) {
    ui::bld24(code);
    EXPECT_GE(ui::SCRTXT.built, 1) << code;
    EXPECT_LE(ui::SCRTXT.built, 5) << code;
  }
}

// With the shipped texts, no screen's key-prompt lines give one key two
// meanings (the lines of the column screen once read "Esc Leave" and
// "Esc Cancel" side by side).
TEST_F(MsgSysFiles, NoKeyLineNamesAKeyTwice) {
  int status = 1;
  ui::dfault(status);
  ASSERT_EQ(status, 0);
  ui::msgprg_load(status, 0);
  ASSERT_EQ(status, 0);
  for (int code = 1; code <= 44; ++code) {
    ui::bld24(code);
    std::vector<std::string> keys, items;
    for (int l = 0; l < ui::SCRTXT.built; ++l) {
      std::string text(ui::SCRTXT.lines[l], 80);
      // Items stand three blanks apart; an item's first word is its key.
      for (size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
        size_t end = text.find("   ", at);
        std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::string key = item.substr(0, item.find(' '));
        if (item != "Shift-F10 More" && key != "***") {
          keys.push_back(key);
          items.push_back(item);
        }
        at = end == std::string::npos ? end : text.find_first_not_of(' ', end);
      }
    }
    for (size_t a = 0; a < keys.size(); ++a)
      for (size_t b = a + 1; b < keys.size(); ++b)
        if (keys[a] == keys[b]) {
          EXPECT_EQ(items[a], items[b]) << "screen code " << code;
        }
  }
}

}  // namespace
