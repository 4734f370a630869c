// DBSTATE's fixed byte positions and what its initial values show, DBPATH's
// image, FSPEC as the name parse leaves it, and dbinit forgetting the open
// database.
#include <string>

#include "core/dbstat.h"
#include "catalog_image.h"
#include "db_fixture.h"
#include "host/testing.h"
#include "host/terminal/video.h"
#include "storage/files/dbfiles.h"
#include "ui/screen/screen.h"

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

// What a fresh program's state shows a caller: a database made at once
// saves the initial settings (B and D 1, the rest 0) in its settings
// record; messages are shown and the bell sounds; and a hand-back right
// away gives the calling program the state record with the words the
// engine does not use as they start.
TEST_F(DbState, FreshProgramStateAsCallersSeeIt) {
  ASSERT_EQ(make("FRESH"), 0);
  EXPECT_EQ(file("C:\\FRESH1.QDF").substr(1097, 120), default_settings());

  ui::errmsg(2036);
  EXPECT_TRUE(shown(messages(), 2036));
  int beeps = host::beep_count();
  ui::beep();
  EXPECT_EQ(host::beep_count(), beeps + 1);

  std::strcpy(shell::HANDOV.file, "C:\\X.TMP");
  ASSERT_TRUE(shell::write_handover(3));
  Bytes hand = file("C:\\X.TMP");
  ASSERT_GE(hand.size(), 386u);
  auto u16 = [&](size_t at) { return static_cast<uint8_t>(hand[at]) | (static_cast<uint8_t>(hand[at + 1]) << 8); };
  size_t at = u16(2 + 4 * 2) | (static_cast<size_t>(u16(2 + 4 * 2 + 2)) << 16);
  ASSERT_EQ(u16(258 + 2 * 2), 54);
  ASSERT_LE(at + 54, hand.size());
  Bytes want(54, '\0');
  put_text(want, 0, n8("") + n8("FRESH") + n8("") + n8("NONE"));  // drive, name, proven, owner
  put16(want, 32, 1);  // open
  put16(want, 34, 0);  // nothing changed since the database was made
  put16(want, 44, 1);
  put16(want, 46, 1);  // saved setting B
  put16(want, 50, 1);  // saved setting D
  EXPECT_EQ(hand.substr(at, 54), want);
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
  storage::decode_dbstate({reinterpret_cast<const uint8_t*>(in.data()), 54});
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
  storage::decode_dbpath({reinterpret_cast<const uint8_t*>(want.data()), storage::kDbPathBytes});
  EXPECT_EQ(DBPATH.digit_pos, 0);
  storage::set_digit('2');
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "C:\\DATA\\SALES1.QDF");
}

TEST_F(DbState, NameParseFillsFspec) {
  ASSERT_EQ(storage::dbfnam("c:\\data\\sales", 13), 0);
  // Drive and directory as typed; the base name in upper case.
  EXPECT_EQ(std::string(storage::FSPEC.drive, 2), "c:");
  EXPECT_EQ(core::trimmed(storage::FSPEC.dir, 64), "\\data\\");
  EXPECT_EQ(std::string(storage::FSPEC.name, 8), "SALES   ");
  EXPECT_EQ(std::string(storage::FSPEC.ext, 4), "    ");
  EXPECT_EQ(std::string(DBSTATE.drive, 8), "c:      ");
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "c:\\data\\SALES1.QDF");
  // The drive the user left out is the current one, in DBPATH only.
  ASSERT_EQ(storage::dbfnam("SALES", 5), 0);
  EXPECT_EQ(std::string(DBSTATE.drive, 8), std::string(8, ' '));
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "C:\\SALES1.QDF");
  EXPECT_EQ(DBPATH.digit_pos, 9);
}

// The directory field holds 64 characters, backslashes included: a
// directory that fills it exactly is kept whole, one more is refused and
// never cut into the name of another directory.
TEST_F(DbState, DirectoryFillingItsFieldExactlyIsTheLimit) {
  const std::string fits = "C:\\" + std::string(62, 'D') + "\\SALESXY";
  ASSERT_EQ(storage::dbfnam(fits.c_str(), static_cast<int>(fits.size())), 0);
  EXPECT_EQ(core::trimmed(DBPATH.path, 80), "C:\\" + std::string(62, 'D') + "\\SALESXY1.QDF");
  EXPECT_EQ(DBPATH.digit_pos, 2 + 64 + 7 + 1);
  const std::string over = "C:\\" + std::string(63, 'D') + "\\SALESXY";
  EXPECT_EQ(storage::dbfnam(over.c_str(), static_cast<int>(over.size())), 1);
}

// After dbinit the database that was open is gone from memory: no file is
// held open by the engine records, and a database made next holds none of
// its tables or passwords.
TEST_F(DbState, DbinitForgetsTheOpenDatabase) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  write("SALES1.QDF", catalog_image(two_tables()));
  write("SALES2.QDF", Bytes(100, '\0'));
  write("SALES3.QDF", Bytes(1, '\0'));
  ASSERT_EQ(open("SALES"), 0);
  ASSERT_EQ(storage::RELTAB.count, 2);
  storage::F3CTL.list_node = 3;
  storage::F3CTL.list_item = 4;

  storage::dbinit();
  EXPECT_EQ(DBSTATE.open_flag, 0);
  EXPECT_TRUE(all_closed());
  // The list-allocation position is left as it was.
  EXPECT_EQ(storage::F3CTL.list_node, 3);
  EXPECT_EQ(storage::F3CTL.list_item, 4);

  ASSERT_EQ(make("FRESH"), 0);
  ASSERT_EQ(open("FRESH"), 0);
  EXPECT_EQ(storage::RELTAB.count, 0);
  EXPECT_EQ(storage::ATTTAB.count, 0);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), n8("NONE"));
}

}  // namespace
