// run_companion of companion_run.h.
#include "support/companion_run.h"

#include <cstdio>

#include "host/dos/dos.h"
#include "shell/companions/companion.h"
#include "ui/messages/msgctl.h"

namespace qdtest {
namespace {

// The whole of a temporary file, which is closed.
std::string take(std::FILE* f) {
  std::string s;
  // Besides going back to the first byte, this is the repositioning C requires between writing a
  // stream and reading it.
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace

CompanionRun run_companion(const std::string& command, const std::vector<std::string>& words, bool all,
                           const shell::LoadFlags& load_flags) {
  CompanionRun r;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) {
    if (out != nullptr) std::fclose(out);
    if (err != nullptr) std::fclose(err);
    r.err = "no temporary file for the output";
    return r;
  }
  // A companion's start forgets the paged message files without closing
  // them (a process runs one companion; its end closes them).  Here many
  // run in one process, so they are closed first.
  for (ui::MsgFile* f : {&ui::MSGCTL.prg, &ui::MSGCTL.lib}) {
    if (f->handle >= 0) (void)host::dos().close(f->handle);
    f->handle = -1;
  }
  r.status = shell::companion(command, all, words, out, err, load_flags);
  r.out = take(out);
  r.err = take(err);
  return r;
}

}  // namespace qdtest
