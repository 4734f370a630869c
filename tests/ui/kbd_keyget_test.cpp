// Raw key reader: keystroke playback (end of file, typed keys ending it,
// the "~" pause), recording (the "~" marker, write failures), Ctrl-Break and
// the end of input; and cnspin.
#include <cstring>
#include <string>
#include <vector>

#include "core/doslayer.h"
#include "host/dos/faultdos.h"
#include "host/terminal/screenlog.h"
#include "kbd_env.h"
#include "macros/bfile.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace {

using uitest::UiEnv;

class Keyget : public UiEnv {
 protected:
  void play(const std::vector<uint8_t>& bytes) {
    write_file("PLAY.KEY", bytes);
    ASSERT_TRUE(macros::start_playback(name80("PLAY.KEY").c_str()));
    ASSERT_EQ(macros::MACCTL.playback & 1, 1);
  }
  void record() {
    macros::MacCtl& mc = macros::MACCTL;
    int status = -1;
    macros::fcbopn(name80("REC.KEY").c_str(), mc.fcb, mc.buffer, 512, 2, 49, status);
    ASSERT_EQ(status, 0);
    mc.recording = 1;
  }
  void stop_recording() {
    int status = 0;
    macros::fcbclw(macros::MACCTL.fcb, status);
    macros::MACCTL.recording = 0;
  }
};

TEST_F(Keyget, ReadsCharactersAndExtendedKeysAsTheyCome) {
  keys({'a', 0, 72, 13});
  EXPECT_EQ(ui::keyget(), 'a');
  EXPECT_EQ(ui::keyget(), 0);
  EXPECT_EQ(ui::keyget(), 72);
  EXPECT_EQ(ui::keyget(), 13);
}

TEST_F(Keyget, EndOfInputAborts) {
  EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);
}

TEST_F(Keyget, CtrlBreakAbortsAndClosesTheRecording) {
  record();
  keys({'x'});
  host::set_break();
  EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);
  EXPECT_EQ(macros::MACCTL.recording & 1, 0);
}

