// rodrv: the note that a name lies on the read-only drive that holds the
// program's own files (message 2295 with the drive), for every command that
// would write there.
#include <cctype>
#include <string>

#include "host/dos/dos.h"
#include "ui/messages/message.h"

namespace ui {

bool rodrv(const std::string& name) {
  std::string drive = name.size() >= 2 && name[1] == ':'
                          ? name.substr(0, 2)
                          : std::string(1, static_cast<char>('A' + host::dos().get_drive())) + ":";
  if (!host::read_only_drive(drive[0])) return false;
  drive[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  msgvar_text(0, drive.data(), 2, 2295);
  errmsg(2295);
  return true;
}

}  // namespace ui
