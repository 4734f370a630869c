// The hand-over file read at start-up, against hand-built files.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/dbstat.h"
#include "define/session/definition.h"
#include "host/testing.h"
#include "host/session.h"
#include "macros/macro.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "support/qdrun.h"

namespace {

using core::COLORS;
using shell::HANDOV;

// The low byte goes first, so 200 is stored as C8 00. It overwrites two bytes that must already be
// in the string.
void put16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, size_t at, int32_t v) {
  // The cast to unsigned makes the shifts well defined for a negative value too. 468 becomes D4 01
  // 00 00.
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A hand-over file: the 386-byte header, then each record in turn.
struct HandFile {
  int magic = 200;
  // The map is walked in ascending record number, so that is the order in the file, whatever order
  // a test fills it in.
  std::map<int, std::string> records;
  // The overrides change only the header entries, never the bytes stored, which lets a test build
  // a header that disagrees with its records.
  std::map<int, int> length_override;
  std::map<int, int32_t> offset_override;

  std::string build() const {
    std::string s(386, '\0');
    put16(s, 0, magic);
    for (const auto& [n, bytes] : records) {
      // Taken before the record is appended, so it is where the record starts. In the full file,
      // record 2 starts at 386 and its 82 bytes put record 3 at 468.
      int32_t off = static_cast<int32_t>(s.size());
      s += bytes;
      auto o = offset_override.find(n);
      // The magic takes 2 bytes, then come 64 offsets of 4 bytes and 64 lengths of 2, which makes
      // 386. Record 3 has its offset at 10 and its length at 262.
      put32(s, 2 + 4 * (n - 1), o != offset_override.end() ? o->second : off);
      auto l = length_override.find(n);
      put16(s, 2 + 256 + 2 * (n - 1),
            l != length_override.end() ? l->second : static_cast<int>(bytes.size()));
    }
    return s;
  }
};

std::string words(std::initializer_list<int> ws) {
  std::string s(ws.size() * 2, '\0');
  size_t i = 0;
  for (int w : ws) put16(s, 2 * i++, w);
  return s;
}

std::string dbpath_record(const std::string& path, int digit) {
  // The path may have at most 80 characters: beyond that the unsigned subtraction wraps and the
  // padding cannot be built.
  std::string s = path + std::string(80 - path.size(), ' ');
  // Two placeholder bytes make room for the digit word at 80, giving a record of 82 bytes.
  s += "  ";
  put16(s, 80, digit);
  return s;
}

// A DBSTATE image: name "SALES", open flag 1, and bytes 54-63 all 0x11.
std::string dbstate_record(size_t n) {
  std::string s(64, '\0');
  std::memcpy(s.data(), "C:      SALES   ", 16);
  std::memset(s.data() + 16, ' ', 16);
  put16(s, 32, 1);
  std::memset(s.data() + 54, 0x11, 10);
  // Cutting the image sets how much the caller stored: 56 bytes keep one word of the 0x11 filling,
  // 54 keep none of it.
  return s.substr(0, n);
}

class HandOver : public ::testing::Test {
 protected:
  // Flags of 1 ask for the file to be read. The DOS name set here leads to the file that write()
  // puts in the temporary directory.
  void SetUp() override {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    HANDOV.flags = 1;
    std::strcpy(HANDOV.file, "C:\\X.TMP");
  }
  void write(const HandFile& f) { qdtest::write_file(dir_.file("X.TMP"), f.build()); }
  static HandFile full() {
    HandFile f;
    f.records[18] = words({14, 16, 30, 1});
    f.records[2] = dbpath_record("C:\\SALES1.QDF", 9);
    f.records[3] = dbstate_record(54);
    uint8_t mac[macros::kMacTabBytes];
    // The encoder works on the global table, so the key is changed there, encoded, and the table
    // reset. A 99 found after the read can then only have come from the file. Since this resets
    // the live macros, call it before setting any macro state a test relies on.
    macros::MACTAB.list_key = 99;  // a visible change that keeps the table valid
    macros::encode_mactab(mac);
    macros::reset_macros();
    f.records[19] = std::string(reinterpret_cast<char*>(mac), sizeof mac);
    return f;
  }
  qdtest::TempDir dir_;
};

TEST_F(HandOver, RestoresAllFourRecords) {
  write(full());
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 1);
  EXPECT_EQ(COLORS.fg, 14);
  EXPECT_EQ(COLORS.bg16, 16);
  EXPECT_EQ(COLORS.attr, 30);
  EXPECT_EQ(COLORS.method, 1);
  EXPECT_EQ(std::string(storage::DBPATH.path, 13), "C:\\SALES1.QDF");
  EXPECT_EQ(storage::DBPATH.digit_pos, 9);
  EXPECT_EQ(std::string(storage::DBSTATE.name, 8), "SALES   ");
  // The caller's open flag names the database to work on; nothing is open.
  EXPECT_EQ(storage::DBSTATE.open_flag, 0);
  EXPECT_EQ(define::CALLDB, 1);
  EXPECT_EQ(macros::MACTAB.list_key, 99);
}