TEST_F(Keyget, PlaybackToItsEndThenTheKeyboard) {
  // Headless: standard input follows the playback file.
  host::set_key_source(host::KeySource::kStdin);
  keys({'X'});
  play({'A', 0, 59, 'B'});
  EXPECT_EQ(ui::keyget(), 'A');
  EXPECT_EQ(ui::keyget(), 0);
  EXPECT_EQ(ui::keyget(), 59);
  EXPECT_EQ(ui::keyget(), 'B');
  EXPECT_EQ(ui::keyget(), 'X');
  EXPECT_EQ(macros::MACCTL.playback & 1, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  host::set_key_source(host::KeySource::kQueue);
}

TEST_F(Keyget, ClosingByteOfARecordingEndsPlaybackUnlessItIsAScanCode) {
  host::set_key_source(host::KeySource::kStdin);
  keys({'X'});
  // A 26 after a 0 is the second byte of a key; a lone 26 ends the file,
  // whatever follows it.
  play({'A', 0, 26, 26, 'B'});
  EXPECT_EQ(ui::keyget(), 'A');
  EXPECT_EQ(ui::keyget(), 0);
  EXPECT_EQ(ui::keyget(), 26);
  EXPECT_EQ(ui::keyget(), 'X');
  EXPECT_EQ(macros::MACCTL.playback & 1, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  host::set_key_source(host::KeySource::kQueue);
}

// Ctrl-Break between the two bytes of a played extended key must not leave
// the reader expecting a scan code: the next file's 0 opens a key of its
// own, and its scan code 26 is a key, not the end of the file.
TEST_F(Keyget, CtrlBreakInsideAPlayedExtendedKeyLeavesTheNextPlaybackWhole) {
  play({0, 59, 'A'});
  EXPECT_EQ(ui::keyget(), 0);
  host::set_break();
  EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);
  EXPECT_EQ(macros::MACCTL.playback & 1, 0);
  play({0, 26, 'B'});
  EXPECT_EQ(ui::keyget(), 0);
  EXPECT_EQ(ui::keyget(), 26);
  EXPECT_EQ(ui::keyget(), 'B');
}

TEST_F(Keyget, TypedKeyEndsPlaybackAndIsDiscarded) {
  play({'A', 'B'});
  keys({'t', 'N'});
  EXPECT_EQ(ui::keyget(), 'N');
  EXPECT_EQ(macros::MACCTL.playback & 1, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
}

TEST_F(Keyget, TypedExtendedKeyEndingPlaybackIsDiscardedWhole) {
  play({'A', 'B'});
  keys({0, 72, 'N'});
  EXPECT_EQ(ui::keyget(), 'N');
  EXPECT_EQ(macros::MACCTL.playback & 1, 0);
}

TEST_F(Keyget, TildeWaitsForAKeyAndDiscardsIt) {
  host::set_key_source(host::KeySource::kStdin);
  keys({'q', 0, 59, 'Z'});
  play({'A', '~', 'B', '~', 'C'});
  EXPECT_EQ(ui::keyget(), 'A');
  EXPECT_EQ(ui::keyget(), 'B');  // 'q' was the key awaited
  EXPECT_EQ(ui::keyget(), 'C');  // F1, both bytes, was the next
  EXPECT_EQ(ui::keyget(), 'Z');
  host::set_key_source(host::KeySource::kQueue);
}

// A read error ends playback like the end of the file, whether it comes at
// the first buffer or after a whole buffer was played.
TEST_F(Keyget, ReadErrorEndsPlaybackAndTheKeyboardFollows) {
  struct Case {
    const char* name;
    int skip;     // reads that succeed first
    int played;   // bytes played before the error
  };
  const Case cases[] = {{"first_buffer", 0, 0}, {"second_buffer", 1, 512}};
  host::set_key_source(host::KeySource::kStdin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset_keyboard();
    std::vector<uint8_t> file(700);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>('a' + i % 26);
    // Armed before the open, so the handle is known by its name.
    host::FaultDos dos(host::real_dos());
    dos.fail(host::DosCall::Read, host::kErrGeneralFailure, c.skip, 1, "PLAY.KEY");
    host::set_dos(&dos);
    play(file);
    keys({'K'});
    int i = 0;
    while (i < c.played && ui::keyget() == file[static_cast<size_t>(i)]) ++i;
    EXPECT_EQ(i, c.played);
    EXPECT_EQ(ui::keyget(), 'K');
    EXPECT_EQ(macros::MACCTL.playback & 1, 0);
    EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
    host::set_dos(nullptr);
  }
  host::set_key_source(host::KeySource::kQueue);
}

// The "~" pause in a file waits for a key however it is typed: the two bytes
// of an extended key are one key.
TEST_F(Keyget, TildeAtTheEndOfTheFileStillWaitsForAWholeKey) {
  host::set_key_source(host::KeySource::kStdin);
  keys({0, 72, 'Z'});
  play({'~'});
  EXPECT_EQ(ui::keyget(), 'Z');
  EXPECT_EQ(macros::MACCTL.playback & 1, 0);
  host::set_key_source(host::KeySource::kQueue);
}

TEST_F(Keyget, RecordsTypedKeysAndKeepsTheTildeBack) {
  record();
  keys({'a', '~', 'b', 0, 72});
  EXPECT_EQ(ui::keyget(), 'a');
  EXPECT_EQ(ui::keyget(), 'b');
  EXPECT_EQ(ui::keyget(), 0);
  EXPECT_EQ(ui::keyget(), 72);
  stop_recording();
  EXPECT_EQ(read_file("REC.KEY"), (std::vector<uint8_t>{'a', '~', 'b', 0, 72, 26}));
}

TEST_F(Keyget, NoRecordFlagKeepsKeysOutOfTheFile) {
  record();
  ui::KBD_NO_RECORD = true;
  keys({'s', 'e'});
  EXPECT_EQ(ui::keyget(), 's');
  ui::KBD_NO_RECORD = false;
  EXPECT_EQ(ui::keyget(), 'e');
  stop_recording();
  EXPECT_EQ(read_file("REC.KEY"), (std::vector<uint8_t>{'e', 26}));
}

// While recording, the status line ends with the sign that says so; a
// recording that fails takes the sign away with it.
TEST_F(Keyget, TheStatusLineShowsWhileKeysAreRecorded) {
  int st = 1;
  ui::msgprg_load(st, 0);
  ASSERT_EQ(st, 0);
  char sign[80];
  const int n = ui::msgtxt(sign, ui::kRecordingSign, 80);
  ASSERT_GT(n, 0);
  const std::string want(sign, static_cast<size_t>(n));
  std::memcpy(ui::SCRTXT.status, "STATUS", 6);
  ui::show25();
  EXPECT_EQ(row_text(25, 1, 6), "STATUS");
  EXPECT_EQ(row_text(25, 81 - n, 80), std::string(static_cast<size_t>(n), ' '));
  record();
  ui::show25();
  EXPECT_EQ(row_text(25, 1, 6), "STATUS");
  EXPECT_EQ(row_text(25, 81 - n, 80), want);
  // The write of the second key fails: recording is off, and so is the sign.
  macros::MACCTL.fcb.size = 1;
  (void)core::dclose(macros::MACCTL.fcb.handle);
  keys({'a', 'b', ' ', 'c'});
  EXPECT_EQ(ui::keyget(), 'a');
  EXPECT_EQ(ui::keyget(), 'c');
  EXPECT_EQ(macros::MACCTL.recording & 1, 0);
  EXPECT_EQ(row_text(25, 81 - n, 80), std::string(static_cast<size_t>(n), ' '));
  EXPECT_EQ(row_text(25, 1, 6), "STATUS");
}

TEST_F(Keyget, RecordingWriteFailureStopsRecordingAndDropsTheKey) {
  record();
  macros::MacCtl& mc = macros::MACCTL;
  // A one-byte buffer whose file has gone: the second key must be written
  // out and cannot be.
  mc.fcb.size = 1;
  (void)core::dclose(mc.fcb.handle);
  // What the screen showed before: a field being edited, the cursor in it.
  ui::setcur(12, 5);
  ui::wrtext("FIELD", 5);
  ui::setcur(12, 7);
  const std::string log = dir_ + "/screen.log";
  ASSERT_TRUE(host::open_screen_log(log));
  // Up cannot be recorded; the message waits for a key (the blank).
  keys({'a', 0, 72, ' ', 'c'});
  EXPECT_EQ(ui::keyget(), 'a');
  EXPECT_EQ(ui::keyget(), 'c');  // both bytes of Up were thrown away
  host::close_screen_log();
  EXPECT_EQ(mc.recording & 1, 0);
  EXPECT_EQ(mc.fcb.handle, -1);
  // Shown on the message line while it waited ...
  std::vector<uint8_t> bytes = read_file("screen.log");
  std::string logged(bytes.begin(), bytes.end());
  const size_t at = logged.find("\n" + message(2009));
  ASSERT_NE(at, std::string::npos) << logged;
  // ... with "press a key" on the line below it, not on the key-prompt line.
  std::vector<std::string> lines;
  for (size_t from = at + 1; lines.size() < 25;) {
    size_t end = logged.find('\n', from);
    lines.push_back(logged.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  ASSERT_EQ(lines.size(), 25u) << logged;
  EXPECT_EQ(lines[1].rfind(message(2010), 0), 0u) << lines[1];
  EXPECT_EQ(lines[23].find(message(2010)), std::string::npos) << lines[23];
  // ... and gone afterwards: the screen and the cursor are as they were.
  std::string shown;
  for (int r = 1; r <= 25; ++r) shown += row_text(r) + "\n";
  EXPECT_EQ(shown.find(message(2009)), std::string::npos) << shown;
  EXPECT_EQ(row_text(12, 5, 9), "FIELD");
  int row = 0, col = 0;
  ui::getcur(row, col);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(col, 7);
}

TEST_F(Keyget, CnspinIgnoresPlaybackAndTranslation) {
  play({'P'});
  keys({0, 59});
  EXPECT_EQ(ui::cnspin(), 0);
  EXPECT_EQ(ui::cnspin(), 59);
  EXPECT_EQ(macros::MACCTL.playback & 1, 1);
  EXPECT_EQ(ui::keyget(), 'P');
}

TEST_F(Keyget, CnspinAbortsOnBreakAndOnEndOfInput) {
  EXPECT_THROW(ui::cnspin(), core::AbortToMainMenu);
  host::reset_keyboard();
  host::set_break();
  EXPECT_THROW(ui::cnspin(), core::AbortToMainMenu);
}

}  // namespace
