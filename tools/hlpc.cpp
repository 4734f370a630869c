// hlpc: compiles the help source (data/qddefine.hlp) into the help file
// QDDEFINE.HLP, a file of 1,024-byte blocks.  Blocks 1 and 2 are the index:
// 102 code fields of 6 characters each, then 102 pairs (block, word
// position) of the screens' first line records.  From block 3 on come the
// line records: next block, next position, text length in words, text.  A
// screen is its header line, its title, its body lines and an end line that
// begins with the text of the message that closes every screen.
//
//   hlpc --messages LIBRARY-SOURCE [--end-message N] SOURCE OUTPUT
//
// Source:
//   # ...                    comment
//   @screen CODE [HEADER]    starts a screen; HEADER is "row,col[,N][,chain]"
//                            (row 1, column 1, cleared, no chain when left out)
//   next line                the title
//   further lines            the body, up to the next @screen (trailing blank
//                            lines dropped)
// Texts are UTF-8 and become code page 437.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/le.h"
#include "tools/msgsource.h"

namespace {

constexpr int kBlock = 1024;
constexpr int kBlockWords = kBlock / 2;
constexpr int kIndexEntries = 102;
constexpr int kCodeWidth = 6;
constexpr int kPointersAt = kIndexEntries * kCodeWidth;  // 612
static_assert(kPointersAt + 4 * kIndexEntries <= kBlock, "index block layout");

struct Screen {
  std::string code;
  int line = 0;
  std::string header, title;
  std::vector<std::pair<std::string, int>> body;
};

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: hlpc --messages LIBRARY-SOURCE [--end-message N] SOURCE OUTPUT\n");
  std::exit(2);
}

