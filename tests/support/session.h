// A fresh program for an in-process test: every record reset, the host
// started on a scratch drive, DEFAULT.MSG loaded, then the system files
// and the buffer pool the test asks for.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qdtest {

struct SessionFiles {
  bool msglib = false;    // the library message file
  bool msgprg = false;    // the program's message file
  bool settings = false;  // the settings file
  enum Pool { kNoPool, kPool, kPoolIfMissing } pool = kPool;
};

// Loads in this order: DEFAULT.MSG, the library messages, the program's
// messages, the pool (bfinit), the settings file.  Fails naming the file
// that could not be loaded.
::testing::AssertionResult start_session(const std::string& c_dir, const SessionFiles& files);

// Appends table `name` to the catalog in memory, without passwords (the
// no-password keyword), columns (name, type) in order: a TEXT column 20
// characters in 10 words, any other one word of length 1 in 2 words.
void add_catalog_table(const char* name, const std::vector<std::pair<const char*, int>>& cols);

}  // namespace qdtest
