// Token search and replacement over a copy of a date or time picture.
#include "values/pictok.h"

#include <algorithm>

#include "core/lstrng.h"
#include "core/text.h"

namespace values {

// Finds tokens in a picture and swaps them for text. find() claims the span it returns and later
// searches skip claimed spans, so the order of the find() calls decides which token gets contested
// characters. replace() only queues an edit against the original positions, and apply() carries
// the queue out on a copy.
PicTok PicScan::find(const char* tok, int toklen, bool plus_run) {
  PicTok t;
  if (toklen <= 0 || core::lenb(tok, toklen) == 0) return t;  // a blank token is never in use
  const int n = static_cast<int>(pic_.size());
  int from = 1;
  while (from <= n) {
    int p = core::lstrng(pic_.data(), from, n - from + 1, tok, toklen);
    if (p == 0) return t;
    int pos = p - 1;
    int len = toklen;
    if (plus_run)
      while (pos + len < n && pic_[static_cast<size_t>(pos + len)] == '+') ++len;
    bool overlap = false;
    for (const PicTok& c : claimed_)
      if (pos < c.pos + c.len && c.pos < pos + len) overlap = true;
    if (!overlap) {
      t.pos = pos;
      t.len = len;
      claimed_.push_back(t);
      return t;
    }
    // Resuming one character after the taken match, not after its end, still finds a free match
    // that starts inside it.
    from = p + 1;
  }
  return t;
}

void PicScan::replace(const PicTok& t, const std::string& with) {
  if (t.pos >= 0) edits_.push_back({t.pos, t.len, with});
}

std::string PicScan::apply() {
  std::string s = pic_;
  // Working from the highest position down keeps the positions still to be edited valid when a
  // replacement changes the length.
  std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.pos > b.pos; });
  for (const Edit& e : edits_) s.replace(static_cast<size_t>(e.pos), static_cast<size_t>(e.len), e.with);
  return s;
}

std::string zpad(long value, int n) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(s.size()) < n) s.insert(0, static_cast<size_t>(n) - s.size(), '0');
  return s;
}

}  // namespace values
