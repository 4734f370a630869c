// exprbd and exprow: a compiled expression as a COMPCOLS row, and back.
// The row comes from a file other programs write, so every count, place
// and index in it is checked before anything is taken from it.
#include <cassert>
#include <cstring>

#include "core/le.h"
#include "expr/store/compcols.h"
#include "storage/systables/sysrows.h"
#include "expr/store/expform.h"
#include "expr/store/expwrk.h"
#include "expr/functions/functab.h"
#include "values/types.h"

namespace expr {

namespace {

using core::get16;
using core::put16;

// The words of one VARTEXT text of the row, from its place; false when it
// does not lie in the row after the fixed words or is shorter than `need`
// bytes.
bool text_of(const uint8_t* row, int bytes, storage::VarPlace place, int need, const uint8_t*& p, int& len) {
  const int pos = place.word;
  len = place.bytes;
  if (pos <= kCompColsFixedWords || len < need) return false;
  const int32_t off = 2 * static_cast<int32_t>(pos - 1);
  if (off + len > bytes) return false;
  p = row + off;
  return true;
}

// A constant, reference or function token; the operators are checked with
// the values they take and give below.
bool token_ok(const Token& k, const ExpWrk& w) {
  switch (k.code) {
    case kTokColumn:
    case kTokVariable:
      if (k.value < 1 || k.value > w.nref) return false;
      return (k.code == kTokColumn) == (w.ref[k.value - 1].type > 0) && k.aux == 0;
    case kTokOperator:
      if (k.aux == 1) return k.value == '-';
      return k.aux == 2 && (k.value == '+' || k.value == '-' || k.value == '*' || k.value == '/' ||
                            k.value == '%' || k.value == '^' || k.value == '&');
    case kTokFunction: {
      const int want = exptab_args(k.value);
      if (want < 0 || k.aux < 1 || k.aux > kMaxFuncArgs) return false;
      return want == 0 || want == k.aux;
    }
    case values::kText:
      if (k.aux < 0 || k.aux > 8 * kMaxSlots) return false;
      if (k.aux == 0) return k.value >= 1 && k.value <= w.nslot;
      return k.value >= 1 && k.value - 1 + (k.aux + 7) / 8 <= w.nslot;
    case 1: case 2: case 4: case 5: case 6: case 7:
      return k.value >= 1 && k.value <= w.nslot && k.aux == 0;
    default: return false;
  }
}

// The operands add up to exactly one value.
bool one_value(const ExpWrk& w) {
  int depth = 0;
  for (int i = 0; i < w.ntok; ++i) {
    const Token& k = w.tok[i];
    if (k.code == kTokOperator) {
      const int n = k.aux == 1 ? 1 : 2;
      if (depth < n) return false;
      depth -= n - 1;
    } else if (k.code == kTokFunction) {
      if (depth < k.aux) return false;
      depth -= k.aux - 1;
    } else {
      ++depth;
    }
  }
  return depth == 1;
}

bool ref_ok(const RefEntry& e) {
  const int type = e.type < 0 ? -e.type : e.type;
  if (type < 1 || type > 8) return false;
  if (e.type < 0) return e.position >= 1 && e.length >= 1;  // a variable number
  if (type == values::kVarText) return false;  // never a column operand
  // The column's words lie inside a row.
  const int words = values::is_text_type(type) ? (e.length + 1) / 2 : e.length;
  return e.position >= 1 && e.length >= 1 && e.position - 1 + words <= 2048;
}

// Text pieces and references alternate, starting and ending with text.
bool pool_ok(const ExpWrk& w) {
  int i = 0;
  for (;;) {
    if (i >= w.npool) return false;
    const int n = w.pool[i++];
    if (n < 0 || i + (n + 1) / 2 > w.npool) return false;
    i += (n + 1) / 2;
    if (i == w.npool) return true;
    const int r = w.pool[i++];
    if (r < 1 || r > w.nref) return false;
  }
}

}  // namespace

int exprbd(const char column[8], const char table[8], int16_t* out) {
  const ExpWrk& w = EXPWRK;
  const int t = w.ntok, s = w.nslot, r = w.nref, p = w.npool;
  // Callers hand over a checked expression: the row fits kCompColsMaxWords.
  assert(t >= 1 && t <= kMaxTokens && s >= 0 && s <= kMaxSlots && r >= 0 && r <= kMaxRefs && p >= 0 &&
         p <= kMaxPool);
  // The three texts follow the fixed words, each its count, then its records.
  const int lpol = 6 * t + 8 * s + 4, ltbl = 14 * r + 2, lalg = 2 * p + 2;
  storage::CompColsHead h;
  std::memcpy(h.table, table, 8);
  std::memcpy(h.column, column, 8);
  h.type = w.type;
  h.pol = {static_cast<int16_t>(storage::kCompColsTextWord), static_cast<int16_t>(lpol)};
  h.tbl = {static_cast<int16_t>(h.pol.word + lpol / 2), static_cast<int16_t>(ltbl)};
  h.alg = {static_cast<int16_t>(h.tbl.word + ltbl / 2), static_cast<int16_t>(lalg)};
  const int words = h.alg.word - 1 + lalg / 2;
  uint8_t* b = reinterpret_cast<uint8_t*>(out);
  std::memset(b, 0, 2 * static_cast<size_t>(words));
  storage::ccput(h, b);
  uint8_t* q = b + 2 * (h.pol.word - 1);
  put16(q, t);
  put16(q + 2, s);
  q = form::put_slots(form::put_tokens(q + 4, w), w);
  put16(q, r);
  q = form::put_refs(q + 2, w);
  put16(q, p);
  form::put_pool(q + 2, w);
  return words;
}

int exprow(const uint8_t* row, int bytes) {
  expclr();
  if (row == nullptr || bytes < 2 * kCompColsFixedWords) return -1;
  ExpWrk w;
  const storage::CompColsHead h = storage::ccget(row, bytes);
  std::memcpy(w.name, h.column, 8);
  const int32_t type = h.type;
  if (type < 1 || type > 8) return -1;
  w.type = static_cast<int16_t>(type);
  const uint8_t* pol = nullptr;
  const uint8_t* tbl = nullptr;
  const uint8_t* alg = nullptr;
  int lpol = 0, ltbl = 0, lalg = 0;
  if (!text_of(row, bytes, h.pol, 4, pol, lpol) || !text_of(row, bytes, h.tbl, 2, tbl, ltbl) ||
      !text_of(row, bytes, h.alg, 2, alg, lalg))
    return -1;
  const int t = get16(pol), s = get16(pol + 2), r = get16(tbl), p = get16(alg);
  if (t < 1 || t > kMaxTokens || s < 0 || s > kMaxSlots || r < 0 || r > kMaxRefs || p < 1 || p > kMaxPool)
    return -1;
  if (lpol < 6 * t + 8 * s + 4 || ltbl < 14 * r + 2 || lalg < 2 * p + 2) return -1;
  form::get_slots(form::get_tokens(pol + 4, t, w), s, w);
  form::get_refs(tbl + 2, r, w);
  form::get_pool(alg + 2, p, w);
  for (int i = 0; i < r; ++i)
    if (!ref_ok(w.ref[i])) return -1;
  for (int i = 0; i < t; ++i)
    if (!token_ok(w.tok[i], w)) return -1;
  if (!one_value(w) || !pool_ok(w)) return -1;
  EXPWRK = w;
  return 0;
}

}  // namespace expr
