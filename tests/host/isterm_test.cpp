// is_terminal: true for a pseudo-terminal, false for a file, a pipe and no stream.
#include "host/isterm.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Checks is_terminal on a null stream, a temporary file and the write end of a pipe, then on the
// slave side of a new pseudo-terminal.
TEST(IsTerminal, AFileAPipeAndNoStreamAreNotTerminals) {
  EXPECT_FALSE(host::is_terminal(nullptr));
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(host::is_terminal(f));
  std::fclose(f);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  std::FILE* w = ::fdopen(p[1], "w");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(host::is_terminal(w));
  std::fclose(w);
  ::close(p[0]);
}

TEST(IsTerminal, APseudoTerminalIsOne) {
  int m = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(m, 0);
  ASSERT_EQ(::grantpt(m), 0);
  ASSERT_EQ(::unlockpt(m), 0);
  // The slave can be opened only after grantpt and unlockpt; O_NOCTTY keeps it from becoming the
  // test's controlling terminal.
  int s = ::open(::ptsname(m), O_RDWR | O_NOCTTY);
  ASSERT_GE(s, 0);
  std::FILE* f = ::fdopen(s, "w");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(host::is_terminal(f));
  std::fclose(f);
  ::close(m);
}

}  // namespace
