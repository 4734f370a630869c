// Opening a database: a hand-built catalog read field by field, the index
// file created when missing, refusal of unsound catalogs, and a second
// process finding the database in use.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "catalog_image.h"
#include "core/expflg.h"
#include "core/dbstat.h"
#include "host/testing.h"
#include "host/dos/faultdos.h"
#include "storage/check/dbchk.h"
#include "storage/commit/dbcomt.h"
#include "storage/check/dbdamg.h"

namespace {

using namespace dbtest;
using storage::ATTTAB;
using storage::DBSTATE;
using storage::RELTAB;

class DbOpen : public DbTest {
 protected:
  // "" when `why` is what the check of BAD says: its reason for not reading
  // the database at all, or one of the problems it lists (a count of more
  // problems may follow); else what the check said.
  static std::string check_says(const std::string& why) {
    storage::DbImage img;
    std::string check_why;
    if (!storage::dbchk_open("BAD", 3, img, check_why)) return why == check_why ? "" : "open: " + check_why;
    storage::ChkRpt r;
    bool read = storage::dbchk(img, r, check_why);
    storage::dbchk_close();
    storage::dbinit();
    if (!read) return why == check_why ? "" : "read: " + check_why;
    std::string said;
    for (const std::string& p : r.problems) {
      if (why == p || why.rfind(p + " (and ", 0) == 0) return "";
      said += p + "\n";
    }
    return why + " is not among:\n" + said;
  }

  // The base comes without a digit; the three digits are added here. The default row file of one
  // zero byte is enough for a catalog without rows. The rows of two_tables end at address 99, so
  // tests using it pass 100 bytes.
  void write_db(const std::string& base, const CatalogImage& s, const Bytes& rows = Bytes(1, '\0')) {
    write(base + "1.QDF", catalog_image(s));
    write(base + "2.QDF", rows);
    write(base + "3.QDF", Bytes(1, '\0'));
  }
};

TEST_F(DbOpen, ReadsEveryFieldOfAHandBuiltCatalog) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  write_db("SALES", two_tables(), Bytes(100, '\0'));
  ASSERT_EQ(open("SALES"), 0);
  EXPECT_EQ(DBSTATE.open_flag, 1);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), n8("SECRET"));
  EXPECT_EQ(storage::F2CTL.end, 99);
  EXPECT_EQ(storage::F3CTL.size, 1024);
  ASSERT_EQ(RELTAB.count, 2);
  EXPECT_EQ(std::string(RELTAB.name[1], 8), "CUSTOMER");
  EXPECT_EQ(std::string(RELTAB.read_pw[1], 8), n8("READPW"));
  EXPECT_EQ(std::string(RELTAB.modify_pw[1], 8), n8("MODPW"));
  EXPECT_EQ(RELTAB.row_len[1], 6);
  EXPECT_EQ(RELTAB.col_count[1], 2);
  EXPECT_EQ(RELTAB.row_count[1], 3);
  EXPECT_EQ(RELTAB.first_row[1], 1);
  EXPECT_EQ(RELTAB.last_row[1], 41);
  EXPECT_EQ(RELTAB.first_col[1], 1);
  EXPECT_EQ(RELTAB.row_len[2], 2049);
  EXPECT_EQ(RELTAB.row_count[2], -1);
  ASSERT_EQ(ATTTAB.count, 3);
  EXPECT_EQ(std::string(ATTTAB.name[2], 8), n8("CITY"));
  EXPECT_EQ(ATTTAB.word_pos[2], 5);
  EXPECT_EQ(ATTTAB.type[2], -3);
  EXPECT_EQ(ATTTAB.length[2], 3);
  EXPECT_EQ(ATTTAB.root[1], 513);
  EXPECT_EQ(ATTTAB.root[3], -1);
  // Written back unchanged, the file is the same bytes.
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(file("C:\\SALES1.QDF"), catalog_image(two_tables()));
  EXPECT_TRUE(messages().empty());
}

