// Tests of the build-time compilers (msgc, hlpc, setc, chrc) against
// hand-built byte fixtures, and checks of the system files built from the
// real sources: every message and help screen the program shows exists,
// and the character tables fold case.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/le.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_dir;

std::string temp_dir() {
  if (g_dir.empty()) {
    char tmpl[] = "/tmp/qdtoolsXXXXXX";
    g_dir = mkdtemp(tmpl);
  }
  return g_dir;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a tool; returns its exit status.
int run(const std::string& tool, const std::string& args) {
  std::string cmd = std::string(QD_TOOLS_DIR) + "/" + tool + " " + args + " 2>/dev/null";
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Compiles a message source with msgc and returns the file (empty on failure).
Bytes msgc(const std::string& opts, const std::string& source, int* status = nullptr) {
  std::string src = temp_dir() + "/m.msg", out = temp_dir() + "/M.MSG";
  write_text(src, source);
  unlink(out.c_str());
  int st = run("msgc", opts + " " + src + " " + out);
  if (status) *status = st;
  return st == 0 ? read_bytes(out) : Bytes{};
}

void put(Bytes& b, size_t at, int v) { core::put16(&b[at], v); }

// The 56-byte header with blank text registers.
Bytes header(int block, int first, int n, int words) {
  Bytes h(56, 0);
  put(h, 0, block);
  put(h, 4, first);
  put(h, 6, n);
  put(h, 10, words);
  for (int k = 0; k < 20; ++k) h[14 + k] = h[36 + k] = ' ';
  return h;
}

TEST(Msgc, TwoMessagesResident) {
  Bytes want = header(0, 0, 1, 3);
  want.insert(want.end(), {0, 0, 2, 0});                 // index: words 0 and 2
  want.insert(want.end(), {'A', 'B', 0, 0, 'C', 0});     // texts on even bytes
  EXPECT_EQ(msgc("--program", "# first\n0: AB\n1: C\n"), want);
}

TEST(Msgc, TwoMessagesPagedNeverStraddleABlock) {
  // Header + index = 60 bytes, so the text area starts at block 4 (byte 64).
  // The second text (6 bytes) does not fit the 4 bytes left in block 0 of
  // the text area and starts block 1 (word 8).
  Bytes want = header(16, 4, 1, 16);
  want.insert(want.end(), {0, 0, 8, 0});
  want.resize(64, 0);
  const char* t1 = "ABCDEFGHIJK";
  want.insert(want.end(), t1, t1 + 11);
  want.push_back(0);
  want.resize(64 + 16, 0);
  want.insert(want.end(), {'X', 'Y', 'Z', 'W', 'V', 0});
  want.resize(64 + 32, 0);
  EXPECT_EQ(msgc("--program --block 16", "0: ABCDEFGHIJK\n1: XYZWV\n"), want);
}

TEST(Msgc, LibraryNumbersRegistersAndGaps) {
  Bytes got = msgc("--library", "@E QD\n@W V1\n2000: A\n2002: B\n");
  ASSERT_FALSE(got.empty());
  Bytes want = header(0, 0, 2, 3);
  put(want, 12, 2);
  want[14] = 'Q';
  want[15] = 'D';
  put(want, 34, 2);
  want[36] = 'V';
  want[37] = '1';
  // The missing message 2001 points at a shared empty text at word 0.
  want.insert(want.end(), {1, 0, 0, 0, 2, 0});
  want.insert(want.end(), {0, 0, 'A', 0, 'B', 0});
  EXPECT_EQ(got, want);
}

TEST(Msgc, ContinuationAndBraces) {
  Bytes got = msgc("--program", "0: one\n  two{-}\n  three{CR}{LF}\\V1{SP}\n");
  ASSERT_GE(got.size(), 60u);
  std::string text(got.begin() + 58, got.end());
  EXPECT_EQ(text.substr(0, text.find('\0')), "one twothree\r\n\\V1 ");
}

TEST(Msgc, LongTextsGoPagedByThemselves) {
  std::string src;
  for (int n = 0; n < 100; ++n) src += std::to_string(n) + ": " + std::string(100, 'x') + "\n";
  Bytes got = msgc("--program", src);
  ASSERT_FALSE(got.empty());
  EXPECT_NE(core::get16(&got[0]), 0);  // 10,100 bytes do not fit resident
}

TEST(Msgc, RejectsBadSources) {
  struct Case {
    const char* opts;
    const char* src;
  } cases[] = {
      {"--program", "1: a\n1: b\n"},                // duplicate number
      {"--program", "501: a\n"},                    // beyond 500
      {"--library", "1999: a\n"},                   // library numbers start at 2000
      {"--library", "2301: a\n"},                   // beyond 2300
      {"--program", "0[3]: abcd\n"},                // over its display limit
      {"--program", "0: \\Q\n"},                    // unknown escape
      {"--program", "0: \\V\n"},                    // slot digit missing
      {"--program", "0: {NOPE}\n"},                 // unknown brace name
      {"--program --block 16", "0: abcdefghijklmnopq\n"},  // text longer than a block
      {"--program --block 9000", "0: a\n"},         // block beyond the limit
      {"--program", "x: a\n"},                      // not a number
  };
  for (const Case& c : cases) {
    int st = 0;
    msgc(c.opts, c.src, &st);
    EXPECT_NE(st, 0) << c.opts << " / " << c.src;
  }
  std::string big = "0: " + std::string(160, 'y') + "\n";  // over the 160-byte cache
  int st = 0;
  msgc("--program", big, &st);
  EXPECT_NE(st, 0);
}

TEST(Hlpc, OneScreenLaidOutByHand) {
  std::string dir = temp_dir();
  write_text(dir + "/lib.msg", "2070: END\n");
  write_text(dir + "/h.hlp", "# a screen\n@screen 12 3,4,N,77\nT\nab\n\n");
  ASSERT_EQ(run("hlpc", "--messages " + dir + "/lib.msg " + dir + "/h.hlp " + dir + "/H.HLP"), 0);
  Bytes want(3 * 1024, 0);
  const char* code = "12    ";
  std::copy(code, code + 6, want.begin());
  put(want, 612, 3);  // first line record: block 3, word 1
  put(want, 614, 1);
  size_t b3 = 2 * 1024;
  // header "3,4,N,77": 4 words at word 1, next at word 8
  put(want, b3 + 0, 3);
  put(want, b3 + 2, 8);
  put(want, b3 + 4, 4);
  const char* h = "3,4,N,77";
  std::copy(h, h + 8, want.begin() + b3 + 6);
  // title "T" (blank-padded to one word) at word 8, next at word 12
  size_t t = b3 + 14;
  put(want, t + 0, 3);
  put(want, t + 2, 12);
  put(want, t + 4, 1);
  want[t + 6] = 'T';
  want[t + 7] = ' ';
  // body "ab" at word 12, next at word 16
  size_t bl = b3 + 22;
  put(want, bl + 0, 3);
  put(want, bl + 2, 16);
  put(want, bl + 4, 1);
  want[bl + 6] = 'a';
  want[bl + 7] = 'b';
  // end line "END " at word 16, no next record
  size_t e = b3 + 30;
  put(want, e + 4, 2);
  want[e + 6] = 'E';
  want[e + 7] = 'N';
  want[e + 8] = 'D';
  want[e + 9] = ' ';
  EXPECT_EQ(read_bytes(dir + "/H.HLP"), want);
}

TEST(Hlpc, RejectsBadSources) {
  std::string dir = temp_dir();
  write_text(dir + "/lib.msg", "2070: END\n");
  const char* cases[] = {
      "@screen 12 1,1,C\nT\n@screen 12 1,1,C\nU\n",  // duplicate code
      "@screen 123 1,1,C\nT\n@screen 12 1,1,C\nU\n",  // 12 would find 123 first
      "@screen 12 30,1,C\nT\n",                       // row out of range
      "@screen 12 1,1,,77\nT\n",                      // empty field shifts the chain
      "@screen 12 1,1,C\nT\nEND of it\n",             // body line ending the screen
      "@screen 12 1,1,C\n",                           // no title
  };
  for (const char* c : cases) {
    write_text(dir + "/h.hlp", c);
    EXPECT_NE(run("hlpc", "--messages " + dir + "/lib.msg " + dir + "/h.hlp " + dir + "/H.HLP"), 0) << c;
  }
  write_text(dir + "/h.hlp", std::string("@screen 1 1,1,C\nT\n") + std::string(78, 'x') + "\n");
  EXPECT_NE(run("hlpc", "--messages " + dir + "/lib.msg " + dir + "/h.hlp " + dir + "/H.HLP"), 0);
}

std::string small_settings(const std::string& special1) {
  std::string s = "[special]\n1 " + special1 + "\n2 B=,\n3 C=$\n4 D=;\n5 E=\"\n6 F=+\n[types]\n";
  for (int k = 1; k <= 9; ++k) s += std::to_string(k) + " T" + std::to_string(k) + "\n";
  s += "[work]\n[reserved]\n1 R\n[keywords]\n2 KW\n[functions]\n";
  for (int k = 1; k <= 70; ++k) s += std::to_string(k) + " F" + std::to_string(k) + "\n";
  s += "[names]\n[work4]\n[words25]\n";
  for (int k = 1; k <= 25; ++k) s += "7 ";
  s += "\n[words5]\n1 2 3 4 5\n[table11]\nlimit 3\nbytes 1 2 3\nlist1 10 11\nlist2 12 13\nlist3 14\nlist4 15\n";
  s += "[date]\nmonth Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov December\nday Mo Tu We Th Fr Sa Su\n"
       "month-lengths 31 28 31 30 31 30 31 31 30 31 30 31\npicture DD.MM.YYYY\nday-token DD\n"
       "month-token MMM+\nyear-token YYYY\nweekday-token WWW+\nera-token AD\nera-after AD\nera-before BC\n";
  s += "[time]\npicture HH:MM\nhour-token HH\nminute-token MM\nsecond-token SS\nampm-token AM\nam AM\npm PM\n";
  s += "[currency]\nconvention 1\nsymbol EUR\nafter 1\ndecimals 2\n";
  return s;
}

TEST(Setc, HeaderAndSectionsLaidOutByHand) {
  std::string dir = temp_dir();
  write_text(dir + "/s.set", small_settings("\"A= \""));
  ASSERT_EQ(run("setc", dir + "/s.set " + dir + "/S.MSG"), 0);
  Bytes got = read_bytes(dir + "/S.MSG");
  ASSERT_EQ(got.size(), 1283u);
  const int h[14] = {6, 9, 0, 1, 2, 14, 4, 25, 5, 1, 2, 3, 3, 70};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(core::get16(&got[2 * k]), h[k]) << "h" << k;
  EXPECT_EQ(std::string(got.begin() + 28, got.begin() + 36), "A=      ");
  EXPECT_EQ(std::string(got.begin() + 28 + 48, got.begin() + 28 + 56), "T1      ");
  // keywords: entry 1 blank, entry 2 "KW", after the one reserved word
  size_t kw = 28 + 48 + 72 + 8;
  EXPECT_EQ(std::string(got.begin() + kw, got.begin() + kw + 16), "        KW      ");
  EXPECT_EQ(std::string(got.begin() + kw + 16, got.begin() + kw + 24), "F1      ");
  // section 11: 3 bytes, two lists of 2 words, two lists of 1 word
  const Bytes s11 = {1, 2, 3, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0};
  EXPECT_EQ(Bytes(got.begin() + 936, got.begin() + 951), s11);
  // date vocabulary: months, weekdays, picture and tokens
  EXPECT_EQ(std::string(got.begin() + 951 + 110, got.begin() + 951 + 120), "December  ");
  EXPECT_EQ(std::string(got.begin() + 951 + 190, got.begin() + 951 + 200), "DD.MM.YYYY");
  EXPECT_EQ(std::string(got.begin() + 951 + 220, got.begin() + 951 + 240), "DDMMM+YYYYWWW+ADADBC");
  // date format: month lengths, orders day 1, month 2, year 3 + 10, length 10,
  // longest month name 8, longest weekday name 2, spare word
  const int df[19] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 1, 2, 13, 10, 8, 2, 0};
  for (int k = 0; k < 19; ++k) EXPECT_EQ(core::get16(&got[1191 + 2 * k]), df[k]) << "date word " << k;
  // time format: hour 1, minute 2, no second, length 5
  const int tf[4] = {1, 2, 0, 5};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(core::get16(&got[1261 + 2 * k]), tf[k]);
  // currency: convention 1, "EUR ", length 3, after, 2 places, spare
  EXPECT_EQ(core::get16(&got[1269]), 1);
  EXPECT_EQ(std::string(got.begin() + 1271, got.begin() + 1275), "EUR ");
  EXPECT_EQ(core::get16(&got[1275]), 3);
  EXPECT_EQ(core::get16(&got[1277]), 1);
  EXPECT_EQ(core::get16(&got[1279]), 2);
}

TEST(Setc, RefusesCountsTheProgramRefuses) {
  std::string dir = temp_dir();
  std::string base = small_settings("A=x");
  auto refused = [&](const std::string& src) {
    write_text(dir + "/s.set", src);
    return run("setc", dir + "/s.set " + dir + "/S.MSG") != 0;
  };
  EXPECT_FALSE(refused(base));
  EXPECT_TRUE(refused(base + "[extra]\n"));                                // unknown section (a typo)
  EXPECT_TRUE(refused(small_settings("NOEQUALS")));                        // special entry without "="
  std::string too_many = base;
  too_many.replace(too_many.find("2 KW"), 4, "151 KW");                    // keyword count over 150
  EXPECT_TRUE(refused(too_many));
  std::string long_name = base;
  long_name.replace(long_name.find("1 R\n"), 4, "1 TOOLONGNAME\n");        // entry over 8 characters
  EXPECT_TRUE(refused(long_name));
  std::string fn71 = base;
  fn71.replace(fn71.find("70 F70"), 6, "71 F70");                          // function 71
  EXPECT_TRUE(refused(fn71));
}

// --- The real system files ---------------------------------------------------

Bytes sysfile(const char* name) { return read_bytes(std::string(QD_SYSDIR_BUILD) + "/" + name); }

// Fetches message n of a built message file the way the program does; false
// when the file does not hold it.
bool message(const Bytes& f, int n, std::string& text) {
  if (f.size() < 56) return false;
  int b = core::get16(&f[0]), first = core::get16(&f[4]), count = core::get16(&f[6]);
  if (n < 0 || n > count || f.size() < 56u + 2u * (count + 1)) return false;
  size_t off = 2u * core::getu16(&f[56 + 2 * n]);
  size_t area = b == 0 ? 56u + 2u * (count + 1) : static_cast<size_t>(first) * b;
  if (b != 0 && off % b + 1 > static_cast<size_t>(b)) return false;
  size_t at = area + off;
  if (at >= f.size()) return false;
  size_t end = at;
  while (end < f.size() && f[end] != 0) ++end;
  if (end == f.size()) return false;
  if (b != 0 && (at / b) != (end / b)) return false;  // straddles a block
  text.assign(f.begin() + at, f.begin() + end);
  return true;
}

// Every message the program shows, by number.
std::vector<int> named_messages() {
  std::vector<int> v = {5,   6,   7,   8,   9,   10,  11,  12,  13,  20,  21,  22,  44,  45,  46,  47,  50,  60,
                        200, 202, 203, 204, 205, 206, 207, 208, 210, 211, 212, 213, 217, 218, 219, 220, 221, 222,
                        223, 224, 225, 226, 227, 228, 229, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303,
                        304, 305, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 319, 320, 321, 322, 325, 326,
                        327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 342, 400, 401,
                        402, 403, 404, 405, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419};
  for (int n = 24; n <= 42; ++n) v.push_back(n);
  for (int n = 179; n <= 199; ++n) v.push_back(n);
  for (int n = 230; n <= 291; ++n) v.push_back(n);
  for (int n = 2001; n <= 2032; ++n) v.push_back(n);
  const int lib[] = {2034, 2035, 2036, 2045, 2047, 2048, 2049, 2050, 2051, 2052, 2053, 2054, 2065, 2066, 2068,
                     2070, 2071, 2072, 2073, 2074, 2076, 2077, 2078, 2079, 2080, 2083, 2084, 2085, 2086, 2087,
                     2088, 2089, 2090, 2091, 2092, 2093, 2094, 2096, 2097, 2098, 2102, 2114, 2116, 2118, 2136,
                     2137, 2138, 2139, 2140, 2141, 2142, 2143, 2144, 2145, 2146, 2147, 2148, 2149, 2150, 2151,
                     2152, 2153, 2154, 2155, 2156, 2157, 2158, 2159, 2160, 2161, 2163, 2164, 2165, 2166, 2167,
                     2168, 2169, 2170, 2171, 2172, 2173, 2174, 2175, 2176, 2179, 2180, 2208, 2209, 2210, 2211,
                     2212, 2213, 2214, 2215, 2216, 2217, 2220, 2221, 2222, 2223, 2224, 2225, 2226, 2227, 2228, 2229,
                     2230, 2231, 2232, 2233, 2234, 2235, 2236, 2237, 2238, 2239, 2240, 2242, 2243, 2244, 2245,
                     2246, 2247, 2248, 2249, 2251, 2252, 2253, 2255, 2257, 2258, 2259, 2260, 2261, 2262, 2263,
                     2264, 2265, 2267, 2269, 2270, 2273};
  v.insert(v.end(), std::begin(lib), std::end(lib));
  return v;
}

TEST(SystemFiles, EveryNamedMessageHasText) {
  Bytes prog = sysfile("QDDEFINE.MSG"), lib = sysfile("LIBRARY.MSG");
  for (int n : named_messages()) {
    std::string t;
    bool ok = n < 2000 ? message(prog, n, t) : message(lib, n % 2000, t);
    EXPECT_TRUE(ok && !t.empty()) << "message " << n;
  }
}

// The variable slots a message refers to (\Vd).
std::set<int> slots_of(const std::string& text) {
  std::set<int> used;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      ++i;  // an escaped backslash
      continue;
    }
    if (i + 2 < text.size() && text[i + 1] == 'V' && isdigit(static_cast<unsigned char>(text[i + 2])))
      used.insert(text[i + 2] - '0');
  }
  return used;
}

