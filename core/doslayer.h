// The thin layer over the DOS file services used by the engine and the rest
// of the program: open, create, read, write, seek, close and delete by handle
// or name, keeping the last DOS failure in DOSERR; fixed-length record
// transfer; and file-name parsing.
#pragma once

#include <cstdint>

namespace core {

struct DosErr {
  int16_t version = 0;
  int16_t unused1[2] = {};
  int16_t code = 0;
  int16_t extended = 0;
  int16_t cls = 0;
  int16_t action = 0;
  int16_t locus = 0;
  int16_t unused2[2] = {};
  int16_t flag = 0;
};
extern DosErr DOSERR;

// The mode the engine opens every database file in: read/write, deny all.
inline constexpr int kDbMode = 0x12;

[[nodiscard]] int dopen(const char* name, int mode);    // handle or -DOS error
[[nodiscard]] int dcreat(const char* name, int attr);   // handle or -DOS error
[[nodiscard]] int dclose(int handle);                   // 0 or -1
[[nodiscard]] int dread(int handle, void* buf, int count);
[[nodiscard]] int dwrite(int handle, const void* buf, int count);
[[nodiscard]] int32_t dseek(int handle, int32_t offset, int method);  // low word 0 on failure
[[nodiscard]] int ddelet(const char* name);             // 0 or -1
[[nodiscard]] int dcommt(int handle);                   // written data on the disk: 0 or -1
// Puts the closed file `from` in the place of the closed file `to` in one
// step: 0 or -1.
[[nodiscard]] int drepla(const char* from, const char* to);

// Records a failure with DOS error `code` in DOSERR (used by the routines
// above and by other Parts that call the host directly).
void dos_fail(int code);

// The disk was found full since the last clear_noroom: a write moved fewer
// bytes than asked (DOS's sign of a full disk), or the host found no room
// (a full disk, a quota, the file-size limit).  A caller clears it before
// its writes and asks afterwards.
bool noroom();
void clear_noroom();

// Blank-padded names of up to 80 characters.
void hdlopn(const char* name, int& handle, int mode, int& status);
void hdlmak(const char* name, int& handle, int mode, int& status);
void rioclo(int handle, int& status);
void rdelf(char* name, int& status);
void rioin(int handle, int recno, void* buf, int reclen, int& status);
void rioout(int handle, int recno, const void* buf, int reclen, int& status);

void parsf(const char* text, int length, char drive[2], char dir[64], char name[8],
           char ext[4], int& status);
void defdp(char drive[2], char dir[64]);

void reset_doslayer();

}  // namespace core
