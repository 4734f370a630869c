// The six row-file windows: hits, appends, copies between windows, reads,
// write-back and coherence, checked against a flat image of the file.
#include <random>
#include <string>
#include <vector>

#include "core/dbstat.h"
#include "db_fixture.h"
#include "host/dos/faultdos.h"

namespace {

using namespace dbtest;
using storage::F2CTL;

class Windows : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_EQ(make("ROWS"), 0);
  }
  // Writes rows of the given data lengths straight to the row file.
  void build(const std::vector<int>& lengths) {
    int32_t prev = 0;
    for (int len : lengths) {
      int32_t a = static_cast<int32_t>(ref.size()) + 1;
      Bytes r(10, '\0');
      put32(r, 0, 0);
      put32(r, 4, prev);
      put16(r, 8, len);
      for (int i = 0; i < len; ++i) r.push_back(static_cast<char>(rng() & 0xFF));
      if (prev != 0) put32(ref, static_cast<size_t>(prev - 1), a);
      ref += r;
      rows.push_back({a, len});
      prev = a;
    }
    ASSERT_EQ(storage::writf2(F2CTL.handle, 1, ref.data(), static_cast<int>(ref.size())),
              static_cast<int>(ref.size()));
    F2CTL.end = static_cast<int32_t>(ref.size());
  }
  uint8_t* win(int w) { return core::blkptr(w); }
  // Every window holds exactly the bytes of the image.
  void check_windows(const std::string& when) {
    for (int w = 1; w <= storage::kWindows; ++w) {
      if (F2CTL.start[w] == 0) continue;
      int32_t s = F2CTL.start[w];
      int n = F2CTL.length[w];
      ASSERT_LE(s - 1 + n, static_cast<int32_t>(ref.size())) << when << " window " << w;
      ASSERT_EQ(Bytes(reinterpret_cast<char*>(win(w)), static_cast<size_t>(n)),
                ref.substr(static_cast<size_t>(s - 1), static_cast<size_t>(n)))
          << when << " window " << w;
    }
  }
  // Appends a row as the row store does: position, fill, mark, grow the end.
  int32_t append(int w, int len) {
    int32_t a = F2CTL.end + 1;
    int off = storage::locrow(w, a, len + 10);
    EXPECT_EQ(core::DBSTAT, 0);
    Bytes r(10, '\0');
    put16(r, 8, len);
    for (int i = 0; i < len; ++i) r.push_back(static_cast<char>(rng() & 0xFF));
    std::memcpy(win(w) + 2 * off, r.data(), r.size());
    ref += r;
    storage::f2mods(w, core::blkloc(w) + off, 0);
    F2CTL.end += len + 10;
    rows.push_back({a, len});
    return a;
  }
  struct Row {
    int32_t a;
    int len;
  };
  std::mt19937 rng{12345};
  Bytes ref;
  std::vector<Row> rows;
};

