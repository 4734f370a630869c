// Copy: names from templates, into directories and devices, date and time
// kept, the refusals, and every failure path through the failing double
// (no partial target left, the source untouched).
#include <filesystem>

#include "dos_env.h"
#include "host/dos/faultdos.h"

namespace {

using host::DosCall;

// Runs doscmd::cpyfil against the files of the DosEnv directory and judges it by what is left
// behind: the contents on disk, the message shown and the text on the screen.
class CopyTest : public dostest::DosEnv {
 protected:
  // The result is that of run(), not of the copy: a refused or failed copy gives true as well, as
  // with a missing source, so a test must look at the messages and files to learn what happened.
  bool copy(std::initializer_list<std::string> operands) {
    ops(operands);
    return run(doscmd::cpyfil);
  }
};

TEST_F(CopyTest, CopiesOneFileAndKeepsItsDateAndTime) {
  write("ALPHA.TXT", "hello\r\n");
  stamp("ALPHA.TXT", 1992, 3, 3, 14, 5);
  ASSERT_TRUE(copy({"ALPHA.TXT", "BETA.TXT"}));
  EXPECT_EQ(read("BETA.TXT"), "hello\r\n");
  EXPECT_FALSE(any_message());
  // Compared with the source and not with a literal time, so the check does not depend on how
  // stamp() turns its fields into a file time.
  EXPECT_EQ(std::filesystem::last_write_time(path("BETA.TXT")),
            std::filesystem::last_write_time(path("ALPHA.TXT")));
  EXPECT_TRUE(on_screen("Copying C:\\ALPHA.TXT to C:\\BETA.TXT")) << screen();
}

TEST_F(CopyTest, TemplateQuestionMarksKeepSourceCharacters) {
  write("ALPHA.TXT", "a");
  write("GAMMA.TXT", "g");
  // The B replaces the first letter and the * keeps the rest of the source name, so ALPHA becomes
  // BLPHA.
  ASSERT_TRUE(copy({"ALPHA.TXT", "B*.TXT"}));
  EXPECT_EQ(read("BLPHA.TXT"), "a");
  // Three files match by now, since the copy above added BLPHA.TXT; the * keeps each name and only
  // the extension changes.
  ASSERT_TRUE(copy({"*.TXT", "*.BAK"}));
  EXPECT_EQ(read("ALPHA.BAK"), "a");
  EXPECT_EQ(read("GAMMA.BAK"), "g");
  EXPECT_EQ(read("BLPHA.BAK"), "a");
}

TEST_F(CopyTest, WildcardCopyIntoTheSameDirectoryTerminates) {
  write("A.TXT", "1");
  write("B.TXT", "2");
  // The copies match *.* themselves, so a search that picked up its own output could go on
  // copying. X replaces the single letter of A and of B, which sends both to X.TXT, and the second
  // copy replaces the first.
  ASSERT_TRUE(copy({"*.*", "X*.*"}));
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.TXT", "B.TXT", "X.TXT"}));
  EXPECT_EQ(read("X.TXT"), "2");  // A.TXT then B.TXT, both under the name X.TXT
}

TEST_F(CopyTest, ADirectoryTargetTakesTheCopiesUnderTheirNames) {
  write("A.TXT", "1");
  write("B.DAT", "2");
  mkdir("OUT");
  ASSERT_TRUE(copy({"*.*", "OUT"}));
  EXPECT_EQ(read("OUT/A.TXT"), "1");
  EXPECT_EQ(read("OUT/B.DAT"), "2");
  // A directory source means its files.
  mkdir("BACK");
  ASSERT_TRUE(copy({"OUT", "BACK\\"}));
  EXPECT_EQ(read("BACK/A.TXT"), "1");
  EXPECT_EQ(read("BACK/B.DAT"), "2");
}

TEST_F(CopyTest, OnlyASourceCopiesIntoTheCurrentDirectory) {
  write("SUB/A.TXT", "sub");
  // With no second operand the target is the current directory and the name is the source's own.
  ASSERT_TRUE(copy({"SUB\\A.TXT"}));
  EXPECT_EQ(read("A.TXT"), "sub");
  // A source in the current directory is the same file.
  ASSERT_TRUE(copy({"A.TXT"}));
  EXPECT_TRUE(shown(2088));
  EXPECT_EQ(read("A.TXT"), "sub");
}

TEST_F(CopyTest, AnotherSpellingOrALinkIsTheSameFileAndNeverTruncated) {
  write("A.TXT", "keep me");
  mkdir("SUB");
  // A hard link is a second name for the same file, so comparing the spelling of paths cannot find
  // it, and truncating the target would empty the source.
  std::filesystem::create_hard_link(path("A.TXT"), path("SUB/LINK.TXT"));
  for (auto target : {"C:\\SUB\\..\\A.TXT", "SUB\\LINK.TXT", "a.txt"}) {
    // Cleared on each turn, so a 2088 from the target before cannot satisfy the check for this
    // one.
    fresh_log();
    ASSERT_TRUE(copy({"A.TXT", target}));
    EXPECT_TRUE(shown(2088)) << target;
    EXPECT_EQ(read("A.TXT"), "keep me") << target;
  }
}

TEST_F(CopyTest, SeveralSourcesNeedAWildcardTarget) {
  write("A.TXT", "1");
  write("B.TXT", "2");
  // Two files match and the target is neither a wildcard nor a directory, so the second would
  // replace the first. The command refuses, and NEW.TXT must not be left from a first copy.
  ASSERT_TRUE(copy({"*.TXT", "NEW.TXT"}));
  EXPECT_TRUE(shown(2079));
  EXPECT_FALSE(exists("NEW.TXT"));
}

TEST_F(CopyTest, OperandErrors) {
  write("LETTER10.DOC", "not this one");
  write("A.TXT", "a");
  // All four give the operand error: an extension of four letters, a plus sign in the source, one
  // in the target, and an empty source. DOCX must not be cut to DOC, or the existing LETTER10.DOC
  // would be copied.
  struct Case {
    std::vector<std::string> operands;
  } cases[] = {
      {{"LETTER10.DOCX", "X.TXT"}},
      {{"A+B.TXT", "X.TXT"}},
      {{"A.TXT", "X+Y.TXT"}},
      {{""}},
  };
  for (const auto& c : cases) {
    fresh_log();
    // Each case starts from blank text, so the tail of a longer operand such as LETTER10.DOCX
    // cannot hang on to the shorter one after it.
    std::memset(doscmd::CMDOPS.text, ' ', 200);
    for (size_t i = 0; i < c.operands.size(); ++i)
      doscmd::setop(static_cast<int>(i + 1), i == 0 ? doscmd::kOp1Unit : doscmd::kOp2Unit,
                    c.operands[i].data(), static_cast<int>(c.operands[i].size()));
    // Operands start at token 1 and the count takes in token 0, so two operands give 3 and the
    // lone empty one gives 2.
    doscmd::CMDOPS.count = static_cast<int16_t>(c.operands.size() + 1);
    ASSERT_TRUE(run(doscmd::cpyfil));
    EXPECT_TRUE(shown(2045)) << c.operands[0];
    EXPECT_FALSE(exists("X.TXT"));
  }
  doscmd::CMDOPS.count = 4;
  ASSERT_TRUE(run(doscmd::cpyfil));
  EXPECT_TRUE(shown(2045));
}

TEST_F(CopyTest, NoSourceGives2077) {
  ASSERT_TRUE(copy({"NONE.TXT", "X.TXT"}));
  EXPECT_TRUE(shown(2077));
  // A target created before the search for sources would be left here as an empty file.
  EXPECT_FALSE(exists("X.TXT"));
}

TEST_F(CopyTest, CopyToADeviceWritesWithoutCreatingAFile) {
  write("A.TXT", std::string(3000, 'z'));
  ASSERT_TRUE(copy({"A.TXT", "NUL"}));
  EXPECT_FALSE(any_message());
  // Had NUL been created as an ordinary file of the host, it would stand in this listing.
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.TXT"}));
  EXPECT_TRUE(on_screen("to C:\\NUL"));
}

TEST_F(CopyTest, FilesOfTheOpenDatabaseAreNotOverwritten) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  open_database();
  write("NEW.QDF", "new");
  ASSERT_TRUE(copy({"NEW.QDF", "SALES2.QDF"}));
  EXPECT_TRUE(shown(2089));
  EXPECT_EQ(read("SALES2.QDF"), "db");
  // Through a link, too.
  mkdir("SUB");
  // OTHER.QDF shares its contents with SALES3.QDF but not its name, so the refusal has to go by
  // the file itself.
  std::filesystem::create_hard_link(path("SALES3.QDF"), path("SUB/OTHER.QDF"));
  ASSERT_TRUE(copy({"NEW.QDF", "SUB\\OTHER.QDF"}));
  EXPECT_EQ(read("SALES3.QDF"), "db");
  // Copying from the database is allowed.
  ASSERT_TRUE(copy({"SALES1.QDF", "SAVED.QDF"}));
  EXPECT_EQ(read("SAVED.QDF"), "db");
}

