// A password typed on a pseudo-terminal: echo off with a '*' per character,
// Backspace and Ctrl-U, Esc/Ctrl-C/end of input abandoning, UTF-8 typed as
// code page 437, and the terminal's settings given back; the environment
// variable taking the place of the terminal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "host/secret.h"

namespace {

struct Typed {
  host::SecretResult result = host::SecretResult::kNoTerminal;
  std::string secret;  // what read_secret_on gave
  std::string shown;   // everything the terminal showed
  bool echo_back = false;  // echo and line editing on again afterwards
};

// Reads what the terminal shows until `until` has appeared (or a second
// passes without output).
void read_until(int master, std::string& shown, const std::string& until) {
  while (shown.find(until) == std::string::npos) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return;
    char buf[256];
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) return;
    shown.append(buf, static_cast<size_t>(n));
  }
}

// Types `keys` once the prompt shows (the read has taken the terminal).
Typed type_secret(const std::string& keys, bool close_after = false) {
  Typed t;
  int master = -1, slave = -1;
  EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::thread reader([&] { t.result = host::read_secret_on(slave, "Password: ", t.secret); });
  read_until(master, t.shown, "Password: ");
  EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  if (close_after) {
    // The end of input: the terminal hangs up.
    read_until(master, t.shown, std::string(keys.size(), '*'));
    ::close(master);
    master = -1;
  }
  reader.join();
  if (master >= 0) read_until(master, t.shown, "\r\n");
  termios after{};
  ::tcgetattr(slave, &after);
  t.echo_back = (after.c_lflag & ECHO) && (after.c_lflag & ICANON) && (after.c_lflag & ISIG);
  if (master >= 0) ::close(master);
  ::close(slave);
  return t;
}

TEST(SecretTest, TypedTextIsMaskedAndEditable) {
  struct Case {
    const char* what;
    std::string keys;
    std::string secret;
    std::string shown;  // after the prompt
  } cases[] = {
      {"plain", "Secret1\r", "Secret1", "*******\r\n"},
      {"line feed ends it too", "ab\n", "ab", "**\r\n"},
      {"backspace", "abx\x7f" "c\r", "abc", "***\b \b*\r\n"},
      {"backspace on nothing", "\x7f\x08z\r", "z", "*\r\n"},
      {"ctrl-u starts again", "xy\x15pq\r", "pq", "**\b \b\b \b**\r\n"},
      {"control keys mean nothing", "a\x01\x1a" "b\r", "ab", "**\r\n"},
      {"empty", "\r", "", "\r\n"},
      // e with acute accent and the Greek beta: code page 437 0x82 and 0xE1,
      // one mask each; a character the page lacks becomes 0.
      {"utf-8", "\xC3\xA9\xCE\xB2\xE2\x82\xAC\r", std::string("\x82\xE1\x00", 3), "***\r\n"},
      {"backspace over a two-byte character", "a\xC3\xA9\x7f\r", "a", "**\b \b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Typed t = type_secret(c.keys);
    EXPECT_EQ(t.result, host::SecretResult::kRead);
    EXPECT_EQ(t.secret, c.secret);
    EXPECT_EQ(t.shown, "Password: " + c.shown);
    EXPECT_TRUE(t.echo_back) << "the terminal's settings were not given back";
  }
}

TEST(SecretTest, EscCtrlCCtrlDAndHangUpAbandon) {
  for (const std::string keys : {"ab\x1b", "ab\x03", "ab\x04"}) {
    Typed t = type_secret(keys);
    EXPECT_EQ(t.result, host::SecretResult::kAbandoned) << keys;
    EXPECT_EQ(t.secret, "");
    EXPECT_TRUE(t.echo_back);
  }
  Typed t = type_secret("ab", true);
  EXPECT_EQ(t.result, host::SecretResult::kAbandoned);
  EXPECT_EQ(t.secret, "");
}

TEST(SecretTest, NotATerminalIsSaid) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string out = "x";
  EXPECT_EQ(host::read_secret_on(fds[0], "Password: ", out), host::SecretResult::kNoTerminal);
  EXPECT_EQ(out, "");
  ::close(fds[0]);
  ::close(fds[1]);
}

// Progress lines go to a terminal only.
TEST(SecretTest, OnlyATerminalIsATerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* tty = ::fdopen(slave, "w");
  ASSERT_NE(tty, nullptr);
  EXPECT_TRUE(host::is_terminal(tty));
  std::FILE* file = std::tmpfile();
  EXPECT_FALSE(host::is_terminal(file));
  EXPECT_FALSE(host::is_terminal(nullptr));
  std::fclose(file);
  std::fclose(tty);
  ::close(master);
}

TEST(SecretTest, TheVariableTakesThePlaceOfTheTerminal) {
  ::setenv("QD_TEST_SECRET", "caf\xC3\xA9", 1);
  std::string out;
  EXPECT_EQ(host::read_secret("QD_TEST_SECRET", "Password: ", out), host::SecretResult::kRead);
  EXPECT_EQ(out, "caf\x82");
  // Set but empty is a password too (no terminal is asked).
  ::setenv("QD_TEST_SECRET", "", 1);
  EXPECT_EQ(host::read_secret("QD_TEST_SECRET", "Password: ", out), host::SecretResult::kRead);
  EXPECT_EQ(out, "");
  ::unsetenv("QD_TEST_SECRET");
}

}  // namespace
