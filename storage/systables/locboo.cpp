// locboo: the operator code of a condition's operator text.
#include <cstring>

#include "core/chrtab.h"
#include "core/shared.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"

namespace storage {

// Keywords are tried before symbols, and only their first two characters are compared. A symbol or
// two-letter form gives 3 to 8 by its place in the tables below, and text that matches nothing
// gives 0.
int locboo(const char* text, int len) {
  if (text == nullptr || len < 1) return 0;
  char t[8];
  core::setfield(t, 8, text, len);
  const struct {
    int keyword;
    int code;
  } words[] = {{37, 1}, {38, 2}, {39, 9}, {136, 10}};
  for (const auto& w : words) {
    const char* k = core::keyword(w.keyword);
    if (core::lenb(k, 8) > 0 && core::streq(t, k, 2)) return w.code;
  }

  // A trailing A adds 10: ">=A" drops to ">=", found at index 3, and returns 3 + 3 + 10 = 16.
  int n = core::lenb(t, 4);
  int extra = 0;
  if (n > 0 && (t[n - 1] == 'A' || t[n - 1] == 'a')) {
    --n;
    extra = 10;
  }
  if (n < 1 || n > 2) return 0;
  char op[2] = {' ', ' '};
  std::memcpy(op, t, static_cast<size_t>(n));
  static const char kSymbols[6][3] = {"= ", "<>", "> ", ">=", "< ", "<="};
  static const char kLetters[6][3] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
  for (int k = 0; k < 6; ++k)
    if (std::memcmp(op, kSymbols[k], 2) == 0 || core::streq(op, kLetters[k], 2))
      return k + 3 + extra;
  return 0;
}

}  // namespace storage