TEST_F(CopyTest, NoDatabaseOpenNoRefusal) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  write("SALES1.QDF", "old");
  write("NEW.QDF", "new");
  // The same kind of name as in the test above, but with no database open the overwrite goes
  // through: the name alone does not protect a file.
  ASSERT_TRUE(copy({"NEW.QDF", "SALES1.QDF"}));
  EXPECT_EQ(read("SALES1.QDF"), "new");
}

// Puts a failing double around the real DOS layer for the length of each test. A test arms the
// double for one call and one file, picked by part of the name, and then runs the copy.
class CopyFaultTest : public CopyTest {
 protected:
  void SetUp() override {
    CopyTest::SetUp();
    fault = new host::FaultDos(host::real_dos());
    host::set_dos(fault);
    write("SRC.TXT", std::string(5000, 's'));
  }
  void TearDown() override {
    // The double is taken out of use before it is deleted, so the base class cleans up without
    // reaching a dead object.
    host::set_dos(nullptr);
    delete fault;
    CopyTest::TearDown();
  }
  host::FaultDos* fault = nullptr;
};

TEST_F(CopyFaultTest, EveryFailureLeavesNoTargetAndTheSourceWhole) {
  // Access denied has its own message for the source (2085) and the target (2086), while too many
  // open files gives 2048 for either. Read, write and close share 2087; a failed close of the
  // target counts as a failed copy.
  struct Case {
    DosCall call;
    int error;
    int message;
    const char* filter;
  } cases[] = {
      {DosCall::Read, host::kErrGeneralFailure, 2087, "SRC"},
      {DosCall::Write, host::kErrWriteFault, 2087, "DST"},
      {DosCall::Close, host::kErrGeneralFailure, 2087, "DST"},
      {DosCall::Create, host::kErrAccessDenied, 2086, "DST"},
      {DosCall::Open, host::kErrAccessDenied, 2085, "SRC"},
      {DosCall::Open, host::kErrTooManyOpen, 2048, "SRC"},
      {DosCall::Create, host::kErrTooManyOpen, 2048, "DST"},
  };
  for (const auto& c : cases) {
    fresh_log();
    fault->clear();
    // The target check opens names too; fail only the copying calls.
    int skip = c.call == DosCall::Open ? 1 : 0;
    fault->fail(c.call, c.error, skip, -1, c.filter);
    ASSERT_TRUE(copy({"SRC.TXT", "DST.TXT"}));
    // Disarmed before the checks, so nothing they do can meet the failure.
    fault->clear();
    EXPECT_TRUE(shown(c.message)) << static_cast<int>(c.call) << " " << c.error;
    EXPECT_FALSE(exists("DST.TXT")) << static_cast<int>(c.call);
    EXPECT_EQ(read("SRC.TXT"), std::string(5000, 's'));
  }
}

