// Fixed byte records described once.  A record's layout is one routine
// template that names each field with its offset, in offset order:
//
//   template <class Io> constexpr void thing_fields(Io& io, Thing& t) {
//     io.text(0, t.name, 8);
//     io.i16(8, t.count);
//     io.i32(10, t.size);
//   }
//
// RecordWriter turns the fields into bytes, RecordReader bytes into the
// fields, and record_layout() walks the same list at compile time so a
// static_assert can prove the fields in order, apart and inside the record.
// Fields that need more than a copy give both directions to `custom`;
// a word the file holds but a reader never takes back goes to `constant`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/le.h"

namespace core {

template <size_t N>
class RecordWriter {
 public:
  // Bytes the fields do not cover are written as zero.
  explicit RecordWriter(std::span<uint8_t, N> out) : out_(out) { std::memset(out_.data(), 0, N); }

  void i16(int at, const int16_t& v) { core::put16(at_(at), v); }
  void i32(int at, const int32_t& v) { core::put32(at_(at), v); }
  void text(int at, const char* field, int width) { std::memcpy(at_(at), field, static_cast<size_t>(width)); }
  void bytes(int at, const uint8_t* field, int width) { std::memcpy(at_(at), field, static_cast<size_t>(width)); }
  void constant(int at, int16_t v) { core::put16(at_(at), v); }
  template <class Encode, class Decode>
  void custom(int at, int /*width*/, Encode encode, Decode /*decode*/) {
    encode(at_(at));
  }

 private:
  uint8_t* at_(int at) { return out_.data() + at; }
  std::span<uint8_t, N> out_;
};

template <size_t N>
class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t, N> in) : in_(in) {}

  void i16(int at, int16_t& v) { v = core::get16(at_(at)); }
  void i32(int at, int32_t& v) { v = core::get32(at_(at)); }
  void text(int at, char* field, int width) { std::memcpy(field, at_(at), static_cast<size_t>(width)); }
  void bytes(int at, uint8_t* field, int width) { std::memcpy(field, at_(at), static_cast<size_t>(width)); }
  void constant(int, int16_t) {}
  template <class Encode, class Decode>
  void custom(int at, int /*width*/, Encode /*encode*/, Decode decode) {
    decode(at_(at));
  }

 private:
  const uint8_t* at_(int at) { return in_.data() + at; }
  std::span<const uint8_t, N> in_;
};

// What a field list covers: whether every field starts at or after the end
// of the one before and ends inside the record, where the last one ends,
// and how many bytes lie between fields.
struct RecordLayout {
  bool ordered = true;
  int end = 0;
  int gap_bytes = 0;
};

template <size_t N>
class LayoutWalk {
 public:
  constexpr void i16(int at, const int16_t&) { take(at, 2); }
  constexpr void i32(int at, const int32_t&) { take(at, 4); }
  constexpr void text(int at, const char*, int width) { take(at, width); }
  constexpr void bytes(int at, const uint8_t*, int width) { take(at, width); }
  constexpr void constant(int at, int16_t) { take(at, 2); }
  template <class Encode, class Decode>
  constexpr void custom(int at, int width, Encode, Decode) {
    take(at, width);
  }
  constexpr RecordLayout result() const { return layout_; }

 private:
  constexpr void take(int at, int width) {
    if (width < 1 || at < layout_.end || at + width > static_cast<int>(N)) layout_.ordered = false;
    if (at > layout_.end) layout_.gap_bytes += at - layout_.end;
    layout_.end = at + width;
  }
  RecordLayout layout_;
};

// The layout of an N-byte record whose fields `list(io)` names.
template <size_t N, class List>
constexpr RecordLayout record_layout(List list) {
  LayoutWalk<N> walk;
  list(walk);
  return walk.result();
}

// A layout with its fields in order, no byte between them, ending at `end`.
constexpr bool packed_to(RecordLayout l, int end) { return l.ordered && l.gap_bytes == 0 && l.end == end; }

// Reads an N-byte record from a stored copy that may be shorter or longer:
// the stored bytes (at most N) are laid over the record's current image,
// so a short copy changes only the fields it holds.
template <size_t N, class List>
void decode_over(std::span<const uint8_t> stored, List list) {
  uint8_t image[N];
  RecordWriter<N> current(image);
  list(current);
  if (!stored.empty()) std::memcpy(image, stored.data(), stored.size() < N ? stored.size() : N);
  RecordReader<N> r(image);
  list(r);
}

}  // namespace core
