// DBSTATE's fixed byte positions and initial values, DBPATH's image, FSPEC
// as the name parse leaves it, and dbinit's reset of every engine record.
#include <string>

#include "core/dbstat.h"
#include "db_fixture.h"
#include "storage/dbfiles.h"

namespace {

using namespace dbtest;
using storage::DBPATH;
using storage::DBSTATE;

class DbState : public DbTest {};

Bytes image() {
  uint8_t out[storage::kDbStateBytes];
  storage::encode_dbstate(out);
  return Bytes(reinterpret_cast<char*>(out), sizeof out);
}

TEST_F(DbState, InitialValuesSitAtTheirBytes) {
  shell::reset_all();
  Bytes want(64, '\0');
  put_text(want, 0, std::string(32, ' '));  // drive, name, proven and owner password
  put16(want, 44, 1);
  put16(want, 46, 1);  // saved setting B
  put16(want, 50, 1);  // saved setting D
  put16(want, 54, 1);  // message switch
  put16(want, 56, 1);
  EXPECT_EQ(image(), want);
  EXPECT_EQ(DBSTATE.msg_switch, 1);
  EXPECT_EQ(DBSTATE.bell_switch, 1);
}

TEST_F(DbState, EveryFieldHasItsFixedPosition) {
  std::memcpy(DBSTATE.drive, "A:      ", 8);
  std::memcpy(DBSTATE.name, "SALES   ", 8);
  std::memcpy(DBSTATE.proven_pw, "PROVEN  ", 8);
  std::memcpy(DBSTATE.owner_pw, "OWNER   ", 8);
  DBSTATE.open_flag = 1;
  DBSTATE.changed = 0x0203;
  DBSTATE.setting_a = 0x0405;
  DBSTATE.word44 = 0x0607;
  DBSTATE.setting_b = 0x0809;
  DBSTATE.setting_c = -2;
  DBSTATE.setting_d = 0x0A0B;
  DBSTATE.word52 = 0x0C0D;
  DBSTATE.msg_switch = 0;
  DBSTATE.bell_switch = 0x0E0F;
  DBSTATE.setting_e = 0x11223344;
  Bytes want(64, '\0');
  put_text(want, 0, "A:      SALES   PROVEN  OWNER   ");
  put16(want, 32, 1);
  put16(want, 34, 0x0203);
  put16(want, 42, 0x0405);
  put16(want, 44, 0x0607);
  put16(want, 46, 0x0809);
  put16(want, 48, -2);
  put16(want, 50, 0x0A0B);
  put16(want, 52, 0x0C0D);
  put16(want, 54, 0);
  put16(want, 56, 0x0E0F);
  put32(want, 58, 0x11223344);
  EXPECT_EQ(image(), want);

  // Decoding the first 54 bytes (the hand-over record) leaves the rest.
  Bytes in(64, '\x55');
  put_text(in, 8, "ORDERS  ");
  put16(in, 42, 7);
  shell::reset_all();
  storage::decode_dbstate(reinterpret_cast<const uint8_t*>(in.data()), 54);
  EXPECT_EQ(std::string(DBSTATE.name, 8), "ORDERS  ");
  EXPECT_EQ(DBSTATE.setting_a, 7);
  EXPECT_EQ(DBSTATE.setting_d, 0x5555);
  EXPECT_EQ(DBSTATE.msg_switch, 1);
  EXPECT_EQ(DBSTATE.bell_switch, 1);
  EXPECT_EQ(DBSTATE.setting_e, 0);
}

TEST_F(DbState, PathImageAndDigitPosition) {
  ASSERT_EQ(storage::dbfnam("C:\\DATA\\SALES", 13), 0);
  uint8_t out[storage::kDbPathBytes];
  storage::encode_dbpath(out);
  Bytes want = "C:\\DATA\\SALES1.QDF" + std::string(80 - 18, ' ');
  put16(want, 80, 14);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(out), sizeof out), want);
  // A digit position outside the path is not kept.
  put16(want, 80, 200);
  storage::decode_dbpath(reinterpret_cast<const uint8_t*>(want.data()), storage::kDbPathBytes);
  EXPECT_EQ(DBPATH.digit_pos, 0);
  storage::set_digit('2');
  EXPECT_EQ(values::trimmed(DBPATH.path, 80), "C:\\DATA\\SALES1.QDF");
}

TEST_F(DbState, NameParseFillsFspec) {
  ASSERT_EQ(storage::dbfnam("c:\\data\\sales", 13), 0);
  // Drive and directory as typed; the base name in upper case.
  EXPECT_EQ(std::string(storage::FSPEC.drive, 2), "c:");
  EXPECT_EQ(values::trimmed(storage::FSPEC.dir, 64), "\\data\\");
  EXPECT_EQ(std::string(storage::FSPEC.name, 8), "SALES   ");
  EXPECT_EQ(std::string(storage::FSPEC.ext, 4), "    ");
  EXPECT_EQ(std::string(DBSTATE.drive, 8), "c:      ");
  EXPECT_EQ(values::trimmed(DBPATH.path, 80), "c:\\data\\SALES1.QDF");
  // The drive the user left out is the current one, in DBPATH only.
  ASSERT_EQ(storage::dbfnam("SALES", 5), 0);
  EXPECT_EQ(std::string(DBSTATE.drive, 8), std::string(8, ' '));
  EXPECT_EQ(values::trimmed(DBPATH.path, 80), "C:\\SALES1.QDF");
  EXPECT_EQ(DBPATH.digit_pos, 9);
}

