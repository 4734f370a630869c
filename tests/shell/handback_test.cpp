// Writing the hand-over file for a calling program: the bytes of a new file,
// owner-only permissions, an existing file's header kept and its magic
// checked, every failing step reported with nothing half-made left behind,
// and the hand-back ending the process only after a complete file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/abort.h"
#include "core/shared.h"
#include "core/text.h"
#include "host/testing.h"
#include "host/dos/faultdos.h"
#include "host/terminal/screenlog.h"
#include "host/session.h"
#include "macros/macro.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "support/bytes.h"
#include "support/qdrun.h"
#include "ui/messages/message.h"

namespace {

using shell::HANDOV;

using qdtest::get16;
using qdtest::get32;
using qdtest::put16;
using qdtest::put32;
size_t off_entry(int rec) { return 2 + 4 * static_cast<size_t>(rec - 1); }
size_t len_entry(int rec) { return 258 + 2 * static_cast<size_t>(rec - 1); }

class HandBack : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    core::setfield(core::KEYWRD[64], 8, "QDENTRY");
    core::setfield(core::KEYWRD[67], 8, "QDQUERY");
    std::strcpy(HANDOV.file, "C:\\X.TMP");
    HANDOV.flags = 0;
    // A database state to hand over: SALES, open, both passwords.
    storage::DbState& s = storage::DBSTATE;
    core::setfield(s.drive, 8, "C:");
    core::setfield(s.name, 8, "SALES");
    core::setfield(s.proven_pw, 8, "OWNERPW");
    core::setfield(s.owner_pw, 8, "OWNERPW");
    s.open_flag = 1;
    core::setfield(storage::DBPATH.path, 80, "C:\\SALES1.QDF");
    storage::DBPATH.digit_pos = 9;
    core::COLORS.fg = 14;
    core::COLORS.bg16 = 16;
    core::COLORS.attr = 30;
    core::COLORS.method = 1;
  }
  void TearDown() override {
    host::set_dos(nullptr);
    shell::reset_all();
  }
  std::string path() const { return dir_.file("X.TMP"); }
  std::string bytes() const {
    host::flush_files();
    return qdtest::read_file(path());
  }

  qdtest::TempDir dir_;
};

