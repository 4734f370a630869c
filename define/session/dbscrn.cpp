// DBSCRN: opens or creates a database and checks its owner password.
// Creating never touches a file that exists; whatever this routine opened
// is closed again when it does not grant access.
#include <cctype>
#include <cstring>
#include <string>

#include "define/session/definition.h"
#include "core/shared.h"
#include "host/dos/dos.h"
#include "storage/catalog/catalog.h"
#include "storage/check/dbchk.h"
#include "storage/check/dbdamg.h"
#include "storage/files/dbfile.h"
#include "storage/files/dbstate.h"
#include "ui/help/help.h"
#include "ui/input/input.h"
#include "ui/messages/message.h"
#include "ui/input/readpw.h"
#include "ui/screen/screen.h"
#include "core/text.h"

namespace define {

namespace {

constexpr int kAttempts = 3;

// Why a database name is refused, one message per kind of fault: a drive
// that is not there (370), a blank (2296, as for every name), a character
// no DOS name may hold, wherever it stands (365, the character in slot 0),
// no base name (368), an extension
// (364), more than 7 characters (363), a directory too long for the name
// field (369).  6 when none of these fits.
int refusal_message(const char* name, int len) {
  int at = 0;
  if (len >= 2 && name[1] == ':') {
    const char letter = name[0];
    if (!std::isalpha(static_cast<unsigned char>(letter)) || host::mount_point(letter).empty()) {
      char drive[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), ':'};
      ui::msgvar_text(0, drive, 2, 370);
      return 370;
    }
    at = 2;
  }
  int base = at;
  for (int i = at; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\\') {
      base = i + 1;
    } else if (c == ' ') {
      return 2296;  // a gap left in the field
    } else if (c != '.' && !host::dos_name_char(c)) {
      ui::msgvar_text(0, &name[i], 1, 365);
      return 365;
    }
  }
  const char* b = name + base;
  const int blen = len - base;
  const void* dot = std::memchr(b, '.', static_cast<size_t>(blen));
  if (blen == 0 || b[0] == '.') return 368;
  if (dot != nullptr) return 364;
  if (blen > 7) return 363;
  if (base - at > 63) return 369;
  return 6;
}

// The new database: no owner password, no table passwords; written at once.
void initialise_new() {
  storage::DbState& s = storage::DBSTATE;
  const char* none = core::keyword(53);
  std::memcpy(s.owner_pw, none, 8);
  for (int t = 1; t <= storage::kMaxTables; ++t) {
    std::memcpy(storage::RELTAB.read_pw[t], none, 8);
    std::memcpy(storage::RELTAB.modify_pw[t], storage::RELTAB.read_pw[t], 8);
  }
  s.changed = 1;
  storage::dbflsh(1);
}

// The owner-password prompt; 0 = proven, 2 = refused or abandoned.
int ask_password() {
  storage::DbState& s = storage::DBSTATE;
  const ui::KeyCod& kc = ui::KEYCOD;
  int failed = 0;
  for (;;) {
    ui::apxclr(1, 23);
    ui::bld24(27);
    ui::bottom();
    ui::setcur(2, 1);
    ui::msgshw(8);
    char entry[8];
    core::blank(entry, 8);
    int len = 0, key = 0;
    ui::readpw(entry, 8, len, key, static_cast<uint8_t>(core::COLORS.attr));
    if (key == kc.esc) return 2;
    if (key == kc.f[10]) {
      ui::apxhlp("070", 0, 0, 0);
      continue;
    }
    if (key != 0) {
      ui::beep();
      continue;
    }
    if (core::streq(entry, s.owner_pw, 8)) {
      std::memcpy(s.proven_pw, s.owner_pw, 8);
      std::memset(entry, 0, sizeof entry);
      return 0;
    }
    if (++failed >= kAttempts) {
      ui::errmsg(9);
      return 2;
    }
    ui::errmsg(10);
  }
}

}  // namespace

void DBSCRN(const char* name, int mode, int& status) {
  storage::DbState& s = storage::DBSTATE;
  status = 0;
  int len = core::lenb(name, 80);
  // A name that cannot be a database name says why before anything else.
  if (const int fault = refusal_message(name, len); fault != 6) {
    storage::dbclos();
    ui::errmsg(fault);
    status = 1;
    return;
  }
  int result = 0;
  // A database still open is closed by the open or create below (its open
  // flag is left as it is, so nothing of it is lost or left open).
  if (mode & 1) {
    result = storage::dbexst(name, len);
    if (result == 1) {
      ui::errmsg(5);
      status = 1;
      return;
    }
    if (result == 0) result = storage::dbmake(name, len);
  } else {
    result = storage::dbopen(name, len);
  }
  s.msg_switch = 1;
  s.setting_b = 1;
  s.setting_a = 0;
  if (result != 0) {
    // The reason the open left, as --check gives it, before the close
    // forgets it.
    const std::string why = storage::dbopen_why();
    storage::dbclos();
    if (result == 1 && !why.empty()) {
      ui::msgvar_text(0, why.data(), static_cast<int>(why.size()), 360);
      ui::errmsg(360);
    } else {
      ui::errmsg(result == 2 ? refusal_message(name, len) : 7);
    }
    status = 1;
    return;
  }
  if (mode & 1) initialise_new();
  const char* none = core::keyword(53);
  if (!core::streq(s.owner_pw, s.proven_pw, 8) && !core::streq(s.owner_pw, none, 8)) {
    status = ask_password();
    if (status != 0) {
      storage::dbclos();
      return;
    }
  }
  // A database that failed the open's check is open for reading only.
  if (storage::DBDAMG.damaged != 0) storage::dbdmsg();
}

}  // namespace define