// The directory field holds 64 characters, backslashes included: a
// directory that fills it exactly is kept whole, one more is refused and
// never cut into the name of another directory.
TEST_F(DbState, DirectoryFillingItsFieldExactlyIsTheLimit) {
  const std::string fits = "C:\\" + std::string(62, 'D') + "\\SALESXY";
  ASSERT_EQ(storage::dbfnam(fits.c_str(), static_cast<int>(fits.size())), 0);
  EXPECT_EQ(values::trimmed(DBPATH.path, 80), "C:\\" + std::string(62, 'D') + "\\SALESXY1.QDF");
  EXPECT_EQ(DBPATH.digit_pos, 2 + 64 + 7 + 1);
  const std::string over = "C:\\" + std::string(63, 'D') + "\\SALESXY";
  EXPECT_EQ(storage::dbfnam(over.c_str(), static_cast<int>(over.size())), 1);
}

TEST_F(DbState, DbinitLeavesNoDatabase) {
  DBSTATE.open_flag = 1;
  DBSTATE.changed = 1;
  std::memcpy(DBSTATE.owner_pw, "SECRET  ", 8);
  storage::RELTAB.count = 80;
  storage::ATTTAB.count = 800;
  for (int t = 1; t <= 80; ++t) {
    std::memcpy(storage::RELTAB.name[t], "TABLE   ", 8);
    std::memcpy(storage::RELTAB.read_pw[t], "READ    ", 8);
    storage::RELTAB.row_len[t] = storage::RELTAB.col_count[t] = storage::RELTAB.first_col[t] = 3;
    storage::RELTAB.row_count[t] = storage::RELTAB.first_row[t] = storage::RELTAB.last_row[t] = 5;
  }
  for (int c = 1; c <= 800; ++c) {
    std::memcpy(storage::ATTTAB.name[c], "COLUMN  ", 8);
    storage::ATTTAB.word_pos[c] = storage::ATTTAB.type[c] = storage::ATTTAB.length[c] = 4;
    storage::ATTTAB.root[c] = 9;
  }
  storage::F1CTL.short_settings = 1;
  storage::F2CTL.end = 77;
  for (int w = 1; w <= 6; ++w) {
    storage::F2CTL.start[w] = storage::F2CTL.dirty_start[w] = 1;
    storage::F2CTL.length[w] = storage::F2CTL.dirty_length[w] = 10;
  }
  storage::F3CTL.size = 1024;
  storage::F3CTL.mru = storage::F3CTL.slots_used = 2;
  storage::F3CTL.list_node = 3;
  storage::F3CTL.list_item = 4;
  for (int s = 1; s <= 6; ++s) storage::F3CTL.slot[s] = {1, 1, 7, 0};
  storage::dbinit();
  EXPECT_EQ(DBSTATE.open_flag, 0);
  EXPECT_EQ(DBSTATE.changed, 0);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), n8("NONE"));
  EXPECT_EQ(storage::RELTAB.count, 0);
  EXPECT_EQ(storage::ATTTAB.count, 0);
  for (int t = 1; t <= 80; ++t) {
    ASSERT_EQ(std::string(storage::RELTAB.name[t], 8), std::string(8, '\0')) << t;
    ASSERT_EQ(std::string(storage::RELTAB.read_pw[t], 8), n8("NONE")) << t;
    ASSERT_EQ(std::string(storage::RELTAB.modify_pw[t], 8), n8("NONE")) << t;
    ASSERT_EQ(storage::RELTAB.row_len[t] | storage::RELTAB.col_count[t] | storage::RELTAB.first_col[t], 0);
    ASSERT_EQ(storage::RELTAB.row_count[t] | storage::RELTAB.first_row[t] | storage::RELTAB.last_row[t], 0);
  }
  for (int c = 1; c <= 800; ++c) {
    ASSERT_EQ(std::string(storage::ATTTAB.name[c], 8), std::string(8, '\0')) << c;
    ASSERT_EQ(storage::ATTTAB.word_pos[c] | storage::ATTTAB.type[c] | storage::ATTTAB.length[c], 0);
    ASSERT_EQ(storage::ATTTAB.root[c], 0);
  }
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(storage::F1CTL.short_settings, 0);
  EXPECT_EQ(storage::F2CTL.end, 0);
  for (int w = 1; w <= 6; ++w) {
    EXPECT_EQ(storage::F2CTL.start[w] | storage::F2CTL.dirty_start[w], 0) << w;
    EXPECT_EQ(storage::F2CTL.length[w] | storage::F2CTL.dirty_length[w], 0) << w;
  }
  EXPECT_EQ(storage::F3CTL.size, 0);
  EXPECT_EQ(storage::F3CTL.mru, 0);
  EXPECT_EQ(storage::F3CTL.slots_used, 0);
  for (int s = 1; s <= 6; ++s) {
    EXPECT_EQ(storage::F3CTL.slot[s].use | storage::F3CTL.slot[s].dirty, 0) << s;
    EXPECT_EQ(storage::F3CTL.slot[s].node, 0) << s;
  }
  // The list-allocation position is left as it was.
  EXPECT_EQ(storage::F3CTL.list_node, 3);
  EXPECT_EQ(storage::F3CTL.list_item, 4);
}

}  // namespace