TEST_F(HandBack, ANewFileHasTheHeaderAndTheFiveRecords) {
  ASSERT_TRUE(shell::write_handover(3));
  std::string b = bytes();
  ASSERT_EQ(b.size(), 386u + 82 + 54 + 8 + 758 + 28);
  EXPECT_EQ(get16(b, 0), 200);
  struct Entry {
    int rec;
    int32_t offset;
    int len;
  } entries[] = {{2, 386, 82}, {3, 468, 54}, {18, 522, 8}, {19, 530, 758}, {1, 1288, 28}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.rec);
    EXPECT_EQ(get32(b, off_entry(e.rec)), e.offset);
    EXPECT_EQ(get16(b, len_entry(e.rec)), e.len);
  }
  for (int rec : {4, 17, 20, 64}) {
    EXPECT_EQ(get32(b, off_entry(rec)), 0);
    EXPECT_EQ(get16(b, len_entry(rec)), 0);
  }
  EXPECT_EQ(b.substr(1288, 28), "QDENTRY" + std::string(21, ' '));
  EXPECT_EQ(b.substr(386, 13), "C:\\SALES1.QDF");
  EXPECT_EQ(get16(b, 386 + 80), 9);
  EXPECT_EQ(b.substr(468 + 8, 8), "SALES   ");
  EXPECT_EQ(b.substr(468 + 24, 8), "OWNERPW ");
  EXPECT_EQ(get16(b, 468 + 32), 1);
  EXPECT_EQ(get16(b, 522), 14);
  EXPECT_EQ(get16(b, 524), 16);
  EXPECT_EQ(get16(b, 526), 30);
  EXPECT_EQ(get16(b, 528), 1);
  uint8_t mac[macros::kMacTabBytes];
  macros::encode_mactab(mac);
  EXPECT_EQ(b.substr(530, 758), std::string(reinterpret_cast<char*>(mac), sizeof mac));
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HandBack, ExitCode4NamesTheOtherProgramAndAnOldFileIsReplacedPrivately) {
  qdtest::write_file(path(), std::string(5000, 'z'));
  ::chmod(path().c_str(), 0644);
  ASSERT_TRUE(shell::write_handover(4));
  std::string b = bytes();
  EXPECT_EQ(b.size(), 1316u);
  EXPECT_EQ(b.substr(1288, 28), "QDQUERY" + std::string(21, ' '));
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HandBack, UpdatingKeepsTheHeaderAndRewritesRecordsInPlaceWhenTheyFit) {
  // The caller's file: record 2 (82 bytes) and record 7 (its own, 4 bytes)
  // in place, record 19 stored shorter than it is now.
  std::string f(386, '\0');
  put16(f, 0, 200);
  f += std::string(82, 'p');
  put32(f, off_entry(2), 386);
  put16(f, len_entry(2), 82);
  f += "MINE";
  put32(f, off_entry(7), 468);
  put16(f, len_entry(7), 4);
  f += std::string(10, 'm');
  put32(f, off_entry(19), 472);
  put16(f, len_entry(19), 10);
  qdtest::write_file(path(), f);
  ::chmod(path().c_str(), 0644);
  HANDOV.flags = 1;
  ASSERT_TRUE(shell::write_handover(3));
  std::string b = bytes();
  EXPECT_EQ(get32(b, off_entry(2)), 386);
  EXPECT_EQ(b.substr(386, 13), "C:\\SALES1.QDF");
  EXPECT_EQ(get32(b, off_entry(7)), 468);
  EXPECT_EQ(get16(b, len_entry(7)), 4);
  EXPECT_EQ(b.substr(468, 4), "MINE");
  EXPECT_EQ(b.substr(472, 10), std::string(10, 'm'));  // the old record 19 stays
  // Records that did not fit go after the old end: 3, 18, 19, 1.
  EXPECT_EQ(get32(b, off_entry(3)), 482);
  EXPECT_EQ(get32(b, off_entry(18)), 482 + 54);
  EXPECT_EQ(get32(b, off_entry(19)), 482 + 62);
  EXPECT_EQ(get16(b, len_entry(19)), 758);
  EXPECT_EQ(get32(b, off_entry(1)), 482 + 62 + 758);
  EXPECT_EQ(b.size(), static_cast<size_t>(482 + 62 + 758 + 28));
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HandBack, FailuresReportFalseAndLeaveNothingHalfMade) {
  // No name: no file.
  HANDOV.file[0] = '\0';
  EXPECT_FALSE(shell::write_handover(3));
  std::strcpy(HANDOV.file, "   ");
  EXPECT_FALSE(shell::write_handover(3));
  std::strcpy(HANDOV.file, "C:\\X.TMP");
  EXPECT_FALSE(qdtest::file_exists(path()));

  // An existing file without the magic is not touched.
  std::string foreign(400, 'f');
  qdtest::write_file(path(), foreign);
  HANDOV.flags = 1;
  EXPECT_FALSE(shell::write_handover(3));
  EXPECT_EQ(bytes(), foreign);
  // Updating a file that is not there fails too.
  std::filesystem::remove(path());
  EXPECT_FALSE(shell::write_handover(3));
  EXPECT_FALSE(qdtest::file_exists(path()));

  // A write that fails: the new file is removed.
  HANDOV.flags = 0;
  for (int skip : {0, 1, 3, 5, 6}) {
    SCOPED_TRACE(skip);
    host::FaultDos fd{host::real_dos()};
    host::set_dos(&fd);
    fd.fail(host::DosCall::Write, 29, skip, 1, "X.TMP");
    EXPECT_FALSE(shell::write_handover(3));
    host::set_dos(nullptr);
    EXPECT_FALSE(qdtest::file_exists(path()));
  }
  // A close that fails is a failure as well.
  host::FaultDos fd{host::real_dos()};
  host::set_dos(&fd);
  fd.fail(host::DosCall::Close, 29, 0, 1, "X.TMP");
  EXPECT_FALSE(shell::write_handover(3));
  host::set_dos(nullptr);
}

TEST_F(HandBack, TheHandBackEndsTheProcessOnlyAfterAWholeFile) {
  try {
    shell::hand_back(4);
    FAIL() << "the hand-back returned";
  } catch (const core::ProgramExit& e) {
    EXPECT_EQ(e.code, 4);
  }
  EXPECT_TRUE(qdtest::file_exists(path()));
}

}  // namespace
