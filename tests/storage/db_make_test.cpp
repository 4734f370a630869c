// Creating a database: the exact bytes of a new file set, name handling,
// and every failure path leaving nothing behind and nothing damaged.
#include <string>

#include "core/expflg.h"
#include "core/dbstat.h"
#include "db_fixture.h"
#include "host/dos/faultdos.h"
#include "values/dates.h"
#include "values/settings.h"

namespace {

using namespace dbtest;
using storage::DBPATH;
using storage::DBSTATE;

class DbMake : public DbTest {};

// The settings record of a new database, built field by field.
Bytes settings_image() {
  // Starts from 120 zero bytes. The fields below fill bytes 0 to 105 without a gap, so the last 14
  // bytes, 106 to 119, are expected to stay zero.
  Bytes s(120, '\0');
  put16(s, 0, 0);       // A
  put16(s, 2, 1);       // B
  put16(s, 4, 7);       // C
  put16(s, 6, 1);       // D
  put32(s, 8, 0x01020304);
  const int sp[6] = {' ', ',', '$', ';', '"', '+'};
  for (int i = 0; i < 6; ++i) put16(s, 12 + 2 * i, sp[i]);
  put_text(s, 24, "-0- ");
  // Ten characters and twenty blanks fill a 30-byte field, which is why the next word sits at 58.
  // The time format is padded to 20 bytes in the same way and ends at 84.
  put_text(s, 28, "DD/MM/YYYY" + std::string(20, ' '));
  put16(s, 58, 1);
  put16(s, 60, 2);
  put16(s, 62, 13);
  put_text(s, 64, "HH:MM:SS" + std::string(12, ' '));
  put16(s, 84, 1);
  put16(s, 86, 2);
  put16(s, 88, 3);
  put_text(s, 90, "$   ");
  put16(s, 94, 2);
  put16(s, 96, 1);
  put16(s, 98, 0);
  put16(s, 100, 2);
  put16(s, 102, 1);
  put16(s, 104, 2048);
  return s;
}

void install_settings() {
  ASSERT_EQ(values::setdtf(2, "DD/MM/YYYY", 10), 0);
  values::DATFMT.day_order = 1;
  values::DATFMT.month_order = 2;
  values::DATFMT.year_order = 13;
  ASSERT_EQ(values::setdtf(4, "HH:MM:SS", 8), 0);
  values::TIMFMT.hour_order = 1;
  values::TIMFMT.minute_order = 2;
  values::TIMFMT.second_order = 3;
  core::EXPFLG.null_as_zero = 1;
  DBSTATE.setting_c = 7;
  DBSTATE.setting_e = 0x01020304;
}

TEST_F(DbMake, NewDatabaseHasTheExactBytes) {
  install_settings();
  ASSERT_EQ(make("SALES"), 0);
  EXPECT_EQ(DBSTATE.open_flag, 1);
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "C:\\SALES1.QDF");

  Bytes h(56, '\0');
  put16(h, 0, -201);
  const int start[8] = {1, 138, 1098, 0, 0, 0, 1218, 1218};
  const int len[8] = {56, 960, 120, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    put16(h, 2 + 2 * i, start[i]);
    put16(h, 18 + 2 * i, len[i]);
  }
  put_text(h, 34, scrambled(n8("NONE")));
  Bytes expect = h + Bytes(1041, '\0') + settings_image();
  ASSERT_EQ(expect.size(), 1217u);
  Bytes got = file("C:\\SALES1.QDF");
  ASSERT_EQ(got.size(), 1217u);
  EXPECT_EQ(got.substr(0, 56), expect.substr(0, 56));
  EXPECT_EQ(got.substr(56, 1041), expect.substr(56, 1041));
  EXPECT_EQ(got.substr(1097), expect.substr(1097));
  EXPECT_EQ(file("C:\\SALES2.QDF"), Bytes(1, '\0'));
  EXPECT_EQ(file("C:\\SALES3.QDF"), Bytes(1, '\0'));
  EXPECT_TRUE(messages().empty());
}

