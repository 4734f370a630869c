// A command-line companion run in process, its output and reasons caught.
#pragma once

#include <string>
#include <vector>

#include "shell/companions/companion.h"

namespace qdtest {

struct CompanionRun {
  int status = -1;  // the exit status (-1: not run)
  std::string out;  // what it printed
  std::string err;  // the reasons it gave
};

// Runs companion `command` ("check", "schema" or "dump") on `words`.
CompanionRun run_companion(const std::string& command, const std::vector<std::string>& words,
                           bool all = false, const shell::LoadFlags& load_flags = {});

}  // namespace qdtest
