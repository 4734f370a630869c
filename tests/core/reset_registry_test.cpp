// The reset registry: lower layers reset first, a name registered again
// replaces its first registration, and every registered reset runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reset_registry.h"

namespace {

std::vector<std::string> g_ran;

void ran_shell() { g_ran.push_back("t-shell"); }
void ran_core() { g_ran.push_back("t-core"); }
void ran_ui_b() { g_ran.push_back("t-ui-b"); }
void ran_ui_a() { g_ran.push_back("t-ui-a"); }
void ran_ui_a_again() { g_ran.push_back("t-ui-a again"); }

TEST(ResetRegistry, RunsLowerLayersFirstThenByNameAndOnceEach) {
  core::register_reset(core::Layer::kShell, "t-shell", ran_shell);
  core::register_reset(core::Layer::kUi, "t-ui-b", ran_ui_b);
  core::register_reset(core::Layer::kUi, "t-ui-a", ran_ui_a);
  core::register_reset(core::Layer::kCore, "t-core", ran_core);
  core::register_reset(core::Layer::kUi, "t-ui-a", ran_ui_a_again);
  g_ran.clear();
  core::reset_registered();
  const std::vector<std::string> want = {"t-core", "t-ui-a again", "t-ui-b", "t-shell"};
  EXPECT_EQ(g_ran, want);

  // The names come out in the same order, and the layers never go down.
  const char* names[256];
  int n = core::registered_resets(names, 256);
  ASSERT_LE(n, 256);
  std::vector<std::string> ours;
  for (int i = 0; i < n; ++i) {
    std::string s = names[i];
    if (s.rfind("t-", 0) == 0) ours.push_back(s);
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"t-core", "t-ui-a", "t-ui-b", "t-shell"}));
}

}  // namespace
