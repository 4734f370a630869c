// Changing and removing stored tables: the row conversion, the rewrite and
// its commit on the sample database (3,000 rows of ITEMS with four indexes
// and a computed column), the removal, and interruptions of a change at
// chosen points, after which the database checks clean and holds either
// the old or the new table whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "table_env.h"

#include "core/doslayer.h"
#include "core/le.h"
#include "define/change/chgtab.h"
#include "define/tables/exprlink.h"
#include "define/views/views.h"
#include "expr/store/chkexp.h"
#include "expr/parse/exppar.h"
#include "expr/store/expwrk.h"
#include "host/dos/faultdos.h"
#include "shell/define.h"
#include "storage/btree/btree.h"
#include "storage/check/dbchk.h"
#include "storage/commit/dbcomt.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfiles.h"
#include "storage/files/fctl.h"
#include "storage/rows/rowstore.h"
#include "support/sampledb.h"
#include "support/sweep.h"
#include "values/types.h"

namespace {

using namespace tabletest;
using define::TableWork;
using storage::ATTTAB;
using storage::RELTAB;

constexpr int32_t kNull = values::kNullMarker;

int16_t lo(int32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int16_t hi(int32_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
int32_t word32(const int16_t* row, int k) {
  return core::get32(reinterpret_cast<const uint8_t*>(row + (k - 1)));
}
std::string text_at(const int16_t* row, int k, int n) {
  return std::string(reinterpret_cast<const char*>(row + (k - 1)), static_cast<size_t>(n));
}

// ---- movdat on hand-built rows ------------------------------------------

class MovdatTest : public TableEnv {
 protected:
  struct Col {
    const char* name;
    int type, length;
  };
  // A stored table of these columns (word positions as laid out) whose
  // work area is loaded; the tests then change the work area.
  int stored(std::initializer_list<Col> cols) {
    int t = ++RELTAB.count;
    core::setfield(RELTAB.name[t], 8, "T");
    RELTAB.first_col[t] = static_cast<int16_t>(ATTTAB.count + 1);
    RELTAB.col_count[t] = static_cast<int16_t>(cols.size());
    int w = 1;
    for (const Col& c : cols) {
      int k = ++ATTTAB.count;
      core::setfield(ATTTAB.name[k], 8, c.name);
      ATTTAB.type[k] = static_cast<int16_t>(c.type);
      ATTTAB.length[k] = static_cast<int16_t>(c.length);
      ATTTAB.word_pos[k] = static_cast<int16_t>(w);
      w += c.type == 8 ? 2 : define::tablen(c.type, c.length);
    }
    TableWork.tableNo = static_cast<int16_t>(t);
    EXPECT_EQ(define::ldrel(), 0);
    return t;
  }
  // Position pos of the work area becomes a column of that type.
  static void retype(int pos, int type, int length) {
    TableWork.colType[pos] = static_cast<int16_t>(type);
    TableWork.colLength[pos] = static_cast<int16_t>(length);
    define::sctabl();
  }
  static void add_column(const char* name, int type, int length) {
    int pos = ++TableWork.colCount;
    core::setfield(TableWork.colName[pos], 8, name);
    TableWork.colOrigPos[pos] = 0;
    retype(pos, type, length);
  }
  int convert(int t, std::vector<int16_t> old_row, int fill = -1) {
    out_.assign(define::kRowWords, -1);
    return define::movdat(t, old_row.data(), static_cast<int>(old_row.size()), out_.data(),
                          fill < 0 ? TableWork.fixedWords : fill);
  }
  std::vector<int16_t> out_;
};

TEST_F(MovdatTest, IntegerToTextKeepsNumbersAndNulls) {
  int t = stored({{"QTY", 1, 1}});
  retype(1, 3, 6);
  struct Case {
    int32_t value;
    std::string text;  // 6 characters; "" = the null marker
  } cases[] = {{5, "5     "}, {kNull, ""}, {-42, "-42   "}, {999999, "999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(convert(t, {lo(c.value), hi(c.value)}), 3);
    if (c.text.empty()) {
      EXPECT_EQ(word32(out_.data(), 1), kNull);  // the numeric marker, blanks behind
      EXPECT_EQ(text_at(out_.data(), 3, 2), "  ");
    } else {
      EXPECT_EQ(text_at(out_.data(), 1, 6), c.text);
    }
  }
}

TEST_F(MovdatTest, NewColumnsAndNullSourcesAreNullWithoutTouchingOthers) {
  int t = stored({{"A", 1, 1}, {"B", 1, 1}});
  add_column("C", 1, 1);
  add_column("V", 8, 1);
  int used = convert(t, {lo(kNull), hi(kNull), 7, 0});
  // A null INTEGER stays null (not the number), the next position converts.
  EXPECT_EQ(word32(out_.data(), 1), kNull);
  EXPECT_EQ(word32(out_.data(), 3), 7);
  EXPECT_EQ(word32(out_.data(), 5), kNull);
  // The null VARTEXT: place past the fixed part, length 4, marker as text.
  int fixed = TableWork.fixedWords;
  EXPECT_EQ(out_[6], fixed + 1);
  EXPECT_EQ(out_[7], 4);
  EXPECT_EQ(word32(out_.data(), fixed + 1), kNull);
  EXPECT_EQ(used, fixed + 2);
}

TEST_F(MovdatTest, TextAndVartextCopyEachOther) {
  int t = stored({{"S", 3, 10}, {"V", 8, 1}});
  // Old row: S = "AB" padded, V at word 8 holding "hello" (5 characters).
  std::vector<int16_t> row(11, 0);
  std::memcpy(row.data(), "AB        ", 10);
  row[5] = 8;
  row[6] = 5;
  std::memcpy(row.data() + 7, "hello ", 6);
  retype(1, 8, 1);  // TEXT 10 -> VARTEXT
  retype(2, 3, 3);  // VARTEXT -> TEXT 3: cut at the capacity
  int fixed = TableWork.fixedWords;
  ASSERT_EQ(fixed, 4);
  int used = convert(t, row);
  EXPECT_EQ(out_[0], fixed + 1);
  EXPECT_EQ(out_[1], 2);  // trailing blanks dropped
  EXPECT_EQ(text_at(out_.data(), fixed + 1, 2), "AB");
  EXPECT_EQ(text_at(out_.data(), 3, 4), "hel ");  // never an empty text, never past the column
  EXPECT_EQ(used, fixed + 2);

  // An all-blank text gives length 0 that still takes two words.
  std::memcpy(row.data(), "          ", 10);
  used = convert(t, row);
  EXPECT_EQ(out_[1], 0);
  EXPECT_EQ(used, fixed + 2);
}

// A text stored with the text null marker is null, never the text "-0-".
TEST_F(MovdatTest, TextNullMarkerStaysNull) {
  int t = stored({{"S", 3, 10}, {"U", 3, 10}});
  std::vector<int16_t> row(10, 0);
  std::memcpy(row.data(), "          ", 10);
  values::putnul(reinterpret_cast<char*>(row.data()), 10);
  std::memcpy(row.data() + 5, row.data(), 10);
  retype(1, 8, 1);  // TEXT -> VARTEXT
  int fixed = TableWork.fixedWords;
  int used = convert(t, row);
  EXPECT_EQ(out_[0], fixed + 1);
  EXPECT_EQ(out_[1], 4);
  EXPECT_EQ(word32(out_.data(), fixed + 1), kNull);
  EXPECT_EQ(used, fixed + 2);
  EXPECT_EQ(word32(out_.data(), 3), kNull);  // TEXT -> TEXT: the numeric marker
}

TEST_F(MovdatTest, NumbersBecomeVartextOfTheirWidth) {
  int t = stored({{"D", 7, 1}});
  retype(1, 8, 1);
  std::vector<int16_t> row(4, 0);
  core::putf64(reinterpret_cast<uint8_t*>(row.data()), -1234.5);
  int used = convert(t, row);
  int len = out_[1];
  EXPECT_GT(len, 0);
  EXPECT_LE(len, 22);
  EXPECT_EQ(text_at(out_.data(), out_[0], len).find("1234.5") != std::string::npos, true);
  EXPECT_EQ(used, 2 + (std::max(len, 4) + 1) / 2);
}

TEST_F(MovdatTest, VartextPlacementAtTheEndOfTheRow) {
  int t = stored({{"S", 3, 20}});
  retype(1, 8, 1);
  std::vector<int16_t> row(10, 0);
  std::memcpy(row.data(), "ABCDEFGHIJKLMNOPQRST", 20);
  struct Case {
    int fill;
    int used;  // -1: message 321
    int length;
  } cases[] = {
      {2040, 2048, 16},  // 8 words left: cut to 16 characters
      {2046, 2048, 4},   // the last two words still take a text
      {2047, -1, 0},     // one word left: no placement, not even a null
      {2048, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    ASSERT_TRUE(run(" ", [&] { EXPECT_EQ(convert(t, row, c.fill), c.used); }));
    if (c.used > 0) {
      EXPECT_EQ(out_[0], c.fill + 1);
      EXPECT_EQ(out_[1], c.length);
      EXPECT_EQ(text_at(out_.data(), c.fill + 1, c.length), std::string("ABCDEFGHIJKLMNOPQRST", c.length));
    }
  }
}

// Converting row after row into one buffer, clearing only what the last
// row wrote, leaves exactly what a cleared buffer gets: long values before
// short ones and nulls, numbers whose text is shorter than their width, a
// null in a column narrower than the null marker.
TEST_F(MovdatTest, RowAfterRowInOneBufferMatchesAClearedBuffer) {
  int t = stored({{"N", 1, 1}, {"S", 3, 20}, {"D", 7, 1}});
  retype(1, 8, 1);  // INTEGER -> VARTEXT
  retype(2, 8, 1);  // TEXT 20 -> VARTEXT
  retype(3, 3, 3);  // DOUBLE -> TEXT 3
  add_column("C", 3, 1);
  auto row = [](int32_t n, const char* text, double d, bool null) {
    std::vector<int16_t> r(16, 0);
    auto* b = reinterpret_cast<uint8_t*>(r.data());
    core::put32(b, n);
    std::string s(text);
    s.resize(20, ' ');
    std::memcpy(b + 4, s.data(), 20);
    core::putf64(b + 24, d);
    if (null) {
      values::setnul(b);
      values::setnul(b + 4);
      values::setnul(b + 24);
    }
    return r;
  };
  std::vector<std::vector<int16_t>> rows = {
      row(123456789, "ABCDEFGHIJKLMNOPQRST", -1234.5, false), row(5, "X", 0.25, false),
      row(0, "", 0, true), row(-42, "ABCDEFGHIJ", 1e300, false), row(7, "", 2, false)};
  std::vector<int16_t> reused(define::kRowWords, -1);
  int dirty = define::kRowWords;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    int fresh = convert(t, rows[i]);
    int used = define::movdat(t, rows[i].data(), static_cast<int>(rows[i].size()), reused.data(),
                              TableWork.fixedWords, dirty);
    EXPECT_EQ(used, fresh);
    EXPECT_EQ(reused, out_);
    EXPECT_GE(dirty, used);
  }
}

TEST_F(MovdatTest, VartextPlaceOutsideTheRowCountsAsNull) {
  int t = stored({{"V", 8, 1}});
  retype(1, 3, 4);
  struct Case {
    int16_t pos, len;
  } cases[] = {{0, 4}, {4, 4}, {5, 1}, {2, -1}, {2, 200}, {-5, 4}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << "/" << c.len);
    convert(t, {c.pos, c.len, 0x4241, 0x4443});
    EXPECT_EQ(word32(out_.data(), 1), kNull);
  }
}

// A text is taken when its own characters lie in the row, as the database
// check and the listing take it, even when it has fewer than the two words
// this program gives every text: rows other programs wrote may end with a
// one-word text, or with an empty text that has no word at all.
TEST_F(MovdatTest, VartextInsideTheRowIsTakenAtItsExactEnd) {
  int t = stored({{"V", 8, 1}});
  retype(1, 3, 4);
  struct Case {
    int16_t pos, len;
    const char* text;  // TEXT 4, blank-filled
  } cases[] = {
      {3, 4, "ABCD"},  // ends at the row's last word
      {4, 2, "CD  "},  // one word, the row's last
      {4, 1, "C   "},
      {5, 0, "    "},  // empty, one word past the row's end
      {0, 0, "    "},  // empty: no character to place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << "/" << c.len);
    convert(t, {c.pos, c.len, 0x4241, 0x4443});
    EXPECT_EQ(text_at(out_.data(), 1, 4), c.text);
  }
  // Only a text of four characters or more can be the null VARTEXT: an
  // empty one packed at the place of a null text behind it stays empty,
  // the four-character one there is null.
  struct Marked {
    int16_t len;
    bool null;
  } marked[] = {{0, false}, {3, false}, {4, true}};
  for (const Marked& m : marked) {
    SCOPED_TRACE(m.len);
    convert(t, {3, m.len, lo(kNull), hi(kNull)});
    EXPECT_EQ(word32(out_.data(), 1) == kNull, m.null);
  }
}

TEST_F(MovdatTest, ComputedColumnWithoutItsExpressionIsNull) {
  int t = stored({{"A", 1, 1}});
  add_column("C", -1, 1);
  TableWork.exprHandle[2] = 7;  // no such expression in the store
  TableWork.exprChanged[2] = 1;
  int used = convert(t, {5, 0});
  bool shown = false;
  ASSERT_TRUE(run(std::string(4, ' '), [&] { define::expcmp(out_.data(), used, shown); }));
  EXPECT_EQ(word32(out_.data(), 1), 5);
  EXPECT_EQ(word32(out_.data(), 3), kNull);
  EXPECT_EQ(TableWork.exprChanged[2], 0);
}

// What the conversion loses is counted per kind, and nothing at the exact
// limits: a text as long as its new length, a number whose text just fits,
// a value the new type holds exactly.
TEST_F(MovdatTest, LossIsCountedAsCutEmptiedOrChanged) {
  auto words_of = [](auto put, auto v, int n) {
    uint8_t b[8] = {};
    put(b, v);
    std::vector<int16_t> w(static_cast<size_t>(n));
    std::memcpy(w.data(), b, static_cast<size_t>(2 * n));
    return w;
  };
  auto dbl = [&](double v) { return words_of(core::putf64, v, 4); };
  auto flt = [&](float v) { return words_of(core::putf32, v, 2); };
  auto num = [&](int32_t v) { return words_of(core::put32, v, 2); };
  auto txt = [](const std::string& s8) {
    std::vector<int16_t> w(4);
    std::memcpy(w.data(), s8.data(), 8);
    return w;
  };
  const double nan = std::nan("");
  struct Case {
    const char* what;
    int from, from_len;
    std::vector<int16_t> value;
    int to, to_len;
    int cut, emptied, changed;
  } cases[] = {
      {"text cut", 3, 8, txt("first   "), 3, 3, 1, 0, 0},
      {"text as long as the new length", 3, 8, txt("abc     "), 3, 3, 0, 0, 0},
      {"text one longer", 3, 8, txt("abcd    "), 3, 3, 1, 0, 0},
      {"text to vartext", 3, 8, txt("abc     "), 8, 1, 0, 0, 0},
      {"a null text", 3, 8, {lo(kNull), hi(kNull), 0x2020, 0x2020}, 3, 1, 0, 0, 0},
      {"text that is no number", 3, 8, txt("abc     "), 1, 1, 0, 1, 0},
      {"text that is a number", 3, 8, txt("12      "), 1, 1, 0, 0, 0},
      {"integer just fits a text", 1, 1, num(5), 3, 1, 0, 0, 0},
      {"integer does not fit a text", 1, 1, num(42), 3, 1, 0, 0, 1},
      {"integer past a day as a time", 1, 1, num(90000), 5, 1, 0, 0, 1},
      {"integer 0 as a date", 1, 1, num(0), 4, 1, 0, 1, 0},
      {"double rounded to an integer", 7, 1, dbl(1.5), 1, 1, 0, 0, 1},
      {"whole double to an integer", 7, 1, dbl(2.0), 1, 1, 0, 0, 0},
      {"double past the integers", 7, 1, dbl(1e300), 1, 1, 0, 1, 0},
      {"NaN as a text", 7, 1, dbl(nan), 3, 10, 0, 0, 1},
      {"NaN as an integer", 7, 1, dbl(nan), 1, 1, 0, 1, 0},
      {"NaN as a vartext", 7, 1, dbl(nan), 8, 1, 0, 0, 1},
      {"double whose text just fits", 7, 1, dbl(1.25), 3, 4, 0, 0, 0},
      {"double whose text is cut", 7, 1, dbl(1.25), 3, 3, 0, 0, 1},
      {"double to a real", 7, 1, dbl(0.1), 2, 1, 0, 0, 0},
      {"real to a double", 2, 1, flt(0.1f), 7, 1, 0, 0, 0},
      {"real to currency", 2, 1, flt(0.5f), 6, 1, 0, 0, 0},
      {"double with more decimals than currency", 7, 1, dbl(1.234567), 6, 1, 0, 0, 1},
      {"double to vartext", 7, 1, dbl(1.5), 8, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RELTAB.count = 0;
    ATTTAB.count = 0;
    int t = stored({{"A", c.from, c.from_len}});
    retype(1, c.to, c.to_len);
    std::vector<define::ColumnLoss> loss(2);
    std::vector<int16_t> row = c.value;
    std::vector<int16_t> out(define::kRowWords, 0);
    int dirty = define::kRowWords;
    (void)define::movdat(t, row.data(), static_cast<int>(row.size()), out.data(), TableWork.fixedWords, dirty,
                   loss.data());
    EXPECT_EQ(loss[1].cut, c.cut);
    EXPECT_EQ(loss[1].emptied, c.emptied);
    EXPECT_EQ(loss[1].changed, c.changed);
  }
}

// ---- changes of the sample database --------------------------------------

class ChangeTest : public TableEnv {
 protected:
  void SetUp() override {
    TableEnv::SetUp();
    storage::dbclos();
    storage::set_chkexp(expr::chkexp);
    qdtest::SampleDb s;
    ASSERT_TRUE(qdtest::build_sample_db("SAMPLE", s));
    host::flush_files();
    for (int i = 0; i < 3; ++i) built_[i] = qdtest::read_file(host::host_path(kFiles[i]));
    storage::DBSTATE.msg_switch = 1;
    open();
  }
  void TearDown() override {
    storage::set_commit_hook(nullptr);
    storage::set_chkexp(nullptr);
    TableEnv::TearDown();
  }
  static constexpr const char* kFiles[3] = {"SAMPLE1.QDF", "SAMPLE2.QDF", "SAMPLE3.QDF"};
  static void open() { ASSERT_EQ(storage::dbopen("SAMPLE", 6), 0); }
  // The sample database again as it was built (a byte copy, much cheaper
  // than building its 3,000 rows again), open.
  void reopen_as_built() {
    storage::dbclos();
    (void)core::ddelet("SAMPLE1.QD$");
    for (int i = 0; i < 3; ++i) qdtest::write_file(host::host_path(kFiles[i]), built_[i]);
    storage::DBSTATE.msg_switch = 1;
    open();
  }
  static int table(const char* name) {
    int idx = 0;
    return storage::ifind(RELTAB.name + 1, RELTAB.count, n8(name).c_str(), 8, idx);
  }
  static int column(int t, const char* name) {
    return storage::locatt(RELTAB.first_col[t], RELTAB.col_count[t], n8(name).c_str());
  }
  static void load(const char* name) {
    TableWork.tableNo = static_cast<int16_t>(table(name));
    ASSERT_NE(TableWork.tableNo, 0);
    ASSERT_EQ(define::ldrel(), 0);
  }
  static int pos(const char* name) {
    for (int j = 1; j <= TableWork.colCount; ++j)
      if (std::string(TableWork.colName[j], 8) == n8(name)) return j;
    return 0;
  }
  // Commits the work area as EDREL does, answering messages with blanks.
  static int commit(const std::string& k = std::string(8, ' ')) {
    int rc = -9;
    run(k, [&] { rc = define::edrel_commit(); });
    return rc;
  }
  // The check of the closed database: its problem lines.
  static std::string check() {
    storage::DbImage img;
    std::string why;
    if (!storage::dbchk_open("SAMPLE", 6, img, why)) return "cannot open: " + why;
    storage::ChkRpt r;
    bool ok = storage::dbchk(img, r, why);
    storage::dbchk_close();
    std::string s = ok ? "" : "unusable: " + why + "\n";
    for (const std::string& p : r.problems) s += p + "\n";
    return s;
  }
  // The live rows of a table in chain order.
  static std::vector<std::vector<int16_t>> rows(int t) {
    std::vector<std::vector<int16_t>> out;
    int32_t next = RELTAB.first_row[t];
    while (next != 0) {
      int position = 0, words = 0;
      storage::getrow(2, next, position, words);
      if (core::DBSTAT != 0) break;
      out.emplace_back(core::POOL + position, core::POOL + position + words);
    }
    return out;
  }
  static std::string bytes(const char* name) {
    host::flush_files();
    return qdtest::read_file(host::host_path(name));
  }
  // The first n bytes of a file (fewer when it is shorter).
  static std::string head(const char* name, size_t n) {
    host::flush_files();
    std::ifstream in(host::host_path(name), std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
  }

 private:
  std::string built_[3];
};

TEST_F(ChangeTest, TypeChangeRewritesRowsAndRebuildsIndexes) {
  int items = table("ITEMS");
  int32_t old_end = storage::F2CTL.end;
  std::string old_rows = bytes("SAMPLE2.QDF");
  auto before = rows(items);
  load("ITEMS");
  TableWork.colType[1] = 3;  // ID INTEGER -> TEXT 6
  TableWork.colLength[1] = 6;
  define::coltxt(1);
  define::sctabl();
  ASSERT_EQ(commit(), 0);
  int t = table("ITEMS");
  EXPECT_EQ(t, RELTAB.count);  // moved to the end
  EXPECT_EQ(RELTAB.row_count[t], 3000);
  EXPECT_GT(RELTAB.first_row[t], old_end);  // a new chain past the old end
  auto after = rows(t);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); i += 397) {
    int32_t id = word32(before[i].data(), 1);
    std::string want = std::to_string(id);
    want.resize(6, ' ');
    EXPECT_EQ(text_at(after[i].data(), 1, 6), want);
  }
  // Every index is a real tree again (never -1), and the old row bytes are
  // as they were.
  for (int c = RELTAB.first_col[t]; c < RELTAB.first_col[t] + RELTAB.col_count[t]; ++c)
    EXPECT_GE(ATTTAB.root[c], 0);
  EXPECT_GT(ATTTAB.root[column(t, "ID")], 0);
  storage::dbclos();
  EXPECT_EQ(bytes("SAMPLE2.QDF").substr(0, old_rows.size()), old_rows);
  EXPECT_EQ(check(), "");
}


TEST_F(ChangeTest, ARowFileCutShortWhileOpenGivesUpTheChangeAndKeepsEveryFile) {
  dir_.damaged_on_purpose();  // damaged on purpose
  // Another program cuts the row file to a third while the database is
  // open; the change reads rows that are no longer there.
  const std::string path = host::host_path("SAMPLE2.QDF");
  host::flush_files();
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
  const std::string cut_rows = bytes("SAMPLE2.QDF"), catalog = bytes("SAMPLE1.QDF"), index = bytes("SAMPLE3.QDF");
  load("ITEMS");
  TableWork.colType[1] = 3;  // ID INTEGER -> TEXT 6: every row rewritten
  TableWork.colLength[1] = 6;
  define::coltxt(1);
  define::sctabl();
  EXPECT_NE(commit(), 0);
  EXPECT_TRUE(shown(350));
  EXPECT_FALSE(shown(341));
  EXPECT_FALSE(shown(268));  // damage, not a failing read
  EXPECT_EQ(storage::DBDAMG.damaged, 1);
  // The rewrite's notice is gone while 350 waits for its key.
  for (const auto& sn : all_screens()) {
    if (!sn.rows.empty() && sn.rows[0].find(msg_head(350)) != std::string::npos) {
      EXPECT_EQ(sn.rows[1].find(msg_head(264)), std::string::npos) << sn.rows[1];
    }
  }
  // Read only from now on: nothing reaches the files, the close included.
  storage::DBSTATE.changed = 1;
  storage::dbclos();
  EXPECT_TRUE(bytes("SAMPLE1.QDF") == catalog);
  EXPECT_TRUE(bytes("SAMPLE2.QDF") == cut_rows);
  EXPECT_TRUE(bytes("SAMPLE3.QDF") == index);
}

TEST_F(ChangeTest, ARowThatCannotBeReadGivesUpTheChangeWithoutCallingTheDatabaseDamaged) {
  const std::string rows_before = bytes("SAMPLE2.QDF"), catalog = bytes("SAMPLE1.QDF");
  load("ITEMS");
  TableWork.colType[1] = 3;  // ID INTEGER -> TEXT 6: every row rewritten
  TableWork.colLength[1] = 6;
  define::coltxt(1);
  define::sctabl();
  // The first read is of the expression rows; the second, the first of the
  // walk of ITEMS' rows before the rewrite, fails.
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Read, host::kErrReadFault, 1, 1);
  EXPECT_NE(commit(), 0);
  host::set_dos(nullptr);
  EXPECT_TRUE(shown(268));
  EXPECT_FALSE(shown(350));
  EXPECT_EQ(storage::DBDAMG.damaged, 0);
  storage::dbclos();
  EXPECT_TRUE(bytes("SAMPLE1.QDF") == catalog);
  EXPECT_TRUE(bytes("SAMPLE2.QDF") == rows_before);
}

// The indexes of a table change built through run files (batches of 500
// rows, so ITEMS' 3,000 make six runs each) are the bytes of those built in
// memory, and no run file stays.
TEST_F(ChangeTest, IndexesBuiltThroughRunFilesAreTheBytesOfThoseBuiltInMemory) {
  std::string files[2][3];
  int creates[2] = {0, 0};  // the files the change makes
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    reopen_as_built();
    host::FaultDos counter(host::real_dos());
    host::set_dos(&counter);
    storage::set_bt_batch(pass == 0 ? 0 : 500);
    load("ITEMS");
    TableWork.colType[1] = 3;  // ID INTEGER -> TEXT 6: every index built anew
    TableWork.colLength[1] = 6;
    define::coltxt(1);
    define::sctabl();
    EXPECT_EQ(commit(), 0);
    host::set_dos(nullptr);
    creates[pass] = counter.calls(host::DosCall::Create);
    storage::set_bt_batch(0);
    storage::dbclos();
    for (int i = 0; i < 3; ++i) files[pass][i] = bytes(kFiles[i]);
    for (const auto& e : std::filesystem::directory_iterator(host::host_path("C:\\")))
      EXPECT_NE(e.path().filename().string().rfind("SAMPLE9.", 0), 0u) << e.path();
  }
  // One run file more for each of the four indexes.
  EXPECT_EQ(creates[1], creates[0] + 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(files[0][i] == files[1][i]) << kFiles[i];
  EXPECT_EQ(check(), "");
}

// A run file that cannot be written (a full disk) gives up the change:
// 269, and every file as it was.
TEST_F(ChangeTest, ARunFileThatCannotBeWrittenGivesUpTheChangeAndKeepsEveryFile) {
  const std::string catalog = bytes("SAMPLE1.QDF"), rows_before = bytes("SAMPLE2.QDF"),
                    index = bytes("SAMPLE3.QDF");
  storage::set_bt_batch(500);
  load("ITEMS");
  TableWork.colType[1] = 3;
  TableWork.colLength[1] = 6;
  define::coltxt(1);
  define::sctabl();
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.short_transfer(host::DosCall::Write, 0, 2, 1, "SAMPLE9.R");
  EXPECT_NE(commit(), 0);
  host::set_dos(nullptr);
  storage::set_bt_batch(0);
  EXPECT_TRUE(shown(269));
  storage::dbclos();
  EXPECT_TRUE(bytes("SAMPLE1.QDF") == catalog);
  EXPECT_EQ(bytes("SAMPLE2.QDF").substr(0, rows_before.size()), rows_before);
  EXPECT_EQ(bytes("SAMPLE3.QDF").substr(0, index.size()), index);
  for (const auto& e : std::filesystem::directory_iterator(host::host_path("C:\\")))
    EXPECT_NE(e.path().filename().string().rfind("SAMPLE9.", 0), 0u) << e.path();
  EXPECT_EQ(check(), "");
}

// Reads of the row file, each noting whether the index message was on the
// screen (row 6) while it was made.
class RowReadWatch : public host::ForwardDos {
 public:
  explicit RowReadWatch(host::Dos& inner) : ForwardDos(inner) {}
  int read(int h, void* b, int n) override {
    if (h == storage::F2CTL.handle) {
      ++reads;
      if (qdtest::screen_row(6).find(qdtest::msg_head(267)) != std::string::npos) ++while_shown;
    }
    return ForwardDos::read(h, b, n);
  }
  int reads = 0, while_shown = 0;
};

// The rows are read for the index keys while 267 says an index is being
// built, not before it shows.
TEST_F(ChangeTest, TheIndexMessageShowsWhileTheRowsAreReadForTheKeys) {
  const struct {
    const char* what;
    bool retype;  // ID INTEGER -> TEXT 6: the rows rewritten, every index built anew
  } cases[] = {{"an index switched on over kept rows", false}, {"indexes rebuilt after a rewrite", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reopen_as_built();
    load("ITEMS");
    if (c.retype) {
      TableWork.colType[1] = 3;
      TableWork.colLength[1] = 6;
      define::coltxt(1);
    }
    TableWork.colIndex[3] = -1;  // PRICE
    define::sctabl();
    RowReadWatch watch(host::real_dos());
    host::set_dos(&watch);
    int rc = commit();
    host::set_dos(nullptr);
    ASSERT_EQ(rc, 0);
    EXPECT_GT(ATTTAB.root[column(table("ITEMS"), "PRICE")], 0);
    EXPECT_GT(watch.while_shown, 0) << watch.reads << " reads of the row file, none with 267 shown";
  }
}

TEST_F(ChangeTest, NoChangeKeepsRowsAndRootsAndMovesTheTableLast) {
  int items = table("ITEMS");
  int32_t first = RELTAB.first_row[items], last = RELTAB.last_row[items];
  std::vector<int32_t> roots(ATTTAB.root + RELTAB.first_col[items],
                             ATTTAB.root + RELTAB.first_col[items] + RELTAB.col_count[items]);
  std::string people = name_of_table(table("PEOPLE"));
  load("ITEMS");
  ASSERT_EQ(commit(), 0);
  int t = table("ITEMS");
  EXPECT_EQ(t, RELTAB.count);
  EXPECT_EQ(name_of_table(1), people);  // the tables behind moved down
  EXPECT_EQ(RELTAB.first_row[t], first);
  EXPECT_EQ(RELTAB.last_row[t], last);
  std::vector<int32_t> now(ATTTAB.root + RELTAB.first_col[t],
                           ATTTAB.root + RELTAB.first_col[t] + RELTAB.col_count[t]);
  EXPECT_EQ(now, roots);
  storage::dbclos();
  EXPECT_EQ(check(), "");
}

TEST_F(ChangeTest, DecliningTheLossOfAColumnLeavesEveryFileAsItWas) {
  storage::dbclos();
  std::string f1 = bytes("SAMPLE1.QDF"), f2 = bytes("SAMPLE2.QDF"), f3 = bytes("SAMPLE3.QDF");
  open();
  load("ITEMS");
  define::clrpos(3);  // PRICE deleted
  // Enter on the highlighted No (the answer starts there); then Esc.  Both
  // give the work area back to the column screen.
  for (const std::string& answer : {kEnter, kEsc}) {
    SCOPED_TRACE(answer == kEnter ? "No" : "Esc");
    load("ITEMS");
    define::clrpos(3);
    EXPECT_EQ(commit(answer), define::kDeclined);
    EXPECT_EQ(table("ITEMS"), 1);
  }
  storage::dbclos();
  EXPECT_EQ(bytes("SAMPLE1.QDF"), f1);
  EXPECT_EQ(bytes("SAMPLE2.QDF"), f2);
  EXPECT_EQ(bytes("SAMPLE3.QDF"), f3);
}

TEST_F(ChangeTest, DeletedColumnGoesAndMovedColumnsKeepTheirValues) {
  auto before = rows(table("ITEMS"));
  load("ITEMS");
  // PRICE deleted, WEIGHT moved to the front.
  define::clrpos(3);
  define::close_gaps();
  int w = pos("WEIGHT");
  define::movpos(w, 0);  // position 0 as the scratch place
  for (int j = w; j > 1; --j) define::movpos(j - 1, j);
  define::movpos(0, 1);
  define::sctabl();
  // Yes to the loss: Left (to Yes) then Enter.
  ASSERT_EQ(commit(ext(75) + kEnter + std::string(8, ' ')), 0);
  int t = table("ITEMS");
  EXPECT_EQ(RELTAB.col_count[t], 7);
  EXPECT_EQ(column(t, "PRICE"), 0);
  auto after = rows(t);
  ASSERT_EQ(after.size(), before.size());
  int wp = ATTTAB.word_pos[column(t, "WEIGHT")], cp = ATTTAB.word_pos[column(t, "COST")];
  EXPECT_EQ(wp, 1);
  for (size_t i = 0; i < after.size(); i += 211) {
    EXPECT_EQ(std::memcmp(after[i].data() + wp - 1, before[i].data() + 18, 8), 0);
    EXPECT_EQ(std::memcmp(after[i].data() + cp - 1, before[i].data() + 14, 8), 0);
  }
  storage::dbclos();
  EXPECT_EQ(check(), "");
}

TEST_F(ChangeTest, NewExpressionRecomputesFromItsColumnOn) {
  auto before = rows(table("ITEMS"));
  load("ITEMS");
  int total = pos("TOTAL");
  ASSERT_EQ(total, 8);
  // TOTAL becomes 'COST' / 0, and a new computed column after it uses ID.
  auto set_expr = [&](int p, const char* text, int type) {
    int natural = 0, handle = 0;
    if (TableWork.exprHandle[p] != 0) define::release_expr(p);
    ASSERT_EQ(define::build_expr(text, static_cast<int>(std::strlen(text)), natural), 0);
    ASSERT_EQ(define::store_expr(handle), 0);
    TableWork.exprHandle[p] = static_cast<int16_t>(handle);
    TableWork.exprChanged[p] = 1;
    TableWork.colType[p] = static_cast<int16_t>(-type);
    TableWork.colLength[p] = 1;
  };
  set_expr(total, "'COST' / 0", values::kCurrency);
  int p9 = ++TableWork.colCount;
  core::setfield(TableWork.colName[p9], 8, "NEXT");
  define::sctabl();
  set_expr(p9, "'ID' + 1", values::kInteger);
  define::sctabl();
  ASSERT_EQ(commit(std::string(20, ' ')), 0);
  int t = table("ITEMS");
  auto after = rows(t);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); i += 101) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(after[i].data(), before[i].data(), 22 * 2), 0);  // columns 1-7 as they were
    EXPECT_EQ(word32(after[i].data(), 23), kNull);
    EXPECT_EQ(word32(after[i].data(), 27), word32(before[i].data(), 1) + 1);
  }
  storage::dbclos();
  EXPECT_EQ(check(), "");
}

