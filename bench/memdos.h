// A what-if DOS double for the benchmark: files opened through it are held
// in memory (reads and seeks cost no host call) and written back whole when
// their handle closes.  It shows what a page cache below the DOS interface
// could save; the program does not use it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "countdos.h"
#include "host/dos/dos.h"

namespace bench {

// The calls it does not hold in memory are forwarded and counted as
// CountDos does; `calls` counts the calls that reached the inner DOS.
class MemDos : public CountDos {
 public:
  explicit MemDos(host::Dos& inner) : CountDos(inner) {}

  int open(const char* p, int m) override {
    ++calls;
    int h = in_.open(p, m);
    if (h >= 0) load(h);
    return h;
  }
  int create(const char* p, int a) override {
    ++calls;
    int h = in_.create(p, a);
    if (h >= 0) files_[h] = File{};
    return h;
  }
  int close(int h) override {
    auto it = files_.find(h);
    if (it != files_.end()) {
      File& f = it->second;
      if (f.dirty) {
        int32_t pos = 0;
        calls += 3;
        in_.seek(h, 0, 0, &pos);
        in_.write(h, f.bytes.data(), 0);  // truncate, then the whole image
        for (size_t off = 0; off < f.bytes.size(); off += 32768) {
          int n = static_cast<int>(std::min<size_t>(32768, f.bytes.size() - off));
          ++calls;
          in_.write(h, f.bytes.data() + off, n);
        }
      }
      files_.erase(it);
    }
    ++calls;
    return in_.close(h);
  }
  int read(int h, void* b, int n) override {
    auto it = files_.find(h);
    if (it == files_.end()) return ++calls, in_.read(h, b, n);
    File& f = it->second;
    int64_t avail = static_cast<int64_t>(f.bytes.size()) - f.pos;
    int got = static_cast<int>(avail < n ? (avail < 0 ? 0 : avail) : n);
    if (got > 0) std::memcpy(b, f.bytes.data() + f.pos, static_cast<size_t>(got));
    f.pos += got;
    return got;
  }
  int write(int h, const void* b, int n) override {
    auto it = files_.find(h);
    if (it == files_.end()) return ++calls, in_.write(h, b, n);
    File& f = it->second;
    f.dirty = true;
    if (n == 0) {
      f.bytes.resize(static_cast<size_t>(f.pos));
      return 0;
    }
    if (f.bytes.size() < static_cast<size_t>(f.pos) + n) f.bytes.resize(static_cast<size_t>(f.pos) + n);
    std::memcpy(f.bytes.data() + f.pos, b, static_cast<size_t>(n));
    f.pos += n;
    return n;
  }
  int seek(int h, int32_t o, int m, int32_t* np) override {
    auto it = files_.find(h);
    if (it == files_.end()) return ++calls, in_.seek(h, o, m, np);
    File& f = it->second;
    int64_t base = m == 0 ? 0 : m == 1 ? f.pos : static_cast<int64_t>(f.bytes.size());
    f.pos = base + o;
    if (np) *np = static_cast<int32_t>(f.pos);
    return 0;
  }
  void disk_reset() override { in_.disk_reset(); }  // not counted, as before

 private:
  struct File {
    std::vector<uint8_t> bytes;
    int64_t pos = 0;
    bool dirty = false;
  };
  void load(int h) {
    File f;
    int32_t end = 0;
    in_.seek(h, 0, 2, &end);
    in_.seek(h, 0, 0, nullptr);
    f.bytes.resize(static_cast<size_t>(end));
    int done = 0;
    while (done < end) {
      int n = in_.read(h, f.bytes.data() + done, std::min(32768, end - done));
      if (n <= 0) break;
      done += n;
    }
    f.bytes.resize(static_cast<size_t>(done));
    calls += 3 + done / 32768;
    files_[h] = std::move(f);
  }
  std::map<int, File> files_;
};

}  // namespace bench
