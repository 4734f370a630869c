// Message files from hand-built byte images: resident and paged loading,
// finding texts by number with the block reads and the cache, refusal of
// corrupt headers, locating system files, DEFAULT.MSG and the collation
// compare.
#include <string>
#include <vector>

#include "core/doslayer.h"
#include "core/text.h"
#include "host/dos/faultdos.h"
#include "msg_fixture.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace {

using msgtest::Bytes;
using msgtest::MsgFileSpec;
using msgtest::UiTest;

// Records the offsets of seeks and the names looked for.
class RecordingDos : public host::FaultDos {
 public:
  // Calls go on to the real DOS layer through FaultDos, which also counts them and can be told to
  // make one fail.
  RecordingDos() : host::FaultDos(host::real_dos()) {}
  int seek(int handle, int32_t offset, int method, int32_t* newpos) override {
    // Noted before the call is passed on, so a seek that is made to fail is recorded too.
    seeks.push_back(offset);
    return FaultDos::seek(handle, offset, method, newpos);
  }
  int find_first(const char* pattern, int attr, host::FindData* fd) override {
    finds.push_back(pattern);
    return FaultDos::find_first(pattern, attr, fd);
  }
  std::vector<int32_t> seeks;
  std::vector<std::string> finds;
};

// pathfn fills an 80-character field padded with blanks, so the length is given and the padding
// removed before comparing.
std::string values_trim(const char* field80) { return core::trimmed(field80, 80); }

std::string text_of(int number) {
  const char* t = ui::lmsyn(number);
  return t ? std::string(t) : std::string("<none>");
}

class MsgFiles : public UiTest {
 protected:
  void TearDown() override {
    // dos_ is a member of the fixture and dies with it, so the host must let go of it first. Tests
    // that never installed it are not affected.
    host::set_dos(nullptr);
    UiTest::TearDown();
  }
  RecordingDos dos_;
};

// A resident library written byte by byte: N = 2, E = "E1", texts "Hi",
// "A\B2B" and "x".
TEST_F(MsgFiles, ResidentFileFromLiteralBytes) {
  // Header words are stored low byte first. N is the highest message number, so N = 2 means three
  // index entries. Entries count words from the start of the text area: 0, 2 and 5 are bytes 0, 4
  // and 10, where "Hi", "A\B2B" and "x" begin, the texts being padded to an even length.
  const Bytes lib = {
      0, 0,  0, 0,  0, 0,  2, 0,  0, 0,  6, 0,            // B, -, first, N, -, words
      2, 0,  'E', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // E
      0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,      // W
      0, 0,  2, 0,  5, 0,                                  // index
      'H', 'i', 0, 0,  'A', '\\', 'B', '2', 'B', 0,  'x', 0,  // text area
  };
  ASSERT_EQ(lib.size(), 56u + 6u + 12u);
  put("LIBRARY.MSG", lib);
  int status = 1;
  ui::msglib_load(status, 0);
  ASSERT_EQ(status, 0);
  // The highest library number: 2000 + N.
  EXPECT_EQ(ui::MSGBUF[1], 2002);
  EXPECT_EQ(ui::MSGCTL.lib.handle, -1);  // resident: closed
  EXPECT_EQ(text_of(2000), "Hi");
  EXPECT_EQ(text_of(2001), "A\\B2B");
  EXPECT_EQ(text_of(2002), "x");
  EXPECT_EQ(text_of(2003), "<none>");
  EXPECT_EQ(text_of(4001), "A\\B2B");  // number mod 2000
  char buf[10];
  // \B2 expands to two blanks, giving the four characters "A  B". The rest of the buffer is filled
  // with blanks and no NUL is added; with a size of 2 the result is cut to two characters.
  EXPECT_EQ(ui::msgtxt(buf, 2001, 10), 4);
  EXPECT_EQ(std::string(buf, 10), "A  B      ");
  EXPECT_EQ(ui::msgtxt(buf, 2001, 2), 2);
  int n = ui::msgexp("[\\E]");
  EXPECT_EQ(std::string(ui::msgexp_chars(), static_cast<size_t>(n)), "[E1]");
}

