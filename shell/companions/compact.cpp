// compact: --compact NAME.  Opens the database for change, takes the owner
// password, checks the database (damage is never carried into the new
// files), measures the room the new files need, then compacts it and says
// what it gave back.
#include <cstdio>
#include <string>

#include "host/dos/dos.h"
#include "host/secret.h"
#include "shell/companions/companion.h"
#include "shell/companions/wrcomp.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/commit/dbcmpt.h"
#include "storage/files/dbstate.h"

namespace shell {

namespace {

// Progress lines go to a terminal only, and only for a large database.
constexpr int64_t kProgressFrom = 50000;
std::FILE* g_progress = nullptr;

void progress(int t, int64_t done, int64_t rows) {
  if (g_progress == nullptr) return;
  std::fprintf(g_progress, "\rqddefine: %s: %lld of %lld rows", utf8(storage::chkname(storage::RELTAB.name[t])).c_str(),
               static_cast<long long>(done), static_cast<long long>(rows));
  if (done == rows) std::fputc('\n', g_progress);
  std::fflush(g_progress);
}

// Free bytes on the database's drive; -1 when DOS cannot tell, or when it
// reports the most it can (the real free space may be larger).
int64_t free_bytes() {
  char letter = storage::DBPATH.path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return -1;
  host::DiskFree df;
  if (host::dos().disk_free(letter - 'A' + 1, &df) < 0) return -1;
  if (df.free_clusters == 0xFFFF) return -1;
  return int64_t{df.free_clusters} * df.sectors_per_cluster * df.bytes_per_sector;
}

}  // namespace

int compact(const std::string& name, std::FILE* out, std::FILE* err) {
  int st = wropen(name, err);
  if (st != kCmpDone) return st;
  st = wrpass(name, 0, err);
  if (st != kCmpDone) {
    wrclose();
    return st;
  }
  storage::DbImage img;
  if (!storage::dbimage(img, true, true)) {
    wrclose();
    std::fprintf(err, "qddefine: cannot read the database %s\n", name.c_str());
    return kCmpUnusable;
  }
  storage::ChkRpt r;
  r.keep_keys = true;  // the indexes are built again from the same keys
  std::string why;
  const bool checked = storage::dbchk(img, r, why);
  // A read that failed on the way is no check.
  if (!cmpread(name, img, err)) {
    wrclose();
    return kCmpUnusable;
  }
  if (!checked || r.problem_count > 0) {
    wrclose();
    std::fprintf(err,
                 "qddefine: the database %s has problems and is not compacted (qddefine --check %s lists "
                 "them); nothing changed\n",
                 name.c_str(), name.c_str());
    return kCmpRefused;
  }
  // Room for the new files beside the old ones, with a margin.
  const int64_t need = storage::cmpneed(img, r) * 11 / 10 + 65536;
  const int64_t room = free_bytes();
  if (room >= 0 && room < need) {
    wrclose();
    std::fprintf(err,
                 "qddefine: not enough free disk space to compact %s: the new files need up to %lld bytes, "
                 "%lld are free; nothing changed\n",
                 name.c_str(), static_cast<long long>(need), static_cast<long long>(room));
    return kCmpRefused;
  }

  g_progress = r.rows >= kProgressFrom && host::is_terminal(err) ? err : nullptr;
  storage::CmpMarker made;
  int rc = storage::dbcmpt(img, r, progress, made, why);
  g_progress = nullptr;
  wrclose();
  if (rc < 0) {
    std::fprintf(err, "qddefine: cannot compact %s: %s; nothing changed\n", name.c_str(), utf8(why).c_str());
    return kCmpRefused;
  }
  if (rc > 0) {
    std::fprintf(err,
                 "qddefine: %s is compacted, but the new files could not all take their places (%s); "
                 "the next open of the database (or --compact %s) finishes it\n",
                 name.c_str(), utf8(why).c_str(), name.c_str());
    return kCmpRefused;
  }
  std::fprintf(out, "%s: %d tables, %lld rows; row file %zu \u2192 %d bytes, index file %zu \u2192 %d bytes\n",
               name.c_str(), r.tables, static_cast<long long>(r.rows), static_cast<size_t>(img.size(2)), made.size[2],
               static_cast<size_t>(img.size(3)), made.size[3]);
  return kCmpDone;
}

}  // namespace shell