// The edges that are still sound: a value ending at word 2048, the longest
// text, a VARTEXT table's row length of 2048 + its columns, computed types.
TEST_F(DbOpen, CatalogAtItsEdgesOpens) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  CatalogImage s = two_tables();
  s.tables[0].row_len = 2048;
  s.tables[1].row_len = 2048 + 1;
  s.columns[0] = {"LONG", 1, 3, 4096, 0};
  s.columns[1] = {"LAST", 2047, -2, 1, 0};  // a computed REAL: words 2047..2048
  write_db("EDGE", s, Bytes(100, '\0'));
  ASSERT_EQ(open("EDGE"), 0);
  EXPECT_EQ(ATTTAB.length[1], 4096);
  EXPECT_EQ(ATTTAB.word_pos[2], 2047);
}

TEST_F(DbOpen, MissingIndexFileIsCreatedEmpty) {
  write("SALES1.QDF", catalog_image(CatalogImage{}));
  write("SALES2.QDF", Bytes(1, '\0'));
  ASSERT_EQ(open("SALES"), 0);
  EXPECT_TRUE(exists("C:\\SALES3.QDF"));
  EXPECT_GE(storage::F3CTL.handle, 0);
}

TEST_F(DbOpen, MissingRowFileFails) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  write("SALES1.QDF", catalog_image(CatalogImage{}));
  EXPECT_EQ(open("SALES"), 1);
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(DBSTATE.open_flag, 0);
  EXPECT_FALSE(exists("C:\\SALES2.QDF"));
}

struct Unsound {
  const char* what;
  void (*damage)(CatalogImage&);
};

TEST_F(DbOpen, UnsoundCatalogsAreRefused) {
  dir_.damaged_on_purpose();  // damaged on purpose
  const Unsound cases[] = {
      {"format mark", [](CatalogImage& s) { s.mark = 0x1234; }},
      {"81 tables", [](CatalogImage& s) { s.header_tables = 81; }},
      {"negative tables", [](CatalogImage& s) { s.header_tables = -1 - 0x7000; }},
      {"801 columns", [](CatalogImage& s) { s.header_columns = 801; }},
      {"first column 0", [](CatalogImage& s) { s.tables[0].first_col = 0; }},
      {"columns past C", [](CatalogImage& s) { s.tables[1].columns = 2; }},
      {"negative column count", [](CatalogImage& s) { s.tables[1].columns = -1; }},
      {"even first row", [](CatalogImage& s) { s.tables[0].first = 2; }},
      {"last row past the end", [](CatalogImage& s) { s.tables[0].last = 101; }},
      {"negative row address", [](CatalogImage& s) { s.tables[0].first = -1; }},
      {"settings 121", [](CatalogImage& s) { s.settings_len = 121; }},
      {"settings negative", [](CatalogImage& s) { s.settings_len = -2; }},
      {"table section cut short", [](CatalogImage& s) { s.header_tables = 3; }},
      {"row file shorter than its end address", [](CatalogImage& s) { s.row_end = 101; }},
      {"negative row length", [](CatalogImage& s) { s.tables[0].row_len = -1; }},
      {"row length past 2048 + columns", [](CatalogImage& s) { s.tables[1].row_len = 2050; }},
      {"column type 0", [](CatalogImage& s) { s.columns[0].type = 0; }},
      {"column type 9", [](CatalogImage& s) { s.columns[1].type = -9; }},
      {"word position 0", [](CatalogImage& s) { s.columns[2].word_pos = 0; }},
      {"value past 2048 words", [](CatalogImage& s) { s.columns[0].word_pos = 2046; }},  // 4 words
      {"text past 2048 words", [](CatalogImage& s) { s.columns[0].length = 4097; }},
  };
  for (const Unsound& u : cases) {
    CatalogImage s = two_tables();
    u.damage(s);
    Bytes image = catalog_image(s);
    write("BAD1.QDF", image);
    write("BAD2.QDF", Bytes(100, '\0'));
    EXPECT_EQ(open("BAD"), 1) << u.what;
    EXPECT_TRUE(all_closed()) << u.what;
    EXPECT_EQ(DBSTATE.open_flag, 0) << u.what;
    EXPECT_EQ(RELTAB.count, 0) << u.what;
    EXPECT_EQ(ATTTAB.count, 0) << u.what;
    EXPECT_EQ(file("C:\\BAD1.QDF"), image) << u.what;
    // The reason left for the screen is what the check says of the files.
    EXPECT_EQ(check_says(storage::dbopen_why()), "") << u.what;
  }
}