TEST_F(MsgFiles, ProgramFileLoadsLibraryFirst) {
  MsgFileSpec prg;
  prg.texts[0] = "zero";
  prg.texts[12] = "twelve";
  put("LIBRARY.MSG", msgtest::build_msgfile(library_spec()));
  put("QDDEFINE.MSG", msgtest::build_msgfile(prg));
  int status = 1;
  // One call loads both files. MSGBUF[0] then holds the highest program number and MSGBUF[1] the
  // highest library number, 2000 + 252.
  ui::msgprg_load(status, 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ui::MSGCTL.lib_loaded, 1);
  EXPECT_EQ(ui::MSGBUF[0], 12);
  EXPECT_EQ(ui::MSGBUF[1], 2252);
  EXPECT_EQ(text_of(0), "zero");
  EXPECT_EQ(text_of(12), "twelve");
  // Number 5 lies below N = 12 and has an index entry without a text, so it is empty; 13 is past N
  // and does not exist.
  EXPECT_EQ(text_of(5), "");
  EXPECT_EQ(text_of(13), "<none>");
  EXPECT_EQ(text_of(2010), "Press any key");
  EXPECT_EQ(text_of(-1), "<none>");
}

TEST_F(MsgFiles, ForcedRowComesFromTheLoader) {
  load_library(library_spec());
  int status = 1;
  ui::msglib_load(status, 7);
  EXPECT_EQ(ui::MSGCTL.forced_row, 7);
  // Row 26 is off the screen and turns the forced row off; it does not leave the earlier 7 in
  // force.
  ui::msglib_load(status, 26);
  EXPECT_EQ(ui::MSGCTL.forced_row, 0);
}

// LIBRARY.MSG paged with B = 512 and the text area from block 2 of the file.
MsgFileSpec paged_library() {
  // Offsets in `at` are bytes from the start of the text area. Texts 35 and 40 share block 3 while
  // 36, 41 and 10 lie in other blocks, so the tests can choose whether a lookup needs a new read.
  MsgFileSpec s;
  s.block_size = 512;
  s.first_block = 2;
  // Non-zero on purpose: the load must leave this header word at 0 in memory.
  s.reserved1 = 7;
  s.texts[10] = "Press any key";
  s.texts[35] = "Block three";
  s.at[35] = 3 * 512;
  s.texts[36] = "Block one";
  s.at[36] = 512;
  // The one text with a slot escape, which is what makes it eligible for the cache.
  s.texts[40] = "Value \\V1 here";
  s.at[40] = 3 * 512 + 100;
  s.texts[41] = "Block four";
  s.at[41] = 4 * 512 + 6;
  return s;
}

TEST_F(MsgFiles, PagedFileReadsTheBlockOfTheText) {
  host::set_dos(&dos_);
  load_library(paged_library());
  EXPECT_EQ(ui::MSGCTL.lib.hdr.reserved1, 0);
  EXPECT_GE(ui::MSGCTL.lib.handle, 0);  // paged: kept open
  EXPECT_EQ(dos_.seeks, std::vector<int32_t>({1024}));  // block 0 at load
  dos_.seeks.clear();

  EXPECT_EQ(text_of(2035), "Block three");
  // Block 3 of the text area is block 5 of the file, as the area starts at block 2: 5 * 512 =
  // 2560.
  EXPECT_EQ(dos_.seeks, std::vector<int32_t>({(3 + 2) * 512}));
  EXPECT_EQ(text_of(2035), "Block three");  // block already in memory
  EXPECT_EQ(dos_.seeks.size(), 1u);
  EXPECT_EQ(text_of(2036), "Block one");
  EXPECT_EQ(text_of(2010), "Press any key");
  // One block is held at a time. Block 1 at (1 + 2) * 512 = 1536 replaced block 3, and block 0,
  // read at load, has to be fetched again from 1024.
  EXPECT_EQ(dos_.seeks, std::vector<int32_t>({2560, 1536, 1024}));
  EXPECT_EQ(text_of(2041), "Block four");
}

