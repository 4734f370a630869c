// A load interrupted at every call that reads or changes the files: a
// failing call (a full disk among them), a killed process (before a call or
// inside a write), a power loss (uncommitted writes lost or half kept).
// Each leaves the table wholly as before or wholly loaded, and the database
// checks clean.  `make test` tries a sample of the points, `make
// crash-sweep` every one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/dos/dos.h"
#include "host/dos/faultdos.h"
#include "support/companion_run.h"
#include "support/qdrun.h"
#include "support/sampledb.h"
#include "support/test_session.h"
#include "support/sweep.h"

namespace {

constexpr int kOldRows = 35;  // PEOPLE as the sample builds it
constexpr int kLoaded = 300;
const char* const kFiles[] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};

class LoadInterruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("QDDEFINE_PASSWORD");
    ASSERT_TRUE(qdtest::start_with_sample(dir_.path()));
    for (int i = 0; i < 3; ++i) built_[i] = qdtest::read_file(dir_.file(kFiles[i]));
    std::string csv = "PID,NAME,NOTE\r\n";
    for (int i = 0; i < kLoaded; ++i)
      csv += std::to_string(1000 + i) + ",N" + std::to_string(i % 17) + ",\"a note, " +
             std::string(static_cast<size_t>(i % 40), 'z') + "\"\r\n";
    csv_ = dir_.file("ROWS.CSV");
    qdtest::write_file(csv_, csv);
  }
  void TearDown() override { host::set_dos(nullptr); }

  // The database as built again.
  void rebuild() {
    host::set_dos(nullptr);
    for (int i = 0; i < 3; ++i) qdtest::write_file(dir_.file(kFiles[i]), built_[i]);
    std::remove(dir_.file("SAMPLE1.QD$").c_str());
  }
  int load() { return qdtest::run_companion("load", {"SAMPLE", "PEOPLE", csv_}).status; }

  // "old", "new", or what is wrong: --check must be clean either way.
  static std::string state() {
    host::set_dos(nullptr);
    qdtest::CompanionRun c = qdtest::run_companion("check", {"SAMPLE"});
    if (c.status != 0) return "check: " + c.out + c.err;
    qdtest::CompanionRun d = qdtest::run_companion("dump", {"SAMPLE", "PEOPLE"});
    if (d.status != 0) return "dump: " + d.err;
    long rows = std::count(d.out.begin(), d.out.end(), '\n') - 1;
    if (rows == kOldRows) return "old";
    if (rows == kOldRows + kLoaded && d.out.find("\r\n1299,N10,\"a note, " + std::string(19, 'z') + "\"\r\n") !=
                                          std::string::npos)
      return "new";
    return "neither old nor new: " + std::to_string(rows) + " rows";
  }

  qdtest::CallCounts count_calls() {
    rebuild();
    qdtest::CallCounts n = qdtest::count_dos_calls([this] { EXPECT_EQ(load(), 0); });
    EXPECT_EQ(state(), "new");
    return n;
  }

  qdtest::TempDir dir_;
  std::string built_[3];
  std::string csv_;
};

TEST_F(LoadInterruptTest, FailingCallsLeaveOldOrNewWhole) {
  const qdtest::CallCounts n = count_calls();
  ASSERT_GT(n[host::DosCall::Write], 10);
  for (const qdtest::FailKind& kind : qdtest::fail_kinds()) {
    for (int k : qdtest::sweep_points(n[kind.call], std::string("load, ") + kind.what)) {
      rebuild();
      host::FaultDos faults(host::real_dos());
      qdtest::arm(faults, kind, k);
      host::set_dos(&faults);
      int status = load();
      host::set_dos(nullptr);
      SCOPED_TRACE(std::string(kind.what) + " from call " + std::to_string(k));
      std::string st = state();
      EXPECT_TRUE(st == "old" || st == "new") << st;
      // A load that says it was refused added nothing; one that says it
      // was done added every row.
      EXPECT_EQ(st, status == 0 ? "new" : "old") << "status " << status;
      if (k == n[kind.call]) {
        EXPECT_EQ(st, "new");
      }
    }
  }
}

TEST_F(LoadInterruptTest, KilledProcessLeavesOldOrNewWhole) {
  const int n = count_calls().changing();
  for (bool torn : {false, true}) {
    for (int k : qdtest::sweep_points(n, torn ? "load, killed inside a write" : "load, killed before a call")) {
      rebuild();
      const int status = qdtest::in_child([&] {
        qdtest::KillDos killer(host::real_dos(), k, torn);
        host::set_dos(&killer);
        load();
        ::_exit(k < n ? 3 : 0);  // reaching here before the k-th call is a miscount
      });
      SCOPED_TRACE(std::string(torn ? "killed inside call " : "killed at call ") + std::to_string(k));
      if (k < n) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      std::string st = state();
      if (k == n)
        EXPECT_EQ(st, "new");
      else
        EXPECT_TRUE(st == "old" || st == "new") << st;
    }
  }
}

TEST_F(LoadInterruptTest, PowerLossLeavesOldOrNewWhole) {
  const int n = count_calls().changing();
  struct Mode {
    host::PowerLoss loss;
    const char* what;
  } modes[] = {
      {host::PowerLoss::Lost, "load, power loss, uncommitted writes lost"},
      {host::PowerLoss::HalfKept, "load, power loss, uncommitted writes half kept"},
  };
  for (const Mode& mode : modes) {
    for (int k : qdtest::sweep_points(n, mode.what)) {
      rebuild();
      const int status = qdtest::in_child([&] {
        host::FaultDos power(host::real_dos());
        power.power_loss_at(k, mode.loss);
        host::set_dos(&power);
        load();
        if (k < n) ::_exit(3);  // reaching here before the k-th call is a miscount
        power.lose_power(mode.loss);
        ::kill(::getpid(), SIGKILL);
      });
      SCOPED_TRACE(std::string(mode.what) + " at call " + std::to_string(k));
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      std::string st = state();
      if (k == n)
        EXPECT_EQ(st, "new");
      else
        EXPECT_TRUE(st == "old" || st == "new") << st;
    }
  }
}

}  // namespace