// The reason names the first problem and counts the others: none with one
// problem, "(and 1 more)" with exactly two.
TEST_F(DbOpen, TheReasonCountsTheProblemsPastTheFirst) {
  dir_.damaged_on_purpose();
  struct Case {
    const char* what;
    void (*damage)(CatalogImage&);
    const char* tail;  // what the reason ends with; "" for no count
  } cases[] = {
      {"one problem", [](CatalogImage& s) { s.columns[0].type = 0; }, ""},
      {"two problems",
       [](CatalogImage& s) {
         s.columns[0].type = 0;
         s.columns[1].type = -9;
       },
       " (and 1 more)"},
  };
  for (const Case& c : cases) {
    CatalogImage s = two_tables();
    c.damage(s);
    write("BAD1.QDF", catalog_image(s));
    write("BAD2.QDF", Bytes(100, '\0'));
    write("BAD3.QDF", Bytes(1024, '\0'));
    EXPECT_EQ(open("BAD"), 1) << c.what;
    const std::string why = storage::dbopen_why();
    const std::string tail = c.tail;
    EXPECT_EQ(why.find(" (and "), tail.empty() ? std::string::npos : why.size() - tail.size()) << c.what << ": " << why;
    EXPECT_EQ(check_says(why), "") << c.what;
  }
}

TEST_F(DbOpen, ShortSettingsReadThenRewrittenInFull) {
  CatalogImage s;
  s.settings_len = 102;
  s.settings = default_settings();
  put16(s.settings, 102, 1);  // would be the expression flag, but lies past 102
  s.tables = {{"T", "NONE", "NONE", 2, 1, 0, 0, 0, 1}};
  s.columns = {{"C"}};
  Bytes image = catalog_image(s);
  ASSERT_EQ(image.size(), 1097u + 102 + 42 + 18);
  write_db("OLD", s);
  core::EXPFLG.null_as_zero = 1;
  ASSERT_EQ(open("OLD"), 0);
  EXPECT_EQ(storage::F1CTL.short_settings, 1);
  EXPECT_EQ(core::EXPFLG.null_as_zero, 0);
  EXPECT_EQ(std::string(RELTAB.name[1], 8), n8("T"));
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  ASSERT_EQ(core::DBSTAT, 0);
  Bytes got = file("C:\\OLD1.QDF");
  ASSERT_EQ(got.size(), 1217u + 42 + 18);
  EXPECT_EQ(get16(got, 18 + 4), 120);
  EXPECT_EQ(got.substr(1097, 120), default_settings());
  EXPECT_EQ(got.substr(1217, 42), table_rec(s.tables[0]));
  storage::dbclos();
  core::EXPFLG.null_as_zero = 1;
  ASSERT_EQ(open("OLD"), 0);
  EXPECT_EQ(storage::F1CTL.short_settings, 0);
  EXPECT_EQ(core::EXPFLG.null_as_zero, 0);
}

TEST_F(DbOpen, NoTablesMeansNoColumnsAreRead) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  CatalogImage s;
  s.columns = {{"GHOST", 1, 1, 1, 0}};
  write_db("EMPTY", s);
  ASSERT_EQ(open("EMPTY"), 0);
  EXPECT_EQ(RELTAB.count, 0);
  EXPECT_EQ(std::string(ATTTAB.name[1], 5), std::string(5, '\0'));
  // Columns no table owns are not carried into the catalog in memory.
  EXPECT_EQ(ATTTAB.count, 0);
  // Such a catalog fails the open's check: the database is read only, and
  // a flush writes nothing of it.
  EXPECT_EQ(storage::DBDAMG.damaged, 1);
  Bytes before = file("C:\\EMPTY1.QDF");
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(file("C:\\EMPTY1.QDF"), before);
  // Nor is a change of it committed.
  EXPECT_EQ(storage::dbcomt(), -1);
  EXPECT_EQ(file("C:\\EMPTY1.QDF"), before);
  EXPECT_FALSE(storage::change_pending());
}

struct OpenFault {
  host::DosCall call;
  // Matching calls let through before the failing one; for the catalog this selects which section
  // is hit.
  int skip;
  const char* filter;
  const char* what;
};

