// The banner: run expansion, the shift register, centring and the reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/testing.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/banner.h"
#include "shell/reset.h"
#include "support/qdrun.h"

namespace {

using namespace shell;

class Banner : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_all();
    host::start_for_tests(dir_.path());
  }
  static std::string row(uint8_t buf[kBannerRows][kBannerCols], int r) {
    return std::string(reinterpret_cast<char*>(buf[r]), kBannerCols);
  }
  qdtest::TempDir dir_;
};

TEST_F(Banner, RunsExpandIntoRows) {
  // "AAA" / "B" / blank / "CCCCC" then a run too long for the row.
  const uint16_t runs[] = {8, 0x0241, 0x000A, 0x0042, 0x000A, 0x000A, 0x0443, 0xFF44};
  uint8_t buf[kBannerRows][kBannerCols];
  int rows = expand_banner(runs, 8, buf);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(row(buf, 0), "AAA" + std::string(77, ' '));
  EXPECT_EQ(row(buf, 1), "B" + std::string(79, ' '));
  EXPECT_EQ(row(buf, 2), std::string(80, ' '));
  EXPECT_EQ(row(buf, 3), "CCCCC" + std::string(75, 'D'));  // cut at the row end
  EXPECT_EQ(row(buf, 4), std::string(80, ' '));
}

TEST_F(Banner, WordCountLargerThanTheTableIsCut) {
  const uint16_t runs[] = {500, 0x0041};
  uint8_t buf[kBannerRows][kBannerCols];
  EXPECT_EQ(expand_banner(runs, 2, buf), 1);
  EXPECT_EQ(buf[0][0], 'A');
  EXPECT_EQ(buf[0][1], ' ');
}

TEST_F(Banner, BuiltInBannerIsFramed) {
  uint8_t buf[kBannerRows][kBannerCols];
  int rows = expand_banner(BANNER, BANNER[0], buf);
  ASSERT_GE(rows, 14);  // rows 4 and 13 carry the two messages
  EXPECT_EQ(buf[0][0], 201);
  EXPECT_EQ(buf[0][79], 187);
  EXPECT_EQ(buf[rows - 1][0], 200);
  EXPECT_EQ(buf[rows - 1][79], 188);
  for (int r = 1; r < rows - 1; ++r) {
    EXPECT_EQ(buf[r][0], 186) << r;
    EXPECT_EQ(buf[r][79], 186) << r;
  }
  for (int c = 1; c < 79; ++c) EXPECT_EQ(buf[0][c], 205) << c;
}

TEST_F(Banner, ShiftRegisterFeedsBit31XorBit28) {
  uint32_t reg = 0x90000000u;  // bits 31 and 28
  EXPECT_EQ(banner_bit(reg), 1);
  EXPECT_EQ(reg, 0x20000000u);  // 1 XOR 1 = 0 fed in
  EXPECT_EQ(banner_bit(reg), 0);
  EXPECT_EQ(banner_bit(reg), 0);
  EXPECT_EQ(reg, 0x80000000u);
  EXPECT_EQ(banner_bit(reg), 1);
  EXPECT_EQ(reg, 1u);  // 1 XOR 0 = 1 fed in
}

TEST_F(Banner, RandomNumbersAreElevenBitsMostSignificantFirst) {
  uint32_t a = 0xFFE00000u;
  EXPECT_EQ(banner_random(a), 2047);
  uint32_t b = 0x00200000u;
  EXPECT_EQ(banner_random(b), 1);
  uint32_t c = 0x80000000u;
  EXPECT_EQ(banner_random(c), 1024);
}

TEST_F(Banner, SeedComesFromTheTime) {
  host::DosClock t;
  t.hour = 13;
  t.minute = 45;
  t.second = 30;
  t.hundredths = 99;
  EXPECT_EQ(banner_seed(t), (((30u << 8) | 99u) << 16) | ((13u << 8) | 45u));
}