TEST_F(DbMake, ScrambledPasswordFollowsTheKeySetting) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  storage::set_scrkey(key);
  ASSERT_EQ(make("KEYED"), 0);
  Bytes got = file("C:\\KEYED1.QDF");
  std::string pw = n8("NONE");
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(static_cast<uint8_t>(got[34 + i]), static_cast<uint8_t>(pw[i] ^ key[i])) << i;
  storage::dbclos();
  ASSERT_EQ(open("KEYED"), 0);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), pw);
  storage::dbclos();
  storage::reset_scrkey();
  ASSERT_EQ(open("KEYED"), 0);  // readable, but the password comes back garbled
  EXPECT_NE(std::string(DBSTATE.owner_pw, 8), pw);
  storage::dbclos();
  // The built-in key is what a fresh program uses, and it hides the text.
  storage::ScrKey built_in = storage::SCRKEY;
  storage::set_scrkey(key);
  shell::reset_all();
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(storage::SCRKEY.key), 8),
            Bytes(reinterpret_cast<char*>(built_in.key), 8));
  core::setfield(core::KEYWRD[52], 8, "NONE");
  ASSERT_EQ(make("PLAIN"), 0);
  Bytes stored = file("C:\\PLAIN1.QDF").substr(34, 8);
  EXPECT_NE(stored, pw);
  char back[8];
  storage::pwscr(stored.data(), back);
  EXPECT_EQ(std::string(back, 8), pw);
}

TEST_F(DbMake, NamesAndTheirFiles) {
  ASSERT_EQ(host::dos().mkdir("C:\\DATA"), 0);
  ASSERT_TRUE(host::mount('A', dir_.path()));
  ASSERT_EQ(host::dos().chdir("A:\\DATA"), 0);
  ASSERT_EQ(storage::dbfnam("A:SALES", 7), 0);
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "A:\\DATA\\SALES1.QDF");
  EXPECT_EQ(DBPATH.digit_pos, 14);
  EXPECT_EQ(std::string(DBSTATE.drive, 8), "A:      ");
  EXPECT_EQ(std::string(DBSTATE.name, 8), "SALES   ");
  ASSERT_EQ(make("A:SALES"), 0);
  storage::dbclos();
  EXPECT_TRUE(exists("C:\\DATA\\SALES1.QDF"));
  EXPECT_TRUE(exists("C:\\DATA\\SALES2.QDF"));
  EXPECT_TRUE(exists("C:\\DATA\\SALES3.QDF"));
}

TEST_F(DbMake, RejectedNamesCreateNothing) {
  // The first name is one letter too long: the file digit has to fit into the 8-character DOS name
  // as well, which leaves seven for the base name. The others are blank, carry an extension or
  // give no usable base name.
  const char* bad[] = {"ABCDEFGH", "        ", "SALES.DAT", ".", "..", "C:\\", ""};
  for (const char* name : bad) {
    EXPECT_EQ(make(name), 2) << '"' << name << '"';
    EXPECT_EQ(open(name), 2) << '"' << name << '"';
    EXPECT_TRUE(all_closed());
  }
  // Seven letters plus the digit is what a silently cut name would produce, so this file must not
  // exist.
  EXPECT_FALSE(exists("C:\\ABCDEFG1.QDF"));
}

TEST_F(DbMake, NamesTooLongForDosAreRefusedNotCut) {
  // A current directory DOS reports cut to 63 characters: with its
  // backslashes it would need 65.
  struct DeepCwd : host::FaultDos {
    using FaultDos::FaultDos;
    int get_cwd(int, char out[64]) override {
      std::string d = "DIRNAME0\\DIRNAME1\\DIRNAME2\\DIRNAME3\\DIRNAME4\\DIRNAME5\\DIRNAME6\\D";
      std::memcpy(out, d.c_str(), 64);
      return 0;
    }
  } deep(host::real_dos());
  host::set_dos(&deep);
  // dbfnam reports an unusable name as 1, and make turns that into its own result 2.
  EXPECT_EQ(storage::dbfnam("SALES", 5), 1);
  EXPECT_EQ(make("SALES"), 2);
  host::set_dos(nullptr);
  // An explicit directory that fits, but a full name over 79 characters.
  std::string dir = "\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" +
                    std::string(8, 'C') + "\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') +
                    "\\" + std::string(8, 'F') + "\\" + std::string(8, 'G') + "\\";
  std::string name = "C:" + dir + "SALESXY";  // 2 + 64 + 7 + 5 = 78: accepted
  EXPECT_EQ(storage::dbfnam(name.c_str(), static_cast<int>(name.size())), 0);
  // Dropping the last backslash and adding X and a new one gives a directory of 65 characters, one
  // more than the 64 just accepted.
  std::string over = "C:" + dir.substr(0, 63) + "X\\SALESXY";
  EXPECT_EQ(storage::dbfnam(over.c_str(), static_cast<int>(over.size())), 1);
}

