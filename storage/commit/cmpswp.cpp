// cmpswp: the marker of a compaction, the swap it commits and its finishing
// by whoever opens the database next (see cmpswp.h for why the order is
// safe).
#include "storage/commit/cmpswp.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/dbstat.h"
#include "core/doslayer.h"
#include "core/recfield.h"
#include "host/dos/dos.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"
#include "storage/files/fctl.h"

namespace storage {

namespace {

template <class Io>
constexpr void marker_fields(Io& io, char magic[8], CmpMarker& m, int32_t& check) {
  io.text(0, magic, 8);
  for (int d = 1; d <= 3; ++d) {
    io.i32(8 * d, m.size[d]);
    io.custom(
        8 * d + 4, 4, [&m, d](uint8_t* p) { core::put32(p, static_cast<int32_t>(m.crc[d])); },
        [&m, d](const uint8_t* p) { m.crc[d] = static_cast<uint32_t>(core::get32(p)); });
  }
  io.i32(32, check);
}
static_assert(core::packed_to(core::record_layout<kCmpMarkerBytes>([](auto& io) {
                                char magic[8] = {};
                                CmpMarker m;
                                int32_t check = 0;
                                marker_fields(io, magic, m, check);
                              }),
                              kCmpMarkerBytes));

constexpr int kChunk = 32768;  // a DOS transfer moves less than 64 KiB

// The table of the common CRC-32, and the seven more of the slice-by-8
// form (eight bytes a step).
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
CrcTables crc_tables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

// Size (and with `crc` the checksum) of the file `name`: 0, 1 when it does
// not exist, -1 when it cannot be read.
// Size (and with `crc` the checksum) of the open file `h`: 0, or -1 when
// it cannot be read.
int measure_open(int h, int32_t& size, uint32_t* crc) {
  size = core::dseek(h, 0, 2);
  if (size < 0 || core::dseek(h, 0, 0) != 0) return -1;
  if (crc == nullptr) return 0;
  std::vector<uint8_t> buf(kChunk);
  uint32_t c = 0;
  for (int32_t done = 0; done < size;) {
    int want = size - done < kChunk ? size - done : kChunk;
    int got = core::dread(h, buf.data(), want);
    if (got <= 0) return -1;
    c = crc32(buf.data(), static_cast<size_t>(got), c);
    done += got;
  }
  *crc = c;
  return 0;
}

int measure(const std::string& name, int32_t& size, uint32_t* crc) {
  int h = core::dopen(name.c_str(), host::kAccessRead | host::kShareDenyNone);
  if (h < 0) return -h == host::kErrFileNotFound ? 1 : -1;
  int rc = measure_open(h, size, crc);
  (void)core::dclose(h);
  return rc;
}

// Whether file `d` (the file `name`, or the open `held` when it is one)
// is what the marker says.
bool matches(const CmpMarker& m, int d, const std::string& name, bool verify, int held = -1) {
  int32_t size = -1;
  uint32_t crc = 0;
  uint32_t* sum = verify ? &crc : nullptr;
  if ((held >= 0 ? measure_open(held, size, sum) : measure(name, size, sum)) != 0) return false;
  return size == m.size[d] && (!verify || crc == m.crc[d]);
}

int failed(std::string& why, const std::string& what) {
  why = what;
  core::DBSTAT = core::kDbFileFailed;
  return -1;
}

}  // namespace

int cmpsum(const std::string& name, int32_t& size, uint32_t& crc) { return measure(name, size, &crc); }

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc) {
  static const CrcTables t = crc_tables();
  crc = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void encode_cmp_marker(const CmpMarker& m, std::span<uint8_t, kCmpMarkerBytes> image) {
  char magic[8];
  std::memcpy(magic, kCmpMagic, 8);
  CmpMarker fields = m;
  int32_t check = 0;
  {
    core::RecordWriter<kCmpMarkerBytes> w(image);
    marker_fields(w, magic, fields, check);
  }
  core::put32(image.data() + 32, static_cast<int32_t>(crc32(image.data(), 32)));
}

bool decode_cmp_marker(std::span<const uint8_t, kCmpMarkerBytes> image, CmpMarker& m) {
  char magic[8];
  int32_t check = 0;
  CmpMarker read;
  core::RecordReader<kCmpMarkerBytes> r(image);
  marker_fields(r, magic, read, check);
  if (std::memcmp(magic, kCmpMagic, 8) != 0) return false;
  if (static_cast<uint32_t>(check) != crc32(image.data(), 32)) return false;
  for (int d = 1; d <= 3; ++d)
    if (read.size[d] < 0) return false;
  m = read;
  return true;
}

std::string cmpnew(int digit) { return dbfile(static_cast<char>('0' + digit), "QDN"); }
std::string cmpmark() { return dbfile('0', "QDN"); }
std::string cmpmtmp() { return dbfile('0', "QD$"); }

CmpSeen cmpseen(CmpMarker& m) {
  const std::string name = cmpmark();
  int h = core::dopen(name.c_str(), host::kAccessRead | host::kShareDenyNone);
  if (h < 0) return -h == host::kErrFileNotFound ? CmpSeen::kNone : CmpSeen::kBroken;
  uint8_t image[kCmpMarkerBytes + 1];
  int got = core::dread(h, image, static_cast<int>(sizeof image));
  (void)core::dclose(h);
  if (got != kCmpMarkerBytes) return CmpSeen::kBroken;
  return decode_cmp_marker(std::span<const uint8_t, kCmpMarkerBytes>(image, kCmpMarkerBytes), m)
             ? CmpSeen::kPending
             : CmpSeen::kBroken;
}

int cmpfin(const CmpMarker& m, int16_t& catalog, bool verify, std::string& why) {
  core::DBSTAT = 0;
  // First every file is looked at, so that a swap that does not match the
  // marker changes nothing at all.
  constexpr int kOrder[3] = {2, 3, 1};  // the catalog last
  bool to_swap[4] = {};
  for (int d : kOrder) {
    const std::string fresh = cmpnew(d), old = dbfile(static_cast<char>('0' + d));
    const std::string what = std::string(kDbFileWhat[d]) + " " + old;
    int32_t size = -1;
    int there = measure(fresh, size, nullptr);
    if (there < 0) return failed(why, "the new " + std::string(kDbFileWhat[d]) + " " + fresh + " cannot be read");
    to_swap[d] = there == 0;
    // Swapped before: the file in place must be the new one.
    // (The old catalog is read through the caller's hold on it.)
    if (!to_swap[d] && !matches(m, d, old, verify, d == 1 ? catalog : -1))
      return failed(why, "the " + what + " is neither the old nor the compacted one");
    if (to_swap[d] && !matches(m, d, fresh, verify))
      return failed(why, "the new " + std::string(kDbFileWhat[d]) + " " + fresh + " is not the one written");
  }
  for (int d : kOrder) {
    // The hold on the old catalog ends just before its own turn.
    if (d == 1) (void)close_handle(catalog);
    if (!to_swap[d]) continue;
    const std::string fresh = cmpnew(d), old = dbfile(static_cast<char>('0' + d));
    if (core::drepla(fresh.c_str(), old.c_str()) != 0) {
      int32_t ignored = 0;
      // Another opener finishing the same swap may have moved it.
      if (measure(fresh, ignored, nullptr) == 1 && matches(m, d, old, false)) continue;
      return failed(why, dbwhy(core::DOSERR.extended, std::string("the ") + kDbFileWhat[d] + " " + old, true));
    }
  }
  // The swap is whole; a marker left by a failed delete finds nothing
  // more to do next time.
  (void)core::ddelet(cmpmark().c_str());
  return 0;
}

namespace {
std::string g_why;
bool g_finished = false;
}  // namespace

const std::string& cmpwhy() { return g_why; }
bool cmpfinished() { return g_finished; }

void cmprst() {
  g_why.clear();
  g_finished = false;
}

int cmpopn() {
  cmprst();
  std::string& why = g_why;
  CmpMarker m;
  switch (cmpseen(m)) {
    case CmpSeen::kNone:
      // What a compaction (or a table change written anew) that never
      // committed left beside the files goes.
      cmpclr();
      return 0;
    case CmpSeen::kBroken:
      (void)close_handle(F1CTL.handle);
      why = "the marker " + cmpmark() + " of an interrupted compaction cannot be read";
      core::DBSTAT = core::kDbFileFailed;
      return -1;
    case CmpSeen::kPending:
      break;
  }
  if (cmpfin(m, F1CTL.handle, true, why) != 0) {
    (void)close_handle(F1CTL.handle);
    return -1;
  }
  set_digit('1');
  int h = -1, status = 0;
  core::hdlopn(DBPATH.path, h, core::kDbMode, status);
  if (status != 0) {
    why = dbwhy(core::DOSERR.extended, "the catalog file " + dbfile('1'), true);
    core::DBSTAT = core::kDbFileFailed;
    return -1;
  }
  F1CTL.handle = static_cast<int16_t>(h);
  g_finished = true;
  return 1;
}

int cmpmrk(const CmpMarker& m) {
  uint8_t image[kCmpMarkerBytes];
  encode_cmp_marker(m, std::span<uint8_t, kCmpMarkerBytes>(image, kCmpMarkerBytes));
  const std::string temp = cmpmtmp(), mark = cmpmark();
  int h = core::dcreat(temp.c_str(), 0);
  if (h < 0) return -1;
  bool ok = core::dwrite(h, image, kCmpMarkerBytes) == kCmpMarkerBytes && core::dcommt(h) == 0;
  if (core::dclose(h) != 0) ok = false;
  if (ok && core::drepla(temp.c_str(), mark.c_str()) == 0) return 0;
  // A replace can fail after the marker took its name (the directory not
  // made durable): then this marker is there and the compaction committed
  // (the swap's own durable steps carry the marker's name with them).
  CmpMarker there;
  if (ok && cmpseen(there) == CmpSeen::kPending && std::memcmp(&there, &m, sizeof m) == 0) {
    (void)core::ddelet(temp.c_str());
    return 0;
  }
  (void)core::ddelet(temp.c_str());
  return -1;
}

void cmpclr() {
  for (int d = 1; d <= 3; ++d) (void)core::ddelet(cmpnew(d).c_str());
  (void)core::ddelet(cmpmtmp().c_str());
  (void)core::ddelet(cmpmark().c_str());
}

}  // namespace storage