TEST_F(MsgFiles, SlotMessageIsReadFromTheFileOnce) {
  host::set_dos(&dos_);
  load_library(paged_library());
  // Loading has already read the header, index and first block, so later counts are taken relative
  // to this one.
  int reads = dos_.calls(host::DosCall::Read);
  ui::msgvar_text(1, "42", 2, 2040);
  ui::setcur(5, 1);
  ui::msgshw(2040);
  EXPECT_EQ(msgtest::row_trim(5), "Value 42 here");
  EXPECT_EQ(dos_.calls(host::DosCall::Read), reads + 1);
  EXPECT_EQ(text_of(2041), "Block four");  // another block replaces block 3
  EXPECT_EQ(dos_.calls(host::DosCall::Read), reads + 2);
  ui::setcur(6, 1);
  // Block 4 is in memory now, so without the cache this would need a third read.
  ui::msgshw(2040);  // from the cache
  EXPECT_EQ(msgtest::row_trim(6), "Value 42 here");
  EXPECT_EQ(dos_.calls(host::DosCall::Read), reads + 2);
  EXPECT_EQ(text_of(2035), "Block three");  // no slot escape: read again
  EXPECT_EQ(dos_.calls(host::DosCall::Read), reads + 3);
}

TEST_F(MsgFiles, FailedBlockReadGivesNoMessageAndIsRetried) {
  host::set_dos(&dos_);
  load_library(paged_library());
  for (host::DosCall call : {host::DosCall::Read, host::DosCall::Seek}) {
    // Arms a single failure: the lookup of 2035 uses it up, and the next block reads normally
    // without a clear.
    dos_.fail(call, host::kErrGeneralFailure);
    EXPECT_EQ(text_of(2035), "<none>");
    char buf[6] = {'q', 'q', 'q', 'q', 'q', 'q'};
    EXPECT_EQ(ui::msgtxt(buf, 2036, 6), 6);  // another block still works
    // Armed again while block 1 is in memory, so 2035 has to go to the file and meets the failure.
    // msgtxt then returns 0 and still blanks the buffer, which was filled with q to make that
    // visible.
    dos_.fail(call, host::kErrGeneralFailure);
    EXPECT_EQ(ui::msgtxt(buf, 2035, 6), 0);
    EXPECT_EQ(std::string(buf, 6), "      ");
    dos_.clear();
    // A failed read must not leave its block marked as present; otherwise this lookup would take
    // whatever the buffer holds instead of reading again.
    EXPECT_EQ(text_of(2035), "Block three");
    EXPECT_EQ(text_of(2010), "Press any key");
  }
}

TEST_F(MsgFiles, EntryPastTheFileGivesNoMessage) {
  MsgFileSpec s = paged_library();
  // Raises N to 60 so that the index has an entry 60 to patch, though no text goes with it.
  s.count = 60;
  load_library(s);
  Bytes raw = msgtest::build_msgfile(s);
  // Entry 60 points at block 40, far past the end of the file.
  msgtest::put16(raw, 56 + 2 * 60, 40 * 512 / 2);
  put("LIBRARY.MSG", raw);
  int status = 1;
  ui::msglib_load(status, 0);
  ASSERT_EQ(status, 0);
  // The bad entry does not stop the file from loading; it is caught when the text is looked up,
  // and the lookup after it still works.
  EXPECT_EQ(text_of(2060), "<none>");
  EXPECT_EQ(text_of(2035), "Block three");
}

