// The keyboard queue, the break flag and the end of headless input.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "host/testing.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"
#include "host/terminal/signals.h"

namespace {

// Exercises the key queue, the break flag and the end-of-input flag behind kb_read, kb_peek and
// kb_hit. Each fixture test begins with start_for_tests on a temporary directory, then pushes
// bytes to the queue or swaps standard input for a pipe and selects it as the key source. The key
// source is shared state, so the pipe tests switch back to the queue before they finish. A read
// reports a pending break before any key, and kKeyEnd when the source has run out.
std::string temp_dir() {
  const char* base = std::getenv("QD_TEST_TMP");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kbqXXXXXX";
  if (base && *base) mkdir(base, 0777);
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : std::string("/tmp");
}

class KeyboardQueue : public ::testing::Test {
 protected:
  void SetUp() override { host::start_for_tests(temp_dir()); }
  void TearDown() override { host::start_for_tests("/tmp"); }
  static void push(std::string s) {
    host::kb_push(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  }
};

TEST_F(KeyboardQueue, ReadsPushedBytesInOrderThenEnds) {
  // The explicit length of 3 keeps the zero byte, which would otherwise end the string after A.
  push(std::string("A\0\x3b", 3));
  EXPECT_EQ(host::kb_read(), 'A');
  EXPECT_EQ(host::kb_read(), 0);
  EXPECT_EQ(host::kb_read(), 59);
  EXPECT_FALSE(host::input_ended());
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);
  EXPECT_TRUE(host::input_ended());
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);  // and stays ended
}

TEST_F(KeyboardQueue, PushGoesToTheFront) {
  push("cd");
  push("ab");
  std::string got;
  for (int i = 0; i < 4; ++i) got += static_cast<char>(host::kb_read());
  EXPECT_EQ(got, "abcd");
}

TEST_F(KeyboardQueue, PeekAndHitDoNotConsume) {
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_FALSE(host::kb_hit());
  EXPECT_FALSE(host::input_ended());  // polling is not waiting
  push("\x13x");
  EXPECT_TRUE(host::kb_hit());
  EXPECT_EQ(host::kb_peek(), 19);
  EXPECT_EQ(host::kb_peek(), 19);
  EXPECT_EQ(host::kb_read(), 19);
  EXPECT_EQ(host::kb_peek(), 'x');
}

TEST_F(KeyboardQueue, BreakComesBeforeQueuedKeys) {
  push("x");
  host::set_break();
  EXPECT_TRUE(host::break_flag());
  EXPECT_TRUE(host::kb_hit());
  EXPECT_EQ(host::kb_read(), host::kKeyBreak);
  EXPECT_EQ(host::kb_read(), host::kKeyBreak);  // until it is cleared
  host::clear_break();
  EXPECT_EQ(host::kb_read(), 'x');
}

TEST_F(KeyboardQueue, ResetClearsQueueAndFlags) {
  push("abc");
  host::set_break();
  host::reset_keyboard();
  EXPECT_FALSE(host::break_flag());
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);
  host::reset_keyboard();
  EXPECT_FALSE(host::input_ended());
}

TEST_F(KeyboardQueue, SigintOnlySetsTheBreakFlag) {
  host::install_signal_handlers();
  push("k");
  raise(SIGINT);
  EXPECT_TRUE(host::break_flag());
  EXPECT_EQ(host::kb_read(), host::kKeyBreak);
  host::clear_break();
  EXPECT_EQ(host::kb_read(), 'k');  // the queue was left alone
}

// Replaces standard input with a pipe for the length of a test.
class StdinPipe {
 public:
  StdinPipe() {
    // Standard input's old descriptor is kept under another number so the destructor can put it
    // back.
    saved_ = dup(STDIN_FILENO);
    int fds[2];
    if (pipe(fds) != 0) return;
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    write_end_ = fds[1];
  }
  ~StdinPipe() {
    close_input();
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  void send(const std::string& s) {
    ssize_t n = write(write_end_, s.data(), s.size());
    ASSERT_EQ(n, static_cast<ssize_t>(s.size()));
  }
  void close_input() {
    // Closing the write end is what lets the reader see the end of input; the -1 set afterwards
    // keeps the destructor from closing the same number twice after an explicit call.
    if (write_end_ >= 0) close(write_end_);
    write_end_ = -1;
  }

 private:
  int saved_ = -1;
  int write_end_ = -1;
};

TEST_F(KeyboardQueue, HeadlessStdinIsTakenByteForByte) {
  StdinPipe in;
  host::set_key_source(host::KeySource::kStdin);
  // Escape sequences are not decoded headless: every byte is a key byte.
  in.send(std::string("\x1b[A\0\x48\r", 6));
  // Without this the loop below would wait for ever after the sixth byte rather than get kKeyEnd.
  in.close_input();
  std::vector<int> got;
  for (int k; (k = host::kb_read()) != host::kKeyEnd;) got.push_back(k);
  EXPECT_EQ(got, (std::vector<int>{27, '[', 'A', 0, 72, 13}));
  EXPECT_TRUE(host::input_ended());
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);
  host::set_key_source(host::KeySource::kQueue);
}

TEST_F(KeyboardQueue, HeadlessPollSeesWaitingInput) {
  StdinPipe in;
  host::set_key_source(host::KeySource::kStdin);
  EXPECT_FALSE(host::kb_hit());
  in.send("z");
  // The byte may take a moment to be readable; kb_read waits for it.
  EXPECT_EQ(host::kb_read(), 'z');
  in.close_input();
  // At the end of the pipe a poll reports no key and leaves input_ended false; the read that
  // follows returns kKeyEnd.
  EXPECT_FALSE(host::kb_hit());
  EXPECT_FALSE(host::input_ended());
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);
  host::set_key_source(host::KeySource::kQueue);
}

TEST_F(KeyboardQueue, WaitForAKeyWakesUpForBreak) {
  host::install_signal_handlers();
  StdinPipe in;  // open and silent: kb_read would wait for ever
  host::set_key_source(host::KeySource::kStdin);
  std::thread breaker([] {
    // The 20 ms delay gives the main thread time to start waiting, so the break normally has to
    // wake it.
    usleep(20000);
    host::set_break();
  });
  EXPECT_EQ(host::kb_read(), host::kKeyBreak);
  // A std::thread destroyed while still joinable ends the program, so it is joined before the
  // scope closes.
  breaker.join();
  host::set_key_source(host::KeySource::kQueue);
}

}  // namespace
