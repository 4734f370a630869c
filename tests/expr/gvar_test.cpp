// The global-variable store: the predefined variables, creation, lookup,
// writing, clearing, deletion with renumbering, compaction and growth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dbstat.h"
#include "core/shared.h"
#include "core/le.h"
#include "core/pool.h"
#include "core/pool_memory.h"
#include "core/text.h"
#include "expr/gvars/gvar.h"
#include "shell/define.h"
#include "support/clock.h"
#include "ui/messages/message.h"
#include "values/dates.h"
#include "values/settings.h"
#include "values/types.h"

namespace {

using namespace expr;

// A clock the test moves on.
host::DosClock g_now;
// Reads g_now afresh at each call, so a test can install this once and then move time by changing
// the fields of g_now.
host::DosClock clock_moving() { return g_now; }

// Names go to the store as exactly eight characters: shorter ones are padded with blanks, and
// resize would cut longer ones.
std::string nm(const char* s) {
  std::string n(s);
  n.resize(8, ' ');
  return n;
}

// The pool, the store, the character table and the clock are global, so each test rebuilds them in
// SetUp. The store then holds TODAY, NOW and PI as numbers 1 to 3, which is why the first variable
// a test makes gets number 4.
class Gvar : public ::testing::Test {
 protected:
  // Keywords, character weights and the clock must be in place before gvstart, which makes the
  // predefined variables from them. With a blank keyword the start fails, as
  // StartFailsWithoutKeywords shows.
  void SetUp() override {
    core::reset_pool();
    core::bfinit_from(core::kPoolMaxBytes);
    values::reset_settings();
    reset_gvar();
    std::memset(core::CHRTAB, 0, sizeof core::CHRTAB);
    // The weight of character c sits at index 2 + c. Lower-case letters get the weight of their
    // capitals, for example 'a' (97) gets 65, so "today" matches "TODAY".
    for (int c = 0; c < 256; ++c) core::CHRTAB[2 + c] = static_cast<uint8_t>((c >= 'a' && c <= 'z') ? c - 32 : c);
    core::setfield(core::KEYWRD[99], 8, "TODAY");
    core::setfield(core::KEYWRD[100], 8, "NOW");
    core::setfield(core::KEYWRD[138], 8, "PI");
    values::set_clock(qdtest::clock_at<2000, 1, 1, 10, 20, 30>);
    // The program's abort work, as start-up installs it.
    core::set_abort_hook(shell::abort_cleanup);
    ASSERT_EQ(gvstart(), 0);
  }
  // The clock is global, so it is put back lest later tests run on a fixed or moving one.
  void TearDown() override { values::set_clock(nullptr); }

