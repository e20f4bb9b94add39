// The fixture of the file tests of every platform: a fresh working folder and its files' bytes.
#pragma once

#include <sorn/error.h>

#include <fstream>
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

}  // namespace FileTestUtil
