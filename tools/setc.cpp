// setc: compiles the settings source (data/quaro1.set) into the settings file
// QUARO1.MSG: a header of fourteen counts h0..h13, then sixteen sections in a
// fixed order, each of a size the header (or the format) fixes.
//
//   setc SOURCE OUTPUT
//
// The source is divided by [section] lines.  Name sections hold one entry per
// line, "N WORD" with N the entry number (entries left out are blank); word
// sections hold integers; the date, time and currency sections hold
// "key value" lines from which the fixed records are built.  Text after " #"
// is a comment.  Every header check the program applies is applied here too,
// so a file this tool writes always loads.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/le.h"
#include "tools/toolkit.h"

namespace {

// Works in two stages: main first gathers the stripped source lines by section, then takes each
// section out, checks it and turns it into bytes or 16-bit words in memory. The readers (names,
// integers, keyed) convert text and report bad lines, while the append functions and put_text lay
// out fixed-width fields. Token positions found in the date and time pictures become order numbers
// in the format records. The output is written as the last step, so a source that fails a check
// writes nothing. The path kept here is set once by main and read wherever a fault is reported.
std::string g_file;

// A source line after strip_comment. Main stores no empty text here, and number is the line's
// place in the source, so later checks can still name it.
struct Line {
  int number;
  std::string text;
};

using Sections = std::map<std::string, std::vector<Line>>;

[[noreturn]] void fail(int line, const std::string& what) { tools::fail(g_file, line, what); }

std::string strip_comment(const std::string& s) {
  // The blank before the # is part of the mark, so "A#B" stays whole while "A #B" becomes "A". A #
  // in the first column needs the separate test below.
  size_t h = s.find(" #");
  std::string t = h == std::string::npos ? s : s.substr(0, h);
  if (!t.empty() && t[0] == '#') return "";
  // Keep trailing blanks of a quoted entry; trim everything else.
  std::string r = tools::trim(t);
  return r;
}

// Entries "N TEXT" of a numbered name section: text of each entry 1..count,
// where count is the highest number (or the fixed count when given).
std::vector<std::string> names(const Sections& secs, const std::string& name, int fixed, int most) {
  // A fixed of -1 means the highest entry number sets the count; otherwise the result has exactly
  // fixed elements. Gaps come back as empty strings: entries 1 and 3 alone give three elements,
  // the second empty.
  auto it = secs.find(name);
  if (it == secs.end()) fail(0, "section [" + name + "] is missing");
  std::map<int, std::pair<std::string, int>> got;
  for (const Line& l : it->second) {
    // With no blank in the line, sp is npos and substr takes the whole line as the number, so a
    // bare "5" defines entry 5 as blank.
    size_t sp = l.text.find_first_of(" \t");
    long n;
    if (!tools::parse_int(l.text.substr(0, sp), n) || n < 1)
      fail(l.number, "expected 'N WORD' with an entry number N >= 1");
    std::string w = sp == std::string::npos ? "" : tools::trim(l.text.substr(sp));
    // Quotes come off after trimming, so blanks inside them survive. The size test keeps a lone
    // quote character from being taken as both ends.
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
    // Conversion comes before the length test because the 8 is a count of output bytes: an
    // accented letter may take two bytes in UTF-8 but one in code page 437.
    w = tools::to_cp437(w, g_file, l.number);
    if (w.size() > 8) fail(l.number, "'" + w + "' is longer than 8 characters");
    if (got.count(static_cast<int>(n))) fail(l.number, "entry " + std::to_string(n) + " given twice");
    got[static_cast<int>(n)] = {w, l.number};
  }
  // The map is ordered by entry number, so its last key is the highest one. The error paths below
  // may use rbegin because a count above a limit of zero or more means the map is not empty.
  int count = got.empty() ? 0 : got.rbegin()->first;
  if (fixed >= 0) {
    if (count > fixed) fail(got.rbegin()->second.second, "[" + name + "] holds exactly " + std::to_string(fixed) + " entries");
    count = fixed;
  }
  if (count > most) fail(got.rbegin()->second.second, "[" + name + "] holds at most " + std::to_string(most) + " entries");
  std::vector<std::string> out(count);
  // Entry numbers start at 1 and the vector at 0. The checks above guarantee that n - 1 lies
  // inside the vector.
  for (auto& [n, v] : got) out[n - 1] = v.first;
  return out;
}

// Without a key, the numbers of all the section's lines are joined in source order. With a key,
// only lines whose first word equals it count, and repeated lines add to the list. A key that
// never occurs gives an empty list, so callers must check the size.
std::vector<int> integers(const Sections& secs, const std::string& name, const std::string& key = "") {
  std::vector<int> out;
  auto it = secs.find(name);
  if (it == secs.end()) fail(0, "section [" + name + "] is missing");
  for (const Line& l : it->second) {
    std::vector<std::string> w = tools::words(l.text);
    size_t from = 0;
    if (!key.empty()) {
      if (w.empty() || w[0] != key) continue;
      from = 1;
    }
    for (size_t k = from; k < w.size(); ++k) {
      long v;
      // The range covers both signed and unsigned 16-bit notation, so -1 and 65535 are both
      // accepted.
      if (!tools::parse_int(w[k], v) || v < -32768 || v > 65535) fail(l.number, "'" + w[k] + "' is not a 16-bit number");
      out.push_back(static_cast<int>(v));
    }
  }
  return out;
}

// "key value" lines of a record section; the value keeps its inner blanks.
std::map<std::string, std::pair<std::string, int>> keyed(const Sections& secs, const std::string& name) {
  // Gives each key its value and the line it came from. Only month and day may repeat; their
  // values pile up under one key, and main splits them into words again.
  auto it = secs.find(name);
  if (it == secs.end()) fail(0, "section [" + name + "] is missing");
  std::map<std::string, std::pair<std::string, int>> out;
  for (const Line& l : it->second) {
    size_t sp = l.text.find_first_of(" \t");
    std::string k = l.text.substr(0, sp);
    std::string v = sp == std::string::npos ? "" : tools::trim(l.text.substr(sp));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (k != "month" && k != "day" && out.count(k)) fail(l.number, "'" + k + "' given twice");
    if (k == "month" || k == "day") {
      auto& slot = out[k];
      // The newline keeps the last name of one line apart from the first name of the next. No
      // separator is added while the collected text is still empty.
      if (!slot.first.empty()) slot.first += '\n';
      slot.first += tools::to_cp437(v, g_file, l.number);
      slot.second = l.number;
    } else {
      out[k] = {tools::to_cp437(v, g_file, l.number), l.number};
    }
  }
  return out;
}

void put_text(std::vector<uint8_t>& out, size_t at, const std::string& s, size_t width) {
  // Pads with blanks and silently cuts text longer than width, so callers check lengths first. The
  // buffer must already reach at + width.
  for (size_t k = 0; k < width; ++k) out[at + k] = k < s.size() ? static_cast<uint8_t>(s[k]) : ' ';
}

void append_names(std::vector<uint8_t>& out, const std::vector<std::string>& v) {
  for (const std::string& s : v) {
    size_t at = out.size();
    // The buffer grows before put_text runs, because put_text writes by index and never extends
    // it.
    out.resize(at + 8);
    put_text(out, at, s, 8);
  }
}

void append_words(std::vector<uint8_t>& out, const std::vector<int>& v) {
  for (int x : v) {
    size_t at = out.size();
    out.resize(at + 2);
    core::put16(&out[at], x);
  }
}

const std::string& need(const std::map<std::string, std::pair<std::string, int>>& m, const std::string& sec,
                        const std::string& k) {
  // Tests only that the key is present; an empty value passes. The result refers into the map, so
  // it is valid only as long as the map is.
  auto it = m.find(k);
  if (it == m.end()) fail(0, "[" + sec + "] needs '" + k + "'");
  return it->second.first;
}

// Position (0-based) of a token in a picture, comparing letters without case.
size_t find_token(const std::string& pic, const std::string& tok) {
  // An empty token counts as absent; otherwise the loop would report a match at position 0.
  if (tok.empty() || pic.size() < tok.size()) return std::string::npos;
  for (size_t i = 0; i + tok.size() <= pic.size(); ++i) {
    bool eq = true;
    // The casts to unsigned char matter because code page 437 letters above 127 may be negative as
    // char, which toupper does not accept.
    for (size_t k = 0; k < tok.size() && eq; ++k) eq = std::toupper(static_cast<unsigned char>(pic[i + k])) ==
                                                     std::toupper(static_cast<unsigned char>(tok[k]));
    if (eq) return i;
  }
  return std::string::npos;
}

// Orders 1..3 of the found tokens by their positions (0 = absent).
std::array<int, 3> orders(const std::array<size_t, 3>& at) {
  std::array<int, 3> o{};
  for (int i = 0; i < 3; ++i) {
    if (at[i] == std::string::npos) continue;
    // The rank is one plus the number of present tokens that start earlier. Positions 3, 0 and 6
    // give 2, 1, 3; if the second is absent, they give 1, 0, 2.
    int rank = 1;
    for (int j = 0; j < 3; ++j)
      if (j != i && at[j] != std::string::npos && at[j] < at[i]) ++rank;
    o[i] = rank;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: setc SOURCE OUTPUT\n");
    return 2;
  }
  g_file = argv[1];
  Sections secs;
  std::string cur;
  for (const tools::SourceLine& sl : tools::read_lines(g_file)) {
    std::string s = strip_comment(sl.text);
    if (s.empty()) continue;
    // The line is not empty here, so front and back are valid. "[]" also gets in and is then
    // refused as an unknown section.
    if (s.front() == '[' && s.back() == ']') {
      cur = s.substr(1, s.size() - 2);
      static const std::set<std::string> known = {"special", "types", "work", "reserved", "keywords",
                                                  "functions", "names", "work4", "words25", "words5",
                                                  "table11", "date", "time", "currency"};
      if (!known.count(cur)) fail(sl.number, "unknown section [" + cur + "]");
      if (secs.count(cur)) fail(sl.number, "section [" + cur + "] given twice");
      // Indexing creates the section even if no lines follow. An empty [work] therefore counts as
      // given, with zero entries, instead of being reported as missing.
      secs[cur];
      continue;
    }
    if (cur.empty()) fail(sl.number, "a [section] line must come first");
    secs[cur].push_back({sl.number, s});
  }

  // Sections 1-8: names.
  auto special = names(secs, "special", 6, 6);
  for (size_t k = 0; k < special.size(); ++k)
    if (special[k].find('=') == std::string::npos) fail(0, "[special] entry " + std::to_string(k + 1) + " needs 'name=c'");
  auto types = names(secs, "types", 9, 9);
  auto work = names(secs, "work", -1, 100);
  auto reserved = names(secs, "reserved", -1, 40);
  auto keywords = names(secs, "keywords", -1, 150);
  auto functions = names(secs, "functions", 70, 70);
  auto table14 = names(secs, "names", 14, 14);
  auto table4 = names(secs, "work4", 4, 4);
  // names pads a fixed section with empty strings, so its count alone does not prove that all 70
  // names were given; this loop does.
  for (size_t k = 0; k < functions.size(); ++k)
    if (functions[k].empty()) fail(0, "function " + std::to_string(k + 1) + " has no name");
  for (size_t k = 0; k < types.size(); ++k)
    if (types[k].empty()) fail(0, "type name " + std::to_string(k + 1) + " is missing");

  // Sections 9-11: words.
  auto words25 = integers(secs, "words25");
  auto words5 = integers(secs, "words5");
  if (words25.size() != 25) fail(0, "[words25] holds exactly 25 numbers");
  if (words5.size() != 5) fail(0, "[words5] holds exactly 5 numbers");
  auto t11_limit = integers(secs, "table11", "limit");
  auto t11_bytes = integers(secs, "table11", "bytes");
  auto t11_a = integers(secs, "table11", "list1");
  auto t11_b = integers(secs, "table11", "list2");
  auto t11_c = integers(secs, "table11", "list3");
  auto t11_d = integers(secs, "table11", "list4");
  // The size test comes first, so element 0 is read only when exactly one number was given.
  if (t11_limit.size() != 1 || t11_limit[0] < 0 || t11_limit[0] > 10) fail(0, "[table11] needs 'limit N' with N in 0..10");
  // The header stores one count for each pair of lists, so both lists of a pair must have the same
  // length.
  if (t11_a.size() != t11_b.size()) fail(0, "[table11] list1 and list2 differ in length");
  if (t11_c.size() != t11_d.size()) fail(0, "[table11] list3 and list4 differ in length");
  if (t11_bytes.size() > 450) fail(0, "[table11] holds at most 450 bytes");
  if (t11_a.size() > 75) fail(0, "[table11] list1/list2 hold at most 75 words");
  if (t11_c.size() > 15) fail(0, "[table11] list3/list4 hold at most 15 words");
  for (int b : t11_bytes)
    if (b < 0 || b > 255) fail(0, "[table11] bytes are 0..255");

  // Section 12: the date vocabulary.
  auto dv = keyed(secs, "date");
  std::vector<std::string> months = tools::words(need(dv, "date", "month"));
  std::vector<std::string> days = tools::words(need(dv, "date", "day"));
  if (months.size() != 12) fail(0, "[date] needs twelve month names");
  if (days.size() != 7) fail(0, "[date] needs seven weekday names (Monday first)");
  std::string dpic = need(dv, "date", "picture");
  std::string t_day = need(dv, "date", "day-token"), t_month = need(dv, "date", "month-token"),
              t_year = need(dv, "date", "year-token"), t_wday = need(dv, "date", "weekday-token"),
              t_era = need(dv, "date", "era-token"), e_after = need(dv, "date", "era-after"),
              e_before = need(dv, "date", "era-before");
  // These exact sizes protect the later steps: put_text would cut a longer token without notice,
  // and the next check reads index 3 of two of them.
  if (t_day.size() != 2 || t_month.size() != 4 || t_year.size() != 4 || t_wday.size() != 4 || t_era.size() != 2 ||
      e_after.size() != 2 || e_before.size() != 2)
    fail(0, "[date] tokens: day 2, month 4 (ending in +), year 4, weekday 4 (ending in +), era 2, era texts 2 characters");
  if (t_month[3] != '+' || t_wday[3] != '+') fail(0, "[date] the month and weekday tokens end in '+'");
  if (dpic.size() > 30) fail(0, "[date] the picture holds at most 30 characters");
  // The 240 bytes are 12 month names of 10 (0-119), 7 weekday names of 10 (120-189), the 30-byte
  // picture (190-219) and 20 bytes of tokens and era texts.
  std::vector<uint8_t> datvoc(240, ' ');
  size_t longest_month = 0, longest_day = 0;
  for (int m = 0; m < 12; ++m) {
    if (months[m].size() > 10) fail(0, "month name '" + months[m] + "' is longer than 10 characters");
    put_text(datvoc, 10 * m, months[m], 10);
    longest_month = std::max(longest_month, months[m].size());
  }
  for (int d = 0; d < 7; ++d) {
    if (days[d].size() > 10) fail(0, "weekday name '" + days[d] + "' is longer than 10 characters");
    put_text(datvoc, 120 + 10 * d, days[d], 10);
    longest_day = std::max(longest_day, days[d].size());
  }
  // The search is for the whole four-character token with its '+', so the two-letter month number,
  // which is the start of the same token, is still allowed.
  if (find_token(dpic, t_month) != std::string::npos || find_token(dpic, t_wday) != std::string::npos)
    fail(0, "[date] write the default picture with number tokens only (names widen the picture at run time)");
  put_text(datvoc, 190, dpic, 30);
  put_text(datvoc, 220, t_day, 2);
  put_text(datvoc, 222, t_month, 4);
  put_text(datvoc, 226, t_year, 4);
  put_text(datvoc, 230, t_wday, 4);
  put_text(datvoc, 234, t_era, 2);
  put_text(datvoc, 236, e_after, 2);
  put_text(datvoc, 238, e_before, 2);

  // Section 13: the date format, 19 words, orders derived from the picture.
  auto lengths = integers(secs, "date", "month-lengths");
  if (lengths.size() != 12) fail(0, "[date] needs twelve month lengths");
  // The four-character year is tried first because its first two characters, the short form, would
  // also match inside it.
  bool four = find_token(dpic, t_year) != std::string::npos;
  std::array<size_t, 3> at{find_token(dpic, t_day), find_token(dpic, t_month.substr(0, 2)),
                           four ? find_token(dpic, t_year) : find_token(dpic, t_year.substr(0, 2))};
  auto dord = orders(at);
  // Adding 10 marks a four-character year while keeping its rank. With tokens DD, MM and YYYY, the
  // picture "DD/MM/YYYY" gives 1, 2 and 13; "DD/MM/YY" gives 1, 2 and 3.
  if (four) dord[2] += 10;
  // Twelve month lengths, three orders, the picture length, the two longest name lengths and a
  // zero make the 19 words. The order of these pushes is the file layout.
  std::vector<int> datfmt = lengths;
  datfmt.push_back(dord[0]);
  datfmt.push_back(dord[1]);
  datfmt.push_back(dord[2]);
  datfmt.push_back(static_cast<int>(dpic.size()));
  datfmt.push_back(static_cast<int>(longest_month));
  datfmt.push_back(static_cast<int>(longest_day));
  datfmt.push_back(0);

  // Sections 14 and 15: the time vocabulary and format.
  auto tv = keyed(secs, "time");
  std::string tpic = need(tv, "time", "picture");
  std::string t_h = need(tv, "time", "hour-token"), t_m = need(tv, "time", "minute-token"),
              t_s = need(tv, "time", "second-token"), t_ap = need(tv, "time", "ampm-token"),
              am = need(tv, "time", "am"), pm = need(tv, "time", "pm");
  if (tpic.size() > 20) fail(0, "[time] the picture holds at most 20 characters");
  for (const std::string* t : {&t_h, &t_m, &t_s, &t_ap, &am, &pm})
    if (t->size() != 2) fail(0, "[time] tokens and the AM/PM texts are 2 characters");
  if (t_m != t_month.substr(0, 2)) fail(0, "[time] the minute token must equal the month-number token");
  // The 20-byte picture and six two-byte texts fill the 32 bytes exactly.
  std::vector<uint8_t> timvoc(32, ' ');
  put_text(timvoc, 0, tpic, 20);
  put_text(timvoc, 20, t_h, 2);
  put_text(timvoc, 22, t_m, 2);
  put_text(timvoc, 24, t_s, 2);
  put_text(timvoc, 26, t_ap, 2);
  put_text(timvoc, 28, am, 2);
  put_text(timvoc, 30, pm, 2);
  // A part missing from the picture gets order 0. With tokens HH, MM and SS, "HH:MM" gives 1, 2,
  // 0, and the fourth word of the record is its length, 5.
  auto tord = orders({find_token(tpic, t_h), find_token(tpic, t_m), find_token(tpic, t_s)});
  std::vector<int> timfmt{tord[0], tord[1], tord[2], static_cast<int>(tpic.size())};

  // Section 16: the currency format.
  auto cv = keyed(secs, "currency");
  long conv, places, after;
  // The order of these tests matters: places is compared only after all three numbers have parsed,
  // so it is never read unset.
  if (!tools::parse_int(need(cv, "currency", "convention"), conv) ||
      !tools::parse_int(need(cv, "currency", "decimals"), places) ||
      !tools::parse_int(need(cv, "currency", "after"), after) || places < 0 || places > 8)
    fail(0, "[currency] needs numbers: convention, decimals (0..8), after (0 = symbol before)");
  std::string sym = need(cv, "currency", "symbol");
  if (sym.size() > 4) fail(0, "[currency] the symbol holds at most 4 characters");
  std::vector<uint8_t> curfmt(14, 0);
  core::put16(&curfmt[0], static_cast<int>(conv));
  put_text(curfmt, 2, sym, 4);
  // The symbol field is padded to four bytes, so its real length is stored beside it.
  core::put16(&curfmt[6], static_cast<int>(sym.size()));
  core::put16(&curfmt[8], static_cast<int>(after));
  core::put16(&curfmt[10], static_cast<int>(places));
  core::put16(&curfmt[12], 0);

  // Header h0..h13, then the sections in file order.
  std::vector<int> h{static_cast<int>(special.size()), static_cast<int>(types.size()),
                     static_cast<int>(work.size()), static_cast<int>(reserved.size()),
                     static_cast<int>(keywords.size()), static_cast<int>(table14.size()),
                     static_cast<int>(table4.size()), static_cast<int>(words25.size()),
                     static_cast<int>(words5.size()), static_cast<int>(t11_c.size()),
                     static_cast<int>(t11_a.size()), static_cast<int>(t11_bytes.size()),
                     t11_limit[0], static_cast<int>(functions.size())};
  std::vector<uint8_t> out;
  append_words(out, h);
  append_names(out, special);
  append_names(out, types);
  append_names(out, work);
  append_names(out, reserved);
  append_names(out, keywords);
  append_names(out, functions);
  append_names(out, table14);
  append_names(out, table4);
  append_words(out, words25);
  append_words(out, words5);
  // Each value takes one byte and nothing pads the end, so an odd number of them puts the word
  // lists that follow at odd offsets.
  for (int b : t11_bytes) out.push_back(static_cast<uint8_t>(b));
  append_words(out, t11_a);
  append_words(out, t11_b);
  append_words(out, t11_c);
  append_words(out, t11_d);
  // From here on the sizes are fixed and have no header count: 240 + 38 + 32 + 8 + 14 = 332 bytes.
  // A change to any of these records shifts everything behind it.
  out.insert(out.end(), datvoc.begin(), datvoc.end());
  append_words(out, datfmt);
  out.insert(out.end(), timvoc.begin(), timvoc.end());
  append_words(out, timfmt);
  out.insert(out.end(), curfmt.begin(), curfmt.end());
  tools::write_file(argv[2], out);
  return 0;
}
