// The command line: options, the colour rules, quoted words, the playback
// name and the hand-over request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/globals.h"
#include "shell/reset.h"

namespace {

using core::COLORS;

struct Parsed {
  int result;
  std::string name;
};

Parsed parse(const std::string& tail) {
  char name80[80];
  std::memset(name80, ' ', 80);
  int r = shell::parse_command_line(tail.c_str(), name80);
  return {r, std::string(name80, 80)};
}

std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

struct ColorCase {
  const char* tail;
  int fg, bg16, attr, method, mono;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { shell::reset_all(); }
};

TEST_F(CommandLine, ColourRules) {
  const ColorCase cases[] = {
      {"", 7, 0, 7, 2, 0},
      {"-F3 -B3", 7, 0, 7, 2, 0},       // equal colours: unchanged
      {"-F20", 7, 0, 7, 2, 0},          // out of range: ignored
      {"-B8 -F1", 1, 0, 1, 2, 0},       // only the foreground is in range
      {"-F14 -B1", 14, 16, 30, 2, 0},
      {"-f14 -b1", 14, 16, 30, 2, 0},   // letters in either case
      {"-T1 -F14 -B1", 7, 0, 7, 1, 1},  // method 1 forces 7 and mono
      {"-T0", 7, 0, 7, 0, 0},
      {"-T2", 7, 0, 7, 2, 0},
      {"-T3", 7, 0, 7, 2, 0},           // only methods 0-2 exist
      {"-T5", 7, 0, 7, 1, 1},           // 5 AND 3 = 1
      {"-M5", 7, 0, 7, 2, 1},
      {"-M2 -T0 -F0 -B7", 0, 112, 112, 0, 2},
      {"-Fx -B", 7, 0, 7, 2, 0},        // no number: ignored
  };
  for (const auto& c : cases) {
    shell::reset_all();
    parse(c.tail);
    EXPECT_EQ(COLORS.fg, c.fg) << c.tail;
    EXPECT_EQ(COLORS.bg16, c.bg16) << c.tail;
    EXPECT_EQ(COLORS.attr, c.attr) << c.tail;
    EXPECT_EQ(COLORS.method, c.method) << c.tail;
    EXPECT_EQ(COLORS.mono, c.mono) << c.tail;
  }
}

TEST_F(CommandLine, BannerOption) {
  EXPECT_EQ(parse("").result & 1, 1);
  EXPECT_EQ(parse("-R").result & 1, 0);
  EXPECT_EQ(parse("-r").result & 1, 0);
  EXPECT_EQ(parse("-Rest").result & 1, 0);
  // Only ten words are looked at: the eleventh is not seen.
  EXPECT_EQ(parse("a b c d e f g h i j -R").result & 1, 1);
  EXPECT_EQ(parse("a b c d e f g h i -R").result & 1, 0);
}

TEST_F(CommandLine, Diagnostics) {
  parse("-+5,9");
  EXPECT_EQ(core::DEBUGL.level, 5);
  EXPECT_EQ(core::DEBUGL.second, 9);
  shell::reset_all();
  parse("-+4");
  EXPECT_EQ(core::DEBUGL.level, 4);
  EXPECT_EQ(core::DEBUGL.second, 2);
}

TEST_F(CommandLine, HandOverRequest) {
  parse("-E1X.TMP");
  EXPECT_EQ(shell::HANDOV.flags, 1);
  EXPECT_STREQ(shell::HANDOV.file, "X.TMP");
  shell::reset_all();
  parse("-e3C:\\WORK\\HAND.TMP -R");
  EXPECT_EQ(shell::HANDOV.flags, 3);
  EXPECT_STREQ(shell::HANDOV.file, "C:\\WORK\\HAND.TMP");
  // A name longer than the field is cut to 93 characters.
  shell::reset_all();
  parse("-E1" + std::string(120, 'N'));
  EXPECT_EQ(std::string(shell::HANDOV.file), std::string(93, 'N'));
  EXPECT_EQ(shell::HANDOV.file[93], '\0');
}

TEST_F(CommandLine, PlaybackName) {
  EXPECT_EQ(parse("KEYS.PLY -R").name, padded("KEYS.PLY"));
  EXPECT_EQ(parse("\"MY KEYS.PLY\" -R").name, padded("MY KEYS.PLY"));
  EXPECT_EQ(parse("-R").name, std::string(80, ' '));
  EXPECT_EQ(parse(std::string(100, 'K')).name, std::string(80, 'K'));
  // A second name is copied over the start of the first.
  EXPECT_EQ(parse("LONGNAME.KEY AB").name, padded("ABNGNAME.KEY"));
  // A quoted word without its closing quote runs to the end.
  EXPECT_EQ(parse("\"OPEN END").name, padded("OPEN END"));
}

TEST_F(CommandLine, OtherOptionLettersAreIgnored) {
  Parsed p = parse("-X -Q5 - -");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.name, std::string(80, ' '));
  EXPECT_EQ(COLORS.attr, 7);
}

}  // namespace