// Messages the program shows after filling variable slots: each must show
// exactly the slots its callers fill, or the user sees a blank where the
// name or number belongs (or text left over from another message).
TEST(SystemFiles, MessagesShowTheSlotsTheirCallersFill) {
  Bytes prog = sysfile("QDDEFINE.MSG"), lib = sysfile("LIBRARY.MSG");
  struct Case {
    int number;
    std::set<int> slots;
  } cases[] = {
      {207, {1}},           // the name typed so far, before the field
      {208, {9}},           // the open database on the status line
      {211, {8}},           // table prompt line
      {212, {7, 8}},        // column prompt line
      {302, {8}},           // view to remove
      {2032, {0}},          // function key number
      {2049, {0, 1, 2, 3}}, // database name and the failing files
      {2076, {0}},
      {2080, {0, 1}},
      {2084, {0, 1}},
      {2090, {0}},
      {2091, {0}},
      {2092, {0}},
      {2093, {0}},
      {2094, {0, 1}},
      {2096, {0}},
      {2097, {0}},
      {2098, {0, 1}},
      {2211, {0}},          // help file name
      {2226, {0, 1}},       // DOS menus status line
      {2251, {0}},          // system file names
      {2252, {0}},
      {2253, {0}},
      {2257, {0}},          // memory shortfall
      {2258, {0, 1, 2, 3}}, // pool report
      {2261, {0, 1, 2, 3, 4}},
      {2262, {0}},
      {2263, {0, 1}},
  };
  for (const Case& c : cases) {
    std::string t;
    bool ok = c.number < 2000 ? message(prog, c.number, t) : message(lib, c.number % 2000, t);
    ASSERT_TRUE(ok) << "message " << c.number;
    EXPECT_EQ(slots_of(t), c.slots) << "message " << c.number << ": " << t;
  }
  // Start-up failure lines and prompts with nothing to fill show no slot.
  for (int n : {200, 202, 203, 204, 205, 206, 2010, 2035, 2048, 2102, 2208, 2209, 2210, 2267, 2273}) {
    std::string t;
    bool ok = n < 2000 ? message(prog, n, t) : message(lib, n % 2000, t);
    ASSERT_TRUE(ok) << "message " << n;
    EXPECT_TRUE(slots_of(t).empty()) << "message " << n << ": " << t;
  }
}

