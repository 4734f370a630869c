// A file-size limit met by a table change in a real terminal under tmux:
// the program is not killed (SIGXFSZ is ignored), the write that passes the
// limit fails as on a full disk, the change says so and is abandoned with
// every file as it was, and the terminal is given back as it was found.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e_util.h"
#include "support/qdrun.h"
#include "support/salese2e.h"
#include "values/types.h"

namespace {

using values::kInteger;
using values::kText;

class DiskFullTmux : public qdtest::SalesE2E {};

TEST_F(DiskFullTmux, AFileSizeLimitIsAFullDiskAndTheChangeIsAbandoned) {
  ASSERT_TRUE(qdtest::tmux_available()) << "tmux is not installed (tools/deps.sh installs it)";
  std::vector<std::vector<qdtest::Cell>> rows;
  for (int i = 1; i <= 1500; ++i)
    rows.push_back({std::to_string(i), std::to_string(i % 7), std::string(50, static_cast<char>('a' + i % 26))});
  make_sales({{"ORDERS", {{"ORDNO", kInteger, 0, true}, {"QTY", kInteger}, {"NOTE", kText, 60}}, rows}});
  const std::vector<std::string> before = {file_bytes("SALES1.QDF"), file_bytes("SALES2.QDF"),
                                           file_bytes("SALES3.QDF")};
  // Room for every file as it is, not for the rewritten rows (sh counts
  // the limit in blocks of 512 bytes).
  const size_t blocks = before[1].size() / 512 + 8;
  ASSERT_GT(before[1].size() / 4, 8u * 512) << "the rewrite must pass the limit";
  const std::string dir = dir_.path();
  qdtest::tmux_program_command(dir, "stty -g > " + qdtest::shell_quote(dir + "/stty.before") + "\nulimit -f " +
                                        std::to_string(blocks) + "\n");
  const std::string cmd = "sh -c " + qdtest::shell_quote("sh " + qdtest::shell_quote(dir + "/run.sh") +
                                                        "; echo AFTER-RUN rc=$?; stty -g > " +
                                                        qdtest::shell_quote(dir + "/stty.tmp") + "; mv " +
                                                        qdtest::shell_quote(dir + "/stty.tmp") + " " +
                                                        qdtest::shell_quote(dir + "/stty.after") + "; sleep 60");
  qdtest::Tmux t(cmd, dir, 80, 25);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t.wait_for(text(206))) << t.capture();
  t.send_keys({"2", "Enter"});
  ASSERT_TRUE(t.wait_for("SALES")) << t.capture();
  t.send_keys({"Enter"});
  ASSERT_TRUE(t.wait_for(text(217))) << t.capture();
  t.send_keys({"1", "Enter"});
  ASSERT_TRUE(t.wait_for(text(225))) << t.capture();
  // Change ORDERS: NOTE TEXT 60 becomes TEXT 3, which rewrites every row.
  t.send_keys({"2", "Enter"});
  ASSERT_TRUE(t.wait_for("ORDERS")) << t.capture();
  t.send_keys({"O", "Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  t.send_keys({"Enter", "Tab", "Tab", "Enter", "Enter", "3", "DC", "Enter", "Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for(e2e::msg_head(361), 20000)) << t.capture();
  EXPECT_EQ(t.capture().find(e2e::msg_head(266)), std::string::npos) << t.capture();
  t.send_keys({"Enter"});  // the key the message waits for
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  t.send_keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  t.send_keys({"4", "Enter"});
  ASSERT_TRUE(t.wait_for("AFTER-RUN rc=0", 15000)) << t.capture();
  for (int i = 0; i < 50 && !qdtest::file_exists(dir + "/stty.after"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(qdtest::read_file(dir + "/stty.after"), qdtest::read_file(dir + "/stty.before"))
      << "the terminal's settings were not given back";
  const std::vector<std::string> after = {file_bytes("SALES1.QDF"), file_bytes("SALES2.QDF"),
                                          file_bytes("SALES3.QDF")};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(after[i] == before[i]) << "file " << i + 1 << " changed";
  EXPECT_FALSE(qdtest::file_exists(dir + "/SALES1.QD$"));
  qdtest::RunResult c = check();
  EXPECT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

}  // namespace
