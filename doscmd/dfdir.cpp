// dfdir: the directories sub-menu: change, list, make and remove a
// directory.
#include "doscmd/dfmenu.h"
#include "doscmd/doscmd.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace doscmd {

void dfdir() {
  static const int kItems[] = {2243, 2244, 2245, 2246, 2215};
  static const char* const kHelp[] = {"066", "066", "066", "066", "066"};
  static const char* const kFieldHelp[] = {"055", "056", "057", "058"};
  const MenuSpec menu{2242, kItems, 5, 2233, kHelp};
  for (;;) {
    int choice = dfpick(menu);
    if (choice < 1 || choice > 4) return;
    dfstart();
    int prompt = choice <= 2 ? 2247 : 2248;
    if (!dfask(prompt, 10, 66, kFieldHelp[choice - 1], 1, kOp1Unit)) continue;
    CMDOPS.count = static_cast<int16_t>(oplen(1) == 0 ? 1 : 2);
    switch (choice) {
      case 1:
        ui::rmcrlf();
        chgdir();
        break;
      case 2: {
        ui::apxclr(13, 25);
        int saved = LSTCTL.page;
        if (LSTCTL.page > 18) LSTCTL.page = 18;
        try {
          dirlst();
        } catch (...) {
          LSTCTL.page = static_cast<int16_t>(saved);
          throw;
        }
        LSTCTL.page = static_cast<int16_t>(saved);
        // The count of files and the free bytes end the listing on the
        // bottom rows: lifted above the key prompt, the menu box in place.
        lift_output();
        break;
      }
      case 3:
        ui::rmcrlf();
        makdir();
        break;
      case 4:
        ui::rmcrlf();
        rmvdir();
        break;
    }
    dftail(false);
  }
}

}  // namespace doscmd
