// A power loss that takes the directory with it: a DOS double that, at its
// k-th call that changes a file (write, commit, replace, create, delete),
// puts back what a power failure leaves and ends the process with SIGKILL.
// Beyond the contents not yet committed (what host::FaultDos's power loss
// drops), it undoes the directory entries not yet made durable: a file
// created since its directory was last made durable is gone, and a file
// deleted since then is back with its durable content.  A replace makes
// the directory durable.  It counts the calls it watches, so a clean run
// gives the number of points.  The inner Dos must be real_dos().
#pragma once

#include <map>
#include <string>

#include "host/dos/faultdos.h"

namespace qdtest {

class DirLossDos : public host::FaultDos {
 public:
  // k < 0: never (counting only).
  DirLossDos(host::Dos& inner, int k);

  int open(const char* path, int mode) override;
  int create(const char* path, int attr) override;
  int write(int h, const void* b, int n) override;
  int commit(int h) override;
  int replace(const char* from, const char* to) override;
  int unlink(const char* path) override;

  // The watched calls made so far.
  int watched_calls() const { return calls_; }

 private:
  // What a power loss leaves of a file the process has written.
  struct Durable {
    bool exists = false;  // its directory entry is durable
    std::string content;  // its content as last made durable
  };
  void track(int handle, const char* dos_name, bool creating);
  void tick();
  [[noreturn]] void crash();

  int left_;
  int calls_ = 0;
  std::map<int, std::string> handle_path_;      // host paths of handles written through
  std::map<std::string, Durable> durable_;      // by host path
  std::map<std::string, std::string> deleted_;  // deleted since the directory was durable
};

}  // namespace qdtest