// Checks a header line: fields split at blanks or commas; row 1..25,
// column 1..80, an optional flag, an optional chained code of up to 8.
void check_header(const std::string& h, const std::string& file, int line) {
  if (h.size() > 20) tools::fail(file, line, "a header line holds at most 20 characters");
  // Readers may take a run of separators as one, so an empty field would
  // shift the fields after it: every field must be written.
  std::vector<std::string> f;
  std::string cur;
  for (char c : h + ",") {
    if (c == ',' || c == ' ') {
      if (!cur.empty()) f.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (h.find(",,") != std::string::npos || h.find(", ,") != std::string::npos)
    tools::fail(file, line, "empty header field (write C in the third field for a cleared screen)");
  auto num = [&](size_t i, int hi, const char* what) {
    long v;
    if (i < f.size() && !f[i].empty() && (!tools::parse_int(f[i], v) || v < 1 || v > hi))
      tools::fail(file, line, std::string("header ") + what + " '" + f[i] + "' is out of range");
  };
  num(0, 25, "row");
  num(1, 80, "column");
  if (f.size() > 3 && f[3].size() > 8) tools::fail(file, line, "a chained code holds at most 8 characters");
  if (f.size() > 4) tools::fail(file, line, "a header line has at most four fields");
}

}  // namespace

int main(int argc, char** argv) {
  std::string msgfile;
  long end_number = 2070;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--messages" && i + 1 < argc) msgfile = argv[++i];
    else if (a == "--end-message" && i + 1 < argc) {
      if (!tools::parse_int(argv[++i], end_number)) usage();
    } else if (!a.empty() && a[0] == '-') usage();
    else files.push_back(a);
  }
  if (msgfile.empty() || files.size() != 2) usage();
  const std::string& in = files[0];

  tools::MessageSource lib = tools::read_message_source(msgfile, 2000, 2300);
  auto endit = lib.messages.find(static_cast<int>(end_number));
  if (endit == lib.messages.end())
    tools::fail(msgfile, 0, "message " + std::to_string(end_number) + " (the end of a help screen) is missing");
  const std::string end_text = endit->second.bytes;
  if (end_text.empty() || end_text.find('\\') != std::string::npos || end_text.size() > 77)
    tools::fail(msgfile, endit->second.line, "the end-of-help message must be plain text of 1..77 characters");

  std::vector<Screen> screens;
  bool want_title = false;
  for (const tools::SourceLine& sl : tools::read_lines(in)) {
    const std::string& s = sl.text;
    if (!s.empty() && s[0] == '#') continue;
    if (s.rfind("@screen", 0) == 0) {
      std::vector<std::string> w = tools::words(s);
      if (w.size() < 2) tools::fail(in, sl.number, "expected '@screen CODE [HEADER]'");
      Screen sc;
      sc.code = w[1];
      sc.line = sl.number;
      size_t at = s.find(w[1], 7) + w[1].size();
      sc.header = tools::trim(s.substr(at));
      if (sc.header.empty()) sc.header = "1,1";
      if (sc.code.size() > kCodeWidth) tools::fail(in, sl.number, "a help code holds at most 6 characters");
      check_header(sc.header, in, sl.number);
      screens.push_back(sc);
      want_title = true;
      continue;
    }
    if (screens.empty()) {
      if (tools::trim(s).empty()) continue;
      tools::fail(in, sl.number, "text before the first @screen");
    }
    std::string t = tools::to_cp437(s, in, sl.number);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.size() > 77) tools::fail(in, sl.number, "a help line holds at most 77 characters");
    for (char c : t)
      if (static_cast<unsigned char>(c) < 32) tools::fail(in, sl.number, "control character in a help line");
    if (t.compare(0, end_text.size(), end_text) == 0)
      tools::fail(in, sl.number, "a line may not begin with the end-of-help text");
    if (want_title) {
      screens.back().title = t;
      want_title = false;
    } else {
      screens.back().body.push_back({t, sl.number});
    }
  }
  if (want_title) tools::fail(in, screens.back().line, "screen without a title");
  if (screens.size() > 2 * kIndexEntries) tools::fail(in, 0, "at most 204 help screens fit the index");

  std::set<std::string> seen;
  for (size_t i = 0; i < screens.size(); ++i) {
    Screen& sc = screens[i];
    while (!sc.body.empty() && sc.body.back().first.empty()) sc.body.pop_back();
    if (!seen.insert(sc.code).second) tools::fail(in, sc.line, "help code " + sc.code + " given twice");
    // The index is searched in order over the asked code's own length, so a
    // code that begins an earlier one could never be found.
    for (size_t j = 0; j < i; ++j)
      if (screens[j].code.compare(0, sc.code.size(), sc.code) == 0)
        tools::fail(in, sc.line, "help code " + sc.code + " begins the earlier code " + screens[j].code);
  }

  std::vector<uint8_t> file(2 * kBlock, 0);
  int block = 3, pos = 1;  // where the next record goes
  size_t prev_link = 0;    // byte offset of the previous record's link words
  bool have_prev = false;
  auto place = [&](const std::string& text) {
    int words = (static_cast<int>(text.size()) + 1) / 2;
    if (words == 0) words = 1;  // a blank line is one word of two blanks
    int size = 3 + words;
    if (pos + size - 1 > kBlockWords) { ++block; pos = 1; }
    size_t at = static_cast<size_t>(block - 1) * kBlock + 2 * (pos - 1);
    if (file.size() < static_cast<size_t>(block) * kBlock) file.resize(static_cast<size_t>(block) * kBlock, 0);
    if (have_prev) {
      core::put16(&file[prev_link], block);
      core::put16(&file[prev_link + 2], pos);
    }
    core::put16(&file[at], 0);
    core::put16(&file[at + 2], 0);
    core::put16(&file[at + 4], words);
    for (int k = 0; k < 2 * words; ++k)
      file[at + 6 + k] = k < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[k]) : ' ';
    prev_link = at;
    have_prev = true;
    std::pair<int, int> where{block, pos};
    pos += size;
    return where;
  };
  for (size_t i = 0; i < screens.size(); ++i) {
    const Screen& sc = screens[i];
    have_prev = false;
    auto first = place(tools::to_cp437(sc.header, in, sc.line));
    place(sc.title);
    for (auto& b : sc.body) place(b.first);
    place(end_text);
    size_t ib = (i / kIndexEntries) * kBlock;
    size_t e = i % kIndexEntries;
    for (int k = 0; k < kCodeWidth; ++k)
      file[ib + kCodeWidth * e + k] = k < static_cast<int>(sc.code.size()) ? static_cast<uint8_t>(sc.code[k]) : ' ';
    core::put16(&file[ib + kPointersAt + 4 * e], first.first);
    core::put16(&file[ib + kPointersAt + 4 * e + 2], first.second);
  }
  tools::write_file(files[1], file);
  return 0;
}
