// The row header of the row file and the mark of a moved row, each listed
// once with its offsets; the writer, the reader and the layout check below
// walk that one list.
#include "core/recfield.h"
#include "storage/rowstore.h"

namespace storage {

namespace {

template <class Io>
constexpr void header_fields(Io& io, RowHeader& h) {
  io.i32(0, h.next);
  io.i32(4, h.prev);
  io.i16(8, h.length);
}

template <class Io>
constexpr void moved_fields(Io& io, RowHeader& h, int32_t& copy) {
  header_fields(io, h);
  io.i32(kRowHeaderBytes, copy);  // the first four data bytes
}

static_assert(core::packed_to(core::record_layout<kRowHeaderBytes>([](auto& io) {
                                RowHeader h{};
                                header_fields(io, h);
                              }),
                              kRowHeaderBytes));
static_assert(core::packed_to(core::record_layout<kMovedRowBytes>([](auto& io) {
                                RowHeader h{};
                                int32_t copy = 0;
                                moved_fields(io, h, copy);
                              }),
                              kMovedRowBytes));

}  // namespace

void encode_row_header(const RowHeader& h, RowHeaderImage image) {
  core::RecordWriter<kRowHeaderBytes> w(image);
  RowHeader fields = h;
  header_fields(w, fields);
}

RowHeader decode_row_header(RowHeaderView image) {
  RowHeader h{};
  core::RecordReader<kRowHeaderBytes> r(image);
  header_fields(r, h);
  return h;
}

void encode_moved_row(const RowHeader& h, int32_t copy, MovedRowImage image) {
  core::RecordWriter<kMovedRowBytes> w(image);
  RowHeader fields = h;
  moved_fields(w, fields, copy);
}

int32_t decode_moved_copy(MovedRowView image) {
  RowHeader h{};
  int32_t copy = 0;
  core::RecordReader<kMovedRowBytes> r(image);
  moved_fields(r, h, copy);
  return copy;
}

}  // namespace storage
