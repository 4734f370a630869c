// Creating a database: the exact bytes of a new file set, name handling,
// and every failure path leaving nothing behind and nothing damaged.
#include <string>

#include "db_fixture.h"
#include "host/faultdos.h"
#include "values/dates.h"
#include "values/settings.h"

namespace {

using namespace dbtest;
using storage::DBPATH;
using storage::DBSTATE;

class DbMake : public DbTest {};

// The settings record of a new database, built field by field.
Bytes settings_image() {
  Bytes s(120, '\0');
  put16(s, 0, 0);       // A
  put16(s, 2, 1);       // B
  put16(s, 4, 7);       // C
  put16(s, 6, 1);       // D
  put32(s, 8, 0x01020304);
  const int sp[6] = {' ', ',', '$', ';', '"', '+'};
  for (int i = 0; i < 6; ++i) put16(s, 12 + 2 * i, sp[i]);
  put_text(s, 24, "-0- ");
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
  storage::EXPFLG.null_as_zero = 1;
  DBSTATE.setting_c = 7;
  DBSTATE.setting_e = 0x01020304;
}

TEST_F(DbMake, NewDatabaseHasTheExactBytes) {
  install_settings();
  ASSERT_EQ(make("SALES"), 0);
  EXPECT_EQ(DBSTATE.open_flag, 1);
  EXPECT_EQ(values::trimmed(DBPATH.path, 80), "C:\\SALES1.QDF");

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
}

TEST_F(DbMake, NamesAndTheirFiles) {
  ASSERT_EQ(host::dos().mkdir("C:\\DATA"), 0);
  ASSERT_TRUE(host::mount('A', dir_.path()));
  ASSERT_EQ(host::dos().chdir("A:\\DATA"), 0);
  ASSERT_EQ(storage::dbfnam("A:SALES", 7), 0);
  EXPECT_EQ(values::trimmed(DBPATH.path, 80), "A:\\DATA\\SALES1.QDF");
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
  const char* bad[] = {"ABCDEFGH", "        ", "SALES.DAT", ".", "..", "C:\\", ""};
  for (const char* name : bad) {
    EXPECT_EQ(make(name), 2) << '"' << name << '"';
    EXPECT_EQ(open(name), 2) << '"' << name << '"';
    EXPECT_TRUE(all_closed());
  }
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
  EXPECT_EQ(storage::dbfnam("SALES", 5), 1);
  EXPECT_EQ(make("SALES"), 2);
  host::set_dos(nullptr);
  // An explicit directory that fits, but a full name over 79 characters.
  std::string dir = "\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" +
                    std::string(8, 'C') + "\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') +
                    "\\" + std::string(8, 'F') + "\\" + std::string(8, 'G') + "\\";
  std::string name = "C:" + dir + "SALESXY";  // 2 + 64 + 7 + 5 = 78: accepted
  EXPECT_EQ(storage::dbfnam(name.c_str(), static_cast<int>(name.size())), 0);
  std::string over = "C:" + dir.substr(0, 63) + "X\\SALESXY";
  EXPECT_EQ(storage::dbfnam(over.c_str(), static_cast<int>(over.size())), 1);
}

TEST_F(DbMake, ExistingFilesAreNeverEmptied) {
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
}

struct MakeFault {
  host::DosCall call;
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
  EXPECT_NE(m[0].find("Too many files"), std::string::npos) << m[0];
}

}  // namespace
