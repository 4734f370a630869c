// Code page 437 <-> Unicode tables.
#include "host/terminal/cp437.h"

#include <array>
#include <map>

namespace host {
namespace {

// Codes 0-31: the picture glyphs; 127 the house.
constexpr char32_t kLow[32] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Codes 128-255.
constexpr char32_t kHigh[128] = {
    // 80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // A0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // B0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // C0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // D0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // E0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // F0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// Look-alike characters a keyboard may send for a code page 437 letter.
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {U'\u03B2', 225},  // beta for sharp s
    {U'\u03BC', 230},  // Greek mu for micro sign
    {U'\u2126', 234},  // ohm sign for omega
    {U'\u2208', 238},  // element-of for epsilon
    {U'\u2205', 237},  // empty set for phi
    {U'\u2211', 228},  // n-ary sum for sigma
    {U'\u220F', 227},  // n-ary product for pi
};

// Both directions of the mapping, built once from the constant arrays. Bytes 0-31 and 127 have an
// entry in utf8 but none in back, which is what keeps picture glyphs from being typed.
struct Tables {
  std::array<std::string, 256> utf8;
  std::map<char32_t, uint8_t> back;
  Tables() {
    for (int c = 0; c < 256; ++c) {
      // Safe during construction because cp437_to_unicode reads only the constant arrays; a call
      // that went through tables() here would re-enter its unfinished static.
      utf8[c] = utf8_encode(cp437_to_unicode(static_cast<uint8_t>(c)));
      if (c >= 128) back.emplace(kHigh[c - 128], static_cast<uint8_t>(c));
    }
    // emplace keeps an existing entry, so an alias can add a character but never displace one that
    // kHigh already maps.
    for (auto [u, c] : kAliases) back.emplace(u, c);
  }
};

const Tables& tables() {
  // Built on the first call and never changed afterwards, so the references and pointers handed
  // out stay valid until program exit.
  static const Tables t;
  return t;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t ch) {
  if (ch < 32) return kLow[ch];
  // Must be tested before the ASCII range below, which would otherwise return the DEL control
  // character.
  if (ch == 127) return U'\u2302';
  if (ch < 128) return ch;
  return kHigh[ch - 128];
}

// The text belongs to the shared table: callers must not free it and need not copy it.
const char* cp437_utf8(uint8_t ch) { return tables().utf8[ch].c_str(); }

int cp437_from_unicode(char32_t u) {
  // Printable ASCII is its own code and is not stored in back. Control characters and 127 fall
  // through to the lookup, find nothing and give -1.
  if (u >= 32 && u < 127) return static_cast<int>(u);
  auto& back = tables().back;
  auto it = back.find(u);
  return it == back.end() ? -1 : it->second;
}

// The lead byte's high bits tell the length, and each later byte carries six bits under 0x80. Byte
// 179 shows as U+2502, which takes the three-byte branch: 0xE0 | 2, 0x80 | 0x14, 0x80 | 0x02,
// giving E2 94 82.
std::string utf8_encode(char32_t u) {
  std::string s;
  if (u < 0x80) {
    // Zero gives a string holding one NUL byte, not an empty string.
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

}  // namespace host
