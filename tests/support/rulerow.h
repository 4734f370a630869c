// A row of the rules table built from its fields as the rules screens store
// it (42 words: number, connector, column, table, operator, comparison
// column and table, value), for the tests of what reads rules.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/le.h"

namespace qdtest {

inline std::vector<int16_t> rule_row(int32_t number, int32_t connector, const char* column, const char* table,
                                     int32_t op, const char* cmp_column, const char* cmp_table, const char* value) {
  std::vector<uint8_t> b(84, ' ');
  core::put32(b.data(), number);
  core::put32(b.data() + 4, connector);
  std::memcpy(b.data() + 8, column, std::strlen(column));
  std::memcpy(b.data() + 16, table, std::strlen(table));
  core::put32(b.data() + 24, op);
  std::memcpy(b.data() + 28, cmp_column, std::strlen(cmp_column));
  std::memcpy(b.data() + 36, cmp_table, std::strlen(cmp_table));
  std::memcpy(b.data() + 44, value, std::strlen(value));
  std::vector<int16_t> w(42);
  std::memcpy(w.data(), b.data(), 84);
  return w;
}

}  // namespace qdtest