TEST_F(ChangeTest, AnEvaluationMessageIsShownOncePerRewrite) {
  load("ITEMS");
  // A computed INTEGER column of a text (the screen would refuse it; a
  // stored definition can hold it): every row's evaluation fails.
  int p = ++TableWork.colCount;
  core::setfield(TableWork.colName[p], 8, "SHORT");
  TableWork.colType[p] = -values::kInteger;
  TableWork.colLength[p] = 1;
  define::sctabl();
  const char text[] = "'NAME'";
  int natural = 0, handle = 0;
  ASSERT_EQ(define::build_expr(text, 6, natural), 0);
  ASSERT_EQ(define::store_expr(handle), 0);
  TableWork.exprHandle[p] = static_cast<int16_t>(handle);
  TableWork.exprChanged[p] = 1;
  // Three spare keys: a message for every one of the 3,000 rows would run
  // out of them and abandon the change.
  ASSERT_EQ(commit(std::string(3, ' ')), 0);
  EXPECT_TRUE(shown(2158));
  int t = table("ITEMS");
  auto after = rows(t);
  ASSERT_EQ(after.size(), 3000u);
  int wp = ATTTAB.word_pos[column(t, "SHORT")];
  EXPECT_EQ(word32(after[0].data(), wp), kNull);
  EXPECT_EQ(word32(after[2999].data(), wp), kNull);
}

