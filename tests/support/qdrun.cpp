// The shared test helpers: temporary directories (each database left in one
// checked as it goes), system-file copies, the headless runner and the tmux
// driver.
#include "support/qdrun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <utime.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "host/dos/dos.h"
#include "host/dos/dos_real.h"

namespace fs = std::filesystem;

namespace qdtest {

namespace {

// Gives the tests scratch directories, copies of the system files, and two ways to run the
// program: headless with its screens logged, or in a tmux session. A TempDir checks the databases
// left in it before it is removed: check_databases releases this process's own handles, then runs
// the program's --check in a child process for each catalog file found and records a test failure
// for each one that does not pass. run_qd passes input and output through files in a scratch
// directory and parses the log into snapshots. The Tmux methods each build a shell command for
// run_capture.
std::string temp_root() {
  const char* t = std::getenv("QD_TEST_TMP");
  std::string root = (t && *t) ? t : "/tmp";
  fs::create_directories(root);
  return root;
}

// Runs a command, returning its exit status and standard output.
int run_capture(const std::string& cmd, std::string* out) {
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  // The output is read to its end even when nobody wants it, so the command cannot stall on a full
  // pipe. Only standard output comes through; callers add 2>&1 where they want the errors too.
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    if (out) out->append(buf, n);
  int st = pclose(p);
  // A command ended by a signal has no exit status and gives -1, as does a failed popen.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

TempDir::TempDir() {
  std::string tmpl = temp_root() + "/qdt-XXXXXX";
  // mkdtemp writes the final name over the six X's, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  // A failed mkdtemp leaves the path empty, which the destructor takes as nothing to check or
  // remove.
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // The check needs the files, so it comes before the removal.
  if (check_) check_databases(path_);
  // With an error code remove_all reports failure without throwing, which matters in a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

// A database's name from its catalog file's name (SALES1.QDF: SALES), ""
// for any other file.
std::string database_of(const std::string& file) {
  // The ending 1.QDF takes 5 characters, so 6 to 13 allows names of 1 to 8. SALES1.QDF has 10 and
  // gives SALES.
  if (file.size() < 6 || file.size() > 13) return "";
  std::string tail = file.substr(file.size() - 5);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (tail != "1.QDF") return "";
  return file.substr(0, file.size() - 5);
}

// Runs QD_BINARY --check NAME in `dir`: its exit status (-1 when it did not
// end by itself) and its output and reasons.
int run_check(const std::string& dir, const std::string& name, std::string& said) {
  // It holds no catalog file, so its own teardown starts no further check.
  TempDir scratch;  // the output only
  std::string out = scratch.file("check.txt");
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nul = open("/dev/null", O_RDONLY);
    // The child leaves with _exit so that it does not flush output buffers copied from the test or
    // run its exit handlers. 126 means the setup failed, 127 that the program could not be
    // started; both count as a failed check.
    if (fd < 0 || nul < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(nul, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(QD_BINARY, QD_BINARY, "--check", name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  said = read_file(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the test's end leaves of the files under `dir`, as the program's end
// would leave them: held writes reach the files, and the handles this
// process still has on them are closed (they would stop the check).
void let_go_of(const std::string& dir) {
  host::flush_files();
  // The links under /proc/self/fd give resolved paths, so the directory is resolved too. The
  // closing slash keeps a directory whose name merely begins the same from matching.
  const std::string under = fs::weakly_canonical(dir).string() + "/";
  for (int slot = 0; slot < host::dosimpl::kMaxHandles; ++slot) {
    const host::dosimpl::Handle& h = host::dosimpl::g_handles[slot];
    if (!h.used || h.fd < 0) continue;
    std::error_code ec;
    std::string target = fs::read_symlink("/proc/self/fd/" + std::to_string(h.fd), ec).string();
    // A handle whose link cannot be read is left open, as are handles on files outside the
    // directory.
    if (!ec && target.compare(0, under.size(), under) == 0) (void)host::real_dos().close(slot);
  }
}

}  // namespace

int check_databases(const std::string& dir) {
  std::error_code ec;
  // Must come first: until then the files may lack writes still held in this process.
  let_go_of(dir);
  // The walk is finished before the first check starts a program in one of these directories.
  std::vector<std::pair<std::string, std::string>> found;  // directory, name
  // An error, such as a missing directory, ends the walk without throwing; what was found up to
  // then is still checked.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = database_of(it->path().filename().string());
    if (!name.empty()) found.emplace_back(it->path().parent_path().string(), name);
  }
  for (const auto& [where, name] : found) {
    std::string said;
    int status = run_check(where, name, said);
    // ADD_FAILURE does not stop the loop, so each damaged database is named. The count returned
    // includes those that failed.
    if (status != 0)
      ADD_FAILURE() << "the database " << name << " the test left in " << where
                    << " does not check clean (status " << status << "):\n" << said;
  }
  return static_cast<int>(found.size());
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
  // file. run_qd relies on this when the program ended before writing its log.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) { return fs::exists(path); }

void set_mtime(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so March 1990 becomes 90 and 2. The time is
  // local, and -1 leaves it to mktime to decide on daylight saving.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  utimbuf u{};
  u.actime = u.modtime = std::mktime(&t);
  ::utime(path.c_str(), &u);
}

std::string sysfiles_dir() { return QD_SYSDIR_BUILD; }

void copy_sysfiles(const std::string& dir, const std::vector<std::string>& skip) {
  static const char* kFiles[] = {"DEFAULT.MSG", "LIBRARY.MSG", "QDDEFINE.MSG", "QUARO1.MSG",
                                 "QDDEFINE.HLP"};
  for (const char* f : kFiles) {
    bool skipped = false;
    // A name is skipped only when it matches in full, case included.
    for (const auto& s : skip) skipped = skipped || s == f;
    if (skipped) continue;
    // Overwriting allows a second copy into the same directory; a missing source file throws.
    fs::copy_file(sysfiles_dir() + "/" + f, dir + "/" + f, fs::copy_options::overwrite_existing);
  }
}

bool Snapshot::contains(const std::string& text) const { return find_row(text) != 0; }

// Rows count from 1, which leaves 0 to mean not found; contains depends on that. Text that runs
// over two rows is not found.
int Snapshot::find_row(const std::string& text) const {
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].find(text) != std::string::npos) return static_cast<int>(r) + 1;
  return 0;
}

std::string Snapshot::joined() const {
  std::string s;
  for (const auto& r : rows) s += r + "\n";
  return s;
}

std::vector<Snapshot> parse_screen_log(const std::string& text) {
  std::vector<Snapshot> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Snapshot s;
    // Lines outside a screen that are not a complete header are passed over.
    if (std::sscanf(line.c_str(), "#screen %d row %d col %d", &s.number, &s.row, &s.col) != 3)
      continue;
    // The row count is tested before getline, so the next screen's header is not swallowed after
    // row 25. A log cut short is filled with empty rows, so each snapshot has 25.
    for (int r = 0; r < 25 && std::getline(in, line); ++r) s.rows.push_back(line);
    while (s.rows.size() < 25) s.rows.emplace_back();
    out.push_back(std::move(s));
  }
  return out;
}

const Snapshot* RunResult::first_with(const std::string& text) const {
  // The pointer leads into this result's own screens, so it must not outlive the result; it is
  // null when no screen has the text.
  for (const auto& s : screens)
    if (s.contains(text)) return &s;
  return nullptr;
}

RunResult run_qd(const RunOptions& opt) {
  RunResult res;
  TempDir scratch;
  // Without a directory of its own the program runs in the scratch one, which goes when this
  // function returns; the output is read into the result before that.
  std::string cwd = opt.cwd.empty() ? scratch.path() : opt.cwd;
  std::string log = scratch.file("screen.log");
  std::string in_file = scratch.file("stdin.bin");
  std::string out_file = scratch.file("stdout.txt");
  std::string err_file = scratch.file("stderr.txt");
  write_file(in_file, opt.input);

  std::vector<std::string> argv_s = {QD_BINARY, "--headless", "--screen-log", log};
  argv_s.insert(argv_s.end(), opt.args.begin(), opt.args.end());
  // Built only after the last argument is in, because adding strings to argv_s could move them and
  // leave these pointers dangling.
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    int fd0 = open(in_file.c_str(), O_RDONLY);
    int fd1 = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fd2 = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd0 < 0 || fd1 < 0 || fd2 < 0) _exit(126);
    dup2(fd0, 0);
    dup2(fd1, 1);
    dup2(fd2, 2);
    // Without the option QDPATH is removed, so a value from the tester's own environment cannot
    // affect the run. opt.env is applied afterwards and may set it again.
    if (opt.qdpath) setenv("QDPATH", opt.qdpath->c_str(), 1);
    else unsetenv("QDPATH");
    for (const auto& [k, v] : opt.env) setenv(k.c_str(), v.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return res;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(opt.timeout_seconds);
  int status = 0;
  for (;;) {
    // The child is polled without blocking so that the deadline can be enforced.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, so it does not stay behind as a zombie.
      waitpid(pid, &status, 0);
      res.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // After a timeout or a death by signal the exit status keeps its initial value; the output and
  // screens written so far are still returned.
  if (!res.timed_out && WIFEXITED(status)) res.exit_status = WEXITSTATUS(status);
  res.stdout_text = read_file(out_file);
  res.stderr_text = read_file(err_file);
  res.screens = parse_screen_log(read_file(log));
  return res;
}

// The zero byte is built by count because a string made from the literal "\0" would be empty.
std::string ext_key(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

bool tmux_available() { return run_capture("command -v tmux >/dev/null 2>&1", nullptr) == 0; }

Tmux::Tmux(const std::string& command, const std::string& cwd, int width, int height) {
  static int counter = 0;
  // The process id and a counter keep names apart between test processes and within one. The name
  // also serves as the socket, giving each object its own tmux server, so kill-server in the
  // destructor ends no other session. The /dev/null configuration keeps the user's settings out.
  name_ = "qdt" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  socket_ = name_;
  std::string cmd = "tmux -L " + socket_ + " -f /dev/null new-session -d -s " + name_ + " -x " +
                    std::to_string(width) + " -y " + std::to_string(height) + " -c " +
                    shell_quote(cwd) + " " + shell_quote(command) + " 2>&1";
  std::string out;
  ok_ = run_capture(cmd, &out) == 0;
  if (ok_) {
    // Keep the pane after the command ends so its last screen can be read.
    run_capture("tmux -L " + socket_ + " set-option -t " + name_ + " remain-on-exit on 2>&1",
                nullptr);
  }
}

Tmux::~Tmux() {
  if (ok_) run_capture("tmux -L " + socket_ + " kill-server 2>/dev/null", nullptr);
}

void Tmux::send_keys(const std::vector<std::string>& keys) {
  std::string cmd = "tmux -L " + socket_ + " send-keys -t " + name_;
  // tmux takes a word such as Enter as the key of that name and types other text as it stands.
  for (const auto& k : keys) cmd += " " + shell_quote(k);
  run_capture(cmd + " 2>&1", nullptr);
}

std::string Tmux::capture() {
  std::string out;
  run_capture("tmux -L " + socket_ + " capture-pane -p -t " + name_ + " 2>/dev/null", &out);
  return out;
}

int Tmux::cursor_row() {
  std::string out;
  run_capture("tmux -L " + socket_ + " display-message -p -t " + name_ + " '#{cursor_y}' 2>/dev/null",
              &out);
  try {
    // tmux counts rows from 0, unlike Snapshot. Output that is not a number, as when the session
    // is gone, makes stoi throw and gives -1.
    return std::stoi(out);
  } catch (...) {
    return -1;
  }
}

int Tmux::cursor_visible() {
  std::string out;
  run_capture("tmux -L " + socket_ + " display-message -p -t " + name_ + " '#{cursor_flag}' 2>/dev/null",
              &out);
  try {
    // 1 for a visible cursor, 0 for a hidden one, -1 when tmux gave no answer.
    return std::stoi(out);
  } catch (...) {
    return -1;
  }
}

bool Tmux::wait_for(const std::string& text, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The time is tested before the screen, so a timeout of 0 gives false without looking.
  while (std::chrono::steady_clock::now() < end) {
    if (capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool Tmux::wait_gone(const std::string& text, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (capture().find(text) == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // A single quote cannot stand inside single quotes, so the text is closed, an escaped quote
    // added and the text opened again: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::string tmux_program_command(const std::string& dir, const std::string& first_lines) {
  std::string script = dir + "/run.sh";
  // first_lines is put directly before unset, so it must be empty or end in a line break. Through
  // exec the script's exit status is the program's own.
  write_file(script, first_lines + "unset QDPATH\nTERM=xterm-256color exec " + shell_quote(QD_BINARY) + " -R\n");
  // The outer quoting keeps $? for the inner shell, which fills it in after the run. A test can
  // wait for AFTER-RUN to see that the program ended, and the sleep keeps the pane's command alive
  // meanwhile.
  return "sh -c " + shell_quote("sh " + shell_quote(script) + "; echo AFTER-RUN rc=$?; sleep 60");
}

}  // namespace qdtest
