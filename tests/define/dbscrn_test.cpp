// DBSCRN: creating never touches a database that is there in any form,
// opening checks the owner password with three attempts, and nothing stays
// open when access is not granted.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include "define_env.h"
#include "host/testing.h"

namespace {

using namespace deftest;
using storage::DBSTATE;

// Tests drive DBSCRN through run and judge it by three things: the status, the logged screens and
// the files on the disk. Status 0 leaves the database open, 1 means the name or its files were
// refused, and 2 means the owner password was not given.
class Dbscrn : public DefEnv {
 protected:
  // The name goes in blank-filled to 80 characters and must not be longer, since name80 subtracts
  // its length from 80. Status starts at -1, so a call that sets nothing cannot pass for one of
  // the results 0, 1 or 2.
  int run(const std::string& name, int mode) {
    std::string n = name80(name);
    int status = -1;
    define::DBSCRN(n.c_str(), mode, status);
    return status;
  }
  // SALES with owner password SECRET, closed; a new run's proven password.
  void make_protected(bool make = true) {
    // Pass false when SALES is already there, as making it again would fail.
    if (make) make_sales();
    ASSERT_EQ(storage::dbopen("SALES", 5), 0);
    std::memcpy(DBSTATE.owner_pw, "SECRET  ", 8);
    // The password was put straight into the record in memory, so the change mark is set by hand
    // for the close to store it.
    DBSTATE.changed = 1;
    storage::dbclos();
    std::memcpy(DBSTATE.proven_pw, core::keyword(53), 8);
  }
  // The bars keep the three contents apart, so bytes that moved from the end of one file to the
  // start of the next still show as a difference.
  Bytes all_files() { return file("SALES1.QDF") + "|" + file("SALES2.QDF") + "|" + file("SALES3.QDF"); }
};

TEST_F(Dbscrn, CreateMakesTheDatabaseWithNoPasswordsAndLeavesItOpen) {
  EXPECT_EQ(run("SALES", 1), 0);
  EXPECT_EQ(DBSTATE.open_flag & 1, 1);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), "NONE    ");
  for (int t : {1, 40, 80}) {
    EXPECT_EQ(std::string(storage::RELTAB.read_pw[t], 8), "NONE    ");
    EXPECT_EQ(std::string(storage::RELTAB.modify_pw[t], 8), "NONE    ");
  }
  EXPECT_EQ(DBSTATE.msg_switch, 1);
  // Exact sizes pin the layout of an empty database: the row and index files start as a single
  // zero byte, which ARefusedOpenShowsTheReason also relies on to restore its row file.
  EXPECT_EQ(file("SALES1.QDF").size(), 1217u);
  EXPECT_EQ(file("SALES2.QDF"), std::string(1, '\0'));
  EXPECT_EQ(file("SALES3.QDF"), std::string(1, '\0'));
  EXPECT_TRUE(screens().empty());  // no prompt, no message
}

TEST_F(Dbscrn, CreateRefusesANameThatIsTakenInAnyFormAndTouchesNothing) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  struct Case {
    const char* what;
    const char* files[3];  // contents of SALES1..3 (nullptr = absent)
  } cases[] = {
      {"only the catalog, damaged", {"garbage", nullptr, nullptr}},
      {"only a row file", {nullptr, "rows", nullptr}},
      {"only an index file", {nullptr, nullptr, "x"}},
      {"all three, foreign", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three names are cleared before the case's own files are written. Otherwise the damaged
    // catalog of the first case could be what refuses the second, which is about a row file alone.
    for (int d = 0; d < 3; ++d) {
      std::string name = "SALES" + std::to_string(d + 1) + ".QDF";
      std::filesystem::remove(host_file(name));
      if (c.files[d] != nullptr) write(name, c.files[d]);
    }
    forget();
    keys("\r");
    EXPECT_EQ(run("SALES", 1), 1);
    auto shots = screens();
    EXPECT_TRUE(shown(shots, 5));
    EXPECT_FALSE(shown(shots, 7));
    for (int d = 0; d < 3; ++d) {
      std::string name = "SALES" + std::to_string(d + 1) + ".QDF";
      // Absent files must stay absent too: a create that made SALES1.QDF before it noticed the
      // taken SALES2.QDF would be caught here.
      if (c.files[d] != nullptr) EXPECT_EQ(file(name), c.files[d]) << name;
      else EXPECT_FALSE(exists(name)) << name;
    }
    EXPECT_TRUE(all_closed());
    EXPECT_EQ(std::string(DBSTATE.name, 8), "SALES   ");  // for the prompt
  }
}

TEST_F(Dbscrn, CreateOverAHealthyOrHeldDatabaseLeavesItByteForByte) {
  make_sales();
  Bytes before = all_files();
  keys("\r");
  EXPECT_EQ(run("SALES", 1), 1);
  EXPECT_TRUE(shown(screens(), 5));
  EXPECT_EQ(all_files(), before);
  // The row file held by another program.
  int h = host::dos().open("C:\\SALES2.QDF", host::kAccessReadWrite | host::kShareDenyAll);
  // While this handle denies all sharing, nobody else can open the row file. Creating must still
  // answer that the name is taken, not mistake a file it cannot open for one that is missing.
  ASSERT_GE(h, 0);
  forget();
  keys("\r");
  EXPECT_EQ(run("SALES", 1), 1);
  EXPECT_TRUE(shown(screens(), 5));
  host::dos().close(h);
  EXPECT_EQ(all_files(), before);
  EXPECT_TRUE(all_closed());
}

