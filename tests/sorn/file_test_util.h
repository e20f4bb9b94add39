// The fixture of the file tests of every platform: a fresh working folder and its files' bytes.
#pragma once

#include <sorn/error.h>
#include <sorn/file_system.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace FileTestUtil {

class FileTest : public TestSupport::TempDirTest {
 protected:
  FileTest() : TempDirTest("file", true) {}
  static void Write(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::string Read(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static std::string Context() { return Sorn::Error::GetLastError().Context; }
};

// Every operation on a name that two files answer to fails and says so, whether the name is read,
// written, looked at, listed, moved or removed; the caller sees both files unchanged.
inline void ExpectRefusedEverywhere(const std::string& name, const std::string& context) {
  namespace FS = Sorn::FileSystem;
  namespace E = Sorn::Error;
  const char* n = name.c_str();
  std::time_t t = 0;
  const struct {
    const char* what;
    std::function<bool()> fails;
  } cases[] = {
      {"open", [&] { return FS::open(n, O_RDONLY, 0, FS::PRIMARY) < 0; }},
      {"open to write", [&] { return FS::open(n, O_WRONLY | O_CREAT | O_TRUNC, 0644, FS::PRIMARY) < 0; }},
      {"open to append", [&] { return FS::open(n, O_WRONLY | O_CREAT | O_APPEND, 0644, FS::PRIMARY) < 0; }},
      {"access", [&] { return FS::access(n, 0, FS::PRIMARY) != 0; }},
      {"getmodtime", [&] { return FS::getmodtime(n, t, FS::PRIMARY) != 0; }},
      {"isdir", [&] { return !FS::isdir(n, FS::PRIMARY); }},
      {"isspecial", [&] { return !FS::isspecial(n, FS::PRIMARY); }},
      {"same_file", [&] { return !FS::same_file(n, n, FS::PRIMARY); }},
      {"listing", [&] { return FS::get_first_file(n, FS::PRIMARY) == nullptr; }},
      {"chdir", [&] { return FS::chdir(n, FS::PRIMARY) != 0; }},
      {"mkdir", [&] { return FS::mkdir(n, FS::PRIMARY) != 0; }},
      {"rename from", [&] { return FS::rename(n, "moved", FS::PRIMARY) != 0; }},
      {"rename to", [&] { return FS::rename("spare", n, FS::PRIMARY) != 0; }},
      {"remove", [&] { return FS::remove(n, FS::PRIMARY) != 0; }},
  };
  for (const auto& c : cases) {
    E::OK();
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(E::IO_AMBIGUOUS_NAME, E::GetLastError().Error) << c.what;
    EXPECT_EQ(context, E::GetLastError().Context) << c.what;
  }
}

}  // namespace FileTestUtil
