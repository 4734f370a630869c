// Tests of the database list: which files count as databases, the choice,
// Esc, F10 and other function keys, and an empty directory.
#include <cstdio>
#include <cstring>

#include "macros/macro_env.h"
#include "ui/menus/dialog.h"
#include "ui/menus/menu.h"

namespace {

class DbList : public qdtest::MacroEnv {
 protected:
  void touch(const std::string& name) { write_file(name, {0}); }
  struct Out {
    int status;
    std::string name;
  };
  Out run(const std::vector<int>& keys) {
    push(keys);
    char name[8];
    std::memset(name, '#', 8);
    int status = -9;
    ui::dblist(1, name, status);
    EXPECT_TRUE(queue_empty());
    return {status, std::string(name, 8)};
  }
};

TEST_F(DbList, OnlyCatalogFilesWithANameCount) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF", "1.QDF", "NOTES1.TXT",
                        "PRICES.QDF", "A11.QDF"})
    touch(f);
  Out o = run({13});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(ui::MNUDEF.count, 2);
  EXPECT_EQ(o.name, "A1      ");  // the first in the list
}

TEST_F(DbList, OneDatabaseSales) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  for (const char* f : {"SALES1.QDF", "SALES2.QDF", "SALES3.QDF", "1.QDF"}) touch(f);
  Out o = run({13});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.name, "SALES   ");
  EXPECT_EQ(ui::MNUDEF.count, 1);
}

TEST_F(DbList, ChoosingTheSecond) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  touch("ALPHA1.QDF");
  touch("BETA1.QDF");
  Out o = run({0, 77, 13});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.name, "BETA    ");
}

TEST_F(DbList, EscGivesStatusOne) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  touch("SALES1.QDF");
  EXPECT_EQ(run({27}).status, 1);
}

TEST_F(DbList, F10ShowsHelpAndOtherKeysBeep) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  touch("SALES1.QDF");
  // F10, a key to leave the help screen; F2 beeps; then Enter.
  Out o = run({0, 68, 'k', 0, 60, 13});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.name, "SALES   ");
}

TEST_F(DbList, EmptyDirectoryShows2068) {
  touch("README.TXT");
  push({'k'});
  char name[8];
  int status = 0;
  ui::dblist(1, name, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(queue_empty());  // the message waited for the key
}

TEST_F(DbList, AtMostEightyItems) {
  tmp_.damaged_on_purpose();  // files named as a database's that are not one
  for (int i = 0; i < 85; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "DB%02d1.QDF", i);
    touch(n);
  }
  Out o = run({13});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(ui::MNUDEF.count, 80);
  EXPECT_EQ(o.name, "DB00    ");
}

}  // namespace
