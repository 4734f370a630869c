// The global-variable store: named values held in three pool blocks (names,
// index, values) for the life of the program, with the three predefined
// variables: today's date, the time of day and pi.
#pragma once

#include <cstdint>

namespace expr {

struct GvHdr {
  int16_t names_block = 0;
  int16_t index_block = 0;
  int16_t value_block = 0;
  int16_t name_capacity = 20;  // in variables
  int16_t value_size = 100;    // in words
  int16_t next_free = 1;       // 1-based word of the value block
  int16_t freed = 0;           // value words released since the last compaction
};
struct GvCtl {
  int16_t count = 0;
  int16_t capacity = 20;
};
extern GvHdr GVHDR;
extern GvCtl GVCTL;
// Only the word at byte 90 is used: the digit of the alternate "%" name.
extern uint8_t GVSUFX[96];

inline constexpr int kGvTextMax = 1500;
inline constexpr int kGvVarTextMax = 2048;

// Creates the store and the three predefined variables; 0 or -1.
[[nodiscard]] int gvstart();
// The start-up and abort entry point (result of gvstart dropped).
void gvinit();

// 0 found (number set), 1 not found.  With a blank name, the name of the
// given number is returned in `name` instead.
[[nodiscard]] int gvname(char name[8], int& number);
// Type, length in bytes and the pool word position of the value; 0 or -1.
// Variables 1 and 2 are refreshed with today's date and the time first.
[[nodiscard]] int gvinfo(int number, int& type, int& length, int& position);
// Copies the value (its length in bytes) to dest; a bad number does nothing.
void gvget(int number, void* dest);
// Writes a value; the number changes when the variable had to be re-created
// as the last one.  0 or -1 (the variable is then unchanged).
[[nodiscard]] int gvput(int& number, const void* value, int length);
// 0 created; 1 exists with this type; -2 exists with another type; -3 bad
// length or type; -1 no memory.
[[nodiscard]] int gvnew(const char name[8], int type, int length, int& number, int& position);
// Pool word position of a variable's entry (its type word); 0 when bad.
[[nodiscard]] int gvptr(int number);
// Clears the value: blanks for text, zero bytes otherwise.
void gvers(int number);
// 0, or 1 for a number outside 1..count or a predefined variable 1 or 2.
// Kept for completeness: the program itself does not call it.
[[nodiscard]] int gvdel(int number);
// Compacts the value block.
void gvpack();

// Byte address of a pool word position (valid until the next pool change).
uint8_t* gvbytes(int position);

void reset_gvar();

namespace gvar_detail {
// Size in bytes a value of the type and requested length takes, or -3.
[[nodiscard]] int value_bytes(int type, int length);
// Words an entry of that many value bytes takes (type and length included).
inline int entry_words(int bytes) { return (bytes + 1) / 2 + 2; }
// Makes room in the value block for `words` more words; false when the
// pool cannot grow.
[[nodiscard]] bool value_room(int words);
// Adds a variable of `size` value bytes as the last one (no lookup); 0 or -1.
[[nodiscard]] int append(const char name[8], int type, int size, int& number, int& position);
// Takes a variable out of the names and index (no compaction).
void unlink(int number);
// The names entry and index word of variable k.
char* name_of(int k);
int16_t& index_of(int k);
}  // namespace gvar_detail

}  // namespace expr
