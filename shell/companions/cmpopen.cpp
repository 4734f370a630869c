// cmpopen: the companions' opening of a database, with the reason for a
// failure printed the same way by each of them.
#include "shell/companions/companion.h"

namespace shell {

bool cmpopen(const std::string& name, storage::DbImage& img, std::FILE* err, bool streamed) {
  std::string why;
  if (storage::dbchk_open(name.data(), static_cast<int>(name.size()), img, why, streamed)) return true;
  std::fprintf(err, "qddefine: cannot open the database %s: %s\n", name.c_str(), utf8(why).c_str());
  return false;
}

// The failure flags live in img, so the answer still holds after dbchk_close, which chkdb calls
// first; the files themselves stay as they are, open or closed.
bool cmpread(const std::string& name, const storage::DbImage& img, std::FILE* err) {
  // Slots count from 1, and the first failed file ends the loop, so one line is printed even when
  // several failed.
  for (int d = 1; d <= 3; ++d)
    if (img.failed[d]) {
      std::fprintf(err, "qddefine: cannot open the database %s: the %s %s cannot be read\n", name.c_str(),
                   storage::kDbFileWhat[d], utf8(img.path[d]).c_str());
      return false;
    }
  return true;
}

bool cmpcat(const std::string& name, const storage::DbImage& img, storage::ChkRpt& r, std::FILE* err) {
  std::string why;
  bool ok = storage::chkcat(img, r, why);
  // Success takes both: chkcat can return true and still leave catalog_read false.
  if (ok && r.catalog_read) return true;
  storage::dbchk_close();
  // When chkcat itself failed, why already holds its reason and must not be overwritten.
  if (ok) why = "its catalog is damaged (qddefine --check lists the problems)";
  std::fprintf(err, "qddefine: cannot read the database %s: %s\n", name.c_str(), utf8(why).c_str());
  return false;
}

}  // namespace shell
