// rulapl: the data-entry rules applied to rows (the meaning is described in
// rulapl.h).  Rules are read from rules-table rows, prepared once for the
// table whose rows are checked (the lines that apply, their values in the
// columns' types, the values of lookup tables), and then tested row by row.
#include "storage/systables/rulapl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/chrtab.h"
#include "core/dbstat.h"
#include "core/le.h"
#include "core/text.h"
#include "storage/catalog/catalog.h"
#include "values/convert.h"
#include "values/currency.h"
#include "values/dates.h"
#include "values/types.h"

namespace storage {

namespace {

constexpr int kTextCap = 4096;  // a converted text holds at most this many characters

bool blank8(const char name[8]) { return core::lenb(name, 8) == 0; }

std::string trim(const char* p, int n) { return std::string(p, static_cast<size_t>(core::lenb(p, n))); }

// The catalog table named `name`, 0 when none.
int table_no(const char name[8]) {
  // Catalog tables count from 1, so the search begins at the second array entry.
  int t = 0;
  ifind(RELTAB.name + 1, RELTAB.count, name, 8, t);
  return t;
}

// The column of table t named `name`, 0 when none.
int column_of(int t, const char name[8]) {
  if (t < 1 || t > RELTAB.count) return 0;
  int first = RELTAB.first_col[t], n = RELTAB.col_count[t];
  // A catalog entry whose columns would run past the loaded ones gives no column: first 10 with 3
  // columns needs a count of at least 12.
  if (first < 1 || n < 0 || first + n - 1 > ATTTAB.count) return 0;
  for (int c = first; c < first + n; ++c)
    if (core::streq(ATTTAB.name[c], name, 8)) return c;
  return 0;
}

// The sign of the stored type is dropped and VARTEXT becomes TEXT, so both kinds of text compare
// and convert alike.
int cell_type(int column) {
  int type = std::abs(static_cast<int>(ATTTAB.type[column]));
  return type == values::kVarText ? values::kText : type;
}

// Trailing blanks and zero bytes are cut, so the same text compares equal whatever width it was
// stored in. Text with nothing left, or carrying a null mark, is a null cell; the mark is looked
// for only when four bytes are there to read.
Cell text_cell(const char* p, int n) {
  Cell c;
  c.type = values::kText;
  if (n >= 4 && (values::txtnul(p, n) || values::isnull(reinterpret_cast<const uint8_t*>(p)))) return c;
  int k = n;
  while (k > 0 && (p[k - 1] == ' ' || p[k - 1] == '\0')) --k;
  if (k == 0) return c;
  c.null = false;
  c.bytes.assign(p, static_cast<size_t>(k));
  return c;
}

}  // namespace

// Turns typed text into a value of the given type. Text that cannot be read as that type gives a
// null cell, which is how rulprp learns that a rule's value is unusable.
Cell txtcel(const char* text, int len, int type) {
  len = core::lenb(text, len);
  if (values::is_text_type(type)) return text_cell(text, len);
  Cell c;
  c.type = type;
  if (len == 0) return c;
  uint8_t v[16] = {};
  // Nonzero means not converted yet: the date form, the special number words and attmov are tried
  // in that order, each only if the ones before it did not succeed.
  int st = -1;
  if (type == values::kDate && len == 10 && text[4] == '-' && text[7] == '-') {
    // YYYY-MM-DD, whatever the date picture is.
    int y = 0, m = 0, d = 0;
    bool digits = true;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) digits = digits && text[i] >= '0' && text[i] <= '9';
    if (digits) {
      y = std::atoi(std::string(text, 4).c_str());
      m = std::atoi(std::string(text + 5, 2).c_str());
      d = std::atoi(std::string(text + 8, 2).c_str());
      // A date out of range leaves st nonzero, so the text still goes to attmov below.
      int32_t day = values::ymdday(y, m, d);
      if (day > 0 && day <= values::kMaxDay) {
        core::put32(v, day);
        st = 0;
      }
    }
  }
  double x = 0;
  if (st != 0 && (type == values::kReal || type == values::kDouble) && values::nonfinite_read(text, len, x)) {
    // The words --dump writes for a NaN or an infinity.
    if (type == values::kReal) core::putf32(v, static_cast<float>(x));
    else core::putf64(v, x);
    st = 0;
  }
  if (st != 0) st = values::attmov(text, len, type, v);
  // Failure is told by the null cell alone; a status left set here would look like a database
  // error to the caller.
  core::DBSTAT = 0;
  if (st != 0 || values::isnull(v)) return c;
  c.null = false;
  c.bytes.assign(reinterpret_cast<const char*>(v), static_cast<size_t>(values::typbyt(type)));
  return c;
}

