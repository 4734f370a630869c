// The records of the DOS file commands (operand table, listing control, find
// work area), access to the operands and the operand error.
#include <cstring>

#include "core/dbstat.h"
#include "core/reset_registry.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

CmdOps CMDOPS;
LstCtl LSTCTL;
FindWk FINDWK;

void reset_doscmd() {
  std::memset(&CMDOPS, 0, sizeof CMDOPS);
  core::blank(CMDOPS.text, kOpTextBytes);
  LSTCTL = LstCtl{};
  FINDWK.find = host::FindData{};
  core::blank(FINDWK.full, 80);
  core::blank(FINDWK.name_tmpl, 8);
  core::blank(FINDWK.ext_tmpl, 4);
}

namespace {

// Byte offset of a token's text, or -1 when its unit and length do not lie
// inside the text area.
int token_offset(int token) {
  if (token < 0 || token >= kOpTokens) return -1;
  int unit = CMDOPS.start[token];
  int len = CMDOPS.len[token];
  if (unit < 1 || len < 0) return -1;
  int at = 4 * (unit - 1);
  if (at + len > kOpTextBytes) return -1;
  return at;
}

}  // namespace

const char* operand(int token) {
  int at = token_offset(token);
  return at < 0 ? CMDOPS.text : CMDOPS.text + at;
}

int oplen(int token) { return token_offset(token) < 0 ? 0 : CMDOPS.len[token]; }

void setop(int token, int unit, const char* text, int len) {
  if (token < 0 || token >= kOpTokens || unit < 1) return;
  int at = 4 * (unit - 1);
  if (len < 0) len = 0;
  if (at + len > kOpTextBytes) len = kOpTextBytes - at;
  if (len < 0) return;
  if (text != CMDOPS.text + at && len > 0) std::memmove(CMDOPS.text + at, text, static_cast<size_t>(len));
  CMDOPS.start[token] = static_cast<int16_t>(unit);
  CMDOPS.len[token] = static_cast<int16_t>(len);
}

void operr() {
  ui::errmsg(2045);
  if (storage::DBSTATE.msg_switch != 0) ui::rmcrlf();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kDoscmd, "doscmd", reset_doscmd);
}  // namespace

}  // namespace doscmd
