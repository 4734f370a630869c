// The definition session through the headless program: creating a database
// and reopening it, the owner password across runs, wrong passwords, create
// over a name that is taken, the hand-back with exit codes and the bytes of
// the hand-over file, and the definition list over a catalog fixture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "e2e_util.h"
#include "host/testing.h"
#include "host/dos/dos.h"
#include "host/session.h"
#include "core/shared.h"
#include "core/pool.h"
#include "core/text.h"
#include "shell/reset.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "support/bytes.h"
#include "support/keytext.h"
#include "support/qdrun.h"
#include "storage/files/scramble.h"

namespace {

using qdtest::RunOptions;
using qdtest::RunResult;
using qdtest::Snapshot;

using namespace qdtest::keyname;

using qdtest::get16;
using qdtest::get32;
using qdtest::put16;
using qdtest::put32;

class DefineE2E : public ::testing::Test {
 protected:
  RunResult run(const std::string& input, std::vector<std::string> extra = {}) {
    RunOptions o;
    o.args = {"-R"};
    for (auto& a : extra) o.args.push_back(a);
    o.input = input;
    o.cwd = work.path();
    return qdtest::run_qd(o);
  }
  std::string file(const std::string& n) { return qdtest::read_file(work.file(n)); }
  bool exists(const std::string& n) { return qdtest::file_exists(work.file(n)); }
  std::string all_files() {
    return file("SALES1.QDF") + "|" + file("SALES2.QDF") + "|" + file("SALES3.QDF");
  }
  // Creates SALES (the new database goes to adding a table, left with Esc
  // on the table name) with owner password `pw`, and leaves.
  RunResult create_sales(const std::string& pw) {
    std::string keys = "\rSALES\r" + kEsc;
    if (!pw.empty()) keys += "3\r" + kEnd + "\r" + pw + "\r" + pw + "\r" + kEsc;  // typed twice
    keys += "7\r";
    return run(keys);
  }
  // The owner password as the catalog file holds it, unscrambled.
  std::string stored_owner() {
    std::string b = file("SALES1.QDF");
    storage::reset_scrkey();
    std::string out(8, ' ');
    for (int i = 0; i < 8; ++i)
      out[i] = static_cast<char>(static_cast<uint8_t>(b[34 + i]) ^ storage::SCRKEY.key[i]);
    return out;
  }
  static int count_row1(const RunResult& r, const std::string& text) {
    int n = 0;
    for (const auto& s : r.screens)
      if (!s.rows.empty() && s.rows[0].find(text) != std::string::npos) ++n;
    return n;
  }
  static bool is_main_menu(const Snapshot& s) {
    return s.contains(e2e::msg(202)) && s.contains(e2e::msg(206));
  }
  static bool is_definition_menu(const Snapshot& s) {
    return s.contains(e2e::msg(217)) && s.contains(e2e::msg(224));
  }
  qdtest::TempDir work;
};

TEST_F(DefineE2E, CreateSetTheOwnerPasswordAndReopen) {
  // Create, Esc on the new table's name, definition menu, passwords, owner
  // "Secret" (twice), leave; then choice 2 reopens it from the list with no
  // prompt.
  RunResult r = run("\rSALES\r" + kEsc + "3\r" + kEnd + "\r" "Secret\r" "Secret\r" + kEsc + "7\r" "2\r\r" "7\r");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(r.any_contains(e2e::msg_prefix(207)));
  EXPECT_TRUE(r.any_contains(e2e::msg(232)));  // the new database gets a table first
  const Snapshot* menu = r.first_with(e2e::msg(217));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->contains(e2e::msg_prefix(208) + "SALES"));
  EXPECT_EQ(count_row1(r, e2e::msg_prefix(8)), 0);
  EXPECT_FALSE(r.any_contains(e2e::msg_prefix(8)));
  for (const auto& s : r.screens) EXPECT_FALSE(s.contains("Secret"));
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
  // The leave choice closed the database: the main menu names none.
  EXPECT_FALSE(r.last()->contains(e2e::msg_prefix(208) + "SALES"));

  EXPECT_EQ(stored_owner(), "Secret  ");
  EXPECT_EQ(file("SALES1.QDF").find("Secret"), std::string::npos);

