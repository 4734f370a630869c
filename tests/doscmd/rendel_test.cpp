// Rename and delete: templates, the directory rule of rename, rename never
// replacing, delete of a directory's ordinary files after confirmation,
// protected files, files of the open database and failures.
#include <filesystem>

#include "dos_env.h"
#include "host/dos/faultdos.h"

namespace {

// The tests here judge a rename by what it leaves behind: the files in the directory, the message
// log and the screen.
class RenameTest : public dostest::DosEnv {
 protected:
  // A true result is no proof that a file was renamed, since the refused cases below return true
  // as well. Check the files and messages too.
  bool rename(std::initializer_list<std::string> operands) {
    ops(operands);
    return run(doscmd::renfil);
  }
};

TEST_F(RenameTest, RenamesOneFileAndReportsIt) {
  write("OLD.TXT", "x");
  ASSERT_TRUE(rename({"OLD.TXT", "NEW.TXT"}));
  EXPECT_EQ(listing(), (std::vector<std::string>{"NEW.TXT"}));
  EXPECT_FALSE(any_message());
  EXPECT_TRUE(on_screen("Renamed C:\\OLD.TXT to C:\\NEW.TXT")) << screen();
}

TEST_F(RenameTest, TemplatesApplyToEveryMatch) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  write("C.DAT", "c");
  // The star in the target's name part keeps A and B, so A.TXT becomes A.BAK. C.DAT does not match
  // the source and keeps its name.
  ASSERT_TRUE(rename({"*.TXT", "*.BAK"}));
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.BAK", "B.BAK", "C.DAT"}));
  // A blank extension template keeps the extension; a blank name keeps the name.
  ASSERT_TRUE(rename({"C.DAT", "D"}));
  EXPECT_TRUE(exists("D.DAT"));
  ASSERT_TRUE(rename({"D.DAT", ".OLD"}));
  EXPECT_TRUE(exists("D.OLD"));
}

TEST_F(RenameTest, WorksInTheSourcesDirectory) {
  write("SUB/A.TXT", "a");
  // The target has no directory of its own, so the new name lands in SUB, beside the source, and
  // not in the current directory.
  ASSERT_TRUE(rename({"SUB\\A.TXT", "B.TXT"}));
  EXPECT_TRUE(exists("SUB/B.TXT"));
  EXPECT_FALSE(exists("B.TXT"));
}

TEST_F(RenameTest, ATargetInAnotherDirectoryOrDriveIsRefused) {
  write("A.TXT", "a");
  mkdir("SUB");
  // C:B.TXT and \B.TXT lead to the drive and directory A.TXT is already in, yet both are refused:
  // a drive or path in the target is enough, wherever it points.
  for (auto target : {"SUB\\B.TXT", "C:B.TXT", "\\B.TXT"}) {
    fresh_log();
    ASSERT_TRUE(rename({"A.TXT", target}));
    EXPECT_TRUE(shown(2045)) << target;
  }
  EXPECT_TRUE(exists("A.TXT"));
  EXPECT_FALSE(exists("SUB/B.TXT"));
}

TEST_F(RenameTest, NeverReplacesAnExistingFile) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  ASSERT_TRUE(rename({"A.TXT", "B.TXT"}));
  EXPECT_TRUE(shown("Cannot rename"));
  // Both contents are compared because an overwrite or a swap could leave the same two names in
  // place.
  EXPECT_EQ(read("A.TXT"), "a");
  EXPECT_EQ(read("B.TXT"), "b");
}

TEST_F(RenameTest, WildcardSourceNeedsAWildcardTarget) {
  write("A.TXT", "a");
  // One file matches here, so a rename would be possible. The refusal depends on the wildcard in
  // the source, not on the number of matches.
  ASSERT_TRUE(rename({"*.TXT", "NEW.TXT"}));
  EXPECT_TRUE(shown(2079));
  EXPECT_TRUE(exists("A.TXT"));
}

TEST_F(RenameTest, MissingSourceAndCounts) {
  ASSERT_TRUE(rename({"NONE.TXT", "X.TXT"}));
  EXPECT_TRUE(shown(2077));
  write("A.TXT", "a");
  // A.TXT now exists, so 2045 comes from the missing target operand and not from a source that
  // matches nothing.
  ASSERT_TRUE(rename({"A.TXT"}));
  EXPECT_TRUE(shown(2045));
  EXPECT_TRUE(exists("A.TXT"));
}

