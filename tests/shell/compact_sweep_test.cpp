// A compaction interrupted at every call that changes a file: each kind of
// failing call from its k-th call on, a real SIGKILL before the k-th
// changing call, a kill inside a write (torn), and a power loss at the k-th
// (what was not durable dropped, or half kept).  Opened afterwards, the
// database is byte for byte the old one or the compacted one, and checks
// clean.  `make test` tries a sample of the points; `make crash-sweep`
// every one.
#include <gtest/gtest.h>


#include <cstdio>
#include <string>
#include <vector>

#include "core/msgsink.h"
#include "host/dos/dos.h"
#include "host/dos/faultdos.h"
#include "shell/companions/companion.h"
#include "storage/commit/cmpswp.h"
#include "storage/files/dbfile.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "support/test_session.h"
#include "support/sweep.h"

namespace {

const char* const kFiles[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};
const char* const kLeft[5] = {"SAMPLE0.QDN", "SAMPLE1.QDN", "SAMPLE2.QDN", "SAMPLE3.QDN", "SAMPLE0.QD$"};

constexpr int kCalls = static_cast<int>(host::DosCall::Replace) + 1;

class CompactInterruptTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(qdtest::start_with_sample(dir_.path()));
    host::flush_files();
    for (int i = 0; i < 3; ++i) old_[i] = bytes(i);
    // The clean compaction, counted.
    host::FaultDos counter(host::real_dos());
    host::set_dos(&counter);
    qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
    host::set_dos(nullptr);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int c = 0; c < kCalls; ++c) calls_[c] = counter.calls(static_cast<host::DosCall>(c));
    for (int i = 0; i < 3; ++i) new_[i] = bytes(i);
    ASSERT_NE(new_[1], old_[1]);
  }

  std::string bytes(int i) const { return qdtest::read_file(dir_.file(kFiles[i])); }
  // The calls that change a file in a clean compaction (from the database
  // as built), as the power-loss double counts them.
  int changing_calls() {
    restore();
    host::FaultDos counter(host::real_dos());
    counter.watch_power();
    host::set_dos(&counter);
    EXPECT_EQ(qdtest::run_companion("compact", {"SAMPLE"}).status, 0);
    host::set_dos(nullptr);
    return counter.changing_calls();
  }
  int calls(host::DosCall c) const { return calls_[static_cast<int>(c)]; }

  // The database as built, nothing beside it.
  void restore() {
    for (int i = 0; i < 3; ++i) qdtest::write_file(dir_.file(kFiles[i]), old_[i]);
    for (const char* f : kLeft) std::remove(dir_.file(f).c_str());
  }

  // Opened as the program opens it (which finishes an interrupted swap),
  // the database is wholly old or wholly new and checks clean; "old" or
  // "new", or what is wrong.
  std::string state() {
    static std::vector<int>* shown = nullptr;
    std::vector<int> messages;
    shown = &messages;
    core::MessageSink sink;
    sink.errmsg = [](int n) { shown->push_back(n); };
    core::set_message_sink(sink);
    int rc = storage::dbopen("SAMPLE", 6);
    storage::dbclos();
    core::set_message_sink(core::MessageSink{});
    if (rc != 0) return "cannot open: " + storage::cmpwhy();
    std::string s;
    bool is_old = true, is_new = true;
    for (int i = 0; i < 3; ++i) {
      const std::string b = bytes(i);
      is_old = is_old && b == old_[i];
      is_new = is_new && b == new_[i];
    }
    if (is_old == is_new) return "neither old nor new";
    qdtest::CompanionRun check = qdtest::run_companion("check", {"SAMPLE"});
    if (check.status != 0) return "check: " + check.out + check.err;
    if (qdtest::file_exists(dir_.file("SAMPLE0.QDN"))) return "the marker stayed";
    return is_old ? "old" : "new";
  }

  qdtest::TempDir dir_;
  std::string old_[3], new_[3];
  int calls_[kCalls] = {};
};

TEST_F(CompactInterruptTest, FailingCallsLeaveOldOrNewWhole) {
  // The shared kinds, and a failing delete (of what an earlier compaction
  // left, of the marker once the swap is whole).
  std::vector<qdtest::FailKind> kinds = qdtest::fail_kinds();
  kinds.push_back({"delete error", host::DosCall::Unlink, host::kErrAccessDenied});
  for (const qdtest::FailKind& kind : kinds) {
    for (int k : qdtest::sweep_points(calls(kind.call), kind.what)) {
      SCOPED_TRACE(std::string(kind.what) + " from call " + std::to_string(k));
      restore();
      host::FaultDos faults(host::real_dos());
      qdtest::arm(faults, kind, k);
      host::set_dos(&faults);
      qdtest::CompanionRun r = qdtest::run_companion("compact", {"SAMPLE"});
      host::set_dos(nullptr);
      const std::string st = state();
      // Done means new; refused before the commit means old; a swap left
      // unfinished was finished by the open.
      if (r.status == 0) {
        EXPECT_EQ(st, "new") << r.err;
      } else if (r.err.find("nothing changed") != std::string::npos) {
        EXPECT_EQ(st, "old") << r.err;
      } else {
        EXPECT_TRUE(st == "old" || st == "new") << st << "\n" << r.err;
      }
    }
  }
}

// The compaction as the sweeps run it, with the files set up before each
// point and judged after it.
qdtest::SweepWork compaction(CompactInterruptTest& t) {
  return {[&t] { t.restore(); }, [] { qdtest::run_companion("compact", {"SAMPLE"}); }, [&t] { return t.state(); }};
}

TEST_F(CompactInterruptTest, KilledOrTornLeavesOldOrNewWhole) {
  const int n = changing_calls();
  ASSERT_GT(n, 20);
  qdtest::sweep_kills(n, "compaction", compaction(*this));
}

TEST_F(CompactInterruptTest, PowerLossLeavesOldOrNewWhole) {
  qdtest::sweep_power_losses(changing_calls(), "compaction", compaction(*this));
}

// The power loss that also undoes the directory entries not yet made
// durable (new files gone, deleted ones back): the marker's own replace
// must carry the new files' names, and each swap its own.
TEST_F(CompactInterruptTest, PowerLossWithTheDirectoryLeavesOldOrNewWhole) {
  qdtest::sweep_directory_losses("compaction", compaction(*this));
}

}  // namespace