  // A new run asks; the prompt shows masks only and takes the password in
  // another case.
  r = run("2\r\r" "SECRET\r" "7\r");
  const Snapshot* prompt = r.first_with(e2e::msg_prefix(8));
  ASSERT_NE(prompt, nullptr);
  const Snapshot* typed = nullptr;
  for (const auto& s : r.screens)
    if (s.contains(e2e::msg_prefix(8) + "******")) typed = &s;
  ASSERT_NE(typed, nullptr);
  for (const auto& s : r.screens) EXPECT_FALSE(s.contains("SECRET") || s.contains("Secret"));
  EXPECT_NE(r.first_with(e2e::msg(217)), nullptr);
}

TEST_F(DefineE2E, WrongPasswordsAreRefusedAndTheFilesStayAsTheyWere) {
  ASSERT_EQ(create_sales("Secret").exit_status, 2);
  std::string before = all_files();
  // F1 beeps and does not count; each message takes a key.
  RunResult r = run("2\r\r" + kF1 + "ONE\r\r" "TWO\r\r" "THREE\r\r");
  EXPECT_EQ(count_row1(r, e2e::msg(10)), 2);
  EXPECT_EQ(count_row1(r, e2e::msg(9)), 1);
  EXPECT_EQ(r.first_with(e2e::msg(217)), nullptr);
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
  EXPECT_EQ(all_files(), before);
}

TEST_F(DefineE2E, EscInTheOwnerFieldKeepsTheOldPassword) {
  ASSERT_EQ(create_sales("Secret").exit_status, 2);
  // Open with the password, start typing NEW over it, Esc, leave.
  RunResult r = run("2\r\rSecret\r" "3\r" + kEnd + "\rNEW" + kEsc + kEsc + "7\r");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(stored_owner(), "Secret  ");
  r = run("2\r\rSecret\r7\r");
  EXPECT_NE(r.first_with(e2e::msg(217)), nullptr);
  EXPECT_EQ(count_row1(r, e2e::msg(10)), 0);
}

// A new owner password is typed twice: two entries that differ keep the
// old password (message 392); two that agree replace it.
TEST_F(DefineE2E, ANewOwnerPasswordMustBeTypedTheSameTwice) {
  ASSERT_EQ(create_sales("Secret").exit_status, 2);
  RunResult r = run("2\r\rSecret\r" "3\r" + kEnd + "\rNEW1\rNEW2\r" "\r" + kEsc + kEsc + "7\r");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_GT(count_row1(r, e2e::msg(392)), 0);
  EXPECT_EQ(stored_owner(), "Secret  ");
  r = run("2\r\rSecret\r" "3\r" + kEnd + "\rNEW1\rNEW1\r" + kEsc + "7\r");
  EXPECT_EQ(count_row1(r, e2e::msg(392)), 0);
  EXPECT_EQ(stored_owner(), "NEW1    ");
}

