// The rules table's row image and the walk over its rows: encode and
// decode the 84 bytes, read the chain.
#include "define/rulrow.h"

#include <algorithm>
#include <cstring>

#include "define/rules.h"
#include "storage/catalog.h"
#include "storage/dbfile.h"
#include "storage/fctl.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "storage/rowstore.h"
#include "core/le.h"
#include "core/text.h"

namespace define {

namespace {

// The stored number is checked against the catalog on each use. One outside 1 to count becomes 0,
// and a walk without an explicit start then begins at address 0.
int table_no() {
  int t = RULST.rulesTableNo;
  return t >= 1 && t <= storage::RELTAB.count ? t : 0;
}

}  // namespace

RuleRow blank_rulrow() {
  RuleRow r;
  values::blank(r.column, 8);
  values::blank(r.table, 8);
  values::blank(r.cmp_column, 8);
  values::blank(r.cmp_table, 8);
  values::blank(r.value, 40);
  return r;
}

void encode_rulrow(const RuleRow& r, uint8_t out[kRuleRowBytes]) {
  values::put32(out + kOffNumber, r.number);
  values::put32(out + kOffConnector, r.connector);
  std::memcpy(out + kOffColumn, r.column, 8);
  std::memcpy(out + kOffTable, r.table, 8);
  values::put32(out + kOffOp, r.op);
  std::memcpy(out + kOffCmpColumn, r.cmp_column, 8);
  std::memcpy(out + kOffCmpTable, r.cmp_table, 8);
  std::memcpy(out + kOffValue, r.value, 40);
}

void decode_rulrow(const uint8_t* in, int bytes, RuleRow& r) {
  uint8_t b[kRuleRowBytes];
  // A blank row is encoded first and the stored bytes are laid over it, so missing fields keep
  // their defaults. A 28-byte row supplies everything up to op and leaves the comparison names and
  // value blank. Bytes past 84 are ignored.
  RuleRow blank = blank_rulrow();
  encode_rulrow(blank, b);
  if (in != nullptr && bytes > 0) std::memcpy(b, in, static_cast<size_t>(std::min(bytes, kRuleRowBytes)));
  r.number = values::get32(b + kOffNumber);
  r.connector = values::get32(b + kOffConnector);
  std::memcpy(r.column, b + kOffColumn, 8);
  std::memcpy(r.table, b + kOffTable, 8);
  r.op = values::get32(b + kOffOp);
  std::memcpy(r.cmp_column, b + kOffCmpColumn, 8);
  std::memcpy(r.cmp_table, b + kOffCmpTable, 8);
  std::memcpy(r.value, b + kOffValue, 40);
}

void rlwalk(RuleWalk& w, int32_t from) {
  int t = table_no();
  w.next = from != 0 ? from : (t != 0 ? storage::RELTAB.first_row[t] : 0);
}

// The caller must call rlwalk first and then repeat this until it returns false. DBSTAT has to be
// read before other storage calls change it, as scan_highest does to tell the end from a failure.
bool rlnext(RuleWalk& w, int32_t& address, int& position, RuleRow& row) {
  int words = 0;
  // A link past the end of the row file ends the chain.
  if (w.next > storage::F2CTL.end) w.next = 0;
  storage::ROWWRK.current = w.next;
  // Nothing else here moves the walk forward, so it relies on getrow updating w.next through the
  // reference.
  storage::getrow(1, w.next, position, words);
  if (storage::DBSTAT != 0) {
    w.next = 0;
    return false;
  }
  address = storage::ROWWRK.current;
  // Positions and lengths count 2-byte words, hence the doubling. A position 10 words past the
  // block's start is byte 20, and 42 words are the full 84 bytes.
  decode_rulrow(storage::blkptr(1) + 2 * (position - storage::blkloc(1)), 2 * words, row);
  return true;
}

}  // namespace define
