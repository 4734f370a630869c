// A fresh program for an in-process test: every record reset, the host
// started on a scratch drive, DEFAULT.MSG loaded, then the system files
// and the buffer pool the test asks for.  SessionTest is the fixture the
// screen tests derive from: that start, a screen log of every wait for a
// key, and the key and screen helpers.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/keytext.h"
#include "support/qdrun.h"

namespace qdtest {

struct SessionFiles {
  bool chartab = true;    // DEFAULT.MSG, the character tables
  bool msglib = false;    // the library message file
  bool msgprg = false;    // the program's message file
  bool settings = false;  // the settings file
  enum Pool { kNoPool, kPool, kPoolIfMissing } pool = kPool;
};

// Loads in this order: DEFAULT.MSG, the library messages, the program's
// messages, the pool (bfinit), the settings file.  Fails naming the file
// that could not be loaded.
::testing::AssertionResult start_session(const std::string& c_dir, const SessionFiles& files);
// start_session with the settings file (so the database's settings record
// gets its pictures), then the sample database `name` built on drive C:
// (see sampledb.h).
::testing::AssertionResult start_with_sample(const std::string& c_dir, const char* name = "SAMPLE");
// The loading part of start_session alone, for a test that loads the
// files again after something reset them.
::testing::AssertionResult load_system_files(const SessionFiles& files);

// Appends table `name` to the catalog in memory, without passwords (the
// no-password keyword), columns (name, type) in order: a TEXT column 20
// characters in 10 words, any other one word of length 1 in 2 words.
void add_catalog_table(const char* name, const std::vector<std::pair<const char*, int>>& cols);

// Takes every free work block of the pool (each made one item of `size`),
// so the routines a test runs find none; the blocks taken, for blkclr.
std::vector<int> take_free_blocks(int size = 1);

class SessionTest : public ::testing::Test {
 protected:
  // start_session on dir_, then the screen log opened in logdir_.
  ::testing::AssertionResult start(const SessionFiles& files);
  // Closes the screen log, drops any DOS service the test installed and
  // resets every record.
  void TearDown() override;

  // Keys queued behind those already waiting.
  static void keys(const std::string& k) { queue_keys(k); }
  // Runs f on keys `k`; true when f returned, false when the keys ran out.
  template <class F>
  static bool run(const std::string& k, F f) {
    return run_keys(k, f);
  }
  static bool keys_left();

  // Screen row r (from 1) as it stands, trailing blanks off.
  static std::string row(int r) { return screen_row(r); }
  // A message's text on one line.
  static std::string msg(int number) { return msg_line(number); }

  // Every snapshot logged so far.
  std::vector<Snapshot> all_screens() const;
  // The snapshots logged since the last call.
  std::vector<Snapshot> new_screens();
  // Row 1 of every snapshot logged since the last call that shows text.
  std::vector<std::string> new_messages();
  std::string screen_log() const { return logdir_.file("screen.log"); }

  TempDir dir_;     // the C: drive
  TempDir logdir_;  // the screen log
  size_t seen_ = 0;
};

}  // namespace qdtest
