// Tests of MACTAB's 758-byte image (hand-over record 19): encoding against a
// hand-built fixture, decoding it back, and the emptying of restored tables
// that break the table's rules.
#include <array>
#include <cstring>

#include "macros/macro.h"
#include "macro_env.h"

namespace {

using Image = std::array<uint8_t, macros::kMacTabBytes>;

// Stores the word low byte first, the order the image uses. The masks let a negative value through
// as two's complement: -3 becomes FD FF.
void w16(Image& img, int off, int v) {
  img[static_cast<size_t>(off)] = static_cast<uint8_t>(v & 0xFF);
  img[static_cast<size_t>(off) + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Two macros, written out byte by byte: F5 = "AB" Enter, F2 = Up, then
// Shift-F3 as the list key moved to 99 and the define key left at 84.
Image fixture() {
  // All bytes not set below stay zero, so the fixture also fixes what unused pool bytes and unused
  // entries must look like in the image.
  Image img{};
  img[0] = 'A';
  img[1] = 'B';
  img[2] = 13;
  img[3] = 0;
  img[4] = 72;
  // Each of the three word arrays has 40 slots of 2 bytes: keys from 512, lengths from 592, starts
  // from 672. Entry k of an array therefore sits at its base + 2 * (k - 1), and the three single
  // words follow at 752.
  w16(img, 512, 63);  // key 1
  w16(img, 514, 60);  // key 2
  w16(img, 592, 3);   // length 1
  w16(img, 594, 2);   // length 2
  w16(img, 672, 1);   // start 1
  // Starts count from 1 and texts lie end to end: text 1 takes bytes 1 to 3, so text 2 must start
  // at 1 + 3 = 4.
  w16(img, 674, 4);   // start 2
  w16(img, 752, 2);   // count
  w16(img, 754, 84);  // define key
  w16(img, 756, 99);  // list key
  return img;
}

class MacTabImage : public qdtest::MacroEnv {
 protected:
  // These tests work on the table and its bytes alone, so no system files are copied and neither
  // the character table nor the messages are loaded.
  bool wants_messages() const override { return false; }
};

TEST_F(MacTabImage, StartsEmptyWithStandardKeys) {
  EXPECT_EQ(macros::MACTAB.count, 0);
  EXPECT_EQ(macros::MACTAB.define_key, 84);
  EXPECT_EQ(macros::MACTAB.list_key, 86);
  EXPECT_EQ(macros::MACCTL.record_key, 90);
  EXPECT_EQ(macros::MACCTL.play_key, 91);
  EXPECT_EQ(macros::MACCTL.fcb.handle, -1);
  EXPECT_EQ(macros::MACCTL.playback, 0);
  EXPECT_EQ(macros::MACCTL.recording, 0);
  EXPECT_EQ(macros::MACCTL.prompt, 0);
}

TEST_F(MacTabImage, EncodeMatchesHandBuiltBytes) {
  macros::MacTab& t = macros::MACTAB;
  // The length is given as 5 because the text holds a zero byte, the first half of the Up key; a
  // string copy would stop there. Hex 48 is scan code 72.
  std::memcpy(t.pool, "AB\r\0\x48", 5);
  t.key[1] = 63;
  t.len[1] = 3;
  t.start[1] = 1;
  t.key[2] = 60;
  t.len[2] = 2;
  t.start[2] = 4;
  t.count = 2;
  t.list_key = 99;
  Image out{};
  // The filler differs from the zeros in the fixture, so a byte that the encoder leaves unwritten
  // makes the comparison fail, even in the unused entries.
  out.fill(0xEE);
  macros::encode_mactab(out);
  EXPECT_EQ(out, fixture());
}

TEST_F(MacTabImage, DecodeOfTheFixture) {
  const Image img = fixture();
  macros::decode_mactab({img.data(), macros::kMacTabBytes});
  const macros::MacTab& t = macros::MACTAB;
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.key[1], 63);
  EXPECT_EQ(t.len[1], 3);
  EXPECT_EQ(t.start[1], 1);
  EXPECT_EQ(t.key[2], 60);
  EXPECT_EQ(t.len[2], 2);
  EXPECT_EQ(t.start[2], 4);
  EXPECT_EQ(std::memcmp(t.pool, "AB\r\0\x48", 5), 0);
  EXPECT_EQ(t.define_key, 84);
  EXPECT_EQ(t.list_key, 99);
  EXPECT_TRUE(macros::mactab_valid());
  // Encoding what was just decoded must give the same 758 bytes, so nothing is lost or rearranged
  // on the way through the table.
  Image again{};
  macros::encode_mactab(again);
  EXPECT_EQ(again, img);
}

TEST_F(MacTabImage, NegativeWordsAreReadAsSigned) {
  Image img = fixture();
  w16(img, 752, 0xFFFF);  // count -1
  macros::decode_mactab({img.data(), macros::kMacTabBytes});
  EXPECT_EQ(macros::MACTAB.count, 0);
}

// One change to the fixture and the outcome expected from it. The word at the offset is
// overwritten, then the test checks whether the macros survive and which two keys remain.
struct BrokenCase {
  const char* label;
  int offset;  // word to change
  int value;
  bool emptied;
  int define_key, list_key;
};

// Text 1 ends at byte 3, so start 2 must be exactly 4: 5 leaves a gap and 3 overlaps. With length
// 510, text 2 would end at 4 + 510 - 1 = 513, one past the 512-byte pool. A bad define or list key
// does not cost the macros; only that key goes back to its standard value, 84 or 86.
const BrokenCase kBroken[] = {
    {"count above 40", 752, 41, true, 84, 99},
    {"count negative", 752, -3, true, 84, 99},
    {"length zero", 592, 0, true, 84, 99},
    {"length negative", 594, -2, true, 84, 99},
    {"first start not 1", 672, 2, true, 84, 99},
    {"gap between texts", 674, 5, true, 84, 99},
    {"overlapping texts", 674, 3, true, 84, 99},
    {"text past the pool", 594, 510, true, 84, 99},
    {"key bound twice", 514, 63, true, 84, 99},
    {"define key zero", 754, 0, false, 84, 99},
    {"define key too large", 754, 300, false, 84, 99},
    {"list key negative", 756, -5, false, 84, 86},
    {"define key moved", 754, 94, false, 94, 99},
    {"entries past the count ignored", 596, 0, false, 84, 99},
};

TEST_F(MacTabImage, BrokenTablesAreEmptied) {
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.label);
    // Puts the standard table back, so that a result left by the previous case cannot make this
    // one pass.
    macros::reset_macros();
    Image img = fixture();
    w16(img, c.offset, c.value);
    macros::decode_mactab({img.data(), macros::kMacTabBytes});
    const macros::MacTab& t = macros::MACTAB;
    EXPECT_TRUE(macros::mactab_valid());
    EXPECT_EQ(t.define_key, c.define_key);
    EXPECT_EQ(t.list_key, c.list_key);
    if (c.emptied) {
      EXPECT_EQ(t.count, 0);
      // Emptying has to clear the entries themselves as well as the count, so no stale key or
      // start stays behind.
      for (int k = 1; k <= macros::kMacroCount; ++k) {
        EXPECT_EQ(t.len[k], 0);
        EXPECT_EQ(t.start[k], 0);
        EXPECT_EQ(t.key[k], 0);
      }
    } else {
      EXPECT_EQ(t.count, 2);
      EXPECT_EQ(t.len[1], 3);
    }
  }
}