TEST_F(ChangeTest, RenamedTableTakesItsExpressionsAlong) {
  load("ITEMS");
  core::setfield(TableWork.tableName, 8, "GOODS");
  ASSERT_EQ(commit(), 0);
  EXPECT_EQ(table("ITEMS"), 0);
  storage::dbclos();
  EXPECT_EQ(check(), "");
  open();
  load("GOODS");
  EXPECT_LT(TableWork.colType[8], 0);  // the expression was found under the new name
  EXPECT_NE(TableWork.exprHandle[8], 0);
}

TEST_F(ChangeTest, RenameReachesTheViewRowsThroughANewChain) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  define::viewtb();
  int vt = define::VIEWST.defTableNo;
  ASSERT_NE(vt, 0);
  auto add_def = [&](const char* col, const char* tab) {
    int16_t words[12];
    char* row = reinterpret_cast<char*>(words);
    core::setfield(row, 8, "V");
    core::setfield(row + 8, 8, col);
    core::setfield(row + 16, 8, tab);
    ASSERT_EQ(storage::sysadd(1, vt, words, 12), 0);
  };
  add_def("ID", "ITEMS");
  add_def("PID", "PEOPLE");
  storage::DBSTATE.changed = 1;
  storage::dbflsh(0);
  std::string view_name(RELTAB.name[vt], 8);
  EXPECT_EQ(storage::okremt(n8("ITEMS").c_str()), 0);  // RMREL would refuse with 330
  int32_t old_first = RELTAB.first_row[vt];
  storage::dbclos();
  std::string old_rows = bytes("SAMPLE2.QDF");
  open();
  load("ITEMS");
  core::setfield(TableWork.tableName, 8, "GOODS");
  ASSERT_EQ(commit(), 0);
  int v = table(core::trimmed(view_name.c_str(), 8).c_str());
  ASSERT_NE(v, 0);
  EXPECT_NE(RELTAB.first_row[v], old_first);
  auto defs = rows(v);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(text_at(defs[0].data(), 9, 8), n8("GOODS"));
  EXPECT_EQ(text_at(defs[1].data(), 9, 8), n8("PEOPLE"));
  EXPECT_EQ(storage::okremt(n8("GOODS").c_str()), 0);
  storage::dbclos();
  // The stored view rows were not written over.
  EXPECT_EQ(bytes("SAMPLE2.QDF").substr(0, old_rows.size()), old_rows);
}

