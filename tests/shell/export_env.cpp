// The export tests' database and the reading of --dump.
#include "shell/export_env.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/text.h"
#include "shell/globals.h"
#include "storage/catalog/catalog.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "values/types.h"

namespace exptest {

namespace {

using values::kCurrency;
using values::kDate;
using values::kDouble;
using values::kInteger;
using values::kReal;
using values::kText;
using values::kTime;
using values::kVarText;
using Row = std::vector<qdtest::Cell>;
// A null cell. It differs from the empty string: row 4 of ITEMS has a null NAME but an empty NOTE.
const qdtest::Cell N = std::nullopt;

// Code page 437: é 0x82, ü 0x81, ö 0x94, Ä 0x8E.
const char* const kStadt = "ST\x8e" "DT";

// The rows give the computed columns' values too, so what is stored is set by hand and not derived
// from the expressions. A cell stands at its column's position, and the tests count on those
// positions: TOTAL is field 9 counted from 0, WRONG is column 17 counted from 1. The three columns
// flagged true are the ones the tests expect an index for.
qdtest::TableSpec items() {
  // The values sit on edges. Row 2 takes LATER past midnight (23:59:30 + 60 seconds = 00:00:30)
  // and NEXT over a leap day (02/28/2000 + 7 = 03/06/2000). Row 3 shares its NAME with row 1 and
  // is null but for ID, NAME and LABEL. Row 4 has a null NAME, which leaves "kg" alone in LABEL.
  return {"ITEMS",
          {{"ID", kInteger, 0, true},
           {"NAME", kText, 12, true},
           {"PRICE", kReal},
           {"QTY", kInteger},
           {"DAY", kDate},
           {"AT", kTime},
           {"COST", kCurrency, 0, true},
           {"W", kDouble},
           {"NOTE", kVarText},
           {"TOTAL", kCurrency, 0, false, "'COST' * 'QTY'"},
           {"HALF", kReal, 0, false, "'PRICE' / 2"},
           {"LABEL", kText, 16, false, "'NAME' & \"kg\""},
           {"NEXT", kDate, 0, false, "'DAY' + 7"},
           {"LATER", kTime, 0, false, "'AT' + 60"},
           {"TWICE", kDouble, 0, false, "'W' * 2"},
           {"SQ", kReal, 0, false, "'PRICE' ^ 2"},
           {"WRONG", kInteger, 0, false, "ABS('QTY') + 1"}},
          {
              Row{"1", "apple", "3.5", "3", "01/15/1999", "10:30:00", "12.50", "2.25", "fresh, \"red\"", "37.50",
                  "1.75", "apple kg", "01/22/1999", "10:31:00", "4.5", "12.25", "4"},
              Row{"2", "pear", "0.5", "10", "02/28/2000", "23:59:30", "1.05", "-1.5", "\x82t\x82", "10.50", "0.25",
                  "pear kg", "03/06/2000", "00:00:30", "-3", "0.25", "11"},
              Row{"3", "apple", N, N, N, N, N, N, N, N, N, "apple kg", N, N, N, N, N},
              // WRONG holds 5 where its expression gives 1: the stored value is
              // what the export must keep.
              Row{"4", N, "2", "0", "12/31/1999", "00:00:00", "0", "0", "", "0", "1", "kg", "01/07/2000", "00:01:00", "0",
                  "4", "5"},
          }};
}

// The name is a reserved word of SQL and in lower case, so an export has to quote it. Item 1 has
// two orders and item 3 has none: the join on ID must both repeat a row and drop one.
qdtest::TableSpec orders() {
  return {"order",
          {{"OID", kInteger, 0, true}, {"ID", kInteger, 0, true}, {"CID", kInteger}, {"QTY", kInteger}},
          {Row{"100", "1", "7", "2"}, Row{"101", "2", "7", "5"}, Row{"102", "1", "8", "1"}, Row{"103", "4", "9", "3"}}};
}

// The last pair of braces is the empty list of rows. A dump of this table is a header alone, and
// V4, which joins it, selects nothing.
qdtest::TableSpec leer() { return {"LEER", {{"CID", kInteger}, {"X", kText, 6}}, {}}; }

// A column name as well as the values holds bytes above 0x7F, so names need converting just as
// texts do. Row 9 has a null city: V3 must keep it, since a null does not contain "york".
qdtest::TableSpec kunde() {
  return {"KUNDE",
          {{"CID", kInteger, 0, true}, {"NAME", kText, 10}, {kStadt, kText, 10}},
          {Row{"7", "M\x81ller", "K\x94ln"}, Row{"8", "Smith", "York"}, Row{"9", N, N}}};
}

// Rows of the rules table: number, connector, column, table, operator,
// comparison column, comparison table, value.
Row rule(int n, int conn, const char* col, const char* table, int op, const char* ccol = "", const char* ctab = "",
         const char* value = "") {
  // The fields follow the order of the SYSRULES columns below. Numbers become text because a cell
  // holds text whatever the type of its column.
  return Row{std::to_string(n), std::to_string(conn), col, table, std::to_string(op), ccol, ctab, value};
}
// A message row is told from a condition by -1 as both connector and operator. It names the table
// the rule guards and carries the text in the value column, which holds 40 characters.
Row message(int n, const char* table, const char* text) { return rule(n, -1, "", table, -1, "", "", text); }

// Rows with the same number make one rule: its condition lines, then one message row per guarded
// table. Rule 3 leaves the table of its condition empty and has two message rows, so that the same
// QTY test guards both ITEMS and order.
qdtest::TableSpec rules() {
  // Row 3 of ITEMS has no PRICE and so breaks rule 1 from the start; the export must succeed all
  // the same and mention it. A new rule here also changes the counts in the summary the tests
  // compare, and the rows of rule_cases have to keep it.
  return {"SYSRULES",
          {{"RLNUMBER", kInteger},
           {"RLCONECT", kInteger},
           {"RLCOLUMN", kText, 8},
           {"RLTABLE", kText, 8},
           {"RLOPER", kInteger},
           {"RLCMPCOL", kText, 8},
           {"RLCMPTAB", kText, 8},
           {"RLVALUE", kText, 40}},
          {
              rule(1, 0, "PRICE", "ITEMS", 5, "", "", "0"),
              rule(1, 0, "QTY", "ITEMS", 8, "", "", "100"),
              message(1, "ITEMS", "price must be positive"),
              rule(2, 0, "ID", "order", 13, "ID", "ITEMS"),
              message(2, "order", "no such item"),
              rule(3, 0, "QTY", "", 6, "", "", "0"),
              message(3, "ITEMS", "quantity below zero"),
              message(3, "order", "quantity below zero"),
              rule(4, 0, "NAME", "KUNDE", 1),
              rule(4, 3, "CID", "KUNDE", 7, "", "", "8"),
              message(4, "KUNDE", "a name or a high number"),
              rule(5, 0, "NAME", "KUNDE", 10),
              rule(5, 0, "CID", "KUNDE", 9, "", "", "1"),  // contains on a number
              message(5, "KUNDE", "an operator without meaning"),
              rule(6, 0, "NAME", "ITEMS", 9, "", "", "PP"),
              rule(6, 1, "DAY", "ITEMS", 7, "", "", "01/01/2000"),
              message(6, "ITEMS", "an apple, or old"),
              rule(7, 0, "W", "ITEMS", 4, "", "", "0"),
              rule(7, 2, "COST", "ITEMS", 3, "", "", "1.05"),
              message(7, "ITEMS", "a weight, not at 1.05"),
              rule(8, 0, "TOTAL", "ITEMS", 15, "COST", "ITEMS"),
              rule(8, 1, "PRICE", "ITEMS", 2),
              message(8, "ITEMS", "a total above the cost"),
          }};
}

// A column listed for two tables joins them: CID of KUNDE and CID of LEER give V4 the condition
// KUNDE.CID = LEER.CID, and the column appears once in the view. V3 is joined twice this way, on
// CID and on ID.
qdtest::TableSpec view_defs() {
  return {"SYSVIEWS",
          {{"VWNAME", kText, 8}, {"VWCOLUMN", kText, 8}, {"VWTABLE", kText, 8}},
          {Row{"V2", "ID", "ITEMS"}, Row{"V2", "ID", "order"}, Row{"V2", "NAME", "ITEMS"}, Row{"V2", "OID", "order"},
           Row{"V3", kStadt, "KUNDE"}, Row{"V3", "CID", "KUNDE"}, Row{"V3", "CID", "order"}, Row{"V3", "OID", "order"},
           Row{"V3", "ID", "order"}, Row{"V3", "ID", "ITEMS"}, Row{"V3", "PRICE", "ITEMS"},
           // V4 joins KUNDE with a table that has no rows.
           Row{"V4", "CID", "KUNDE"}, Row{"V4", "CID", "LEER"}, Row{"V4", "X", "LEER"}}};
}

// The conditions of a view go by its name, and V4 has none beyond its join. The value "york" is in
// lower case while the stored city is "York", so V3 comes out right only if letters are compared
// without case.
qdtest::TableSpec view_conds() {
  return {"SYSVCOND",
          {{"VCNAME", kText, 8}, {"VCCONECT", kInteger}, {"VCCOLUMN", kText, 8}, {"VCOPER", kInteger}, {"VCVALUE", kText, 40}},
          {Row{"V2", "0", "NAME", "3", "apple"}, Row{"V2", "1", "OID", "5", "101"}, Row{"V3", "0", "PRICE", "1", ""},
           Row{"V3", "2", kStadt, "9", "york"}}};
}

}  // namespace

// The layout of the specs above, repeated by hand. The tests use one index for this list and for
// the fields of a dumped row, so the order must match the specs. ITEMS must stay first, because a
// rule test takes its columns as kTables[0]. The system tables are left out.
const std::vector<std::pair<std::string, std::vector<ColType>>> kTables = {
    {"ITEMS",
     {{"ID", kInteger}, {"NAME", kText}, {"PRICE", kReal}, {"QTY", kInteger}, {"DAY", kDate}, {"AT", kTime},
      {"COST", kCurrency}, {"W", kDouble}, {"NOTE", kVarText}, {"TOTAL", kCurrency}, {"HALF", kReal},
      {"LABEL", kText}, {"NEXT", kDate}, {"LATER", kTime}, {"TWICE", kDouble}, {"SQ", kReal}, {"WRONG", kInteger}}},
    {"order", {{"OID", kInteger}, {"ID", kInteger}, {"CID", kInteger}, {"QTY", kInteger}}},
    {"KUNDE", {{"CID", kInteger}, {"NAME", kText}, {"ST\u00c4DT", kText}}},
    {"LEER", {{"CID", kInteger}, {"X", kText}}},
};

// Appends view `name` to the catalog: its columns take the type of the
// first table named for them.
void ExportTest::add_view(const char* name, const std::vector<std::pair<const char*, const char*>>& cols) {
  using storage::ATTTAB;
  using storage::RELTAB;
  // The catalog arrays count from 1, so the raised count is itself the index of the new entry.
  int v = ++RELTAB.count;
  core::setfield(RELTAB.name[v], 8, name);
  std::memcpy(RELTAB.read_pw[v], core::keyword(53), 8);
  std::memcpy(RELTAB.modify_pw[v], core::keyword(53), 8);
  // A view stores no rows: the count is -1 and both row positions are 0.
  RELTAB.row_count[v] = -1;
  RELTAB.first_row[v] = RELTAB.last_row[v] = 0;
  // Taken before the loop raises ATTTAB.count, so it names the first column the loop will add. The
  // columns of a view lie next to each other, from first_col on for col_count entries.
  RELTAB.first_col[v] = static_cast<int16_t>(ATTTAB.count + 1);
  RELTAB.col_count[v] = static_cast<int16_t>(cols.size());
  // Word positions count from 1, and each column starts where the one before it ends. If lenatt
  // gives 2, 6 and 2 words, the positions are 1, 3 and 9, word ends at 11 and the row length is
  // 10.
  int word = 1;
  for (const auto& [col, table] : cols) {
    int t = table_no(table);
    int src = column_no(t, col);
    // A column that is not found stops the function here, before ATTTAB grows by an entry without
    // a source.
    ASSERT_GT(src, 0) << table << "." << col;
    int c = ++ATTTAB.count;
    std::memcpy(ATTTAB.name[c], ATTTAB.name[src], 8);
    // The source's type code may carry a sign; the view's column keeps the bare type.
    ATTTAB.type[c] = static_cast<int16_t>(std::abs(ATTTAB.type[src]));
    ATTTAB.length[c] = ATTTAB.length[src];
    ATTTAB.word_pos[c] = static_cast<int16_t>(word);
    ATTTAB.root[c] = 0;
    word += storage::lenatt(src);
  }
  RELTAB.row_len[v] = static_cast<int16_t>(word - 1);
}

void ExportTest::SetUp() {
  make_sales({items(), orders(), kunde(), leer(), rules(), view_defs(), view_conds()});
  // A fatal assertion inside make_sales returns from that function alone, so SetUp has to ask for
  // it before it opens a database that may not exist.
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(open_sales());
  // The columns stand in the order in which expected_views builds its rows. A joined column is
  // given once, with the table it takes its type from.
  add_view("V2", {{"ID", "ITEMS"}, {"NAME", "ITEMS"}, {"OID", "order"}});
  add_view("V3", {{kStadt, "KUNDE"}, {"CID", "KUNDE"}, {"OID", "order"}, {"ID", "order"}, {"PRICE", "ITEMS"}});
  add_view("V4", {{"CID", "KUNDE"}, {"X", "LEER"}});
  // add_view writes straight into the catalog in memory, so the change has to be flagged by hand
  // before the flush. Both must come before close_sales, since the export runs on the files.
  storage::DBSTATE.changed = 1;
  storage::dbflsh(0);
  close_sales();
  // The views were put in by hand, so the program's own check has to accept the result. An export
  // refuses a database with problems, and every later test would fail for that reason instead of
  // its own.
  qdtest::RunResult c = check();
  ASSERT_EQ(c.exit_status, 0) << c.stdout_text << c.stderr_text;
}

std::vector<std::vector<std::string>> ExportTest::dump(const std::string& table) {
  qdtest::CompanionRun r = qdtest::run_companion("dump", {"SALES", table});
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. After a failure the caller gets whatever was printed, parsed.
  EXPECT_EQ(r.status, 0) << r.err;
  return parse_csv(r.out);
}

std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  // A row is stored when its CR LF is reached, so text after the last line end is dropped and
  // empty input gives no rows. The field 1 followed by "fresh, ""red""" gives two fields, the
  // second being fresh, "red" with its comma and quotes.
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (quoted) {
      // A doubled quote has to be tested before a single one, or the first of the pair would end
      // the field. The step of i passes over the second.
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
      else if (ch == '"') quoted = false;
      else field += ch;
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      row.push_back(field);
      field.clear();
    } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // The last field of a line has no comma after it and is stored here. The extra step of i
      // passes over the LF; a CR or LF on its own falls through to the last branch and stays part
      // of the field.
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
      ++i;
    } else {
      field += ch;
    }
  }
  return rows;
}

