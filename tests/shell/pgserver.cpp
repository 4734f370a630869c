// The private PostgreSQL server of pgserver.h.
#include "shell/pgserver.h"

#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "support/qdrun.h"

namespace exptest {

namespace {

// Every server started and not yet stopped, stopped at exit too.
std::set<PgServer*>& running() {
  // Being a function-local static, the set is built at the first call, so a PgServer made during
  // static start-up finds it ready.
  static std::set<PgServer*> s;
  return s;
}
void stop_all() {
  // The loop walks a copy because stop() erases its server from the set, which would invalidate
  // the set's own iterator.
  for (PgServer* p : std::vector<PgServer*>(running().begin(), running().end())) p->stop();
}

// Runs a shell command; its exit status, with standard output and error in
// `output`.
int run(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int st = pclose(p);
  // A command ended by a signal has no exit status and gives -1, the same as a failed popen, so
  // callers need only test for 0.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The directory of the newest installed server's programs.
std::string find_bin() {
  glob_t g;
  std::vector<std::string> found;
  if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0)
    for (size_t i = 0; i < g.gl_pathc; ++i) found.emplace_back(g.gl_pathv[i]);
  globfree(&g);
  // Offset 20 is the length of "/usr/lib/postgresql/", so atoi reads the version and stops at the
  // next slash. Comparing numbers puts 9 before 10; comparing text would not.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return std::atoi(a.c_str() + 20) < std::atoi(b.c_str() + 20);
  });
  // Cutting the 6 letters of "initdb" keeps the trailing slash, so callers append a program name
  // directly.
  if (!found.empty()) return found.back().substr(0, found.back().size() - 6);
  std::string out;
  if (run("command -v initdb", out) == 0 && !out.empty()) {
    out.erase(out.find_last_not_of("\n") + 1);
    return out.substr(0, out.rfind('/') + 1);
  }
  return "";
}

}  // namespace

PgServer::PgServer() {
  bin_ = find_bin();
  if (bin_.empty()) {
    why_ = "no PostgreSQL server is installed (tools/deps.sh test installs it)";
    return;
  }
  char templ[] = "/tmp/qdpg-XXXXXX";
  if (mkdtemp(templ) == nullptr) {
    why_ = "no temporary directory";
    return;
  }
  dir_ = templ;
  if (geteuid() == 0) {
    // PostgreSQL will not run as root: the package's own user runs it.
    struct passwd* pw = getpwnam("postgres");
    if (pw == nullptr) {
      why_ = "running as root and there is no postgres user";
      return;
    }
    // mkdtemp makes the directory for its owner alone, so initdb, run as postgres, could not write
    // there while root owns it.
    if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why_ = "cannot give the directory to the postgres user";
      return;
    }
    as_ = "runuser -u postgres -- ";
  }
  std::string out;
  // Trust authentication lets psql() connect as qd, the superuser made here, without a password.
  // as_ is empty unless running as root.
  if (run(as_ + qdtest::shell_quote(bin_ + "initdb") + " -D " + qdtest::shell_quote(dir_ + "/data") +
              " -U qd -A trust -E UTF8 --locale=C --no-sync",
          out) != 0) {
    why_ = "initdb failed: " + out;
    return;
  }
  // This first use of the set must come before atexit: exit handlers run in reverse order, so
  // stop_all then runs while the set still exists.
  running().insert(this);
  static bool hooked = false;
  if (!hooked) {
    std::atexit(stop_all);
    hooked = true;
  }
  // Set before the start is tried, so that stop() also shuts down a server that came up although
  // pg_ctl reported failure, as after its 60 seconds.
  running_ = true;
  if (run(as_ + qdtest::shell_quote(bin_ + "pg_ctl") + " -D " + qdtest::shell_quote(dir_ + "/data") + " -l " + qdtest::shell_quote(dir_ + "/server.log") +
              " -w -t 60 -o " + qdtest::shell_quote("-c listen_addresses='' -c unix_socket_directories='" + dir_ + "' -c fsync=off") +
              " start",
          out) != 0) {
    std::ifstream log(dir_ + "/server.log");
    std::stringstream ss;
    ss << log.rdbuf();
    why_ = "pg_ctl start failed: " + out + ss.str();
    return;
  }
  // A watcher stops the server and removes its directory when this
  // process ends in any way, a crash or a kill included.
  const std::string stop_cmd = as_ + qdtest::shell_quote(bin_ + "pg_ctl") + " -D " + qdtest::shell_quote(dir_ + "/data") + " -m immediate -w stop";
  // The trailing "&" and the redirections let run() return at once; a watcher holding the pipe
  // open would keep fread waiting for its whole life. The semicolon before rm removes the
  // directory even when the stop fails, as it does when stop() came first.
  run("nohup sh -c " +
          qdtest::shell_quote("while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; " + stop_cmd +
                "; rm -rf " + qdtest::shell_quote(dir_)) +
          " >/dev/null 2>&1 < /dev/null &",
      out);
  ok_ = true;
}

PgServer::~PgServer() { stop(); }

// May be called repeatedly: running_ and the emptied dir_ make later calls do nothing. Leaving the
// set keeps stop_all from meeting a destroyed object.
void PgServer::stop() {
  std::string out;
  if (running_) {
    // Immediate mode skips the shutdown checkpoint, which costs nothing here since the data is
    // deleted next.
    run(as_ + qdtest::shell_quote(bin_ + "pg_ctl") + " -D " + qdtest::shell_quote(dir_ + "/data") + " -m immediate -w stop", out);
    running_ = false;
  }
  running().erase(this);
  if (!dir_.empty()) {
    run("rm -rf " + qdtest::shell_quote(dir_), out);
    dir_.clear();
  }
  ok_ = false;
}

int PgServer::psql(const std::string& db, const std::string& args, std::string& output) {
  // A host that begins with a slash is taken as a socket directory. `args` goes into the command
  // as it is, so callers quote their own values.
  return run(qdtest::shell_quote(bin_ + "psql") + " -X -q -h " + qdtest::shell_quote(dir_) + " -U qd -d " + qdtest::shell_quote(db) + " " + args, output);
}

bool PgServer::create_db(const std::string& name) {
  std::string out;
  // CREATE DATABASE needs a connection to an existing database, and initdb always makes
  // "postgres".
  return psql("postgres", "-c " + qdtest::shell_quote("CREATE DATABASE \"" + name + "\""), out) == 0;
}

int PgServer::load(const std::string& db, const std::string& file, std::string& output) {
  return psql(db, "-v ON_ERROR_STOP=1 -f " + qdtest::shell_quote(file), output);
}

std::string PgServer::query(const std::string& db, const std::string& sql, bool& ok) {
  std::string out;
  // A row of 1 and a null comes back as "1|NULL" and a newline; a text field holding NULL looks
  // the same.
  ok = psql(db, "-v ON_ERROR_STOP=1 -A -t -F '|' -P null=NULL -c " + qdtest::shell_quote(sql), out) == 0;
  return out;
}

std::string PgServer::query(const std::string& db, const std::string& sql) {
  bool ok = false;
  // The success flag is dropped, so an error's text is returned just where rows would be.
  return query(db, sql, ok);
}

}  // namespace exptest