TEST_F(ChangeTest, RemovingATableTakesItsExpressionsOnly) {
  int items = table("ITEMS");
  int people_rows = RELTAB.row_count[table("PEOPLE")];
  ASSERT_EQ(define::rmrel_commit(items), 0);
  EXPECT_EQ(table("ITEMS"), 0);
  EXPECT_EQ(RELTAB.row_count[table("PEOPLE")], people_rows);
  EXPECT_EQ(RELTAB.row_count[table("COMPCOLS")], 0);
  storage::dbclos();
  EXPECT_EQ(check(), "");
}

// ---- interruptions ----------------------------------------------------------

// The change every interruption case makes: ID INTEGER -> TEXT 6 (a
// rewrite of all rows, four indexes rebuilt) and an index on PRICE.
void prepare_change() {
  TableWork.tableNo = 1;
  ASSERT_EQ(define::ldrel(), 0);
  TableWork.colType[1] = 3;
  TableWork.colLength[1] = 6;
  define::coltxt(1);
  TableWork.colIndex[3] = -1;
  define::sctabl();
}

// What the closed database holds: "old", "new", or what is wrong with it.
std::string state_of_sample() {
  if (storage::dbopen("SAMPLE", 6) != 0) return "cannot open";
  std::string s;
  int idx = 0;
  int t = storage::ifind(RELTAB.name + 1, RELTAB.count, "ITEMS   ", 8, idx);
  for (int c = 1; c <= ATTTAB.count; ++c)
    if (ATTTAB.root[c] < 0) s = "a -1 root";
  if (s.empty() && t != 0 && RELTAB.row_count[t] == 3000 && RELTAB.count == 4) {
    int first = RELTAB.first_col[t];
    if (t == 1 && ATTTAB.type[first] == 1 && ATTTAB.root[first + 2] == 0) s = "old";
    if (t == 4 && ATTTAB.type[first] == 3 && ATTTAB.root[first + 2] > 0) s = "new";
  }
  if (s.empty()) s = "neither old nor new";
  storage::dbclos();
  return s;
}

