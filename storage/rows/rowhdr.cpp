// Layout checks of the row file's header and of a moved row's mark (their
// field lists are in storage/rows/rowstore.h).
#include "core/recfield.h"
#include "storage/rows/rowstore.h"

namespace storage {

namespace {

static_assert(core::packed_to(core::record_layout<kRowHeaderBytes>([](auto& io) {
                                RowHeader h{};
                                row_header_fields(io, h);
                              }),
                              kRowHeaderBytes));
static_assert(core::packed_to(core::record_layout<kMovedRowBytes>([](auto& io) {
                                RowHeader h{};
                                int32_t copy = 0;
                                moved_row_fields(io, h, copy);
                              }),
                              kMovedRowBytes));

}  // namespace

}  // namespace storage
