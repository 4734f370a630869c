// Replays damaged inputs through the entry points of the fuzz targets under
// the normal test build: every file kept in fuzz/corpus/<target>/ and
// fuzz/crashes/<target>/ (inputs that once crashed), plus a small, seeded
// run of truncations and byte changes of a sound file of each kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fuzz/entries.h"
#include "support/qdrun.h"

namespace {

// Binary mode keeps carriage returns and end-of-file characters as they are. A file that cannot be
// opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A sound input of each kind to damage.
std::string sound_input(const std::string& target) {
  const std::string sys = qdtest::sysfiles_dir();
  if (target == "settings") return slurp(sys + "/QUARO1.MSG");
  if (target == "library_msg") return slurp(sys + "/LIBRARY.MSG");
  if (target == "program_msg") return slurp(sys + "/QDDEFINE.MSG");
  if (target == "default_msg") return slurp(sys + "/DEFAULT.MSG");
  if (target == "help") return slurp(sys + "/QDDEFINE.HLP");
  if (target == "catalog") return qdfuzz::db_template().file[1];
  if (target == "rowfile") return qdfuzz::db_template().file[2];
  if (target == "indexfile") return qdfuzz::db_template().file[3];
  if (target == "handover") return std::string(200, '\x01');
  if (target == "expression") return "CAPWORDS('T') & SUBSTR('T', 3, 2) + PUTSTR('T', 2, 3, \"xyz\", 5)";
  if (target == "expr_text") return "'PRICE' * 1.5 + QTY - ABS(-2^2) + MID(NAME, 1, 2) & \"x\"";
  if (target == "expr_row") return qdfuzz::expr_sound_row();
  // Every target not named above ends up here. The literal is split because a hex escape takes all
  // hex digits that follow, so the 3 would become part of the escape. The length 9 counts the
  // pieces: 4, 3 and 2.
  return std::string("1\r\x1b\x1b" "3\r\x1b" "4\r", 9);  // menu keys
}

class DamagedCorpus : public ::testing::TestWithParam<qdfuzz::Target> {};

TEST_P(DamagedCorpus, KeptInputsReplayWithoutACrash) {
  const qdfuzz::Target& t = GetParam();
  int replayed = 0;
  for (const char* dir : {"corpus", "crashes"}) {
    std::filesystem::path d = std::filesystem::path(QD_SOURCE_DIR) / "fuzz" / dir / t.name;
    // With an error code, a missing directory yields an empty range instead of an exception, so a
    // target without kept inputs passes with none replayed.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(d, ec)) {
      if (!e.is_regular_file()) continue;
      std::string bytes = slurp(e.path());
      // Names the input in the report of any check that fails while it runs.
      SCOPED_TRACE(e.path().string());
      t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  SUCCEED() << replayed << " kept inputs";
}

TEST_P(DamagedCorpus, TruncatedAndChangedInputsEndCleanly) {
  const qdfuzz::Target& t = GetParam();
  std::string sound = sound_input(t.name);
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 rng(4242);
  std::vector<std::string> inputs;
  inputs.push_back(sound);
  inputs.push_back(std::string());
  for (size_t cut : {size_t{1}, size_t{2}, size_t{55}, size_t{56}, size_t{511}, size_t{1100}, sound.size() / 2,
                     sound.size() - 1})
    if (cut < sound.size()) inputs.push_back(sound.substr(0, cut));
  for (int k = 0; k < 12 && !sound.empty(); ++k) {
    std::string s = sound;
    // One to four bytes change, by k modulo 4: k = 6 changes three. Odd k writes extreme values,
    // even k random ones, and a place may be hit twice.
    for (int f = 0; f < 1 + k % 4; ++f) {
      size_t at = rng() % s.size();
      static const uint8_t extremes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
      s[at] = static_cast<char>(k % 2 ? extremes[rng() % 5] : static_cast<uint8_t>(rng()));
    }
    inputs.push_back(s);
  }
  // No result is compared; reaching the end of the loop is the test.
  for (const std::string& in : inputs) t.run(reinterpret_cast<const uint8_t*>(in.data()), in.size());
}

// The target's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Readers, DamagedCorpus, ::testing::ValuesIn(qdfuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
