// A fresh folder for a test, under $VEXA_TEST_TMP (or /tmp), removed with everything in it after.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace TestSupport {

// Makes an empty folder named <prefix>-XXXXXX; "" when it cannot be made.
inline std::string MakeTempDir(const char* prefix) {
  const char* base = std::getenv("VEXA_TEST_TMP");
  const std::string root = base != nullptr ? base : "/tmp";
  ::mkdir(root.c_str(), 0777);
  std::string pattern = root + "/" + prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

inline void RemoveTree(const std::string& dir) { std::system(("rm -rf '" + dir + "'").c_str()); }

// A fixture giving each test its own folder `dir`; with enter, that folder is also the working
// folder while the test runs, and the one before is restored afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  TempDirTest(const char* prefix, bool enter) : prefix(prefix), enter(enter) {}

  void SetUp() override {
    dir = MakeTempDir(prefix);
    ASSERT_FALSE(dir.empty()) << "no temporary folder";
    if (!enter) return;
    char cwd[4096];
    ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
    saved = cwd;
    ASSERT_EQ(0, ::chdir(dir.c_str()));
  }
  void TearDown() override {
    if (enter) {
      ASSERT_EQ(0, ::chdir(saved.c_str()));
    }
    RemoveTree(dir);
  }

  std::string dir;

 private:
  const char* prefix;
  bool enter;
  std::string saved;
};

}  // namespace TestSupport
