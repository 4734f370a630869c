// The registry of subsystem resets.
#include "core/reset_registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace core {

namespace {

struct Entry {
  Layer layer;
  const char* name;
  ResetFn fn;
};

// Built on first use: registrations run during static initialisation, in
// no fixed order across files.
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}

bool before(const Entry& a, const Entry& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  return std::strcmp(a.name, b.name) < 0;
}

}  // namespace

bool register_reset(Layer layer, const char* name, ResetFn fn) {
  std::vector<Entry>& list = entries();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [name](const Entry& e) { return std::strcmp(e.name, name) == 0; }),
             list.end());
  Entry add{layer, name, fn};
  list.insert(std::upper_bound(list.begin(), list.end(), add, before), add);
  return true;
}

void reset_registered() {
  for (const Entry& e : entries()) e.fn();
}

int registered_resets(const char* names[], int max) {
  int n = 0;
  for (const Entry& e : entries()) {
    if (n < max) names[n] = e.name;
    ++n;
  }
  return n;
}

}  // namespace core
