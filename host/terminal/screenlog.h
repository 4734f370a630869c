// The screen log of headless runs: before each wait for a key, when the
// screen differs from the last snapshot, one line "#screen N row R col C"
// (N counts snapshots from 1, R and C are the 1-based cursor) and the 25
// rows as UTF-8 text without trailing blanks.
#pragma once

#include <string>

#include "host/terminal/video.h"

namespace host {

// One row of a screen as UTF-8 text, trailing blanks removed.
std::string row_text(const Cell* cells, int row);
// The snapshot without its "#screen N " prefix: "row R col C\n" and the rows,
// each ending in a newline.  Rows and columns here are 0-based.
std::string snapshot_body(const Cell* cells, int cursor_row, int cursor_col);

// Opens `path` for appending; snapshots are counted from 1 again.
[[nodiscard]] bool open_screen_log(const std::string& path);
void close_screen_log();
// Kept for completeness: the program itself does not call it.
[[nodiscard]] bool screen_log_open();
// Appends a snapshot of the screen buffer when it differs from the last one.
// Written and flushed at once, so a killed program still leaves its log.
void screen_log_snapshot();

}  // namespace host
