// The start-up banner: a run-length table of screen characters in a frame,
// the two title messages, and the random reveal of its cells.
#include "shell/banner.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "host/dos/dos.h"
#include "host/session.h"
#include "host/terminal/video.h"
#include "shell/globals.h"
#include "ui/messages/message.h"

namespace shell {

// Word 0: the number of words; then runs of (repeat - 1) << 8 | character.
// Character 10 ends a row.  A database drawn as a cylinder holding a table,
// inside a double frame.
const uint16_t BANNER[] = {
    0x00CC, 0x00C9, 0x4DCD, 0x00BB, 0x000A, 0x00BA, 0x4D20, 0x00BA, 0x000A, 0x00BA,
    0x0A20, 0x03DC, 0x0FDB, 0x03DC, 0x2A20, 0x00BA, 0x000A, 0x00BA, 0x0620, 0x00DC,
    0x02DB, 0x02DF, 0x1120, 0x02DF, 0x02DB, 0x00DC, 0x2620, 0x00BA, 0x000A, 0x00BA,
    0x0520, 0x01DB, 0x00DC, 0x1B20, 0x00DC, 0x01DB, 0x2520, 0x00BA, 0x000A, 0x00BA,
    0x0520, 0x00DB, 0x00DF, 0x02DB, 0x02DC, 0x1120, 0x02DC, 0x02DB, 0x00DF, 0x00DB,
    0x2520, 0x00BA, 0x000A, 0x00BA, 0x0520, 0x00DB, 0x0320, 0x02DF, 0x0FDB, 0x02DF,
    0x0420, 0x00DB, 0x2620, 0x00BA, 0x000A, 0x00BA, 0x0520, 0x00DB, 0x0120, 0x00DA,
    0x07C4, 0x00C2, 0x07C4, 0x00C2, 0x06C4, 0x00BF, 0x0120, 0x00DB, 0x2620, 0x00BA,
    0x000A, 0x00BA, 0x0520, 0x00DB, 0x0120, 0x00B3, 0x07B2, 0x00B3, 0x07B2, 0x00B3,
    0x06B2, 0x00B3, 0x0120, 0x00DB, 0x2620, 0x00BA, 0x000A, 0x00BA, 0x0520, 0x00DB,
    0x0120, 0x00C3, 0x07C4, 0x00C5, 0x07C4, 0x00C5, 0x06C4, 0x00B4, 0x0120, 0x00DB,
    0x2620, 0x00BA, 0x000A, 0x00BA, 0x0520, 0x00DB, 0x0120, 0x00B3, 0x07B0, 0x00B3,
    0x07B0, 0x00B3, 0x06B0, 0x00B3, 0x0120, 0x00DB, 0x2620, 0x00BA, 0x000A, 0x00BA,
    0x0520, 0x00DB, 0x0120, 0x00B3, 0x07B0, 0x00B3, 0x07B0, 0x00B3, 0x06B0, 0x00B3,
    0x0120, 0x00DB, 0x2620, 0x00BA, 0x000A, 0x00BA, 0x0520, 0x00DB, 0x0120, 0x00B3,
    0x07B0, 0x00B3, 0x07B0, 0x00B3, 0x06B0, 0x00B3, 0x0120, 0x00DB, 0x2620, 0x00BA,
    0x000A, 0x00BA, 0x0520, 0x00DB, 0x0120, 0x00C0, 0x07C4, 0x00C1, 0x07C4, 0x00C1,
    0x06C4, 0x00D9, 0x0120, 0x00DB, 0x2620, 0x00BA, 0x000A, 0x00BA, 0x0520, 0x00DF,
    0x01DB, 0x02DC, 0x1320, 0x02DC, 0x01DB, 0x00DF, 0x2720, 0x00BA, 0x000A, 0x00BA,
    0x0820, 0x02DF, 0x13DB, 0x02DF, 0x2A20, 0x00BA, 0x000A, 0x00BA, 0x4D20, 0x00BA,
    0x000A, 0x00C8, 0x4DCD, 0x00BC,
};
static_assert(sizeof BANNER / sizeof BANNER[0] == 0x00CC);

int expand_banner(const uint16_t* runs, int nwords, uint8_t buf[kBannerRows][kBannerCols]) {
  std::memset(buf, ' ', kBannerRows * kBannerCols);
  int n = runs[0];
  if (n > nwords) n = nwords;
  int row = 0, col = 0, last_row = 0;
  for (int k = 1; k < n && row < kBannerRows; ++k) {
    uint8_t ch = static_cast<uint8_t>(runs[k] & 0xFF);
    int count = (runs[k] >> 8) + 1;
    last_row = row;
    if (ch == 10) {
      ++row;
      col = 0;
      continue;
    }
    for (int i = 0; i < count && col < kBannerCols; ++i) buf[row][col++] = ch;
  }
  return n > 1 ? last_row + 1 : 0;
}

int banner_bit(uint32_t& reg) {
  uint32_t out = reg >> 31;
  uint32_t feed = out ^ ((reg >> 28) & 1);
  reg = (reg << 1) | feed;
  return static_cast<int>(out);
}

int banner_random(uint32_t& reg) {
  int r = 0;
  for (int i = 0; i < 11; ++i) r = (r << 1) | banner_bit(reg);
  return r;
}

uint32_t banner_seed(const host::DosClock& t) {
  uint32_t high = static_cast<uint32_t>(((t.second & 0xFF) << 8) | (t.hundredths & 0xFF));
  uint32_t low = static_cast<uint32_t>(((t.hour & 0xFF) << 8) | (t.minute & 0xFF));
  return (high << 16) | low;
}

void banner_center(uint8_t buf[kBannerRows][kBannerCols], int row1, const char* text, int len) {
  if (row1 < 1 || row1 > kBannerRows || len <= 0) return;
  // Centred on column 64, but kept off the frame: at least one blank
  // between the text and either border.
  constexpr int kFirst = 2, kLast = kBannerCols - 3;  // 0-based, inside
  int start = 64 - len / 2 - 1;
  if (start + len - 1 > kLast) start = kLast - len + 1;
  if (start < kFirst) start = kFirst;
  for (int i = 0; i < len; ++i) {
    int c = start + i;
    if (c <= kLast) buf[row1 - 1][c] = static_cast<uint8_t>(text[i]);
  }
}

void reveal_banner(uint8_t buf[kBannerRows][kBannerCols], int rows, uint8_t attr,
                   uint32_t seed, void (*after_cell)(int taken)) {
  if (rows <= 0) return;
  if (rows > kBannerRows) rows = kBannerRows;
  // The frame first: the first and last rows, the first and last columns.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kBannerCols; ++c) {
      bool frame = r == 0 || r == rows - 1 || c == 0 || c == kBannerCols - 1;
      if (!frame) continue;
      host::write_cell(r, c, buf[r][c], attr);
      buf[r][c] = ' ';
    }
  }
  const int cells = rows * kBannerCols;
  // The next cell not yet drawn, at or after each cell (cyclically): a cell
  // drawn points past itself, and a lookup shortens the paths it walks, so
  // the first free cell after a random one costs no walk over a long run of
  // drawn ones.
  int next[kBannerRows * kBannerCols];
  for (int i = 0; i < cells; ++i) next[i] = i;
  auto free_from = [&](int i) {
    int f = i;
    while (next[f] != f) f = next[f];
    while (next[i] != f) {
      int up = next[i];
      next[i] = f;
      i = up;
    }
    return f;
  };
  uint32_t reg = seed;
  for (int taken = 0; taken < cells; ++taken) {
    int r = banner_random(reg);
    int rejected = 0;
    while (r >= cells) {
      // A register that keeps giving numbers out of range must not hang
      // the start-up.
      if (++rejected > 64) {
        r %= cells;
        break;
      }
      r = banner_random(reg);
    }
    r = free_from(r);
    next[r] = (r + 1) % cells;
    uint8_t ch = buf[r / kBannerCols][r % kBannerCols];
    if (ch != ' ') host::write_cell(r / kBannerCols, r % kBannerCols, ch, attr);
    if (after_cell != nullptr) after_cell(taken + 1);
  }
  host::set_cursor(rows < host::kRows ? rows : host::kRows - 1, 0);
}

namespace {

// In the terminal the reveal is shown as it happens.
void animate(int taken) {
  if (taken % 24 != 0) return;
  host::present();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void show_banner() {
  char title[40];
  char name[80];
  int tlen = ui::msgtxt(title, 2273, 40);
  int nlen = ui::msgtxt(name, 200, 80);
  uint8_t buf[kBannerRows][kBannerCols];
  int rows = expand_banner(BANNER, static_cast<int>(sizeof BANNER / sizeof BANNER[0]), buf);
  banner_center(buf, 4, title, tlen);
  banner_center(buf, 13, name, nlen);
  bool live = !host::headless();
  reveal_banner(buf, rows, static_cast<uint8_t>(core::COLORS.attr),
                banner_seed(host::clock_now()), live ? animate : nullptr);
  host::present();
  // The banner stays up for a moment before the main menu replaces it.
  if (live) std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

}  // namespace shell
