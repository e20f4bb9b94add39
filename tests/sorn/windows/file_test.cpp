// Files on Windows read as streams: a pipe holds a read until its writer writes or goes, which
// wait_readable tells without taking a byte; only a file on disk is regular.
#include <sorn/file.h>

#include <gtest/gtest.h>

#include <windows.h>
#undef Yield

#include <string>

#include "../file_test_util.h"

namespace FS = Sorn::FileSystem;
using Sorn::File;

namespace {

using FileTestUtil::FileTest;

TEST_F(FileTest, PipesAreAwaitedAndOnlyDiskFilesAreRegular) {
  // Named after the process: the pipe names of a Wine prefix are shared by all its processes.
  const std::string name = "\\\\.\\pipe\\sorn_file_test_" + std::to_string(GetCurrentProcessId());
  const HANDLE writer =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  File pipe;
  ASSERT_TRUE(pipe.open_stream(FS::ROOT, name.c_str()));
  EXPECT_FALSE(ConnectNamedPipe(writer, nullptr));  // the reader is there already
  EXPECT_EQ(static_cast<DWORD>(ERROR_PIPE_CONNECTED), GetLastError());
  EXPECT_FALSE(pipe.is_regular());
  EXPECT_FALSE(pipe.wait_readable(1));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, "ab", 2, &written, nullptr));
  EXPECT_TRUE(pipe.wait_readable(1000));
  char buffer[8];
  unsigned count = sizeof buffer;
  ASSERT_TRUE(pipe.read(buffer, count));
  EXPECT_EQ("ab", std::string(buffer, count));
  EXPECT_FALSE(pipe.wait_readable(1));
  CloseHandle(writer);
  EXPECT_TRUE(pipe.wait_readable(1000));  // the end
  count = sizeof buffer;
  ASSERT_TRUE(pipe.read(buffer, count));
  EXPECT_EQ(0u, count);

  Write("plain", "x");
  File plain;
  ASSERT_TRUE(plain.open_stream(FS::ROOT, "plain"));
  EXPECT_TRUE(plain.is_regular());
  EXPECT_TRUE(plain.wait_readable(0));
  File device;
  ASSERT_TRUE(device.open_stream(FS::ROOT, "NUL"));
  EXPECT_FALSE(device.is_regular());
  EXPECT_TRUE(device.wait_readable(0));
}

}  // namespace
