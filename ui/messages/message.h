// Message files and message display: locating system files, the character
// tables of DEFAULT.MSG and the collation compare, the two message files,
// the escape language of message texts with its ten variable slots, and the
// routines that show, fetch or announce messages.
#pragma once

#include <cstdint>
#include <string>

#include "core/chrtab.h"

namespace ui {

// Message counts: MSGBUF[0] = N of QDDEFINE.MSG, MSGBUF[1] = N + 2000 of
// LIBRARY.MSG.
extern int16_t MSGBUF[2];

// Locates a system file (current directory, then PATH).  status 0 = found
// with the full name in `full` (80 characters, blank padded), 1 = not found.
void pathfn(const char* name, int namelen, char full[80], int& status);
void dfault(int& status);
void msglib_load(int& status, int forced_row);
void msgprg_load(int& status, int forced_row);

// Raw text of a message (NUL-terminated), or nullptr.
const char* lmsyn(int number);
// Expands a raw text; returns the length.  Result in msgexp_chars/attrs.
int msgexp(const char* raw);
// Kept for completeness: the program itself does not call it.
const char* msgexp_chars();
// Kept for completeness: the program itself does not call it.
const uint8_t* msgexp_attrs();
void msgshw(int number);
int msgtxt(char* buf, int number, int maxlen);
void errmsg(int number);
// The message on row 1 and "press a key" (2010) on the row below it, a
// beep and a wait for a key; the caller puts the screen back.
void errmsg_below(int number);
// As errmsg, but row 1 shows message `first` followed by message `second`
// and the key-prompt line is left alone (start-up failures).
void errmsg2(int first, int second);
void anykey();
// When `name` (a DOS name; no drive: the current one) lies on the read-only
// drive of the program's own files, shows message 2295 naming the drive
// and returns true.
bool rodrv(const std::string& name);

// Variable slots.  `lentype` >= 0: that many characters of text; -15: a
// 16-bit integer; -1..-7: a value of that data type.  `attr` is an attribute
// letter ('B', 'H', ..., or 0 for none).
void msgvar(int slot, const void* value, int lentype, char attr, int owner);
void msgvrm(int slot, int number, char attr, int owner);
// Convenience for the common cases.
void msgvar_text(int slot, const char* text, int len, int owner);
void msgvar_int(int slot, int value, int owner);
// Formatter for typed values (lengths -1..-7); installed by the values
// subsystem.  Writes the display text of the value into out (at most 160)
// and returns its length.
using TypedFormatter = int (*)(int type, const void* value, char* out);
void set_typed_formatter(TypedFormatter f);
// Makes these routines the message sink of the lower layers.
void install_message_sink();

// Listing output.
void kelout(const char* text, int len);
void rmcrlf();
void rmcont(int& answer);

// The file names (12 characters) and the loaded state, for the shell.
extern char MSGNAM[12];
void reset_messages();

}  // namespace ui