TEST_F(MsgFiles, IndexEntryOutsideResidentTextGivesNoMessage) {
  MsgFileSpec lib = library_spec();
  MsgFileSpec prg;
  prg.texts[0] = "ok";
  // Gives messages 1 and 2 index entries although only message 0 has a text.
  prg.count = 2;
  Bytes raw = msgtest::build_msgfile(prg);
  // The text area holds 2 + 4 bytes; entries 1 and 2 point far outside it.
  msgtest::put16(raw, 56 + 2, 4000);
  // Entries count words, so 0xFFFF stands for byte 131070 and the 4000 above for byte 8000, both
  // far beyond the six bytes of text.
  msgtest::put16(raw, 56 + 4, 0xFFFF);
  put("LIBRARY.MSG", msgtest::build_msgfile(lib));
  put("QDDEFINE.MSG", raw);
  int status = 1;
  ui::msgprg_load(status, 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(text_of(0), "ok");
  EXPECT_EQ(text_of(1), "<none>");
  EXPECT_EQ(text_of(2), "<none>");
  char buf[4];
  // No text gives length 0 and a blank buffer, and msgshw writes nothing, just as for a number
  // past N.
  EXPECT_EQ(ui::msgtxt(buf, 1, 4), 0);
  EXPECT_EQ(std::string(buf, 4), "    ");
  ui::setcur(9, 9);
  ui::msgshw(2);
  EXPECT_EQ(msgtest::row_trim(9), "");
}

TEST_F(MsgFiles, TextWithoutNulStopsAtItsBuffer) {
  // Resident: an 8,000-byte text area without a single NUL.
  Bytes prg(56, 0);
  msgtest::put16(prg, 6, 0);      // N = 0
  msgtest::put16(prg, 10, 4000);  // 8,000 bytes
  msgtest::put16(prg, 56, 0);
  // 56 header bytes and the single index entry that N = 0 calls for. The text area follows
  // directly, at the resident limit of 4000 words.
  prg.resize(58);
  prg.insert(prg.end(), 8000, 'x');
  put("LIBRARY.MSG", msgtest::build_msgfile(library_spec()));
  put("QDDEFINE.MSG", prg);
  int status = 1;
  ui::msgprg_load(status, 0);
  ASSERT_EQ(status, 0);
  const char* t = ui::lmsyn(0);
  ASSERT_NE(t, nullptr);
  // The length comes out exact only if a NUL follows the loaded text in memory, as the file
  // supplies none. msgexp then stops at its own limit of 160.
  EXPECT_EQ(std::strlen(t), 8000u);
  EXPECT_EQ(ui::msgexp(t), 160);

  // Paged: a full block of text without a NUL, at the end of the file.
  MsgFileSpec s;
  s.block_size = 512;
  s.first_block = 1;
  s.count = 1;
  Bytes lib = msgtest::build_msgfile(s);
  // Pads header and index to 512 bytes, since with first_block = 1 the text area begins at the
  // second block of the file. Two blocks of y follow.
  lib.resize(512);
  lib.insert(lib.end(), 1024, 'y');
  // 512 / 2 + 3 = 259 words is byte 518, which is byte 6 of block 1. From there 506 characters
  // remain in the block, and the text must end with it.
  msgtest::put16(lib, 56 + 2, 512 / 2 + 3);  // message 1 in block 1
  put("LIBRARY.MSG", lib);
  ui::msglib_load(status, 0);
  ASSERT_EQ(status, 0);
  t = ui::lmsyn(2001);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::strlen(t), 512u - 6u);
  t = ui::lmsyn(2000);
  ASSERT_NE(t, nullptr);
  // Message 2000 starts block 0 and runs through all 512 bytes, but not on into block 1.
  EXPECT_EQ(std::strlen(t), 512u);
}

// One set of header words and whether a loader must accept it. block_size 0 means a resident file
// with text_words of text; otherwise the file is paged from first_block.
struct HeaderCase {
  const char* what;
  int count, block_size, first_block, text_words;
  bool loads;
};

