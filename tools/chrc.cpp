// chrc: compiles the character-table source (data/default.chr) into
// DEFAULT.MSG, a fixed image of 1,560 bytes: a flag word, six 256-byte tables
// indexed by character code, and the expansion list (a count byte, then up to
// seven entries of a character and the two characters it collates as).
//
//   chrc SOURCE OUTPUT
//
// Source lines:
//   flag N                 the flag word (bytes 0-1)
//   table K                the following lines fill table K (1..6)
//   identity               every entry of the table is its own code
//   fill V                 every entry is V
//   X = Y                  entry X becomes Y; X and Y may be ranges
//                          "a..z = A..Z" of equal length, or a range and
//                          one value
//   expand C = X Y         C collates as the two characters X and Y
// A character is written as itself (UTF-8, taken as code page 437) or as
// 0xNN.  Text after " #" is a comment.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/le.h"
#include "tools/toolkit.h"

namespace {

constexpr int kImageBytes = 1560;
constexpr int kTablesAt = 2;
constexpr int kExpandAt = 1538;
constexpr int kMaxExpand = 7;
static_assert(kExpandAt == kTablesAt + 6 * 256, "the tables end where the expansion list starts");
static_assert(kExpandAt + 1 + 3 * kMaxExpand == kImageBytes, "image size");

std::string g_file;
int g_line = 0;

// One character or a range of characters, as codes.
std::vector<int> parse_chars(const std::string& token) {
  auto one = [&](const std::string& t) -> int {
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
      long v;
      if (!tools::parse_int(t, v) || v < 0 || v > 255) tools::fail(g_file, g_line, "bad code " + t);
      return static_cast<int>(v);
    }
    std::string c = tools::to_cp437(t, g_file, g_line);
    if (c.size() != 1) tools::fail(g_file, g_line, "'" + t + "' is not one character");
    return static_cast<unsigned char>(c[0]);
  };
  // A range: the separator ".." between two characters (the first may be ".").
  size_t dots = token.find("..", 1);
  if (token != ".." && dots != std::string::npos && dots + 2 < token.size()) {
    int a = one(token.substr(0, dots));
    int b = one(token.substr(dots + 2));
    if (b < a) tools::fail(g_file, g_line, "range runs backwards: " + token);
    std::vector<int> r;
    for (int c = a; c <= b; ++c) r.push_back(c);
    return r;
  }
  return {one(token)};
}

std::string strip_comment(const std::string& s) {
  size_t h = s.find(" #");
  std::string t = h == std::string::npos ? s : s.substr(0, h);
  if (!t.empty() && t[0] == '#') return "";
  return tools::trim(t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: chrc SOURCE OUTPUT\n");
    return 2;
  }
  g_file = argv[1];
  std::vector<uint8_t> image(kImageBytes, 0);
  std::array<bool, 7> seen{};
  int table = 0;
  int expansions = 0;
  for (const tools::SourceLine& sl : tools::read_lines(g_file)) {
    g_line = sl.number;
    std::string s = strip_comment(sl.text);
    if (s.empty()) continue;
    std::vector<std::string> w = tools::words(s);
    if (w[0] == "flag") {
      long v;
      if (w.size() != 2 || !tools::parse_int(w[1], v) || v < -32768 || v > 65535)
        tools::fail(g_file, g_line, "expected 'flag N'");
      core::put16(&image[0], static_cast<int>(v));
    } else if (w[0] == "table") {
      long k;
      if (w.size() != 2 || !tools::parse_int(w[1], k) || k < 1 || k > 6)
        tools::fail(g_file, g_line, "expected 'table 1'..'table 6'");
      table = static_cast<int>(k);
      if (seen[table]) tools::fail(g_file, g_line, "table " + w[1] + " given twice");
      seen[table] = true;
    } else if (w[0] == "expand") {
      if (w.size() != 5 || w[2] != "=") tools::fail(g_file, g_line, "expected 'expand C = X Y'");
      if (expansions == kMaxExpand) tools::fail(g_file, g_line, "at most 7 expansions fit the list");
      auto c = parse_chars(w[1]), x = parse_chars(w[3]), y = parse_chars(w[4]);
      if (c.size() != 1 || x.size() != 1 || y.size() != 1) tools::fail(g_file, g_line, "expansions take single characters");
      if (c[0] < 0x80) tools::fail(g_file, g_line, "only characters of code 80h and above are expanded");
      uint8_t* e = &image[kExpandAt + 1 + 3 * expansions];
      e[0] = static_cast<uint8_t>(c[0]);
      e[1] = static_cast<uint8_t>(x[0]);
      e[2] = static_cast<uint8_t>(y[0]);
      image[kExpandAt] = static_cast<uint8_t>(++expansions);
    } else {
      if (table == 0) tools::fail(g_file, g_line, "a 'table K' line must come first");
      uint8_t* t = &image[kTablesAt + 256 * (table - 1)];
      if (w[0] == "identity" && w.size() == 1) {
        for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
      } else if (w[0] == "fill" && w.size() == 2) {
        auto v = parse_chars(w[1]);
        if (v.size() != 1) tools::fail(g_file, g_line, "fill takes one value");
        for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(v[0]);
      } else if (w.size() == 3 && w[1] == "=") {
        auto from = parse_chars(w[0]), to = parse_chars(w[2]);
        if (to.size() != 1 && to.size() != from.size())
          tools::fail(g_file, g_line, "the two ranges differ in length");
        for (size_t k = 0; k < from.size(); ++k)
          t[from[k]] = static_cast<uint8_t>(to.size() == 1 ? to[0] : to[k]);
      } else {
        tools::fail(g_file, g_line, "expected 'X = Y', 'identity', 'fill V', 'table K', 'expand' or 'flag'");
      }
    }
  }
  for (int k = 1; k <= 6; ++k)
    if (!seen[k]) tools::fail(g_file, 0, "table " + std::to_string(k) + " is missing");
  tools::write_file(argv[2], image);
  return 0;
}
