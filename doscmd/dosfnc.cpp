// dosfnc: the DOS-functions menu, leading to the files, directories and
// drives sub-menus.
#include "doscmd/dfmenu.h"
#include "doscmd/doscmd.h"

namespace doscmd {

void dosfnc() {
  static const int kItems[] = {2221, 2222, 2223, 2224};
  static const char* const kHelp[] = {"050", "051", "052", "053"};
  const MenuSpec menu{2220, kItems, 4, 0, kHelp};
  for (;;) {
    switch (dfpick(menu)) {
      case 1: dffile(); break;
      case 2: dfdir(); break;
      case 3: dfdrv(); break;
      default: return;
    }
  }
}

}  // namespace doscmd
