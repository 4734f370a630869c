// A DOS double that forwards every call to another one and counts them: the
// host system calls the engine makes.
#pragma once

#include <cstdint>

#include "host/dos/forwarddos.h"

namespace bench {

class CountDos : public host::ForwardDos {
 public:
  explicit CountDos(host::Dos& inner) : ForwardDos(inner) {}
  int64_t calls = 0;

 protected:
  void forwarded() override { ++calls; }
};

}  // namespace bench
