// Expansion of a message text: the escapes of the message language (\A \B
// \C \R \E \W \S \V \Y \\ \|) turned into characters with attributes, with
// the start and final positions of the message.  The result holds at most
// 160 characters; the rest of a longer text is dropped.
#include <cstring>

#include "core/shared.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"
#include "ui/screen/screen.h"

namespace ui {

uint8_t attr_modify(uint8_t cur, char c) {
  const core::Colors& k = core::COLORS;
  uint8_t base = static_cast<uint8_t>(k.attr);
  switch (c) {
    case 'B': return static_cast<uint8_t>(cur | 0x80);
    case 'C': return static_cast<uint8_t>(cur & ~0x80);
    case 'H': return static_cast<uint8_t>(cur | 0x08);
    case 'L': return k.bg16 == k.fg ? static_cast<uint8_t>(cur & ~0x08) : cur;
    case 'N': return base;
    case 'R': return static_cast<uint8_t>((revatt(base) & 0x77) | (cur & 0x88));
    case 'b': return static_cast<uint8_t>(cur ^ 0x80);
    case 'i': return static_cast<uint8_t>(cur ^ 0x08);
    case 'r': return revatt(cur);
    default: return cur;
  }
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads up to `most` decimal digits at p; -1 when there is none.
int read_number(const char*& p, int most) {
  if (!is_digit(*p)) return -1;
  int v = 0;
  for (int i = 0; i < most && is_digit(*p); ++i) v = v * 10 + (*p++ - '0');
  return v;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// A column past 80 continues on the following rows.
void fold_position(int& row, int& col) {
  while (col > 80) {
    col -= 80;
    ++row;
  }
}

class Expander {
 public:
  explicit Expander(MsgCtl& m) : m_(m) {
    int row = 1, col = 1;
    getcur(row, col);
    m_.start_row = static_cast<int16_t>(row);
    m_.start_col = static_cast<int16_t>(col);
    row_ = row;
    col_ = col;
    attr_ = static_cast<uint8_t>(core::COLORS.attr);
    m_.saved_row = m_.saved_col = 0;
    m_.wrap = 0;
  }

  int run(const char* p) {
    while (p != nullptr && *p != '\0' && !full()) {
      char c = *p++;
      if (c != '\\') {
        emit(c, attr_);
        continue;
      }
      char e = *p;
      if (e == '\0') {
        emit('\\', attr_);
        break;
      }
      ++p;
      switch (e) {
        case 'A':
          if (*p != '\0') attr_ = attr_modify(attr_, *p++);
          break;
        case 'B': {
          // "\B0" is one blank followed by the digit as text.
          int n = *p == '0' ? 1 : read_number(p, 2);
          if (n < 0) n = 1;
          for (int i = 0; i < n; ++i) emit(' ', attr_);
          break;
        }
        case 'C':
          col_ = clamp(read_number(p, 2), 1, 80);
          m_.start_col = static_cast<int16_t>(col_);
          placed_ = true;
          break;
        case 'R':
          row_ = clamp(read_number(p, 2), 1, 25);
          m_.start_row = static_cast<int16_t>(row_);
          placed_ = true;
          break;
        case 'E':
          insert(m_.lib.hdr.e, m_.lib.hdr.e_len, attr_);
          break;
        case 'W':
          insert(m_.lib.hdr.w, m_.lib.hdr.w_len, attr_);
          break;
        case 'S':
          m_.saved_row = static_cast<int16_t>(row_);
          m_.saved_col = static_cast<int16_t>(col_);
          saved_ = true;
          break;
        case 'V':
          if (is_digit(*p)) slot(*p++ - '0', p);
          break;
        case 'Y':
          m_.wrap = 1;
          break;
        case '\\':
          emit('\\', attr_);
          break;
        case '|':
          break;
        default:
          emit('\\', attr_);  // the unknown character is dropped
          break;
      }
    }
    finish();
    return n_;
  }

 private:
  bool full() const { return n_ >= kMsgResultMax; }

  void emit(char c, uint8_t a) {
    if (full()) return;
    if (n_ == 0 && m_.forced_row != 0 && !placed_) {
      // A forced row moves an unplaced message to column 1 of that row.
      row_ = m_.forced_row;
      col_ = 1;
      m_.start_row = static_cast<int16_t>(row_);
      m_.start_col = 1;
    }
    m_.result[n_] = c;
    m_.attrs[n_] = a;
    ++n_;
    if (c == 10) {
      ++row_;
    } else if (c == 13) {
      if (m_.wrap && col_ > 80) ++row_;
      col_ = 1;
    } else {
      ++col_;
    }
  }

  void insert(const char* text, int len, uint8_t a) {
    for (int i = 0; i < len; ++i) emit(text[i], a);
  }

  // \Vd[_][<|>|^][nn][.mm]
  void slot(int d, const char*& p) {
    bool fit = false;
    char align = 0;
    if (*p == '_') {
      fit = true;
      ++p;
    }
    if (*p == '<' || *p == '>' || *p == '^') align = *p++;
    int min = read_number(p, 3);
    if (min < 0) min = 0;
    int max = kMsgResultMax;
    // A "." takes a maximum width only when a digit follows, so a slot that
    // ends a sentence ("... file \V0_.") keeps its full stop.
    if (p[0] == '.' && p[1] >= '0' && p[1] <= '9') {
      ++p;
      max = read_number(p, 3);
      if (max < 0) max = 0;
    }

    MsgSlot& s = m_.slot[d];
    int r = row_, c = col_;
    fold_position(r, c);
    s.row = static_cast<int16_t>(r > 25 ? 25 : r);
    s.col = static_cast<int16_t>(c);
    uint8_t a = s.attr != 0 ? s.attr : attr_;

    const char* text = s.offset >= 0 ? m_.pool + s.offset : "";
    int len = s.offset >= 0 ? s.len : 0;

    int width;
    if (max < min) width = 0;
    else if (min >= len) width = min;
    else width = len < max ? len : max;

    int lead = 0;
    while (lead < len && text[lead] == ' ') ++lead;
    int end = len;
    while (end > lead && text[end - 1] == ' ') --end;
    const char* t = text + lead;
    int tlen = end - lead;

    if (fit) {
      if (tlen >= min && tlen <= max) width = tlen;
      else if (tlen < min) width = min;
    }
    if (width <= 0) return;

    if (tlen >= width) {
      insert(t, width, a);
      return;
    }
    int missing = width - tlen;
    int left = 0;
    switch (align) {
      case '<': left = 0; break;
      case '>': left = missing; break;
      case '^': left = missing - missing / 2; break;
      default: left = missing >= lead ? lead : missing; break;
    }
    for (int i = 0; i < left; ++i) emit(' ', a);
    insert(t, tlen, a);
    for (int i = 0; i < missing - left; ++i) emit(' ', a);
  }

  void finish() {
    int r = saved_ ? m_.saved_row : row_;
    int c = saved_ ? m_.saved_col : col_;
    if (c > 80) {
      if (m_.wrap) fold_position(r, c);
      else c = 80;
    }
    if (r > 25) r = 25;
    m_.final_row = static_cast<int16_t>(r);
    m_.final_col = static_cast<int16_t>(c);
    m_.result_len = static_cast<int16_t>(n_);
  }

  MsgCtl& m_;
  int row_ = 1, col_ = 1;
  uint8_t attr_ = 7;
  int n_ = 0;
  bool placed_ = false;  // \R or \C seen
  bool saved_ = false;   // \S seen
};

}  // namespace

int msgexp(const char* raw) {
  Expander x(MSGCTL);
  return x.run(raw);
}

const char* msgexp_chars() { return MSGCTL.result; }
const uint8_t* msgexp_attrs() { return MSGCTL.attrs; }

}  // namespace ui
