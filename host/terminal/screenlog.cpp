// Screen log: text snapshots of the screen buffer appended to a file.
#include "host/terminal/screenlog.h"

#include <cstdio>

#include "host/terminal/cp437.h"

namespace host {
namespace {

std::FILE* g_log = nullptr;
int g_count = 0;
// Holds the last body without its "#screen N " prefix, since the rising number would make equal
// screens compare as different.
std::string g_last;

}  // namespace

std::string row_text(const Cell* cells, int row) {
  std::string s;
  if (row < 0 || row >= kRows) return s;
  int end = kCols;
  // A zero byte counts as blank like a space; colours are ignored, so a row of coloured spaces
  // gives an empty string.
  auto blank = [](uint8_t ch) { return ch == ' ' || ch == 0; };
  while (end > 0 && blank(cells[row * kCols + end - 1].ch)) --end;
  for (int c = 0; c < end; ++c) s += cp437_utf8(cells[row * kCols + c].ch);
  return s;
}

std::string snapshot_body(const Cell* cells, int cursor_row, int cursor_col) {
  std::string s = "row " + std::to_string(cursor_row + 1) + " col " +
                  std::to_string(cursor_col + 1) + "\n";
  for (int r = 0; r < kRows; ++r) {
    s += row_text(cells, r);
    s += '\n';
  }
  return s;
}

bool open_screen_log(const std::string& path) {
  // Closing first releases an earlier file and resets the count and last body, even if the open
  // below fails.
  close_screen_log();
  g_log = std::fopen(path.c_str(), "a");
  return g_log != nullptr;
}

void close_screen_log() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
  g_count = 0;
  g_last.clear();
}

bool screen_log_open() { return g_log != nullptr; }

void screen_log_snapshot() {
  if (!g_log) return;
  int row, col;
  get_cursor(&row, &col);
  std::string body = snapshot_body(video_memory(), row, col);
  // The body includes the cursor position, so moving from row 4 to row 5 logs a new snapshot even
  // with unchanged text.
  if (g_count > 0 && body == g_last) return;
  ++g_count;
  std::string text = "#screen " + std::to_string(g_count) + " " + body;
  std::fwrite(text.data(), 1, text.size(), g_log);
  std::fflush(g_log);
  g_last = std::move(body);
}

}  // namespace host
