// chdriv: shows the current drive or selects another; the selection is read
// back, so a drive that does not exist is reported and not taken.
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"

namespace doscmd {

void chdriv(int n) {
  int count = CMDOPS.count;
  if (count == 1 && n == 2) {
    char text[2] = {static_cast<char>('A' + host::dos().get_drive()), ':'};
    ui::kelout(text, 2);
    ui::rmcrlf();
    return;
  }
  if (count != 1 && count != 2) {
    operr();
    return;
  }
  int token = n - 1;
  const char* op = operand(token);
  if (token < 0 || token >= count || oplen(token) != 2 || op[1] != ':') {
    operr();
    return;
  }
  int letter = op[0] >= 'a' && op[0] <= 'z' ? op[0] - 32 : op[0];
  if (letter < 'A' || letter > 'Z') {
    operr();
    return;
  }
  int drive = letter - 'A';
  int drives = host::dos().set_drive(drive);
  if (drives <= drive || host::dos().get_drive() != drive) ui::errmsg(2073);
}

}  // namespace doscmd
