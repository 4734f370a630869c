// The CSV reader of --load: records, quoted fields with commas, quotes and
// line breaks, both line ends, the line each record starts on, the format
// errors (each kept to its record), and UTF-8 texts in code page 437.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/companions/csvrd.h"

namespace {

struct Rec {
  long line;
  std::vector<std::string> fields;
  std::string why;
};

std::vector<Rec> read_all(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  shell::CsvReader csv(f);
  std::vector<Rec> out;
  Rec r;
  while (csv.next(r.fields, r.line, r.why)) out.push_back(r);
  EXPECT_FALSE(csv.failed());
  std::fclose(f);
  return out;
}

using Fields = std::vector<std::string>;

TEST(CsvRead, RecordsAndFieldsWithEitherLineEnd) {
  for (const char* text : {"a,b,c\r\n1,,3\r\n", "a,b,c\n1,,3\n", "a,b,c\n1,,3"}) {
    auto r = read_all(text);
    ASSERT_EQ(r.size(), 2u) << text;
    EXPECT_EQ(r[0].fields, (Fields{"a", "b", "c"}));
    EXPECT_EQ(r[1].fields, (Fields{"1", "", "3"}));
    EXPECT_EQ(r[1].line, 2);
    EXPECT_EQ(r[1].why, "");
  }
}

TEST(CsvRead, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
  auto r = read_all("\"a, b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\"\"\r\nnext,x\r\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].fields, (Fields{"a, b", "say \"hi\"", "two\r\nlines", ""}));
  EXPECT_EQ(r[0].why, "");
  // The record after a quoted line break starts on line 3.
  EXPECT_EQ(r[1].line, 3);
  EXPECT_EQ(r[1].fields, (Fields{"next", "x"}));
}

TEST(CsvRead, EmptyLinesAreRecordsOfOneEmptyFieldButTheEndIsNone) {
  auto r = read_all("a\r\n\r\nb\r\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].fields, (Fields{""}));
  EXPECT_EQ(r[2].line, 3);
  EXPECT_TRUE(read_all("").empty());
  // A trailing comma is an empty last field; a lone CR is part of a field.
  auto t = read_all("a,\rb,\n");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].fields, (Fields{"a", "\rb", ""}));
}

TEST(CsvRead, AByteOrderMarkIsSkipped) {
  auto r = read_all("\xEF\xBB\xBFID,NAME\n");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].fields, (Fields{"ID", "NAME"}));
}

// Each format error is its record's, and reading goes on with the next.
TEST(CsvRead, FormatErrorsStayWithTheirRecord) {
  auto r = read_all("a\"b,c\n\"x\"y,z\nok,1\n\"open,2\nmore\n");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].why, "a quote inside a field that does not start with one");
  EXPECT_EQ(r[1].why, "a character after a closing quote");
  EXPECT_EQ(r[1].fields, (Fields{"xy", "z"}));
  EXPECT_EQ(r[2].why, "");
  EXPECT_EQ(r[2].fields, (Fields{"ok", "1"}));
  EXPECT_EQ(r[3].line, 4);
  EXPECT_EQ(r[3].why, "a quote that is not closed");
}

TEST(CsvText, Utf8TextsBecomeCodePage437) {
  struct Case {
    const char* utf8;
    const char* cp437;
    const char* bad;
  } cases[] = {
      {"plain", "plain", ""},
      {"\x7F", "\x7F", ""},                                   // the last ASCII code
      {"\xCE\xA9", "\xEA", ""},                               // Ω, two bytes led by CE
      {"Stra\xC3\x9F" "e", "Stra\xE1" "e", ""},           // ß is 225
      {"\xE2\x96\x91", "\xB0", ""},                         // ░ is 176
      {"\xE2\x99\xA5", "\x03", ""},                         // ♥, the picture of 3
      {"\xE2\x8C\x82", "\x7F", ""},                         // ⌂, the picture of 127
      {"tab\there", "tab\there", ""},                       // control codes as themselves
      {"\xE2\x82\xAC", "", "U+20AC"},                       // € has no byte
      {"\xF0\x9F\x98\x80", "", "U+1F600"},
      {"\xC3", "", "a byte that is not UTF-8"},             // cut short
      {"\xC3\x41", "", "a byte that is not UTF-8"},         // no continuation byte
      {"\xF4\x8F\xBF\xBF", "", "U+10FFFF"},                 // the last code point
      {"\xC0\xAF", "", "a byte that is not UTF-8"},         // overlong
      {"\xED\xA0\x80", "", "a byte that is not UTF-8"},     // a surrogate
      {"\xED\xBF\xBF", "", "a byte that is not UTF-8"},     // the last surrogate
      {"\xE0\x9F\xBF", "", "a byte that is not UTF-8"},     // U+07FF in three bytes
      {"\xE0\xA0\x80", "", "U+0800"},                       // the first of three bytes
      {"\xFF", "", "a byte that is not UTF-8"},
  };
  std::string bad = "left from before";
  for (const Case& c : cases) {
    std::string out;
    bool ok = shell::cp437_text(c.utf8, out, bad);
    EXPECT_EQ(ok, std::string(c.bad).empty()) << c.utf8;
    EXPECT_EQ(bad, c.bad) << c.utf8;
    if (ok) {
      EXPECT_EQ(out, c.cp437) << c.utf8;
    }
  }
}

}  // namespace
