// The character devices: NUL, AUX, CON (screen and keyboard) and PRN (the
// print spooler, with its failure reported at close).
#include <cstring>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "host/terminal/keyboard.h"
#include "host/terminal/video.h"

namespace {

using dostest::DosTest;
using dostest::get_file;

// Checks the character devices through the same open, read, write and close calls that files use.
// Text written to CON is read back from screen cells, and its input comes from keys pushed
// beforehand into the keyboard queue. Printer text is collected while the handle is open and
// passed to a print command at close, so its failures surface there. The print commands, critical
// handler and keyboard are shared by the whole process, so they are reset after each test.
class DosDevices : public DosTest {
 protected:
  void TearDown() override {
    host::set_print_commands({{"lp"}, {"lpr"}});
    host::set_critical_handler(nullptr);
    host::reset_keyboard();
    DosTest::TearDown();
  }
};

TEST_F(DosDevices, NulAndAuxSwallowWritesAndEndReads) {
  for (const char* n : {"NUL", "AUX", "nul.dat"}) {
    int h = d().open(n, host::kAccessReadWrite);
    ASSERT_GE(h, 5) << n;
    EXPECT_EQ(d().write(h, "abc", 3), 3);
    char buf[4];
    EXPECT_EQ(d().read(h, buf, 4), 0);
    int32_t pos = -1;
    EXPECT_EQ(d().seek(h, 10, 0, &pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(d().close(h), 0);
  }
  uint16_t info = 0;
  // Creating NUL must give the device as well, and the check below that the host directory is
  // empty proves that no file was made.
  int h = d().create("NUL", 0);
  d().device_info(h, &info);
  EXPECT_EQ(info & 0x84, 0x84);
  d().close(h);
  EXPECT_TRUE(dostest::host_names(dir_).empty());
}

TEST_F(DosDevices, ConWritesToTheScreen) {
  host::reset_video();
  host::set_cursor(3, 10);
  int h = d().open("CON", host::kAccessWrite);
  ASSERT_GE(h, 5);
  uint16_t info = 0;
  d().device_info(h, &info);
  EXPECT_EQ(info & 0x83, 0x83);
  EXPECT_EQ(d().write(h, "Hi", 2), 2);
  d().close(h);
  EXPECT_EQ(host::read_cell(3, 10).ch, 'H');
  EXPECT_EQ(host::read_cell(3, 11).ch, 'i');
  EXPECT_EQ(d().write(1, "!", 1), 1);  // standard output is CON too
  EXPECT_EQ(host::read_cell(3, 12).ch, '!');
}

TEST_F(DosDevices, ConReadsALineFromTheKeyboard) {
  host::reset_video();
  host::reset_keyboard();
  // The 8 erases the x and the pair 0, 72 is dropped, so Enter (13) ends the line as "ab\r". The z
  // and 26 stay queued for a later line.
  const unsigned char keys[] = {'a', 'x', 8, 'b', 0, 72, 13, 'z', 26};
  host::kb_push(keys, sizeof keys);
  char buf[16] = {};
  EXPECT_EQ(d().read(0, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "ab\r");
  // The three-byte read left the line feed over. This read stops there although 16 bytes were
  // asked for, because one read does not run on into the next line.
  EXPECT_EQ(d().read(0, buf, 16), 1);
  EXPECT_EQ(buf[0], '\n');
  EXPECT_EQ(d().read(0, buf, 16), 2);
  EXPECT_EQ(std::string(buf, 2), "z\x1a");
  // After the end-of-file character the next read is the end of the file.
  EXPECT_EQ(d().read(0, buf, 16), 0);
}

TEST_F(DosDevices, ConInputEndsOnF6AndCtrlD) {
  host::reset_video();
  struct Case {
    const char* what;
    std::vector<unsigned char> keys;
    std::string line;
  } cases[] = {
      {"F6", {'a', 0, 64}, "a\x1a"},
      {"Ctrl-D", {'b', 4}, "b\x1a"},
      {"other extended keys are ignored", {'c', 0, 63, 0, 64}, "c\x1a"},
  };
  // No case pushes Enter: the end-of-file key itself must finish the line, or the read would have
  // no complete line to return.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::reset_keyboard();
    host::kb_push(c.keys.data(), static_cast<int>(c.keys.size()));
    char buf[16] = {};
    int n = d().read(0, buf, 16);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n > 0 ? n : 0)), c.line);
    EXPECT_EQ(d().read(0, buf, 16), 0);
  }
}

TEST_F(DosDevices, PrinterOutputGoesToTheSpoolerAtClose) {
  std::string out = path("printed.txt");
  // The first command cannot be started, so the text arrives only if close goes on to the next one
  // in the list.
  host::set_print_commands({{"qd-no-such-spooler"},
                            {"sh", "-c", "cat > '" + out + "'"}});
  int h = d().open("PRN", host::kAccessWrite);
  ASSERT_GE(h, 5);
  EXPECT_EQ(d().write(h, "line 1\r\n", 8), 8);
  EXPECT_EQ(d().write(h, "line 2\r\n", 8), 8);
  EXPECT_FALSE(dostest::exists(out));
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(get_file(out), "line 1\r\nline 2\r\n");
}

host::ExtError g_seen;
int g_calls = 0;
void record(const host::ExtError& e) {
  g_seen = e;
  ++g_calls;
}

TEST_F(DosDevices, APrinterFailureIsReportedByClose) {
  // This command starts but exits with a failure status. With no critical handler set, close
  // returns the general failure itself.
  host::set_print_commands({{"false"}});
  int h = d().create("PRN", 0);
  ASSERT_GE(h, 5);
  EXPECT_EQ(d().write(h, "x", 1), 1);
  EXPECT_EQ(d().close(h), -host::kErrGeneralFailure);
  EXPECT_EQ(d().ext_error().code, host::kErrGeneralFailure);

  host::set_print_commands({{"qd-no-such-spooler"}, {"qd-nor-this-one"}});
  g_calls = 0;
  host::set_critical_handler(record);
  h = d().open("PRN", host::kAccessWrite);
  d().write(h, "x", 1);
  // With a handler installed the return code changes to the critical-handled one, while the
  // handler receives the underlying general failure.
  EXPECT_EQ(d().close(h), -host::kErrCriticalHandled);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_seen.code, host::kErrGeneralFailure);
  EXPECT_EQ(g_seen.locus, 4);
  // Nothing written, nothing printed.
  h = d().open("PRN", host::kAccessWrite);
  // The unusable commands are still set, so a result of 0 shows that an empty job starts none of
  // them.
  EXPECT_EQ(d().close(h), 0);
  EXPECT_EQ(g_calls, 1);
}

}  // namespace
