// afnfix: a wildcard name template applied to a name ("?" keeps the name's
// character, anything else is taken from the template).
#include "doscmd/doscmd.h"

namespace doscmd {

void afnfix(char* out, const char* tmpl, const char* name, int n) {
  for (int i = 0; i < n; ++i) out[i] = tmpl[i] == '?' ? name[i] : tmpl[i];
}

}  // namespace doscmd