class InterruptTest : public ChangeTest {
 protected:
  void rebuild() {
    reopen_as_built();
    prepare_change();
  }
  static void drain() {
    while (host::kb_peek() >= 0) host::kb_read();
  }
  // After an interrupted change in this process: closed, checked, old or new.
  void verify(const std::string& what, bool allow_new) {
    SCOPED_TRACE(what);
    host::set_dos(nullptr);
    run(std::string(10, ' '), [] { storage::dbclos(); });
    drain();
    EXPECT_EQ(check(), "");
    std::string st = state_of_sample();
    if (allow_new)
      EXPECT_TRUE(st == "old" || st == "new") << st;
    else
      EXPECT_EQ(st, "old");
  }
  // The calls of a clean change, by kind.
  using Counts = qdtest::CallCounts;
  Counts count_calls() {
    return qdtest::count_dos_calls([] { commit(); });
  }
  static int in_child(const std::function<void()>& work) { return qdtest::in_child(work); }
  static std::vector<int> sample(int n, const std::string& what) { return qdtest::sweep_points(n, what); }
  // After a child's interrupted change: the database checks clean and is
  // the old state or the new one whole (the new one when the change was done).
  void expect_whole(bool done) {
    EXPECT_EQ(check(), "");
    const std::string st = state_of_sample();
    if (done)
      EXPECT_EQ(st, "new");
    else
      EXPECT_TRUE(st == "old" || st == "new") << st;
  }
};

