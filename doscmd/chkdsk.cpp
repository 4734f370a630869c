// chkdsk: disk space of a drive and memory space, and the diagnostic words
// of the drive field (file handles, the buffer-pool report, the pool's peak
// and the diagnostics level).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/shared.h"
#include "core/pool.h"
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

long long clamp32(long long v) { return v > INT32_MAX ? INT32_MAX : v; }

// "KZ": how many handles can be had, by creating CON until a create fails.
void handles_report() {
  ui::rmcrlf();
  ui::kelout("File handles: ", 14);
  int got[20];
  int n = 0;
  while (n < 20) {
    int h = host::dos().create("CON", 0);
    if (h < 0) break;
    got[n++] = h;
    char text[8];
    std::snprintf(text, sizeof text, "%4d", h % 10000);
    ui::kelout(text, 4);
  }
  for (int i = 0; i < n; ++i) host::dos().close(got[i]);
  ui::rmcrlf();
}

// "WJ": the block table of the buffer pool.
void pool_report() {
  const core::BufTab& t = core::BUFTAB;
  ui::msgvar_int(0, t.highest, 2258);
  ui::msgvar_int(1, t.top, 2258);
  ui::msgvar_int(2, t.capacity, 2258);
  ui::msgvar_int(3, t.peak, 2258);
  ui::msgshw(2258);
  ui::msgshw(2259);
  ui::msgshw(2260);
  for (int b = 1; b <= t.highest && b <= core::kPoolBlocks; ++b) {
    const core::BufEntry& e = t.entry[b];
    ui::msgvar_int(0, b, 2261);
    ui::msgvar_int(1, e.first, 2261);
    ui::msgvar_int(2, e.items, 2261);
    ui::msgvar_int(3, e.size, 2261);
    ui::msgvar_int(4, e.first + e.items * e.size, 2261);
    ui::msgshw(2261);
  }
  ui::msgshw(2260);
}

// True when the operand was a diagnostic word (and its work is done).
bool diagnostic(const char* op, int len) {
  if (len < 2) return false;
  if (core::streq(op, "KZ", 2)) {
    handles_report();
    return true;
  }
  if (core::streq(op, "WJ", 2)) {
    pool_report();
    return true;
  }
  if (core::streq(op, "QZ", 2)) {
    core::BUFTAB.peak = 0;
    return true;
  }
  if (core::streq(op, "VJ", 2)) {
    std::string rest(op + 2, static_cast<size_t>(len - 2));
    size_t i = rest.find_first_not_of(' ');
    if (i != std::string::npos && rest[i] >= '0' && rest[i] <= '9') {
      long v = std::strtol(rest.c_str() + i, nullptr, 10);
      core::DEBUGL.level = static_cast<int16_t>(v > 32767 ? 32767 : v);
      core::DEBUGL.second = 2;
    }
    return true;
  }
  return false;
}

}  // namespace

void chkdsk() {
  int count = CMDOPS.count;
  int drive = 0;  // 0 = the current drive
  if (count == 2) {
    const char* op = operand(1);
    int len = oplen(1);
    if (diagnostic(op, len)) return;
    int letter = len >= 1 && op[0] >= 'a' && op[0] <= 'z' ? op[0] - 32 : (len >= 1 ? op[0] : 0);
    if (len != 2 || op[1] != ':' || letter < 'A' || letter > 'Z') {
      operr();
      return;
    }
    drive = letter - 'A' + 1;
  } else if (count != 1) {
    operr();
    return;
  }
  host::DiskFree df;
  if (record(host::dos().disk_free(drive, &df)) < 0) {
    ui::errmsg(2073);
    return;
  }
  long long cluster = static_cast<long long>(df.sectors_per_cluster) * df.bytes_per_sector;
  slot_number(0, clamp32(cluster * df.total_clusters), 2090);
  ui::msgshw(2090);
  slot_number(0, clamp32(cluster * df.free_clusters), 2091);
  ui::msgshw(2091);

  long long total = static_cast<long long>(host::bios_memory_kb()) * 1024;
  long long avail = host::largest_block();
  if (total > 0) {
    slot_number(0, clamp32(total), 2092);
    ui::msgshw(2092);
  }
  slot_number(0, clamp32(avail < 0 ? 0 : avail), 2093);
  ui::msgshw(2093);
  ui::rmcrlf();
}

}  // namespace doscmd