Expected expected_value(int type, const std::string& f) {
  Expected e;
  // An empty text field goes on to the default case and becomes an empty kText, because --dump
  // shows a blank text and a null alike. For the other types empty can mean null alone.
  if (f.empty() && !values::is_text_type(type)) return e;
  switch (type) {
    case kInteger:
      e.kind = Expected::kInt;
      e.i = std::stoll(f);
      break;
    case kReal:
    case kDouble: {
      e.kind = Expected::kReal;
      e.r = std::stod(f);
      // Half a unit of the last digit shown, and single precision.
      size_t dot = f.find('.');
      // With "0.25" there are 2 decimals and the tolerance is 0.005 plus a ten-millionth of the
      // value. With "-3" there is no point, so the tolerance is 0.5.
      int decimals = dot == std::string::npos ? 0 : static_cast<int>(f.size() - dot - 1);
      e.tolerance = 0.5 * std::pow(10.0, -decimals) + std::fabs(e.r) * 1e-7;
      break;
    }
    case kCurrency: {
      // "$1,234.50": the digits and the sign; two decimals.
      std::string digits;
      for (char ch : f)
        if ((ch >= '0' && ch <= '9') || ch == '-') digits += ch;
      // The point is dropped with the other signs, so "$1,234.50" gives 123450, already in cents.
      // An amount without a point, such as "2", is in whole units and becomes 200. If there is a
      // point, two digits must follow it.
      e.kind = Expected::kInt;
      e.i = std::stoll(digits);
      if (f.find('.') == std::string::npos) e.i *= 100;
      break;
    }
    case kDate:  // MM/DD/YYYY
      e.kind = Expected::kText;
      // The parts are cut at fixed places, so month and day need their leading zeros: "01/15/1999"
      // gives "1999-01-15".
      e.s = f.substr(6, 4) + "-" + f.substr(0, 2) + "-" + f.substr(3, 2);
      break;
    case kTime:  // H:MM:SS or HH:MM:SS
      e.kind = Expected::kText;
      e.s = f.size() == 7 ? "0" + f : f;
      break;
    default:
      e.kind = Expected::kText;
      e.s = f;
      break;
  }
  return e;
}

}  // namespace exptest

