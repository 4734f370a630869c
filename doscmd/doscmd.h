// The DOS file commands: the DOS-functions menu with its three sub-menus,
// the ten commands on files, directories and drives, their shared records
// (the command operand table, listing control, find work area) and helpers.
#pragma once

#include <cstdint>
#include <string>

#include "host/dos/dos.h"
#include "macros/bfile.h"

namespace doscmd {

// The command operand table.  The text area is addressed in 4-byte units
// (unit u starts at byte 4 x (u - 1), counting bytes from 0 here); token 0
// is the command word, operands are tokens 1 and 2.
inline constexpr int kOpTextBytes = 5000;
inline constexpr int kOpTokens = 400;
inline constexpr int kOp1Unit = 6;    // operand 1 at byte 20
inline constexpr int kOp2Unit = 26;   // operand 2 at byte 100
inline constexpr int kOpMax = 80;     // characters of one operand
inline constexpr int kOpBlank = 200;  // bytes the sub-menus blank first

struct CmdOps {
  char text[kOpTextBytes];
  int16_t start[kOpTokens];  // start unit of each token
  int16_t len[kOpTokens];    // length in characters of each token
  int16_t count;             // token count (2 = one operand, 3 = two)
};
extern CmdOps CMDOPS;

// Listing control: line width and lines per page (0 or less = no paging).
struct LstCtl {
  int16_t width = 79;
  int16_t page = 20;
  int16_t more[6] = {};
};
extern LstCtl LSTCTL;

// Find work area: the DOS find record, the target's full name and its name
// and extension templates.
struct FindWk {
  host::FindData find;
  char full[80];
  char name_tmpl[8];
  char ext_tmpl[4];
};
extern FindWk FINDWK;

void reset_doscmd();

// Operand table access.  operand() is the token's text (blank past its
// length is not guaranteed); oplen() its length, 0 for a bad token.
const char* operand(int token);
[[nodiscard]] int oplen(int token);
// Stores `len` characters as token `token` at `unit`.
void setop(int token, int unit, const char* text, int len);
// The operand error: message 2045 and, while messages are on, a new line.
void operr();

// Menus.
void dosfnc();
void dffile();
void dfdir();
void dfdrv();

// Commands (operands from CMDOPS).
void type();
void cpyfil();
void renfil();
void delfil();
void chgdir();
void dirlst();
void makdir();
void rmvdir();
void chdriv(int n);
void chkdsk();

// Find first: a name that opens as a character device counts as found (the
// record cleared, its name the last component).  Returns 0 when found, else
// the DOS error.
[[nodiscard]] int frstfx(host::FindData& fd, const char* name, int attr);
// Find next; after a device always 18 (no more files).
[[nodiscard]] int fndnxt(host::FindData& fd);
// True when the find record stands for a device found by frstfx.
inline bool is_device(const host::FindData& fd) { return fd.reserved[0] == 0; }

// Reads one text line of a buffered file into `line` (blank filled over
// `width`); status 0, or -1 when the file ended before any byte.
void readh(macros::Fcb& fcb, char* line, int width, int& status);

// When the found entry is a directory and the name (blank padded, 80) has
// no wildcard and is not empty, appends "\" (unless there) and "*.*";
// status 1 then, else 0.
void dirfix(char name[80], const host::FindData& fd, int& status);
// 1 when the text holds "?" or "*".
[[nodiscard]] int wcfn(const char* name, int len);
// out[i] := name[i] where the template holds "?", else the template's.
void afnfix(char* out, const char* tmpl, const char* name, int n);
// True when the name (len characters) is one of the open database's files.
[[nodiscard]] bool eqvdbn(const char* name, int len);

// Shared pieces of the commands.
// A blank-padded 80-character name as a C string for a DOS call.
std::string cstr80(const char* name80);
// drive + directory + name + extension without blanks, blank padded to 80.
void bldfull(char out[80], const char* drive, const char* dir, const char* name, const char* ext);
// False, after the message that a name cannot hold blanks, when operand n
// has a blank between its characters (a gap the field editor left).
[[nodiscard]] bool namecheck(int n);
// defdp, then the drive letter in upper case and the directory made a
// full path from the root of that drive ("." and ".." taken out), so that
// every name the commands show has one form.
void fulldp(char drive[2], char dir[64]);
// Parses operand n into FSPEC (drive, directory, name, extension), with a
// name of "*" and an extension of ".*" widened to "?"s when `stars` is set,
// fills a blank drive or directory with the current one and builds the full
// name.  A name that is not acceptable gets the operand error (or the
// blank-in-name message): false.
[[nodiscard]] bool srcspec(int n, bool stars);
// Position after the last "\" (0-based index of the first character of the
// last component) of a blank-padded 80-character name.
[[nodiscard]] int after_last_bs(const char* name80);
// Splits a found name "NAME.EXT" into the 8-character name and the
// 4-character extension (".EXT" or blanks).
void split_found(const char* found, char name[8], char ext[4]);
// The DOS failure of a host call recorded in DOSERR (r < 0); returns r.
[[nodiscard]] int record(int r);
// Message 2034 when the last DOS failure was a sharing violation.
void sharing_note();
// After a failure to change `name` (its drive, else the current one): the
// access-denied message when the name lies on a read-only drive.
void readonly_note(const std::string& name);
// A 32-bit count as a message slot (decimal text).
void slot_number(int slot, long long value, int owner);
// The listing line of a found entry (39 characters).
std::string lstlin(const host::FindData& fd);

}  // namespace doscmd