// Bytes of a program file with the given header words and a text area big
// enough for every read the header asks for, so only the checks refuse it.
Bytes program_file(const HeaderCase& c) {
  Bytes b(56, 0);
  msgtest::put16(b, 0, c.block_size);
  msgtest::put16(b, 4, c.first_block);
  msgtest::put16(b, 6, c.count);
  msgtest::put16(b, 10, c.text_words);
  // Large enough for the biggest accepted case: a block of 8000 bytes at file block 1 ends at byte
  // 16000. The zeros also make each index entry 0 and each text empty.
  b.resize(20000, 0);
  return b;
}

TEST_F(MsgFiles, CorruptProgramHeadersAreRefused) {
  // The first two rows sit exactly on the limits (N 500, 4000 words, blocks of 8000 bytes) and
  // load; the others go just past a limit or below zero. put16 stores -1 as 0xFFFF, so the loader
  // has to read these words as signed.
  const HeaderCase cases[] = {
      {"limits", 500, 0, 0, 4000, true},
      {"paged limit", 500, 8000, 1, 0, true},
      {"N too big", 501, 0, 0, 10, false},
      {"N negative", -1, 0, 0, 10, false},
      {"N very negative", -32768, 0, 0, 10, false},
      {"text area too big", 5, 0, 0, 4001, false},
      {"text area negative", 5, 0, 0, -2, false},
      {"block too big", 5, 8001, 1, 0, false},
      {"block negative", 5, -512, 1, 0, false},
      {"first block negative", 5, 512, -3, 0, false},
  };
  put("LIBRARY.MSG", msgtest::build_msgfile(library_spec()));
  for (const auto& c : cases) {
    put("QDDEFINE.MSG", program_file(c));
    host::reset_video();
    // A refused file shows a message and waits, so a key must be ready before the call.
    msgtest::push_keys("k");
    int status = 1;
    ui::msgprg_load(status, 0);
    EXPECT_EQ(status, c.loads ? 0 : -1) << c.what;
    EXPECT_EQ(ui::MSGCTL.prg.loaded, c.loads ? 1 : 0) << c.what;
    if (c.loads) {
      EXPECT_EQ(text_of(0), "") << c.what;
      // A successful load does not wait, so the queued k is still there and would reach the next
      // case.
      host::reset_keyboard();
      continue;
    }
    EXPECT_EQ(host::kb_peek(), -1) << c.what << ": the key was not waited for";
    EXPECT_EQ(text_of(0), "<none>") << c.what;
  }
}

TEST_F(MsgFiles, ShortFilesAreRefused) {
  put("LIBRARY.MSG", msgtest::build_msgfile(library_spec()));
  // Three places to run short: 30 bytes of a 56-byte header, 4 of the 22 index bytes for N = 10,
  // and 2 text bytes where 100 words are announced.
  Bytes header_only(30, 0);
  Bytes short_index(56, 0);
  msgtest::put16(short_index, 6, 10);  // 22 bytes of index expected
  short_index.resize(60, 0);
  Bytes short_text(56, 0);
  msgtest::put16(short_text, 10, 100);
  short_text.resize(60, 0);
  start_log();
  for (const Bytes& b : {header_only, short_index, short_text}) {
    put("QDDEFINE.MSG", b);
    host::reset_video();
    msgtest::push_keys("k");
    int status = 1;
    ui::msgprg_load(status, 0);
    EXPECT_EQ(status, -1);
    // The library has loaded by then, so the wording comes from its texts and appears on row 1.
    EXPECT_EQ(last_wait().rows[1], "Cannot read QDDEFINE.MSG Press a key to end");
  }
}

