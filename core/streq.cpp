// The collation compare: texts are compared by the weights of the weight
// table of DEFAULT.MSG, with the characters of the expansion list counting
// as two characters and a shorter text padded with blanks.
#include "core/chrtab.h"

namespace core {
namespace {

// Yields the collation weights of one text in turn.
class Weights {
 public:
  Weights(const char* text, int len) : text_(text), len_(len < 0 ? 0 : len) {}

  bool done() const { return pending_ < 0 && pos_ >= len_; }

  // The next weight; a blank's weight once the text has run out.
  uint8_t next() {
    if (pending_ >= 0) {
      uint8_t c = static_cast<uint8_t>(pending_);
      pending_ = -1;
      return weights()[c];
    }
    if (pos_ >= len_) return weights()[static_cast<uint8_t>(' ')];
    uint8_t c[2];
    if (core::chrexp(static_cast<uint8_t>(text_[pos_++]), c) == 2) pending_ = c[1];
    return weights()[c[0]];
  }

 private:
  const char* text_;
  int len_;
  int pos_ = 0;
  int pending_ = -1;
};

}  // namespace

int strcmpw(const char* a, int alen, const char* b, int blen) {
  Weights wa(a, alen), wb(b, blen);
  while (!wa.done() || !wb.done()) {
    int x = wa.next();
    int y = wb.next();
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool streq(const char* a, const char* b, int len) { return strcmpw(a, len, b, len) == 0; }

}  // namespace core
