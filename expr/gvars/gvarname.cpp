// Finding a variable by name (or the name of a number), and reading its
// type, length, position and value.
#include <cstring>

#include "core/le.h"
#include "core/pool.h"
#include "core/text.h"
#include "expr/gvars/gvar.h"
#include "ui/messages/message.h"
#include "values/dates.h"
#include "values/types.h"

namespace expr {

namespace {
// Looks variables up by name or number and reads their entries. find scans the names in number
// order and returns 0 for no match, which gvname relies on for both the plain and the alternate
// search. gvinfo, gvget and gvers check the number's range, then go through gvptr to the type
// word, length word and value.
int find(const char name[8]) {
  for (int k = 1; k <= GVCTL.count; ++k)
    if (core::streq(name, gvar_detail::name_of(k), 8)) return k;
  return 0;
}
}  // namespace

int gvname(char name[8], int& number) {
  if (GVCTL.count == 0) return 1;
  if (core::lenb(name, 8) == 0) {
    if (number < 1 || number > GVCTL.count) return 1;
    std::memcpy(name, gvar_detail::name_of(number), 8);
    return 0;
  }
  if (int k = find(name)) {
    number = k;
    return 0;
  }
  if (name[0] != '%') return 1;
  // A short "%" name is tried once more as its alternate: "-" and a digit.
  const int n = core::lenb(name, 8);
  const int suffix = core::get16(GVSUFX + 90);
  // The name must leave two of its 8 places for the "-" and the digit: with suffix 3, "%AB" is
  // tried as "%AB-3".
  if (n > 6 || suffix < 0 || suffix > 9) return 1;
  char alt[8];
  core::setfield(alt, 8, name, n);
  alt[n] = '-';
  alt[n + 1] = static_cast<char>('0' + suffix);
  if (int k = find(alt)) {
    number = k;
    return 0;
  }
  return 1;
}

int gvinfo(int number, int& type, int& length, int& position) {
  if (number < 1 || number > GVCTL.count) return -1;
  const int p = gvptr(number);
  type = core::POOL[p];
  length = core::POOL[p + 1];
  position = p + 2;
  // The fresh date is stored in the entry itself, so gvget, which does not refresh, returns it
  // when called after gvinfo.
  if (number == 1 && type == values::kDate) core::put32(gvbytes(position), values::qddate());
  if (number == 2 && type == values::kTime) core::put32(gvbytes(position), values::qdtime());
  return 0;
}

void gvget(int number, void* dest) {
  if (number < 1 || number > GVCTL.count) return;
  const int p = gvptr(number);
  const int length = core::POOL[p + 1];
  std::memcpy(dest, gvbytes(p + 2), static_cast<size_t>(length));
}

void gvers(int number) {
  if (number < 1 || number > GVCTL.count) return;
  const int p = gvptr(number);
  const int type = core::POOL[p];
  const int length = core::POOL[p + 1];
  std::memset(gvbytes(p + 2), values::is_text_type(type) ? ' ' : 0, static_cast<size_t>(length));
}

}  // namespace expr