TEST_F(CopyFaultTest, AShortWriteIsAFailure) {
  // The write takes 100 bytes of a larger block, so the copy has to compare the count written with
  // the count it asked for.
  fault->short_transfer(DosCall::Write, 100, 0, -1, "DST");
  ASSERT_TRUE(copy({"SRC.TXT", "DST.TXT"}));
  EXPECT_TRUE(shown(2087));
  EXPECT_FALSE(exists("DST.TXT"));
}

TEST_F(CopyFaultTest, AShortWriteToADeviceIsAFailureToo) {
  // A device is written without the file checks (no date and time, nothing
  // to delete), but a device that takes less than it was given has failed.
  fault->short_transfer(DosCall::Write, 100, 0, -1, "NUL");
  ASSERT_TRUE(copy({"SRC.TXT", "NUL"}));
  EXPECT_TRUE(shown(2087));
  EXPECT_EQ(read("SRC.TXT"), std::string(5000, 's'));
  EXPECT_FALSE(exists("NUL"));
}

TEST_F(CopyFaultTest, ASharingViolationAddsItsNote) {
  // As in the table above, the first open of the source passes and a later one fails. Two messages
  // are due: 2085 for the open and 2034 as the note on sharing.
  fault->fail(DosCall::Open, host::kErrSharingViolation, 1, -1, "SRC");
  ASSERT_TRUE(copy({"SRC.TXT", "DST.TXT"}));
  EXPECT_TRUE(shown(2085));
  EXPECT_TRUE(shown(2034));
}

