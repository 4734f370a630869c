// Tests of keystroke files: recording through the raw key reader, the
// closing byte 26, playback with "~" waits, the prompts of the record and
// play keys, and the start-up playback file.
#include <fstream>
#include <iterator>

#include "core/text.h"
#include "host/dos/faultdos.h"
#include "host/terminal/screenlog.h"
#include "macro_env.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "ui/input/input.h"
#include "ui/screen/screen.h"

namespace {

// Queues keys, starts and stops recording and playback, and checks the keys delivered, the flags
// in MACCTL and the bytes on disk. Recording and playback share the one control block in MACCTL,
// so only one can run at a time. keyget hands over raw bytes, while spchin also acts on the record
// and play keys, which arrive as a 0 followed by one of these codes. A key left at the end of the
// queue, often 's', shows that a prompt or message took just its own keys. Reading from an empty
// queue throws AbortToMainMenu, after which the tests clear the break.
constexpr int kShiftF7 = 90, kShiftF8 = 91;

class KeyFile : public qdtest::MacroEnv {
 protected:
  void TearDown() override {
    macros::close_recording();
    if (macros::MACCTL.playback & 1) (void)macros::fcbclo(macros::MACCTL.fcb);
    MacroEnv::TearDown();
  }
  // Starts recording into `name` through the record key's prompt.
  void start_recording(const std::string& name) {
    push_text(name + "\r");
    macros::keyrec();
    ASSERT_EQ(macros::MACCTL.recording, 1);
  }
  static std::vector<uint8_t> bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
  }
};

TEST_F(KeyFile, RecordsRawKeysAndEndsWith26) {
  start_recording("OUT.KEY");
  EXPECT_EQ(macros::MACCTL.prompt, 0);
  // The pair 0, 72 is one extended key. keyget delivers and records its two bytes one at a time.
  push({'h', 'i', 0, 72, '~', 'z'});
  EXPECT_EQ(ui::keyget(), 'h');
  EXPECT_EQ(ui::keyget(), 'i');
  EXPECT_EQ(ui::keyget(), 0);
  EXPECT_EQ(ui::keyget(), 72);
  EXPECT_EQ(ui::keyget(), 'z');  // the "~" is recorded, not delivered
  // The same call that starts a recording ends a running one. Called directly, it leaves no stop
  // key in the file, unlike Shift-F7 read through spchin.
  macros::keyrec();               // stop
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  EXPECT_EQ(read_file("OUT.KEY"), (std::vector<uint8_t>{'h', 'i', 0, 72, '~', 'z', 26}));
}

TEST_F(KeyFile, StopKeyThroughTheKeyReaderIsRecordedToo) {
  start_recording("OUT.KEY");
  push({'a', 0, kShiftF7, 'b'});
  EXPECT_EQ(ui::spchin(), 'a');
  // One call reads the 0 and the 90, records both, stops the recording and goes on to the next
  // key. 'b' is therefore delivered but not recorded.
  EXPECT_EQ(ui::spchin(), 'b');  // Shift-F7 stopped recording
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(read_file("OUT.KEY"), (std::vector<uint8_t>{'a', 0, kShiftF7, 26}));
}

TEST_F(KeyFile, ALongRecordingIsFlushedWhole) {
  start_recording("OUT.KEY");
  std::string typed;
  for (int i = 0; i < 1300; ++i) typed += static_cast<char>('a' + i % 26);
  push_text(typed);
  for (char c : typed) ASSERT_EQ(ui::keyget(), static_cast<unsigned char>(c));
  macros::close_recording();
  EXPECT_EQ(macros::MACCTL.recording, 0);
  std::vector<uint8_t> want = bytes(typed);
  want.push_back(26);
  EXPECT_EQ(read_file("OUT.KEY"), want);
  // Another 26 would show up in the file if this wrote again.
  macros::close_recording();  // a second close does nothing
  EXPECT_EQ(read_file("OUT.KEY"), want);
}

