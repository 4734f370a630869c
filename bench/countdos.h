// A DOS double that forwards every call to another one and counts them: the
// host system calls the engine makes.
#pragma once

#include <cstdint>

#include "host/dos.h"

namespace bench {

class CountDos : public host::Dos {
 public:
  explicit CountDos(host::Dos& inner) : in_(inner) {}
  int64_t calls = 0;

  int open(const char* p, int m) override { return ++calls, in_.open(p, m); }
  int create(const char* p, int a) override { return ++calls, in_.create(p, a); }
  int close(int h) override { return ++calls, in_.close(h); }
  int read(int h, void* b, int n) override { return ++calls, in_.read(h, b, n); }
  int write(int h, const void* b, int n) override { return ++calls, in_.write(h, b, n); }
  int seek(int h, int32_t o, int m, int32_t* np) override { return ++calls, in_.seek(h, o, m, np); }
  int get_ftime(int h, uint16_t* d, uint16_t* t) override { return ++calls, in_.get_ftime(h, d, t); }
  int set_ftime(int h, uint16_t d, uint16_t t) override { return ++calls, in_.set_ftime(h, d, t); }
  int device_info(int h, uint16_t* i) override { return ++calls, in_.device_info(h, i); }
  int unlink(const char* p) override { return ++calls, in_.unlink(p); }
  int rename(const char* a, const char* b) override { return ++calls, in_.rename(a, b); }
  int find_first(const char* p, int a, host::FindData* f) override { return ++calls, in_.find_first(p, a, f); }
  int find_next(host::FindData* f) override { return ++calls, in_.find_next(f); }
  int mkdir(const char* p) override { return ++calls, in_.mkdir(p); }
  int rmdir(const char* p) override { return ++calls, in_.rmdir(p); }
  int chdir(const char* p) override { return ++calls, in_.chdir(p); }
  int volume_label(int d, char l[12]) override { return ++calls, in_.volume_label(d, l); }
  int get_drive() override { return ++calls, in_.get_drive(); }
  int set_drive(int d) override { return ++calls, in_.set_drive(d); }
  int get_cwd(int d, char o[64]) override { return ++calls, in_.get_cwd(d, o); }
  int disk_free(int d, host::DiskFree* o) override { return ++calls, in_.disk_free(d, o); }
  void disk_reset() override { ++calls, in_.disk_reset(); }
  host::ExtError ext_error() override { return in_.ext_error(); }

 protected:
  host::Dos& in_;
};

}  // namespace bench