TEST_F(Windows, RandomSequencesMatchAFlatImage) {
  std::vector<int> lengths;
  for (int i = 0; i < 150; ++i) lengths.push_back(2 * static_cast<int>(rng() % 300 + 1));
  build(lengths);
  for (int step = 0; step < 4000; ++step) {
    int op = static_cast<int>(rng() % 10);
    int w = static_cast<int>(rng() % 6) + 1;
    const Row r = rows[rng() % rows.size()];
    std::string when = "step " + std::to_string(step) + " op " + std::to_string(op);
    if (op <= 2) {
      int off = storage::locrow(w, r.a, 0);
      ASSERT_EQ(core::DBSTAT, 0) << when;
      ASSERT_EQ(Bytes(reinterpret_cast<char*>(win(w) + 2 * off), static_cast<size_t>(r.len + 10)),
                ref.substr(static_cast<size_t>(r.a - 1), static_cast<size_t>(r.len + 10)))
          << when;
    } else if (op <= 6) {
      int off = storage::locrow(w, r.a, 0);
      ASSERT_EQ(core::DBSTAT, 0) << when;
      int x = 2 * static_cast<int>(rng() % (r.len / 2));
      int k = 1 + static_cast<int>(rng() % (r.len - x));
      for (int i = 0; i < k; ++i) {
        char c = static_cast<char>(rng() & 0xFF);
        win(w)[2 * off + 10 + x + i] = static_cast<uint8_t>(c);
        ref[static_cast<size_t>(r.a - 1 + 10 + x + i)] = c;
      }
      int word = core::blkloc(w) + off + (10 + x) / 2;
      storage::f2mods(op == 6 ? 0 : w, word, k);
      ASSERT_EQ(core::DBSTAT, 0) << when;
    } else if (op == 7) {
      append(w, 2 * static_cast<int>(rng() % 150 + 1));
    } else if (op == 8) {
      ASSERT_EQ(storage::f2flsf(rng() % 2 ? 0 : w, static_cast<int>(rng() % 2)), 1) << when;
    } else {
      // A whole-row change: the count comes from the row's length word.
      int off = storage::locrow(w, r.a, 0);
      ASSERT_EQ(core::DBSTAT, 0) << when;
      char c = static_cast<char>(rng() & 0xFF);
      win(w)[2 * off + 10] = static_cast<uint8_t>(c);
      ref[static_cast<size_t>(r.a - 1 + 10)] = c;
      storage::f2mods(w, core::blkloc(w) + off, 0);
    }
    check_windows(when);
  }
  storage::DBSTATE.changed = 1;
  storage::dbflsh(1);
  ASSERT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(file("C:\\ROWS2.QDF"), ref);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Windows, AppendsGrowOneWindowWithoutReading) {
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  for (int i = 0; i < 19; ++i) append(1, 200);
  EXPECT_EQ(F2CTL.start[1], 1);
  EXPECT_EQ(F2CTL.length[1], 19 * 210);
  EXPECT_EQ(fd.calls(host::DosCall::Read), 0);
  EXPECT_EQ(fd.calls(host::DosCall::Write), 0);
  // The 20th would pass 4,106 bytes: the window is written and restarted.
  int32_t a = append(1, 200);
  EXPECT_EQ(F2CTL.start[1], a);
  EXPECT_EQ(fd.calls(host::DosCall::Read), 0);
  EXPECT_EQ(file("C:\\ROWS2.QDF"), ref.substr(0, 19 * 210));
}

TEST_F(Windows, RowRunningPastTheWindowIsReadAgain) {
  build({3990, 200});
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  (void)storage::locrow(1, rows[0].a, 0);
  EXPECT_EQ(F2CTL.length[1], 4106);
  int reads = fd.calls(host::DosCall::Read);
  int off = storage::locrow(1, rows[1].a, 0);  // starts at 4001, ends past 4106
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(F2CTL.start[1], rows[1].a);
  EXPECT_EQ(fd.calls(host::DosCall::Read), reads + 1);
}

TEST_F(Windows, RowHeldByAnotherWindowIsCopiedNotRead) {
  build({100, 100});
  (void)storage::locrow(1, rows[0].a, 0);
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  int off = storage::locrow(2, rows[1].a, 0);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(F2CTL.start[2], rows[1].a);
  EXPECT_EQ(F2CTL.length[2], 110);
  EXPECT_EQ(fd.calls(host::DosCall::Read), 0);
  check_windows("copy");
}

TEST_F(Windows, ChangesReachOtherWindowsAndFreshReads) {
  build({100, 100, 100});
  (void)storage::locrow(2, rows[1].a, 0);  // window 2 holds row 2 only
  int off = storage::locrow(1, rows[0].a, 0);  // window 1 holds all three
  // A change in window 1 that starts before window 2 and runs into it.
  int from = 2 * off + 100, k = 40;
  for (int i = 0; i < k; ++i) {
    win(1)[from + i] = 0xEE;
    ref[static_cast<size_t>(from + i)] = static_cast<char>(0xEE);
  }
  storage::f2mods(1, core::blkloc(1) + from / 2, k);
  check_windows("coherence");
  // A fresh read into window 3 sees the change window 1 has not written.
  (void)storage::locrow(3, rows[0].a, 0);
  check_windows("fresh read");
  EXPECT_EQ(storage::DBSTATE.changed, 1);
}

TEST_F(Windows, FailedWriteBackKeepsTheChange) {
  std::vector<int> lengths(30, 300);
  build(lengths);
  int off = storage::locrow(1, rows[0].a, 0);
  win(1)[2 * off + 10] = 0x55;
  ref[10] = 0x55;
  storage::f2mods(1, core::blkloc(1) + off, 0);
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Write, host::kErrWriteFault, 0, 1);
  (void)storage::locrow(1, rows[29].a, 0);  // needs a reload of window 1
  EXPECT_EQ(core::DBSTAT, 2000);
  auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find(text(2036)), std::string::npos) << m[0];
  EXPECT_EQ(F2CTL.dirty_start[1], rows[0].a);
  EXPECT_EQ(F2CTL.start[1], rows[0].a);
  host::set_dos(nullptr);
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(file("C:\\ROWS2.QDF"), ref);
}