TEST_F(DefineE2E, CreatingOverATakenNameShows5AndChangesNothing) {
  work.damaged_on_purpose();  // files named as a database's that are not one
  ASSERT_EQ(create_sales("").exit_status, 2);
  const std::string healthy = all_files();
  struct Case {
    const char* what;
    void (*damage)(const qdtest::TempDir&);
  } cases[] = {
      {"healthy", [](const qdtest::TempDir&) {}},
      {"damaged catalog",
       [](const qdtest::TempDir& w) { qdtest::write_file(w.file("SALES1.QDF"), "not a catalog"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(work);
    std::string before = all_files();
    // Message 5 takes a key; the prompt comes back with the name; Esc.
    RunResult r = run("\rSALES\r\r" + kEsc);
    EXPECT_EQ(count_row1(r, e2e::msg(5)), 1);
    EXPECT_EQ(r.first_with(e2e::msg(217)), nullptr);
    const Snapshot* again = nullptr;
    for (const auto& s : r.screens)
      if (s.contains(e2e::msg_prefix(207) + "SALES")) again = &s;
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(all_files(), before);
  }
  (void)healthy;
}

TEST_F(DefineE2E, CreatingOverARowFileHeldByAnotherProcessShows5) {
  ASSERT_EQ(create_sales("").exit_status, 2);
  std::string before = all_files();
  // A child process holds SALES2.QDF denying all sharing while the
  // program runs.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    host::start_for_tests(work.path());
    int h = host::dos().open("C:\\SALES2.QDF", host::kAccessReadWrite | host::kShareDenyAll);
    char c = h >= 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  RunResult r = run("\rSALES\r\r" + kEsc);
  char go = 'x';
  (void)!::write(done[1], &go, 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  EXPECT_EQ(count_row1(r, e2e::msg(5)), 1);
  EXPECT_EQ(all_files(), before);
}

// A hand-over file naming SALES as open, with the header entries of a
// record this program does not write (7).
std::string handover_naming_sales() {
  std::string f(386, '\0');
  put16(f, 0, 200);
  std::string path = "C:\\SALES1.QDF";
  std::string rec2 = path + std::string(80 - path.size(), ' ') + "  ";
  put16(rec2, 80, 9);
  std::string rec3(54, '\0');
  std::memcpy(rec3.data(), "C:      SALES   NONE    NONE    ", 32);
  put16(rec3, 32, 1);
  std::string rec18(8, '\0');
  put16(rec18, 0, 7);
  put16(rec18, 4, 7);
  put16(rec18, 6, 2);
  auto add = [&](int n, const std::string& bytes) {
    put32(f, 2 + 4 * (n - 1), static_cast<int32_t>(f.size()));
    put16(f, 258 + 2 * (n - 1), static_cast<int>(bytes.size()));
    f += bytes;
  };
  add(18, rec18);
  add(2, rec2);
  add(3, rec3);
  add(7, "KEEP");
  return f;
}

TEST_F(DefineE2E, HandBackFromTheDatabaseTheCallerNamed) {
  ASSERT_EQ(create_sales("").exit_status, 2);
  qdtest::write_file(work.file("X.TMP"), handover_naming_sales());
  std::string before = qdtest::read_file(work.file("X.TMP"));
  // Straight to the definition menu; item 5 hands back with exit code 3.
  RunResult r = run("5\r", {"-E3X.TMP"});
  EXPECT_EQ(r.exit_status, 3);
  ASSERT_FALSE(r.screens.empty());
  EXPECT_TRUE(is_definition_menu(r.screens.front()));
  EXPECT_EQ(r.first_with(e2e::msg(202)), nullptr);  // no main menu before it
  EXPECT_EQ(r.first_with(e2e::msg(2066)), nullptr);  // and no list

  std::string b = qdtest::read_file(work.file("X.TMP"));
  EXPECT_EQ(get16(b, 0), 200);
  // Record 7 is the caller's and stays.
  EXPECT_EQ(get32(b, 2 + 4 * 6), get32(before, 2 + 4 * 6));
  EXPECT_EQ(get16(b, 258 + 2 * 6), 4);
  EXPECT_EQ(b.substr(static_cast<size_t>(get32(b, 2 + 4 * 6)), 4), "KEEP");
  struct Rec {
    int n, len;
  } recs[] = {{1, 28}, {2, 82}, {3, 54}, {18, 8}, {19, 758}};
  for (const Rec& rec : recs) {
    SCOPED_TRACE(rec.n);
    EXPECT_EQ(get16(b, 258 + 2 * (rec.n - 1)), rec.len);
    EXPECT_LE(static_cast<size_t>(get32(b, 2 + 4 * (rec.n - 1))) + rec.len, b.size());
  }
  size_t r1 = static_cast<size_t>(get32(b, 2));
  EXPECT_EQ(b.substr(r1, 28), "QDENTRY" + std::string(21, ' '));
  size_t r3 = static_cast<size_t>(get32(b, 2 + 4 * 2));
  EXPECT_EQ(b.substr(r3 + 8, 8), "SALES   ");
  struct stat st {};
  ASSERT_EQ(::stat(work.file("X.TMP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DefineE2E, HandBackClosesAKeystrokeRecordingFirst) {
  ASSERT_EQ(create_sales("").exit_status, 2);
  qdtest::write_file(work.file("X.TMP"), handover_naming_sales());
  // Shift-F7 starts recording into REC.KEY; item 6 hands back (code 4).
  RunResult r = run(std::string{'\0', 90} + "REC.KEY\r" "6\r", {"-E3X.TMP"});
  EXPECT_EQ(r.exit_status, 4);
  // The keys typed after the start, and the end-of-file mark of a closed
  // recording.
  EXPECT_EQ(file("REC.KEY"), "6\r\x1a");
  std::string b = file("X.TMP");
  EXPECT_EQ(b.substr(static_cast<size_t>(get32(b, 2)), 28), "QDQUERY" + std::string(21, ' '));
}

TEST_F(DefineE2E, HandBackWithoutAHandOverFileShowsHelpAndStays) {
  ASSERT_EQ(create_sales("").exit_status, 2);
  RunResult r = run("2\r\r" "5\r" + kEsc + "6\r" + kEsc + "7\r");
  EXPECT_EQ(r.exit_status, 2);  // not 3 or 4: the input ran out at the main menu
  int help = 0;
  for (const auto& s : r.screens) help += s.contains("Hand-back failed") ? 1 : 0;
  EXPECT_EQ(help, 2);  // "453" for item 5, "463" for item 6
  // The definition menu comes back after each and the leave choice works.
  int menus = 0;
  for (const auto& s : r.screens) menus += is_definition_menu(s) ? 1 : 0;
  EXPECT_GE(menus, 3);
  ASSERT_NE(r.last(), nullptr);
  EXPECT_TRUE(is_main_menu(*r.last()));
  // No file appeared in the directory but the database's.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(work.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 3);
}

// Runs `build` in a child process with its own host on the work directory
// (so this process's state stays as it is); true when it reported success.
bool in_child(const std::string& dir, bool (*build)()) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    shell::reset_all();
    host::start_for_tests(dir);
    core::bfinit();
    _exit(build() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// SALES with 17 tables T1..T17, the rules table between T8 and T9, and a
// column ID that T1 (INTEGER) and T2 (DOUBLE) share.
bool build_seventeen() {
  using namespace storage;
  core::setfield(core::KEYWRD[52], 8, "NONE");
  if (dbmake("SALES", 5) != 0) return false;
  auto column = [](const char* name, int type, int len) {
    int a = ++ATTTAB.count;
    core::setfield(ATTTAB.name[a], 8, name);
    ATTTAB.type[a] = static_cast<int16_t>(type);
    ATTTAB.length[a] = static_cast<int16_t>(len);
    ATTTAB.word_pos[a] = 1;
  };
  auto table = [](const std::string& name) {
    int t = ++RELTAB.count;
    core::setfield(RELTAB.name[t], 8, name.c_str());
    RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
    return t;
  };
  for (int i = 1; i <= 17; ++i) {
    int t = table("T" + std::to_string(i));
    column("ID", i == 2 ? 7 : 1, 1);
    RELTAB.col_count[t] = 1;
    RELTAB.row_len[t] = i == 2 ? 4 : 2;
    if (i == 1) {
      column("NAME", 3, 12);
      ATTTAB.word_pos[ATTTAB.count] = 3;  // after ID: a sound catalog
      RELTAB.col_count[t] = 2;
      RELTAB.row_len[t] = 8;
    }
    if (i == 8) {
      int r = table("SYSRULES");
      column("RLNUMBER", 1, 1);
      RELTAB.col_count[r] = 1;
      RELTAB.row_len[r] = 2;
    }
  }
  DBSTATE.changed = 1;
  dbclos();
  return core::DBSTAT == 0;
}

TEST_F(DefineE2E, TheDefinitionListOverSeventeenTablesAndTheScreenComesBack) {
  work.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  ASSERT_TRUE(in_child(work.path(), build_seventeen));
  RunResult r = run("2\r\r" + kF3 + " " + "7\r");
  const Snapshot* list = r.first_with(e2e::msg(310));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rows[3].substr(0, 2), "T1");
  EXPECT_EQ(list->rows[3].substr(70, 2), "T8");
  EXPECT_EQ(list->rows[4].substr(0, 2), "T9");  // the rules table is left out
  EXPECT_EQ(list->rows[5].substr(0, 3), "T17");
  EXPECT_EQ(list->rows[7], e2e::msg(311));
  EXPECT_EQ(list->rows[9].substr(0, 4), "ID  ");
  EXPECT_EQ(list->rows[10].substr(0, 4), "NAME");
  EXPECT_EQ(list->rows[11], "");  // ID once
  EXPECT_FALSE(list->contains("SYSRULES"));
  EXPECT_FALSE(list->contains("RLNUMBER"));
  // The menu before and after the list: the same rows and cursor.
  size_t at = static_cast<size_t>(list - r.screens.data());
  ASSERT_GE(at, 1u);
  ASSERT_LT(at + 1, r.screens.size());
  const Snapshot& before = r.screens[at - 1];
  const Snapshot& after = r.screens[at + 1];
  EXPECT_TRUE(is_definition_menu(before));
  EXPECT_EQ(before.rows, after.rows);
  EXPECT_EQ(before.row, after.row);
  EXPECT_EQ(before.col, after.col);
}

}  // namespace