TEST_F(HandOver, TheCallersDatabaseIsTakenOnlyWithANameOf1To79Characters) {
  struct Case {
    int digit;  // DBPATH's word: the name runs up to the digit
    int named;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {80, 1}, {81, 0}, {-5, 0}};
  // The name is one character shorter than the digit position: 2 gives one character and 80 gives
  // 79, the two ends of the accepted range, while 1 gives none and 81 gives 80.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digit);
    // Each case starts from fresh globals, otherwise a database taken in one pass could still show
    // in the next.
    shell::reset_all();
    host::start_for_tests(dir_.path());
    HANDOV.flags = 1;
    std::strcpy(HANDOV.file, "C:\\X.TMP");
    HandFile f = full();
    f.records[2] = dbpath_record("C:\\SALES1.QDF", c.digit);
    write(f);
    shell::read_handover();
    EXPECT_EQ(define::CALLDB, c.named);
    EXPECT_EQ(storage::DBSTATE.open_flag, 0);
  }
  // A database the caller did not mark open is not taken either.
  shell::reset_all();
  host::start_for_tests(dir_.path());
  HANDOV.flags = 1;
  std::strcpy(HANDOV.file, "C:\\X.TMP");
  HandFile f = full();
  std::string st = dbstate_record(54);
  // The word at 32 is the open flag. The path and its digit stay good, so the flag alone decides
  // this case.
  put16(st, 32, 0);
  f.records[3] = st;
  write(f);
  shell::read_handover();
  EXPECT_EQ(define::CALLDB, 0);
}

TEST_F(HandOver, DatabaseStateTakesOnlyTheStoredBytes) {
  struct Case {
    int stored;
    int msg_switch;   // bytes 54-55
    int bell_switch;  // bytes 56-57
    int32_t setting_e;
  } cases[] = {
      {54, 1, 1, 0},            // only the 54 bytes written by the program
      {56, 0x1111, 1, 0},
      {58, 0x1111, 0x1111, 0},
      {64, 0x1111, 0x1111, 0},  // at most 58 bytes are read
  };
  for (const auto& c : cases) {
    shell::reset_all();
    host::start_for_tests(dir_.path());
    HANDOV.flags = 1;
    std::strcpy(HANDOV.file, "C:\\X.TMP");
    HandFile f = full();
    f.records[3] = dbstate_record(static_cast<size_t>(c.stored));
    write(f);
    shell::read_handover();
    EXPECT_EQ(HANDOV.flags, 1) << c.stored;
    EXPECT_EQ(storage::DBSTATE.msg_switch, c.msg_switch) << c.stored;
    EXPECT_EQ(storage::DBSTATE.bell_switch, c.bell_switch) << c.stored;
    EXPECT_EQ(storage::DBSTATE.setting_e, c.setting_e) << c.stored;
    EXPECT_EQ(std::string(storage::DBSTATE.name, 5), "SALES") << c.stored;
  }
}

TEST_F(HandOver, BadMagicClearsTheFlagsAndReadsNothing) {
  HandFile f = full();
  f.magic = 201;
  write(f);
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 0);
  // 7 is the start-up attribute; the file holds 30, so the colours were not read.
  EXPECT_EQ(COLORS.attr, 7);
}

TEST_F(HandOver, NegativeLengthStopsThereAndClearsTheFlags) {
  HandFile f = full();
  // Records are read in the order 18, 2, 3, 19, not in file order. The colours are therefore
  // already in place when the bad length of record 2 ends the read, and record 3 is never reached.
  f.length_override[2] = -1;
  write(f);
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 0);
  EXPECT_EQ(COLORS.attr, 30);  // record 18 came first
  EXPECT_EQ(storage::DBPATH.path[0], ' ');
  EXPECT_EQ(std::string(storage::DBSTATE.name, 8), "        ");
}

TEST_F(HandOver, RecordPastTheEndOfTheFileFails) {
  HandFile f = full();
  // Record 2 comes before the bad entry and keeps its effect, while record 19 comes after it, so
  // the macro table still has its reset key, 86. A failure does not undo what was read earlier.
  f.offset_override[3] = 100000;
  write(f);
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 0);
  EXPECT_EQ(storage::DBPATH.digit_pos, 9);
  EXPECT_EQ(std::string(storage::DBSTATE.name, 8), "        ");
  EXPECT_EQ(macros::MACTAB.list_key, 86);
}

