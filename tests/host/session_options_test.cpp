// Host options of the command line, and what start() sets up from them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/terminal/keyboard.h"
#include "host/session.h"

namespace {

// One command line and what should come of it. When error is true, the other expected values are
// not looked at.
struct OptCase {
  std::vector<std::string> words;
  bool headless;
  std::string log;
  std::vector<std::pair<char, std::string>> drives;
  std::string tail;
  bool error;
};

TEST(SessionOptions, Table) {
  // Words that are not host options form the tail, joined by blanks: one with a space in it is
  // quoted, an empty one is dropped, and after a bare -- even --headless is passed on. An unknown
  // word with two dashes is an error, while one with a single dash belongs to the program. Drive
  // letters become capitals, so D and d are the same letter given twice.
  const OptCase cases[] = {
      {{}, false, "", {}, "", false},
      {{"--headless", "-R", "PLAY.KEY"}, true, "", {}, "-R PLAY.KEY", false},
      {{"-r", "--headless"}, true, "", {}, "-r", false},
      {{"--screen-log", "s.log"}, false, "s.log", {}, "", false},
      {{"--screen-log=s.log", "-F3"}, false, "s.log", {}, "-F3", false},
      {{"--drive", "D=/data", "--drive=e=rel/dir"}, false, "", {{'D', "/data"}, {'E', "rel/dir"}}, "", false},
      {{"my keys.key", "-B1"}, false, "", {}, "\"my keys.key\" -B1", false},
      {{"--", "--headless", "x"}, false, "", {}, "--headless x", false},
      {{"-E1HAND.TMP", "", "-+4,5"}, false, "", {}, "-E1HAND.TMP -+4,5", false},
      {{"--bogus"}, false, "", {}, "", true},
      {{"--headless=yes"}, false, "", {}, "", true},
      {{"--screen-log"}, false, "", {}, "", true},
      {{"--screen-log="}, false, "", {}, "", true},
      {{"--drive", "DD=/x"}, false, "", {}, "", true},
      {{"--drive", "1=/x"}, false, "", {}, "", true},
      {{"--drive=D="}, false, "", {}, "", true},
      {{"--drive", "D=/a", "--drive", "d=/b"}, false, "", {}, "", true},  // one letter twice
  };
  for (const auto& c : cases) {
    std::string what;
    // The brackets make empty words and words with spaces visible in a failure message.
    for (const auto& w : c.words) what += "[" + w + "]";
    host::HostOptions o = host::parse_host_options(c.words);
    EXPECT_EQ(!o.error.empty(), c.error) << what << " " << o.error;
    if (c.error) continue;
    EXPECT_EQ(o.headless, c.headless) << what;
    EXPECT_EQ(o.screen_log, c.log) << what;
    EXPECT_EQ(o.drives, c.drives) << what;
    EXPECT_EQ(o.tail, c.tail) << what;
  }
}

// Each companion is its own command; two of them are one too many.
TEST(SessionOptions, CompanionCommands) {
  for (const char* name : {"check", "schema", "dump", "load", "export", "compact"}) {
    host::HostOptions o = host::parse_host_options({std::string("--") + name, "SALES"});
    EXPECT_EQ(o.command, name);
    EXPECT_EQ(o.error, "") << name;
    // The database name lands in words and not in the tail.
    EXPECT_EQ(o.words, std::vector<std::string>{"SALES"}) << name;
  }
  // A companion takes no value after an equals sign, so this form selects no command.
  EXPECT_EQ(host::parse_host_options({"--compact=SALES"}).command, "");
  EXPECT_EQ(host::parse_host_options({"--check", "--compact", "SALES"}).error,
            "only one of --check, --schema, --dump, --load, --export and --compact may be given");
}

TEST(SessionOptions, HelpAndVersion) {
  EXPECT_TRUE(host::parse_host_options({"--help"}).help);
  // A host option is also found after one of the program's own.
  EXPECT_TRUE(host::parse_host_options({"-R", "--version"}).version);
  std::string usage = host::usage_text();
  for (const char* opt : {"--headless", "--screen-log", "--drive", "--help", "--version", "QDPATH"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

std::string make_dir(const char* name) {
  const char* base = std::getenv("QD_TEST_TMP");
  std::string root = base && *base ? base : "/tmp";
  mkdir(root.c_str(), 0777);
  // mkdtemp() replaces the six X's in place, so it needs a buffer of its own that can be written
  // to. If it fails, the root directory serves instead.
  std::string tmpl = root + "/" + name + "XXXXXX";
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : root;
}

std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

class SessionStart : public ::testing::Test {
 protected:
  // A session started by a test changes state that belongs to the whole process. It is ended,
  // QDPATH is removed so that the next test sees the default path, and the plain test session is
  // set up again.
  void TearDown() override {
    host::finish();
    unsetenv("QDPATH");
    host::start_for_tests("/tmp");
  }
  // Takes the words by value because argv points into them. The program name goes in first, since
  // inserting later could move the strings and leave the pointers stale. The closing null is not
  // part of the count passed to start().
  host::StartResult run(std::vector<std::string> words) {
    words.insert(words.begin(), "qddefine");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return host::start(static_cast<int>(words.size()), argv.data());
  }
};

TEST_F(SessionStart, HeadlessDrivesPathAndTail) {
  std::string d = make_dir("drvD");
  { std::ofstream(d + "/X.KEY") << "\r"; }  // the playback file must open
  host::StartResult r = run({"--headless", "--drive", "D=" + d, "-R", "D:X.KEY"});
  ASSERT_FALSE(r.exit_now);
  EXPECT_EQ(r.tail, "-R D:X.KEY");
  EXPECT_TRUE(host::headless());
  EXPECT_EQ(host::key_source(), host::KeySource::kStdin);
  EXPECT_EQ(host::mount_point('C'), cwd());
  EXPECT_EQ(host::mount_point('D'), d);
  // With Z not taken by --drive, the system directory gets it, and the default PATH leads there.
  EXPECT_EQ(host::mount_point('Z'), host::system_dir());
  EXPECT_EQ(host::dos_getenv("PATH"), "Z:\\");
}

TEST_F(SessionStart, SystemDriveTakesTheHighestFreeLetter) {
  std::string d = make_dir("drvZ");
  host::StartResult r = run({"--headless", "--drive=z=" + d});
  ASSERT_FALSE(r.exit_now);
  EXPECT_EQ(host::mount_point('Z'), d);
  // Z belongs to the user here, so the system directory moves down to Y and PATH follows it.
  EXPECT_EQ(host::mount_point('Y'), host::system_dir());
  EXPECT_EQ(host::dos_getenv("PATH"), "Y:\\");
}

TEST_F(SessionStart, QdpathReplacesThePath) {
  setenv("QDPATH", "C:\\SYS;D:\\MSG", 1);
  host::StartResult r = run({"--headless"});
  ASSERT_FALSE(r.exit_now);
  // The value is taken over as it stands, although no --drive option gives a D: in this run.
  EXPECT_EQ(host::dos_getenv("PATH"), "C:\\SYS;D:\\MSG");
}

TEST_F(SessionStart, AMissingPlaybackFileStopsWithStatus1) {
  testing::internal::CaptureStderr();
  host::StartResult r = run({"--headless", "-R", "NOSUCH.KEY"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(r.exit_now);
  // The name after -R is checked at the start, so a wrong one ends the run with a message instead
  // of starting it without its keys.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(err.find("NOSUCH.KEY"), std::string::npos) << err;
  // Program options are no file names.
  r = run({"--headless", "-R", "-F3"});
  EXPECT_FALSE(r.exit_now);
}

TEST_F(SessionStart, BadOptionsStopWithStatus1) {
  EXPECT_EQ(run({"--nonsense"}).exit_code, 1);
  EXPECT_TRUE(run({"--nonsense"}).exit_now);
  // This option is well formed; it fails only because the directory does not exist.
  EXPECT_EQ(run({"--headless", "--drive", "Q=/no/such/dir/anywhere"}).exit_code, 1);
}

// With --check, status 1 means problems were found: a command line that
// cannot be run must not look like that.
TEST_F(SessionStart, BadOptionsOfACompanionStopWithStatus2) {
  // The companion may stand before or after the bad word, so the status can't be settled before
  // the whole line has been read. The cases also cover an option the command does not take, two
  // companions at once, and a drive whose directory is missing.
  const std::vector<std::vector<std::string>> cases = {
      {"--check", "SALES", "--nonsense"},
      {"--nonsense", "--check", "SALES"},
      {"--check", "SALES", "--all"},
      {"--dump", "SALES", "T", "--all"},
      {"--check", "--schema", "SALES"},
      {"--check", "SALES", "--drive", "Q=/no/such/dir/anywhere"},
  };
  for (const auto& c : cases) {
    // Each case needs at least three words for this.
    SCOPED_TRACE(c[0] + " " + c[1] + " " + c[2]);
    host::StartResult r = run(c);
    EXPECT_TRUE(r.exit_now);
    EXPECT_EQ(r.exit_code, 2);
  }
}

TEST_F(SessionStart, VersionAndHelpStopWithStatus0) {
  testing::internal::CaptureStdout();
  host::StartResult v = run({"--version"});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(v.exit_now);
  EXPECT_EQ(v.exit_code, 0);
  // The output must begin with the program name and a blank; the version after it is not checked,
  // so a new release does not break the test.
  EXPECT_EQ(out.rfind("qddefine ", 0), 0u) << out;
  testing::internal::CaptureStdout();
  host::StartResult h = run({"--help"});
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(h.exit_now);
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_NE(out.find("--headless"), std::string::npos);
}

TEST(SessionSystemDir, HoldsTheMessageFiles) {
  std::string dir = host::system_dir();
  struct stat st {};
  // The directory must really hold the message file, since the default PATH of a session points to
  // it.
  EXPECT_EQ(stat((dir + "/QDDEFINE.MSG").c_str(), &st), 0) << dir;
}

TEST(SessionBreakHandler, InstalledOnlyWhenAsked) {
  host::start_for_tests("/tmp");
  // Starting a session for tests must not install the handler by itself; only the call below does.
  EXPECT_FALSE(host::break_handler_installed());
  host::install_break_handler();
  EXPECT_TRUE(host::break_handler_installed());
  host::restore_break_handler();
  EXPECT_FALSE(host::break_handler_installed());
}

TEST(SessionForTests, EmptyQueueEndsAtOnceAndDrivesAreReset) {
  std::string d = make_dir("tst");
  host::start_for_tests(d);
  EXPECT_TRUE(host::headless());
  EXPECT_EQ(host::mount_point('C'), d);
  // With no keys queued, the read reports the end of input at once instead of waiting, so a test
  // that runs out of keys can't hang.
  EXPECT_EQ(host::kb_read(), host::kKeyEnd);
  // Puts C: back on /tmp for the tests that run after this one.
  host::start_for_tests("/tmp");
}

}  // namespace
