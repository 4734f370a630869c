// Finding the tokens of a date or time picture: each token is searched by
// collation weight and may not overlap a token found before it.
#pragma once

#include <string>
#include <vector>

namespace values {

struct PicTok {
  int pos = -1;  // 0-based; -1 = absent
  int len = 0;
};

class PicScan {
 public:
  explicit PicScan(std::string pic) : pic_(std::move(pic)) {}
  const std::string& text() const { return pic_; }
  // The first free occurrence of `tok` (toklen characters); with
  // `plus_run` the token's length grows over the "+" characters after it.
  PicTok find(const char* tok, int toklen, bool plus_run = false);
  // Queues a replacement of a found token; apply() performs them all.
  void replace(const PicTok& t, const std::string& with);
  std::string apply();

 private:
  struct Edit {
    int pos, len;
    std::string with;
  };
  std::string pic_;
  std::vector<PicTok> claimed_;
  std::vector<Edit> edits_;
};

// Two digits (or `n` digits) with leading zeros.
std::string zpad(long value, int n);

}  // namespace values