// One message per kind of bad name, the same for creating and opening and
// for every character that makes a name invalid; a name that is sound but
// cannot be opened says why, as --check would.
TEST_F(Dbscrn, EachKindOfUnusableNameHasItsMessage) {
  make_sales();
  // With SUB there, the names below it are refused for their last part and not for a missing
  // directory. The case that opens plain SUB shows that a directory of that name is no database:
  // the file looked for is SUB1.QDF.
  std::filesystem::create_directory(host_file("SUB"));
  struct Case {
    std::string name;
    int mode;
    std::string row1;  // what the message line shows
  } cases[] = {
      {"TOOLONGNAME", 1, "A database name has at most 7 characters."},
      {"TOOLONGNAME", 0, "A database name has at most 7 characters."},
      {"A.B", 1, "A database name has no extension; leave out the dot and what follows."},
      {"SALES.QDF", 0, "A database name has no extension; leave out the dot and what follows."},
      {"..", 1, "Type a database name of 1 to 7 letters or digits."},
      {"C:\\", 0, "Type a database name of 1 to 7 letters or digits."},
      {"SUB\\.", 0, "Type a database name of 1 to 7 letters or digits."},
      {"A*", 1, "The character * cannot be used in a database name."},
      {"A?", 1, "The character ? cannot be used in a database name."},
      {"A?", 0, "The character ? cannot be used in a database name."},
      {"S\x82", 1, "The character \xc3\xa9 cannot be used in a database name."},  // CP437 0x82
      {"SUB\\A+B", 0, "The character + cannot be used in a database name."},
      {"A B", 1, "A name cannot contain blanks; please remove the gap."},
      {"Q:SALES", 0, "There is no drive Q:."},
      {"1:SALES", 1, "There is no drive 1:."},
      {"C:\\" + std::string(70, 'D') + "\\SALES", 1, "That directory is too long for a database name."},
      {"C:\\" + std::string(70, 'D') + "\\SALES", 0, "That directory is too long for a database name."},
      {"MISSING", 0, "Cannot open: the catalog file C:\\MISSING1.QDF does not exist."},
      {"NODIR\\SALES", 0, "Cannot open: the catalog file C:NODIR\\SALES1.QDF: no such directory."},
      {"\\NODIR\\SALES", 1, "Cannot open: the catalog file C:\\NODIR\\SALES1.QDF: no such directory."},
      {"SUB", 0, "Cannot open: the catalog file C:\\SUB1.QDF does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " mode " + std::to_string(c.mode));
    forget();
    // The second Enter is a spare in case another message waits. What is left over is drained at
    // the end of the round, so it cannot answer the next case.
    keys("\r\r");
    EXPECT_EQ(run(c.name, c.mode), 1);
    auto shots = screens();
    ASSERT_FALSE(shots.empty());
    ASSERT_FALSE(shots.back().rows.empty());
    EXPECT_EQ(shots.back().rows[0], c.row1);
    EXPECT_TRUE(all_closed());
    while (host::kb_peek() >= 0) host::kb_read();
  }
  // These are the files a shortened name would have made: TOOLONGNAME cut to 8 characters plus the
  // digit 1, and A.B or A* cut before the bad character.
  EXPECT_FALSE(exists("TOOLONGN1.QDF"));
  EXPECT_FALSE(exists("A1.QDF"));
  EXPECT_FALSE(std::filesystem::exists(host_file("NODIR")));
}

// What the files hold, or who holds them, said on the screen: the reason
// --check gives, in message 360; a lock on any of the three files is a
// file in use by another program.
TEST_F(Dbscrn, ARefusedOpenShowsTheReason) {
  make_sales();
  // Taken while the catalog is sound. Damaged copies are made from it, and it is written back
  // after each case so that damage does not add up.
  const Bytes catalog = file("SALES1.QDF");
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string row1;
  } cases[] = {
      {"bad format mark", [&] { Bytes b = catalog; b[0] = 'X'; write("SALES1.QDF", b); },
       "Cannot open: the catalog file has no database format mark."},
      {"cut to 20 bytes", [&] { write("SALES1.QDF", catalog.substr(0, 20)); },
       "Cannot open: the catalog file is too short to be a database catalog."},
      {"no row file", [&] { std::filesystem::remove(host_file("SALES2.QDF")); },
       "Cannot open: the row file C:\\SALES2.QDF does not exist."},
      {"a directory for the row file",
       [&] {
         std::filesystem::remove(host_file("SALES2.QDF"));
         std::filesystem::create_directory(host_file("SALES2.QDF"));
       },
       "Cannot open: the row file C:\\SALES2.QDF is a directory, not a file."},
      {"a read-only catalog",
       [&] { std::filesystem::permissions(host_file("SALES1.QDF"), std::filesystem::perms::owner_read); },
       "Cannot open: the catalog file C:\\SALES1.QDF may not be changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    forget();
    keys("\r");
    EXPECT_EQ(run("SALES", 0), 1);
    auto shots = screens();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.back().rows[0], c.row1);
    EXPECT_TRUE(all_closed());
    // Back as it was for the next case.
    std::filesystem::remove_all(host_file("SALES2.QDF"));
    // Write permission has to come back before the catalog is rewritten, because the last case
    // leaves the file read-only.
    std::filesystem::permissions(host_file("SALES1.QDF"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    write("SALES1.QDF", catalog);
    write("SALES2.QDF", Bytes(1, '\0'));
  }
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE(d);
    const std::string name = "SALES" + std::to_string(d) + ".QDF";
    int fd = ::open(host_file(name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A flock belongs to the opened file, not to the process, so this separate descriptor
    // conflicts with the program's own open just as another program's would.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // another program's lock
    forget();
    keys("\r");
    EXPECT_EQ(run("SALES", 0), 1);
    const char* what[] = {"", "catalog", "row", "index"};
    auto shots = screens();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.back().rows[0], std::string("Cannot open: the ") + what[d] + " file C:\\" + name +
                                        " is in use by another program.");
    ::close(fd);
    EXPECT_TRUE(all_closed());
  }
  // Opens at last with no lock held, which shows that the refusals above came from the damage and
  // the locks and that the files were restored properly.
  EXPECT_EQ(run("SALES", 0), 0);
}

TEST_F(Dbscrn, AnUnprotectedOrProvenDatabaseOpensWithoutAPrompt) {
  make_sales();
  EXPECT_EQ(run("SALES", 0), 0);
  EXPECT_TRUE(screens().empty());
  storage::dbclos();
  make_protected(false);
  // Set after make_protected, which resets the proven password. It stands for a password already
  // given in this run, so no prompt may appear; the lower-case name must reach the same database.
  std::memcpy(DBSTATE.proven_pw, "SECRET  ", 8);
  EXPECT_EQ(run("sales", 0), 0);
  EXPECT_TRUE(screens().empty());
}

TEST_F(Dbscrn, TheRightPasswordInEitherCaseOpensAndIsProven) {
  make_protected();
  keys("secret\r");
  EXPECT_EQ(run("SALES", 0), 0);
  EXPECT_EQ(std::string(DBSTATE.proven_pw, 8), "SECRET  ");
  EXPECT_EQ(DBSTATE.open_flag & 1, 1);
  auto shots = screens();
  ASSERT_FALSE(shots.empty());
  EXPECT_TRUE(shots[0].contains(text(8)));
  // What is typed must not be echoed, neither as typed nor in the capitals it is stored in.
  for (const auto& s : shots) EXPECT_FALSE(s.contains("SECRET") || s.contains("secret"));
  // Reopening in the same run asks nothing.
  storage::dbclos();
  EXPECT_EQ(run("SALES", 0), 0);
  EXPECT_TRUE(screens().empty());
}

TEST_F(Dbscrn, ThreeWrongPasswordsShow10TwiceThen9AndCloseEverything) {
  make_protected();
  Bytes before = all_files();
  // F1 and Tab beep and do not count; Enter on nothing typed is a try.
  // Each message waits for a key.
  keys(ext(59) + "\t" + "WRONG\r" + "\r" + "AGAIN\r" + "\r" + "\r" + "\r");
  int beeps = host::beep_count();
  EXPECT_EQ(run("SALES", 0), 2);
  auto shots = screens();
  // WRONG and AGAIN are the first two tries and get message 10; Enter on the empty field is the
  // third and gets 9. The Enters in between only dismiss messages.
  EXPECT_EQ(count_shown(shots, 10), 2);
  EXPECT_EQ(count_shown(shots, 9), 1);
  // At least two, for F1 and Tab; the messages may beep as well.
  EXPECT_GE(host::beep_count() - beeps, 2);
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(host::kb_peek(), -1);
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(std::string(DBSTATE.proven_pw, 8), "NONE    ");
}

TEST_F(Dbscrn, EscAtThePromptGives2WithoutMessage9) {
  make_protected();
  // One wrong try, Enter to dismiss message 10, then Esc. The status is the same as after three
  // failures, so the missing message 9 is what tells the two apart.
  keys("WRONG\r\r\x1b");
  EXPECT_EQ(run("SALES", 0), 2);
  auto shots = screens();
  EXPECT_EQ(count_shown(shots, 10), 1);
  EXPECT_FALSE(shown(shots, 9));
  EXPECT_TRUE(all_closed());
}

TEST_F(Dbscrn, HelpAtThePromptDoesNotCount) {
  make_protected();
  // F10 opens help and Esc leaves it, then A and B fail and SECRET is the third try. If help
  // counted as a try, the right password would come too late and the status would be 2.
  keys(ext(68) + "\x1b" + "A\r\r" + "B\r\r" + "SECRET\r");
  EXPECT_EQ(run("SALES", 0), 0);
}

}  // namespace
