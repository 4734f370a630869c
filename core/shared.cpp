// The shared display settings, diagnostics and settings-file tables.
#include "core/shared.h"

#include <cstring>

#include "core/reset_registry.h"
#include "core/text.h"

namespace core {

Colors COLORS;
DebugL DEBUGL;

SpChar SPCHAR;
char TYPNAM[9][8];
int16_t TYPNAM_WIDTH = 8;
char RESWRD[kMaxReserved][8];
int16_t RESWRD_COUNT = 0;
char KEYWRD[kMaxKeywords][8];
uint8_t KEYWRD_COUNT = 0;
char OPWORD[kOpWords][8];
int16_t OPWORD_COUNT = 0;
char SECT7[14][8];

namespace {
const char kBlank8[9] = "        ";
}

const char* keyword(int n) {
  if (n < 1 || n > kMaxKeywords) return kBlank8;
  return KEYWRD[n - 1];
}

// The value words of SPCHAR before the settings file names them.
void reset_spchar() {
  static const int16_t kValues[6] = {' ', ',', '$', ';', '"', '+'};
  core::blank(&SPCHAR.name[0][0], sizeof SPCHAR.name);
  std::memcpy(SPCHAR.value, kValues, sizeof kValues);
}

// Blank tables, as before the settings file is read.  Keywords 37 to 39 have
// built-in texts until the settings file replaces them.
void reset_setting_tables() {
  reset_spchar();
  core::blank(&TYPNAM[0][0], sizeof TYPNAM);
  TYPNAM_WIDTH = 8;
  core::blank(&RESWRD[0][0], sizeof RESWRD);
  RESWRD_COUNT = 0;
  core::blank(&KEYWRD[0][0], sizeof KEYWRD);
  core::setfield(KEYWRD[36], 8, "Exists");
  core::setfield(KEYWRD[37], 8, "Fails");
  core::setfield(KEYWRD[38], 8, "Contains");
  KEYWRD_COUNT = 0;
  core::blank(&OPWORD[0][0], sizeof OPWORD);
  OPWORD_COUNT = 0;
  core::blank(&SECT7[0][0], sizeof SECT7);
}

void reset_globals() {
  COLORS = Colors{};
  DEBUGL = DebugL{};
  reset_setting_tables();
}

namespace {
const bool kResetRegistered = core::register_reset(core::Layer::kCore, "globals", reset_globals);
}  // namespace

}  // namespace core
