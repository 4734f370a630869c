// catwhy and the reason a failed open leaves: why the catalog file cannot
// be used, found by the check's own reading of the catalog, and why the
// last dbopen or dbmake failed, for the screen to show.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/doslayer.h"
#include "core/reset_registry.h"
#include "host/dos/dos.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfiles.h"
#include "storage/files/fctl.h"

namespace storage {

namespace {

std::string g_why;

// The length of a file of the set (through its handle when it is open), or
// "unknown" (the largest length, so that no check finds it short) when it
// cannot be opened.
int64_t length_of(char digit, int16_t open_handle) {
  if (open_handle >= 0) {
    int32_t size = core::dseek(open_handle, 0, 2);
    (void)core::dseek(open_handle, 0, 0);
    return size < 0 ? std::numeric_limits<int64_t>::max() : size;
  }
  std::string name = dbfile(digit);
  int h = core::dopen(name.c_str(), host::kAccessRead | host::kShareDenyNone);
  if (h < 0) return -h == host::kErrFileNotFound ? 0 : std::numeric_limits<int64_t>::max();
  int32_t size = core::dseek(h, 0, 2);
  (void)core::dclose(h);
  return size < 0 ? std::numeric_limits<int64_t>::max() : size;
}

void forget() { g_why.clear(); }

const bool kResetRegistered = core::register_reset(core::Layer::kStorage, "open_why", forget);

}  // namespace

std::string catwhy() {
  const core::DosErr kept = core::DOSERR;
  std::vector<uint8_t> catalog;
  const bool read = chkred(F1CTL.handle, catalog);
  const int64_t rows = length_of('2', F2CTL.handle), index = length_of('3', F3CTL.handle);
  core::DOSERR = kept;
  if (!read) return "";
  ChkRpt r;
  std::string why;
  if (!chkcat(catalog, rows, index, r, why)) return why;
  if (r.problems.empty()) return "";
  why = r.problems.front();
  if (r.problem_count > 1) why += " (and " + std::to_string(r.problem_count - 1) + " more)";
  return why;
}

const std::string& dbopen_why() { return g_why; }

void set_open_why(const std::string& why) { g_why = why; }

std::string file_why(char digit, bool change) {
  std::string path = dbfile(digit);
  return dbwhy(core::DOSERR.extended, std::string("the ") + kDbFileWhat[digit - '0'] + " " + path, change, path);
}

}  // namespace storage