// The two keys are judged apart from the macros and from each other. Count 41 empties the table,
// yet define key 90 is kept, while list key 1000 is out of range and falls back to 86.
TEST_F(MacTabImage, BrokenTableKeepsSaneKeysButNotInsaneOnes) {
  Image img = fixture();
  w16(img, 752, 41);
  w16(img, 754, 90);
  w16(img, 756, 1000);
  macros::decode_mactab({img.data(), macros::kMacTabBytes});
  EXPECT_EQ(macros::MACTAB.count, 0);
  EXPECT_EQ(macros::MACTAB.define_key, 90);
  EXPECT_EQ(macros::MACTAB.list_key, 86);
}

TEST_F(MacTabImage, FullPoolOf40MacrosIsValid) {
  Image img{};
  int start = 1;
  for (int k = 1; k <= 40; ++k) {
    // The first 39 texts take 39 * 12 = 468 bytes, so the last gets the remaining 44 and runs from
    // 469 to 512. Both limits are met exactly, and the keys 1 to 40 are all different because a
    // key bound twice would empty the table.
    const int len = k == 40 ? 512 - 39 * 12 : 12;
    w16(img, 512 + 2 * (k - 1), k);
    w16(img, 592 + 2 * (k - 1), len);
    w16(img, 672 + 2 * (k - 1), start);
    start += len;
  }
  w16(img, 752, 40);
  w16(img, 754, 84);
  w16(img, 756, 86);
  macros::decode_mactab({img.data(), macros::kMacTabBytes});
  EXPECT_EQ(macros::MACTAB.count, 40);
  EXPECT_EQ(macros::MACTAB.start[40] + macros::MACTAB.len[40] - 1, 512);
}

TEST_F(MacTabImage, ShortRecordChangesOnlyWhatItHolds) {
  const Image img = fixture();
  // The cut lies inside the 512 pool bytes, so count and keys keep the values they had before the
  // call.
  macros::decode_mactab({img.data(), 100});  // only pool bytes
  EXPECT_EQ(macros::MACTAB.count, 0);
  EXPECT_EQ(macros::MACTAB.pool[0], 'A');
  EXPECT_EQ(macros::MACTAB.define_key, 84);
  EXPECT_EQ(macros::MACTAB.list_key, 86);

  // A record cut inside the length words is laid over the table in memory;
  // the mixture is checked like any other and emptied when it does not fit.
  macros::decode_mactab({img.data(), macros::kMacTabBytes});
  ASSERT_EQ(macros::MACTAB.count, 2);
  Image longer = fixture();
  w16(longer, 592, 5);  // entry 1 now claims 5 bytes; starts are not in the cut
  // 600 bytes reach only the first four length words. The new length 5 asks for text 2 at 1 + 5 =
  // 6, but the start still in memory is 4, so the mixture breaks the packing rule.
  macros::decode_mactab({longer.data(), 600});
  EXPECT_TRUE(macros::mactab_valid());
  EXPECT_EQ(macros::MACTAB.count, 0);
}

TEST_F(MacTabImage, LongerRecordReadsOnly758Bytes) {
  // The bytes after the image are FF, so reading beyond 758 would bring in values that do not
  // belong to the table.
  std::vector<uint8_t> big(1000, 0xFF);
  const Image img = fixture();
  std::memcpy(big.data(), img.data(), img.size());
  macros::decode_mactab({big.data(), 1000});
  EXPECT_EQ(macros::MACTAB.count, 2);
  EXPECT_EQ(macros::MACTAB.list_key, 99);
  macros::decode_mactab({});  // nothing to read: nothing changes
  EXPECT_EQ(macros::MACTAB.count, 2);
  // A length of 0 counts as nothing to read even when the pointer leads to a good image.
  macros::decode_mactab({img.data(), 0});
  EXPECT_EQ(macros::MACTAB.count, 2);
}

}  // namespace
