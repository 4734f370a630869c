// dump: --dump NAME TABLE.  Prints the live rows of one table as CSV: a
// header line of the column names, then one line per live row in chain
// order, each value as the value routines show it (a null as an empty
// field), quoted as RFC 4180 asks (CRLF line ends).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/companions/companion.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/rows/rowstore.h"
#include "values/convert.h"
#include "values/types.h"

namespace shell {

namespace {

std::string csv(const std::string& field) {
  bool plain = true;
  for (char ch : field)
    if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') plain = false;
  if (plain) return field;
  std::string q = "\"";
  for (char ch : field) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + "\"";
}

std::string trimmed(const char* p, int n) {
  while (n > 0 && p[n - 1] == ' ') --n;
  int s = 0;
  while (s < n && p[s] == ' ') ++s;
  return std::string(p + s, static_cast<size_t>(n - s));
}

std::string shown(int column, const std::vector<int16_t>& row) {
  int type = std::abs(static_cast<int>(storage::ATTTAB.type[column]));
  if (values::is_text_type(type)) {
    std::string text;
    return coltext(column, row, text) ? text : "";
  }
  int words = static_cast<int>(row.size());
  uint8_t value[2 * storage::kMaxRowDataWords];
  (void)storage::rowval(row.data(), words, column, value);
  if (values::isnull(value)) return "";
  // A NaN or an infinity has a word of its own, never the empty null.
  if (type == values::kReal || type == values::kDouble) {
    const char* word = values::nonfinite_text(values::numval(value, type));
    if (word != nullptr) return word;
  }
  for (int width : {values::lentyp(type), 40}) {
    char out[41];
    values::attcod(type, value, width, out);
    std::string s = trimmed(out, width);
    if (s.find_first_not_of('*') != std::string::npos) return s;
  }
  return "";
}


// The text of a value at `bytes` (n bytes of the row); false for a null.
bool text_value(const uint8_t* bytes, int n, std::string& out) {
  const char* t = reinterpret_cast<const char*>(bytes);
  if (values::txtnul(t, n)) return false;
  int k = n;
  while (k > 0 && (t[k - 1] == ' ' || t[k - 1] == '\0')) --k;
  out.assign(t, static_cast<size_t>(k));
  return true;
}

}  // namespace

bool coltext(int column, const std::vector<int16_t>& row, std::string& text) {
  text.clear();
  int type = std::abs(static_cast<int>(storage::ATTTAB.type[column]));
  int words = static_cast<int>(row.size());
  if (type == values::kVarText) {
    int pos = 0, len = 0;
    if (storage::ATTTAB.word_pos[column] + 1 > words) return false;
    storage::getatt(row.data(), column, pos, len);
    if (len <= 0 || pos < 1 || pos + (len + 1) / 2 - 1 > words) return false;
    // A null text is stored with the numeric marker as well.
    if (len >= 4 && values::isnull(reinterpret_cast<const uint8_t*>(row.data() + (pos - 1)))) return false;
    return text_value(reinterpret_cast<const uint8_t*>(row.data() + (pos - 1)), len, text);
  }
  uint8_t value[2 * storage::kMaxRowDataWords];
  int n = storage::rowval(row.data(), words, column, value);
  if (n >= 4 && values::isnull(value)) return false;
  int len = storage::ATTTAB.length[column];
  return text_value(value, len < n ? len : n, text);
}

int dump(const std::string& name, const std::string& table, std::FILE* out, std::FILE* err) {
  storage::DbImage img;
  if (!cmpopen(name, img, err)) return 2;
  storage::ChkRpt r;
  if (!cmpcat(name, img, r, err)) return 2;
  storage::chkrow(img, r);
  // The rows are read through the open files as they are written out.
  if (!cmpread(name, img, err)) return 2;
  const storage::RelTab& R = storage::RELTAB;
  int t = 0;
  if (!table.empty() && table.size() <= 8) {
    char n8[8];
    std::memset(n8, ' ', 8);
    std::memcpy(n8, table.data(), table.size());
    storage::ifind(R.name + 1, R.count, n8, 8, t);
  }
  if (t == 0) {
    std::fprintf(err, "qddefine: the database %s has no table %s\n", name.c_str(), table.c_str());
    return 2;
  }
  if (R.row_count[t] == -1) {
    std::fprintf(err, "qddefine: %s is a view; it has no rows of its own\n", table.c_str());
    return 2;
  }
  int fc = R.first_col[t], n = R.col_count[t];
  if (n < 1 || fc < 1 || fc + n - 1 > storage::ATTTAB.count) {
    std::fprintf(err, "qddefine: the columns of %s are damaged (qddefine --check lists the problems)\n",
                 table.c_str());
    return 2;
  }
  std::string line;
  for (int c = fc; c < fc + n; ++c) {
    if (c > fc) line += ',';
    line += csv(utf8(storage::chkname(storage::ATTTAB.name[c])));
  }
  std::fprintf(out, "%s\r\n", line.c_str());
  for (const storage::LiveRow& lr : r.live[static_cast<size_t>(t)]) {
    std::vector<int16_t> row = storage::rowdat(img, lr);
    line.clear();
    for (int c = fc; c < fc + n; ++c) {
      if (c > fc) line += ',';
      line += csv(utf8(shown(c, row)));
    }
    std::fprintf(out, "%s\r\n", line.c_str());
  }
  storage::dbchk_close();
  if (!cmpread(name, img, err)) return 2;
  if (r.problem_count > 0)
    std::fprintf(err, "qddefine: the database %s has problems; qddefine --check %s lists them\n", name.c_str(),
                 name.c_str());
  return 0;
}

}  // namespace shell
