// cpyfil: copies one file or every file a wildcard name matches, into a
// file, a directory or a device, under names made from the target's
// templates; the copies keep the source's date and time.  A copy that fails
// part-way leaves no partial target behind.
#include <cstring>
#include <string>

#include "core/abort.h"
#include "core/doslayer.h"
#include "core/pool.h"
#include "core/text.h"
#include "doscmd/cmdguard.h"
#include "doscmd/doscmd.h"
#include "host/terminal/keyboard.h"
#include "storage/files/dbstate.h"
#include "ui/messages/message.h"

namespace doscmd {

namespace {

constexpr int kSkipMask = 0xDE;
constexpr int kChunkWords = 512;
constexpr int kSpareWords = 50;

bool same_name(const std::string& a, const std::string& b) {
  if (host::same_file(a.c_str(), b.c_str())) return true;
  return a.size() == b.size() && core::streq(a.data(), b.data(), static_cast<int>(a.size()));
}

// The target's name: the found name and extension under the templates.
std::string target_leaf(const char* name, const char* ext) {
  char tn[8], te[4];
  afnfix(tn, FINDWK.name_tmpl, name, 8);
  afnfix(te, FINDWK.ext_tmpl, ext, 4);
  std::string leaf = core::trimmed(tn, 8);
  std::string e = core::trimmed(te, 4);
  if (e != ".") leaf += e;
  return leaf;
}

// Shows the failure of an open or create: too many files, or the message
// with the sharing note.
void open_failed(int r, int message, const std::string& name) {
  if (r == -host::kErrTooManyOpen) {
    ui::errmsg(2048);
    return;
  }
  ui::errmsg(message);
  sharing_note();
  readonly_note(name);
}

// Removes a target that was created but not finished when the copy is left
// another way (Ctrl-Break while reading the console, say).  Declared before
// the target's handle, so the handle is closed first.
struct PartialTarget {
  std::string name;
  bool armed = false;
  PartialTarget() = default;
  PartialTarget(const PartialTarget&) = delete;
  PartialTarget& operator=(const PartialTarget&) = delete;
  ~PartialTarget() {
    if (armed) (void)core::ddelet(name.c_str());
  }
};

// Copies one file.  False when the copying must stop (a message was shown).
bool copy_one(const std::string& src, const std::string& tgt, bool device, PoolBlock& block,
              int bytes) {
  Handle in;
  in.h = core::dopen(src.c_str(), host::kAccessRead);
  if (in.h < 0) {
    open_failed(in.h, 2085, src);
    return false;
  }
  uint16_t date = 0, time = 0;
  bool stamped = host::dos().get_ftime(in.h, &date, &time) >= 0;
  PartialTarget partial;
  Handle out;
  out.h = core::dcreat(tgt.c_str(), 0);
  if (out.h < 0) {
    open_failed(out.h, 2086, tgt);
    return false;
  }
  uint16_t info = 0;
  if (host::dos().device_info(out.h, &info) >= 0 && (info & 0x80) != 0) device = true;
  partial.name = tgt;
  partial.armed = !device;

  ui::msgvar_text(1, tgt.data(), static_cast<int>(tgt.size()), 2084);
  ui::msgshw(2084);
  ui::rmcrlf();

  // A failed read, a short write or a failed close: the partial target goes.
  auto fail = [&]() {
    partial.armed = false;
    in.close();
    out.close();
    if (!device) (void)core::ddelet(tgt.c_str());
    ui::errmsg(2087);
    return false;
  };
  for (;;) {
    uint8_t* buf = core::blkptr(block.block);
    int got = core::dread(in.h, buf, bytes);
    // Ctrl-Break while the console was read: the abort, which takes the
    // partial target away.
    if (got < 0 && (host::break_flag() || host::input_ended())) core::abrtitd();
    if (got < 0) return fail();
    if (got == 0) break;
    int put = core::dwrite(out.h, buf, got);
    if (put != got) return fail();
  }
  in.close();
  partial.armed = false;
  if (stamped && !device) host::dos().set_ftime(out.h, date, time);
  if (record(out.close()) < 0) {
    if (!device) (void)core::ddelet(tgt.c_str());
    ui::errmsg(2087);
    return false;
  }
  return true;
}

void copy_files() {
  int count = CMDOPS.count;
  if (count != 2 && count != 3) {
    operr();
    return;
  }
  // 1. The source.
  if (!srcspec(1, false)) return;
  storage::FSpec& fs = storage::FSPEC;
  FindWk& fw = FINDWK;
  int st = 0;

  // 2. The target and its templates; no target means the current directory.
  char tdrive[2], tdir[64];
  if (count == 3 && !namecheck(2)) return;
  if (count == 3) core::parsf(operand(2), oplen(2), tdrive, tdir, fw.name_tmpl, fw.ext_tmpl, st);
  else core::parsf("????????.???", 12, tdrive, tdir, fw.name_tmpl, fw.ext_tmpl, st);
  if (st != 0) {
    operr();
    return;
  }
  fulldp(tdrive, tdir);
  if (core::lenb(fw.name_tmpl, 8) == 0 && core::lenb(fw.ext_tmpl, 4) == 0) {
    std::memcpy(fw.name_tmpl, "????????", 8);
    std::memcpy(fw.ext_tmpl, ".???", 4);
  }
  bldfull(fw.full, tdrive, tdir, fw.name_tmpl, fw.ext_tmpl);
  int tpos = after_last_bs(fw.full);

  // 3. An existing target: a device, or a directory to copy into.
  bool device = false;
  if (frstfx(fw.find, cstr80(fw.full).c_str(), 0xFF) == 0) {
    if (is_device(fw.find)) {
      device = true;
    } else {
      int isdir = 0;
      dirfix(fw.full, fw.find, isdir);
      if (isdir) {
        tpos = after_last_bs(fw.full);
        std::memcpy(fw.name_tmpl, "????????", 8);
        std::memcpy(fw.ext_tmpl, ".???", 4);
      }
    }
  }

  // 4. The copy buffer: what the pool has free, in whole 512-word pieces.
  int free_words = core::BUFTAB.capacity - core::BUFTAB.top;
  int words = (free_words - kSpareWords) / kChunkWords * kChunkWords;
  PoolBlock block;
  if (words > 0) core::nxtblk(block.block, words, 1);
  if (block.block == 0 || core::blkptr(block.block) == nullptr) {
    block.block = 0;
    int short_words = kSpareWords + kChunkWords - free_words;
    slot_number(0, 2LL * (short_words > 0 ? short_words : kChunkWords), 2257);
    ui::errmsg(2257);
    return;
  }
  int bytes = core::blkbytes(block.block);

  // 5. The source's first entry; a directory means its files.
  if (frstfx(fw.find, cstr80(fs.full).c_str(), 0xFF) != 0) {
    ui::errmsg(2077);
    return;
  }
  int isdir = 0;
  dirfix(fs.full, fw.find, isdir);
  if (isdir && frstfx(fw.find, cstr80(fs.full).c_str(), 0xFF) != 0) {
    ui::errmsg(2077);
    return;
  }

  // 6. Several sources need a target with wildcards.
  if (!wcfn(fw.full, core::lenb(fw.full, 80)) && wcfn(fs.full, core::lenb(fs.full, 80))) {
    ui::errmsg(2079);
    return;
  }
  int spos = after_last_bs(fs.full);
  const std::string sdir(fs.full, static_cast<size_t>(spos));
  const std::string tdirpart(fw.full, static_cast<size_t>(tpos));

  // 7. Every entry found.
  do {
    if ((fw.find.attr & kSkipMask) != 0) continue;
    core::abort_poll();
    std::string src = sdir + fw.find.name;
    split_found(fw.find.name, fs.name, fs.ext);
    ui::msgvar_text(0, src.data(), static_cast<int>(src.size()), 2084);
    std::string tgt = tdirpart + target_leaf(fs.name, fs.ext);
    if (eqvdbn(tgt.data(), static_cast<int>(tgt.size()))) {
      ui::errmsg(2089);
      return;
    }
    if (same_name(src, tgt)) {
      ui::errmsg(2088);
      return;
    }
    if (!copy_one(src, tgt, device, block, bytes)) return;
  } while (fndnxt(fw.find) == 0);
}

}  // namespace

void cpyfil() {
  copy_files();
  host::dos().disk_reset();
}

}  // namespace doscmd