TEST(SystemFiles, MessagesKeepTheirLimits) {
  Bytes prog = sysfile("QDDEFINE.MSG"), lib = sysfile("LIBRARY.MSG");
  std::string yes, no, t;
  ASSERT_TRUE(message(lib, 71, yes));
  ASSERT_TRUE(message(lib, 72, no));
  EXPECT_LE(yes.size(), 8u);
  EXPECT_LE(no.size(), 8u);
  EXPECT_NE(toupper(yes[0]), toupper(no[0]));
  ASSERT_TRUE(message(lib, 273, t));
  EXPECT_LE(t.size(), 40u);
  ASSERT_TRUE(message(prog, 200, t));
  EXPECT_LE(t.size(), 80u);
  ASSERT_TRUE(message(prog, 319, t));
  EXPECT_EQ(t.size(), 2u);
  // Key-prompt items must leave room for three blanks and the marker.
  for (int n = 179; n <= 199; ++n) {
    ASSERT_TRUE(message(prog, n, t));
    EXPECT_LE(t.size(), 20u) << n;
  }
  EXPECT_LE(core::get16(&prog[6]), 500);
  EXPECT_LE(core::get16(&lib[6]), 300);
}

// The help codes the program asks for.
std::vector<std::string> named_help() {
  std::vector<std::string> v = {"001", "003", "070", "135", "140", "141", "206", "401", "453", "463"};
  auto range = [&](int a, int b) {
    for (int c = a; c <= b; ++c) {
      char buf[8];
      snprintf(buf, sizeof buf, "%03d", c);
      v.push_back(buf);
    }
  };
  range(50, 53);
  range(55, 67);
  range(101, 116);
  range(119, 133);
  range(143, 151);
  range(153, 157);
  range(163, 166);
  range(180, 191);
  range(193, 194);
  range(480, 484);  // the expression help chain
  return v;
}

