// The hand-over file's header and colours record, each field listed once.
#include "shell/handover.h"

#include "core/recfield.h"

namespace shell {

namespace {

// One list of offsets serves both directions, so the writer and reader cannot disagree. The
// offsets fill bytes 2 to 257 and the lengths follow from 258: record 19 (n = 18) has its offset
// at byte 74 and its length at byte 294.
template <class Io>
constexpr void header_fields(Io& io, HandoverHeader& h) {
  io.i16(0, h.magic);
  for (int n = 0; n < kHandoverRecords; ++n) io.i32(2 + 4 * n, h.offset[n]);
  for (int n = 0; n < kHandoverRecords; ++n) io.i16(2 + 4 * kHandoverRecords + 2 * n, h.length[n]);
}

// The order and offsets here are the file format shared with the calling programs.
template <class Io>
constexpr void colors_fields(Io& io, core::Colors& c) {
  io.i16(0, c.fg);
  io.i16(2, c.bg16);
  io.i16(4, c.attr);
  io.i16(6, c.method);
}

// Walks the same field lists at compile time, so a field change that breaks the record size stops
// the build.
static_assert(core::packed_to(core::record_layout<kHandoverHeaderBytes>([](auto& io) {
                                HandoverHeader h{};
                                header_fields(io, h);
                              }),
                              kHandoverHeaderBytes));
static_assert(core::packed_to(core::record_layout<core::kColorsHandoverBytes>([](auto& io) { colors_fields(io, core::COLORS); }),
                              core::kColorsHandoverBytes));

}  // namespace

void encode_handover_header(const HandoverHeader& h, HandoverHeaderImage image) {
  core::RecordWriter<kHandoverHeaderBytes> w(image);
  // header_fields takes a mutable reference because the reader fills it, hence this copy of the
  // const header.
  HandoverHeader fields = h;
  header_fields(w, fields);
}

HandoverHeader decode_handover_header(std::span<const uint8_t, kHandoverHeaderBytes> image) {
  HandoverHeader h;
  core::RecordReader<kHandoverHeaderBytes> r(image);
  header_fields(r, h);
  return h;
}

void encode_colors(ColorsImage image) {
  core::RecordWriter<core::kColorsHandoverBytes> w(image);
  colors_fields(w, core::COLORS);
}

// A 5-byte prefix is cut to 4, replacing fg and bg16 and keeping attr and method. The method check
// runs even for an empty prefix.
void decode_colors(std::span<const uint8_t> prefix) {
  // Only whole words are taken: a half word leaves its field as it was.
  core::decode_over<core::kColorsHandoverBytes>(prefix.first(prefix.size() & ~size_t{1}),
                                          [](auto& io) { colors_fields(io, core::COLORS); });
  // Only the three screen-write methods exist.
  if (core::COLORS.method < 0 || core::COLORS.method > 2) core::COLORS.method = 2;
}

}  // namespace shell
