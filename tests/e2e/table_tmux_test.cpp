// The column screen in a real terminal under tmux: a new database gets the
// table CUSTOMER, and the catalog file holds it as the headless run does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "e2e_util.h"
#include "support/qdrun.h"

namespace {

// Reads two bytes, low byte first: 0E 00 gives 14. The uint8_t casts keep a byte of 80 hex or more
// from sign-extending over the other half; at + 1 must lie inside b.
int16_t i16(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

TEST(TableTmux, CustomerDefinedInATerminal) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  qdtest::TempDir work;
  // Declared after work, so the terminal is destroyed before the directory it runs in.
  qdtest::Tmux t(qdtest::tmux_program_command(work.path()), work.path(), 80, 25);
  ASSERT_TRUE(t.ok());
  // Each wait sees the next prompt before keys are sent; a failure stops there and prints the
  // screen.
  ASSERT_TRUE(t.wait_for(e2e::msg(206))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg_head(207))) << t.capture();
  t.send_keys({"SALES", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(232))) << t.capture();
  t.send_keys({"CUSTOMER", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(233))) << t.capture();
  t.send_keys({"NAME", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(241))) << t.capture();
  // Enter alone takes the type offered, TEXT, as the row check below expects.
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("(proposed 8)")) << t.capture();
  // Replaces the proposed 8; the catalog must hold 20.
  t.send_keys({"20", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(244).substr(0, 20))) << t.capture();
  t.send_keys({"y", "Enter"});
  ASSERT_TRUE(t.wait_for("column 2")) << t.capture();
  t.send_keys({"BAL", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(241))) << t.capture();
  // CURRENCY has no length step, so message 244 comes next.
  t.send_keys({"C", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(244).substr(0, 20))) << t.capture();
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for("column 3")) << t.capture();
  // The column row as the terminal shows it.
  std::string screen = t.capture();
  EXPECT_NE(screen.find("*NAME"), std::string::npos) << screen;
  EXPECT_NE(screen.find("TEXT  20"), std::string::npos) << screen;
  EXPECT_NE(screen.find("CURRENCY"), std::string::npos) << screen;
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for(e2e::msg(217))) << t.capture();
  t.send_keys({"7", "Enter"});
  ASSERT_TRUE(t.wait_for(e2e::msg(202))) << t.capture();
  t.send_keys({"4", "Enter"});
  // The files are read only after the program has ended.
  ASSERT_TRUE(t.wait_for("AFTER-RUN rc=0")) << t.capture();

  std::string cat = qdtest::read_file(work.file("SALES1.QDF"));
  // 1217 + 42 + 36 = 1295 bytes: one table entry, then two column entries of 18. Asserted because
  // the reads below index into cat.
  ASSERT_EQ(cat.size(), 1217u + 42 + 2 * 18);
  EXPECT_EQ(cat.substr(1217, 8), "CUSTOMER");
  EXPECT_EQ(i16(cat, 1217 + 24), 14);
  EXPECT_EQ(cat.substr(1217 + 42, 8), "NAME    ");
  EXPECT_EQ(i16(cat, 1217 + 42 + 12), 20);
  EXPECT_EQ(qdtest::read_file(work.file("SALES3.QDF")).size(), 1024u);
}

}  // namespace
