// functx: the text functions 27, 29, 30 and 33..45 (text evaluation).
#include "expr/functab.h"

namespace expr {

void functx(int fn, TextWork& work) {
  switch (fn) {
    case 36: {  // the text up to its last non-blank character
      // The argument already starts the work area and its length stops at
      // the last non-blank character.
      const int start = 2 * (work.start[0] - 1);
      for (int i = 0; i < work.length[0]; ++i) work.area[i] = work.area[start + i];
      break;
    }
    default:  // the other text functions come with their family: empty
      work.length[0] = 0;
      break;
  }
}

}  // namespace expr
