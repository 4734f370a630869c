// The password editor: the owner field and the two table fields take typed
// text only on Enter, moves between the table fields do not mark a change,
// hidden tables are not offered, and leaving flushes the changes.
#include "define_env.h"
#include "host/testing.h"
#include "support/keytext.h"
#include "storage/files/scramble.h"

namespace {

using namespace deftest;
using storage::DBSTATE;
using storage::RELTAB;

const std::string kEnd = std::string{'\0', 79}, kHome = std::string{'\0', 71};
const std::string kDown = std::string{'\0', 80}, kUp = std::string{'\0', 72};
const std::string kRight = std::string{'\0', 77}, kF10 = std::string{'\0', 68};

class Passwd : public DefEnv {
 protected:
  void SetUp() override {
    DefEnv::SetUp();
    ASSERT_EQ(storage::dbmake("SALES", 5), 0);
    // CUSTOMER, the rules table (hidden), ORDERS.
    const char* names[] = {"CUSTOMER", "SYSRULES", "ORDERS  "};
    RELTAB.count = 3;
    for (int t = 1; t <= 3; ++t) {
      std::memcpy(RELTAB.name[t], names[t - 1], 8);
      RELTAB.first_col[t] = 1;
    }
    std::memcpy(RELTAB.read_pw[3], "READOLD ", 8);
    std::memcpy(RELTAB.modify_pw[3], "MODOLD  ", 8);
    std::memcpy(DBSTATE.owner_pw, "SECRETXY", 8);
    DBSTATE.changed = 1;
    storage::dbflsh(1);
    DBSTATE.changed = 0;
  }
  // The stored (scrambled) owner password in the catalog file header.
  std::string stored_owner() {
    Bytes b = file("SALES1.QDF");
    std::string out(8, ' ');
    for (int i = 0; i < 8; ++i)
      out[i] = static_cast<char>(static_cast<uint8_t>(b[34 + i]) ^ storage::SCRKEY.key[i]);
    return out;
  }
};

TEST_F(Passwd, TheMenuOffersTheVisibleTablesThenTheOwner) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  keys("\x1b");
  define::passwd();
  auto shots = screens();
  ASSERT_FALSE(shots.empty());
  const auto& s = shots.back();
  EXPECT_TRUE(s.contains("CUSTOMER"));
  EXPECT_TRUE(s.contains("ORDERS"));
  EXPECT_FALSE(s.contains("SYSRULES"));
  EXPECT_TRUE(s.contains(text(251)));
  EXPECT_TRUE(s.contains(text(250)));
}

TEST_F(Passwd, TypingOverTheOwnerPasswordStoresTheNewOneOnEnter) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  keys(kEnd + "\r" + "ABC\r" + "ABC\r" + "\x1b");
  define::passwd();
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), "ABC     ");
  EXPECT_EQ(std::string(DBSTATE.proven_pw, 8), "ABC     ");
  EXPECT_EQ(DBSTATE.changed, 0);  // flushed on leaving
  EXPECT_EQ(stored_owner(), "ABC     ");
  // The stored form is scrambled, never the text itself.
  EXPECT_EQ(file("SALES1.QDF").find("ABC     "), std::string::npos);
  for (const auto& s : screens()) EXPECT_FALSE(s.contains("SECRETXY") || s.contains("ABC"));
}

// A new owner password is typed twice: only two equal entries replace the
// stored one; otherwise message 392 says the old one stays.
TEST_F(Passwd, ANewOwnerPasswordIsTypedTwice) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const struct {
    const char* what;
    std::string keys;  // in the owner entry; then Esc leaves the editor
    const char* owner;
    bool differ;       // message 392
    bool asked = true;  // the second entry (391) asked for
  } cases[] = {
      {"the same twice", "ABC\r" "ABC\r", "ABC     ", false},
      {"one character twice", "A\r" "A\r", "A       ", false},
      {"nothing typed: no second entry", "\r", "SECRETXY", false, false},
      // Compared as the password is when the database is opened.
      {"the same in another case", "ABC\r" "abc\r", "ABC     ", false},
      {"one character more", "ABC\r" "ABCD\r" "\r" "\x1b", "SECRETXY", true},
      {"nothing typed the second time", "ABC\r" "\r" "\r" "\x1b", "SECRETXY", true},
      {"Esc the second time", "ABC\r" "\x1b" "\x1b", "SECRETXY", false},
      {"differ, then the same", "ABC\r" "ABD\r" "\r" "XYZ\r" "XYZ\r", "XYZ     ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::memcpy(DBSTATE.owner_pw, "SECRETXY", 8);
    DBSTATE.changed = 1;
    storage::dbflsh(1);
    (void)screens();
    keys(kEnd + "\r" + c.keys + "\x1b");
    define::passwd();
    EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), c.owner);
    EXPECT_EQ(stored_owner(), c.owner);
    auto shots = screens();
    EXPECT_EQ(shown(shots, 392), c.differ);
    bool asked_again = false;
    for (const auto& sh : shots) asked_again = asked_again || sh.contains(text(391));
    EXPECT_EQ(asked_again, c.asked);
  }
}

