// Files made beside their final name and then given it: never replacing a
// file that is there (also one that appeared after the caller looked),
// and leaving nothing behind either way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/newfile.h"
#include "support/qdrun.h"

namespace {

// Returns every name in the directory, so comparing it with a set of one also proves that no temp
// file was left.
std::set<std::string> names(const std::string& dir) {
  std::set<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n.insert(e.path().filename().string());
  return n;
}

TEST(NewFile, ATempBesideIsPublishedUnderItsNameWithTheProcessMode) {
  qdtest::TempDir d;
  const std::string target = d.file("out.db");
  std::string why;
  const std::string temp = host::temp_beside(target, why);
  ASSERT_FALSE(temp.empty()) << why;
  // A result of 0 from rfind with position 0 means that the path starts with this text: the temp
  // is a dot file in the target's own directory. What follows the prefix is left open.
  EXPECT_EQ(temp.rfind(d.file(".out.db.part-"), 0), 0u) << temp;
  EXPECT_FALSE(host::path_exists(target));
  ASSERT_TRUE(host::write_whole(temp, "content", why)) << why;
  // The mask can only be read by setting it, so it is changed for a moment and put back. With a
  // mask of 022, the published file must have mode 0666 & ~022 = 0644.
  mode_t mask = umask(022);
  umask(mask);
  ASSERT_TRUE(host::publish(temp, target, why)) << why;
  EXPECT_EQ(qdtest::read_file(target), "content");
  EXPECT_EQ(names(d.path()), (std::set<std::string>{"out.db"}));
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(NewFile, AFileThatAppearedMeanwhileIsKeptAndTheTempIsGone) {
  qdtest::TempDir d;
  const std::string target = d.file("out.db");
  std::string why;
  const std::string temp = host::temp_beside(target, why);
  ASSERT_FALSE(temp.empty());
  ASSERT_TRUE(host::write_whole(temp, "new", why));
  // The target appears after the temp name was given, so publish() itself has to notice it; an
  // earlier look would miss it.
  qdtest::write_file(target, "theirs");
  EXPECT_FALSE(host::publish(temp, target, why));
  EXPECT_EQ(why, "the file exists");
  EXPECT_EQ(qdtest::read_file(target), "theirs");
  EXPECT_EQ(names(d.path()), (std::set<std::string>{"out.db"}));
}

TEST(NewFile, ADirectoryThatIsNotThereGivesTheReason) {
  qdtest::TempDir d;
  std::string why;
  // Failure is an empty name, with the system's own error text in why.
  EXPECT_EQ(host::temp_beside(d.file("none/out.db"), why), "");
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(host::write_whole(d.file("none/x"), "x", why));
  EXPECT_TRUE(host::path_exists(d.path()));
  EXPECT_FALSE(host::path_exists(d.file("none")));
  host::remove_path(d.file("none/x"));  // nothing there: nothing happens
}

}  // namespace

namespace {

TEST(NewFile, WholeWritesOfOneByteAndAFullDevice) {
  qdtest::TempDir d;
  std::string why;
  ASSERT_TRUE(host::write_whole(d.file("one"), "x", why)) << why;
  EXPECT_EQ(qdtest::read_file(d.file("one")), "x");
  ASSERT_TRUE(host::write_whole(d.file("one"), "", why)) << why;  // emptied
  EXPECT_EQ(qdtest::read_file(d.file("one")), "");
  // This device can be opened but fails on writing, so the error has to be caught after the open.
  // Systems without it skip the check.
  if (host::path_exists("/dev/full")) {
    EXPECT_FALSE(host::write_whole("/dev/full", "a full disk", why));
    EXPECT_EQ(why, "No space left on device");
  }
}

}  // namespace