// A current directory of fake DOS replies: `reply` is copied over the whole
// 64-byte answer (so a 64-character reply has no terminating NUL).
struct CwdDos : host::FaultDos {
  using FaultDos::FaultDos;
  std::string reply;
  int get_cwd(int, char out[64]) override {
    std::memset(out, 0, 64);
    std::memcpy(out, reply.data(), reply.size() < 64 ? reply.size() : 64);
    return 0;
  }
};

TEST_F(DbMake, CurrentDirectoryOfEveryDepth) {
  // Seven 8-character names: 62 characters with their backslashes.
  std::string d62;
  for (char c = 'A'; c <= 'G'; ++c) d62 += (d62.empty() ? "" : "\\") + std::string(8, c);
  ASSERT_EQ(d62.size(), 62u);
  std::string d63 = d62 + "H";                    // cut by DOS to one character short
  std::string d64 = d62.substr(0, 54) + "\\" + std::string(7, 'X') + "\\" + "Y";
  ASSERT_EQ(d64.size(), 64u);
  ASSERT_EQ(d64[62], '\\');  // a cut to the field would end at this backslash
  struct Case {
    const char* what;
    std::string reply;
    int result;
    std::string path;
  } cases[] = {
      {"root", "", 0, "C:\\SALES1.QDF"},
      {"one level", "DATA", 0, "C:\\DATA\\SALES1.QDF"},
      {"62 characters: the field is full", d62, 0, "C:\\" + d62 + "\\SALES1.QDF"},
      {"63 characters", d63, 1, ""},
      {"64 characters, cut at a backslash", d64, 1, ""},
  };
  for (const Case& c : cases) {
    CwdDos fake(host::real_dos());
    fake.reply = c.reply;
    host::set_dos(&fake);
    EXPECT_EQ(storage::dbfnam("SALES", 5), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(core::trimmed(DBPATH.path, 80), c.path) << c.what;
      EXPECT_EQ(DBPATH.digit_pos, static_cast<int>(c.path.size()) - 4) << c.what;
    }
    host::set_dos(nullptr);
  }
  // DOS cannot report the directory (a drive that is not there).
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::GetCwd, host::kErrInvalidDrive, 0, -1);
  EXPECT_EQ(storage::dbfnam("SALES", 5), 1);
  EXPECT_EQ(make("SALES"), 2);
  host::set_dos(nullptr);
}

// The deepest directory the host keeps as current: a database is made and
// opened there under its full name.
TEST_F(DbMake, DeepestCurrentDirectoryWorks) {
  std::string d;
  for (char c = 'A'; c <= 'G'; ++c) {
    d += "\\" + std::string(8, c);
    ASSERT_EQ(host::dos().mkdir(("C:" + d).c_str()), 0) << d;
  }
  ASSERT_EQ(host::dos().chdir(("C:" + d).c_str()), 0);
  ASSERT_EQ(make("SALES"), 0);
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "C:" + d + "\\SALES1.QDF");
  storage::dbclos();
  EXPECT_EQ(file("C:" + d + "\\SALES1.QDF").size(), 1217u);
  ASSERT_EQ(open("SALES"), 0);
  storage::dbclos();
  // One level deeper cannot be the current directory.
  ASSERT_EQ(host::dos().mkdir(("C:" + d + "\\H").c_str()), 0);
  EXPECT_NE(host::dos().chdir(("C:" + d + "\\H").c_str()), 0);
}