int g_break_row = -1;
void break_at(int32_t rows) {
  if (rows == g_break_row) host::set_break();
}

TEST_F(InterruptTest, CtrlBreakAtChosenRowsLeavesTheOldTable) {
  // The abort closes the database, as in the program.
  shell::install_hooks();
  for (int row : {0, 1, 1499, 2999}) {
    rebuild();
    g_break_row = row;
    define::set_row_hook(break_at);
    EXPECT_NE(commit(), 0) << row;  // abandoned to the main menu
    define::set_row_hook(nullptr);
    host::clear_break();
    verify("break at row " + std::to_string(row), false);
  }
}

TEST_F(InterruptTest, FailingCallsLeaveOldOrNewWhole) {
  rebuild();
  const Counts n = count_calls();
  ASSERT_GT(n[host::DosCall::Write], 10);
  verify("clean run", true);
  ASSERT_EQ(state_of_sample(), "new");
  // Each kind fails from its k-th call on, for k up to the calls of that
  // kind a clean change makes (k = that count fails nothing).
  for (const qdtest::FailKind& kind : qdtest::fail_kinds()) {
    for (int k : sample(n[kind.call], kind.what)) {
      rebuild();
      host::FaultDos faults(host::real_dos());
      qdtest::arm(faults, kind, k);
      host::set_dos(&faults);
      commit(std::string(10, ' '));
      host::set_dos(nullptr);
      drain();
      verify(std::string(kind.what) + " " + std::to_string(k), true);
    }
  }
  // Failing at the first commit, replace or create of the change: the
  // catalog was never replaced, so the old state is certain.
  for (host::DosCall call : {host::DosCall::Commit, host::DosCall::Replace, host::DosCall::Create}) {
    rebuild();
    host::FaultDos faults(host::real_dos());
    faults.fail(call, host::kErrWriteFault, 0, -1);
    host::set_dos(&faults);
    EXPECT_EQ(commit(std::string(10, ' ')), 1);
    host::set_dos(nullptr);
    drain();
    verify("failing call " + std::to_string(static_cast<int>(call)), false);
  }
}

// A full disk (a write that moves fewer bytes than asked, as DOS says it)
// is called one, with the room the change needed; a failing write that is
// not a full disk keeps the general message.  The change is abandoned
// either way.  Met at the catalog's copy, the last write, the room is what
// the change appends to the row and index files and the new catalog whole.
TEST_F(InterruptTest, AFullDiskIsCalledOneWithTheRoomTheChangeNeeds) {
  rebuild();
  const std::string built_rows = bytes(kFiles[1]), built_index = bytes(kFiles[2]);
  const Counts n = count_calls();
  storage::dbclos();
  const int64_t room = static_cast<int64_t>(bytes(kFiles[1]).size() - built_rows.size()) +
                       static_cast<int64_t>(bytes(kFiles[2]).size() - built_index.size()) +
                       static_cast<int64_t>(bytes(kFiles[0]).size());
  const int writes = n[host::DosCall::Write];
  for (int k : {0, writes / 2, -1}) {  // -1: the first write of the catalog's copy
    SCOPED_TRACE(k);
    rebuild();
    (void)new_messages();
    host::FaultDos faults(host::real_dos());
    if (k >= 0)
      faults.short_transfer(host::DosCall::Write, 0, k, -1);
    else
      faults.short_transfer(host::DosCall::Write, 0, 0, -1, "SAMPLE1.QD$");
    host::set_dos(&faults);
    EXPECT_NE(commit(std::string(10, ' ')), 0);
    host::set_dos(nullptr);
    drain();
    std::vector<std::string> m = new_messages();
    ASSERT_FALSE(m.empty());
    const std::string head = msg_head(361);
    EXPECT_EQ(m.back().rfind(head, 0), 0u) << m.back();
    for (const std::string& line : m) {
      EXPECT_EQ(line.find(msg_head(341)), std::string::npos) << line;
      EXPECT_EQ(line.find(msg_head(266)), std::string::npos) << line;
    }
    if (k < 0) {
      EXPECT_EQ(m.back(), head + " " + std::to_string(room) + " bytes; the database is as it was.");
    } else {
      // Counted from what was written and what was still to come.
      std::string rest = m.back().substr(head.size());
      EXPECT_GT(std::stoll(rest), 0) << m.back();
    }
    verify("full disk at write " + std::to_string(k), false);
  }
  rebuild();
  (void)new_messages();
  host::FaultDos faults(host::real_dos());
  faults.fail(host::DosCall::Write, host::kErrWriteFault, writes / 2, -1);
  host::set_dos(&faults);
  EXPECT_NE(commit(std::string(10, ' ')), 0);
  host::set_dos(nullptr);
  drain();
  std::string said;
  for (const std::string& line : new_messages()) said += line + "\n";
  EXPECT_EQ(said.find(msg_head(361)), std::string::npos) << said;
  EXPECT_TRUE(said.find(msg_head(266)) != std::string::npos || said.find(msg_head(341)) != std::string::npos) << said;
  verify("a write fault", false);
}

