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

#include "host/dos.h"

namespace dostest {

inline std::string make_temp_dir() {
  const char* base = std::getenv("QD_TEST_TMP");
  std::string root = base && *base ? base : "/tmp";
  std::filesystem::create_directories(root);
  std::string tmpl = root + "/qddos.XXXXXX";
  std::string buf = tmpl;
  char* got = ::mkdtemp(buf.data());
  EXPECT_NE(got, nullptr);
  return buf;
}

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
    dir_ = make_temp_dir();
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
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  host::Dos& d() { return host::dos(); }

  std::string dir_;
};

}  // namespace dostest