  // Expects a clean creation (result 0). A name that already exists gives another result and fails
  // here, so each call in a test needs a fresh name.
  int make(const char* name, int type, int length) {
    int number = 0, position = 0;
    EXPECT_EQ(gvnew(nm(name).c_str(), type, length, number, position), 0) << name;
    return number;
  }
  // Gives 0 for a name that is not found, which cannot be mistaken for a variable because numbers
  // start at 1.
  int find(const char* name) {
    std::string n = nm(name);
    int number = 0;
    return gvname(n.data(), number) == 0 ? number : 0;
  }
  // Copies the full recorded length, trailing blanks included, so comparisons also check the
  // padding. The bytes are copied at once because later store calls may move the value.
  std::string text_of(int number) {
    int type, length, position;
    if (gvinfo(number, type, length, position) != 0) return "?";
    return std::string(reinterpret_cast<char*>(gvbytes(position)), static_cast<size_t>(length));
  }
  int length_of(int number) {
    int type, length, position;
    return gvinfo(number, type, length, position) == 0 ? length : -1;
  }
  // Sum of the entry sizes of all variables, in words.
  int entry_words() {
    int sum = 0;
    for (int k = 1; k <= GVCTL.count; ++k) sum += gvar_detail::entry_words(length_of(k));
    return sum;
  }
};

TEST_F(Gvar, PredefinedVariables) {
  EXPECT_EQ(GVCTL.count, 3);
  char name[8];
  std::memset(name, ' ', 8);
  int three = 3;
  // gvname works both ways: with a blank name it fills in the name of the given number, and with a
  // name it gives the number, as find() uses it.
  ASSERT_EQ(gvname(name, three), 0);
  EXPECT_EQ(std::string(name, 8), nm("PI"));
  uint8_t v[8];
  gvget(3, v);
  EXPECT_EQ(core::getf64(v), 3.141592653589793);
  int type, length, position;
  ASSERT_EQ(gvinfo(1, type, length, position), 0);
  EXPECT_EQ(type, values::kDate);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(core::get32(gvbytes(position)), 2191090);
  ASSERT_EQ(gvinfo(2, type, length, position), 0);
  EXPECT_EQ(type, values::kTime);
  EXPECT_EQ(core::get32(gvbytes(position)), 10 * 3600 + 20 * 60 + 30);
  EXPECT_EQ(find("today"), 1);  // names compare by collation weight
  EXPECT_EQ(find("NOW"), 2);
}

// An entry is a type word, a length word and then the value in 16-bit words. A four-byte value
// therefore takes 4 words and an eight-byte one 6.
TEST_F(Gvar, EntryLayoutInThePool) {
  int n = make("ABC", values::kText, 5);
  int entry = gvptr(n);
  ASSERT_NE(entry, 0);
  EXPECT_EQ(core::POOL[entry], values::kText);
  EXPECT_EQ(core::POOL[entry + 1], 5);
  // Three predefined entries of 4, 4 and 8 bytes come first: 4 + 4 + 6 words.
  EXPECT_EQ(entry - core::blkloc(GVHDR.value_block) + 1, 15);
  // These are the bytes of 0x7FFFFFFF, low byte first. Only the first four of the five text bytes
  // are compared.
  const uint8_t marker[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(std::memcmp(gvbytes(entry + 2), marker, 4), 0);  // a new value starts null
  // Five characters round up to 3 value words, plus 2 for type and length, so the next free word
  // is 20.
  EXPECT_EQ(GVHDR.next_free, 15 + 5);
}

// Result 1 means the name exists with the same type, and -2 that it exists with another type; both
// still give its number. -3 refuses a bad type, length or name.
TEST_F(Gvar, NewVariableResults) {
  int number = 0, position = 0;
  EXPECT_EQ(gvnew(nm("PI").c_str(), values::kDouble, 8, number, position), 1);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(gvnew(nm("PI").c_str(), values::kInteger, 4, number, position), -2);
  EXPECT_EQ(number, 3);
  struct Case {
    // The recorded length can differ from the one asked for: a text of 2 is raised to 4, and a
    // currency value gets 8 whatever is asked.
    int type, length, result, recorded;
  } cases[] = {{values::kText, 2, 0, 4},         {values::kText, 1500, 0, 1500},
               {values::kText, 1501, -3, 0},     {values::kVarText, 2048, 0, 2048},
               {values::kVarText, 2049, -3, 0},  {values::kText, 0, -3, 0},
               {values::kText, -5, -3, 0},       {9, 4, -3, 0},
               {0, 4, -3, 0},                    {values::kCurrency, 99, 0, 8}};
  int i = 0;
  for (const Case& c : cases) {
    std::string name = "V" + std::to_string(i++);
    EXPECT_EQ(gvnew(nm(name.c_str()).c_str(), c.type, c.length, number, position), c.result) << name;
    if (c.result == 0) {
      EXPECT_EQ(length_of(number), c.recorded) << name;
    }
  }
  EXPECT_EQ(gvnew(nm("").c_str(), values::kInteger, 4, number, position), -3);
}

// A text that outgrows its variable is deleted and made again at the end. A, B and C start as 4, 5
// and 6; afterwards B is 4, C is 5 and A is 6.
TEST_F(Gvar, LongerTextRecreatesAsTheLastVariable) {
  int a = make("A", values::kText, 4);
  int b = make("B", values::kInteger, 4);
  int c = make("C", values::kText, 6);
  ASSERT_EQ(a, 4);
  // gvput changes the number it is given when the variable moves, so a copy is passed and callers
  // must go on with the updated number.
  int n = a;
  ASSERT_EQ(gvput(n, "0123456789", 10), 0);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(find("A"), 6);
  EXPECT_EQ(find("B"), b - 1);
  EXPECT_EQ(find("C"), c - 1);
  EXPECT_EQ(text_of(6), "0123456789");
  EXPECT_EQ(length_of(6), 10);
}

TEST_F(Gvar, ShorterTextKeepsTheLengthAndPadsWithBlanks) {
  int n = make("T", values::kText, 10);
  ASSERT_EQ(gvput(n, "0123456789", 10), 0);
  ASSERT_EQ(gvput(n, "AB", 2), 0);
  EXPECT_EQ(length_of(n), 10);
  EXPECT_EQ(text_of(n), "AB        ");
  ASSERT_EQ(gvput(n, "XYZ", 3), 0);  // below four characters the old value is cleared first
  EXPECT_EQ(text_of(n), "XYZ       ");
}

TEST_F(Gvar, RefusedWriteKeepsTheVariable) {
  int n = make("T", values::kText, 4);
  ASSERT_EQ(gvput(n, "ABCD", 4), 0);
  // One character more than the 1500 that a kText variable may hold.
  std::string big(1501, 'x');
  int m = n;
  EXPECT_EQ(gvput(m, big.data(), 1501), -1);
  EXPECT_EQ(m, n);
  EXPECT_EQ(find("T"), n);
  EXPECT_EQ(text_of(n), "ABCD");
  EXPECT_EQ(gvput(m, "x", -1), -1);
  int bad = 99;
  EXPECT_EQ(gvput(bad, "x", 1), -1);
}

TEST_F(Gvar, RefusedWriteWhenThePoolIsFull) {
  int n = make("T", values::kText, 4);
  ASSERT_EQ(gvput(n, "ABCD", 4), 0);
  // Take all the room that is left in the pool.
  int filler = 0;
  int room = core::BUFTAB.capacity;
  // Asks for ever smaller blocks, 8 words less each time, until one is granted. The filler is set
  // back to 0 after a failure so that the loop goes on.
  for (int words = room; words > 0 && filler == 0; words -= 8) {
    core::nxtblk(filler, words, 1);
    if (core::DBSTAT != 0) filler = 0;
  }
  ASSERT_NE(filler, 0);
  // 1400 is within the text limit, so the refusal can only come from the lack of room. The old
  // variable must survive, although a longer text normally means deleting and recreating it.
  std::string big(1400, 'y');
  int m = n;
  EXPECT_EQ(gvput(m, big.data(), 1400), -1);
  EXPECT_EQ(find("T"), n);
  EXPECT_EQ(text_of(n), "ABCD");
  EXPECT_EQ(GVCTL.count, 4);
}

// A new variable starts as null, but gvers stores a real zero, or blanks for text, so the two
// states stay distinct.
TEST_F(Gvar, ClearingANumberGivesZeroNotNull) {
  int d = make("D", values::kDate, 4);
  gvers(d);
  uint8_t v[4];
  gvget(d, v);
  EXPECT_EQ(core::get32(v), 0);
  EXPECT_FALSE(values::isnull(v));
  int t = make("T", values::kVarText, 5);
  gvers(t);
  EXPECT_EQ(text_of(t), "     ");
  gvers(99);  // ignored
  // Nothing is checked afterwards; the call with number 0 only has to return.
  gvget(0, v);
}

// A "%" name of up to six characters that is not found is tried again with "-" and a digit added,
// which just fits eight: "%ABCDE" becomes "%ABCDE-0".
TEST_F(Gvar, PercentNamesAreTriedWithTheirAlternate) {
  int n = make("%ABCDE-0", values::kInteger, 4);
  EXPECT_EQ(find("%ABCDE"), n);
  make("%ABCDEF-", values::kInteger, 4);
  EXPECT_EQ(find("%ABCDEF"), 0);  // seven characters and more are not retried
  EXPECT_EQ(find("ABCDE"), 0);    // only "%" names
  // The digit tried comes from this stored value, so with 3 here "%X" finds "%X-3".
  core::put16(GVSUFX + 90, 3);
  int m = make("%X-3", values::kInteger, 4);
  EXPECT_EQ(find("%X"), m);
}

// With only the three predefined variables, 4 is the first number past the end and 0 lies below
// the range. Each call has its own way of saying so: 1, -1 or a pool index of 0.
TEST_F(Gvar, NamesOfNumbers) {
  char name[8];
  std::memset(name, ' ', 8);
  int bad = 4;
  EXPECT_EQ(gvname(name, bad), 1);
  bad = 0;
  EXPECT_EQ(gvname(name, bad), 1);
  int type, length, position;
  EXPECT_EQ(gvinfo(0, type, length, position), -1);
  EXPECT_EQ(gvinfo(4, type, length, position), -1);
  EXPECT_EQ(gvptr(4), 0);
}

TEST_F(Gvar, DeletionRenumbersAndPredefinedOnesStay) {
  make("A", values::kInteger, 4);
  make("B", values::kInteger, 4);
  make("C", values::kInteger, 4);
  // Removing B (5) moves C from 6 down to 5, so numbers kept from before a deletion may name
  // another variable.
  EXPECT_EQ(gvdel(5), 0);
  EXPECT_EQ(find("C"), 5);
  EXPECT_EQ(find("A"), 4);
  EXPECT_EQ(find("B"), 0);
  // 1 and 2 exist but are refused because gvinfo refreshes them by number; 0 and 6 are refused as
  // out of range, five variables being left.
  EXPECT_EQ(gvdel(1), 1);
  EXPECT_EQ(gvdel(2), 1);
  EXPECT_EQ(gvdel(0), 1);
  EXPECT_EQ(gvdel(6), 1);
  EXPECT_EQ(find("TODAY"), 1);
  EXPECT_EQ(find("NOW"), 2);
  EXPECT_EQ(gvdel(3), 0);  // pi is not refreshed by number; it may go
  EXPECT_EQ(GVCTL.count, 4);
}

TEST_F(Gvar, CompactionAfterMoreThanAHundredWordsAreFreed) {
  int a = make("A", values::kText, 100);  // 50 value words
  int b = make("B", values::kText, 30);
  int c = make("C", values::kText, 104);  // 52 value words
  int d = make("D", values::kInteger, 4);
  int n = b;
  ASSERT_EQ(gvput(n, "keep me", 7), 0);
  n = d;
  const uint8_t four[4] = {4, 0, 0, 0};
  ASSERT_EQ(gvput(n, four, 4), 0);
  ASSERT_EQ(gvdel(a), 0);
  // Only value words are counted as freed, not the two words of type and length.
  EXPECT_EQ(GVHDR.freed, 50);
  // C was number 6 and became 5 when A went, hence c - 1.
  ASSERT_EQ(gvdel(c - 1), 0);  // 102 words freed: compaction
  EXPECT_EQ(GVHDR.freed, 0);
  EXPECT_EQ(GVHDR.next_free, 1 + entry_words());
  // Compaction leaves 100 spare words. Here the entries take 4 + 4 + 6 + 17 + 4 = 35 words, so
  // next_free is 36 and value_size 136.
  EXPECT_EQ(GVHDR.value_size, GVHDR.next_free + 100);
  EXPECT_EQ(text_of(find("B")).substr(0, 7), "keep me");
  uint8_t v[8];
  gvget(find("D"), v);
  EXPECT_EQ(core::get32(v), 4);
  gvget(3, v);
  EXPECT_EQ(core::getf64(v), 3.141592653589793);
  // Entries follow each other without gaps.
  int expect = 1;
  for (int k = 1; k <= GVCTL.count; ++k) {
    // The starts expected are 1, 5, 9, 15 and 32, for TODAY, NOW, PI, B and D.
    EXPECT_EQ(gvar_detail::index_of(k), expect) << k;
    expect += gvar_detail::entry_words(length_of(k));
  }
}

// Names and index start with room for 20 variables and grow by 20, so 43 variables need 60 places,
// at 8 bytes for a name and 2 for an index entry.
TEST_F(Gvar, BlocksGrowInSteps) {
  for (int i = 0; i < 40; ++i) make(("V" + std::to_string(i)).c_str(), values::kInteger, 4);
  EXPECT_EQ(GVCTL.count, 43);
  EXPECT_EQ(GVCTL.capacity, 60);
  EXPECT_EQ(GVHDR.name_capacity, 60);
  EXPECT_EQ(core::blkbytes(GVHDR.names_block), 60 * 8);
  EXPECT_EQ(core::blkbytes(GVHDR.index_block), 60 * 2);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(find(("V" + std::to_string(i)).c_str()), 4 + i);
  // This entry takes 1002 words, far more than the spare 100, so the value block must grow by what
  // is needed and not by a fixed step.
  int n = make("BIG", values::kVarText, 2000);
  EXPECT_GE(GVHDR.value_size, GVHDR.next_free);
  EXPECT_EQ(GVHDR.value_size, GVHDR.next_free + 100);
  std::string big(2000, 'z');
  ASSERT_EQ(gvput(n, big.data(), 2000), 0);
  EXPECT_EQ(text_of(n), big);
}

TEST_F(Gvar, StartingAgainReusesTheBlocksOrTakesFreshOnes) {
  make("A", values::kInteger, 4);
  int16_t names = GVHDR.names_block;
  ASSERT_EQ(gvstart(), 0);
  EXPECT_EQ(GVCTL.count, 3);
  EXPECT_EQ(GVHDR.names_block, names);
  EXPECT_EQ(find("A"), 0);
  int defined = 0;
  // Counts the blocks in use: names, index and values. More than three would mean that the second
  // start left old blocks behind.
  for (int k = 1; k <= core::kPoolBlocks; ++k) defined += core::BUFTAB.entry[k].first != 0;
  EXPECT_EQ(defined, 3);
  // After an abort the block table is emptied; the store starts afresh.
  core::reset_pool();
  gvinit();
  EXPECT_EQ(GVCTL.count, 3);
  uint8_t v[8];
  gvget(3, v);
  EXPECT_EQ(core::getf64(v), 3.141592653589793);
}

TEST_F(Gvar, StartFailsWithoutKeywords) {
  core::blank(core::KEYWRD[138], 8);
  reset_gvar();
  core::reset_pool();
  EXPECT_EQ(gvstart(), -1);
}

// Only gvinfo reads the clock, and it stores the result in the variable. gvget copies what is
// stored, so code that needs the current date or time must call gvinfo first.
TEST_F(Gvar, GvinfoRefreshesTheDateAndTimeAndGvgetDoesNot) {
  g_now = qdtest::clock_at<2000, 1, 1, 10, 20, 30>();
  values::set_clock(clock_moving);
  int type, length, position;
  uint8_t v[4];
  ASSERT_EQ(gvinfo(1, type, length, position), 0);
  ASSERT_EQ(gvinfo(2, type, length, position), 0);
  g_now.year = 2024;
  g_now.month = 2;
  g_now.day = 29;
  g_now.hour = 23;
  g_now.minute = 59;
  g_now.second = 58;
  gvget(1, v);
  EXPECT_EQ(core::get32(v), 2191090);  // still the value of the last gvinfo
  gvget(2, v);
  EXPECT_EQ(core::get32(v), 10 * 3600 + 20 * 60 + 30);
  ASSERT_EQ(gvinfo(1, type, length, position), 0);
  EXPECT_EQ(core::get32(gvbytes(position)), values::ymdday(2024, 2, 29));
  ASSERT_EQ(gvinfo(2, type, length, position), 0);
  // 23 * 3600 + 59 * 60 + 58 seconds since midnight.
  EXPECT_EQ(core::get32(gvbytes(position)), 86398);
  gvget(1, v);
  EXPECT_EQ(core::get32(v), values::ymdday(2024, 2, 29));
  // A variable of another number is never touched by the refresh.
  int n = make("X", values::kDate, 4);
  const uint8_t five[4] = {5, 0, 0, 0};
  ASSERT_EQ(gvput(n, five, 4), 0);
  ASSERT_EQ(gvinfo(n, type, length, position), 0);
  EXPECT_EQ(core::get32(gvbytes(position)), 5);
}

TEST_F(Gvar, StaleBlockNumbersAreNotTakenForTheNewBlocks) {
  // Numbers left from before a pool reset in an order the new blocks will
  // reuse: the first new block gets the old index block's number.
  core::reset_pool();
  // If the names block is given number 7, the old index number 7 looks defined again. Trusting it
  // would put names and index in one block, so the checks below want three different blocks of the
  // right sizes.
  GVHDR.names_block = 9;
  GVHDR.index_block = 7;
  GVHDR.value_block = 8;
  ASSERT_EQ(gvstart(), 0);
  EXPECT_NE(GVHDR.names_block, GVHDR.index_block);
  EXPECT_NE(GVHDR.names_block, GVHDR.value_block);
  EXPECT_NE(GVHDR.index_block, GVHDR.value_block);
  EXPECT_EQ(core::blkbytes(GVHDR.names_block), 20 * 8);
  EXPECT_EQ(core::blkbytes(GVHDR.index_block), 20 * 2);
  EXPECT_EQ(find("TODAY"), 1);
  EXPECT_EQ(find("PI"), 3);
  uint8_t v[8];
  gvget(3, v);
  EXPECT_EQ(core::getf64(v), 3.141592653589793);
}

TEST_F(Gvar, TheAbortEmptiesThePoolAndGvinitMakesTheStoreAgain) {
  make("A", values::kInteger, 4);
  int other = 0;
  // A block that is not the store's, so the abort has more than the store's own blocks to clear.
  core::nxtblk(other, 50, 1);
  EXPECT_THROW(core::abrtitd(), core::AbortToMainMenu);
  // The header still holds the old block number after the abort, but that block has no bytes any
  // more. gvinit has to notice this and build new blocks.
  EXPECT_EQ(core::blkbytes(GVHDR.names_block), 0);
  gvinit();
  EXPECT_EQ(GVCTL.count, 3);
  EXPECT_EQ(find("A"), 0);
  EXPECT_EQ(find("NOW"), 2);
  int type, length, position;
  ASSERT_EQ(gvinfo(1, type, length, position), 0);
  EXPECT_EQ(core::get32(gvbytes(position)), 2191090);
  uint8_t v[8];
  gvget(3, v);
  EXPECT_EQ(core::getf64(v), 3.141592653589793);
  // Still a working store: a new variable after the predefined ones.
  EXPECT_EQ(make("B", values::kText, 6), 4);
}

}  // namespace
