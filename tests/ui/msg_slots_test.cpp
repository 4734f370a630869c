// The variable slots: formatting by length code, attribute letters, and the
// 200-byte pool with its freeing rules.
#include <string>

#include "msg_fixture.h"
#include "shell/globals.h"
#include "ui/messages/message.h"
#include "ui/messages/msgctl.h"

namespace {

using msgtest::UiTest;

// Reads a slot by its stored length, not up to a NUL, so a slot holding zero characters gives ""
// while a freed or never filled one, with a negative offset, gives "<empty>". Tests rely on that
// difference.
std::string slot_text(int i) {
  const ui::MsgSlot& s = ui::MSGCTL.slot[i];
  if (s.offset < 0) return "<empty>";
  return std::string(ui::MSGCTL.pool + s.offset, static_cast<size_t>(s.len));
}

// Every slot inside the filled part of the pool, NUL-terminated, no overlap.
void expect_pool_sound() {
  const ui::MsgCtl& m = ui::MSGCTL;
  ASSERT_GE(m.pool_fill, 0);
  // The fill must stay strictly below the pool size. An ASSERT here leaves only this helper; the
  // calling test goes on.
  ASSERT_LT(m.pool_fill, ui::kMsgPoolBytes);
  int used = 0;
  for (const auto& s : m.slot) {
    if (s.offset < 0) continue;
    EXPECT_GE(s.len, 0);
    EXPECT_LE(s.offset + s.len + 1, m.pool_fill);
    EXPECT_EQ(m.pool[s.offset + s.len], '\0');
    used += s.len + 1;
  }
  // Each filled slot costs its length plus one NUL. If freeing left a hole behind, the fill would
  // exceed this sum.
  EXPECT_EQ(used, m.pool_fill);
}

using MsgSlots = UiTest;

// Code -15 takes a 16-bit value and right-aligns it in six columns, just wide enough for -32768.
TEST_F(MsgSlots, SixteenBitIntegers) {
  struct Case {
    int16_t v;
    const char* text;
  };
  const Case cases[] = {{0, "     0"}, {5, "     5"}, {-5, "    -5"},
                        {32767, " 32767"}, {-32768, "-32768"}, {-1234, " -1234"}};
  for (const auto& c : cases) {
    ui::msgvar(3, &c.v, -15, 0, 1);
    EXPECT_EQ(slot_text(3), c.text) << c.v;
  }
}

// A value too wide for the six columns keeps its last five digits behind a star, so 1234567
// becomes *34567 and can't be taken for a whole number.
TEST_F(MsgSlots, IntegerTooWideIsMarked) {
  ui::msgvar_int(1, 1234567, 1);
  EXPECT_EQ(slot_text(1), "*34567");
  ui::msgvar_int(1, -42, 1);
  EXPECT_EQ(slot_text(1), "   -42");
}

TEST_F(MsgSlots, TypedValuesWithoutFormatter) {
  // The formatter is global, so it is cleared here rather than relying on what ran before.
  ui::set_typed_formatter(nullptr);
  int32_t i = -77;
  ui::msgvar(0, &i, -1, 0, 1);
  EXPECT_EQ(slot_text(0), "       -77");
  double d = 1.5;
  ui::msgvar(0, &d, -7, 0, 1);
  // With no formatter only the integer is converted, in ten columns. The other two types come out
  // as blank fields of fixed width, 22 for code -7 and 30 for code -4.
  EXPECT_EQ(slot_text(0), std::string(22, ' '));
  int32_t day = 1000;
  ui::msgvar(0, &day, -4, 0, 1);
  EXPECT_EQ(slot_text(0), std::string(30, ' '));
}

// Echoes the type it was given, which shows that length code -5 arrives as type 5. It writes no
// NUL; the returned length alone tells the caller where the text ends.
int fake_formatter(int type, const void* value, char* out) {
  int32_t v;
  std::memcpy(&v, value, 4);
  std::string s = "T" + std::to_string(type) + ":" + std::to_string(v);
  std::memcpy(out, s.data(), s.size());
  return static_cast<int>(s.size());
}
// Claims 5000 characters after writing 160, so the caller has to cut the length to 160 before it
// copies into the pool.
int runaway_formatter(int, const void*, char* out) {
  std::memset(out, 'r', 160);
  return 5000;
}

TEST_F(MsgSlots, TypedValuesThroughFormatter) {
  ui::set_typed_formatter(fake_formatter);
  int32_t v = 12;
  ui::msgvar(5, &v, -5, 0, 1);
  EXPECT_EQ(slot_text(5), "T5:12");
  ui::set_typed_formatter(runaway_formatter);
  ui::msgvar(5, &v, -2, 0, 1);
  EXPECT_EQ(slot_text(5), std::string(160, 'r'));
  // Must be undone, as the pointer would otherwise outlive this test.
  ui::set_typed_formatter(nullptr);
  expect_pool_sound();
}

TEST_F(MsgSlots, OtherCodesAndSlotsAreIgnored) {
  ui::msgvar_text(2, "keep", 4, 1);
  int32_t v = 1;
  ui::msgvar(2, &v, -8, 0, 1);
  ui::msgvar(2, &v, -16, 0, 1);
  EXPECT_EQ(slot_text(2), "keep");
  ui::msgvar(10, "x", 1, 0, 1);
  ui::msgvar(-1, "x", 1, 0, 1);
  ui::msgvar_int(10, 5, 1);
  // Only "keep" and its NUL are in the pool, 4 + 1 bytes. The unknown codes left slot 2 alone, and
  // slots 10 and -1 lie outside the valid 0 to 9.
  EXPECT_EQ(ui::MSGCTL.pool_fill, 5);
}

// The letter works on the current color 0x17: H sets the intensity bit of the foreground (7
// becomes F), r swaps the two halves to 0x71, and lower case is accepted. Without a letter the
// attribute is 0, even if the slot had one before.
TEST_F(MsgSlots, AttributeLetterAppliesToColors) {
  core::COLORS.attr = 0x17;
  ui::msgvar(0, "a", 1, 'H', 1);
  EXPECT_EQ(ui::MSGCTL.slot[0].attr, 0x1F);
  ui::msgvar(0, "a", 1, 'r', 1);
  EXPECT_EQ(ui::MSGCTL.slot[0].attr, 0x71);
  ui::msgvar(0, "a", 1, 0, 1);
  EXPECT_EQ(ui::MSGCTL.slot[0].attr, 0);
}

TEST_F(MsgSlots, FreeingCompactsThePool) {
  ui::msgvar_text(0, "aaaa", 4, 1);
  ui::msgvar_text(1, "bbbbbb", 6, 1);
  ui::msgvar_text(2, "cc", 2, 1);
  EXPECT_EQ(ui::MSGCTL.pool_fill, 5 + 7 + 3);
  ui::msgvar_text(0, "a", 1, 1);  // another size: freed, then appended
  EXPECT_EQ(slot_text(0), "a");
  EXPECT_EQ(slot_text(1), "bbbbbb");
  EXPECT_EQ(slot_text(2), "cc");
  // Freeing slot 0 takes 5 bytes from 15 and moves the others down; the new text then adds 2 at
  // the end, giving 12.
  EXPECT_EQ(ui::MSGCTL.pool_fill, 7 + 3 + 2);
  // Read after the compaction, which has already moved slot 1.
  int off = ui::MSGCTL.slot[1].offset;
  ui::msgvar_text(1, "BBBBBB", 6, 1);  // same size: in place
  EXPECT_EQ(ui::MSGCTL.slot[1].offset, off);
  EXPECT_EQ(slot_text(1), "BBBBBB");
  expect_pool_sound();
}

TEST_F(MsgSlots, RoomIsMadeFromOtherOwnersInSlotOrder) {
  std::string sixty(60, 'x');
  ui::msgvar_text(0, sixty.data(), 60, 100);  // 61 bytes each
  ui::msgvar_text(1, sixty.data(), 60, 200);
  ui::msgvar_text(2, sixty.data(), 60, 100);
  EXPECT_EQ(ui::MSGCTL.pool_fill, 183);
  // 183 + 21 reaches 200: slot 1 (other owner) goes, slots 0 and 2 stay.
  ui::msgvar_text(3, sixty.data(), 20, 100);
  // Freeing slot 1 brings the fill to 122, and the new 21 bytes make 143, so no further slot has
  // to go.
  EXPECT_EQ(slot_text(1), "<empty>");
  EXPECT_EQ(slot_text(0), sixty);
  EXPECT_EQ(slot_text(2), sixty);
  EXPECT_EQ(slot_text(3), std::string(20, 'x'));
  EXPECT_EQ(ui::MSGCTL.slot[1].owner, 0);
  expect_pool_sound();
}

TEST_F(MsgSlots, SlotStaysEmptyWhenNothingCanMakeRoom) {
  std::string big(150, 'y');
  ui::msgvar_text(0, big.data(), 150, 7);
  ui::msgvar_text(1, big.data(), 60, 7);  // 151 + 61 >= 200, same owner: no room
  EXPECT_EQ(slot_text(1), "<empty>");
  EXPECT_EQ(slot_text(0), big);
  std::string huge(250, 'z');
  ui::msgvar_text(2, huge.data(), 250, 8);  // can never fit
  EXPECT_EQ(slot_text(2), "<empty>");
  // The fill has to stay below 200, so 199 characters plus the NUL miss by one byte even in an
  // empty pool.
  ui::msgvar_text(3, huge.data(), 199, 8);  // 200 bytes with its NUL: too big
  EXPECT_EQ(slot_text(3), "<empty>");
  expect_pool_sound();
}

// The fixed seed makes a failing step repeatable. Ten slots of up to 89 characters ask for far
// more than 200 bytes, so freeing and refusal happen often.
TEST_F(MsgSlots, ManyChangesKeepThePoolSound) {
  unsigned seed = 12345;
  for (int step = 0; step < 2000; ++step) {
    seed = seed * 1103515245u + 12345u;
    int slot = static_cast<int>((seed >> 8) % 10);
    int len = static_cast<int>((seed >> 16) % 90);
    int owner = static_cast<int>((seed >> 4) % 3);
    // Each slot has its own letter, so bytes taken from another slot show up in the comparison.
    std::string t(static_cast<size_t>(len), static_cast<char>('a' + slot));
    ui::msgvar_text(slot, t.data(), len, owner);
    // A request may be refused for lack of room, and an empty slot is then a valid result.
    if (ui::MSGCTL.slot[slot].offset >= 0) {
      ASSERT_EQ(slot_text(slot), t);
    }
    expect_pool_sound();
  }
}

TEST_F(MsgSlots, SlotFromMessageText) {
  msgtest::MsgFileSpec lib = library_spec();
  msgtest::MsgFileSpec prg;
  prg.texts[7] = "Raw \\AH text";
  load_both(lib, prg);
  ui::msgvrm(4, 7, 0, 3);
  // The backslash code is stored as it stands, not expanded on the way into the slot.
  EXPECT_EQ(slot_text(4), "Raw \\AH text");
  EXPECT_EQ(ui::MSGCTL.slot[4].owner, 3);
  // The program file built above ends at message 7. The slot is still filled, with length 0,
  // rather than left empty.
  ui::msgvrm(4, 450, 0, 3);  // no such message: empty text
  EXPECT_EQ(slot_text(4), "");
}

}  // namespace
