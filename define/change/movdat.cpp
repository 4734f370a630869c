// movdat: converts one stored row into the layout of the table work area.
// Every value of a position comes from its own former column of the same
// table or is null; nothing is written past the target column or the row.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/dbstat.h"
#include "core/text.h"
#include "define/change/chgtab.h"
#include "define/tables/tablework.h"
#include "storage/catalog/catalog.h"
#include "ui/messages/message.h"
#include "values/convert.h"
#include "values/types.h"

namespace define {

int txtwid(int type) {
  switch (type) {
    case values::kInteger: return 10;
    case values::kReal: return 8;
    case values::kDate: return 30;
    case values::kTime: return 20;
    case values::kCurrency: return 26;
    case values::kDouble: return 22;
    default: return 0;
  }
}

namespace {

uint8_t* word_at(int16_t* row, int k) { return reinterpret_cast<uint8_t*>(row + (k - 1)); }
const uint8_t* word_at(const int16_t* row, int k) {
  return reinterpret_cast<const uint8_t*>(row + (k - 1));
}

// Where the source value of a stored column lies.  False when the value is
// absent: a VARTEXT place whose characters lie outside the row, or a fixed
// place past the row's end.
struct Source {
  const uint8_t* bytes = nullptr;
  int length = 0;  // bytes (characters for the text types)
  int type = 0;    // TEXT for both text types
  int stored = 0;  // bytes of a text as stored (a TEXT takes at least 4)
  bool may_be_null = true;  // the four bytes of the numeric null marker are its own
};

// A null value: the numeric marker, or for a text the text marker the
// other programs store for a null text.
bool is_null(const Source& s) {
  return (s.may_be_null && values::isnull(s.bytes)) ||
         (s.type == values::kText && values::txtnul(reinterpret_cast<const char*>(s.bytes), s.stored));
}

bool source_of(int col, const int16_t* row, int words, Source& s) {
  const storage::AttTab& a = storage::ATTTAB;
  int type = std::abs(a.type[col]);
  int wp = a.word_pos[col];
  if (type == values::kVarText) {
    if (wp < 1 || wp + 1 > words) return false;
    // A text whose characters lie in the row is taken, as the check of the
    // database and the listing take it: rows other programs wrote may end
    // with a short text in fewer than two words, or an empty one in none.
    static const uint8_t kNoText[4] = {' ', ' ', ' ', ' '};
    int p = row[wp - 1], len = row[wp];
    if (len < 0 || (len > 0 && (p < 1 || p - 1 + (len + 1) / 2 > words))) return false;
    // Only a text of at least four characters can be the null VARTEXT.
    s.may_be_null = len >= 4;
    s.bytes = len > 0 ? word_at(row, p) : kNoText;
    s.length = len;
    s.type = values::kText;
    s.stored = len;
    return true;
  }
  int size = type == values::kText ? a.length[col] : values::typbyt(type);
  int need = type == values::kText ? std::max(2, (size + 1) / 2) : (size + 1) / 2;
  if (wp < 1 || size <= 0 || wp - 1 + need > words) return false;
  s.bytes = word_at(row, wp);
  s.length = size;
  s.type = type;
  s.stored = std::max(4, size);
  return true;
}

// Adds what converting the (non-null) source s into `got` characters or the
// value at `target` of type `type` lost; `failed`: the target became null.
void count_loss(ColumnLoss& l, const Source& s, int type, const uint8_t* target, int got, bool failed) {
  // conval makes a number out of range null without a status.
  if (failed || (!values::is_text_type(type) && values::isnull(target))) {
    ++l.emptied;
    return;
  }
  const char* text = reinterpret_cast<const char*>(target);
  if (values::is_text_type(type)) {
    if (s.type == values::kText) {
      if (core::lenb(reinterpret_cast<const char*>(s.bytes), s.length) > got) ++l.cut;
      return;
    }
    // A number as a text: kept when the text reads back as the same value
    // (a shorter form of a date is no loss, fewer decimals or asterisks are).
    uint8_t back[8] = {};
    int status = values::attmov(text, got, s.type, back);
    core::DBSTAT = 0;
    int size = values::typbyt(s.type);
    if (status != 0 || values::isnull(back) || std::memcmp(back, s.bytes, static_cast<size_t>(size)) != 0) {
      // The same number in other bytes (a REAL or DOUBLE read back from all
      // its digits) is no loss either.
      if (status != 0 || values::isnull(back) || values::numval(back, s.type) != values::numval(s.bytes, s.type))
        ++l.changed;
    }
    return;
  }
  // The same type is copied; a text read as a number either gives it or is
  // refused (`failed`); a REAL keeps the value to its own precision.
  if (type == s.type || s.type == values::kText || type == values::kReal) return;
  double x = values::numval(s.bytes, s.type), y = values::numval(target, type);
  bool same = s.type == values::kReal ? static_cast<float>(y) == static_cast<float>(x) : y == x;
  if (!same) ++l.changed;
}

}  // namespace

int movdat(int table, const int16_t* old_row, int old_words, int16_t* new_row, int fill) {
  int dirty = kRowWords;
  return movdat(table, old_row, old_words, new_row, fill, dirty);
}

int movdat(int table, const int16_t* old_row, int old_words, int16_t* new_row, int fill, int& dirty,
           ColumnLoss* loss) {
  const TableWorkArea& t = TableWork;
  const storage::RelTab& r = storage::RELTAB;
  std::memset(new_row, 0, sizeof(int16_t) * static_cast<size_t>(std::clamp(dirty, 0, kRowWords)));
  int base = r.first_col[table] - 1;
  int old_count = r.col_count[table];
  int f = fill;
  // Words from the start of new_row whose bytes depend on this row: the
  // fixed places (every row writes all of them the same way, the last one
  // with up to the four bytes of a null past them), and each VARTEXT text
  // as blank-filled before its value goes in.
  int touched = fill + 2;
  auto touch = [&](int words) { touched = std::max(touched, words); };

  for (int i = 1; i <= t.colCount; ++i) {
    core::DBSTAT = 0;
    if (core::lenb(t.colName[i], 8) == 0) continue;
    int d = t.colWordPos[i];
    int type = t.colType[i];
    if (type < 0 && t.exprChanged[i]) continue;  // computed afterwards
    type = std::abs(type);
    uint8_t* target = word_at(new_row, d);
    int cap = t.colLength[i];
    if (type == values::kText) std::memset(target, ' ', static_cast<size_t>(std::max(4, ((cap + 1) / 2) * 2)));

    // A null VARTEXT needs its two place words and two text words.
    auto set_null = [&]() {
      if (type == values::kVarText) {
        touch(f + 3);
        new_row[d - 1] = static_cast<int16_t>(f + 1);
        new_row[d] = 4;
        values::setnul(word_at(new_row, f + 1));
        f += 2;
      } else {
        values::setnul(target);
      }
    };
    if (type == values::kVarText && f > kRowWords - 2) {
      ui::errmsg(321);
      dirty = kRowWords;
      return -1;
    }

    Source s;
    int orig = t.colOrigPos[i];
    if (orig < 1 || orig > old_count || !source_of(base + orig, old_row, old_words, s) ||
        is_null(s)) {
      set_null();
      continue;
    }
    if (type != values::kVarText) {
      int len = cap;
      values::conval(s.bytes, s.length, s.type, type, target, len);
      bool failed = core::DBSTAT != 0;
      // A value that could not be converted is null, stored with the
      // numeric marker like every other null.
      if (type == values::kText && s.type != values::kText &&
          values::txtnul(reinterpret_cast<const char*>(target), len))
        failed = true;
      if (loss != nullptr) count_loss(loss[i], s, type, target, len, failed);
      if (failed) {
        std::memset(target, ' ', static_cast<size_t>(std::max(4, ((cap + 1) / 2) * 2)));
        values::setnul(target);
      }
      continue;
    }

    int len = s.type == values::kText ? core::lenb(reinterpret_cast<const char*>(s.bytes), s.length)
                                      : txtwid(s.type);
    if (f + (len + 1) / 2 > kRowWords) len = (kRowWords - f) * 2;
    uint8_t* text = word_at(new_row, f + 1);
    touch(f + std::max(2, (len + 1) / 2));
    std::memset(text, ' ', static_cast<size_t>(std::max(4, ((len + 1) / 2) * 2)));
    int got = len;
    values::conval(s.bytes, s.type == values::kText ? std::min(len, s.length) : s.length, s.type,
                   values::kVarText, text, got);
    bool failed = core::DBSTAT != 0 ||
                  (s.type != values::kText && values::txtnul(reinterpret_cast<const char*>(text), got));
    if (loss != nullptr) count_loss(loss[i], s, values::kVarText, text, got, failed);
    if (failed) {
      std::memset(text, 0, static_cast<size_t>(std::max(4, ((len + 1) / 2) * 2)));
      set_null();
      continue;
    }
    new_row[d - 1] = static_cast<int16_t>(f + 1);
    new_row[d] = static_cast<int16_t>(got);
    f += (std::max(got, 4) + 1) / 2;
  }
  core::DBSTAT = 0;
  dirty = std::min(std::max(touched, f), kRowWords);
  return f;
}

}  // namespace define