namespace {

template <typename T>
int three_way(T a, T b) {
  // Compared rather than subtracted, since the difference of two far-apart integers could
  // overflow.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Whether text `hay` holds `needle`, letters compared as names are.
bool holds(const std::string& hay, const std::string& needle) {
  if (needle.empty()) return true;
  if (needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (core::streq(hay.data() + i, needle.data(), static_cast<int>(needle.size()))) return true;
  return false;
}

// Takes the plain codes 3 to 8 only; for the column comparisons 13 to 18 the caller subtracts 10
// first.
bool compare_holds(int op, int cmp) {
  switch (op) {
    case 3: return cmp == 0;
    case 4: return cmp != 0;
    case 5: return cmp > 0;
    case 6: return cmp >= 0;
    case 7: return cmp < 0;
    case 8: return cmp <= 0;
    default: return false;
  }
}

// A lookup: whether some value of the sorted list makes `x op value` true.
bool lookup_holds(int op, const Cell& x, const std::vector<Cell>& found) {
  // With no values to compare against, every operator fails, "not equal" included.
  if (found.empty()) return false;
  const Cell& lo = found.front();
  const Cell& hi = found.back();
  // One matching value is enough, so the ends of the sorted list decide all but equality. With 3,
  // 5, 9 found and x = 4, "greater" holds because 4 > 3 and "less" because 4 < 9, while "equal"
  // searches the list and fails. "Not equal" fails only when both ends equal x, that is when every
  // value does.
  switch (op) {
    case 3:
      return std::binary_search(found.begin(), found.end(), x,
                                [](const Cell& a, const Cell& b) { return celcmp(a, b) < 0; });
    case 4: return celcmp(x, lo) != 0 || celcmp(x, hi) != 0;
    case 5: return celcmp(x, lo) > 0;
    case 6: return celcmp(x, lo) >= 0;
    case 7: return celcmp(x, hi) < 0;
    case 8: return celcmp(x, hi) <= 0;
    default: return false;
  }
}

// Code 10, which locboo can return, is refused along with 11 and 12, because rulline has no test
// for them.
bool known_op(int op) { return (op >= 1 && op <= 9) || (op >= 13 && op <= 18); }

}  // namespace

bool rulrow(const int16_t* row, int words, RuleRow& out) {
  if (row == nullptr || words < kRuleRowWords) return false;
  rulget(reinterpret_cast<const uint8_t*>(row), 2 * words, out);
  return true;
}

// Rules come out in the order their numbers first appear, and lines keep the order of the rows.
// That order matters, as rulchk combines the lines from first to last.
std::vector<RuleDef> rulgrp(const std::vector<RuleRow>& rows) {
  std::vector<RuleDef> rules;
  auto find = [&](int32_t number) -> RuleDef& {
    for (RuleDef& r : rules)
      if (r.number == number) return r;
    rules.emplace_back();
    rules.back().number = number;
    return rules.back();
  };
  std::vector<bool> has_message;
  for (const RuleRow& row : rows) {
    // The reference points into the vector and holds only until the next find, which may add a
    // rule and move them all. It is fetched anew for each row, and k is its index in the vector.
    RuleDef& r = find(row.number);
    size_t k = static_cast<size_t>(&r - rules.data());
    if (has_message.size() < rules.size()) has_message.resize(rules.size(), false);
    // A negative connector marks a row that carries the rule's message instead of a condition; the
    // first such row wins.
    if (row.connector < 0) {
      if (!has_message[k]) r.message = trim(row.value, 40);
      has_message[k] = true;
    } else {
      r.lines.push_back(row);
    }
  }
  return rules;
}

// Reads one column out of a row. A column that does not exist, or whose bytes would lie past the
// row's end, gives a null cell instead of a read out of bounds.
Cell rowcel(const int16_t* row, int words, int column) {
  Cell c;
  if (column < 1 || column > ATTTAB.count || row == nullptr) return c;
  int type = std::abs(static_cast<int>(ATTTAB.type[column]));
  int wp = ATTTAB.word_pos[column];
  c.type = type == values::kVarText ? values::kText : type;
  if (wp < 1) return c;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(row);
  if (type == values::kVarText) {
    if (wp + 1 > words) return c;
    // The column's place holds two words: the 1-based word where the text starts and its length in
    // bytes. Start 11 with length 5 takes words 11 to 13, so the row must have at least 10 + 3 =
    // 13 words.
    int p = row[wp - 1], len = row[wp];
    if (len <= 0 || p < 1 || p - 1 + (len + 1) / 2 > words) return c;
    return text_cell(reinterpret_cast<const char*>(b + 2 * (p - 1)), len);
  }
  if (type == values::kText) {
    int len = ATTTAB.length[column];
    // At least two words are required even for a one-character column, because the null test below
    // reads four bytes.
    int need = std::max(2, (len + 1) / 2);
    if (len <= 0 || wp - 1 + need > words) return c;
    const char* t = reinterpret_cast<const char*>(b + 2 * (wp - 1));
    // A null text is marked in its first four bytes, whatever its length.
    if (values::txtnul(t, 4) || values::isnull(reinterpret_cast<const uint8_t*>(t))) return c;
    return text_cell(t, len);
  }
  int n = values::typbyt(type);
  if (n <= 0 || wp - 1 + (n + 1) / 2 > words) return c;
  const uint8_t* v = b + 2 * (wp - 1);
  if (values::isnull(v)) return c;
  c.null = false;
  c.bytes.assign(reinterpret_cast<const char*>(v), static_cast<size_t>(n));
  return c;
}

// Both cells must be non-null and of the same type: only a's type is looked at, and the numeric
// cases read the bytes without checking their length. Callers convert with celcnv and drop nulls
// first.
int celcmp(const Cell& a, const Cell& b) {
  const uint8_t* x = reinterpret_cast<const uint8_t*>(a.bytes.data());
  const uint8_t* y = reinterpret_cast<const uint8_t*>(b.bytes.data());
  switch (a.type) {
    case values::kInteger:
    case values::kDate:
    case values::kTime: return three_way(core::get32(x), core::get32(y));
    case values::kReal: return three_way(core::getf32(x), core::getf32(y));
    case values::kDouble: return three_way(core::getf64(x), core::getf64(y));
    case values::kCurrency: return three_way(values::curunits(values::curget(x)), values::curunits(values::curget(y)));
    default:
      return core::strcmpw(a.bytes.data(), static_cast<int>(a.bytes.size()), b.bytes.data(),
                         static_cast<int>(b.bytes.size()));
  }
}

// Brings a cell to another type so that celcmp can be used on it. A null stays null under the new
// type, and so does a value that cannot be converted.
Cell celcnv(const Cell& c, int type) {
  if (type == values::kVarText) type = values::kText;
  if (c.null || c.type == type) {
    Cell same = c;
    same.type = type;
    return same;
  }
  if (type == values::kText) {
    // A number shown as the program shows it, in its type's width.
    char out[64];
    // The width is held to 40 so that the shown value fits in out.
    int width = std::min(values::lentyp(c.type), 40);
    if (width <= 0) width = 40;
    values::attcod(c.type, reinterpret_cast<const uint8_t*>(c.bytes.data()), width, out);
    // text_cell cuts only trailing blanks, so the leading ones are skipped here.
    int s = 0;
    while (s < width && out[s] == ' ') ++s;
    return text_cell(out + s, width - s);
  }
  if (c.type == values::kText) return txtcel(c.bytes.data(), static_cast<int>(c.bytes.size()), type);
  static uint8_t dst[kTextCap];
  int len = kTextCap;
  values::conval(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int>(c.bytes.size()), c.type, type,
                 dst, len);
  Cell out;
  out.type = type;
  // The outcome is saved before DBSTAT is cleared; as in txtcel, the caller sees a failure only as
  // a null cell.
  bool failed = core::DBSTAT != 0;
  core::DBSTAT = 0;
  if (failed || values::isnull(dst)) return out;
  out.null = false;
  out.bytes.assign(reinterpret_cast<const char*>(dst), static_cast<size_t>(values::typbyt(type)));
  return out;
}

// Prepares everything that does not depend on the row, so that rulchk does no parsing or table
// reads. A line that cannot be used is left out and named in the notes; false comes back only when
// a lookup table could not be read. An invalid table number gives an empty set and true.
bool rulprp(int table, const std::vector<RuleDef>& rules, const TableRows& rows, RuleSet& out) {
  out = RuleSet{};
  if (table < 1 || table > RELTAB.count) return true;
  const char* own = RELTAB.name[table];
  for (const RuleDef& def : rules) {
    PreparedRule rule;
    rule.number = def.number;
    rule.message = def.message;
    std::vector<int> left_out;
    int line_no = 0;
    for (const RuleRow& l : def.lines) {
      // Every line is counted, those for other tables too, so the numbers in a note match the rule
      // as stored.
      ++line_no;
      // Which lines concern the table at all.
      int column = 0;
      if (blank8(l.table)) {
        // A line without a table name applies to any table that has the column, so a missing
        // column is passed over silently. When the line names this table, a missing column makes
        // it unusable and it is noted.
        column = column_of(table, l.column);
        if (column == 0) continue;  // a line for other tables
      } else {
        if (!core::streq(l.table, own, 8)) continue;
        column = column_of(table, l.column);
      }
      PreparedLine p;
      p.connector = l.connector;
      p.op = l.op;
      p.column = column;
      bool usable = column != 0 && known_op(l.op) && l.connector >= 0 && l.connector <= 3;
      if (usable) {
        p.type = cell_type(column);
        // Codes 3 to 9 compare with a constant, converted once here to the column's type. Codes 1
        // and 2 only test for null and need no value.
        if (l.op >= 3 && l.op <= 9) {
          p.value = txtcel(l.value, 40, p.type);
          // contains only has a meaning for a text
          if (p.value.null || (l.op == 9 && p.type != values::kText)) usable = false;
        } else if (l.op >= 13) {
          // A blank comparison table means the checked table itself: the other column is then read
          // from the same row. Any other table becomes a lookup over all its values.
          bool same = blank8(l.cmp_table) || core::streq(l.cmp_table, own, 8);
          int other = same ? table : table_no(l.cmp_table);
          int cmp = other != 0 && RELTAB.row_count[other] >= 0 ? column_of(other, l.cmp_column) : 0;
          if (cmp == 0) {
            usable = false;
          } else if (same) {
            p.cmp_column = cmp;
          } else {
            p.lookup = true;
            bool read = rows(other, [&](const int16_t* row, int words) {
              // Values are converted to the checked column's type, since celcmp needs both sides
              // alike, and nulls are left out.
              Cell v = celcnv(rowcel(row, words, cmp), p.type);
              if (!v.null) p.found.push_back(std::move(v));
            });
            if (!read) return false;
            // lookup_holds depends on this order for its binary search and for taking the ends as
            // smallest and largest.
            std::sort(p.found.begin(), p.found.end(), [](const Cell& a, const Cell& b) { return celcmp(a, b) < 0; });
          }
        }
      }
      if (!usable) {
        left_out.push_back(line_no);
        continue;
      }
      // The rule is reported under the column of its first usable line.
      if (rule.lines.empty()) rule.column = trim(l.column, 8);
      rule.lines.push_back(std::move(p));
    }
    if (!left_out.empty()) {
      std::string note = "rule " + std::to_string(def.number) + ": line";
      if (left_out.size() > 1) note += 's';
      for (size_t k = 0; k < left_out.size(); ++k) {
        note += k == 0 ? " " : ", ";
        note += std::to_string(left_out[k]);
      }
      note += left_out.size() > 1 ? " are" : " is";
      note += " not applied (an operator, connector, column or value that cannot be used)";
      out.notes.push_back(note);
    }
    // A rule left without lines must not be kept: rulchk starts from false and would report it as
    // broken for every row.
    if (!rule.lines.empty()) out.rules.push_back(std::move(rule));
  }
  return true;
}

bool rulline(const PreparedLine& line, const int16_t* row, int words) {
  Cell x = rowcel(row, words, line.column);
  if (line.op == 1) return !x.null;
  if (line.op == 2) return x.null;
  // A null value satisfies no comparison, "not equal" included; only code 2 accepts it.
  if (x.null) return false;
  if (line.op == 9) return holds(x.bytes, line.value.bytes);
  if (line.op >= 3 && line.op <= 8) return compare_holds(line.op, celcmp(x, line.value));
  // Codes 13 to 18 are the column forms of 3 to 8, so 16 is tested as 6, greater or equal.
  int op = line.op - 10;
  if (line.lookup) return lookup_holds(op, x, line.found);
  Cell y = celcnv(rowcel(row, words, line.cmp_column), line.type);
  if (y.null) return false;
  return compare_holds(op, celcmp(x, y));
}

// Returns the first rule the row breaks, or null when it meets them all. The pointer is into the
// set and lasts only as long as the set is unchanged.
const PreparedRule* rulchk(const RuleSet& set, const int16_t* row, int words) {
  for (const PreparedRule& rule : set.rules) {
    bool result = false;
    bool first = true;
    for (const PreparedLine& line : rule.lines) {
      bool v = rulline(line, row, words);
      // The first line kept sets the result and its connector is ignored, since nothing stands
      // before it.
      if (first) {
        result = v;
        first = false;
        continue;
      }
      // Lines combine strictly from left to right, with no precedence of AND over OR. True, OR
      // false, AND false gives (true or false) and false, which is false.
      switch (line.connector) {
        case 0: result = result && v; break;
        case 1: result = result || v; break;
        case 2: result = result && !v; break;
        // This is connector 3, as rulprp keeps only lines with 0 to 3.
        default: result = result || !v; break;
      }
    }
    if (!result) return &rule;
  }
  return nullptr;
}

}  // namespace storage