TEST_F(Banner, MessagesAreCentredOnColumn64) {
  uint8_t buf[kBannerRows][kBannerCols];
  std::memset(buf, ' ', sizeof buf);
  banner_center(buf, 4, "ABCD", 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf[3]) + 61, 4), "ABCD");
  banner_center(buf, 13, "ABC", 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf[12]) + 62, 3), "ABC");
  // A text that would reach the right border moves left to keep a blank
  // before it: 32 characters end on column 78.
  std::string title(32, 'T');
  banner_center(buf, 6, title.c_str(), 32);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf[5]) + 46, 32), title);
  EXPECT_EQ(buf[5][45], ' ');
  EXPECT_EQ(buf[5][78], ' ');
  // 30 characters centred on column 64 end on column 78: not moved.
  std::string fits(30, 'F');
  banner_center(buf, 7, fits.c_str(), 30);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf[6]) + 48, 30), fits);
  EXPECT_EQ(buf[6][47], ' ');
  // A text too long for the row is cut inside the frame, never written
  // over it or past it.
  std::string longtext(80, 'L');
  banner_center(buf, 5, longtext.c_str(), 80);
  EXPECT_EQ(buf[4][1], ' ');
  EXPECT_EQ(buf[4][2], 'L');
  EXPECT_EQ(buf[4][77], 'L');
  EXPECT_EQ(buf[4][78], ' ');
  EXPECT_EQ(buf[4][79], ' ');
  EXPECT_EQ(buf[5][0], ' ');
}

int g_taken = 0;
void count_cells(int taken) { g_taken = taken; }

TEST_F(Banner, RevealDrawsEveryCellWhateverTheSeed) {
  for (uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu, 0x80000000u}) {
    host::reset_video();
    uint8_t buf[kBannerRows][kBannerCols];
    int rows = expand_banner(BANNER, BANNER[0], buf);
    banner_center(buf, 4, "TITLE", 5);
    uint8_t want[kBannerRows][kBannerCols];
    std::memcpy(want, buf, sizeof buf);
    g_taken = 0;
    reveal_banner(buf, rows, 0x1E, seed, count_cells);
    EXPECT_EQ(g_taken, rows * 80) << seed;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 80; ++c) {
        host::Cell cell = host::read_cell(r, c);
        EXPECT_EQ(cell.ch, want[r][c]) << seed << " " << r << "," << c;
        if (want[r][c] != ' ') {
          EXPECT_EQ(cell.attr, 0x1E) << r << "," << c;
        }
      }
    }
    int cr = 0, cc = 0;
    host::get_cursor(&cr, &cc);
    EXPECT_EQ(cr, rows);
    EXPECT_EQ(cc, 0);
  }
}

// The cells appear in the order the register gives: each number below the
// cell count names a cell, or the first cell after it not yet drawn
// (cyclically).  The inside of a full frame is drawn cell by cell, so the
// screen shows which cell each step took.
int g_order[kBannerRows * kBannerCols];
bool g_seen[kBannerRows * kBannerCols];
int g_rows = 0;
void record_cell(int taken) {
  for (int r = 1; r < g_rows - 1; ++r)
    for (int c = 1; c < kBannerCols - 1; ++c) {
      const int i = r * kBannerCols + c;
      if (!g_seen[i] && host::read_cell(r, c).ch == 'X') {
        g_seen[i] = true;
        g_order[taken - 1] = i;
      }
    }
}

TEST_F(Banner, RevealTakesTheCellsInTheRegistersOrder) {
  for (int rows : {3, 25}) {
    for (uint32_t seed : {1u, 0x12345678u}) {
      host::reset_video();
      uint8_t buf[kBannerRows][kBannerCols];
      std::memset(buf, 'X', sizeof buf);
      const int cells = rows * kBannerCols;
      // The order by the rule above, walked cell by cell.
      std::vector<int> want;
      std::vector<bool> drawn(static_cast<size_t>(cells));
      uint32_t reg = seed;
      for (int taken = 0; taken < cells; ++taken) {
        int r = banner_random(reg);
        for (int rejected = 0; r >= cells;) {
          if (++rejected > 64) {
            r %= cells;
            break;
          }
          r = banner_random(reg);
        }
        while (drawn[static_cast<size_t>(r)]) r = (r + 1) % cells;
        drawn[static_cast<size_t>(r)] = true;
        want.push_back(r);
      }
      std::fill(std::begin(g_order), std::end(g_order), -1);
      std::fill(std::begin(g_seen), std::end(g_seen), false);
      g_rows = rows;
      reveal_banner(buf, rows, 0x1E, seed, record_cell);
      int inside = 0;
      for (int k = 0; k < cells; ++k) {
        const int r = want[static_cast<size_t>(k)] / kBannerCols, c = want[static_cast<size_t>(k)] % kBannerCols;
        if (r == 0 || r == rows - 1 || c == 0 || c == kBannerCols - 1) continue;  // the frame came first
        ++inside;
        ASSERT_EQ(g_order[k], want[static_cast<size_t>(k)]) << rows << " rows, seed " << seed << ", step " << k;
      }
      EXPECT_EQ(inside, (rows - 2) * (kBannerCols - 2));
    }
  }
}

}  // namespace
