// load_settings: reads the settings file QUARO1.MSG (type names, keywords,
// words of the expression language, reserved words, date, time and currency
// settings).  Every header count is checked before its section is read.
#include <cstring>

#include "core/doslayer.h"
#include "core/le.h"
#include "core/text.h"
#include "host/dos/dos.h"
#include "shell/globals.h"
#include "ui/messages/message.h"
#include "values/settings.h"

namespace shell {

namespace {

constexpr int kHeaderWords = 14;
constexpr int kWorkBytes = core::kMaxKeywords * 8;  // the largest section

struct Loader {
  int handle = -1;
  int16_t h[kHeaderWords] = {};
  uint8_t work[kWorkBytes] = {};
  int failure = 0;  // message number, 0 while all is well

  // One read of exactly `count` bytes into `out`; a short read fails.
  bool read(void* out, int count) {
    if (failure) return false;
    if (count == 0) return true;
    if (core::dread(handle, out, count) != count) {
      failure = 2252;
      return false;
    }
    return true;
  }
  // A header value outside its check fails before its section is read.
  bool check(bool ok) {
    if (failure) return false;
    if (!ok) failure = 2253;
    return ok;
  }
  bool in(int k, int lo, int hi) { return check(h[k] >= lo && h[k] <= hi); }
  // Reads a section of `count` names of 8 bytes into a table of rows of 8.
  bool names(char (*table)[8], int count) {
    if (!read(work, count * 8)) return false;
    std::memcpy(table, work, static_cast<size_t>(count) * 8);
    return true;
  }
  bool skip(int count) { return read(work, count); }
};

// Each "name=c" entry gives its character to the value word and keeps only
// the name.
void spchar_values() {
  for (int e = 0; e < 6; ++e) {
    char* p = core::SPCHAR.name[e];
    int eq = 0;
    while (eq < 8 && p[eq] != '=') ++eq;
    if (eq == 8) continue;
    p[eq] = ' ';
    if (eq + 1 < 8) {
      core::SPCHAR.value[e] = static_cast<uint8_t>(p[eq + 1]);
      for (int k = eq + 1; k < 8; ++k) p[k] = ' ';
    }
  }
}

bool read_sections(Loader& L) {
  uint8_t hdr[kHeaderWords * 2];
  if (!L.read(hdr, sizeof hdr)) return false;
  for (int k = 0; k < kHeaderWords; ++k) L.h[k] = core::get16(hdr + 2 * k);
  const int16_t* h = L.h;

  if (!L.check(h[0] == 6) || !L.names(core::SPCHAR.name, 6)) return false;
  spchar_values();
  if (!L.check(h[1] == 9) || !L.names(core::TYPNAM, 9)) return false;
  core::TYPNAM_WIDTH = 8;
  if (!L.in(2, 0, 100) || !L.skip(h[2] * 8)) return false;
  if (!L.in(3, 0, core::kMaxReserved) || !L.names(core::RESWRD, h[3])) return false;
  core::RESWRD_COUNT = h[3];
  if (!L.in(4, 0, core::kMaxKeywords) || !L.names(core::KEYWRD, h[4])) return false;
  core::KEYWRD_COUNT = static_cast<uint8_t>(h[4]);
  if (!L.check(h[13] == core::kOpWords) || !L.names(core::OPWORD, core::kOpWords)) return false;
  core::OPWORD_COUNT = h[13];
  if (!L.check(h[5] == 14) || !L.names(core::SECT7, 14)) return false;
  if (!L.check(h[6] == 4) || !L.skip(4 * 8)) return false;
  if (!L.check(h[7] == 25) || !L.skip(25 * 2)) return false;
  if (!L.check(h[8] == 5) || !L.skip(5 * 2)) return false;
  if (!L.in(9, 0, 15) || !L.in(10, 0, 75) || !L.in(11, 0, 450) || !L.in(12, 0, 10))
    return false;
  if (!L.skip(h[11]) || !L.skip(h[10] * 2) || !L.skip(h[10] * 2) || !L.skip(h[9] * 2) ||
      !L.skip(h[9] * 2))
    return false;

  uint8_t rec[values::kDatVocBytes];
  if (!L.read(rec, values::kDatVocBytes)) return false;
  std::memcpy(values::DATVOC, rec, values::kDatVocBytes);
  if (!L.read(rec, values::kDatFmtFileBytes)) return false;
  values::decode_datfmt(rec);
  if (!L.read(rec, values::kTimVocBytes)) return false;
  std::memcpy(values::TIMVOC, rec, values::kTimVocBytes);
  if (!L.read(rec, values::kTimFmtFileBytes)) return false;
  values::decode_timfmt(rec);
  if (!L.read(rec, values::kCurFmtBytes)) return false;
  values::decode_curfmt(rec);
  return true;
}

// Number punctuation from the currency record's first word.
void number_punctuation() {
  values::derive_numfmt();
  core::SPCHAR.value[1] = values::CURFMT.convention == 2 ? ',' : ' ';
}

}  // namespace

int load_settings() {
  // A short or broken file leaves blank entries behind, never old contents.
  core::reset_setting_tables();
  static const char kName[] = "QUARO1.MSG";
  char full[80];
  int st = 1;
  ui::pathfn(kName, 10, full, st);
  Loader L;
  if (st != 0) {
    L.failure = 2251;
  } else {
    char path[81];
    int n = core::lenb(full, 80);
    std::memcpy(path, full, static_cast<size_t>(n));
    path[n] = '\0';
    L.handle = core::dopen(path, host::kAccessRead | host::kShareDenyWrite);
    if (L.handle < 0) {
      L.failure = 2252;
    } else if (read_sections(L)) {
      number_punctuation();
    }
    if (L.handle >= 0) (void)core::dclose(L.handle);
  }
  if (L.failure == 0) return 0;
  ui::msgvar_text(0, full, core::lenb(full, 80), L.failure);
  ui::errmsg2(L.failure, 2035);
  return -1;
}

}  // namespace shell
