// The key-prompt and status lines record and its reset.
#include "core/reset_registry.h"
#include "core/text.h"
#include "ui/screen/screen.h"

namespace ui {

ScrTxt SCRTXT;

void reset_screen() {
  ScrTxt& s = SCRTXT;
  s.msg_used = 0;
  s.w2 = s.w3 = 0;
  s.code = 0;
  for (auto& line : s.lines) core::blank(line, 80);
  core::blank(s.status, 80);
  s.on_show = 1;
  s.built = 0;
}

}  // namespace ui

namespace ui {
namespace {
struct InitScreen {
  InitScreen() { reset_screen(); }
} g_init_screen;
}  // namespace
namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kUi, "screen", reset_screen);
}  // namespace

}  // namespace ui
