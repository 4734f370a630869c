// dffile: the files sub-menu: copy, rename, delete and type, each asking
// for its operands first.
#include "doscmd/dfmenu.h"
#include "doscmd/doscmd.h"
#include "ui/screen/screen.h"

namespace doscmd {

// Runs the menu in a loop until Esc or the last item ends it. Each choice prompts for its operands
// through dfask, which fills the token table in CMDOPS, then sets CMDOPS.count and calls the
// command, which reads its operands from there. Esc in a field skips both the command and dftail,
// and the menu is shown again.
void dffile() {
  static const int kItems[] = {2229, 2230, 2231, 2232, 2215};
  static const char* const kHelp[] = {"065", "065", "065", "065", "065"};
  const MenuSpec menu{2228, kItems, 5, 2234, kHelp};
  for (;;) {
    int choice = dfpick(menu);
    if (choice < 1 || choice > 4) return;
    dfstart();
    bool ok = true;
    switch (choice) {
      case 1:  // copy
        ok = dfask(2235, 10, 80, "059", 1, kOp1Unit) && dfask(2236, 13, 80, "059", 2, kOp2Unit);
        if (!ok) break;
        // The count includes the command word, token 0: an empty target gives 2, which cpyfil
        // takes as the current directory.
        CMDOPS.count = static_cast<int16_t>(oplen(2) == 0 ? 2 : 3);
        ui::apxclr(16, 25);
        cpyfil();
        break;
      case 2:  // rename
        ok = dfask(2237, 10, 80, "060", 1, kOp1Unit) && dfask(2238, 13, 80, "060", 2, kOp2Unit);
        if (!ok) break;
        CMDOPS.count = 3;
        ui::apxclr(16, 25);
        renfil();
        break;
      case 3:  // delete
        ok = dfask(2239, 10, 80, "061", 1, kOp1Unit);
        if (!ok) break;
        CMDOPS.count = 2;
        ui::apxclr(13, 25);
        delfil();
        break;
      case 4:  // type
        ok = dfask(2240, 10, 80, "062", 1, kOp1Unit);
        if (!ok) break;
        CMDOPS.count = 2;
        ui::apxclr(13, 25);
        type();
        break;
    }
    if (ok) dftail(true);
  }
}

}  // namespace doscmd
