// The text-function work area: its size and the layout of the arguments.
#include "expr/functions/txarea.h"

#include <algorithm>
#include <cstring>

#include "core/le.h"
#include "core/text.h"
#include "values/types.h"

namespace expr {

// Sizes the work area and lays a call's arguments into it one after another, recording type,
// 1-based start word and length so that functx can find them.
int txsize(int longest) { return std::clamp(longest + 50, kTxMinWords, kTxMaxWords); }

bool txarea(TextWork& w, const TxArg* args, int n) {
  if (n < 0 || n > kMaxTextArgs || w.area == nullptr) return false;
  w.count = n;
  int next = 1;  // next free word, 1-based
  for (int k = 0; k < n; ++k) {
    const TxArg& a = args[k];
    w.type[k] = a.type;
    w.start[k] = next;
    uint8_t* dst = w.area + 2 * (next - 1);
    if (values::is_text_type(a.type)) {
      int len = 0;
      if (!a.null) len = std::max(1, a.text == nullptr ? 0 : core::lenb(a.text, a.len));
      // Five characters take 3 words, the spare byte staying blank from the memset; an all-blank
      // text still takes 1 word, while a null one takes none and shares its start with the next
      // argument.
      const int words = (len + 1) / 2;
      if (next - 1 + words > w.size) return false;
      std::memset(dst, ' ', static_cast<size_t>(2 * words));
      if (a.text != nullptr && a.len > 0) std::memcpy(dst, a.text, static_cast<size_t>(std::min(len, a.len)));
      w.length[k] = len;
      next += words;
    } else {
      if (next - 1 + 4 > w.size) return false;
      core::putf64(dst, a.null ? 0.0 : a.value);
      w.length[k] = a.null ? 0 : 1;
      next += 4;
    }
  }
  return true;
}

}  // namespace expr