// An existing file is replaced only when the user says Yes (No comes
// first); a database catalog never, and nothing on the program's read-only
// drive.  A device is no file to replace: no question.
TEST_F(KeyFile, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  const std::vector<uint8_t> old = bytes("old contents that are longer");
  std::vector<uint8_t> catalog = {0x37, 0xFF};
  catalog.resize(1217, 0);
  struct Case {
    const char* label;
    const char* file;
    std::vector<uint8_t> before;  // empty: no such file
    std::string answer;           // keys after the name's Enter
    bool records;
  } cases[] = {
      {"Enter takes the No", "OUT.KEY", old, "\r", false},
      {"Esc is No", "OUT.KEY", old, "\x1b", false},
      {"N then Enter", "OUT.KEY", old, "N\r", false},
      {"Y then Enter replaces", "OUT.KEY", old, "Y\r", true},
      {"Left then Enter replaces", "OUT.KEY", old, std::string("\0K\r", 3), true},
      {"F10 beeps and asks on", "OUT.KEY", old, std::string("\0DY\r", 4), true},
      {"an empty file is a file", "OUT.KEY", {0x37}, "\r", false},
      {"a catalog is refused (a key for the message)", "SALES1.QDF", catalog, "k", false},
      {"a catalog under another name as well", "OUT.KEY", catalog, "k", false},
      {"a new file: no question", "NEW.KEY", {}, "", true},
      {"a device: no question", "NUL", {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(path_of(c.file));
    if (!c.before.empty()) write_file(c.file, c.before);
    push_text(std::string(c.file) + "\r" + c.answer + "s");
    macros::keyrec();
    EXPECT_EQ(macros::MACCTL.recording, c.records ? 1 : 0);
    EXPECT_EQ(macros::MACCTL.prompt, 0);
    EXPECT_EQ(ui::keyget(), 's');
    macros::close_recording();
    if (std::string(c.file) == "NUL") continue;
    if (c.records)
      EXPECT_EQ(read_file(c.file), (std::vector<uint8_t>{'s', 26}));
    else
      EXPECT_EQ(read_file(c.file), c.before);
    std::filesystem::remove(path_of(c.file));  // no catalog left without its database
  }
}

TEST_F(KeyFile, TheProgramsReadOnlyDriveIsRefusedWithItsMessage) {
  std::filesystem::create_directory(path_of("SYS"));
  write_file("SYS/OLD.KEY", bytes("kept"));
  ASSERT_TRUE(host::mount('Z', path_of("SYS")));
  ASSERT_TRUE(host::set_read_only('Z'));
  for (const char* name : {"Z:OLD.KEY", "Z:\\NEW.KEY"}) {
    SCOPED_TRACE(name);
    push_text(std::string(name) + "\rks");  // 'k' for the message
    macros::keyrec();
    EXPECT_EQ(macros::MACCTL.recording, 0);
    EXPECT_EQ(ui::keyget(), 's');
  }
  EXPECT_EQ(read_file("SYS/OLD.KEY"), bytes("kept"));
  EXPECT_FALSE(file_exists("SYS/NEW.KEY"));
}

TEST_F(KeyFile, PasswordFieldKeysAreNotRecorded) {
  start_recording("OUT.KEY");
  push({'p', 'q'});
  // The flag counts at the moment a key is read: 'p' is still delivered, but not written.
  ui::KBD_NO_RECORD = true;
  EXPECT_EQ(ui::keyget(), 'p');
  ui::KBD_NO_RECORD = false;
  EXPECT_EQ(ui::keyget(), 'q');
  macros::close_recording();
  EXPECT_EQ(read_file("OUT.KEY"), (std::vector<uint8_t>{'q', 26}));
}

TEST_F(KeyFile, BreakClosesTheRecording) {
  start_recording("OUT.KEY");
  push({'x'});
  EXPECT_EQ(ui::keyget(), 'x');
  EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);  // input ends
  host::clear_break();
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(read_file("OUT.KEY"), (std::vector<uint8_t>{'x', 26}));
}

TEST_F(KeyFile, APasswordFieldOfTheEditorIsNotRecorded) {
  start_recording("OUT.KEY");
  push({'a', 's', 'e', 'c', '\r', 'b'});
  EXPECT_EQ(ui::keyget(), 'a');
  char field[8];
  core::blank(field, 8);
  int len = 0, key = -1;
  ui::readxx(field, 8, len, key, 7, 0, /*no_record=*/true);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(std::string(field, 3), "sec");
  EXPECT_FALSE(ui::KBD_NO_RECORD);
  EXPECT_EQ(ui::keyget(), 'b');
  macros::close_recording();
  EXPECT_EQ(read_file("OUT.KEY"), (std::vector<uint8_t>{'a', 'b', 26}));
}

TEST_F(KeyFile, CtrlBreakClosesTheRecordingBeforeTheAbort) {
  start_recording("OUT.KEY");
  push({'x', 'y'});
  EXPECT_EQ(ui::keyget(), 'x');
  host::set_break();
  EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);
  host::clear_break();
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  EXPECT_EQ(read_file("OUT.KEY"), (std::vector<uint8_t>{'x', 26}));
}