// A replace that puts the new catalog in place and then fails, as when the
// directory cannot be made durable after the rename.
class ReplaceThenFail : public host::ForwardDos {
 public:
  explicit ReplaceThenFail(host::Dos& inner) : ForwardDos(inner) {}
  int replace(const char* from, const char* to) override {
    int r = ForwardDos::replace(from, to);
    return r < 0 ? r : -host::kErrWriteFault;
  }
};

// The catalog file was replaced, so the change is the stored state: the
// rows and nodes it names are kept (never cut back as for an abandoned
// change) and the program goes on with the new catalog.
TEST_F(InterruptTest, AReplaceFailingAfterTheRenameKeepsTheNewState) {
  rebuild();
  ReplaceThenFail dos(host::real_dos());
  host::set_dos(&dos);
  int rc = commit(std::string(10, ' '));
  host::set_dos(nullptr);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(RELTAB.count, 4);
  EXPECT_EQ(std::string(RELTAB.name[4], 8), n8("ITEMS"));
  run(std::string(10, ' '), [] { storage::dbclos(); });
  drain();
  EXPECT_EQ(check(), "");
  EXPECT_EQ(state_of_sample(), "new");
}

// The catalog's replace fails and the old catalog cannot be opened again
// either: the database is closed, and with it the row and index files (not
// left held by a database that is no longer open); opened again, it holds
// the old table.
TEST_F(InterruptTest, ACatalogThatCannotBeHeldAgainClosesEveryFile) {
  rebuild();
  const int16_t rows = storage::F2CTL.handle, index = storage::F3CTL.handle;
  ASSERT_GE(rows, 0);
  ASSERT_GE(index, 0);
  host::FaultDos faults(host::real_dos());
  faults.fail(host::DosCall::Replace, host::kErrAccessDenied, 0, 1);
  faults.fail(host::DosCall::Open, host::kErrAccessDenied, 0, -1, "SAMPLE1.QD");
  host::set_dos(&faults);
  commit(std::string(10, ' '));
  host::set_dos(nullptr);
  drain();
  EXPECT_EQ(storage::DBSTATE.open_flag & 1, 0);
  EXPECT_EQ(storage::F2CTL.handle, -1);
  EXPECT_EQ(storage::F3CTL.handle, -1);
  EXPECT_NE(host::dos().close(rows), 0) << "the row file is still open";
  EXPECT_NE(host::dos().close(index), 0) << "the index file is still open";
  EXPECT_EQ(check(), "");
  EXPECT_EQ(state_of_sample(), "old");
}

// The temporary catalog is written and committed but its close fails (a
// write-back error the close reports): the change is given up, the
// temporary file removed, the catalog left as it was.
TEST_F(InterruptTest, ATemporaryCatalogWhoseCloseFailsGivesTheChangeUp) {
  rebuild();
  const std::string catalog = bytes(kFiles[0]);
  host::FaultDos faults(host::real_dos());
  faults.fail(host::DosCall::Close, host::kErrWriteFault, 0, 1, "SAMPLE1.QD$");
  host::set_dos(&faults);
  EXPECT_EQ(commit(std::string(10, ' ')), 1);
  host::set_dos(nullptr);
  drain();
  EXPECT_EQ(faults.calls(host::DosCall::Replace), 0);
  EXPECT_TRUE(shown(341));
  EXPECT_FALSE(std::filesystem::exists(host::host_path("SAMPLE1.QD$")));
  EXPECT_TRUE(bytes(kFiles[0]) == catalog) << "the catalog was changed";
  EXPECT_EQ(storage::DBSTATE.open_flag & 1, 1) << "the session goes on with the old table";
  verify("close of the temporary catalog failed", false);
}

// The replace succeeds and the catalog cannot be opened again: the change
// is the stored state and stays so, the database is closed with every file
// let go, and message 2054 says the files could not be kept open.
TEST_F(InterruptTest, AReplacedCatalogThatCannotBeOpenedAgainKeepsTheNewState) {
  rebuild();
  const int16_t rows = storage::F2CTL.handle, index = storage::F3CTL.handle;
  host::FaultDos faults(host::real_dos());
  faults.fail(host::DosCall::Open, host::kErrAccessDenied, 0, -1, "SAMPLE1.QDF");
  host::set_dos(&faults);
  commit(std::string(10, ' '));
  host::set_dos(nullptr);
  drain();
  EXPECT_EQ(faults.calls(host::DosCall::Replace), 1);
  EXPECT_TRUE(shown(2054));
  EXPECT_FALSE(shown(341)) << "told the change was given up, yet it was made";
  EXPECT_EQ(storage::DBSTATE.open_flag & 1, 0);
  EXPECT_EQ(storage::F1CTL.handle, -1);
  EXPECT_EQ(storage::F2CTL.handle, -1);
  EXPECT_EQ(storage::F3CTL.handle, -1);
  EXPECT_NE(host::dos().close(rows), 0) << "the row file is still open";
  EXPECT_NE(host::dos().close(index), 0) << "the index file is still open";
  EXPECT_FALSE(std::filesystem::exists(host::host_path("SAMPLE1.QD$")));
  EXPECT_EQ(check(), "");
  EXPECT_EQ(state_of_sample(), "new");
}

TEST_F(InterruptTest, KilledProcessLeavesOldOrNewWhole) {
  rebuild();
  const int n = count_calls().changing();
  verify("clean run", true);
  for (bool torn : {false, true}) {
    for (int k : sample(n, torn ? "killed inside a write" : "killed before a call")) {
      rebuild();
      const int status = in_child([&] {
        qdtest::KillDos killer(host::real_dos(), k, torn);
        host::set_dos(&killer);
        commit(std::string(10, ' '));
        ::_exit(k < n ? 3 : 0);  // reaching here before the k-th call is a miscount
      });
      SCOPED_TRACE(std::string(torn ? "killed inside call " : "killed at call ") + std::to_string(k));
      if (k < n) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      expect_whole(k == n);
    }
  }
}

// A power loss at the k-th call that changes a file: what was not yet
// committed to each file is lost, or half kept.  The database must still
// be the old one or the new one, whole: this pins that the row file, the
// index file and the temporary catalog are each committed before the
// catalog is replaced.  At k = n the power goes after the change is done:
// the database must then be the new one.
TEST_F(InterruptTest, PowerLossLeavesOldOrNewWhole) {
  rebuild();
  const int n = count_calls().changing();
  verify("clean run", true);
  struct Mode {
    host::PowerLoss loss;
    const char* what;
  } modes[] = {
      {host::PowerLoss::Lost, "power loss, uncommitted writes lost"},
      {host::PowerLoss::HalfKept, "power loss, uncommitted writes half kept"},
  };
  for (const Mode& mode : modes) {
    for (int k : sample(n, mode.what)) {
      rebuild();
      const int status = in_child([&] {
        host::FaultDos power(host::real_dos());
        power.power_loss_at(k, mode.loss);
        host::set_dos(&power);
        commit(std::string(10, ' '));
        if (k < n) ::_exit(3);  // reaching here before the k-th call is a miscount
        // k = n: the change is done, and then the power goes.
        power.lose_power(mode.loss);
        ::kill(::getpid(), SIGKILL);
      });
      SCOPED_TRACE(std::string(mode.what) + " at call " + std::to_string(k));
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      expect_whole(k == n);
    }
  }
}

