// RELFIL: the table-name field of the table and view screens.
#include <algorithm>
#include <cstring>

#include "define/session/definition.h"
#include "define/tables/exprlink.h"
#include "define/tables/tablework.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

// Runs the entry field for a table name: RELFIL edits a private copy and writes it to the caller's
// buffer only once refusal accepts it. Esc therefore leaves the caller's name as it was, and that
// name is painted back on the way out. Shift-F5 reloads the screen and goes on editing.
void (*RELFIL_VIEW_RELOAD)() = nullptr;

namespace {

// The checks on an entered name; the message number that refuses it, or 0.
int refusal(const char name[8], int len, int tableNo) {
  const storage::RelTab& r = storage::RELTAB;
  // Skipping tableNo lets a table keep its own name; with tableNo 0 every catalog entry counts,
  // since k starts at 1.
  for (int k = 1; k <= r.count; ++k)
    if (k != tableNo && core::streq(r.name[k], name, 8)) return 256;
  // A name of one or two characters is tested with its trailing blanks, as three characters.
  if (isresv(name, std::max(3, len)) || systbl(name)) return 257;
  return 0;
}

}  // namespace

void RELFIL(char name[8], int& result, int tableNo, int mode) {
  const ui::KeyCod& kc = ui::KEYCOD;
  uint8_t attr = ui::revatt(static_cast<uint8_t>(core::COLORS.attr));
  char field[8];
  std::memcpy(field, name, 8);
  ui::bld24(29);
  ui::bottom();
  int len = core::lenb(field, 8);
  for (;;) {
    ui::setcur(5, 3);
    ui::wrtattr(field, 1, 8, attr);
    ui::setcur(5, 3);
    int key = 0;
    ui::readxx(field, 8, len, key, attr, ui::kReplaceName);
    len = core::lenb(field, 8);
    if (key == kc.esc) {
      result = key;
      break;
    }
    if (key == ui::kHelpKey) {
      ui::apxhlp("119", 0, 0, 0);
      continue;
    }
    if (key == kc.f[3]) {
      F3LIST();
      continue;
    }
    if (key == kc.shift_f[5]) {
      if (mode == 1) {
        (void)ldrel();
        DRREL();
        // When name is the work area's own buffer, ldrel has already refilled it; otherwise the
        // caller's name replaces the one ldrel loaded.
        if (name != TableWork.tableName) std::memcpy(TableWork.tableName, name, 8);
        dsrel();
        // As on a column name: nothing of this screen's changes is kept.
        clrds();
        COLCUR = ColumnCursor{};
      } else if (RELFIL_VIEW_RELOAD != nullptr) {
        RELFIL_VIEW_RELOAD();
      }
      std::memcpy(field, name, 8);
      len = core::lenb(field, 8);
      continue;
    }
    if ((key == kc.f[7] || key == kc.f[8]) && core::DEBUGL.level > 3) continue;
    if (key != 0 && key != kc.pgdn && key != kc.down) {
      ui::beep();
      continue;
    }
    if (len == 0) {
      ui::beep();
      continue;
    }
    int refused = refusal(field, len, tableNo);
    if (refused != 0) {
      ui::errmsg(refused);
      continue;
    }
    std::memcpy(name, field, 8);
    // Key 0 returns the name's length; PgDn and Down return their key code instead.
    result = key == 0 ? len : key;
    break;
  }
  ui::setcur(5, 3);
  ui::wrtext(name, 8);
}

}  // namespace define
