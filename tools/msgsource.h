// Reader of the message source files (data/library.msg, data/qddefine.msg),
// shared by msgc, which compiles them, and hlpc, which needs the text of the
// message that ends every help screen.
//
// Source format:
//   # ...                 comment (say where the next message appears)
//   @E text / @W text     the two text registers of the library file
//   NNNN: text            a message; NNNN[L]: text also checks that the text
//                         shows at most L characters
//   <blank or tab> text   continues the message above, joined by one blank
//                         (a piece ending in {-} joins without the blank)
// Texts are UTF-8 and become code page 437.  Inside a text the escapes of the
// message language (\V0, \A, \B, \R, \C, \S, \Y, \E, \W, \\, \|) stand as
// written; control characters and awkward bytes are written in braces:
// {CR} {LF} {CRLF} {SP} (a blank that survives trailing-blank trimming),
// {xHH} (any byte), {{ and }} (the braces themselves), {} (nothing).
#pragma once

#include <map>
#include <string>

#include "tools/toolkit.h"

namespace tools {

struct MessageText {
  std::string bytes;  // code page 437, braces expanded
  int line = 0;       // source line of its number
};

struct MessageSource {
  std::map<int, MessageText> messages;
  std::string reg_e, reg_w;
};

// Expands the brace notation of a (code page 437) text.
inline std::string expand_braces(const std::string& s, const std::string& file, int line) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '}') {
      if (i + 1 < s.size() && s[i + 1] == '}') { out.push_back('}'); ++i; continue; }
      fail(file, line, "a lone '}' (write }} for the character)");
    }
    if (c != '{') { out.push_back(c); continue; }
    if (i + 1 < s.size() && s[i + 1] == '{') { out.push_back('{'); ++i; continue; }
    size_t e = s.find('}', i);
    if (e == std::string::npos) fail(file, line, "unclosed '{'");
    std::string name = s.substr(i + 1, e - i - 1);
    i = e;
    if (name.empty()) continue;
    if (name == "CR") out.push_back('\r');
    else if (name == "LF") out.push_back('\n');
    else if (name == "CRLF") out += "\r\n";
    else if (name == "SP") out.push_back(' ');
    else if (name.size() == 3 && (name[0] == 'x' || name[0] == 'X')) {
      long v;
      if (!parse_int("0x" + name.substr(1), v) || v < 1 || v > 255)
        fail(file, line, "bad byte {" + name + "} (1..FF)");
      out.push_back(static_cast<char>(v));
    } else {
      fail(file, line, "unknown brace name {" + name + "}");
    }
  }
  return out;
}

// Checks the escapes of a message text and returns the number of characters
// it shows (variable slots count as nothing, \B as its blanks).
inline int check_escapes(const std::string& t, const std::string& file, int line,
                         const MessageSource& src) {
  int shown = 0;
  auto digits = [&](size_t& i, int most) {
    int n = 0, v = 0;
    while (n < most && i < t.size() && t[i] >= '0' && t[i] <= '9') { v = v * 10 + (t[i] - '0'); ++i; ++n; }
    return n == 0 ? -1 : v;
  };
  for (size_t i = 0; i < t.size();) {
    char c = t[i++];
    if (c != '\\') {
      if (c != '\r' && c != '\n') ++shown;
      continue;
    }
    if (i >= t.size()) fail(file, line, "a backslash ends the text (write \\\\ for one)");
    char e = t[i++];
    switch (e) {
      case 'A':
        if (i >= t.size()) fail(file, line, "\\A needs a modifier letter");
        ++i;
        break;
      case 'B': {
        int n = digits(i, 2);
        shown += n <= 0 ? 1 : n;
        break;
      }
      case 'C':
      case 'R': {
        size_t at = i;
        int n = digits(i, 2);
        if (n < 1 || (e == 'R' && n > 25) || (e == 'C' && n > 80))
          fail(file, line, std::string("\\") + e + " needs a " + (e == 'R' ? "row 1-25" : "column 1-80"));
        (void)at;
        break;
      }
      case 'E': shown += static_cast<int>(src.reg_e.size()); break;
      case 'W': shown += static_cast<int>(src.reg_w.size()); break;
      case 'S': case 'Y': case '|': break;
      case '\\': ++shown; break;
      case 'V': {
        if (i >= t.size() || t[i] < '0' || t[i] > '9') fail(file, line, "\\V needs a slot digit 0-9");
        ++i;
        if (i < t.size() && t[i] == '_') ++i;
        if (i < t.size() && (t[i] == '<' || t[i] == '>' || t[i] == '^')) ++i;
        int mn = digits(i, 2);
        if (mn > 0) shown += mn;
        if (i + 1 < t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9') {
          ++i;
          digits(i, 3);
        }
        break;
      }
      default:
        fail(file, line, std::string("unknown escape \\") + e);
    }
  }
  return shown;
}