TEST_F(HandOver, StoredLengthLongerThanTheFileFails) {
  HandFile f = full();
  f.length_override[19] = 700;
  // Record 19 is the last in the file, so cutting it to 600 bytes puts the end of the file 100
  // bytes short of the length in the header.
  f.records[19] = f.records[19].substr(0, 600);  // the file ends before 700 bytes
  write(f);
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 0);
}

TEST_F(HandOver, DigitPositionIsClampedToThePath) {
  HandFile f = full();
  f.records[2] = dbpath_record("C:\\SALES1.QDF", 300);
  write(f);
  shell::read_handover();
  EXPECT_GE(storage::DBPATH.digit_pos, 0);
  EXPECT_LE(storage::DBPATH.digit_pos, 80);
}

TEST_F(HandOver, BrokenMacroTableIsEmptied) {
  HandFile f = full();
  std::string mac = f.records[19];
  // The count is the word at 752 of the 758-byte image.
  put16(mac, 752, 99);  // a count above 40
  f.records[19] = mac;
  write(f);
  shell::read_handover();
  EXPECT_EQ(macros::MACTAB.count, 0);
  // The macro lengths are indexed from 1, and each must be 0 as well as the count.
  for (int k = 1; k <= macros::kMacroCount; ++k) EXPECT_EQ(macros::MACTAB.len[k], 0) << k;
}

TEST_F(HandOver, UnknownScreenMethodBecomesBios) {
  HandFile f = full();
  f.records[18] = words({7, 0, 7, 9});
  write(f);
  shell::read_handover();
  EXPECT_EQ(COLORS.method, 2);
}

// A colours record stored shorter than 8 bytes gives only its whole words;
// the words it does not hold, and a half word, keep the start-up colours
// (7, 0, 7, 2).
TEST_F(HandOver, ShortColoursRecordGivesOnlyItsWholeWords) {
  struct Case {
    size_t stored;
    int fg, bg16, attr, method;
  } cases[] = {
      {0, 7, 0, 7, 2}, {1, 7, 0, 7, 2}, {2, 14, 0, 7, 2}, {5, 14, 16, 7, 2}, {6, 14, 16, 30, 2}, {8, 14, 16, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    shell::reset_all();
    host::start_for_tests(dir_.path());
    HANDOV.flags = 1;
    std::strcpy(HANDOV.file, "C:\\X.TMP");
    HandFile f = full();
    f.records[18] = words({14, 16, 30, 1}).substr(0, c.stored);
    write(f);
    shell::read_handover();
    EXPECT_EQ(HANDOV.flags, 1);
    EXPECT_EQ(COLORS.fg, c.fg);
    EXPECT_EQ(COLORS.bg16, c.bg16);
    EXPECT_EQ(COLORS.attr, c.attr);
    EXPECT_EQ(COLORS.method, c.method);
  }
}

// A record stored with no bytes holds nothing: what it would restore keeps
// its value (here the path of the database and the macro table).
TEST_F(HandOver, ARecordOfNoBytesLeavesWhatItWouldRestore) {
  HandFile f = full();
  // The bytes and the offset stay in the file; only the length of 0 marks the record as empty.
  f.length_override[2] = 0;
  f.length_override[19] = 0;
  write(f);
  // Set after full(), which resets the macros and would wipe this value. 77 differs from both the
  // reset key and the 99 in the file, so it shows that neither replaced it.
  macros::MACTAB.list_key = 77;
  const storage::DbPath before = storage::DBPATH;
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 1);
  EXPECT_EQ(std::memcmp(&storage::DBPATH, &before, sizeof before), 0);
  EXPECT_EQ(macros::MACTAB.list_key, 77);
  EXPECT_EQ(COLORS.fg, 14);  // the records around them are read
  EXPECT_EQ(std::string(storage::DBSTATE.name, 8), "SALES   ");
}

TEST_F(HandOver, MissingFileClearsTheFlags) {
  // No file is written here. Both bits are cleared, not just the one that asked for the read.
  HANDOV.flags = 3;
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 0);
}

TEST_F(HandOver, NotRequestedMeansNotRead) {
  // The low bit asks for the read and is not set in 2, so a good file is left alone and the flags
  // keep their value.
  HANDOV.flags = 2;
  write(full());
  shell::read_handover();
  EXPECT_EQ(HANDOV.flags, 2);
  EXPECT_EQ(COLORS.attr, 7);
}

}  // namespace