TEST_F(MsgFiles, LibraryLimits) {
  // The same checks with the library's smaller limits: N up to 300, 1280 words of resident text
  // and blocks of 2560 bytes.
  const HeaderCase cases[] = {
      {"limits", 300, 0, 0, 1280, true},
      {"N too big", 301, 0, 0, 10, false},
      {"text area too big", 5, 0, 0, 1281, false},
      {"block too big", 5, 2561, 1, 0, false},
  };
  for (const auto& c : cases) {
    put("LIBRARY.MSG", program_file(c));
    host::reset_video();
    // A library that cannot be read is reported at the cursor and not on row 1, so the position is
    // set to know the rows: the text on 3, the prompt on 4.
    ui::setcur(3, 1);
    msgtest::push_keys("k");
    int status = 1;
    ui::msglib_load(status, 0);
    EXPECT_EQ(status, c.loads ? 0 : -1) << c.what;
    EXPECT_EQ(ui::MSGCTL.lib_loaded, c.loads ? 1 : 0) << c.what;
    if (c.loads) {
      host::reset_keyboard();
      continue;
    }
    EXPECT_EQ(msgtest::row_trim(3), "Unable to read system file: LIBRARY.MSG") << c.what;
    EXPECT_EQ(msgtest::row_trim(4), "Press any key.") << c.what;
  }
}

