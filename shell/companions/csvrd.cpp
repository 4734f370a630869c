// csvrd: the CSV reader of --load and the UTF-8 to code page 437 text
// conversion of what it reads.
#include "shell/companions/csvrd.h"

#include <array>
#include <cstdio>

#include "host/terminal/cp437.h"

namespace shell {

bool CsvReader::next(std::vector<std::string>& fields, long& line, std::string& why) {
  fields.clear();
  why.clear();
  int c = get();
  if (!started_) {
    started_ = true;
    if (c == 0xEF && peek() == 0xBB) {
      get();
      if (peek() == 0xBF) {
        get();
        c = get();
      } else {
        why = "a byte that is not UTF-8";
      }
    }
  }
  if (c == EOF) return false;
  line = line_;
  std::string field;
  // Records end at LF, or CR LF; a CR elsewhere is part of the field.
  auto at_end = [&](int ch) {
    if (ch == '\n') return true;
    if (ch == '\r' && peek() == '\n') {
      get();
      return true;
    }
    return false;
  };
  for (;;) {
    if (c == '"' && field.empty()) {
      // A quoted field, to its closing quote.
      for (;;) {
        c = get();
        if (c == EOF) {
          if (why.empty()) why = "a quote that is not closed";
          fields.push_back(field);
          return true;
        }
        if (c == '"') {
          if (peek() == '"') {
            get();
            field += '"';
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        field += static_cast<char>(c);
      }
      c = get();
      if (c != ',' && c != EOF && !at_end(c)) {
        if (why.empty()) why = "a character after a closing quote";
        // The rest of the field belongs to it; the record goes on.
        while (c != ',' && c != EOF && !at_end(c)) {
          field += static_cast<char>(c);
          c = get();
        }
      }
    } else {
      while (c != ',' && c != EOF && !at_end(c)) {
        if (c == '"' && why.empty()) why = "a quote inside a field that does not start with one";
        field += static_cast<char>(c);
        c = get();
      }
    }
    fields.push_back(field);
    field.clear();
    if (c == ',') {
      c = get();
      continue;
    }
    if (c != EOF) ++line_;
    return true;
  }
}

namespace {

// The byte of code page 437 whose picture is u (codes 1-31 and 127), 0 when none.
int picture_byte(char32_t u) {
  static const std::array<char32_t, 128> pictures = [] {
    std::array<char32_t, 128> p{};
    for (int b = 1; b < 32; ++b) p[static_cast<size_t>(b)] = host::cp437_to_unicode(static_cast<uint8_t>(b));
    p[127] = host::cp437_to_unicode(127);
    return p;
  }();
  for (int b = 1; b < 128; ++b)
    if (pictures[static_cast<size_t>(b)] == u && (b < 32 || b == 127)) return b;
  return 0;
}

}  // namespace

bool cp437_text(const std::string& utf8, std::string& out, std::string& bad) {
  out.clear();
  bad.clear();
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (c >= 0xF5) extra = -1;
    char32_t u = extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    bool ok = extra > 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= n) {
        ok = false;
        break;
      }
      unsigned char d = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      u = (u << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if (ok && ((extra == 2 && u < 0x800) || (extra == 3 && (u < 0x10000 || u > 0x10FFFF)) ||
               (u >= 0xD800 && u <= 0xDFFF)))
      ok = false;
    if (!ok) {
      bad = "a byte that is not UTF-8";
      return false;
    }
    i += static_cast<size_t>(extra) + 1;
    int b = host::cp437_from_unicode(u);
    if (b < 0) b = picture_byte(u);
    if (b <= 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(u));
      bad = name;
      return false;
    }
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace shell
