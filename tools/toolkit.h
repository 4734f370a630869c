// Shared helpers of the build-time compilers in tools/: reading a source file
// line by line with its line numbers, reporting an error with the place it was
// found and stopping, turning UTF-8 text into code page 437 bytes, and writing
// an output file.  Header only, so every tool stays a single program.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tools {

// A source line with the number it had in its file (1-based).
struct SourceLine {
  int number;
  std::string text;
};

// Reports an error at a place in a source file and ends the tool with status 1.
[[noreturn]] inline void fail(const std::string& file, int line, const std::string& what) {
  if (line > 0)
    std::fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, what.c_str());
  else
    std::fprintf(stderr, "%s: error: %s\n", file.c_str(), what.c_str());
  std::exit(1);
}

// Reads a whole source file as lines; a carriage return before a line feed is
// dropped so sources edited on either kind of system read alike.
inline std::vector<SourceLine> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, 0, "cannot open the source file");
  std::vector<SourceLine> lines;
  std::string s;
  int n = 0;
  while (std::getline(in, s)) {
    ++n;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back({n, s});
  }
  return lines;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) fail(path, 0, "cannot create the output file");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail(path, 0, "cannot write the output file");
}

inline std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Unicode code points of the code page 437 characters 80h..FFh.
inline const uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Decodes one UTF-8 character at s[i] (advancing i); -1 on a malformed byte.
inline long utf8_next(const std::string& s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int extra;
  long cp;
  if (b < 0x80) { ++i; return b; }
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
  else return -1;
  if (i + static_cast<size_t>(extra) >= s.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// The code page 437 byte of a code point, or -1 when it has none.
inline int cp437_of(long cp) {
  if (cp >= 0 && cp < 0x80) return static_cast<int>(cp);
  for (int k = 0; k < 128; ++k)
    if (kCp437High[k] == cp) return 0x80 + k;
  return -1;
}

// Converts a UTF-8 text to code page 437; a character with no code page 437
// form is an error at the given place.
inline std::string to_cp437(const std::string& s, const std::string& file, int line) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    long cp = utf8_next(s, i);
    if (cp < 0) fail(file, line, "malformed UTF-8 text");
    int c = cp437_of(cp);
    if (c < 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04lX has no code page 437 form", cp);
      fail(file, line, buf);
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Parses a whole integer: decimal, or hexadecimal after "0x"; optional sign.
// False when the text is not one.
inline bool parse_int(const std::string& s, long& v) {
  if (s.empty()) return false;
  size_t at = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  int base = 10;
  if (s.size() > at + 2 && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X')) base = 16;
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, base);
  return end && *end == '\0' && errno == 0 && end != s.c_str() + at;
}

// Splits a line at blanks and tabs.
inline std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace tools
