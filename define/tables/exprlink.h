// What the table screens use of the expression engine and of the rest of the
// definition session, in the terms of the table work area.
#pragma once

namespace define {

// Closes the expression store and opens it again with 2048 words.
void reopen_store();
// Reads the stored expression of column pos of the table (under
// TableWork.tableName) and puts it into the store: 0, or -1 (nothing kept).
[[nodiscard]] int load_expr(int pos);
// Reads the stored expression of a column of another table into the work
// expression: 0, or -1 after a message.
[[nodiscard]] int get_expr(const char column[8], const char table[8]);
// Releases position pos's expression from the store; handles above it move
// down by one.
void release_expr(int pos);
// The source text of the expression with this handle into text (blank
// filled to kExprTextLen); 0, or -1 after a message.
[[nodiscard]] int print_expr(int handle, char* text);
// Source text of the work expression (as just read by get_expr).
[[nodiscard]] int print_work_expr(char* text);
// Parses and checks an expression text against the column screen: 0 with
// its natural type, or -1 after a message.
[[nodiscard]] int build_expr(const char* text, int len, int& type);
// The most characters the work TEXT expression gives (1..1500; 0 when it
// is no TEXT expression).
[[nodiscard]] int work_text_length();
// Stores the work expression: 0 with the new handle, or -1 after a message.
[[nodiscard]] int store_expr(int& handle);
// True when the stored expression with this handle refers to `name`.
[[nodiscard]] bool refers_to(int handle, const char name[8]);
// The reference rule for a computed column at position pos, on the work
// expression: 0, or -1 after message 288 or 261.
[[nodiscard]] int chkexp(int pos);
// Renames the references to column pos in the expressions after it.
void fixexp(int pos, const char new_name[8]);
// 1 when column pos may be renamed, 0 when a computed column after it that
// uses it is also a column of another table.
[[nodiscard]] int okrnmc(int pos);
// Makes sure the expression table exists: 0, or -1 after a message.
[[nodiscard]] int ensure_compcols();
// Writes the expression with this handle under (column, table): 0 or -1.
[[nodiscard]] int save_expr(int handle, const char column[8], const char table[8]);
// Deletes the stored expressions of a table.
void drop_exprs(const char table[8]);
// Catalog number of the expression table, 0 when there is none.
[[nodiscard]] int compcols_no();

// The reserved-word test of names.
[[nodiscard]] bool isresv(const char* name, int len);
// True when the name is one of the hidden system table names, whatever the
// diagnostics level.
[[nodiscard]] bool systbl(const char name[8]);

}  // namespace define
