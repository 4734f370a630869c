// Recording the failure of a DOS call made straight to the host, the
// sharing-violation note after a failure, and 32-bit numbers in slots.
#include <cctype>
#include <string>

#include "core/doslayer.h"
#include "doscmd/doscmd.h"
#include "ui/message.h"

namespace doscmd {

int record(int r) {
  if (r < 0) storage::dos_fail(-r);
  return r;
}

void sharing_note() {
  if (storage::DOSERR.extended == host::kErrSharingViolation) ui::errmsg(2034);
}

void readonly_note(const std::string& name) {
  if (storage::DOSERR.extended != host::kErrAccessDenied) return;
  std::string drive = name.size() >= 2 && name[1] == ':'
                          ? name.substr(0, 2)
                          : std::string(1, static_cast<char>('A' + host::dos().get_drive())) + ":";
  if (!host::read_only_drive(drive[0])) return;
  drive[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  ui::msgvar_text(0, drive.data(), 2, 2295);
  ui::errmsg(2295);
}

void slot_number(int slot, long long value, int owner) {
  std::string d = std::to_string(value);
  ui::msgvar_text(slot, d.data(), static_cast<int>(d.size()), owner);
}

}  // namespace doscmd
