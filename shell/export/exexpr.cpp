// exexpr: a computed column's stored expression as SQL, in both dialects.
//
// The token list in EXPWRK is walked as the evaluator walks it, building the
// SQL of each operand instead of its value.  Values inside the translation
// are what the evaluator computes with: numbers, dates as day numbers,
// times as seconds, amounts in currency units (not smallest units), texts;
// the column's result type then converts them as the program stores them
// (rounding, ranges, text cut to the column's length).  Nulls propagate as
// they do in SQL, except where the language says otherwise (a division by
// zero, the conditional functions), which the translation spells out.
//
// Operators + - * / % and unary minus translate, and these functions:
// absolute value (1), average, largest and smallest (7-9), truncation and
// rounding (22-25), as real (26), text length (31), text without trailing
// blanks (36) and the conditional functions (68-70).  The power operator,
// the other functions and the global variables (today, the time) have no
// faithful SQL form; such a column keeps its stored values.  Whether a
// translation is used is decided with the rows themselves (exsqlt).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/expflg.h"
#include "core/le.h"
#include "expr/parse/exprmsg.h"
#include "expr/store/expwrk.h"
#include "expr/functions/functab.h"
#include "expr/eval/optab.h"
#include "shell/companions/companion.h"
#include "shell/export/export.h"
#include "storage/catalog/catalog.h"
#include "values/types.h"