TEST_F(DbOpen, EveryFailureLeavesNothingOpenAndNothingChanged) {
  dir_.damaged_on_purpose();  // damaged on purpose
  const OpenFault faults[] = {
      {host::DosCall::Open, 0, "SALES1", "catalog open"},
      {host::DosCall::Seek, 0, "SALES1", "header seek"},
      {host::DosCall::Read, 0, "SALES1", "header read"},
      {host::DosCall::Read, 1, "SALES1", "settings read"},
      {host::DosCall::Read, 2, "SALES1", "table read"},
      {host::DosCall::Read, 3, "SALES1", "column read"},
      {host::DosCall::Seek, 1, "SALES1", "settings seek"},
      {host::DosCall::Seek, 2, "SALES1", "table seek"},
      {host::DosCall::Seek, 3, "SALES1", "column seek"},
      {host::DosCall::Open, 0, "SALES2", "row file open"},
      {host::DosCall::Seek, 0, "SALES2", "row file size"},
      {host::DosCall::Open, 0, "SALES3", "index open (the file exists)"},
      {host::DosCall::Create, 0, "SALES3", "index create"},
      // The consistency check reads the catalog whole after the four
      // sections.
      {host::DosCall::Read, 4, "SALES1", "the check's read of the catalog"},
  };
  CatalogImage s = two_tables();
  for (const OpenFault& f : faults) {
    write_db("SALES", s, Bytes(100, '\0'));
    if (f.call == host::DosCall::Create) host::dos().unlink("C:\\SALES3.QDF");
    host::FaultDos fd(host::real_dos());
    host::set_dos(&fd);
    fd.fail(f.call, host::kErrGeneralFailure, f.skip, 1, f.filter);
    EXPECT_EQ(open("SALES"), 1) << f.what;
    host::set_dos(nullptr);
    EXPECT_TRUE(all_closed()) << f.what;
    EXPECT_EQ(DBSTATE.open_flag, 0) << f.what;
    EXPECT_EQ(file("C:\\SALES1.QDF"), catalog_image(s)) << f.what;
    EXPECT_EQ(file("C:\\SALES2.QDF"), Bytes(100, '\0')) << f.what;
    if (f.call != host::DosCall::Create) {
      EXPECT_EQ(file("C:\\SALES3.QDF"), Bytes(1, '\0')) << f.what;
    }
    EXPECT_EQ(core::DBSTAT, 2000) << f.what;
    EXPECT_EQ(RELTAB.count, 0) << f.what;
  }
  // Closes that fail while giving up: every handle still ends at -1.
  const OpenFault closing[] = {
      {host::DosCall::Open, 0, "SALES2", "row file open, catalog close"},
      {host::DosCall::Open, 0, "SALES3", "index open, row file close"},
  };
  for (const OpenFault& f : closing) {
    write_db("SALES", s, Bytes(100, '\0'));
    host::FaultDos fd(host::real_dos());
    host::set_dos(&fd);
    fd.fail(f.call, host::kErrGeneralFailure, 0, 1, f.filter);
    fd.fail(host::DosCall::Close, host::kErrGeneralFailure, 0, -1);
    EXPECT_EQ(open("SALES"), 1) << f.what;
    host::set_dos(nullptr);
    EXPECT_TRUE(all_closed()) << f.what;
    EXPECT_EQ(DBSTATE.open_flag, 0) << f.what;
    EXPECT_EQ(file("C:\\SALES1.QDF"), catalog_image(s)) << f.what;
    // Nothing is left held: the files open again at once.
    EXPECT_EQ(open("SALES"), 0) << f.what;
    storage::dbclos();
  }
  EXPECT_TRUE(messages().empty());
  // With the faults gone the same files open.
  write_db("SALES", s, Bytes(100, '\0'));
  EXPECT_EQ(open("SALES"), 0);
  EXPECT_EQ(core::DBSTAT, 0);
}

TEST_F(DbOpen, TooManyOpenFilesIsShown) {
  dir_.damaged_on_purpose();  // damaged on purpose
  write_db("SALES", two_tables(), Bytes(100, '\0'));
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Open, host::kErrTooManyOpen, 0, 1, "SALES2");
  EXPECT_EQ(open("SALES"), 1);
  EXPECT_TRUE(all_closed());
  auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find(text(2048)), std::string::npos) << m[0];
}