TEST(SystemFiles, EveryHelpCodeHasAScreenThatEnds) {
  Bytes f = sysfile("QDDEFINE.HLP"), lib = sysfile("LIBRARY.MSG");
  std::string end;
  ASSERT_TRUE(message(lib, 70, end));
  ASSERT_GE(f.size(), 2048u);
  ASSERT_EQ(f.size() % 1024, 0u);
  for (const std::string& code : named_help()) {
    int found = -1;
    for (int i = 0; i < 204 && found < 0; ++i) {
      size_t at = (i / 102) * 1024 + 6 * (i % 102);
      if (f[at] == 0 && f[at + 1] == 0) break;
      if (std::string(f.begin() + at, f.begin() + at + 3) == code) found = i;
    }
    ASSERT_GE(found, 0) << "help " << code;
    size_t p = (found / 102) * 1024 + 612 + 4 * (found % 102);
    int block = core::get16(&f[p]), pos = core::get16(&f[p + 2]);
    int lines = 0;
    bool ended = false;
    while (lines < 40 && !ended) {
      ASSERT_GE(block, 3) << code;
      ASSERT_GE(pos, 1) << code;
      size_t r = static_cast<size_t>(block - 1) * 1024 + 2 * (pos - 1);
      ASSERT_LE(r + 6, static_cast<size_t>(block) * 1024) << code;
      int words = core::get16(&f[r + 4]);
      ASSERT_LE(r + 6 + 2 * words, static_cast<size_t>(block) * 1024) << code;  // inside its block
      std::string text(f.begin() + r + 6, f.begin() + r + 6 + 2 * words);
      if (lines >= 2 && text.compare(0, end.size(), end) == 0) ended = true;
      block = core::get16(&f[r]);
      pos = core::get16(&f[r + 2]);
      ++lines;
    }
    EXPECT_TRUE(ended) << "help " << code;
    EXPECT_GE(lines, 3) << code;  // header, title, end
  }
}

