// reset_all reaches every shared record, including the settings kept in
// file-scope variables: a test that changes one never leaks into the next.
#include <gtest/gtest.h>

#include <cstring>

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/pool.h"
#include "host/dos/dos.h"
#include "host/dos/faultdos.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/files/dbstate.h"
#include "support/clock.h"
#include "values/dates.h"

namespace {

struct Case {
  const char* what;
  void (*dirty)();
  bool (*clean)();
};

// The table's lambdas capture nothing, as conversion to plain function pointers requires, so the
// test's local FaultDos reaches them through this pointer.
host::FaultDos* g_fault = nullptr;

// The settings entry writes KEYWRD[36] and reads keyword(37): the array counts from 0, the
// function from 1.
const Case kCases[] = {
    {"clock source", [] { values::set_clock(qdtest::clock_at<1999, 12, 31>); },
     [] { return values::qddate() != values::ymdday(1999, 12, 31); }},
    {"DOS service in use", [] { host::set_dos(g_fault); },
     [] { return &host::dos() == &host::real_dos(); }},
    {"status word", [] { core::DBSTAT = 2000; }, [] { return core::DBSTAT == 0; }},
    {"display settings", [] { core::COLORS.fg = 3; }, [] { return core::COLORS.fg == 7; }},
    {"settings tables",
     [] { std::memcpy(core::KEYWRD[36], "XXXXXXXX", 8); },
     [] { return std::memcmp(core::keyword(37), "Exists  ", 8) == 0; }},
    {"hand-over request", [] { shell::HANDOV.flags = 3; }, [] { return shell::HANDOV.flags == 0; }},
    {"database state", [] { storage::DBSTATE.open_flag = 1; },
     [] { return storage::DBSTATE.open_flag == 0; }},
};

TEST(ResetAll, PutsEveryChangedRecordBack) {
  host::FaultDos fault(host::real_dos());
  g_fault = &fault;
  for (const Case& c : kCases) {
    // Resetting first keeps an earlier case out of this one. The check after dirty() proves that
    // clean() notices the change; without it, a clean() that is always true would pass.
    shell::reset_all();
    c.dirty();
    EXPECT_FALSE(c.clean()) << c.what << ": the change did not take";
    shell::reset_all();
    EXPECT_TRUE(c.clean()) << c.what;
  }
  // `fault` dies with this test, so neither the DOS service nor g_fault may go on pointing to it.
  host::set_dos(nullptr);
  g_fault = nullptr;
}

}  // namespace
