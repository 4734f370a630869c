// renfil: renames one file or every file a wildcard name matches, within
// its directory, under names made from the new name's templates.  A
// directory named without wildcards gets its new name too.
#include <cstring>
#include <string>

#include "core/abort.h"
#include "core/doslayer.h"
#include "core/text.h"
#include "doscmd/doscmd.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

constexpr int kSkipMask = 0xDE;
// A directory named on its own is renamed; wildcards never match one.
constexpr int kSkipMaskOne = kSkipMask & ~host::kAttrDirectory;

void rename_files() {
  if (CMDOPS.count != 3) {
    operr();
    return;
  }
  if (!srcspec(1, false)) return;
  storage::FSpec& fs = storage::FSPEC;
  FindWk& fw = FINDWK;
  int st = 0;
  int spos = after_last_bs(fs.full);
  const std::string dirpart(fs.full, static_cast<size_t>(spos));

  // The new name stays in the source's directory.
  char tdrive[2], tdir[64];
  if (!namecheck(2)) return;
  core::parsf(operand(2), oplen(2), tdrive, tdir, fw.name_tmpl, fw.ext_tmpl, st);
  if (st != 0 || core::lenb(tdrive, 2) != 0 || core::lenb(tdir, 64) != 0) {
    operr();
    return;
  }
  if (core::lenb(fw.name_tmpl, 8) == 0) std::memcpy(fw.name_tmpl, "????????", 8);
  if (core::lenb(fw.ext_tmpl, 4) == 0) std::memcpy(fw.ext_tmpl, ".???", 4);
  {
    std::string t = dirpart + core::trimmed(fw.name_tmpl, 8) + core::trimmed(fw.ext_tmpl, 4);
    core::setfield(fw.full, 80, t.data(), static_cast<int>(t.size()));
  }
  if (!wcfn(fw.full, core::lenb(fw.full, 80)) && wcfn(fs.full, core::lenb(fs.full, 80))) {
    ui::errmsg(2079);
    return;
  }
  if (record(host::dos().find_first(cstr80(fs.full).c_str(), 0xFF, &fw.find)) < 0) {
    ui::errmsg(2077);
    return;
  }
  const int skip = wcfn(fs.full, core::lenb(fs.full, 80)) ? kSkipMask : kSkipMaskOne;
  bool any = false;
  do {
    if ((fw.find.attr & skip) != 0) continue;
    any = true;
    core::abort_poll();
    std::string src = dirpart + fw.find.name;
    char name[8], ext[4], tn[8], te[4];
    split_found(fw.find.name, name, ext);
    afnfix(tn, fw.name_tmpl, name, 8);
    afnfix(te, fw.ext_tmpl, ext, 4);
    std::string tgt = dirpart + core::trimmed(tn, 8);
    std::string e = core::trimmed(te, 4);
    if (e != ".") tgt += e;
    ui::msgvar_text(0, src.data(), static_cast<int>(src.size()), 2080);
    if (eqvdbn(src.data(), static_cast<int>(src.size()))) {
      ui::errmsg(2083);
      return;
    }
    if (record(host::dos().rename(src.c_str(), tgt.c_str())) < 0) {
      ui::msgvar_text(0, src.data(), static_cast<int>(src.size()), 2263);
      ui::msgvar_text(1, tgt.data(), static_cast<int>(tgt.size()), 2263);
      ui::errmsg(2263);
      sharing_note();
      readonly_note(src);
      return;
    }
    ui::msgvar_text(1, tgt.data(), static_cast<int>(tgt.size()), 2080);
    ui::msgshw(2080);
    ui::rmcrlf();
  } while (fndnxt(fw.find) == 0);
  // Only hidden or system entries (or directories, for a wildcard) matched.
  if (!any) ui::errmsg(2077);
}

}  // namespace

void renfil() {
  rename_files();
  host::dos().disk_reset();
}

}  // namespace doscmd