TEST_F(Windows, RowsThatWereNotReadAreErrors) {
  build({100, 50});
  struct Case {
    const char* what;
    int32_t a;
    int needed;
  } cases[] = {
      {"past the end", F2CTL.end + 3, 0},
      {"even address", 2, 0},
      {"address 0", 0, 0},
      {"past the end with a count", F2CTL.end + 5, 20},
  };
  for (const Case& c : cases) {
    keys(1);
    (void)storage::locrow(1, c.a, c.needed);
    EXPECT_EQ(core::DBSTAT, 2000) << c.what;
  }
  // A length word over 4,096, and one running past what the file holds.
  put16(ref, 8, 4098);
  ASSERT_EQ(storage::writf2(F2CTL.handle, 1, ref.data(), 10), 10);
  (void)storage::locrow(2, 1, 0);
  EXPECT_EQ(core::DBSTAT, 2000);
  put16(ref, 8, 400);
  ASSERT_EQ(storage::writf2(F2CTL.handle, 1, ref.data(), 10), 10);
  F2CTL.end = 1000;  // the header claims more than the file has
  (void)storage::locrow(3, 1, 0);
  EXPECT_EQ(core::DBSTAT, 2000);
  EXPECT_EQ(F2CTL.start[3], 0);
  // Each was shown (the screen log keeps one snapshot of repeated screens).
  auto m = messages();
  ASSERT_FALSE(m.empty());
  for (const std::string& t : m) EXPECT_NE(t.find(text(2036)), std::string::npos) << t;
}

// A row whose header and bytes lie in the window is found there: no DOS
// call at all, and the offset is the row's word in the window.
TEST_F(Windows, HitsCallNoDos) {
  build({100, 100, 100});
  ASSERT_EQ(storage::locrow(1, rows[0].a, 0), 0);
  ASSERT_EQ(F2CTL.length[1], 330);
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  EXPECT_EQ(storage::locrow(1, rows[1].a, 0), 55);
  EXPECT_EQ(storage::locrow(1, rows[2].a, 0), 110);
  EXPECT_EQ(storage::locrow(1, rows[2].a, 110), 110);
  EXPECT_EQ(storage::locrow(1, rows[0].a, 20), 0);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(fd.calls(host::DosCall::Read) + fd.calls(host::DosCall::Seek), 0);
  EXPECT_EQ(F2CTL.start[1], 1);
  // More bytes than the window holds: not a hit, the row is read again.
  EXPECT_EQ(storage::locrow(1, rows[2].a, 112), 0);
  EXPECT_EQ(core::DBSTAT, 2000);  // the file has only 110 bytes from there
  EXPECT_EQ(fd.calls(host::DosCall::Read), 1);
}

// A window about to be loaded with other bytes writes its dirty range
// first, so the change is in the file before the new bytes are read.
TEST_F(Windows, ReloadWritesTheDirtyRangeFirst) {
  build(std::vector<int>(30, 300));
  int off = storage::locrow(1, rows[0].a, 0);
  win(1)[2 * off + 14] = 0xA5;
  ref[14] = static_cast<char>(0xA5);
  storage::f2mods(1, core::blkloc(1) + off + 7, 2);
  EXPECT_EQ(F2CTL.dirty_start[1], 15);
  EXPECT_EQ(F2CTL.dirty_length[1], 2);
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  off = storage::locrow(1, rows[29].a, 0);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(fd.calls(host::DosCall::Write), 1);
  EXPECT_EQ(fd.calls(host::DosCall::Read), 1);
  EXPECT_EQ(F2CTL.dirty_start[1], 0);
  EXPECT_EQ(F2CTL.start[1], rows[29].a);
  EXPECT_EQ(file("C:\\ROWS2.QDF"), ref);  // before any flush
  check_windows("reload");
}