namespace exptest {

void ExportTest::expected_views(std::vector<std::vector<std::string>>& v2, std::vector<std::vector<std::string>>& v3) {
  // Row 0 of each dump is the header, so the loops start at 1. The fields are taken by position:
  // ITEMS is ID, NAME, PRICE; order is OID, ID, CID; KUNDE is CID, NAME, city.
  auto items = dump("ITEMS"), orders = dump("order"), kunde = dump("KUNDE");
  // V2: ITEMS and order joined on ID; NAME = "apple" or OID > 101.
  v2.clear();
  for (size_t i = 1; i < items.size(); ++i)
    for (size_t o = 1; o < orders.size(); ++o) {
      if (items[i][0].empty() || items[i][0] != orders[o][1]) continue;
      // Of the four joined pairs, item 2 with order 101 falls out: it is a pear, and 101 is not
      // above 101. Orders 100 and 102 stay for their apple and order 103 for its number, which
      // makes 3 rows.
      if (!(items[i][1] == "apple" || std::stoi(orders[o][0]) > 101)) continue;
      v2.push_back({items[i][0], items[i][1], orders[o][0]});
    }
  // The rows are sorted as texts. That agrees with the numeric ORDER BY of the engines as long as
  // the numbers in a column have the same count of digits.
  std::sort(v2.begin(), v2.end());
  // V3: KUNDE, order and ITEMS joined on CID and ID; PRICE exists and not
  // the city contains "york" (letters compared without case).
  v3.clear();
  for (size_t k = 1; k < kunde.size(); ++k)
    for (size_t o = 1; o < orders.size(); ++o)
      for (size_t i = 1; i < items.size(); ++i) {
        if (kunde[k][0] != orders[o][2] || orders[o][1] != items[i][0]) continue;
        std::string city = kunde[k][2];
        std::transform(city.begin(), city.end(), city.begin(), ::toupper);
        // York takes order 102 out. Orders 100 and 101 stay, and so does 103, whose customer has
        // no city, which makes 3 rows.
        if (items[i][2].empty() || city.find("YORK") != std::string::npos) continue;
        v3.push_back({kunde[k][2], kunde[k][0], orders[o][0], orders[o][1], items[i][2]});
      }
  std::sort(v3.begin(), v3.end());
}

std::vector<RuleCase> rule_cases(bool sqlite) {
  // Amounts are given in cents: c(105) is "105" for SQLite and "1.05" for PostgreSQL. The sign is
  // written apart because -5 / 100 is 0 and would lose it; c(-5) gives "-0.05".
  auto c = [sqlite](int cents) {
    if (sqlite) return std::to_string(cents);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d.%02d", cents < 0 ? "-" : "", std::abs(cents) / 100, std::abs(cents) % 100);
    return std::string(buf);
  };
  // The computed columns are not listed, so the engine works out TOTAL itself, and rule 8 is
  // tested on that value.
  const std::string items = "INSERT INTO \"ITEMS\" (\"ID\", \"NAME\", \"PRICE\", \"QTY\", \"DAY\", \"COST\", \"W\") VALUES ";
  // A refused row breaks one rule and keeps the others, or the message could come from the wrong
  // one. That is why the row with QTY -1 costs -100: its TOTAL is then 1.00, above the cost, and
  // rule 8 holds. Accepted rows stay in the database for the cases after them.
  return {
      {"keeps every rule", items + "(20, 'apple', 1, 5, '2001-01-01', " + c(100) + ", 1)", ""},
      {"rule 1, first line", items + "(21, 'apple', 0, 5, '2001-01-01', " + c(100) + ", 1)", "price must be positive"},
      {"rule 1, second line", items + "(22, 'apple', 1, 101, '2001-01-01', " + c(100) + ", 1)", "price must be positive"},
      {"rule 1 on a change", "UPDATE \"ITEMS\" SET \"PRICE\" = -1 WHERE \"ID\" = 1", "price must be positive"},
      {"rule 3 on ITEMS", items + "(23, 'apple', 1, -1, '2001-01-01', " + c(-100) + ", 1)", "quantity below zero"},
      {"rule 3 on order", "INSERT INTO \"order\" VALUES (200, 1, 7, -2)", "quantity below zero"},
      {"rule 2 looks the item up", "INSERT INTO \"order\" VALUES (201, 99, 7, 1)", "no such item"},
      {"rule 2 kept", "INSERT INTO \"order\" VALUES (202, 2, 7, 1)", ""},
      {"rule 6: contains folds case", items + "(24, 'Apple', 1, 5, '2001-01-01', " + c(100) + ", 1)", ""},
      {"rule 6: or, both false", items + "(25, 'pear', 1, 5, '2001-01-01', " + c(100) + ", 1)", "an apple, or old"},
      {"rule 6: or, second true", items + "(26, 'pear', 1, 5, '1999-12-31', " + c(100) + ", 1)", ""},
      {"rule 7: and not", items + "(27, 'apple', 1, 5, '2001-01-01', " + c(105) + ", 1)", "a weight, not at 1.05"},
      {"rule 7: a null breaks <>", items + "(28, 'apple', 1, 5, '2001-01-01', " + c(100) + ", NULL)", "a weight, not at 1.05"},
      {"rule 8: same-row column", items + "(29, 'apple', 1, 0, '2001-01-01', " + c(100) + ", 1)", "a total above the cost"},
      {"rule 4: or not", "INSERT INTO \"KUNDE\" VALUES (5, NULL, NULL)", "a name or a high number"},
      {"rule 4: or not, kept", "INSERT INTO \"KUNDE\" VALUES (10, NULL, NULL)", ""},
      {"rule 4: exists", "INSERT INTO \"KUNDE\" VALUES (6, 'Jones', NULL)", ""},
  };
}

}  // namespace exptest