TEST_F(RenameTest, FilesOfTheOpenDatabaseStay) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  open_database();
  ASSERT_TRUE(rename({"SALES2.QDF", "X.QDF"}));
  EXPECT_TRUE(shown(2083));
  EXPECT_TRUE(exists("SALES2.QDF"));
  // A wildcard reaches the open files without naming them, so the protection has to hold for
  // matches as well as for a name typed in full.
  ASSERT_TRUE(rename({"SALES?.QDF", "Y?.QDF"}));
  EXPECT_TRUE(exists("SALES1.QDF"));
  EXPECT_FALSE(exists("Y1.QDF"));
}

class DeleteTest : public dostest::DosEnv {
 protected:
  // The answers are queued before the command starts, because it reads them while it runs. The
  // empty default suits deletes that ask nothing. As with rename, true also comes back when the
  // delete was refused.
  bool del(const std::string& name, std::vector<int> answer = {}) {
    ops({name});
    keys(answer);
    return run(doscmd::delfil);
  }
};

TEST_F(DeleteTest, DeletesMatchingFilesAndReportsEach) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  write("C.DAT", "c");
  ASSERT_TRUE(del("*.TXT"));
  EXPECT_EQ(listing(), (std::vector<std::string>{"C.DAT"}));
  EXPECT_TRUE(on_screen("Deleted C:\\A.TXT"));
  EXPECT_TRUE(on_screen("Deleted C:\\B.TXT"));
  EXPECT_FALSE(any_message());
}

TEST_F(DeleteTest, ADirectoryMeansItsOrdinaryFilesAfterConfirmation) {
  write("SUB/A.TXT", "a");
  // A name without an extension shows that the directory stands for more than names with a dot in
  // them.
  write("SUB/B", "b");
  write("SUB/RO.TXT", "r");
  readonly("SUB/RO.TXT");
  write("SUB/.HID.TXT", "h");  // a hidden entry
  mkdir("SUB/INNER");
  // 13 is Enter, which confirms. The read-only file, the hidden one and the inner directory stay
  // even after that consent.
  ASSERT_TRUE(del("SUB", {13}));
  EXPECT_TRUE(on_screen(msg(2074)));
  EXPECT_FALSE(exists("SUB/A.TXT"));
  EXPECT_FALSE(exists("SUB/B"));
  EXPECT_TRUE(exists("SUB/RO.TXT"));
  EXPECT_TRUE(exists("SUB/.HID.TXT"));
  EXPECT_TRUE(exists("SUB/INNER"));
}

TEST_F(DeleteTest, EscAtTheConfirmationDeletesNothing) {
  write("A.TXT", "a");
  // The x must not count as consent: if it did, A.TXT would be gone before Esc (27) was read.
  ASSERT_TRUE(del("*.*", {'x', 27}));
  EXPECT_TRUE(exists("A.TXT"));
  ASSERT_TRUE(del("*", {27}));
  EXPECT_TRUE(exists("A.TXT"));
}

TEST_F(DeleteTest, AReadOnlyFileStaysAndIsReported) {
  write("RO.TXT", "r");
  readonly("RO.TXT");
  ASSERT_TRUE(del("RO.TXT"));
  EXPECT_TRUE(exists("RO.TXT"));
  // Reported as read-only, not as a name that matches nothing.
  EXPECT_TRUE(on_screen("RO.TXT is read-only, so it was not deleted."));
  EXPECT_FALSE(shown(2077));
}

TEST_F(DeleteTest, RefusalsAndOperandErrors) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  ASSERT_TRUE(del("NONE.TXT"));
  EXPECT_TRUE(shown(2077));
  write("LETTER10.DOC", "keep");
  // Cut to three letters, the extension DOCX would give LETTER10.DOC, a file that exists. The name
  // is refused instead of shortened, so that file survives.
  ASSERT_TRUE(del("LETTER10.DOCX"));
  EXPECT_TRUE(shown(2045));
  EXPECT_TRUE(exists("LETTER10.DOC"));
  open_database();
  ASSERT_TRUE(del("SALES3.QDF"));
  // Delete reports a file of the open database with 2078, where rename uses 2083.
  EXPECT_TRUE(shown(2078));
  EXPECT_TRUE(exists("SALES3.QDF"));
}

TEST_F(DeleteTest, AFailedDeleteIsReportedAndTheNextFileTried) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  // The fault is tied to A.TXT, so the unlink of B.TXT goes through and shows that the loop
  // carries on after an error.
  fault.fail(host::DosCall::Unlink, host::kErrSharingViolation, 0, 1, "A.TXT");
  ASSERT_TRUE(del("*.TXT"));
  // The fault layer is a local object, so it is taken out of use before it goes out of scope.
  host::set_dos(nullptr);
  EXPECT_TRUE(shown("Cannot delete C:\\A.TXT"));
  EXPECT_TRUE(shown(2034));
  EXPECT_TRUE(exists("A.TXT"));
  EXPECT_FALSE(exists("B.TXT"));
}

}  // namespace
