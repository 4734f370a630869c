// Test fixture for the DOS services: a fresh temporary directory mounted as
// C: for each test, and small helpers to make and inspect host files.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/dos/dos.h"
#include "support/qdrun.h"

namespace dostest {

inline void put_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string get_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

inline std::set<std::string> host_names(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.insert(e.path().filename().string());
  return out;
}

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::set_dos(nullptr);
    host::reset_drives(dir_);
    host::reset_dos_env();
  }
  void TearDown() override {
    host::set_dos(nullptr);
    host::reset_drives(dir_);
    std::error_code ec;
    // Read-only directories made by a test would stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      ::chmod(it->path().c_str(), 0755);
  }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  host::Dos& d() { return host::dos(); }

  qdtest::TempDir tmp_;
  const std::string dir_ = tmp_.path();
};

}  // namespace dostest