// A header without the format mark gives result 2 after reading the 56
// header bytes and nothing else; no count of it is taken.
TEST_F(DbOpen, NoFormatMarkIsRefusedBeforeAnythingElseIsRead) {
  dir_.damaged_on_purpose();  // files named as a database's that are not one
  CatalogImage s = two_tables();
  s.mark = 0x0102;
  write_db("ALIEN", s, Bytes(100, '\0'));
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  storage::F1CTL.handle = static_cast<int16_t>(core::dopen("C:\\ALIEN1.QDF", core::kDbMode));
  ASSERT_GE(storage::F1CTL.handle, 0);
  uint8_t buf[storage::kTransferBytes];
  EXPECT_EQ(storage::f1read(0, buf, sizeof buf), 2);
  EXPECT_EQ(fd.calls(host::DosCall::Read), 1);
  EXPECT_EQ(RELTAB.count, 0);
  EXPECT_EQ(ATTTAB.count, 0);
  EXPECT_EQ(storage::F2CTL.end, 0);
  // A short header read is result 1.
  fd.short_transfer(host::DosCall::Read, 55);
  EXPECT_EQ(storage::f1read(0, buf, sizeof buf), 1);
  (void)core::dclose(storage::F1CTL.handle);
  storage::F1CTL.handle = -1;
}

// A settings length of 0 reads nothing: the program's settings stay.
TEST_F(DbOpen, EmptySettingsSectionReadsNothing) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  CatalogImage s;
  s.settings_len = 0;
  s.settings = Bytes(120, '\x7F');
  s.tables = {{"T", "NONE", "NONE", 2, 1, 0, 0, 0, 1}};
  s.columns = {{"C"}};
  write_db("NOSET", s);
  core::EXPFLG.null_as_zero = 1;
  DBSTATE.setting_c = 5;
  ASSERT_EQ(open("NOSET"), 0);
  EXPECT_EQ(core::EXPFLG.null_as_zero, 1);
  EXPECT_EQ(DBSTATE.setting_c, 5);
  EXPECT_EQ(std::string(RELTAB.name[1], 8), n8("T"));
  EXPECT_EQ(std::string(ATTTAB.name[1], 8), n8("C"));
}

