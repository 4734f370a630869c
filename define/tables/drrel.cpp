// DRREL, dsrel, dscol, dsrow: the frame of the table screen and the table
// name and column row drawn into it.
#include <cstring>

#include "define/tables/tablework.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kNameRow = 8;
constexpr int kTypeRow = 10;
constexpr int kRight = 79;  // the frame's right edge, as the menu boxes

// One frame line: left and right characters, the fill, and `cross` at the
// separator columns between the seven column cells (none when 0).
void frame_line(int row, char left, char fill, char right, char cross) {
  char line[kRight];
  std::memset(line, fill, sizeof line);
  line[0] = left;
  line[kRight - 1] = right;
  if (cross != 0)
    for (int c = 12; c < kRight - 1; c += 11) line[c - 1] = cross;
  ui::setcur(row, 1);
  ui::wrtext(line, kRight);
}

}  // namespace

void DRREL() {
  ui::apxclr(4, 12);
  frame_line(4, '\xC9', '\xCD', '\xBB', 0);      // top: double line
  frame_line(5, '\xBA', ' ', '\xBA', 0);         // table name
  frame_line(6, '\xC7', '\xC4', '\xB6', '\xC2');  // single separator
  frame_line(7, '\xBA', ' ', '\xBA', '\xB3');
  frame_line(8, '\xBA', ' ', '\xBA', '\xB3');     // column names
  frame_line(9, '\xC7', '\xC4', '\xB6', '\xC5');
  frame_line(10, '\xBA', ' ', '\xBA', '\xB3');    // type texts
  frame_line(11, '\xC8', '\xCD', '\xBC', '\xCF');  // bottom: double line
}

void dscol(int pos, int x) {
  const TableWorkArea& t = TableWork;
  char blank9[9];
  core::blank(blank9, 9);
  if (pos < 1 || pos > kMaxTableCols || pos > t.colCount) {
    ui::setcur(kNameRow, x - 1);
    ui::wrtext(blank9, 9);
    ui::setcur(kTypeRow, x - 1);
    ui::wrtext(blank9, 9);
    return;
  }
  char indexed = ' ', computed = ' ';
  markers(indexed, computed);
  bool named = core::lenb(t.colName[pos], 8) > 0;
  char mark = named && t.colIndex[pos] != 0 ? indexed : ' ';
  ui::setcur(kNameRow, x - 1);
  ui::wrtext(&mark, 1);
  ui::wrtext(t.colName[pos], 8);
  mark = t.colType[pos] < 0 ? computed : ' ';
  ui::setcur(kTypeRow, x - 1);
  ui::wrtext(&mark, 1);
  ui::wrtext(t.colTypeText[pos], 8);
}

void dsrow(int first) {
  for (int k = 0; k < 7; ++k) dscol(first + k, 3 + 11 * k);
}

void dsrel() {
  ui::apxclr(14, 23);
  ui::setcur(5, 3);
  ui::wrtext(TableWork.tableName, 8);
  dsrow(1);
}

}  // namespace define