TEST_F(MsgFiles, MissingLibraryIsReportedAtTheCursor) {
  ui::setcur(10, 1);
  msgtest::push_keys("k");
  int status = 1;
  // The program loader needs the library first, so a missing library fails this call before
  // QDDEFINE.MSG matters.
  ui::msgprg_load(status, 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(msgtest::row_trim(10), "Unable to read system file: LIBRARY.MSG");
  EXPECT_EQ(msgtest::row_trim(11), "Press any key.");
  EXPECT_EQ(host::kb_peek(), -1);
}

TEST_F(MsgFiles, MissingProgramFileShowsItsName) {
  put("LIBRARY.MSG", msgtest::build_msgfile(library_spec()));
  start_log();
  msgtest::push_keys("k");
  int status = 1;
  ui::msgprg_load(status, 0);
  EXPECT_EQ(status, -1);
  // Seen in the log of the wait, because row 1 is cleared again once the key is taken.
  EXPECT_EQ(last_wait().rows[1], "Cannot find QDDEFINE.MSG Press a key to end");
  EXPECT_EQ(msgtest::row_trim(1), "");
  EXPECT_EQ(host::kb_peek(), -1);
}

TEST_F(MsgFiles, LibraryIsLoadedAtItsFirstMessage) {
  put("LIBRARY.MSG", msgtest::build_msgfile(library_spec()));
  EXPECT_EQ(ui::MSGCTL.lib_loaded, 0);
  // Nothing has called a loader yet; looking up a library number loads the file by itself.
  EXPECT_EQ(text_of(2010), "Press any key");
  EXPECT_EQ(ui::MSGCTL.lib_loaded, 1);
}

// --- pathfn ---

class PathFn : public MsgFiles {};

TEST_F(PathFn, CurrentDirectoryFirst) {
  put("QUARO1.MSG", Bytes(4, 0));
  host::dos_setenv("PATH", "C:\\DOS");
  char full[80];
  int status = 9;
  // The length of 12 includes two trailing blanks, which must not become part of the name looked
  // for.
  ui::pathfn("QUARO1.MSG  ", 12, full, status);
  EXPECT_EQ(status, 0);
  // A file in the current directory is returned without any directory in front, padded to 80 with
  // blanks.
  EXPECT_EQ(std::string(full, 80), "QUARO1.MSG" + std::string(70, ' '));
}

TEST_F(PathFn, DirectoriesOfThePathInTurn) {
  qdtest::TempDir d_dir;
  std::string d = d_dir.path();
  ASSERT_TRUE(host::mount('D', d));
  msgtest::write_file(d + "/QUARO1.MSG", Bytes(4, 0));
  // C:\DOS exists but lacks the file, so the search has to move on to D:.
  std::filesystem::create_directories(dir_ + "/DOS");
  host::dos_setenv("PATH", "C:\\DOS;D:");
  host::set_dos(&dos_);
  char full[80];
  int status = 9;
  ui::pathfn("QUARO1.MSG", 10, full, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values_trim(full), "D:QUARO1.MSG");
  // The bare name is tried first, then the entries in order. A backslash is put between C:\DOS and
  // the name, but none after an entry that ends in a colon.
  EXPECT_EQ(dos_.finds,
            std::vector<std::string>({"QUARO1.MSG", "C:\\DOS\\QUARO1.MSG", "D:QUARO1.MSG"}));
  std::filesystem::remove_all(d);
}

TEST_F(PathFn, DirectoryEndingInBackslash) {
  std::filesystem::create_directories(dir_ + "/SYS");
  msgtest::write_file(dir_ + "/SYS/DEFAULT.MSG", Bytes(4, 0));
  // The empty entry between the two semicolons must not end the search, and the last entry brings
  // its own backslash, so no second one is added.
  host::dos_setenv("PATH", "C:\\NONE;;C:\\SYS\\");
  char full[80];
  int status = 9;
  ui::pathfn("DEFAULT.MSG", 11, full, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values_trim(full), "C:\\SYS\\DEFAULT.MSG");
}

// Only a variable named exactly PATH is searched, and a trailing-blank
// name is looked for without its blanks.
TEST_F(PathFn, OnlyThePathVariableIsSearched) {
  std::filesystem::create_directories(dir_ + "/SYS");
  msgtest::write_file(dir_ + "/SYS/QDDEFINE.HLP", Bytes(4, 0));
  host::dos_setenv("PATH", "");
  host::dos_setenv("PATHX", "C:\\SYS");
  host::dos_setenv("XPATH", "C:\\SYS");
  char full[80];
  // Starts at 0, the value for found, so that the 1 checked below must have been set by the call.
  int status = 0;
  ui::pathfn("QDDEFINE.HLP", 12, full, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(values_trim(full), "QDDEFINE.HLP");
  host::dos_setenv("PATH", "C:\\SYS");
  ui::pathfn("QDDEFINE.HLP            ", 24, full, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values_trim(full), "C:\\SYS\\QDDEFINE.HLP");
  // Emptied again so that the two lookalike names do not keep their directories after the test.
  host::dos_setenv("PATHX", "");
  host::dos_setenv("XPATH", "");
}

// A directory whose full name cannot be held in 80 characters is passed
// over, and the search goes on with the next one.
TEST_F(PathFn, TooLongADirectoryIsPassedOver) {
  std::filesystem::create_directories(dir_ + "/SYS");
  msgtest::write_file(dir_ + "/SYS/DEFAULT.MSG", Bytes(4, 0));
  // 73 characters of directory, a backslash and the 11 of DEFAULT.MSG make 85, five more than the
  // field holds.
  const std::string long_dir = "C:\\" + std::string(70, 'D');
  host::dos_setenv("PATH", long_dir + ";C:\\SYS");
  char full[80];
  int status = 9;
  ui::pathfn("DEFAULT.MSG", 11, full, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values_trim(full), "C:\\SYS\\DEFAULT.MSG");
  // An empty name counts as not found and leaves the field blank, even though PATH still names a
  // directory that exists.
  ui::pathfn("", 0, full, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::string(full, 80), std::string(80, ' '));
}

TEST_F(PathFn, NotFoundLeavesTheBareName) {
  host::dos_setenv("PATH", "C:\\NONE;C:\\");
  char full[80];
  int status = 0;
  ui::pathfn("MISSING.MSG", 11, full, status);
  EXPECT_EQ(status, 1);
  // After a failed search none of the directories tried remains in front of the name, so the
  // caller can show it as it is.
  EXPECT_EQ(std::string(full, 80), "MISSING.MSG" + std::string(69, ' '));
  host::dos_setenv("PATH", "");
  ui::pathfn("MISSING.MSG", 11, full, status);
  EXPECT_EQ(status, 1);
}

}  // namespace
