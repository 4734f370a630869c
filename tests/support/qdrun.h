// Test helpers shared by the test programs: temporary directories, copies of
// the system files, the headless runner of the built program with its screen
// log parsed into snapshots, and a tmux driver for the real terminal path.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qdtest {

// A fresh directory under QD_TEST_TMP (or /tmp), removed with its contents
// when the object goes.  Before that, every database left in it (or in a
// directory below it) is checked by the built program's --check, and a
// problem found fails the test; a test that damages a database on purpose
// says so with damaged_on_purpose() and is left alone.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The databases here are damaged on purpose: not checked when it goes.
  void damaged_on_purpose() { check_ = false; }

 private:
  std::string path_;
  bool check_ = true;
};

// Runs the built program's --check on every database under `dir`; one
// failure of the running test per database that has problems or cannot be
// read, with what the check said.  The number of databases checked.
int check_databases(const std::string& dir);

// File helpers.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// Sets a file's modification (and access) time to local y-m-d h:m, seconds 0.
void set_mtime(const std::string& path, int year, int month, int day, int hour, int minute);
// The directory holding the built system files.
std::string sysfiles_dir();
// Copies the five system files into dir, leaving out those named in `skip`.
void copy_sysfiles(const std::string& dir, const std::vector<std::string>& skip = {});

// One screen-log snapshot: number, 1-based cursor, and the 25 rows.
struct Snapshot {
  int number = 0;
  int row = 0;
  int col = 0;
  std::vector<std::string> rows;  // 25 entries, UTF-8, trailing blanks removed
  bool contains(const std::string& text) const;
  // The row (1-based) that holds text, or 0.
  int find_row(const std::string& text) const;
  std::string joined() const;
};
std::vector<Snapshot> parse_screen_log(const std::string& text);

struct RunOptions {
  std::vector<std::string> args;  // after --headless --screen-log FILE
  std::string input;              // standard input bytes (keystroke encoding)
  std::string cwd;                // working directory ("" = a fresh temp dir)
  std::optional<std::string> qdpath;
  std::map<std::string, std::string> env;
  int timeout_seconds = 20;
};

struct RunResult {
  int exit_status = -1;  // -1 when killed or not run
  bool timed_out = false;
  std::string stdout_text;
  std::string stderr_text;
  std::vector<Snapshot> screens;
  const Snapshot* last() const { return screens.empty() ? nullptr : &screens.back(); }
  // The first snapshot that holds text, or nullptr.
  const Snapshot* first_with(const std::string& text) const;
  bool any_contains(const std::string& text) const { return first_with(text) != nullptr; }
};

// Runs QD_BINARY --headless --screen-log <log> <args> with `input` on
// standard input.
RunResult run_qd(const RunOptions& opt);

// Keystroke bytes of an extended key (0, scan code).
std::string ext_key(int scan);
inline constexpr int kScanF1 = 59, kScanF10 = 68, kScanUp = 72, kScanDown = 80;

// A shell word for s: in single quotes, a single quote in it kept.
std::string shell_quote(const std::string& s);

// The real terminal path under tmux.
bool tmux_available();
// The command for a tmux pane that runs the built program with -R (no
// QDPATH, an xterm terminal type) from a script written in `dir`, after
// `first_lines` of that script; then prints "AFTER-RUN rc=N" and keeps the
// pane for a minute so its last screen can be read.
std::string tmux_program_command(const std::string& dir, const std::string& first_lines = "");
class Tmux {
 public:
  // Starts a detached session of the given size running `command` in `cwd`.
  Tmux(const std::string& command, const std::string& cwd, int width = 80, int height = 25);
  ~Tmux();
  bool ok() const { return ok_; }
  // tmux send-keys arguments (key names such as "Down", "F10", "Enter").
  void send_keys(const std::vector<std::string>& keys);
  std::string capture();
  // The cursor's row in the pane, from 0 (-1 when unknown).
  int cursor_row();
  // Whether the pane shows its cursor (-1 when unknown).
  int cursor_visible();
  // Waits until the pane shows text; true when it did within the time.
  bool wait_for(const std::string& text, int timeout_ms = 10000);
  bool wait_gone(const std::string& text, int timeout_ms = 10000);
  const std::string& session() const { return name_; }

 private:
  std::string name_;
  std::string socket_;
  bool ok_ = false;
};

}  // namespace qdtest