// The one dirty range of a window: started, continued, left alone when a
// change lies inside it, written back and restarted otherwise.
TEST_F(Windows, DirtyRangeRules) {
  build({400});
  int off = storage::locrow(1, 1, 0);
  ASSERT_EQ(off, 0);
  storage::DBSTATE.changed = 0;
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  int first = core::blkloc(1);
  auto change = [&](int32_t address, int n) {
    for (int i = 0; i < n; ++i) {
      win(1)[address - 1 + i] ^= 0x3C;
      ref[static_cast<size_t>(address - 1 + i)] ^= 0x3C;
    }
    storage::f2mods(1, first + (address - 1) / 2, n);
  };
  struct Step {
    const char* what;
    int32_t address;
    int n;
    int32_t dirty_start;
    int dirty_length;
    int writes;
  } steps[] = {
      {"clean: a new range", 21, 4, 21, 4, 0},
      {"continues the range", 25, 6, 21, 10, 0},
      {"inside the range", 23, 2, 21, 10, 0},
      {"apart: written, restarted", 101, 4, 101, 4, 1},
      {"overlaps the start: written, restarted", 99, 4, 99, 4, 2},
      {"runs past the end: written, restarted", 101, 20, 101, 20, 3},
  };
  for (const Step& st : steps) {
    change(st.address, st.n);
    EXPECT_EQ(F2CTL.dirty_start[1], st.dirty_start) << st.what;
    EXPECT_EQ(F2CTL.dirty_length[1], st.dirty_length) << st.what;
    EXPECT_EQ(fd.calls(host::DosCall::Write), st.writes) << st.what;
    EXPECT_EQ(storage::DBSTATE.changed, 1) << st.what;
  }
  // What was written is in the file; the pending range is not yet.
  Bytes disk = file("C:\\ROWS2.QDF");
  EXPECT_EQ(disk.substr(20, 10), ref.substr(20, 10));
  EXPECT_NE(disk.substr(100, 20), ref.substr(100, 20));
  // Window 0: the window holding the word is found.
  change(201, 2);  // written and restarted in window 1
  storage::f2mods(0, first + 101, 2);
  EXPECT_EQ(F2CTL.dirty_start[1], 201);
  // A word no window holds changes nothing.
  core::blkdef(7, 16, 1);
  int writes = fd.calls(host::DosCall::Write);
  storage::f2mods(0, core::blkloc(7), 4);
  EXPECT_EQ(F2CTL.dirty_start[1], 201);
  EXPECT_EQ(fd.calls(host::DosCall::Write), writes);
  core::blkclr(7);
  // The whole row (count 0) is its stored length, sign dropped, plus 10.
  ASSERT_EQ(storage::f2flsf(1, 0), 1);
  put16(ref, 8, -400);
  win(1)[8] = ref[8];
  win(1)[9] = ref[9];
  storage::f2mods(1, first, 0);
  EXPECT_EQ(F2CTL.dirty_start[1], 1);
  EXPECT_EQ(F2CTL.dirty_length[1], 410);
  host::set_dos(nullptr);
  ASSERT_EQ(storage::f2flsf(0, 1), 1);
  EXPECT_EQ(F2CTL.start[1], 0);
  EXPECT_EQ(file("C:\\ROWS2.QDF"), ref);
}

// Transfers at a row-file address: 0 stays where the file is, a zero count
// moves nothing and never cuts the file, a failed seek is -1.
TEST_F(Windows, ReadAndWriteAtAnAddress) {
  build({20});
  int h = F2CTL.handle;
  char buf[16] = {};
  ASSERT_EQ(storage::readf2(h, 1, buf, 4), 4);
  EXPECT_EQ(Bytes(buf, 4), ref.substr(0, 4));
  ASSERT_EQ(storage::readf2(h, 0, buf, 6), 6);  // continues at address 5
  EXPECT_EQ(Bytes(buf, 6), ref.substr(4, 6));
  ASSERT_EQ(storage::writf2(h, 11, "ab", 2), 2);
  ASSERT_EQ(storage::writf2(h, 0, "cd", 2), 2);  // at address 13
  ref.replace(10, 4, "abcd");
  EXPECT_EQ(storage::writf2(h, 5, "", 0), 0);
  EXPECT_EQ(file("C:\\ROWS2.QDF"), ref);
  EXPECT_EQ(storage::readf2(h, -1, buf, 2), -1);
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Seek, host::kErrSeek, 0, 2);
  EXPECT_EQ(storage::readf2(h, 3, buf, 2), -1);
  EXPECT_EQ(storage::writf2(h, 3, "zz", 2), -1);
  EXPECT_EQ(fd.calls(host::DosCall::Read) + fd.calls(host::DosCall::Write), 0);
}

TEST_F(Windows, FlushWithoutChangesIsSilentEvenWhenAWriteFails) {
  build({100});
  int off = storage::locrow(1, 1, 0);
  win(1)[2 * off + 12] = 1;
  storage::f2mods(1, core::blkloc(1) + off, 0);
  storage::DBSTATE.changed = 0;
  host::FaultDos fd(host::real_dos());
  host::set_dos(&fd);
  fd.fail(host::DosCall::Write, host::kErrWriteFault, 0, -1);
  storage::dbflsh(1);
  EXPECT_EQ(core::DBSTAT, 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_NE(F2CTL.dirty_start[1], 0);  // still pending, not lost
}

}  // namespace
