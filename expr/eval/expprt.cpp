// expprt: the source text of the expression in EXPWRK, with the current
// names of the columns and variables it refers to.
#include <cstring>

#include "core/text.h"
#include "expr/parse/exprmsg.h"
#include "expr/eval/expval.h"
#include "expr/store/expwrk.h"

namespace expr {

void expprt(char* buf, int& len, int& status) {
  status = 0;
  const int cap = len;
  len = 0;
  const ExpWrk& w = EXPWRK;
  auto put = [&](const char* s, int n) {
    if (len + n > cap) return false;
    if (n > 0) std::memcpy(buf + len, s, static_cast<size_t>(n));
    len += n;
    return true;
  };
  auto refuse = [&] {
    experr(2159);
    status = -1;
  };
  int i = 0;
  while (i < w.npool) {
    // A text piece: its length, then its characters two to a word.
    const int n = w.pool[i++];
    if (n < 0 || i + (n + 1) / 2 > w.npool) return refuse();
    for (int k = 0; k < n; ++k) {
      const uint16_t word = static_cast<uint16_t>(w.pool[i + k / 2]);
      const char c = static_cast<char>(k % 2 == 0 ? word & 0xFF : word >> 8);
      if (!put(&c, 1)) return refuse();
    }
    i += (n + 1) / 2;
    if (i >= w.npool) break;
    // A reference.
    const int r = w.pool[i++];
    if (r < 1 || r > w.nref) return refuse();
    const RefEntry& e = w.ref[r - 1];
    const int nlen = core::lenb(e.name, 8);
    const bool ok = e.type < 0 ? put(".", 1) && put(e.name, nlen)
                               : put("'", 1) && put(e.name, nlen) && put("'", 1);
    if (!ok) return refuse();
  }
}

}  // namespace expr
