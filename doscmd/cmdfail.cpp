// Recording the failure of a DOS call made straight to the host, the
// sharing-violation note after a failure, and 32-bit numbers in slots.
#include <string>

#include "core/doslayer.h"
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"

namespace doscmd {

int record(int r) {
  if (r < 0) core::dos_fail(-r);
  return r;
}

void sharing_note() {
  if (core::DOSERR.extended == host::kErrSharingViolation) ui::errmsg(2034);
}

void readonly_note(const std::string& name) {
  if (core::DOSERR.extended == host::kErrAccessDenied) ui::rodrv(name);
}

void slot_number(int slot, long long value, int owner) {
  std::string d = std::to_string(value);
  ui::msgvar_text(slot, d.data(), static_cast<int>(d.size()), owner);
}

}  // namespace doscmd
