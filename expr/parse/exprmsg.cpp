// Names used as message parameters by the parser and the type check.
#include "expr/parse/exprmsg.h"

#include "core/shared.h"
#include "core/text.h"
#include "expr/store/expwrk.h"
#include "ui/messages/message.h"

namespace expr {

namespace {
const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
}

const char* opword(int fn) {
  if (fn < 1 || fn > core::kOpWords) return kBlanks;
  return core::OPWORD[fn - 1];
}

const char* typname(int c) {
  if (c < 0) c = -c;
  if (c < 1 || c > 8) return kBlanks;
  return core::TYPNAM[c - 1];
}

void class_param(int slot, int c, int owner) {
  const char* n = typname(c);
  ui::msgvar_text(slot, n, core::lenb(n, 8), owner);
}

}  // namespace expr

namespace expr {

int EXPERR = 0;

void experr(int number) {
  // A type refusal over a word that was taken as a text because it names
  // no column is told as that: the word was most likely meant as a column.
  const ExpWrk& w = EXPWRK;
  if (number >= 2151 && number <= 2156 && w.bare_len > 0) {
    number = kBareWordMessage;
    ui::msgvar_text(0, w.bare, w.bare_len, number);
  }
  EXPERR = number;
  ui::errmsg(number);
}

}  // namespace expr
