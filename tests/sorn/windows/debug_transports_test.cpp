// The file transport on Windows: the operations log is a text file, its lines end in CR LF.
#include <sorn/debug_transports.h>

#include <sorn/datetime.h>
#include <sorn/debug.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../file_test_util.h"

namespace D = Sorn::Debug;
namespace T = Sorn::Types;

namespace {

class WindowsFileTransport : public FileTestUtil::FileTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FileTest::SetUp());
    D::Init();
  }
  // Sends one message of module INIT dated 12/13/26 05:27:43.
  static void Send(D::Transport& t, const std::string& text) {
    D::Packet p;
    p.Module = D::INIT;
    std::snprintf(p.ID, sizeof p.ID, "%s", "Id");
    p.Date = T::Date(2026, 12, 13).GetBinaryRepresentation();
    p.Time = T::Time(5, 27, 43).GetBinaryRepresentation();
    p.Length = static_cast<std::uint32_t>(text.size());
    t.Send(p, text.c_str());
  }
};

TEST_F(WindowsFileTransport, AppendsLinesEndingInCarriageReturnAndLineFeed) {
  const std::string head = "12/13/26 05:27:43 INIT                 Id                             ";
  Write("ops.log", "before\r\n");
  D::TransportFile file("ops.log");
  Send(file, "one");
  // A line feed inside a message is a line end too, as the system's text files write it.
  Send(file, "two\nthree");
  Send(file, "");
  EXPECT_EQ("before\r\n" + head + "one\r\n" + head + "two\r\nthree\r\n" + head + "\r\n", Read("ops.log"));
}

// The log's name is local text, the file's name the system's Unicode one.
TEST_F(WindowsFileTransport, ALocalNameIsTheFilesUnicodeName) {
  D::TransportFile file("ops\xA4.log");
  Send(file, "one");
  EXPECT_TRUE(std::filesystem::exists(L"ops\u00F1.log"));
}

// A variable names its file as the system keeps it, whatever characters it holds: the file is made
// under that very name, never under another or the transport's own.
TEST_F(WindowsFileTransport, AVariableNamesItsFileByItsOwnCharacters) {
  for (const wchar_t* name : {L"ops\u20AC.log", L"ops\u6F22.log"}) {
    D::TransportFile file("SORN_TEST_TRACE_FILE", "own.log");
    SetEnvironmentVariableW(L"SORN_TEST_TRACE_FILE", name);
    Send(file, "one");
    SetEnvironmentVariableW(L"SORN_TEST_TRACE_FILE", nullptr);
    EXPECT_TRUE(std::filesystem::exists(name));
  }
  EXPECT_FALSE(std::filesystem::exists("own.log"));
}

// A variable's file moved aside takes the mark in place of a whole character, a pair of surrogates
// beyond the basic plane too: the name moved aside to is whole UTF-16.
TEST_F(WindowsFileTransport, AVariablesFileIsMovedAsideUnderAWholeCharactersMark) {
  const struct {
    const wchar_t *name, *backup;
  } cases[] = {
      {L"log\u00F1", L"lo_\u00F1"},
      {L"ops\U0001F600g", L"ops_g"},
      {L"\U0001F600", L"\U0001F600_"},
      {L"ops_1", L"ops_1_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const std::filesystem::path path(c.name);
    { std::ofstream(path) << "x"; }
    std::filesystem::resize_file(path, D::TransportFile::MAX_SIZE + 1);
    D::TransportFile file("SORN_TEST_TRACE_FILE", "own.log");
    SetEnvironmentVariableW(L"SORN_TEST_TRACE_FILE", c.name);
    Send(file, "one");
    SetEnvironmentVariableW(L"SORN_TEST_TRACE_FILE", nullptr);
    EXPECT_EQ(static_cast<std::uintmax_t>(D::TransportFile::MAX_SIZE + 1), std::filesystem::file_size(c.backup));
  }
}

// A named pipe of one instance takes every line through one connection, held from line to line
// (a new open for each line would find the instance taken), each write waiting while the pipe is
// full; its server reads to the end once the transport goes.
TEST_F(WindowsFileTransport, ANamedPipeTakesEveryLineThroughOneConnection) {
  const std::string name = "\\\\.\\pipe\\sorn-log-" + std::to_string(GetCurrentProcessId());
  const HANDLE server =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, server);
  std::string got;
  std::thread reading([&] {
    if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    char chunk[1024];
    DWORD n = 0;
    while (ReadFile(server, chunk, sizeof chunk, &n, nullptr) && n > 0) got.append(chunk, n);
  });
  const std::string head = "12/13/26 05:27:43 INIT                 Id                             ";
  std::string expected;
  {
    D::TransportFile file(name.c_str());
    for (int i = 0; i < 200; ++i) {
      Send(file, "line " + std::to_string(i));
      expected += head + "line " + std::to_string(i) + "\r\n";
    }
    EXPECT_TRUE(file.Enabled());
  }
  reading.join();
  CloseHandle(server);
  EXPECT_GT(expected.size(), 4096u);
  EXPECT_EQ(expected, got);
}

// A program the process starts, as the viewer of ShowDocument, which may outlive the log, never gets
// the pipe's connection that the log holds: it would keep the server from its end after the log
// lets it go.
TEST_F(WindowsFileTransport, ThePipeHeldIsNeverInherited) {
  const std::string name = "\\\\.\\pipe\\sorn-log-inherit-" + std::to_string(GetCurrentProcessId());
  const HANDLE server =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, server);
  // The descriptor the log's open gets: the lowest free one, as the C runtime gives them.
  const int next = _open("NUL", _O_WRONLY);
  ASSERT_GE(next, 0);
  _close(next);
  {
    D::TransportFile file(name.c_str());
    Send(file, "one");
    ASSERT_TRUE(file.Enabled());
    const HANDLE held = reinterpret_cast<HANDLE>(_get_osfhandle(next));
    ASSERT_EQ(static_cast<DWORD>(FILE_TYPE_PIPE), GetFileType(held));
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(held, &flags));
    EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT);
  }
  CloseHandle(server);
}

}  // namespace
