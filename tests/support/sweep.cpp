// The crash sweeps' shared parts (sweep.h).
#include "support/sweep.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "host/dos/dos.h"
#include "support/dirloss.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/fctl.h"

namespace qdtest {

// Runs a piece of work again and again, cutting it off at a different DOS call each time, and
// checks that the files then hold wholly the old or wholly the new state. Each sweep picks its
// points, then for each one restores the files, forks a child that installs a DOS double and does
// the work, and judges both the child's wait status and the files it left. Doubles for the
// interruptions live in the child alone; a double that only counts calls runs in the test process
// and is removed there.
Shard sweep_shard() {
  Shard s;
  const char* v = std::getenv("QD_CRASH_SWEEP_SHARD");
  int i = 0, n = 0;
  char extra = 0;
  // The trailing %c catches leftover text: 1/4 converts two items and passes, 1/4x converts three
  // and is refused.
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
    // With n = 10, shard 1/4 takes 1, 5 and 9, and shards 0 to 3 together take each of 0..10 once.
    for (int k = s.index; k <= n; k += s.count) ks.push_back(k);
    std::printf("[ sweep    ] %s: %d of the points 0..%d (shard %d/%d)\n", what.c_str(),
                static_cast<int>(ks.size()), n, s.index, s.count);
    std::fflush(stdout);
    return ks;
  }
  // For a small n these candidates repeat or step back, so one is kept only if it is above the
  // last: n = 10 gives 0, 1, 2, 5, 7, 8, 9, 10.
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

// A short transfer reports no error code, so error 0 in the table selects the other way of arming.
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
  // counter dies with this function, so the host must let go of it before the return.
  host::set_dos(nullptr);
  CallCounts n;
  // Replace bounds both this loop and the array in CallCounts; a call kind placed after it would
  // go uncounted.
  for (int c = 0; c <= static_cast<int>(host::DosCall::Replace); ++c)
    n.of[c] = counter.calls(static_cast<host::DosCall>(c));
  return n;
}

int in_child(const std::function<void()>& work) {
  // Bytes still held in the file cache would be copied into the child by the fork, so they go out
  // first.
  host::flush_files();
  // The pipe holds the child back until this process has closed its three database handles.
  int go[2];
  if (::pipe(go) != 0) return -1;
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(go[1]);
    char c = 0;
    // The child has closed its copy of the write end, so if the parent goes away this read meets
    // end of file and the child leaves with 4 instead of waiting forever.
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
  // Only a write can be torn: n / 2 bytes (5 of 11) go out and are flushed along with the earlier
  // writes, then tick kills before the full write. A 1-byte write leaves nothing of itself.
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
  // Counts from zero: k = 0 kills at the first call, k = 2 lets two through, and k = n lets a run
  // of n calls finish.
  if (left_-- == 0) ::kill(::getpid(), SIGKILL);
}

namespace {

// What the interrupted runs left: each wholly old or new, both seen over
// the points.
struct Seen {
  bool old_state = false, new_state = false;
  void add(const std::string& st) {
    // Any other text describes damage; it fails the test and sets neither flag.
    EXPECT_TRUE(st == "old" || st == "new") << st;
    old_state = old_state || st == "old";
    new_state = new_state || st == "new";
  }
};

}  // namespace

void sweep_kills(int n, const std::string& what, const SweepWork& w) {
  for (bool torn : {false, true}) {
    Seen seen;
    for (int k : sweep_points(n, what + (torn ? ", killed inside a write" : ", killed before a call"))) {
      SCOPED_TRACE(std::string(torn ? "killed inside call " : "killed at call ") + std::to_string(k) + " of " +
                   std::to_string(n));
      w.restore();
      const int status = in_child([&] {
        KillDos killer(host::real_dos(), k, torn);
        host::set_dos(&killer);
        w.work();
        ::_exit(k < n ? 3 : 0);  // reaching here before the k-th call is a miscount
      });
      // At k = n the killer never fires and the child exits by itself, so only earlier points must
      // end in SIGKILL. Exit code 3 there means the work made k calls or fewer.
      if (k < n) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      }
      seen.add(w.state());
    }
    // The change has to take hold somewhere among the points tried, so seeing one state alone
    // fails the sweep.
    EXPECT_TRUE(seen.old_state && seen.new_state);
  }
}

void sweep_power_losses(int n, const std::string& what, const SweepWork& w) {
  const struct {
    host::PowerLoss loss;
    const char* what;
  } modes[] = {
      {host::PowerLoss::Lost, ", power loss, uncommitted writes lost"},
      {host::PowerLoss::HalfKept, ", power loss, uncommitted writes half kept"},
  };
  for (const auto& mode : modes) {
    Seen seen;
    for (int k : sweep_points(n, what + mode.what)) {
      SCOPED_TRACE(what + mode.what + " at call " + std::to_string(k));
      w.restore();
      const int status = in_child([&] {
        host::FaultDos power(host::real_dos());
        power.power_loss_at(k, mode.loss);
        host::set_dos(&power);
        w.work();
        if (k < n) ::_exit(3);  // reaching here before the k-th call is a miscount
        // At k = n the power goes after the finished work, so whatever it left uncommitted is
        // still lost or half kept. That is why the status check below covers the last point too.
        power.lose_power(mode.loss);
        ::kill(::getpid(), SIGKILL);
      });
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      seen.add(w.state());
    }
    EXPECT_TRUE(seen.old_state && seen.new_state);
  }
}

void sweep_directory_losses(const std::string& what, const SweepWork& w) {
  w.restore();
  DirLossDos counter(host::real_dos(), -1);
  host::set_dos(&counter);
  w.work();
  host::set_dos(nullptr);
  // A failed ASSERT returns from the function, so no point is swept on a count taken from a run
  // that went wrong.
  ASSERT_EQ(w.state(), "new") << "the clean run";
  const int n = counter.watched_calls();
  Seen seen;
  for (int k : sweep_points(n, what + ", power loss with the directory")) {
    SCOPED_TRACE("power loss at call " + std::to_string(k));
    w.restore();
    const int status = in_child([&] {
      DirLossDos power(host::real_dos(), k);
      host::set_dos(&power);
      w.work();
      ::_exit(k < n ? 3 : 0);
    });
    if (k < n) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    seen.add(w.state());
  }
  EXPECT_TRUE(seen.old_state && seen.new_state);
}

}  // namespace qdtest
