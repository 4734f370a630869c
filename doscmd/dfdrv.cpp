// dfdrv: the drives sub-menu: change or show the drive, and disk and
// memory information.
#include "doscmd/dfmenu.h"
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"

namespace doscmd {

void dfdrv() {
  static const int kItems[] = {2213, 2214, 2215};
  static const char* const kHelp[] = {"067", "067", "067"};
  const MenuSpec menu{2212, kItems, 3, 2216, kHelp};
  for (;;) {
    int choice = dfpick(menu);
    if (choice < 1 || choice > 2) return;
    dfstart();
    if (choice == 1) {
      // The typed drive is the command word (token 0).
      if (!dfask(2217, 10, 2, "063", 0, kOp1Unit)) continue;
      CMDOPS.count = 1;
      ui::rmcrlf();
      chdriv(oplen(0) == 0 ? 2 : 1);
    } else {
      if (!dfask(2217, 10, 2, "064", 1, kOp1Unit)) continue;
      CMDOPS.count = static_cast<int16_t>(oplen(1) == 0 ? 1 : 2);
      ui::rmcrlf();
      chkdsk();
    }
    dftail(true);
  }
}

}  // namespace doscmd
