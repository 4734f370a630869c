// The DOS environment of the program: its own list of NAME=value strings,
// separate from the host's environment.  Names are kept in upper case, as
// the DOS SET command stores them; setting an empty value removes a name.
#include <string>
#include <utility>
#include <vector>

#include "host/dos/dos.h"

namespace host {
namespace {

std::vector<std::pair<std::string, std::string>> g_env;

std::string env_name(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::string dos_getenv(const char* name) {
  std::string n = env_name(name);
  for (const auto& [k, v] : g_env)
    if (k == n) return v;
  return "";
}

void dos_setenv(const char* name, const std::string& value) {
  std::string n = env_name(name);
  if (n.empty() || n.find('=') != std::string::npos) return;
  for (auto it = g_env.begin(); it != g_env.end(); ++it) {
    if (it->first != n) continue;
    if (value.empty())
      g_env.erase(it);
    else
      it->second = value;
    return;
  }
  if (!value.empty()) g_env.emplace_back(n, value);
}

void reset_dos_env() { g_env.clear(); }

}  // namespace host
