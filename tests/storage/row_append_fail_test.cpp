// An append whose row cannot be placed (the window's write-back fails)
// leaves the chain ending at the old last row, so it can be walked, and a
// later append links on from there.
#include "host/dos/faultdos.h"
#include "row_fixture.h"

namespace {

using namespace rowtest;
using namespace storage;

class RowAppendFail : public RowTest {};

TEST_F(RowAppendFail, AFailedAppendLeavesNoLinkPastTheEnd) {
  // 146 rows of 28 bytes fill window 1 to 4,088 bytes: the next append
  // must write the window back first.
  for (int k = 1; k <= 146; ++k) add(kParts, parts_row(k, "P", k));
  const int32_t last = RELTAB.last_row[kParts];
  const int32_t end = F2CTL.end;
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Write, 29, 0, 1);
  int32_t tail = last;
  std::vector<int16_t> w = parts_row(147, "Q", 1);
  addrow(1, tail, w.data(), static_cast<int>(w.size()));
  EXPECT_EQ(core::DBSTAT, 2000);
  EXPECT_EQ(tail, last);
  EXPECT_EQ(F2CTL.end, end);
  EXPECT_GE(fd.calls(host::DosCall::Write), 1);
  host::set_dos(nullptr);

  std::vector<Got> rows = walk_rows(kParts);
  EXPECT_EQ(core::DBSTAT, -1);  // the end of the chain, not a damaged link
  ASSERT_EQ(rows.size(), 146u);
  EXPECT_EQ(rows.back().address, last);

  add(kParts, parts_row(148, "R", 2));
  rows = walk_rows(kParts);
  EXPECT_EQ(core::DBSTAT, -1);
  ASSERT_EQ(rows.size(), 147u);
  EXPECT_EQ(rows.back().words, parts_row(148, "R", 2));
  ASSERT_EQ(f2flsf(0, 1), 1);
  rows = walk_rows(kParts);
  EXPECT_EQ(rows.size(), 147u);
}

}  // namespace
