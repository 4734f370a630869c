// wrcomp: the opening for change and the password of the writing
// companions.
#include "shell/companions/wrcomp.h"

#include <algorithm>
#include <cstring>

#include "core/chrtab.h"
#include "core/doslayer.h"
#include "core/shared.h"
#include "host/dos/dos.h"
#include "host/secret.h"
#include "shell/companions/companion.h"
#include "storage/catalog/catalog.h"
#include "storage/commit/cmpswp.h"
#include "storage/check/dbchk.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbfiles.h"
#include "storage/files/dbstate.h"

namespace shell {

namespace {

// `why` is converted with utf8 before printing, while `name` is printed exactly as the caller gave
// it.
void cannot_open(const std::string& name, const std::string& why, std::FILE* err) {
  std::fprintf(err, "qddefine: cannot open the database %s: %s\n", name.c_str(), utf8(why).c_str());
}

// Why the open of the files failed: each is tried as the open takes it
// (for change, denying all), which names the file and the reason.  "" when
// every file opens: then it was what they hold.
std::string why_not_opened() {
  // The first failure ends the search, so with files 1 and 3 both unusable only file 1 is
  // reported. A file that does open is closed at once, so the probe holds nothing when it returns.
  for (int d = 1; d <= 3; ++d) {
    std::string path = storage::dbfile(static_cast<char>('0' + d));
    int h = core::dopen(path.c_str(), core::kDbMode);
    if (h >= 0) {
      (void)core::dclose(h);
      continue;
    }
    // dopen hands back either a handle of 0 or more or a negated DOS error, hence -h here and in
    // the reason below.
    if (d == 3 && -h == host::kErrFileNotFound) continue;  // the open creates it
    return storage::dbwhy(-h, std::string("the ") + storage::kDbFileWhat[d] + " " + path, true, path);
  }
  return "";
}

// keyword(53) is the stored form of "no password"; start_up in define.cpp puts the same word into
// proven_pw.
bool is_none(const char pw[8]) { return core::streq(pw, core::keyword(53), 8); }

std::string damaged_reason(const std::string& name) {
  return "it is damaged (qddefine --check " + name + " lists the problems)";
}

}  // namespace

int wropen(const std::string& name, std::FILE* err) {
  const int len = static_cast<int>(name.size());
  // A name that dbfnam rejects ends here, before any file is tried, so the status is unusable and
  // not refused.
  if (storage::dbfnam(name.data(), len) != 0) {
    cannot_open(name, "\"" + name + "\" is not a database name (up to 7 characters, no extension)", err);
    return kCmpUnusable;
  }
  if (storage::dbopen(name.data(), len) == 0) {
    if (storage::cmpfinished())
      std::fprintf(err, "qddefine: an interrupted compaction of %s was finished first\n", name.c_str());
    // A database that fails the open's check is read only: no companion
    // changes it.
    if (storage::DBDAMG.damaged == 0) return kCmpDone;
    // The files are open at this point, and callers run wrclose only after kCmpDone, so this path
    // has to release them itself.
    storage::dbclos();
    cannot_open(name, damaged_reason(name), err);
    return kCmpRefused;
  }
  // This must come before the probe: why_not_opened sees only whether files open, so an unfinished
  // compaction with three openable files would be reported as damage.
  if (!storage::cmpwhy().empty()) {
    cannot_open(name, "an interrupted compaction cannot be finished: " + storage::cmpwhy(), err);
    return kCmpUnusable;
  }
  // dbopen forgot the name with the rest of the database.
  if (storage::dbfnam(name.data(), len) != 0) return kCmpUnusable;
  std::string why = why_not_opened();
  // The digit goes back to 1 after the probe has asked for files 1 to 3, whichever way the
  // function then leaves.
  storage::set_digit('1');
  if (!why.empty()) {
    cannot_open(name, why, err);
    return kCmpUnusable;
  }
  // Every file could be opened, so their contents are at fault: status 1, where a file that cannot
  // be opened gives 2.
  cannot_open(name, damaged_reason(name), err);
  return kCmpRefused;
}

void wrclose() { storage::dbclos(); }

PwNeed pwneed(int table) {
  // The owner password takes precedence: once it is set, no table's modify password is looked at.
  if (!is_none(storage::DBSTATE.owner_pw)) return PwNeed::kOwner;
  // The range test runs before modify_pw is indexed. Tables count from 1, so 0 (the whole
  // database) and numbers above count fall through to kNone.
  if (table >= 1 && table <= storage::RELTAB.count && !is_none(storage::RELTAB.modify_pw[table]))
    return PwNeed::kModify;
  return PwNeed::kNone;
}

bool pwmatch(const std::string& typed, const char stored[8]) {
  // This bound also keeps the memcpy below inside the 8 bytes of entry. "ABC" is compared as ABC
  // and five blanks, an empty text as eight blanks.
  if (typed.size() > 8) return false;
  char entry[8];
  std::memset(entry, ' ', sizeof entry);
  std::memcpy(entry, typed.data(), typed.size());
  bool same = core::streq(entry, stored, 8);
  std::memset(entry, 0, sizeof entry);
  return same;
}

int wrpass(const std::string& name, int table, std::FILE* err) {
  const PwNeed need = pwneed(table);
  if (need == PwNeed::kNone) return kCmpDone;
  // modify_pw can be indexed without another test because pwneed answers kModify only for a table
  // from 1 to count.
  const char* stored = need == PwNeed::kOwner ? storage::DBSTATE.owner_pw : storage::RELTAB.modify_pw[table];
  std::string what = need == PwNeed::kOwner ? "the owner password of " + name
                                            : "the modify password of table " +
                                                  storage::chkname(storage::RELTAB.name[table]) + " of " + name;
  std::string prompt = utf8(what);
  // Both texts begin with "the", so replacing one byte gives "The owner password of ..."; `what`
  // keeps its small letter for use inside the error messages.
  prompt[0] = 'T';
  prompt += ": ";
  std::string typed;
  host::SecretResult got = host::read_secret(kPasswordVariable, prompt.c_str(), typed);
  // The text is compared only if one was really read, and the result is kept because the next line
  // overwrites `typed`.
  bool granted = got == host::SecretResult::kRead && pwmatch(typed, stored);
  std::fill(typed.begin(), typed.end(), '\0');
  if (granted) return kCmpDone;
  switch (got) {
    case host::SecretResult::kNoTerminal:
      std::fprintf(err, "qddefine: %s needs %s: set %s or run it at a terminal; nothing changed\n",
                   name.c_str(), utf8(what).c_str(), kPasswordVariable);
      break;
    case host::SecretResult::kAbandoned:
      std::fprintf(err, "qddefine: no password given; nothing changed\n");
      break;
    // A correct password has already returned, so kRead here means that the text did not match.
    case host::SecretResult::kRead:
      std::fprintf(err, "qddefine: wrong password (%s); nothing changed\n", utf8(what).c_str());
      break;
  }
  // The database is still open after a refusal; the caller closes it with wrclose.
  return kCmpRefused;
}

}  // namespace shell
