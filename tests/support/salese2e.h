// A database SALES made in a scratch directory with chosen tables, and the
// program run over it: the common ground of the end-to-end tests of the
// definition screens that read back what the program stored.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/qdrun.h"

namespace qdtest {

using TableSpec = std::pair<const char*, std::vector<std::pair<const char*, int>>>;

class SalesE2E : public ::testing::Test {
 protected:
  // Starts a session on the scratch directory and makes SALES holding
  // `tables` (see add_catalog_table), flushed and closed.
  void make_sales(const std::vector<TableSpec>& tables);
  void TearDown() override;

  // The program over the scratch directory: keys `input`, no banner.
  RunResult run(const std::string& input);
  // qddefine --check SALES.
  RunResult check();

  TempDir dir_;
};

}  // namespace qdtest
