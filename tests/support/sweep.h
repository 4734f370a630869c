// What the crash sweeps share (a table change, a load): the points of a
// sweep (a sample in `make test`, all of this shard's under `make
// crash-sweep`), a child process that runs the work with the database to
// itself, and a DOS double that kills the process at a chosen call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/dos/faultdos.h"

namespace qdtest {

// The sweep's share of the interruption points: every k with QD_CRASH_SWEEP
// set, and with QD_CRASH_SWEEP_SHARD=i/n only the k with k % n == i, so
// that n processes together cover every point once.
struct Shard {
  int index = 0, count = 1;
};
Shard sweep_shard();

// The points k in 0..n to try: a sample (the ends and the middle) in a
// plain run, every k of this shard with QD_CRASH_SWEEP set (printed as a
// "[ sweep    ]" line naming `what`).
std::vector<int> sweep_points(int n, const std::string& what);

// The DOS calls a piece of work makes, by kind.
struct CallCounts {
  int of[static_cast<int>(host::DosCall::Replace) + 1] = {};
  int operator[](host::DosCall c) const { return of[static_cast<int>(c)]; }
  // The calls that change a file.
  int changing() const {
    return (*this)[host::DosCall::Write] + (*this)[host::DosCall::Commit] + (*this)[host::DosCall::Replace];
  }
};
// Counts the calls of `work`, run here over the real host.
CallCounts count_dos_calls(const std::function<void()>& work);

// A kind of failing call: from its k-th call on, every call of the kind
// fails with `error`, or moves no bytes without an error (error 0).
struct FailKind {
  const char* what;
  host::DosCall call;
  int error;
};
// The kinds a sweep of failing calls tries: a full disk, short transfers,
// read, seek, commit, replace, create, open and close errors.
const std::vector<FailKind>& fail_kinds();
// Arms `faults` to fail calls of `kind` from the k-th on.
void arm(host::FaultDos& faults, const FailKind& kind, int k);

// Runs `work` in a child process and returns its wait status.  The child
// has the open database to itself: this process lets its handles go
// (without writing: nothing is held back) before the child starts, since
// the hold it shares with the child after the fork would make the
// catalog's replace a sharing violation.  Afterwards this process has the
// database closed, its memory of it reset.
int in_child(const std::function<void()>& work);

// One piece of work swept over its interruption points: `restore` sets the
// files up before each point, `work` runs in a child process, and `state`
// says what the files hold afterwards: "old" or "new" (wholly), or what is
// wrong with them.
struct SweepWork {
  std::function<void()> restore;
  std::function<void()> work;
  std::function<std::string()> state;
};
// A real SIGKILL at the k-th of the `n` calls that change a file, before
// the call and inside a write (torn), for each point of the sweep: every
// state is old or new, and both are seen.  `what` names the work.
void sweep_kills(int n, const std::string& what, const SweepWork& w);
// A power loss at the k-th of the `n` calls that change a file (what was
// not committed dropped, or half kept), likewise.
void sweep_power_losses(int n, const std::string& what, const SweepWork& w);
// A power loss that also undoes the directory entries not yet durable
// (DirLossDos), at each of the calls that double watches in a clean run of
// the work, likewise.
void sweep_directory_losses(const std::string& what, const SweepWork& w);

// Kills the process at its k-th call that changes a file: before the call
// (what the program's own file cache holds back is lost, as in a real
// kill), or torn: the first half of that write and everything written
// before it reached the files, the rest did not.
class KillDos : public host::FaultDos {
 public:
  KillDos(host::Dos& inner, int k, bool torn) : FaultDos(inner), left_(k), torn_(torn) {}
  int write(int h, const void* b, int n) override;
  int commit(int h) override;
  int replace(const char* a, const char* b) override;

 private:
  void tick();
  int left_;
  bool torn_;
};

}  // namespace qdtest
