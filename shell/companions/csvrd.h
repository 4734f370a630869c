// csvrd: reading CSV as --dump writes it and as spreadsheets do (RFC 4180):
// fields separated by commas, records ended by CRLF or LF, a field in
// double quotes may hold commas, quotes (doubled) and line breaks.  A UTF-8
// byte-order mark at the start is skipped; the end of the input after a
// record's line end is no record of its own (an empty line in the middle
// is a record of one empty field).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace shell {

class CsvReader {
 public:
  explicit CsvReader(std::FILE* in) : in_(in) {}

  // Reads the next record into `fields`.  False at the end of the input.
  // `line` receives the line the record starts on (1-based).  A record that
  // breaks the format (a quote inside a field that does not start with one,
  // a character after a closing quote, a quote not closed before the end of
  // the input) comes back with `why` saying so and its fields unreliable;
  // reading goes on at the next record.  `why` is empty for a good record.
  bool next(std::vector<std::string>& fields, long& line, std::string& why);

  // Whether reading failed (a read error of the input, not its end).
  bool failed() const { return std::ferror(in_) != 0; }

 private:
  int get() {
    if (pos_ == len_) {
      len_ = std::fread(buf_, 1, sizeof buf_, in_);
      pos_ = 0;
      if (len_ == 0) return EOF;
    }
    return static_cast<unsigned char>(buf_[pos_++]);
  }
  int peek() {
    int c = get();
    if (c != EOF) --pos_;
    return c;
  }

  std::FILE* in_;
  char buf_[1 << 16];
  size_t pos_ = 0, len_ = 0;
  long line_ = 1;
  bool started_ = false;
};

// A UTF-8 text in the program's character set (code page 437; the
// pictures it shows for the control codes stand for those codes).  False
// when the text is not UTF-8 or holds a character code page 437 has not:
// `bad` then names it (U+XXXX, or "a byte that is not UTF-8").
[[nodiscard]] bool cp437_text(const std::string& utf8, std::string& out, std::string& bad);

}  // namespace shell