// ---- the file ceilings ------------------------------------------------------

// A change that meets the row file's address ceiling (266), or the index
// file's node ceiling with indexes that do not fit even in an index file
// written anew (269), is abandoned whole: the catalog file is as it was,
// so is every byte of the row and index files it names, and the database
// checks clean.  The files' ends are set in memory just below the
// ceilings; for 269 the index build's ceiling is lowered to one node.
TEST_F(ChangeTest, AChangeThatMeetsAFileCeilingLeavesTheDatabaseOld) {
  constexpr int32_t kRowTop = INT32_MAX - 1;  // the highest even end of the row file
  struct Case {
    const char* what;
    bool rename;        // a rename (no row rewritten), else the type change
    int32_t row_room;   // bytes left below the row ceiling, or -1
    int32_t node_room;  // nodes left below the node ceiling, or -1
    int message;
  } cases[] = {
      {"rows rewritten up to the row ceiling", false, 20000, -1, 266},
      {"expression rows at the row ceiling", true, 0, -1, 266},
      {"indexes that do not fit even written anew", false, -1, 20, 269},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reopen_as_built();
    std::string before[3];
    for (int i = 0; i < 3; ++i) before[i] = bytes(kFiles[i]);
    if (c.rename) {
      load("ITEMS");
      core::setfield(TableWork.tableName, 8, "GOODS");
    } else {
      prepare_change();
    }
    if (c.row_room >= 0) storage::F2CTL.end = kRowTop - c.row_room;
    if (c.node_room >= 0) storage::F3CTL.size = (storage::kBtMaxNode - c.node_room) * storage::kBtNodeBytes;
    const int32_t row_end = storage::F2CTL.end, index_size = storage::F3CTL.size;
    new_screens();
    if (c.message == 269) storage::set_btbuld_ceiling(1);
    EXPECT_EQ(commit(), 1);
    storage::set_btbuld_ceiling(0);
    // The ends the change started from, for the next change to append at.
    EXPECT_EQ(storage::F2CTL.end, row_end);
    EXPECT_EQ(storage::F3CTL.size, index_size);
    bool said = false, said_kept = false;
    for (const qdtest::Snapshot& shot : new_screens()) {
      said = said || shot.contains(msg_head(c.message));
      said_kept = said_kept || shot.contains(msg_head(c.message == 269 ? 341 : 266));
    }
    EXPECT_TRUE(said) << c.message;
    EXPECT_TRUE(said_kept) << "the user is told the database was left as it was";
    storage::dbclos();

    EXPECT_TRUE(bytes(kFiles[0]) == before[0]) << "the catalog changed";
    for (int i = 1; i < 3; ++i)
      EXPECT_TRUE(head(kFiles[i], before[i].size()) == before[i]) << kFiles[i] << " changed";
    // Past the stored ends lie only the abandoned appends.  Those near the
    // row ceiling make a sparse file of 2 GB, which the check would read
    // whole: that tail is cut off first.
    const std::string rows_path = host::host_path(kFiles[1]);
    if (std::filesystem::file_size(rows_path) > (uintmax_t{1} << 30))
      std::filesystem::resize_file(rows_path, before[1].size());
    EXPECT_EQ(check(), "");
    EXPECT_EQ(state_of_sample(), "old");
    EXPECT_NE(table("ITEMS"), 0);
  }
}

// ---- the space of an abandoned change -----------------------------------------

// A change abandoned in the middle (Ctrl-Break, a failed write, commit or
// replace) leaves the row-file end and the index-file size where they
// were, with the files cut back to them, so the next change of the same
// session writes exactly the files a change of the database as built
// writes: the abandoned appends are not left in front of it.
TEST_F(InterruptTest, TheNextChangeReusesTheSpaceOfAnAbandonedOne) {
  shell::install_hooks();  // the abort closes the database, as in the program
  reopen_as_built();
  std::string built[3];
  for (int i = 0; i < 3; ++i) built[i] = bytes(kFiles[i]);
  prepare_change();
  ASSERT_EQ(commit(), 0);
  storage::dbclos();
  std::string clean[3];
  for (int i = 0; i < 3; ++i) clean[i] = bytes(kFiles[i]);
  ASSERT_GT(clean[1].size(), built[1].size());
  ASSERT_GT(clean[2].size(), built[2].size());

  struct Case {
    const char* what;
    int break_row;       // Ctrl-Break before this row is rewritten, or -1
    host::DosCall call;  // else the k-th call of this kind fails (once: cutting a
    int k;               // file back works even on a full disk); -1: the middle one
  } cases[] = {
      {"Ctrl-Break in the rewrite", 1500, host::DosCall::Write, 0},
      {"disk full in the middle of the writes", -1, host::DosCall::Write, -1},
      {"the files' commit fails", -1, host::DosCall::Commit, 0},
      {"the catalog's replace fails", -1, host::DosCall::Replace, 0},
  };
  rebuild();
  const Counts n = count_calls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rebuild();
    host::FaultDos faults(host::real_dos());
    if (c.break_row >= 0) {
      g_break_row = c.break_row;
      define::set_row_hook(break_at);
    } else {
      faults.fail(c.call, host::kErrWriteFault, c.k >= 0 ? c.k : n[c.call] / 2, 1);
      host::set_dos(&faults);
    }
    EXPECT_NE(commit(std::string(10, ' ')), 0);
    host::set_dos(nullptr);
    define::set_row_hook(nullptr);
    host::clear_break();
    drain();
    if (c.break_row >= 0) {
      EXPECT_EQ(storage::DBSTATE.open_flag & 1, 0);
      open();
    }
    ASSERT_EQ(storage::DBSTATE.open_flag & 1, 1) << "the same session goes on";
    // Cut back already, before anything else is written.
    EXPECT_EQ(bytes(kFiles[1]).size(), built[1].size());
    EXPECT_EQ(bytes(kFiles[2]).size(), built[2].size());

    prepare_change();
    ASSERT_EQ(commit(), 0);
    storage::dbclos();
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(bytes(kFiles[i]) == clean[i])
          << kFiles[i] << ": " << bytes(kFiles[i]).size() << " bytes, a clean change gives " << clean[i].size();
    EXPECT_EQ(check(), "");
    EXPECT_EQ(state_of_sample(), "new");
  }
}

// An abort while a message of the index build waits for its key (here the
// keys run out at 2036, the index file cannot be written) comes when the
// catalog in memory is already the new one with its indexes pending:
// closing the database on the way to the main menu abandons the change
// instead of writing that catalog.
TEST_F(InterruptTest, AnAbortAtAMessageOfTheIndexBuildWritesNoHalfChange) {
  shell::install_hooks();
  host::FaultDos faults(host::real_dos());
  faults.fail(host::DosCall::Write, host::kErrWriteFault, 0, -1, "SAMPLE3.QDF");
  host::set_dos(&faults);
  reopen_as_built();
  std::string before[3];
  for (int i = 0; i < 3; ++i) before[i] = bytes(kFiles[i]);
  prepare_change();
  EXPECT_EQ(commit(""), -9);  // the keys ran out: aborted to the main menu
  host::set_dos(nullptr);
  EXPECT_NE(row(1).find(msg_head(2036)), std::string::npos) << row(1);
  EXPECT_EQ(storage::DBSTATE.open_flag & 1, 0);
  EXPECT_TRUE(bytes(kFiles[0]) == before[0]) << "the catalog was written";
  EXPECT_TRUE(head(kFiles[1], before[1].size() + 1) == before[1]) << "the row file keeps its end";
  EXPECT_EQ(check(), "");
  EXPECT_EQ(state_of_sample(), "old");
}

}  // namespace