TEST_F(CopyFaultTest, AFailureStopsTheCopyingOfTheRest) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  mkdir("OUT");
  // The files come in the order A, B, SRC, the last one from SetUp. A is complete before the
  // failure and stays, B leaves no partial target, and SRC is not begun.
  fault->fail(DosCall::Read, host::kErrGeneralFailure, 0, -1, "B.TXT");
  ASSERT_TRUE(copy({"*.TXT", "OUT"}));
  EXPECT_TRUE(shown(2087));
  EXPECT_EQ(read("OUT/A.TXT"), "a");
  EXPECT_FALSE(exists("OUT/B.TXT"));
  EXPECT_FALSE(exists("OUT/SRC.TXT"));
}

TEST_F(CopyTest, NoCopyBufferIsAFailureNotAnEmptyCopy) {
  write("A.TXT", "data");
  // Leave fewer than 562 words free.
  int free_words = core::BUFTAB.capacity - core::BUFTAB.top;
  int b = 0;
  // Takes all but 500 of the free words, which is less than the copy needs.
  core::nxtblk(b, free_words - 500, 1);
  // Without the block the pool would still have room and the test would prove nothing.
  ASSERT_NE(b, 0);
  ASSERT_TRUE(copy({"A.TXT", "B.TXT"}));
  EXPECT_TRUE(shown("Not enough memory"));
  EXPECT_FALSE(exists("B.TXT"));
  core::blkclr(b);
}

TEST_F(CopyTest, ThePoolBlockIsGivenBack) {
  write("A.TXT", "data");
  int top = core::BUFTAB.top;
  ASSERT_TRUE(copy({"A.TXT", "B.TXT"}));
  // The directory NONE does not exist, so this copy fails; the one comparison of top below then
  // covers both the good and the failing way out.
  ASSERT_TRUE(copy({"A.TXT", "NONE\\B.TXT"}));  // a failure path
  EXPECT_EQ(core::BUFTAB.top, top);
}

}  // namespace