// A second process holding the database finds it in use; the first one
// goes on undisturbed.
TEST_F(DbOpen, SecondProcessGetsInUse) {
  ASSERT_EQ(make("SALES"), 0);
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child: a fresh program on the same drive.
    shell::reset_all();
    host::start_for_tests(dir_.path());
    int st = 1;
    ui::dfault(st);
    ui::msglib_load(st, 0);
    core::bfinit();
    (void)host::open_screen_log(logdir_.file("child.log"));
    keys(10);
    int r = open("SALES");
    char answer = static_cast<char>('0' + r);
    host::close_screen_log();
    auto shots = qdtest::parse_screen_log(qdtest::read_file(logdir_.file("child.log")));
    std::vector<std::string> m;
    for (const auto& shot : shots) m.push_back(shot.rows.empty() ? "" : shot.rows[0]);
    bool said = storage::dbopen_why() == "the catalog file C:\\SALES1.QDF is in use by another program";
    if (said && m.empty()) answer = static_cast<char>(answer + 10);
    (void)!::write(to_parent[1], &answer, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(to_parent[0], &answer, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(answer, '0' + 1 + 10);  // result 1, the reason left and no message
  // The first program's database is still open and works.
  EXPECT_EQ(DBSTATE.open_flag, 1);
  DBSTATE.changed = 1;
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 0);
  close(to_child[0]);
  close(to_child[1]);
  close(to_parent[0]);
  close(to_parent[1]);
}

// A file of the set held by another opener (a DOS open or another
// program's flock() lock): refused, nothing left open, the reason names the
// file.  dbopen shows no message itself; the screen shows the reason.
TEST_F(DbOpen, AnyFileHeldElsewhereIsInUse) {
  ASSERT_EQ(make("SALES"), 0);
  storage::dbclos();
  for (int d = 1; d <= 3; ++d) {
    const std::string dos = "C:\\SALES" + std::to_string(d) + ".QDF";
    const char* what[] = {"", "catalog", "row", "index"};
    const std::string why = std::string("the ") + what[d] + " file " + dos + " is in use by another program";
    for (bool by_flock : {false, true}) {
      SCOPED_TRACE(dos + (by_flock ? " flock" : " open"));
      int h = -1, fd = -1;
      if (by_flock) {
        fd = ::open(dir_.file("SALES" + std::to_string(d) + ".QDF").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
      } else {
        h = host::dos().open(dos.c_str(), host::kAccessReadWrite | host::kShareDenyAll);
        ASSERT_GE(h, 0);
      }
      EXPECT_EQ(open("SALES"), 1);
      EXPECT_TRUE(all_closed());
      EXPECT_EQ(storage::dbopen_why(), why);
      EXPECT_TRUE(messages().empty());
      if (h >= 0) host::dos().close(h);
      if (fd >= 0) ::close(fd);
      EXPECT_EQ(open("SALES"), 0);
      EXPECT_EQ(storage::dbopen_why(), "");
      storage::dbclos();
    }
  }
}

// The reasons of refused opens that are the files' rather than what they
// hold, each naming the file.
TEST_F(DbOpen, ARefusedOpenSaysWhichFileAndWhy) {
  struct Case {
    const char* what;
    std::function<void()> make_it;
    const char* why;
  } cases[] = {
      {"no catalog", [] {}, "the catalog file C:\\BAD1.QDF does not exist"},
      {"no row file", [this] { write("BAD1.QDF", catalog_image(CatalogImage{})); },
       "the row file C:\\BAD2.QDF does not exist"},
      {"a directory for the catalog", [this] { std::filesystem::create_directory(dir_.file("BAD1.QDF")); },
       "the catalog file C:\\BAD1.QDF is a directory, not a file"},
      {"a directory for the row file",
       [this] {
         write("BAD1.QDF", catalog_image(CatalogImage{}));
         std::filesystem::create_directory(dir_.file("BAD2.QDF"));
       },
       "the row file C:\\BAD2.QDF is a directory, not a file"},
      {"a catalog without write permission",
       [this] {
         write("BAD1.QDF", catalog_image(CatalogImage{}));
         write("BAD2.QDF", Bytes(1, '\0'));
         std::filesystem::permissions(dir_.file("BAD1.QDF"), std::filesystem::perms::owner_read);
       },
       "the catalog file C:\\BAD1.QDF may not be changed"},
      {"an empty catalog", [this] { write("BAD1.QDF", Bytes()); write("BAD2.QDF", Bytes(1, '\0')); },
       "the catalog file is too short to be a database catalog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"BAD1.QDF", "BAD2.QDF", "BAD3.QDF"}) std::filesystem::remove(dir_.file(f));
    c.make_it();
    EXPECT_EQ(open("BAD"), 1);
    EXPECT_TRUE(all_closed());
    EXPECT_EQ(storage::dbopen_why(), c.why);
    if (std::filesystem::is_regular_file(dir_.file("BAD1.QDF")))
      std::filesystem::permissions(dir_.file("BAD1.QDF"),
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  EXPECT_TRUE(messages().empty());
  for (const char* f : {"BAD1.QDF", "BAD2.QDF", "BAD3.QDF"}) std::filesystem::remove_all(dir_.file(f));
}

// On the program's read-only drive the open for change is refused with the
// drive's reason; the check reads the same files.
TEST_F(DbOpen, AReadOnlyDriveIsNoPlaceForAChange) {
  write_db("SALES", CatalogImage{});
  ASSERT_TRUE(host::mount('D', dir_.path()));
  ASSERT_TRUE(host::set_read_only('D'));
  EXPECT_EQ(open("D:SALES"), 1);
  EXPECT_EQ(storage::dbopen_why(), "the catalog file D:\\SALES1.QDF may not be changed");
  storage::DbImage img;
  std::string why;
  EXPECT_TRUE(storage::dbchk_open("D:SALES", 7, img, why)) << why;
  storage::dbchk_close();
}

}  // namespace
