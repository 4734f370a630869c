// One libFuzzer target: QD_FUZZ_TARGET names the entry point of entries.h
// this executable drives.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const qdfuzz::Target& t : qdfuzz::kTargets)
    if (std::strcmp(t.name, QD_FUZZ_TARGET) == 0) return t.run(data, size);
  return 0;
}
