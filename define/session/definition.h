// The definition session of one database: the definition driver and the
// tables menu, opening or creating a database with the owner-password
// check, the password editor, the table chooser, the definition list, the
// test that hides the system tables, and the definition actions the menus
// call.
#pragma once

#include <cstdint>

namespace define {

// The definition driver: choice 1 creates a database, 2 changes one (it may
// switch between them, see datbas.cpp).  Returns when the user leaves;
// a successful hand-back ends the process.
void datbas(int& choice);
// The tables menu: add, change, remove a table.
void dotble();
// The status line of the open database (message 208 with its name); every
// menu of the definition session puts it back after an action.
void dbstatus();

// Opens (mode bit 0 clear) or creates (bit 0 set) the database named by the
// first 80 characters of `name` and checks the owner password.  status 0 =
// open and granted; 1 = could not be opened or created (message shown);
// 2 = access refused or abandoned.  With 1 or 2 nothing stays open.
void DBSCRN(const char* name, int mode, int& status);
// The password editor: owner password and the table passwords.
void passwd();

// Lets the user choose a table or view (mode: 1, 2 change/remove a table,
// 9, 10 change/remove a view; see gtrels.cpp).  name out: 8 characters,
// blank-filled; number out: the catalog number, 0 when nothing was chosen.
void GTRELS(int top_row, int mode, char name[8], int& number);
// The definition list behind F3; screen and cursor are restored.
void F3LIST();
// True when `name` is a hidden system name of that kind (0 table, 1
// column) and the diagnostics level is 0.
[[nodiscard]] bool noshwn(const char* name, int kind);

// The definition actions.  Until an action is part of the program its entry
// point says so (message 480) and returns.
void ADREL();
// Set while ADREL defines a new table (not yet in the catalog), for the
// definition list's notice.
extern int16_t ADDING;
void EDREL();
void RMREL();
void doview();
void dorule();

// The expression work area of the tables menu (the expression store):
// status 0, or -1 when it cannot be had (the caller shows message 333).
[[nodiscard]] int expopen(int words);
void expclose();

// Set at start-up when the hand-over file named a database (its open flag
// moved here): choice 2 then opens that database without the list.
extern int16_t CALLDB;

// The hand-back: writes the hand-over file for exit code 3 or 4 and ends
// the process; returns only when writing failed.  Installed at start-up by
// the program shell (which owns the hand-over file).
using HandBack = void (*)(int code);
extern HandBack HANDBK;

void reset_define();

}  // namespace define
