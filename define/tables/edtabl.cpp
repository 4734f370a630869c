// EDTABL: the editing keys of the column row (insert, delete, move) and the
// scrolling of its seven visible positions.
#include <algorithm>

#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

// Opens an empty position at pos; 0 when the row is full.
int insert_at(int pos) {
  TableWorkArea& t = TableWork;
  if (t.colCount >= kMaxTableCols) return 0;
  if (pos > t.colCount) {
    ui::beep();
    return pos;
  }
  for (int k = t.colCount; k >= pos; --k) movpos(k, k + 1);
  // The moved entry still sits at pos: make it empty without releasing the
  // expression that now belongs to pos + 1.
  t.exprHandle[pos] = 0;
  clrpos(pos);
  ++t.colCount;
  sctabl();
  return pos;
}

// Shifts the positions after pos one to the left and clears the last one.
void close_gap(int pos) {
  TableWorkArea& t = TableWork;
  for (int k = pos; k < t.colCount; ++k) movpos(k + 1, k);
  t.exprHandle[t.colCount] = 0;  // moved down, not released
  clrpos(t.colCount);
  --t.colCount;
  sctabl();
}

void delete_at(int pos) {
  TableWorkArea& t = TableWork;
  if (pos > t.colCount) {
    ui::beep();
    return;
  }
  if (chkatt(pos) == -1) {
    ui::msgvar_text(0, t.colName[pos], 8, 325);
    ui::errmsg(325);
    return;
  }
  if (core::lenb(t.colName[pos], 8) > 0 && storage::okremc(t.colName[pos], t.origTableName) == 0) {
    ui::errmsg(329);
    return;
  }
  int status = 0;
  dsput(pos, status);
  if (status == 1) return;
  close_gap(pos);
}

}  // namespace

void EDTABL(int pos, int& newPos, int& x, int key) {
  const ui::KeyCod& kc = ui::KEYCOD;
  TableWorkArea& t = TableWork;
  int first = pos - (x - 3) / 11;
  newPos = pos;
  if (key == kCancelPosition) {
    clrpos(pos);
    sctabl();
  } else if (key == kc.f[1]) {
    newPos = insert_at(pos);
  } else if (key == kc.f[2]) {
    delete_at(pos);
  } else if (key == kc.tab || key == kc.right) {
    if (pos >= kMaxTableCols) {
      ui::beep();
    } else {
      newPos = pos + 1;
      x += 11;
      if (x > 69) {
        x = 69;
        ++first;
      }
    }
  } else if (key == kc.shift_tab || key == kc.left) {
    if (pos <= 1) {
      ui::beep();
    } else {
      newPos = pos - 1;
      x -= 11;
      if (x < 3) {
        x = 3;
        --first;
      }
    }
  } else if (key == kc.home) {
    if (pos == 1) {
      ui::beep();
    } else {
      newPos = 1;
      x = 3;
      first = 1;
    }
  } else if (key == kc.end) {
    if (pos > t.colCount) {
      ui::beep();
    } else {
      newPos = std::min<int>(t.colCount + 1, kMaxTableCols);
      first = std::max(1, newPos - 6);
      x = 3 + 11 * (newPos - first);
    }
  } else if (key == kc.f[7] && core::DEBUGL.level > 3) {
    // The dump facility does nothing.
  } else {
    ui::beep();
  }
  if (newPos != 0) dsrow(newPos - (x - 3) / 11);
  else dsrow(first);
}

}  // namespace define