// Reads a message source.  Numbers are checked against [lo, hi]; duplicates,
// over-long texts and bad escapes stop the tool with the place of the fault.
inline MessageSource read_message_source(const std::string& path, int lo, int hi) {
  MessageSource src;
  std::map<int, int> limits;  // declared display limits
  int current = -1;
  bool glue = false;
  for (const SourceLine& sl : read_lines(path)) {
    const std::string& s = sl.text;
    if (s.empty() || s[0] == '#') continue;
    if (s[0] == ' ' || s[0] == '\t') {
      if (current < 0) fail(path, sl.number, "continuation line without a message above");
      std::string piece = to_cp437(trim(s), path, sl.number);
      std::string& t = src.messages[current].bytes;
      if (!glue && !t.empty()) t.push_back(' ');
      glue = piece.size() >= 3 && piece.compare(piece.size() - 3, 3, "{-}") == 0;
      if (glue) piece.resize(piece.size() - 3);
      t += expand_braces(piece, path, sl.number);
      continue;
    }
    if (s[0] == '@') {
      if (s.size() < 2 || (s[1] != 'E' && s[1] != 'W'))
        fail(path, sl.number, "unknown directive (only @E and @W)");
      std::string v = expand_braces(to_cp437(trim(s.substr(2)), path, sl.number), path, sl.number);
      if (v.size() > 20) fail(path, sl.number, "a text register holds at most 20 characters");
      (s[1] == 'E' ? src.reg_e : src.reg_w) = v;
      current = -1;
      continue;
    }
    size_t colon = s.find(':');
    if (colon == std::string::npos) fail(path, sl.number, "expected 'number: text'");
    std::string head = s.substr(0, colon);
    int limit = -1;
    size_t br = head.find('[');
    if (br != std::string::npos) {
      long l;
      if (head.back() != ']' || !parse_int(head.substr(br + 1, head.size() - br - 2), l) || l < 1)
        fail(path, sl.number, "bad display limit, expected NNNN[L]:");
      limit = static_cast<int>(l);
      head = head.substr(0, br);
    }
    long n;
    if (head.find_first_not_of("0123456789") != std::string::npos || !parse_int(head, n))
      fail(path, sl.number, "'" + head + "' is not a message number");
    if (n < lo || n > hi)
      fail(path, sl.number, "message number " + std::to_string(n) + " outside " +
                                std::to_string(lo) + ".." + std::to_string(hi));
    if (src.messages.count(static_cast<int>(n)))
      fail(path, sl.number, "message " + std::to_string(n) + " defined twice (first on line " +
                                std::to_string(src.messages[static_cast<int>(n)].line) + ")");
    std::string body = s.substr(colon + 1);
    if (!body.empty() && body[0] == ' ') body.erase(0, 1);
    std::string piece = to_cp437(body, path, sl.number);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.pop_back();
    glue = piece.size() >= 3 && piece.compare(piece.size() - 3, 3, "{-}") == 0;
    if (glue) piece.resize(piece.size() - 3);
    current = static_cast<int>(n);
    src.messages[current] = {expand_braces(piece, path, sl.number), sl.number};
    if (limit > 0) limits[current] = limit;
  }
  for (auto& [num, m] : src.messages) {
    if (m.bytes.find('\0') != std::string::npos) fail(path, m.line, "a message cannot hold a NUL byte");
    // The message cache holds 160 bytes with the terminating NUL.
    if (m.bytes.size() > 159)
      fail(path, m.line, "message " + std::to_string(num) + " is " + std::to_string(m.bytes.size()) +
                             " bytes long; at most 159 fit the message cache");
    int shown = check_escapes(m.bytes, path, m.line, src);
    auto it = limits.find(num);
    if (it != limits.end() && shown > it->second)
      fail(path, m.line, "message " + std::to_string(num) + " shows " + std::to_string(shown) +
                             " characters; its limit is " + std::to_string(it->second));
  }
  return src;
}

}  // namespace tools
