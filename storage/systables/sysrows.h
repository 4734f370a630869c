// The rows of the system tables, each described once: its column table
// (name, type, length and word position of every column, as the catalog
// holds them) and beside it the field list of the row's bytes, whose
// offsets are taken from the column table.  The screens, the expression
// store, --check, --schema, --dump and the exports all read and write
// these rows through the routines below, never by offsets of their own.
//
//   RuleRow r = rulblank();  rulget(bytes, n, r);   // a short row keeps the rest
//   ViewCondRow c = vcget(bytes, n);                 // a short row reads as zero
//   uint8_t out[kViewDefBytes];  vdput(d, out);
#pragma once

#include <cstdint>

#include "core/recfield.h"
#include "values/types.h"

namespace storage {

// One column of a system table: its name (a settings-file keyword, or a
// fixed name when `keyword` is 0), type, TEXT length (1 otherwise) and the
// word of the row where it starts (from 1).
struct SysField {
  int keyword;
  const char* name;
  int16_t type;
  int16_t length;
  int16_t word;
};

// Byte offset in the row of a column that starts at word `word`.
constexpr int field_at(const SysField& f) { return 2 * (f.word - 1); }

// The rules table (keyword 55): eight columns, keywords 56..63.
inline constexpr int kRulesKeyword = 55;
inline constexpr SysField kRuleCols[8] = {
    {56, nullptr, values::kInteger, 1, 1},  {57, nullptr, values::kInteger, 1, 3},
    {58, nullptr, values::kText, 8, 5},     {59, nullptr, values::kText, 8, 9},
    {60, nullptr, values::kInteger, 1, 13}, {61, nullptr, values::kText, 8, 15},
    {62, nullptr, values::kText, 8, 19},    {63, nullptr, values::kText, 40, 23},
};
inline constexpr int kRuleRowWords = 42;
inline constexpr int kRuleRowBytes = 2 * kRuleRowWords;

// One row of the rules table: a condition line (connector >= 0) or a
// message row (connector and operator -1, the message in `value`).
struct RuleRow {
  int32_t number = 0;
  int32_t connector = 0;
  char column[8] = {};
  char table[8] = {};       // blank = every table that has the column
  int32_t op = 0;
  char cmp_column[8] = {};
  char cmp_table[8] = {};   // blank = the line's own table
  char value[40] = {};      // the rule message on a message row
};

template <class Io>
constexpr void rule_fields(Io& io, RuleRow& r) {
  io.i32(field_at(kRuleCols[0]), r.number);
  io.i32(field_at(kRuleCols[1]), r.connector);
  io.text(field_at(kRuleCols[2]), r.column, 8);
  io.text(field_at(kRuleCols[3]), r.table, 8);
  io.i32(field_at(kRuleCols[4]), r.op);
  io.text(field_at(kRuleCols[5]), r.cmp_column, 8);
  io.text(field_at(kRuleCols[6]), r.cmp_table, 8);
  io.text(field_at(kRuleCols[7]), r.value, 40);
}
// The bytes a rules row needs to hold its rule number.
inline constexpr int kRuleNumberBytes = field_at(kRuleCols[0]) + 4;
// The bytes a rules row needs to hold every name it carries (up to the end
// of its comparison table).
inline constexpr int kRuleNamesBytes = field_at(kRuleCols[6]) + 8;

// The view-definition table (keyword 119): view, column, table (keywords
// 121..123), one row per column of a view and table providing it.
inline constexpr int kViewDefKeyword = 119;
inline constexpr SysField kViewDefCols[3] = {
    {121, nullptr, values::kText, 8, 1}, {122, nullptr, values::kText, 8, 5}, {123, nullptr, values::kText, 8, 9}};
inline constexpr int kViewDefWords = 12;
inline constexpr int kViewDefBytes = 2 * kViewDefWords;

struct ViewDefRow {
  char view[8] = {};
  char column[8] = {};
  char table[8] = {};
};

template <class Io>
constexpr void view_def_fields(Io& io, ViewDefRow& r) {
  io.text(field_at(kViewDefCols[0]), r.view, 8);
  io.text(field_at(kViewDefCols[1]), r.column, 8);
  io.text(field_at(kViewDefCols[2]), r.table, 8);
}

// The view-condition table (keyword 120): view, connector, column,
// operator, value (keywords 124..128), one row per condition line.
inline constexpr int kViewCondKeyword = 120;
inline constexpr SysField kViewCondCols[5] = {{124, nullptr, values::kText, 8, 1},
                                              {125, nullptr, values::kInteger, 1, 5},
                                              {126, nullptr, values::kText, 8, 7},
                                              {127, nullptr, values::kInteger, 1, 11},
                                              {128, nullptr, values::kText, 40, 13}};
inline constexpr int kViewCondWords = 32;
inline constexpr int kViewCondBytes = 2 * kViewCondWords;
inline constexpr int kViewValueLen = 40;

struct ViewCondRow {
  char view[8] = {};
  int32_t connector = 0;  // 0 on the first line
  char column[8] = {};
  int32_t op = 0;
  char value[kViewValueLen] = {};
};

template <class Io>
constexpr void view_cond_fields(Io& io, ViewCondRow& r) {
  io.text(field_at(kViewCondCols[0]), r.view, 8);
  io.i32(field_at(kViewCondCols[1]), r.connector);
  io.text(field_at(kViewCondCols[2]), r.column, 8);
  io.i32(field_at(kViewCondCols[3]), r.op);
  io.text(field_at(kViewCondCols[4]), r.value, kViewValueLen);
}

// The bytes both view tables' rows start with: the view's name.
inline constexpr int kViewNameBytes = 8;
static_assert(field_at(kViewDefCols[0]) == 0 && field_at(kViewCondCols[0]) == 0);

// The expression table COMPCOLS: one row per computed column, its fixed
// words followed by the texts its three VARTEXT places name.
inline constexpr const char* kCompColsName = "COMPCOLS";
inline constexpr SysField kCompColsCols[6] = {
    {0, "EXPREL", values::kText, 8, 1},     {0, "EXPATT", values::kText, 8, 5},
    {0, "EXPTYP", values::kInteger, 1, 9},  {0, "EXPPOL", values::kVarText, 1, 11},
    {0, "EXPTBL", values::kVarText, 1, 13}, {0, "EXPALG", values::kVarText, 1, 15}};
inline constexpr int kCompColsFixedWords = 16;
inline constexpr int kCompColsFixedBytes = 2 * kCompColsFixedWords;
inline constexpr int kCompColsRowLen = 2051;  // 2048 + three VARTEXT columns
// The bytes a COMPCOLS row starts with: its table's name.
inline constexpr int kCompColsTableBytes = 8;
static_assert(field_at(kCompColsCols[0]) == 0);
// The bytes a COMPCOLS row needs to hold its table's and column's names.
inline constexpr int kCompColsNamesBytes = field_at(kCompColsCols[1]) + 8;
// The word where the first text after the fixed words starts.
inline constexpr int kCompColsTextWord = kCompColsFixedWords + 1;

// A VARTEXT place: the word of the row where its text starts (from 1) and
// the text's length in bytes.
struct VarPlace {
  int16_t word = 0;
  int16_t bytes = 0;
};

// The fixed words of a COMPCOLS row.
struct CompColsHead {
  char table[8] = {};   // blank: not yet claimed by a table
  char column[8] = {};
  int32_t type = 0;     // the expression's result type
  VarPlace pol;         // t, s, the tokens and slots
  VarPlace tbl;         // r, the references
  VarPlace alg;         // p, the source-pool words
};

template <class Io>
constexpr void comp_cols_fields(Io& io, CompColsHead& h) {
  io.text(field_at(kCompColsCols[0]), h.table, 8);
  io.text(field_at(kCompColsCols[1]), h.column, 8);
  io.i32(field_at(kCompColsCols[2]), h.type);
  // A place is its text's word, then its length.
  io.i16(field_at(kCompColsCols[3]), h.pol.word);
  io.i16(field_at(kCompColsCols[3]) + 2, h.pol.bytes);
  io.i16(field_at(kCompColsCols[4]), h.tbl.word);
  io.i16(field_at(kCompColsCols[4]) + 2, h.tbl.bytes);
  io.i16(field_at(kCompColsCols[5]), h.alg.word);
  io.i16(field_at(kCompColsCols[5]) + 2, h.alg.bytes);
}

// A blank rules row: every text blank, every number 0.
[[nodiscard]] RuleRow rulblank();
// Lays the first `bytes` bytes of a stored rules row (at most a row's) over
// `r`: what a short row lacks keeps r's value.
void rulget(const uint8_t* in, int bytes, RuleRow& r);
// Writes the first `bytes` bytes (at most a row's) of the row image of `r`.
void rulput(const RuleRow& r, uint8_t* out, int bytes = kRuleRowBytes);

// A stored view-definition or view-condition row of `bytes` bytes; what a
// short row lacks reads as zero.
[[nodiscard]] ViewDefRow vdget(const uint8_t* in, int bytes);
[[nodiscard]] ViewCondRow vcget(const uint8_t* in, int bytes);
// Writes the first `bytes` bytes (at most a row's) of the row's image.
void vdput(const ViewDefRow& r, uint8_t* out, int bytes = kViewDefBytes);
void vcput(const ViewCondRow& r, uint8_t* out, int bytes = kViewCondBytes);

// The fixed words of a stored COMPCOLS row of `bytes` bytes (what a short
// row lacks reads as zero), and their image.
[[nodiscard]] CompColsHead ccget(const uint8_t* in, int bytes);
void ccput(const CompColsHead& h, uint8_t out[kCompColsFixedBytes]);

// The catalog columns of a system table's column table, for the
// system-table kit (names from the settings file's keywords).
struct SysColumn;
void sysfld(const SysField* fields, int n, SysColumn* out);
// A column's name blank-padded to 8 (the keyword's text, or the fixed name).
void sysfnm(const SysField& f, char out[8]);

}  // namespace storage
