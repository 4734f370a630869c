// rmrule: removes a rule the user chooses, after a yes/no question whose
// default is no.
#include "define/rules/rules.h"
#include "define/rules/rulext.h"
#include "ui/menus/dialog.h"
#include "ui/help/help.h"
#include "ui/messages/message.h"
#include "ui/screen/screen.h"

namespace define {

void rmrule() {
  gtrule();
  if (RULST.ruleNo == 0) return;
  ui::bld24(32);
  for (;;) {
    ui::apxclr(19, 19);
    ui::setcur(19, 1);
    // The question names the rule: its chooser has gone from the screen.
    ui::msgvar_int(0, RULST.ruleNo, 275);
    ui::msgshw(275);
    int answer = 0, result = 0;
    ui::yesno(answer, result);
    if (result == 1) {
      ui::apxhlp("149", 0, 0, 0);
      continue;
    }
    if (result == 3) {
      rllist();
      continue;
    }
    ui::apxclr(19, 19);
    if (result == 0 && answer == 1) dlrule();
    return;
  }
}

}  // namespace define
