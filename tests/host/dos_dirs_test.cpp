// Delete, rename, directories, drives and free space.
#include <sys/stat.h>

#include <cstring>

#include "dos_fixture.h"
#include "host/dos/dos_real.h"

namespace {

using dostest::DosTest;
using dostest::exists;
using dostest::get_file;
using dostest::put_file;

// Exercises the calls that change or query names, directories and drives, checking both the DOS
// return code and the resulting host directory. The fixture's temporary directory serves as C:,
// and tests mount further host directories under other letters when they need a second drive.
// Failures come back as negated error codes. Many steps depend on what earlier ones left behind,
// so their order matters.
class DosDirs : public DosTest {};

TEST_F(DosDirs, RenameNeverReplaces) {
  put_file(path("A.TXT"), "a");
  put_file(path("b.txt"), "b");
  // The target differs from the host's b.txt only in case, yet it counts as taken. Both files must
  // keep their contents.
  EXPECT_EQ(d().rename("A.TXT", "B.TXT"), -host::kErrAccessDenied);
  EXPECT_EQ(get_file(path("A.TXT")), "a");
  EXPECT_EQ(get_file(path("b.txt")), "b");
  EXPECT_EQ(d().rename("A.TXT", "A.TXT"), -host::kErrAccessDenied);
  EXPECT_EQ(d().rename("A.TXT", "C.TXT"), 0);
  EXPECT_FALSE(exists(path("A.TXT")));
  EXPECT_EQ(get_file(path("C.TXT")), "a");
}

TEST_F(DosDirs, RenameErrorsAndMoves) {
  put_file(path("A.TXT"), "a");
  ::mkdir(path("SUB").c_str(), 0755);
  ::mkdir(path("SUB2").c_str(), 0755);
  qdtest::TempDir other_dir;
  std::string other = other_dir.path();
  ASSERT_TRUE(host::mount('D', other));
  struct Case {
    const char* from;
    const char* to;
    int rc;
  };
  // The rows run in order on one tree. A.TXT must survive every refused rename for the move into
  // SUB to succeed, and the next row then moves that same file back to the root.
  const Case cases[] = {
      {"MISSING.TXT", "X.TXT", -host::kErrFileNotFound},
      {"A.TXT", "D:\\A.TXT", -host::kErrNotSameDevice},
      {"A.TXT", "NODIR\\A.TXT", -host::kErrPathNotFound},
      {"A.TXT", "BAD+NAME.TXT", -host::kErrPathNotFound},
      {"A.TXT", "*.BAK", -host::kErrPathNotFound},
      {"A.TXT", "NUL", -host::kErrAccessDenied},
      {"SUB", "SUB2\\SUB", -host::kErrAccessDenied},  // directories do not move
      {"A.TXT", "SUB\\MOVED.TXT", 0},
      {"SUB\\MOVED.TXT", "C:\\BACK.TXT", 0},
      {"SUB", "NEWSUB", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d().rename(c.from, c.to), c.rc) << c.from << " -> " << c.to;
  EXPECT_EQ(get_file(path("BACK.TXT")), "a");
  EXPECT_TRUE(exists(path("NEWSUB")));
  std::filesystem::remove_all(other);
}

TEST_F(DosDirs, RenameKeepsAHiddenFileHidden) {
  // The host's leading dot is what marks the file hidden. DOS sees it as H.TXT, and the rename has
  // to put the dot back on the new host name.
  put_file(path(".h.txt"), "h");
  EXPECT_EQ(d().rename("H.TXT", "G.TXT"), 0);
  EXPECT_EQ(get_file(path(".G.TXT")), "h");
}

TEST_F(DosDirs, Unlink) {
  put_file(path("A.TXT"), "a");
  ::mkdir(path("SUB").c_str(), 0755);
  EXPECT_EQ(d().unlink("SUB"), -host::kErrAccessDenied);
  EXPECT_EQ(d().unlink("NONE.TXT"), -host::kErrFileNotFound);
  EXPECT_EQ(d().unlink("NODIR\\A.TXT"), -host::kErrPathNotFound);
  // A.TXT matches this pattern and still exists, so the error shows that unlink does not expand
  // wildcards.
  EXPECT_EQ(d().unlink("*.TXT"), -host::kErrFileNotFound);
  EXPECT_EQ(d().unlink("a.txt"), 0);
  EXPECT_FALSE(exists(path("A.TXT")));
}

TEST_F(DosDirs, MakeAndRemoveDirectories) {
  EXPECT_EQ(d().mkdir("New"), 0);
  EXPECT_TRUE(exists(path("NEW")));
  EXPECT_EQ(d().mkdir("NEW"), -host::kErrAccessDenied);
  EXPECT_EQ(d().mkdir("NODIR\\X"), -host::kErrPathNotFound);
  EXPECT_EQ(d().mkdir("BAD NAME"), -host::kErrPathNotFound);
  put_file(path("NEW/F.TXT"), "x");
  EXPECT_EQ(d().rmdir("NEW"), -host::kErrAccessDenied);  // not empty
  EXPECT_EQ(d().unlink("NEW\\F.TXT"), 0);
  // The directory is empty by now, so the refusals that follow come only from its being current,
  // whether it is named in full or as a dot.
  ASSERT_EQ(d().chdir("NEW"), 0);
  EXPECT_EQ(d().rmdir("C:\\NEW"), -host::kErrCurrentDirectory);
  EXPECT_EQ(d().rmdir("."), -host::kErrCurrentDirectory);
  ASSERT_EQ(d().chdir("\\"), 0);
  EXPECT_EQ(d().rmdir("\\"), -host::kErrCurrentDirectory);
  EXPECT_EQ(d().rmdir("MISSING"), -host::kErrPathNotFound);
  EXPECT_EQ(d().rmdir("new"), 0);
  EXPECT_FALSE(exists(path("NEW")));
}

TEST_F(DosDirs, CurrentDirectoryPerDrive) {
  ::mkdir(path("ONE").c_str(), 0755);
  ::mkdir(path("ONE/TWO").c_str(), 0755);
  qdtest::TempDir other_dir;
  std::string other = other_dir.path();
  ::mkdir((other + "/dx").c_str(), 0755);
  ASSERT_TRUE(host::mount('D', other));
  char cwd[64];
  ASSERT_EQ(d().get_cwd(0, cwd), 0);
  EXPECT_STREQ(cwd, "");
  ASSERT_EQ(d().chdir("one\\two"), 0);
  // This sets the current directory of D: without selecting D:, so drive 0, the selected one,
  // still reports ONE\TWO below.
  ASSERT_EQ(d().chdir("D:DX"), 0);
  ASSERT_EQ(d().get_cwd(0, cwd), 0);
  EXPECT_STREQ(cwd, "ONE\\TWO");
  ASSERT_EQ(d().get_cwd(4, cwd), 0);
  EXPECT_STREQ(cwd, "DX");
  // Here 0 means the selected drive and letters count from 1, so 3 is C:, 4 is D: and 5 is E:,
  // which is not mounted.
  EXPECT_EQ(d().get_cwd(5, cwd), -host::kErrInvalidDrive);
  EXPECT_EQ(d().chdir(".."), 0);
  d().get_cwd(3, cwd);
  EXPECT_STREQ(cwd, "ONE");
  EXPECT_EQ(d().chdir("NOWHERE"), -host::kErrPathNotFound);
  put_file(path("ONE/F.TXT"), "x");
  // The path exists but is a file. A failed change must leave the current directory at ONE.
  EXPECT_EQ(d().chdir("F.TXT"), -host::kErrPathNotFound);
  d().get_cwd(0, cwd);
  EXPECT_STREQ(cwd, "ONE");
  std::filesystem::remove_all(other);
}

TEST_F(DosDirs, SelectingAnUnmountedDriveChangesNothing) {
  // Drive selection counts from 0, unlike get_cwd and disk_free, so 2 is C: and 16 is Q:.
  EXPECT_EQ(d().get_drive(), 2);
  // The result is 26 whether or not the drive could be selected, so only get_drive tells if the
  // change took effect.
  EXPECT_EQ(d().set_drive(0), 26);
  EXPECT_EQ(d().get_drive(), 2);
  EXPECT_EQ(d().set_drive(25), 26);
  EXPECT_EQ(d().set_drive(26), 26);
  EXPECT_EQ(d().set_drive(-1), 26);
  EXPECT_EQ(d().get_drive(), 2);
  qdtest::TempDir other_dir;
  std::string other = other_dir.path();
  ASSERT_TRUE(host::mount('Q', other));
  d().set_drive(16);
  EXPECT_EQ(d().get_drive(), 16);
  put_file(other + "/ON.Q", "q");
  // The name has no drive letter, so it is found only if Q: really became the selected drive.
  int h = d().open("ON.Q", host::kAccessRead);
  EXPECT_GE(h, 5);
  d().close(h);
  std::filesystem::remove_all(other);
}

TEST_F(DosDirs, DiskFreeOfAMountedDrive) {
  host::DiskFree df;
  ASSERT_EQ(d().disk_free(0, &df), 0);
  EXPECT_EQ(df.bytes_per_sector, 512);
  EXPECT_GE(df.sectors_per_cluster, 1);
  EXPECT_LE(df.free_clusters, df.total_clusters);
  EXPECT_GT(df.total_clusters, 0);
  EXPECT_EQ(d().disk_free(1, &df), -host::kErrInvalidDrive);
  EXPECT_EQ(d().disk_free(27, &df), -host::kErrInvalidDrive);
}

TEST_F(DosDirs, DiskGeometryClampsInsteadOfWrapping) {
  struct Case {
    unsigned long long total, avail;
    int spc, tc, fc;
  };
  // Cluster size doubles until the count fits in 65535, up to 64 sectors. 32 MiB is 65536 sectors,
  // one too many, so it becomes 32768 clusters of 2, and 1 MiB free becomes 1024. 2 GiB at 64
  // sectors still gives 65536 and is clamped to 65535. For 1000 bytes total and 2000 available,
  // free is cut from 3 clusters to the total of 1.
  const Case cases[] = {
      {10ULL << 20, 5ULL << 20, 1, 20480, 10240},
      {32ULL << 20, 1ULL << 20, 2, 32768, 1024},  // 65536 sectors: too many
      {(32ULL << 20) - 512, 1ULL << 20, 1, 65535, 2048},
      {100ULL << 20, 100ULL << 20, 4, 51200, 51200},
      {2ULL << 30, 1ULL << 30, 64, 65535, 32768},
      {4ULL << 40, 3ULL << 40, 64, 65535, 65535},
      {1000, 2000, 1, 1, 1},
      {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    host::DiskFree df = host::dosimpl::disk_geometry(c.total, c.avail);
    EXPECT_EQ(df.bytes_per_sector, 512);
    EXPECT_EQ(df.sectors_per_cluster, c.spc) << c.total;
    EXPECT_EQ(df.total_clusters, c.tc) << c.total;
    EXPECT_EQ(df.free_clusters, c.fc) << c.total;
    // The byte counts the callers form stay within a signed 32-bit number.
    long long bytes = 512LL * df.sectors_per_cluster * df.total_clusters;
    // The largest case is 512 * 64 * 65535 = 2147450880, just under the limit.
    EXPECT_LE(bytes, 2147483647LL);
  }
}

TEST_F(DosDirs, VolumeLabelIsTheDirectoryName) {
  qdtest::TempDir base_dir;
  std::string base = base_dir.path();
  struct Case {
    const char* dir;
    const char* label;
  };
  // Labels are upper case and cut to 11 characters, which is why the buffers hold 12 with the
  // terminator. A dot becomes an underscore.
  const Case cases[] = {{"work", "WORK"},
                        {"Projects2024x", "PROJECTS202"},
                        {"a.b", "A_B"}};
  for (const Case& c : cases) {
    ::mkdir((base + "/" + c.dir).c_str(), 0755);
    ASSERT_TRUE(host::mount('E', base + "/" + c.dir));
    char label[12];
    ASSERT_EQ(d().volume_label(5, label), 0) << c.dir;
    EXPECT_STREQ(label, c.label);
  }
  // The host root has no directory name to build a label from, so the mounted drive reports no
  // more files, while unmounted F: (6) is an invalid drive.
  ASSERT_TRUE(host::mount('E', "/"));
  char label[12];
  EXPECT_EQ(d().volume_label(5, label), -host::kErrNoMoreFiles);
  EXPECT_EQ(d().volume_label(6, label), -host::kErrInvalidDrive);
  std::filesystem::remove_all(base);
}

}  // namespace

namespace {

TEST_F(DosDirs, AReadOnlyDriveRefusesEveryChangeAndStillReads) {
  put_file(path("SYS.MSG"), "text");
  ::mkdir(path("SUB").c_str(), 0755);
  // Y: and C: share one host directory, so any difference between them below comes from the
  // drive's flag and not from host permissions.
  ASSERT_TRUE(host::mount('Y', dir_));
  EXPECT_FALSE(host::set_read_only('Q'));  // not mounted
  ASSERT_TRUE(host::set_read_only('y'));
  EXPECT_TRUE(host::read_only_drive('Y'));
  EXPECT_FALSE(host::read_only_drive('C'));  // the same directory as C:
  const int denied = -host::kErrAccessDenied;
  EXPECT_EQ(d().create("Y:\\NEW.TXT", 0), denied);
  EXPECT_EQ(d().create("Y:\\SYS.MSG", 0), denied);
  EXPECT_EQ(d().open("Y:\\SYS.MSG", host::kAccessWrite), denied);
  EXPECT_EQ(d().open("Y:\\SYS.MSG", host::kAccessReadWrite), denied);
  EXPECT_EQ(d().unlink("Y:\\SYS.MSG"), denied);
  EXPECT_EQ(d().rename("Y:\\SYS.MSG", "Y:\\OTHER.MSG"), denied);
  EXPECT_EQ(d().mkdir("Y:\\NEWDIR"), denied);
  EXPECT_EQ(d().rmdir("Y:\\SUB"), denied);
  int h = d().open("Y:\\SYS.MSG", host::kAccessRead);
  ASSERT_GE(h, 0);
  char buf[8] = {};
  EXPECT_EQ(d().read(h, buf, 8), 4);
  // Setting the time is refused even though the handle was opened successfully for reading.
  EXPECT_EQ(d().set_ftime(h, 0x2021, 0), denied);
  d().close(h);
  host::FindData fd;
  ASSERT_EQ(d().find_first("Y:\\SYS.MSG", 0, &fd), 0);
  // The attribute follows the drive used for the search: the same host file shows as read-only
  // through Y: and writable through C:.
  EXPECT_NE(fd.attr & host::kAttrReadOnly, 0);
  ASSERT_EQ(d().find_first("C:\\SYS.MSG", 0, &fd), 0);
  EXPECT_EQ(fd.attr & host::kAttrReadOnly, 0);
  EXPECT_EQ(get_file(path("SYS.MSG")), "text");
  // Through C: the same directory can still be changed; a new mount of Y:
  // is writable again.
  EXPECT_EQ(d().rename("C:\\SYS.MSG", "C:\\KEEP.MSG"), 0);
  // Mounting the letter again clears its read-only flag, so read-only has to be set after the
  // mount, not before.
  ASSERT_TRUE(host::mount('Y', dir_));
  EXPECT_FALSE(host::read_only_drive('Y'));
  EXPECT_EQ(d().unlink("Y:\\KEEP.MSG"), 0);
}

}  // namespace
