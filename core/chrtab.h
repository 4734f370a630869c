// The character tables of DEFAULT.MSG and the collation built on them: six
// 256-byte tables (the first gives each character's collation weight) and a
// list of characters that collate as two.
#pragma once

#include <cstdint>

namespace core {

// DEFAULT.MSG, loaded whole.
inline constexpr int kChrTabBytes = 1560;
extern uint8_t CHRTAB[kChrTabBytes];
// Byte offsets inside CHRTAB: the flag word, the six tables, the expansion
// list (a count, then entries of three bytes: character, first and second
// weight character; a second of 0 is none).
inline constexpr int kChrTabTables = 2;
inline constexpr int kChrTabExpCount = 1538;
inline constexpr int kChrTabExpFirst = 1539;
inline constexpr int kChrTabExpMax = 7;

// The collation weight table (first of the six tables).
inline const uint8_t* weights() { return CHRTAB + kChrTabTables; }
// Table k (0..5) of the six 256-byte character tables.
inline const uint8_t* chrtable(int k) { return CHRTAB + kChrTabTables + 256 * k; }
// Word 0 of DEFAULT.MSG, the storage engine's flag word.
inline int16_t chrtab_flags() { return static_cast<int16_t>(CHRTAB[0] | (CHRTAB[1] << 8)); }

// The characters whose weights stand for `c` in collation: `c` itself, or
// the one or two characters of its expansion entry.  Returns the count (1 or
// 2) written to out.
[[nodiscard]] int chrexp(uint8_t c, uint8_t out[2]);

// Collation compare over `len` characters: true when equal.
[[nodiscard]] bool streq(const char* a, const char* b, int len);
// Three-way collation compare (<0, 0, >0), for callers that order names.
[[nodiscard]] int strcmpw(const char* a, int alen, const char* b, int blen);

// The tables in force until DEFAULT.MSG is loaded: identities, with the
// weight table folding the ASCII letters to upper case, and no expansions.
void reset_chrtab();

}  // namespace core