// Every help screen says which keys work where it is asked for.
TEST(SystemFiles, EveryHelpScreenNamesItsKeys) {
  std::ifstream in(std::string(QD_SOURCE_DIR) + "/data/qddefine.hlp");
  ASSERT_TRUE(in.good());
  const char* keys[] = {"Enter", "Esc", "F10", "F3", "arrow", "PgUp", "Home",
                        "Backspace", "any key", "Shift-F"};
  std::string line, code, body;
  int screens = 0;
  auto check = [&]() {
    if (code.empty()) return;
    ++screens;
    bool named = false;
    for (const char* k : keys) named = named || body.find(k) != std::string::npos;
    EXPECT_TRUE(named) << "help " << code << " names no key:\n" << body;
  };
  while (std::getline(in, line)) {
    if (line.rfind("@screen ", 0) == 0) {
      check();
      code = line.substr(8, line.find(' ', 8) - 8);
      body.clear();
    } else if (!line.empty() && line[0] != '#') {
      body += line + "\n";
    }
  }
  check();
  EXPECT_GE(screens, static_cast<int>(named_help().size()));
}

TEST(SystemFiles, CharacterTablesFoldCase) {
  Bytes d = sysfile("DEFAULT.MSG");
  ASSERT_EQ(d.size(), 1560u);
  const uint8_t* w = &d[2];
  for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(w[c], c - 32);
  for (int c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(w[c], c);
  const int pairs[][2] = {{0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
                          {0x81, 0x9A}, {0x94, 0x99}, {0xA4, 0xA5}, {0x91, 0x92}};  // é/É ä/Ä å/Å ç/Ç ü/Ü ö/Ö ñ/Ñ æ/Æ
  for (auto& p : pairs) EXPECT_EQ(w[p[0]], w[p[1]]) << std::hex << p[0];
  // The lower-case table derived from the weights at start-up pairs each
  // upper-case accented letter with its own lower-case letter.
  uint8_t fold[256];
  for (int c = 0; c < 256; ++c) fold[c] = c < 65 || (c > 90 && c < 128) ? c : c < 91 ? c + 32 : 32;
  for (int c = 128; c <= 254; ++c) {
    if (fold[c] != 32) continue;
    int d2 = -1;
    for (int e = c + 1; e < 256 && d2 < 0; ++e)
      if (w[e] == w[c]) d2 = e;
    if (d2 < 0) { fold[c] = w[c]; continue; }
    int x = c == w[c] ? d2 : c;
    fold[c] = fold[d2] = static_cast<uint8_t>(x);
  }
  for (auto& p : pairs) {
    EXPECT_EQ(fold[p[1]], p[0]) << std::hex << p[1];
    EXPECT_EQ(fold[p[0]], p[0]) << std::hex << p[0];
  }
  EXPECT_EQ(fold[0x83], 0x83);  // â has no upper-case form and stays itself
  // Expansion list: at most seven entries; ß collates as "SS".
  int count = d[1538];
  ASSERT_LE(count, 7);
  bool sharp_s = false;
  for (int k = 0; k < count; ++k) {
    const uint8_t* e = &d[1539 + 3 * k];
    EXPECT_GE(e[0], 0x80);
    if (e[0] == 0xE1) sharp_s = e[1] == 'S' && e[2] == 'S';
  }
  EXPECT_TRUE(sharp_s);
  // Upper- and lower-case conversion tables.
  EXPECT_EQ(d[2 + 256 + 'q'], 'Q');
  EXPECT_EQ(d[2 + 512 + 'Q'], 'q');
  EXPECT_EQ(d[2 + 512 + 0x90], 0x82);
}

TEST(SystemFiles, SettingsFileHoldsWhatTheProgramUses) {
  Bytes s = sysfile("QUARO1.MSG");
  ASSERT_GE(s.size(), 28u);
  int h[14];
  for (int k = 0; k < 14; ++k) h[k] = core::get16(&s[2 * k]);
  EXPECT_EQ(h[0], 6);
  EXPECT_EQ(h[1], 9);
  EXPECT_LE(h[2], 100);
  EXPECT_LE(h[3], 40);
  EXPECT_LE(h[4], 150);
  EXPECT_EQ(h[5], 14);
  EXPECT_EQ(h[6], 4);
  EXPECT_EQ(h[7], 25);
  EXPECT_EQ(h[8], 5);
  EXPECT_LE(h[9], 15);
  EXPECT_LE(h[10], 75);
  EXPECT_LE(h[11], 450);
  EXPECT_LE(h[12], 10);
  EXPECT_EQ(h[13], 70);
  size_t total = 28 + 8 * (h[0] + h[1] + h[2] + h[3] + h[4] + h[13] + h[5] + h[6]) + 2 * (h[7] + h[8]) + h[11] +
                 4 * h[10] + 4 * h[9] + 240 + 38 + 32 + 8 + 14;
  ASSERT_EQ(s.size(), total);
  auto entry = [&](size_t at, int n) { return std::string(s.begin() + at + 8 * (n - 1), s.begin() + at + 8 * n); };
  size_t types = 28 + 8 * h[0], reserved = types + 8 * (h[1] + h[2]), keywords = reserved + 8 * h[3],
         functions = keywords + 8 * h[4];
  EXPECT_EQ(entry(types, 8), "VARTEXT ");
  ASSERT_GE(h[3], 13);
  EXPECT_NE(entry(reserved, 13), "        ");
  for (int n : {1, 2, 3, 6, 7, 31, 34, 35, 36, 37, 38, 39, 53, 55, 56, 57, 58, 59, 60, 61, 62, 63, 65, 66, 67, 68,
                69, 70, 100, 101, 114, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 136, 139}) {
    ASSERT_LE(n, h[4]);
    EXPECT_NE(entry(keywords, n), "        ") << "keyword " << n;
  }
  std::set<std::string> names;
  for (int n = 1; n <= 70; ++n) {
    EXPECT_NE(entry(functions, n), "        ") << "function " << n;
    names.insert(entry(functions, n));
  }
  EXPECT_EQ(names.size(), 70u);
  // Currency: convention 2, "$" before the amount, 2 places.
  const uint8_t* cur = &s[s.size() - 14];
  EXPECT_EQ(core::get16(cur), 2);
  EXPECT_EQ(cur[2], '$');
  EXPECT_EQ(core::get16(cur + 6), 1);
  EXPECT_EQ(core::get16(cur + 8), 0);
  EXPECT_EQ(core::get16(cur + 10), 2);
}

}  // namespace

namespace {

TEST(Chrc, BuildsTheImageAndRejectsBadSources) {
  std::string dir = temp_dir();
  std::string tables;
  for (int k = 1; k <= 6; ++k) tables += "table " + std::to_string(k) + "\nidentity\n";
  write_text(dir + "/c.chr", "flag 5\n" + tables + "table 7\n");
  EXPECT_NE(run("chrc", dir + "/c.chr " + dir + "/C.MSG"), 0);  // no table 7
  write_text(dir + "/c.chr", "flag 5\ntable 1\nidentity\na..c = A..C\né = 0x45\n" + tables.substr(tables.find("table 2")) +
                                 "expand ß = S S\n");
  ASSERT_EQ(run("chrc", dir + "/c.chr " + dir + "/C.MSG"), 0);
  Bytes d = read_bytes(dir + "/C.MSG");
  ASSERT_EQ(d.size(), 1560u);
  EXPECT_EQ(core::get16(&d[0]), 5);
  EXPECT_EQ(d[2 + 'b'], 'B');
  EXPECT_EQ(d[2 + 'd'], 'd');
  EXPECT_EQ(d[2 + 0x82], 'E');
  EXPECT_EQ(d[2 + 256 + 0x82], 0x82);
  const Bytes expand = {1, 0xE1, 'S', 'S', 0, 0, 0};
  EXPECT_EQ(Bytes(d.begin() + 1538, d.begin() + 1545), expand);
  std::string eight;
  for (const char* c : {"Ç", "ü", "é", "â", "ä", "à", "å", "ç"}) eight += std::string("expand ") + c + " = A E\n";
  write_text(dir + "/c.chr", tables + eight);
  EXPECT_NE(run("chrc", dir + "/c.chr " + dir + "/C.MSG"), 0);  // eight expansions
  write_text(dir + "/c.chr", tables.substr(0, tables.find("table 6")));
  EXPECT_NE(run("chrc", dir + "/c.chr " + dir + "/C.MSG"), 0);  // table 6 missing
  write_text(dir + "/c.chr", tables + "table 1\n");
  EXPECT_NE(run("chrc", dir + "/c.chr " + dir + "/C.MSG"), 0);  // table given twice
}

}  // namespace