namespace shell {

namespace {

using expr::EXPWRK;

constexpr int kS = 0;  // SQLite
constexpr int kP = 1;  // PostgreSQL

// Day number of 2000-01-01 and SQLite's Julian day of it.
constexpr const char* kDay2000 = "2191090";
constexpr const char* kJulianShift = "260454.5";  // Julian day - day number

struct Sql {
  std::string s[2];
  int cls = 0;            // expr::Class
  bool constant = false;  // a text constant: its text is known here
  std::string text;       // that text (UTF-8, trailing blanks dropped)
};

std::string num(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

std::string pow10text(int d) {
  std::string t = "1";
  t.append(static_cast<size_t>(d), '0');
  return t;
}

class Translator {
 public:
  Translator(const XTable& t, int target, int length) : table_(t), target_(target), length_(length) {}

  bool run(std::string out[2], std::string& why) {
    if (core::EXPFLG.null_as_zero & 1) {
      why = "nulls count as 0 in this database's arithmetic";
      return false;
    }
    bool ok = values::is_text_type(EXPWRK.type) ? text(out) : numeric(out);
    if (!ok) why = why_.empty() ? "its form has no exact SQL equivalent" : why_;
    return ok;
  }

 private:
  bool fail(const std::string& why) {
    if (why_.empty()) why_ = why;
    return false;
  }

  // A column or constant operand.
  bool operand(const expr::Token& k, Sql& v) {
    if (k.code == expr::kTokVariable) return fail("it uses a global variable");
    if (k.code == expr::kTokColumn) return column(k.value, v);
    if (k.value < 1 || k.value > EXPWRK.nslot) return fail("its stored form is damaged");
    const uint8_t* slot = EXPWRK.slot[k.value - 1];
    if (k.code == values::kText) {
      v.cls = expr::kClsText;
      v.constant = true;
      if (k.aux <= 0) {
        v.s[kS] = v.s[kP] = "NULL";
        return true;
      }
      if (k.value - 1 + (k.aux + 7) / 8 > EXPWRK.nslot) return fail("its stored form is damaged");
      std::string t(reinterpret_cast<const char*>(slot), static_cast<size_t>(k.aux));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      v.text = utf8(t);
      v.s[kS] = sqlstr(v.text);
      v.s[kP] = "CAST(" + v.s[kS] + " AS text)";
      return true;
    }
    const double x = core::getf64(slot);
    v.cls = expr::type_class(k.code);
    if (v.cls == expr::kClsInt || v.cls == expr::kClsDate || v.cls == expr::kClsTime) {
      v.s[kS] = v.s[kP] = num(x);
    } else {
      v.s[kS] = sqllit(XVal{XVal::kReal, 0, x, {}});
      v.s[kP] = "CAST(" + v.s[kS] + " AS double precision)";
    }
    return true;
  }

  bool column(int ref, Sql& v) {
    if (ref < 1 || ref > EXPWRK.nref) return fail("its stored form is damaged");
    const expr::RefEntry& e = EXPWRK.ref[ref - 1];
    const XColumn* c = nullptr;
    for (const XColumn& x : table_.cols)
      if (std::memcmp(storage::ATTTAB.name[x.cat], e.name, 8) == 0) c = &x;
    if (c == nullptr) return fail("it names a column the table does not have");
    const std::string q = sqlid(c->name);
    v.cls = expr::type_class(c->type);
    switch (c->type) {
      case values::kInteger:
        v.s[kS] = q;
        v.s[kP] = q + "::bigint";
        break;
      case values::kReal:
      case values::kDouble:
        v.s[kS] = q;
        v.s[kP] = q + "::double precision";
        break;
      case values::kCurrency:
        v.s[kS] = "(" + q + " / " + pow10text(values::curdec()) + ".0)";
        v.s[kP] = q + "::double precision";
        break;
      case values::kDate:
        v.s[kS] = "(julianday(" + q + ") - " + kJulianShift + ")";
        v.s[kP] = "(" + q + " - DATE '2000-01-01' + " + kDay2000 + ")";
        break;
      case values::kTime:
        v.s[kS] = "CAST(strftime('%s', '1970-01-01 ' || " + q + ") AS INTEGER)";
        v.s[kP] = "CAST(extract(epoch FROM " + q + ") AS bigint)";
        break;
      default:
        v.s[kS] = v.s[kP] = q;
        break;
    }
    return true;
  }

  static Sql both(const std::string& sqlite, const std::string& pg, int cls) {
    Sql r;
    r.s[kS] = sqlite;
    r.s[kP] = pg;
    r.cls = cls;
    return r;
  }

  // "(" a OP b ")" in both dialects.
  static Sql binop(const Sql& a, const char* op, const Sql& b, int cls) {
    return both("(" + a.s[kS] + " " + op + " " + b.s[kS] + ")", "(" + a.s[kP] + " " + op + " " + b.s[kP] + ")",
                cls);
  }

  bool oper(int op, int kind, std::vector<Sql>& st) {
    if (kind == expr::kOpUnary) {
      if (st.empty()) return fail("its stored form is damaged");
      Sql& a = st.back();
      if (op != '-') return true;
      int cls = expr::opres('-', 1, a.cls, 0);
      a = both("(- " + a.s[kS] + ")", "(- " + a.s[kP] + ")", cls);
      return cls != 0 || fail("its stored form is damaged");
    }
    if (st.size() < 2) return fail("its stored form is damaged");
    Sql b = st.back();
    st.pop_back();
    Sql a = st.back();
    st.pop_back();
    const int cls = expr::opres(op, 2, a.cls, b.cls);
    if (cls == 0) return fail("its stored form is damaged");
    switch (op) {
      case '+': st.push_back(binop(a, "+", b, cls)); break;
      case '-': st.push_back(binop(a, "-", b, cls)); break;
      case '*': st.push_back(binop(a, "*", b, cls)); break;
      case '/':
        st.push_back(both("(CAST(" + a.s[kS] + " AS REAL) / NULLIF(" + b.s[kS] + ", 0))",
                          "(CAST(" + a.s[kP] + " AS double precision) / NULLIF(" + b.s[kP] + ", 0))", cls));
        break;
      case '%':
        st.push_back(both("(CAST(" + a.s[kS] + " AS REAL) / 100.0 * " + b.s[kS] + ")",
                          "(CAST(" + a.s[kP] + " AS double precision) / 100.0 * " + b.s[kP] + ")", cls));
        break;
      default: return fail("it uses the power operator, whose cases of null have no exact SQL form");
    }
    return true;
  }

  // A whole number rounded halves away from zero, as the evaluator rounds
  // INTEGER, DATE and TIME results.
  static Sql rounded(const Sql& a) {
    return both("round(" + a.s[kS] + ")", "round(CAST(" + a.s[kP] + " AS numeric))", a.cls);
  }

  bool function(int fn, int n, std::vector<Sql>& st) {
    if (n < 1 || static_cast<int>(st.size()) < n) return fail("its stored form is damaged");
    std::vector<Sql> a(st.end() - n, st.end());
    st.resize(st.size() - static_cast<size_t>(n));
    int cls[expr::kMaxFuncArgs];
    for (int j = 0; j < n && j < expr::kMaxFuncArgs; ++j) cls[j] = a[static_cast<size_t>(j)].cls;
    const int res = expr::type_class(expr::funres(fn, cls, n));
    Sql r;
    r.cls = res;
    auto list = [&](int d) {
      std::string l;
      for (int j = 0; j < n; ++j) l += (j ? ", " : "") + a[static_cast<size_t>(j)].s[d];
      return l;
    };
    switch (fn) {
      case 1: r = both("abs(" + a[0].s[kS] + ")", "abs(" + a[0].s[kP] + ")", res); break;
      case 7: {
        std::string sum[2];
        for (int d : {kS, kP}) {
          for (int j = 0; j < n; ++j) sum[d] += (j ? " + " : "") + a[static_cast<size_t>(j)].s[d];
        }
        r = both("((" + sum[kS] + ") / " + std::to_string(n) + ".0)",
                 "((" + sum[kP] + ") / " + std::to_string(n) + ".0)", res);
        if (res == expr::kClsInt || res == expr::kClsDate || res == expr::kClsTime) r = rounded(r);
        break;
      }
      case 8:
      case 9: {
        // GREATEST and LEAST pass over nulls; the language's result is null.
        std::string nulls;
        for (int j = 0; j < n; ++j) nulls += (j ? " OR " : "") + a[static_cast<size_t>(j)].s[kP] + " IS NULL";
        r = both(std::string(fn == 8 ? "max(" : "min(") + list(kS) + (n == 1 ? ", " + a[0].s[kS] : "") + ")",
                 "CASE WHEN " + nulls + " THEN NULL ELSE " + (fn == 8 ? "GREATEST(" : "LEAST(") + list(kP) + ") END",
                 res);
        break;
      }
      case 22:
        r = both("trunc(" + a[0].s[kS] + ")", "trunc(CAST(" + a[0].s[kP] + " AS double precision))", res);
        break;
      case 23:
        r = both("CAST(round(" + a[0].s[kS] + ") AS REAL)",
                 "CAST(round(CAST(" + a[0].s[kP] + " AS numeric)) AS double precision)", res);
        break;
      case 24:
        r = both("CAST(" + a[0].s[kS] + " AS INTEGER)", "CAST(trunc(" + a[0].s[kP] + ") AS bigint)", res);
        break;
      case 25:
        r = both("CAST(round(" + a[0].s[kS] + ") AS INTEGER)", "CAST(round(CAST(" + a[0].s[kP] + " AS numeric)) AS bigint)",
                 res);
        break;
      case 26:
        r = both("CAST(" + a[0].s[kS] + " AS REAL)", "CAST(" + a[0].s[kP] + " AS double precision)", res);
        break;
      case 31:
        r = both("length(rtrim(" + a[0].s[kS] + "))", "length(rtrim(" + a[0].s[kP] + "))", res);
        break;
      case 36:
        r = both("rtrim(" + a[0].s[kS] + ")", "rtrim(" + a[0].s[kP] + ")", res);
        break;
      case 68:
      case 69:
      case 70: {
        if (n != 4) return fail("its stored form is damaged");
        std::string t[2];
        for (int d : {kS, kP}) {
          const std::string& x = a[0].s[d];
          const std::string& y = a[1].s[d];
          // 68 compares within the single-precision value of 0.000001.
          std::string test = fn == 68   ? "abs(" + x + " - " + y + ") < 9.9999999747524271e-07"
                             : fn == 69 ? x + " < " + y
                                        : x + " > " + y;
          t[d] = "CASE WHEN " + x + " IS NULL OR " + y + " IS NULL THEN " + a[3].s[d] + " WHEN " + test + " THEN " +
                 a[2].s[d] + " ELSE " + a[3].s[d] + " END";
        }
        r = both(t[kS], t[kP], res);
        break;
      }
      default: {
        std::string name = storage::chkname(expr::opword(fn));
        return fail("the function " + utf8(name) + " has no exact SQL equivalent");
      }
    }
    if (res == 0) return fail("its stored form is damaged");
    st.push_back(r);
    return true;
  }

  // The value of a numeric expression stored as the column's type.
  bool store(const Sql& x, std::string out[2]) {
    const std::string& s = x.s[kS];
    const std::string& p = x.s[kP];
    switch (target_) {
      case values::kInteger:
        out[kS] = "CASE WHEN abs(" + s + ") <= 999999999 THEN CAST(round(" + s + ") AS INTEGER) END";
        out[kP] = "CASE WHEN abs(" + p + ") <= 999999999 THEN CAST(round(CAST(" + p + " AS numeric)) AS integer) END";
        return true;
      case values::kReal:
        out[kS] = "CASE WHEN abs(" + s + ") <= 1e38 THEN CAST(" + s + " AS REAL) END";
        out[kP] = "CASE WHEN abs(" + p + ") <= 1e38 THEN CAST(" + p + " AS real) END";
        return true;
      case values::kDouble:
        out[kS] = "CAST(" + s + " AS REAL)";
        out[kP] = "CAST(" + p + " AS double precision)";
        return true;
      case values::kCurrency: {
        // The amount with one more decimal, then half a smallest unit away
        // from zero, as the program turns a number into an amount.
        const int d = values::curdec();
        const std::string u = "CAST(round(round(" + s + ", " + std::to_string(d + 1) + ") * " + pow10text(d + 1) +
                              ") AS INTEGER)";
        out[kS] = "CASE WHEN abs(" + s + ") < 1e16 THEN (" + u + " + 5 * sign(" + u + ")) / 10 END";
        out[kP] = "CASE WHEN abs(" + p + ") < 1e16 THEN round(CAST(" + p + " AS numeric), " + std::to_string(d) +
                  ") END";
        return true;
      }
      case values::kDate:
        out[kS] = "CASE WHEN " + s + " >= 1 AND " + s + " <= 5113029 THEN date(floor(" + s + " + 0.5) + " +
                  kJulianShift + ") END";
        out[kP] = "CASE WHEN " + p + " >= 1 AND " + p + " <= 5113029 THEN DATE '2000-01-01' + (CAST(floor(" + p +
                  " + 0.5) AS integer) - " + kDay2000 + ") END";
        return true;
      case values::kTime:
        out[kS] = "CASE WHEN " + s + " >= 0 AND " + s + " <= 999999999 THEN time(CAST(floor(" + s +
                  " + 0.5) AS INTEGER) % 86400, 'unixepoch') END";
        out[kP] = "CASE WHEN " + p + " >= 0 AND " + p + " <= 999999999 THEN TIME '00:00' + (CAST(floor(" + p +
                  " + 0.5) AS bigint) % 86400) * interval '1 second' END";
        return true;
      default: return fail("a number becomes text in it, which SQL shows differently");
    }
  }

  bool numeric(std::string out[2]) {
    std::vector<Sql> st;
    for (int i = 0; i < EXPWRK.ntok; ++i) {
      const expr::Token& k = EXPWRK.tok[i];
      if (k.code == expr::kTokOperator) {
        if (!oper(k.value, k.aux, st)) return false;
      } else if (k.code == expr::kTokFunction) {
        if (!function(k.value, k.aux, st)) return false;
      } else {
        Sql v;
        if (!operand(k, v)) return false;
        st.push_back(v);
      }
    }
    if (st.size() != 1 || st[0].cls == expr::kClsText) return fail("its stored form is damaged");
    return store(st[0], out);
  }

  // A text expression: operands (and text functions over plain operands)
  // joined left to right by the operators in source order; "&" puts one
  // blank between two texts that are not empty, "+" nothing.  The marker
  // character 1 (which exported texts never hold: the character set shows it
  // as a picture) stands for that blank until the first text is known.
  bool text(std::string out[2]) {
    if (!values::is_text_type(target_)) return fail("a text becomes a number in it");
    std::vector<Sql> items;
    std::vector<int> ops;
    for (int i = 0; i < EXPWRK.ntok; ++i) {
      const expr::Token& k = EXPWRK.tok[i];
      if (k.code == expr::kTokOperator) {
        ops.push_back(k.value);
      } else if (k.code == expr::kTokFunction) {
        if (!function(k.value, k.aux, items)) return false;
      } else {
        Sql v;
        if (!operand(k, v)) return false;
        items.push_back(v);
      }
    }
    if (items.empty() || ops.size() + 1 != items.size()) return fail("its stored form is damaged");
    bool column = false;
    for (const Sql& it : items) column = column || !it.constant;
    // (PostgreSQL cannot take a generated text of constants alone.)
    if (!column) return fail("it holds no column");
    for (int d : {kS, kP}) {
      const std::string mark = d == kS ? "char(1)" : "chr(1)";
      std::string s;
      for (size_t j = 0; j < items.size(); ++j) {
        const Sql& it = items[j];
        if (it.cls != expr::kClsText) return fail("a number becomes text in it, which SQL shows differently");
        // A constant's text is known: an empty one adds nothing.
        if (it.constant && it.text.empty()) continue;
        const bool blank = j > 0 && ops[j - 1] == '&';
        std::string piece;
        if (it.constant) piece = blank ? mark + " || " + it.s[d] : it.s[d];
        else if (blank) piece = "coalesce(" + mark + " || NULLIF(" + text(d, it.s[d]) + ", ''), '')";
        else piece = "coalesce(" + it.s[d] + ", '')";
        s += (s.empty() ? "" : " || ") + piece;
      }
      out[d] = "NULLIF(" +
               text(d, "rtrim(substr(replace(ltrim(" + s + ", " + mark + "), " + mark + ", ' '), 1, " +
                           std::to_string(length_) + "))") +
               ", '')";
    }
    return true;
  }

  // A text to compare with the empty text: PostgreSQL wants a type and a
  // collation for that inside a generated column (any collation does).
  static std::string text(int d, const std::string& x) {
    return d == kS ? x : "CAST(" + x + " AS text) COLLATE \"C\"";
  }

  const XTable& table_;
  int target_;
  int length_;
  std::string why_;
};

}  // namespace

void exexpr(const XTable& t, XColumn& c) {
  c.sql[0].clear();
  c.sql[1].clear();
  c.why_not.clear();
  if (EXPWRK.ntok <= 0) {
    c.why_not = "its expression cannot be loaded";
    return;
  }
  Translator tr(t, c.type, c.length);
  std::string out[2];
  if (!tr.run(out, c.why_not)) return;
  c.sql[0] = out[0];
  c.sql[1] = out[1];
}

}  // namespace shell
