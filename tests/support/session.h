// A fresh program for an in-process test: every record reset, the host
// started on a scratch drive, DEFAULT.MSG loaded, then the system files
// and the buffer pool the test asks for.
#pragma once

#include <string>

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

}  // namespace qdtest
