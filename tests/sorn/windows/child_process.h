// The test program run again as a child process, for what needs a second process (locks shared by
// name) or ends one (a failed allocation). The child runs one test, chosen by its full name; that
// test sees IsChild() true and plays its part.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef Yield

#include <chrono>
#include <cstdlib>
#include <string>

namespace WindowsTest {

inline bool IsChild() { return std::getenv("VEXA_TEST_CHILD") != nullptr; }

class ChildProcess {
 public:
  // Bound of the waits for the child: long, as it costs nothing when the child gets there, and Wine
  // on a busy machine may take many seconds to start a process.
  static constexpr std::chrono::milliseconds WAIT{600000};

  // Starts this program with only the test `name` ("Suite.Test") run, its standard output on a pipe
  // and its standard error on the same one, or, with errorsApart, on one of its own (read into Err).
  explicit ChildProcess(const std::string& name, bool errorsApart = false) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&output, &write, &inherit, 0)) return;
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
    HANDLE writeErrors = write;
    if (errorsApart) {
      if (!CreatePipe(&errors, &writeErrors, &inherit, 0)) {
        CloseHandle(write);
        return;
      }
      SetHandleInformation(errors, HANDLE_FLAG_INHERIT, 0);
    }
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string command = "\"" + std::string(program) + "\" --gtest_filter=" + name;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = write;
    start.hStdError = writeErrors;
    SetEnvironmentVariableA("VEXA_TEST_CHILD", "1");
    PROCESS_INFORMATION created{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &created)) {
      process = created.hProcess;
      CloseHandle(created.hThread);
    }
    SetEnvironmentVariableA("VEXA_TEST_CHILD", nullptr);
    CloseHandle(write);
    if (writeErrors != write) CloseHandle(writeErrors);
  }
  ~ChildProcess() {
    if (process != nullptr) {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
      CloseHandle(process);
    }
    if (output != nullptr) CloseHandle(output);
    if (errors != nullptr) CloseHandle(errors);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return process != nullptr; }

  // Reads the child's output until it holds `text`; false at its end or after the bound.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds bound = WAIT) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (Out.find(text) == std::string::npos) {
      DWORD available = 0;
      if (!PeekNamedPipe(output, nullptr, 0, nullptr, &available, nullptr)) return false;
      if (available == 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(1);
        continue;
      }
      char chunk[512];
      DWORD n = 0;
      if (!ReadFile(output, chunk, sizeof chunk < available ? sizeof chunk : available, &n, nullptr)) return false;
      Out.append(chunk, n);
    }
    return true;
  }

  // The exit code once the child ends, with all it wrote in Out (and Err); -1 after the bound.
  long Wait(std::chrono::milliseconds bound = WAIT) {
    if (WaitForSingleObject(process, static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) return -1;
    char chunk[512];
    DWORD n = 0;
    while (ReadFile(output, chunk, sizeof chunk, &n, nullptr) && n > 0) Out.append(chunk, n);
    while (errors != nullptr && ReadFile(errors, chunk, sizeof chunk, &n, nullptr) && n > 0) Err.append(chunk, n);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<long>(code);
  }

  std::string Out;
  std::string Err;

 private:
  HANDLE process = nullptr;
  HANDLE output = nullptr;
  HANDLE errors = nullptr;
};

}  // namespace WindowsTest
