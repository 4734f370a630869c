// The system files of this build load through the DOS PATH, and the messages
// the display routines rely on are there.
#include <string>

#include "msg_fixture.h"
#include "ui/message.h"
#include "ui/screen.h"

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
  EXPECT_TRUE(ui::streq("name", "NAME", 4));
  for (int n : {180, 190, 191, 2010, 2035, 2102, 2251, 2252}) {
    char buf[80];
    EXPECT_GT(ui::msgtxt(buf, n, 80), 0) << "message " << n;
  }
  for (int code = 1; code <= 26; ++code) {
    ui::bld24(code);
    EXPECT_GE(ui::SCRTXT.built, 1) << code;
    EXPECT_LE(ui::SCRTXT.built, 5) << code;
  }
}

}  // namespace
