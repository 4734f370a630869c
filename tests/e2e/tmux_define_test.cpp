// The definition session in a real terminal under tmux: the create prompt,
// the masked owner-password field and the definition list behind F3.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

struct Session {
  qdtest::TempDir work;
  std::unique_ptr<qdtest::Tmux> tmux;

  Session() {
    tmux = std::make_unique<qdtest::Tmux>(qdtest::tmux_program_command(work.path()), work.path(), 80, 25);
  }
};

TEST(TmuxDefine, CreatePromptMaskedPasswordAndTheList) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  Session s;
  qdtest::Tmux& t = *s.tmux;
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();

  // The create prompt takes the name.
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg_head(207))) << t.capture();
  t.send_keys({"SALES"});
  ASSERT_TRUE(t.wait_for(e2e::msg_prefix(207) + "SALES")) << t.capture();
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(232))) << t.capture();  // adding a table
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(t.wait_for(e2e::msg(217))) << t.capture();

  // The owner password shows as masks only.
  t.send_keys({"3", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(251))) << t.capture();
  t.send_keys({"End", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg_head(252))) << t.capture();
  t.send_keys({"Secret"});
  ASSERT_TRUE(t.wait_for(e2e::msg_prefix(252) + "******")) << t.capture();
  EXPECT_EQ(t.capture().find("Secret"), std::string::npos) << t.capture();
  t.send_keys({"Enter"});
  // Typed again, as masks too.
  ASSERT_TRUE(t.wait_for(e2e::msg_head(391))) << t.capture();
  t.send_keys({"Secret"});
  ASSERT_TRUE(t.wait_for(e2e::msg_prefix(391) + "******")) << t.capture();
  EXPECT_EQ(t.capture().find("Secret"), std::string::npos) << t.capture();
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_gone(e2e::msg_head(252))) << t.capture();
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for(e2e::msg(217))) << t.capture();

  // F3 shows the list over the menu and gives the menu back.
  const std::string menu = t.capture();
  t.send_keys({"F3"});
  ASSERT_TRUE(t.wait_for(e2e::msg(310))) << t.capture();
  t.send_keys({"Enter"});  // the notice that there is no table yet
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(t.wait_gone(e2e::msg(310))) << t.capture();
  ASSERT_TRUE(t.wait_for(e2e::msg(217))) << t.capture();
  EXPECT_EQ(t.capture(), menu);

  // Leave the database and the program.
  t.send_keys({"7", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(202))) << t.capture();
  t.send_keys({"4", "Enter"});
  EXPECT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();
}

}  // namespace
