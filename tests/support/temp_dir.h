// A fresh folder for a test, under $VEXA_TEST_TMP (or the system's temporary folder), removed with
// everything in it after.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace TestSupport {

// Makes an empty folder named <prefix>-XXXXXX; "" when it cannot be made.
inline std::string MakeTempDir(const char* prefix) {
  namespace fs = std::filesystem;
  std::error_code e;
  const char* base = std::getenv("VEXA_TEST_TMP");
  const fs::path root = base != nullptr ? fs::path(base) : fs::temp_directory_path(e);
  fs::create_directories(root, e);
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = root / (std::string(prefix) + "-" + std::to_string(random() % 1000000));
    if (fs::create_directory(dir, e)) return dir.string();
  }
  return {};
}

inline void RemoveTree(const std::string& dir) {
  std::error_code e;
  std::filesystem::remove_all(dir, e);
}

// A fixture giving each test its own folder `dir`; with enter, that folder is also the working
// folder while the test runs, and the one before is restored afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  TempDirTest(const char* prefix, bool enter) : prefix(prefix), enter(enter) {}

  void SetUp() override {
    dir = MakeTempDir(prefix);
    ASSERT_FALSE(dir.empty()) << "no temporary folder";
    if (!enter) return;
    saved = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    if (enter) std::filesystem::current_path(saved);
    RemoveTree(dir);
  }

  std::string dir;

 private:
  const char* prefix;
  bool enter;
  std::filesystem::path saved;
};

}  // namespace TestSupport
