// A private PostgreSQL server for the tests: a cluster made by initdb in a
// temporary directory, started with pg_ctl on a Unix socket in that
// directory only (no TCP), as an unprivileged user (the package's postgres
// user when the tests run as root, which PostgreSQL refuses), and stopped
// and removed whatever way the test program ends.
#pragma once

#include <string>

namespace exptest {

class PgServer {
 public:
  // Starts the server; ok() tells whether it runs, why() what failed.
  PgServer();
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

  // Makes a new empty database.
  bool create_db(const std::string& name);
  // psql on database `db` with ON_ERROR_STOP: loads `file`; its exit status,
  // output and error text.
  int load(const std::string& db, const std::string& file, std::string& output);
  // Runs one SQL command on `db`; the rows as lines of fields separated by
  // "|" (a null as "NULL"), or the error text with ok = false.
  std::string query(const std::string& db, const std::string& sql, bool& ok);
  std::string query(const std::string& db, const std::string& sql);

  // Stops the server (also done by the destructor and at exit).
  void stop();

 private:
  int psql(const std::string& db, const std::string& args, std::string& output);

  bool ok_ = false;
  bool running_ = false;
  std::string why_;
  std::string bin_;   // directory of initdb, pg_ctl, psql
  std::string dir_;   // the cluster and its socket
  std::string as_;    // "runuser -u postgres -- " when run as root
};

}  // namespace exptest
