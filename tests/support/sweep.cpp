// The crash sweeps' shared parts (sweep.h).
#include "support/sweep.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "host/dos/dos.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/fctl.h"

namespace qdtest {

Shard sweep_shard() {
  Shard s;
  const char* v = std::getenv("QD_CRASH_SWEEP_SHARD");
  int i = 0, n = 0;
  char extra = 0;
  if (v != nullptr && std::sscanf(v, "%d/%d%c", &i, &n, &extra) == 2 && n >= 1 && i >= 0 && i < n) {
    s.index = i;
    s.count = n;
  } else if (v != nullptr) {
    ADD_FAILURE() << "QD_CRASH_SWEEP_SHARD must be i/n with 0 <= i < n, not " << v;
  }
  return s;
}

std::vector<int> sweep_points(int n, const std::string& what) {
  std::vector<int> ks;
  if (std::getenv("QD_CRASH_SWEEP") != nullptr) {
    const Shard s = sweep_shard();
    for (int k = s.index; k <= n; k += s.count) ks.push_back(k);
    std::printf("[ sweep    ] %s: %d of the points 0..%d (shard %d/%d)\n", what.c_str(),
                static_cast<int>(ks.size()), n, s.index, s.count);
    std::fflush(stdout);
    return ks;
  }
  for (int k : {0, 1, 2, n / 4, n / 2, n - 3, n - 2, n - 1, n})
    if (k >= 0 && (ks.empty() || k > ks.back())) ks.push_back(k);
  return ks;
}

const std::vector<FailKind>& fail_kinds() {
  static const std::vector<FailKind> kinds = {
      {"disk full at write", host::DosCall::Write, host::kErrWriteFault},
      {"short write", host::DosCall::Write, 0},
      {"read error", host::DosCall::Read, host::kErrReadFault},
      {"short read", host::DosCall::Read, 0},
      {"seek error", host::DosCall::Seek, host::kErrSeek},
      {"commit error", host::DosCall::Commit, host::kErrWriteFault},
      {"replace error", host::DosCall::Replace, host::kErrAccessDenied},
      {"create error", host::DosCall::Create, host::kErrAccessDenied},
      {"open error", host::DosCall::Open, host::kErrAccessDenied},
      {"close error", host::DosCall::Close, host::kErrInvalidHandle},
  };
  return kinds;
}

void arm(host::FaultDos& faults, const FailKind& kind, int k) {
  if (kind.error == 0)
    faults.short_transfer(kind.call, 0, k, -1);
  else
    faults.fail(kind.call, kind.error, k, -1);
}

CallCounts count_dos_calls(const std::function<void()>& work) {
  host::FaultDos counter(host::real_dos());
  host::set_dos(&counter);
  work();
  host::set_dos(nullptr);
  CallCounts n;
  for (int c = 0; c <= static_cast<int>(host::DosCall::Replace); ++c)
    n.of[c] = counter.calls(static_cast<host::DosCall>(c));
  return n;
}

int in_child(const std::function<void()>& work) {
  host::flush_files();
  int go[2];
  if (::pipe(go) != 0) return -1;
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(go[1]);
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(4);
    work();
    ::_exit(0);
  }
  ::close(go[0]);
  (void)storage::close_handle(storage::F1CTL.handle);
  (void)storage::close_handle(storage::F2CTL.handle);
  (void)storage::close_handle(storage::F3CTL.handle);
  if (::write(go[1], "g", 1) != 1) ::kill(child, SIGKILL);
  ::close(go[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  storage::dbinit();
  return status;
}

int KillDos::write(int h, const void* b, int n) {
  if (left_ == 0 && torn_) {
    if (n > 1) FaultDos::write(h, b, n / 2);
    host::flush_files();
  }
  tick();
  return FaultDos::write(h, b, n);
}

int KillDos::commit(int h) {
  tick();
  return FaultDos::commit(h);
}

int KillDos::replace(const char* a, const char* b) {
  tick();
  return FaultDos::replace(a, b);
}

void KillDos::tick() {
  if (left_-- == 0) ::kill(::getpid(), SIGKILL);
}

}  // namespace qdtest