TEST_F(DbMake, ExistingFilesAreNeverEmptied) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // A damaged catalog (no format mark), and a stray row file.
  write("OLD1.QDF", "not a catalog");
  EXPECT_EQ(open("OLD"), 1);
  EXPECT_EQ(make("OLD"), 1);
  EXPECT_EQ(file("C:\\OLD1.QDF"), "not a catalog");
  write("ROW2.QDF", "rows");
  EXPECT_EQ(make("ROW"), 1);
  EXPECT_EQ(file("C:\\ROW2.QDF"), "rows");
  EXPECT_FALSE(exists("C:\\ROW1.QDF"));
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(DBSTATE.open_flag, 0);
  EXPECT_EQ(core::DBSTAT, 2000);
  // A stray index file, and a sound database.
  write("IDX3.QDF", "nodes");
  EXPECT_EQ(make("IDX"), 1);
  EXPECT_EQ(file("C:\\IDX3.QDF"), "nodes");
  EXPECT_FALSE(exists("C:\\IDX1.QDF"));
  ASSERT_EQ(make("SOUND"), 0);
  storage::RELTAB.count = 1;
  DBSTATE.changed = 1;
  storage::dbclos();
  Bytes before = file("C:\\SOUND1.QDF");
  EXPECT_EQ(make("SOUND"), 1);
  EXPECT_EQ(file("C:\\SOUND1.QDF"), before);
  // A catalog another program holds (the probe cannot open it).
  int h = host::dos().open("C:\\SOUND1.QDF", host::kAccessReadWrite | host::kShareDenyAll);
  ASSERT_GE(h, 0);
  EXPECT_EQ(make("SOUND"), 1);
  host::dos().close(h);
  EXPECT_EQ(file("C:\\SOUND1.QDF"), before);
  EXPECT_TRUE(all_closed());
}

struct MakeFault {
  host::DosCall call;
  // Number of matching calls that go through before the one that fails.
  int skip;
  const char* filter;
  const char* what;
};

TEST_F(DbMake, EveryFailureRemovesWhatWasCreated) {
  const MakeFault faults[] = {
      {host::DosCall::Create, 0, "NEW1", "catalog create"},
      {host::DosCall::Open, 1, "NEW1", "catalog reopen"},  // after the probe
      {host::DosCall::Create, 0, "NEW2", "row file create"},
      {host::DosCall::Write, 0, "NEW2", "row file zero byte"},
      {host::DosCall::Write, 0, "NEW1", "header"},
      {host::DosCall::Write, 1, "NEW1", "reserved bytes"},
      {host::DosCall::Write, 2, "NEW1", "lock bytes"},
      {host::DosCall::Write, 3, "NEW1", "settings record"},
      {host::DosCall::Seek, 0, "NEW1", "header seek"},
      {host::DosCall::Seek, 1, "NEW1", "settings seek"},
      {host::DosCall::Open, 0, "NEW2", "row file probe"},
      {host::DosCall::Open, 0, "NEW3", "index file probe"},
      {host::DosCall::Create, 0, "NEW3", "index create"},
      {host::DosCall::Write, 0, "NEW3", "index zero byte"},
  };
  for (const MakeFault& f : faults) {
    host::FaultDos fd(host::real_dos());
    host::set_dos(&fd);
    fd.fail(f.call, host::kErrWriteFault, f.skip, 1, f.filter);
    EXPECT_EQ(make("NEW"), 1) << f.what;
    host::set_dos(nullptr);
    EXPECT_TRUE(all_closed()) << f.what;
    EXPECT_EQ(DBSTATE.open_flag, 0) << f.what;
    EXPECT_EQ(core::DBSTAT, 2000) << f.what;
    for (const char* n : {"C:\\NEW1.QDF", "C:\\NEW2.QDF", "C:\\NEW3.QDF"}) {
      EXPECT_FALSE(exists(n)) << f.what << ' ' << n;
      host::dos().unlink(n);  // keep the next case independent
    }
  }
}

TEST_F(DbMake, TooManyOpenFilesIsShown) {
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Open, host::kErrTooManyOpen, 1, 1, "NEW1");
  EXPECT_EQ(make("NEW"), 1);
  auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find(text(2048)), std::string::npos) << m[0];
}

}  // namespace