// A confirmed owner password is in the file at once: a Ctrl-C (here the
// keys running out) after it keeps it, one before the second entry keeps
// the old password.
TEST_F(Passwd, AConfirmedPasswordIsSavedAtOnce) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const struct {
    const char* what;
    std::string keys;
    const char* owner;
  } cases[] = {
      {"confirmed", "ABC\r" "ABC\r", "ABC     "},
      {"typed once", "ABC\r", "SECRETXY"},
      {"typed once and half again", "ABC\r" "AB", "SECRETXY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::memcpy(DBSTATE.owner_pw, "SECRETXY", 8);
    DBSTATE.changed = 1;
    storage::dbflsh(1);
    DBSTATE.changed = 0;
    EXPECT_FALSE(qdtest::run_keys(kEnd + "\r" + c.keys, [] { define::passwd(); }));
    EXPECT_EQ(stored_owner(), c.owner);
  }
}

TEST_F(Passwd, EscInTheOwnerFieldKeepsTheStoredPassword) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  keys(kEnd + "\r" + "NEW" + "\x1b" + "\x1b");
  define::passwd();
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), "SECRETXY");
  EXPECT_EQ(DBSTATE.changed, 0);
  EXPECT_EQ(stored_owner(), "SECRETXY");
}

TEST_F(Passwd, OtherKeysInTheOwnerFieldBeepAndKeepIt) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  keys(kEnd + "\r" + "NEW" + kDown + "\x1b" + "\x1b");
  int beeps = host::beep_count();
  define::passwd();
  EXPECT_EQ(host::beep_count() - beeps, 1);
  EXPECT_EQ(std::string(DBSTATE.owner_pw, 8), "SECRETXY");
}

struct FieldCase {
  const char* what;
  std::string keys;  // in the table entry of ORDERS (menu item 2)
  const char* read_pw;
  const char* modify_pw;
  bool changed;
};

TEST_F(Passwd, TableFieldsTakeTextOnEnterAndMovesMarkNoChange) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  const FieldCase cases[] = {
      {"enter in both", "R1\r" "M1\r" "\x1b", "R1      ", "M1      ", true},
      {"esc in read keeps", "R1\x1b", "READOLD ", "MODOLD  ", false},
      {"tab moves, esc in modify", "R1\t" "M1\x1b", "READOLD ", "MODOLD  ", false},
      {"down then enter in modify", std::string("R1") + kDown + "M1\r\x1b", "READOLD ", "M1      ", true},
      {"tab, then up back to read", "\t" + kUp + "\x1b", "READOLD ", "MODOLD  ", false},
      {"enter on nothing marks", "\r\x1b", "READOLD ", "MODOLD  ", true},
      {"home leaves modify for read", "\t" + kHome + "R2\r\x1b", "R2      ", "MODOLD  ", true},
      {"right beeps and stays", kRight + "R3\r\x1b", "R3      ", "MODOLD  ", true},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::memcpy(RELTAB.read_pw[3], "READOLD ", 8);
    std::memcpy(RELTAB.modify_pw[3], "MODOLD  ", 8);
    DBSTATE.changed = 0;
    // Flushing is not what is looked at here.
    storage::DBSTATE.open_flag = 0;
    keys(std::string{'\0', 77} + "\r" + c.keys + "\x1b");
    define::passwd();
    storage::DBSTATE.open_flag = 1;
    EXPECT_EQ(std::string(RELTAB.read_pw[3], 8), c.read_pw);
    EXPECT_EQ(std::string(RELTAB.modify_pw[3], 8), c.modify_pw);
    EXPECT_EQ(DBSTATE.changed != 0, c.changed);
    EXPECT_EQ(host::kb_peek(), -1);
    while (host::kb_peek() >= 0) host::kb_read();
  }
}

TEST_F(Passwd, TablePasswordsReachTheCatalogFileScrambled) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  keys(std::string{'\0', 77} + "\r" + "TOPSEC\r" + "\x1b\x1b");
  define::passwd();
  storage::dbclos();
  ASSERT_EQ(storage::dbopen("SALES", 5), 0);
  EXPECT_EQ(std::string(RELTAB.read_pw[3], 8), "TOPSEC  ");
  EXPECT_EQ(std::string(RELTAB.modify_pw[3], 8), "MODOLD  ");
  EXPECT_EQ(file("SALES1.QDF").find("TOPSEC"), std::string::npos);
}

TEST_F(Passwd, StoredPasswordsShowAsMasksAndNoneAsItIs) {
  dir_.damaged_on_purpose();  // a catalog built by hand, not sound as a whole
  // ORDERS has passwords, CUSTOMER none; F10 in the read field shows help
  // and the field is read again.
  keys(std::string{'\0', 77} + "\r" + kF10 + "\x1b" + "\x1b" + "\x1b");
  define::passwd();
  bool masked = false;
  for (const auto& s : screens()) {
    EXPECT_FALSE(s.contains("READOLD") || s.contains("MODOLD") || s.contains("SECRETXY"));
    if (s.contains(text(255)) && s.contains("********")) masked = true;
  }
  EXPECT_TRUE(masked);
}

}  // namespace
