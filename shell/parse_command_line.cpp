// parse_command_line: the words of the DOS command tail.  Options set the
// diagnostics level, the colours, the screen-write method, the hand-over
// request and the banner; a word that is not an option names a keystroke
// playback file.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "shell/globals.h"

namespace shell {

namespace {

constexpr int kMaxWords = 10;

// Splits the tail at blanks; a word that begins with a double quote runs to
// the next double quote, and both quotes are dropped.
std::vector<std::string> split_words(const char* tail) {
  std::vector<std::string> words;
  const char* p = tail;
  while (*p != '\0' && static_cast<int>(words.size()) < kMaxWords) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    std::string w;
    if (*p == '"') {
      ++p;
      while (*p != '\0' && *p != '"') w += *p++;
      if (*p == '"') ++p;
    } else {
      while (*p != '\0' && *p != ' ' && *p != '\t') w += *p++;
    }
    words.push_back(w);
  }
  return words;
}

// A decimal number with an optional sign; false when no digit is there.
bool number(const char*& p, int& out) {
  bool neg = false;
  if (*p == '-' || *p == '+') neg = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (v < 100000) v = v * 10 + (*p - '0');
    ++p;
  }
  out = static_cast<int>(neg ? -v : v);
  return true;
}

int method_of(int n) {
  n &= 3;
  return n <= 2 ? n : 2;  // only methods 0, 1 and 2 exist
}

}  // namespace

int parse_command_line(const char* tail, char name80[80]) {
  int result = 1;  // bit 0: show the banner
  int want_fg = core::COLORS.fg;
  int want_bg = core::COLORS.bg16 / 16;
  for (const std::string& word : split_words(tail == nullptr ? "" : tail)) {
    if (word.empty()) continue;
    if (word[0] != '-') {
      // With several names each is copied over the start of the same buffer.
      int n = static_cast<int>(word.size());
      std::memcpy(name80, word.data(), static_cast<size_t>(n < 80 ? n : 80));
      continue;
    }
    if (word.size() < 2) continue;
    const char* v = word.c_str() + 2;
    int n = 0;
    switch (std::toupper(static_cast<unsigned char>(word[1]))) {
      case '+':
        if (number(v, n)) {
          core::DEBUGL.level = static_cast<int16_t>(n);
          int m = 0;
          if (*v == ',' && number(++v, m)) core::DEBUGL.second = static_cast<int16_t>(m);
        }
        break;
      case 'B':
        if (number(v, n) && n >= 0 && n <= 7) want_bg = n;
        break;
      case 'F':
        if (number(v, n) && n >= 0 && n <= 15) want_fg = n;
        break;
      case 'E':
        if (std::isdigit(static_cast<unsigned char>(*v))) {
          HANDOV.flags = static_cast<int16_t>(*v - '0');
          const char* file = v + 1;
          int len = core::strnlen_safe(file, static_cast<int>(sizeof HANDOV.file) - 1);
          std::memset(HANDOV.file, 0, sizeof HANDOV.file);
          std::memcpy(HANDOV.file, file, static_cast<size_t>(len));
        }
        break;
      case 'M':
        if (number(v, n)) core::COLORS.mono = static_cast<int16_t>(n & 3);
        break;
      case 'R':
        result &= ~1;
        break;
      case 'T':
        if (number(v, n)) core::COLORS.method = static_cast<int16_t>(method_of(n));
        break;
      default:
        break;
    }
  }
  if (core::COLORS.method == 1) {
    core::COLORS.attr = 7;
    core::COLORS.mono = 1;
  } else {
    if (want_fg != want_bg) {
      core::COLORS.fg = static_cast<int16_t>(want_fg);
      core::COLORS.bg16 = static_cast<int16_t>(want_bg * 16);
    }
    core::COLORS.attr = static_cast<int16_t>(core::COLORS.bg16 + core::COLORS.fg);
  }
  return result;
}

}  // namespace shell
