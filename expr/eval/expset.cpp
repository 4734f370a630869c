// expset: builds the lower-case table FOLD.  ASCII letters fold to their
// lower-case forms; a character of 128 and above folds to its collation
// weight, or, when another character shares that weight, the pair folds to
// the one of the two that is not the weight itself.
#include <cstring>

#include "core/reset_registry.h"
#include "expr/eval/fold.h"
#include "ui/messages/message.h"

namespace expr {

uint8_t FOLD[256];

void expset() {
  const uint8_t* w = core::weights();
  for (int c = 0; c < 256; ++c) {
    if (c >= 'A' && c <= 'Z')
      FOLD[c] = static_cast<uint8_t>(c + 32);
    else if (c < 128)
      FOLD[c] = static_cast<uint8_t>(c);
    else
      FOLD[c] = ' ';
  }
  for (int c = 128; c <= 254; ++c) {
    if (FOLD[c] != ' ') continue;
    uint8_t weight = w[c];
    int d = c + 1;
    while (d <= 255 && w[d] != weight) ++d;
    if (d > 255) {
      FOLD[c] = weight;
      continue;
    }
    uint8_t x = static_cast<uint8_t>(c == weight ? d : c);
    FOLD[c] = x;
    FOLD[d] = x;
  }
}

void reset_fold() { std::memset(FOLD, ' ', sizeof FOLD); }

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kExpr, "fold", reset_fold);
}  // namespace

}  // namespace expr
