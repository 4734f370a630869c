// The system-table rows read and written through their field lists, and
// the proof at compile time that each list covers its row exactly.
#include "storage/systables/sysrows.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/shared.h"
#include "core/text.h"
#include "storage/systables/systab.h"

namespace storage {

// A field added to a row must enter its column table, its field list and its byte count together,
// or the build stops here. For the rules row, the last column starts at word 23, which is byte 44,
// and its 40 bytes end at 84, the value of kRuleRowBytes.
static_assert(core::packed_to(core::record_layout<kRuleRowBytes>([](auto& io) {
                                RuleRow r{};
                                rule_fields(io, r);
                              }),
                              kRuleRowBytes));
static_assert(core::packed_to(core::record_layout<kViewDefBytes>([](auto& io) {
                                ViewDefRow r{};
                                view_def_fields(io, r);
                              }),
                              kViewDefBytes));
static_assert(core::packed_to(core::record_layout<kViewCondBytes>([](auto& io) {
                                ViewCondRow r{};
                                view_cond_fields(io, r);
                              }),
                              kViewCondBytes));
static_assert(core::packed_to(core::record_layout<kCompColsFixedBytes>([](auto& io) {
                                CompColsHead h{};
                                comp_cols_fields(io, h);
                              }),
                              kCompColsFixedBytes));

namespace {

// Lays up to N stored bytes over the record the list names.
template <size_t N, class List>
void get(const uint8_t* in, int bytes, List list) {
  // The test for zero or less comes before the cast, since a negative count turned into size_t
  // would be huge and min would then pick N. With n = 0 the record keeps what it held.
  const size_t n = in == nullptr || bytes <= 0 ? 0 : std::min(static_cast<size_t>(bytes), N);
  core::decode_over<N>(std::span<const uint8_t>(in, n), list);
}

// Writes the first `bytes` (at most N) bytes of the record's image.
template <size_t N, class List>
void put(uint8_t* out, int bytes, List list) {
  // The whole N-byte image is built first and cut to length afterwards, so a short count may end
  // in the middle of a field.
  uint8_t image[N];
  core::RecordWriter<N> w(image);
  list(w);
  if (bytes > 0) std::memcpy(out, image, std::min(static_cast<size_t>(bytes), N));
}

}  // namespace

RuleRow rulblank() {
  // The defaults of RuleRow fill the texts with zero bytes, which are not blanks; the numbers are
  // already 0.
  RuleRow r;
  core::blank(r.column, 8);
  core::blank(r.table, 8);
  core::blank(r.cmp_column, 8);
  core::blank(r.cmp_table, 8);
  core::blank(r.value, 40);
  return r;
}

// `r` is not cleared first, so a caller that reuses one record for several short rows would carry
// fields over from the row before; start from rulblank.
void rulget(const uint8_t* in, int bytes, RuleRow& r) {
  get<kRuleRowBytes>(in, bytes, [&](auto& io) { rule_fields(io, r); });
}

void rulput(const RuleRow& r, uint8_t* out, int bytes) {
  // The field list serves both reading and writing and so takes its record by non-const reference;
  // it gets a copy.
  RuleRow c = r;
  put<kRuleRowBytes>(out, bytes, [&](auto& io) { rule_fields(io, c); });
}

ViewDefRow vdget(const uint8_t* in, int bytes) {
  ViewDefRow r;
  get<kViewDefBytes>(in, bytes, [&](auto& io) { view_def_fields(io, r); });
  return r;
}

ViewCondRow vcget(const uint8_t* in, int bytes) {
  ViewCondRow r;
  get<kViewCondBytes>(in, bytes, [&](auto& io) { view_cond_fields(io, r); });
  return r;
}

void vdput(const ViewDefRow& r, uint8_t* out, int bytes) {
  ViewDefRow c = r;
  put<kViewDefBytes>(out, bytes, [&](auto& io) { view_def_fields(io, c); });
}

void vcput(const ViewCondRow& r, uint8_t* out, int bytes) {
  ViewCondRow c = r;
  put<kViewCondBytes>(out, bytes, [&](auto& io) { view_cond_fields(io, c); });
}

CompColsHead ccget(const uint8_t* in, int bytes) {
  CompColsHead h;
  get<kCompColsFixedBytes>(in, bytes, [&](auto& io) { comp_cols_fields(io, h); });
  return h;
}

// There is no length to pass: `out` must have room for all 32 bytes, and the texts after them are
// not touched.
void ccput(const CompColsHead& h, uint8_t out[kCompColsFixedBytes]) {
  CompColsHead c = h;
  put<kCompColsFixedBytes>(out, kCompColsFixedBytes, [&](auto& io) { comp_cols_fields(io, c); });
}

void sysfnm(const SysField& f, char out[8]) {
  const char* name = f.keyword != 0 ? core::keyword(f.keyword) : f.name;
  // A keyword's text is copied as a full 8 bytes with no search for an end, while a fixed name may
  // be shorter: EXPREL copies 6 and leaves 2 blanks.
  const size_t n = f.keyword != 0 ? 8 : strnlen(f.name, 8);
  std::memset(out, ' ', 8);
  std::memcpy(out, name, n);
}

void sysfld(const SysField* fields, int n, SysColumn* out) {
  for (int j = 0; j < n; ++j) {
    sysfnm(fields[j], out[j].name);
    out[j].name[8] = '\0';
    out[j].type = fields[j].type;
    out[j].length = fields[j].length;
    out[j].word_pos = fields[j].word;
  }
}

}  // namespace storage
