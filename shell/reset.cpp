// reset_all: every subsystem's shared records back to their initial values,
// so each test starts from a clean program; the program itself starts from
// the same values (reset_records).
#include "shell/reset.h"

#include "core/doslayer.h"
#include "core/pool.h"
#include "define/define.h"
#include "define/rules.h"
#include "doscmd/doscmd.h"
#include "expr/expwrk.h"
#include "expr/fold.h"
#include "expr/gvar.h"
#include "host/keyboard.h"
#include "host/video.h"
#include "macros/keystrokes.h"
#include "macros/macro.h"
#include "shell/define.h"
#include "shell/globals.h"
#include "storage/btree.h"
#include "storage/dbstate.h"
#include "storage/rowstore.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/keystream.h"
#include "ui/menu.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "values/convert.h"
#include "values/settings.h"

namespace shell {

void reset_records() {
  storage::reset_pool();
  storage::reset_doslayer();
  storage::reset_dbstate();
  storage::reset_btree();
  storage::reset_rowstore();
  values::reset_settings();
  ui::reset_messages();
  // Message slots show typed values in their display form.
  ui::set_typed_formatter(values::msgfmt);
  ui::install_message_sink();
  ui::set_key_stream(&macros::KEYSTROKES);
  set_abort_hook(abort_cleanup);
  ui::reset_screen();
  ui::reset_menu();
  ui::reset_help();
  ui::reset_keyboard();
  macros::reset_macros();
  doscmd::reset_doscmd();
  define::reset_define();
  define::reset_rules();
  expr::reset_fold();
  expr::reset_gvar();
  expr::reset_expr();
  reset_shell();
}

void reset_all() {
  host::reset_keyboard();
  host::reset_video();
  reset_records();
  HOOKS = Hooks{};
  define::HANDBK = nullptr;
}

}  // namespace shell
