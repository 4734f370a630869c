// companion: start-up of the command-line companions and their dispatch.
// They need the character tables (collation of names and text keys), the
// settings file (type names, keywords, function names) and the buffer pool,
// but no screen: messages are switched off, so nothing waits for a key.
#include "shell/companions/companion.h"

#include <cstring>
#include <optional>

#include "define/session/definition.h"
#include "expr/store/chkexp.h"
#include "expr/eval/fold.h"
#include "expr/gvars/gvar.h"
#include "host/terminal/cp437.h"
#include "host/dos/dos.h"
#include "shell/define.h"
#include "shell/export/export.h"
#include "shell/globals.h"
#include "shell/reset.h"
#include "storage/check/dbchk.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "core/doslayer.h"
#include "core/dbstat.h"
#include "core/pool.h"
#include "ui/messages/message.h"

namespace shell {

std::string utf8(const std::string& cp437) {
  // Printable ASCII, as most texts are throughout, is the same in both.
  size_t plain = 0;
  while (plain < cp437.size() && static_cast<uint8_t>(cp437[plain]) >= 32 && static_cast<uint8_t>(cp437[plain]) < 127)
    ++plain;
  if (plain == cp437.size()) return cp437;
  std::string s;
  s.reserve(cp437.size() + 8);
  s.append(cp437, 0, plain);
  for (size_t i = plain; i < cp437.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(cp437[i]);
    if (c >= 32 && c < 127) s += cp437[i];
    else s += host::cp437_utf8(c);
  }
  return s;
}

bool hidden_table(const char name[8]) { return define::noshwn(name, 0); }

bool companion_start(std::string& why) {
  reset_records();
  core::DOSERR.version = host::kDosVersion;
  storage::DBSTATE.msg_switch = 0;
  try {
    int st = 0;
    ui::dfault(st);
    if (st != 0) {
      why = "the system file DEFAULT.MSG cannot be found or read";
      return false;
    }
    core::bfinit();
    if (load_settings() != 0) {
      why = "the settings file QUARO1.MSG cannot be found or read";
      return false;
    }
    expr::expset();
    // The predefined variables (TODAY, NOW, PI) exist here as in the
    // program, so a stored expression that names one loads.
    if (expr::gvstart() != 0) {
      why = "not enough memory for the expression variables";
      return false;
    }
  } catch (const core::AbortToMainMenu&) {
    why = "a system file cannot be found or read";
    return false;
  }
  storage::DBSTATE.msg_switch = 0;
  storage::set_chkexp(expr::chkexp);
  return true;
}

int companion(const std::string& command, bool all, const std::vector<std::string>& words, std::FILE* out,
              std::FILE* err, const LoadFlags& load_flags) {
  size_t want = command == "load" || command == "export" ? 3 : command == "dump" ? 2 : 1;
  if (words.size() != want) {
    std::fprintf(err, "qddefine: --%s wants %s (qddefine --help lists the options)\n", command.c_str(),
                 command == "export" ? "an engine, a database name and a file name"
                 : want == 3         ? "a database name, a table name and a CSV file (- for standard input)"
                 : want == 2 ? "a database name and a table name"
                             : "one database name");
    return 2;
  }
  std::string why;
  if (!companion_start(why)) {
    std::fprintf(err, "qddefine: %s\n", why.c_str());
    return 2;
  }
  // The commands that only read walk each file once from end to end:
  // a small cache serves them as well as a large one, whatever the size of
  // the database.
  const bool reads_only = command == "check" || command == "schema" || command == "dump";
  std::optional<host::FileCacheLimit> bound;
  if (reads_only) bound.emplace(host::kWalkCacheBytes);
  int code = 2;
  try {
    if (command == "check") code = chkdb(words[0], out, err);
    else if (command == "schema") code = schema(words[0], all, out, err);
    else if (command == "load") code = load(words[0], words[1], words[2], load_flags, out, err);
    else if (command == "export") code = exportdb(words[0], words[1], words[2], out, err);
    else if (command == "compact") code = compact(words[0], out, err);
    else code = dump(words[0], words[1], out, err);
  } catch (const core::AbortToMainMenu&) {
    std::fprintf(err, "qddefine: the work was broken off\n");
    code = 2;
    // A load broken off leaves the stored database as it was.
    if (command == "load") storage::dbclos();
  }
  storage::dbchk_close();
  std::fflush(out);
  return code;
}

}  // namespace shell
