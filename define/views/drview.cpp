// drview and dcview: the view screen.  Row 5 holds the name (the name
// field of the table screens), row 7 the view's tables, rows 9..20 the
// column grid: seven columns a row, each with the tables that provide it
// beneath, fourteen columns a page.
#include <cstring>

#include "define/views/views.h"
#include "core/shared.h"
#include "core/text.h"
#include "ui/screen/screen.h"

namespace define {

namespace {

constexpr int kTableRow = 7;
constexpr int kGridRow = 9;
constexpr int kPerRow = 7;
constexpr int kPerPage = 14;
constexpr int kCellWidth = 11;

void frame(int row, uint8_t ch) {
  char line[80];
  std::memset(line, static_cast<char>(ch), 80);
  ui::setcur(row, 1);
  ui::wrtext(line, 80);
}

void cell(int row, int col, const char* text, bool highlight) {
  ui::setcur(row, col);
  if (highlight) ui::wrtattr(text, 1, 8, ui::revatt(static_cast<uint8_t>(core::COLORS.attr)));
  else ui::wrtext(text, 8);
}

}  // namespace

void dcview() {
  ui::apxclr(kTableRow, kTableRow);
  for (int j = 0; j < kViewTables; ++j)
    cell(kTableRow, 3 + 12 * j, ViewWork.tableNames[j], VWCUR.area == 1 && VWCUR.table == j + 1);
  ui::apxclr(kGridRow, kGridRow + 11);
  const int cur = VWCUR.column < 1 ? 1 : VWCUR.column;
  const int first = (cur - 1) / kPerPage * kPerPage;
  for (int k = first; k < first + kPerPage && k < VIEWST.columnCount; ++k) {
    const int row = kGridRow + (k - first) / kPerRow * 6;
    const int col = 3 + (k - first) % kPerRow * kCellWidth;
    cell(row, col, ViewWork.columnNames[k], VWCUR.area == 0 && VWCUR.column == k + 1);
    int r = row + 1;
    for (int j = 0; j < kViewTables; ++j)
      if (ViewWork.columnTables[k][j] != 0) cell(r++, col, ViewWork.tableNames[j], false);
  }
}

void drview() {
  ui::apxclr(2, 23);
  frame(4, 205);
  ui::setcur(5, 3);
  ui::wrtext(ViewWork.viewName, 8);
  frame(6, 196);
  frame(8, 196);
  dcview();
}

}  // namespace define