TEST_F(KeyFile, FailedCloseIsReported) {
  start_recording("OUT.KEY");
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  // No key was recorded, so the write that fails is the one for the closing 26. The recording must
  // still end and the handle be given up, or the next start would find the block in use.
  fault.fail(host::DosCall::Write, host::kErrWriteProtect, 0, 1);
  push({'k', 's'});  // 'k' answers the failure message
  macros::keyrec();
  host::set_dos(nullptr);
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(KeyFile, RecordPromptCases) {
  struct Case {
    const char* label;
    std::string keys;  // typed at the prompt
    bool recording;
  };
  // An empty name ends the prompt quietly, while three blanks bring a message that takes one key,
  // hence the extra 'k'.
  const Case cases[] = {
      {"Esc", "NAME\x1b", false},
      {"empty name", "\r", false},
      {"blank name: message 2003 and a wait", "   \rk", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    push_text(c.keys + "s");
    macros::keyrec();
    EXPECT_EQ(macros::MACCTL.recording, c.recording ? 1 : 0);
    EXPECT_EQ(macros::MACCTL.prompt, 0);
    EXPECT_EQ(ui::keyget(), 's');
  }
}

TEST_F(KeyFile, OpenFailureShowsMessageAndWaits) {
  // A directory of that name cannot be created as a file.
  std::filesystem::create_directory(path_of("SUB"));
  ui::apxclr(1, 25);
  ui::setcur(4, 6);
  const auto before = screen_cells();
  push_text("SUB\rks");  // 'k' for the wait after the message
  macros::keyrec();
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(ui::keyget(), 's');
  EXPECT_EQ(screen_cells(), before);  // the screen came back
  for (int b = 7; b <= core::kPoolBlocks; ++b) EXPECT_EQ(core::BUFTAB.entry[b].first, 0);
}

TEST_F(KeyFile, PlaybackDeliversTheFileThenEnds) {
  write_file("PLAY.KEY", {'a', 'b', 0, 72, 'c'});
  push_text("PLAY.KEY\r");
  macros::keypla();
  ASSERT_EQ(macros::MACCTL.playback, 1);
  EXPECT_EQ(ui::spchin(), 'a');
  EXPECT_EQ(ui::spchin(), 'b');
  EXPECT_EQ(ui::spchin(), ui::KEYCOD.up);
  EXPECT_EQ(ui::spchin(), 'c');
  // The file is used up: the next key is the keyboard's, which here has
  // nothing left, so input ends.
  EXPECT_THROW(ui::spchin(), core::AbortToMainMenu);
  host::clear_break();
  EXPECT_EQ(macros::MACCTL.playback, 0);
}

// A file cut inside an extended key (a 0 and no scan code) ends playback
// there: the 0 is dropped and the user's next key stays the user's own.  A
// byte after a 0 is a scan code whatever its value (26 and "~" included).
TEST_F(KeyFile, ALoneZeroAtTheEndOfAPlaybackFileIsDropped) {
  struct Case {
    const char* label;
    std::vector<uint8_t> file;
    std::vector<int> keys;  // what the raw key reader gives before the file ends
  };
  const Case cases[] = {
      {"a lone 0 at the end", {'a', 0}, {'a'}},
      {"a lone 0 alone", {0}, {}},
      {"a whole extended key at the end", {'a', 0, 72}, {'a', 0, 72}},
      {"26 and ~ as scan codes", {0, 26, 0, '~', 'b'}, {0, 26, 0, '~', 'b'}},
      {"the closing 26 of a recording", {'a', 0, 72, 26, 'z'}, {'a', 0, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_file("PLAY.KEY", c.file);
    ASSERT_TRUE(macros::start_playback("PLAY.KEY"));
    for (int k : c.keys) EXPECT_EQ(ui::keyget(), k);
    // The file is used up: the keyboard has nothing, so input ends.
    EXPECT_THROW(ui::keyget(), core::AbortToMainMenu);
    host::clear_break();
    EXPECT_EQ(macros::MACCTL.playback, 0);
    EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  }
  // The key typed after the cut file is a key of its own.
  write_file("PLAY.KEY", {'a', 0});
  ASSERT_TRUE(macros::start_playback("PLAY.KEY"));
  EXPECT_EQ(ui::spchin(), 'a');
  EXPECT_THROW(ui::spchin(), core::AbortToMainMenu);
  host::clear_break();
  push({'u'});
  EXPECT_EQ(ui::spchin(), 'u');
}

TEST_F(KeyFile, TypingEndsPlayback) {
  write_file("PLAY.KEY", {'a', 'b', 'c'});
  ASSERT_TRUE(macros::start_playback("PLAY.KEY"));
  EXPECT_EQ(ui::keyget(), 'a');
  push({'k', 'm'});
  // The remaining 'b' and 'c' are dropped along with the file.
  EXPECT_EQ(ui::keyget(), 'm');  // 'k' ended playback and was thrown away
  EXPECT_EQ(macros::MACCTL.playback, 0);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
}

TEST_F(KeyFile, PlayPromptFailures) {
  struct Case {
    const char* label;
    std::string keys;
  };
  // F1 arrives as 0 and 59, and 59 is ';'. The wait must take both bytes, or the ';' would be read
  // in place of 's'. The explicit length 11 keeps the 0 and what follows it in the string.
  const Case cases[] = {{"missing file", "NOPE.KEY\rk"},
                        {"missing file, answered with F1", std::string("NOPE.KEY\r\0;", 11)},
                        {"Esc", "\x1b"},
                        {"empty", "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    push_text(c.keys + "s");
    macros::keypla();
    EXPECT_EQ(macros::MACCTL.playback, 0);
    EXPECT_EQ(macros::MACCTL.prompt, 0);
    EXPECT_EQ(ui::keyget(), 's');
  }
}

TEST_F(KeyFile, PlayKeyWhileRecordingDoesNothing) {
  start_recording("OUT.KEY");
  push({'s'});
  // A prompt would have taken the 's', so finding it below shows that none was opened.
  macros::keypla();
  EXPECT_EQ(macros::MACCTL.recording, 1);
  EXPECT_EQ(macros::MACCTL.playback, 0);
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(KeyFile, RecordAndPlayKeysInsideThePromptDoNothing) {
  // Both key pairs are dropped inside the prompt, so the name comes out as R.K.
  push({'R', 0, kShiftF7, 0, kShiftF8, '.', 'K', '\r', 's'});
  macros::keyrec();
  EXPECT_EQ(macros::MACCTL.recording, 1);
  EXPECT_TRUE(file_exists("R.K"));
  EXPECT_EQ(ui::keyget(), 's');
}

TEST_F(KeyFile, RecordKeyFromThePlaybackFileEndsIt) {
  write_file("PLAY.KEY", {'a', 0, kShiftF7, 'b'});
  ASSERT_TRUE(macros::start_playback("PLAY.KEY"));
  EXPECT_EQ(ui::spchin(), 'a');
  EXPECT_THROW(ui::spchin(), core::AbortToMainMenu);  // playback off, keyboard empty
  host::clear_break();
  EXPECT_EQ(macros::MACCTL.playback, 0);
  EXPECT_EQ(macros::MACCTL.recording, 0);
}

TEST_F(KeyFile, PlayKeyFromThePlaybackFileAsksForTheNext) {
  write_file("ONE.KEY", {'a', 0, kShiftF8});
  write_file("TWO.KEY", bytes("TWO.KEY\r"));  // never read as keys
  write_file("NEXT.KEY", {'n'});
  ASSERT_TRUE(macros::start_playback("ONE.KEY"));
  EXPECT_EQ(ui::spchin(), 'a');
  // The play key read from the file: the file is closed before the prompt
  // reads the next name from the keyboard.
  push_text("NEXT.KEY\r");
  // ONE.KEY is still playing at this point. Since a typed key ends playback and is thrown away, a
  // prompt opened before closing the file would lose the first letter of the name.
  macros::keypla();
  EXPECT_EQ(ui::spchin(), 'n');
  // 'n' was the last key, but the end of the file is noticed only by the next read.
  EXPECT_EQ(macros::MACCTL.playback, 1);
}

TEST_F(KeyFile, StartPlaybackFromTheCommandLine) {
  char name[80];
  core::setfield(name, 80, "PLAY.KEY");
  EXPECT_FALSE(macros::start_playback(name));  // missing: silent
  EXPECT_EQ(macros::MACCTL.playback, 0);
  EXPECT_TRUE(queue_empty());
  write_file("PLAY.KEY", {'q'});
  EXPECT_TRUE(macros::start_playback(name));
  EXPECT_EQ(macros::MACCTL.playback, 1);
  EXPECT_EQ(ui::keyget(), 'q');
  // Never over a recording: the two share one control block.
  (void)macros::fcbclo(macros::MACCTL.fcb);
  macros::MACCTL.playback = 0;
  start_recording("OUT.KEY");
  EXPECT_FALSE(macros::start_playback(name));
  EXPECT_EQ(macros::MACCTL.recording, 1);
}

}  // namespace

namespace {

// The replace question names the file it would replace.
TEST_F(KeyFile, TheReplaceQuestionNamesTheFile) {
  write_file("OLD.KEY", {'x'});
  const std::string log = path_of("SCREEN.LOG");
  ASSERT_TRUE(host::open_screen_log(log));
  push_text("OLD.KEY\r\x1bs");
  macros::keyrec();
  host::close_screen_log();
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(ui::keyget(), 's');
  std::ifstream in(log);
  const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(shown.find("OLD.KEY exists already. Replace it?"), std::string::npos) << shown;
  EXPECT_EQ(read_file("OLD.KEY"), (std::vector<uint8_t>{'x'}));
}

}  // namespace

namespace {

// The read-only note names the drive in capitals, whether the name gave it
// (in either case) or it is the current drive.
TEST_F(KeyFile, TheReadOnlyNoteNamesTheDrive) {
  std::filesystem::create_directory(path_of("SYS"));
  ASSERT_TRUE(host::mount('Z', path_of("SYS")));
  ASSERT_TRUE(host::set_read_only('Z'));
  const std::string log = path_of("SCREEN.LOG");
  for (const char* name : {"z:NEW.KEY", "NEW.KEY"}) {
    SCOPED_TRACE(name);
    const bool current = name[1] != ':';
    if (current) (void)host::dos().set_drive('Z' - 'A');
    std::filesystem::remove(log);
    ASSERT_TRUE(host::open_screen_log(log));
    push_text(std::string(name) + "\rks");  // 'k' for the message
    macros::keyrec();
    host::close_screen_log();
    if (current) (void)host::dos().set_drive(2);
    EXPECT_EQ(macros::MACCTL.recording, 0);
    EXPECT_EQ(ui::keyget(), 's');
    std::ifstream in(log);
    const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shown.find("drive Z: holds the program's own files"), std::string::npos) << shown;
  }
  EXPECT_FALSE(file_exists("SYS/NEW.KEY"));
}

}  // namespace
