// F3LIST: the definition list behind F3.  Every visible table name, then
// every visible column name once (with the type of its first occurrence),
// page by page over the current screen, which comes back exactly as it was.
#include <cstdio>
#include <cstring>

#include "define/session/definition.h"
#include "core/shared.h"
#include "storage/catalog/catalog.h"
#include "core/pool.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kBlockWords = 2048;

// The screen copy in a pool block, put back however the list is left.
struct SavedScreen {
  int block = 0;
  int row = 1, col = 1;
  bool take() {
    core::nxtblk(block, 1, kBlockWords);
    uint8_t* p = block != 0 ? core::blkptr(block) : nullptr;
    if (p == nullptr || core::blkbytes(block) < 4000) {
      if (block != 0) core::blkclr(block);
      block = 0;
      return false;
    }
    ui::getcur(row, col);
    ui::savscr(p);
    return true;
  }
  ~SavedScreen() {
    if (block == 0) return;
    if (uint8_t* p = core::blkptr(block)) ui::resscr(p);
    core::blkclr(block);
    ui::setcur(row, col);
  }
};

// A message at row, column 1, underlined with "-" on the next row.
void heading(int row, int number) {
  char text[80];
  int n = ui::msgtxt(text, number, 80);
  ui::setcur(row, 1);
  ui::wrtext(text, n);
  char dashes[80];
  std::memset(dashes, '-', sizeof dashes);
  ui::setcur(row + 1, 1);
  ui::wrtext(dashes, n);
}

// The type text of a column: the name of its absolute type; for TEXT the
// length right-aligned into the last characters.
void type_text(int c, char out[8]) {
  int type = storage::ATTTAB.type[c];
  if (type < 0) type = -type;
  if (type >= 1 && type <= 8) std::memcpy(out, core::TYPNAM[type - 1], 8);
  else core::blank(out, 8);
  if (type == 3) {
    char digits[8];
    int n = std::snprintf(digits, sizeof digits, "%d", storage::ATTTAB.length[c] % 10000);
    if (n > 0 && n <= 4) std::memcpy(out + 8 - n, digits, static_cast<size_t>(n));
  }
}

bool shown_before(int c) {
  for (int e = 1; e < c; ++e)
    if (core::streq(storage::ATTTAB.name[e], storage::ATTTAB.name[c], 8)) return true;
  return false;
}

void wait_key() { ui::spchin(); }

void list() {
  const storage::RelTab& rel = storage::RELTAB;
  const storage::AttTab& att = storage::ATTTAB;
  ui::apxclr(1, 24);
  heading(2, 310);
  if (rel.count < 1) {
    // The first table of a database is stored only when it is left.
    ui::errmsg(ADDING != 0 ? 419 : 22);
    return;
  }
  int row = 4, k = 0;
  for (int t = 1; t <= rel.count && t <= storage::kMaxTables; ++t) {
    if (noshwn(rel.name[t], 0)) continue;
    if (k == 8) {
      k = 0;
      ++row;
    }
    if (row > 21) break;  // 80 names fill rows 4 to 13
    ui::setcur(row, 1 + 10 * k);
    ui::wrtext(rel.name[t], 8);
    ++k;
  }
  heading(row + 2, 311);
  int h = row + 3;
  if (att.count < 1) {
    ui::errmsg(311);
    return;
  }
  int r = h + 1, col = 0;
  for (int c = 1; c <= att.count && c <= storage::kMaxColumns; ++c) {
    if (noshwn(att.name[c], 1) || shown_before(c)) continue;
    if (r > 21) {
      r = h + 1;
      if (++col == 4) {
        ui::setcur(23, 1);
        char text[80];
        int n = ui::msgtxt(text, 312, 80);
        ui::wrtext(text, n);
        wait_key();
        ui::apxclr(h + 1, 23);
        col = 0;
      }
    }
    char entry[18];
    std::memcpy(entry, att.name[c], 8);
    entry[8] = entry[9] = ' ';
    type_text(c, entry + 10);
    ui::setcur(r, 1 + 20 * col);
    ui::wrtext(entry, 18);
    ++r;
  }
  ui::setcur(23, 1);
  wait_key();
}

}  // namespace

void F3LIST() {
  SavedScreen saved;
  if (!saved.take()) return;
  list();
}

}  // namespace define
