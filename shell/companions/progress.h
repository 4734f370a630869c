// A progress line for the long work of a companion, shown on standard error
// when that is a terminal (never in a pipe or a log): "WHAT: N UNIT", every
// `every` items, cleared when the work is done.
#pragma once

#include <cstdio>
#include <string>

#include "host/isterm.h"

namespace shell {

class Progress {
 public:
  Progress(std::FILE* err, const std::string& what, const char* unit, long every)
      : err_(err), what_(what), unit_(unit), every_(every), on_(host::is_terminal(err)) {}
  ~Progress() { done(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void at(long n) {
    if (!on_ || n % every_ != 0) return;
    std::fprintf(err_, "\r%s: %ld %s", what_.c_str(), n, unit_);
    std::fflush(err_);
    shown_ = true;
  }
  void done() {
    if (shown_) std::fprintf(err_, "\r%*s\r", static_cast<int>(what_.size()) + 30, "");
    shown_ = false;
  }

 private:
  std::FILE* err_;
  std::string what_;
  const char* unit_;
  long every_;
  bool on_;
  bool shown_ = false;
};

}  // namespace shell
