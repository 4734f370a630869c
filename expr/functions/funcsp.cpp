// funcsp: the text measures of numeric evaluation - 28 (code of the first
// character), 31 (length without trailing blanks) and 32 (position of one
// text in another, by collation weight), over the texts as stored (a
// constant's length, a column's or variable's declared length).
#include "core/lstrng.h"
#include "core/text.h"
#include "expr/functions/functab.h"
#include "values/types.h"

namespace expr {

int funcsp(int fn, const TextArg* args, int n, double& value, int& type) {
  type = 0;
  const int want = fn == 32 ? 2 : 1;
  if ((fn != 28 && fn != 31 && fn != 32) || n != want) return 0;
  for (int k = 0; k < n; ++k)
    if (!values::is_text_type(args[k].type) || args[k].text == nullptr || args[k].len < 0) return 0;
  const TextArg& t = args[0];
  switch (fn) {
    case 28: value = t.len > 0 ? static_cast<unsigned char>(t.text[0]) : 32; break;
    case 31: value = core::lenb(t.text, t.len); break;
    case 32: {
      // Both texts end at their last non-blank character; an empty pattern
      // is found nowhere.
      const int l1 = core::lenb(t.text, t.len);
      const int l2 = core::lenb(args[1].text, args[1].len);
      value = core::lstrng(t.text, 1, l1, args[1].text, l2);
      break;
    }
  }
  type = values::kInteger;
  return 0;
}

}  // namespace expr
