// The row file's address ceiling: rows are addressed by 32-bit byte
// numbers, so an append whose last byte would pass 2^31 - 1 is refused and
// leaves the chain and the file's end as they were.  Rows are an even
// number of bytes from address 1, so the highest end a file reaches is
// 2^31 - 2.  The end is set in memory just below the ceiling; the rows that
// fit are written into a sparse file and read back from it.
#include <cstdint>
#include <fstream>
#include <limits>

#include "row_fixture.h"

namespace {

using namespace rowtest;
using namespace storage;

constexpr int32_t kTop = std::numeric_limits<int32_t>::max() - 1;  // 2^31 - 2
constexpr int32_t kPartsRowBytes = 28;                             // 9 words and the header

class RowLimit : public RowTest {
 protected:
  // Bytes of the row file at a byte address (1 = the first byte).
  std::string file_bytes(int32_t address, int n) {
    host::flush_files();
    std::ifstream in(dir_.file("T2.QDF"), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(address) - 1);
    std::string s(static_cast<size_t>(n), '\0');
    in.read(s.data(), n);
    return in ? s : std::string();
  }
};

TEST_F(RowLimit, TheLastAppendThatFitsEndsAt2To31Less2AndOneMoreIsRefused) {
  const int32_t first = add(kParts, parts_row(1, "FIRST", 1.5));
  ASSERT_EQ(first, 1);
  const std::vector<int16_t> row = parts_row(2, "TOP", 2.5);

  // Two bytes too high: the row would end at byte 2^31.
  F2CTL.end = kTop - kPartsRowBytes + 2;
  int32_t last = first;
  addrow(1, last, row.data(), static_cast<int>(row.size()));
  EXPECT_EQ(core::DBSTAT, core::kDbFileFailed);
  EXPECT_EQ(last, first);
  EXPECT_EQ(F2CTL.end, kTop - kPartsRowBytes + 2);
  ASSERT_EQ(walk_rows(kParts).size(), 1u) << "the first row still ends the chain";
  EXPECT_EQ(core::DBSTAT, -1);

  // Exactly fitting: the row's last byte is byte 2^31 - 2.
  F2CTL.end = kTop - kPartsRowBytes;
  addrow(1, last, row.data(), static_cast<int>(row.size()));
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(last, kTop - kPartsRowBytes + 1);
  EXPECT_EQ(F2CTL.end, kTop);
  RELTAB.last_row[kParts] = last;

  // Even the smallest row is refused now.
  int32_t tail = last;
  const int16_t one = 7;
  addrow(1, tail, &one, 1);
  EXPECT_EQ(core::DBSTAT, core::kDbFileFailed);
  EXPECT_EQ(tail, last);
  EXPECT_EQ(F2CTL.end, kTop);

  // The top row reaches the file at its address and reads back from there.
  ASSERT_EQ(f2flsf(0, 1), 1);
  std::string stored = file_bytes(last, kPartsRowBytes);
  ASSERT_EQ(stored.size(), static_cast<size_t>(kPartsRowBytes));
  const uint8_t* p = reinterpret_cast<const uint8_t*>(stored.data());
  EXPECT_EQ(core::get32(p), 0) << "the top row ends the chain";
  EXPECT_EQ(core::get32(p + 4), first);
  EXPECT_EQ(core::get16(p + 8), 18);
  std::vector<Got> rows = walk_rows(kParts);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].address, last);
  EXPECT_EQ(rows[1].words, row);
}

}  // namespace
