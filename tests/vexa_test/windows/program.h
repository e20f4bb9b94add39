// Running programs as child processes on Windows: with pipes for standard input, output and error
// and without a console, in a working folder of their own. The Windows end-to-end tests run
// vexa_test.exe and printer_sim.exe so. The build gives the programs' paths; under Wine a POSIX
// path is reached through the drive Z:.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#ifndef VEXA_TEST_PROGRAM
#error "the build gives the program's path"
#endif
#ifndef PRINTER_SIM_PROGRAM
#error "the build gives the printer simulator's path"
#endif

namespace ProgramTest {

// Bound of every wait: long, as it costs nothing when the awaited thing comes, and Wine on a busy
// machine may take many seconds to start a process or pass its output on.
inline constexpr unsigned WAIT_MS = 600000;

// The Windows form of a path the build or the environment gives.
inline std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Text as the program wrote it, with the line ends of text mode (CR LF) made LF.
inline std::string Lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A new empty folder under the tests' temporary folder, removed with everything in it afterwards.
class WorkDir {
  std::string Made;  // as the fixtures name it

 public:
  WorkDir() : Made(TestSupport::MakeTempDir("vexa_test")), Path(WindowsPath(Made)) {
    EXPECT_FALSE(Made.empty()) << "no temporary folder";
  }
  ~WorkDir() { TestSupport::RemoveTree(Made); }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  std::filesystem::path Path;
};

// One child process. Its output and errors are collected as they come.
class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr, childErrors = nullptr;
    if (!CreatePipe(&childInput, &Input, &inherit, 0) || !CreatePipe(&Output, &childOutput, &inherit, 0) ||
        !CreatePipe(&Errors, &childErrors, &inherit, 0)) {
      ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
      return;
    }
    // The test's ends stay here.
    for (HANDLE h : {Input, Output, Errors}) SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);

    // The words are UTF-8, as this source is: the child gets them in UTF-16, as the system keeps
    // a command line.
    std::string line = Quote(WindowsPath(program));
    for (const std::string& a : args) line += " " + Quote(a);
    std::wstring wide(line.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), static_cast<int>(wide.size()))));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = childInput;
    start.hStdOutput = childOutput;
    start.hStdError = childErrors;
    PROCESS_INFORMATION info{};
    const std::wstring folder = dir.wstring();
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &start, &info))
      ADD_FAILURE() << "CreateProcess failed (" << GetLastError() << "): " << line;
    CloseHandle(childInput);
    CloseHandle(childOutput);
    CloseHandle(childErrors);
    Child = info.hProcess;
    if (info.hThread != nullptr) CloseHandle(info.hThread);
    Readers.emplace_back([this] { Collect(Output, OutputText); });
    Readers.emplace_back([this] { Collect(Errors, ErrorText); });
  }

  ~Process() {
    CloseInput();
    if (Child != nullptr && WaitForSingleObject(Child, WAIT_MS) != WAIT_OBJECT_0) TerminateProcess(Child, 255);
    for (std::thread& t : Readers) t.join();
    for (HANDLE h : {Output, Errors, Child})
      if (h != nullptr) CloseHandle(h);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Writes bytes to the child's standard input, which stays open.
  void Send(const std::string& bytes) {
    DWORD n = 0;
    if (!::WriteFile(Input, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n != bytes.size())
      ADD_FAILURE() << "writing to the child failed: " << GetLastError();
  }

  // Ends the child's standard input.
  void CloseInput() {
    if (Input != nullptr) CloseHandle(Input);
    Input = nullptr;
  }

  // Waits until the output holds text (its line ends made LF).
  bool WaitOutput(const std::string& text, unsigned ms = WAIT_MS) {
    std::unique_lock<std::mutex> hold(Lock);
    return Changed.wait_for(hold, std::chrono::milliseconds(ms),
                            [&] { return Lines(OutputText).find(text) != std::string::npos; });
  }

  // The exit status, once the process has ended and its output is all read; -1 when it did not
  // end in time.
  int Wait(unsigned ms = WAIT_MS) {
    if (Child == nullptr || WaitForSingleObject(Child, ms) != WAIT_OBJECT_0) return -1;
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait_for(hold, std::chrono::milliseconds(ms), [&] { return Ended == 2; });
    DWORD code = 0;
    GetExitCodeProcess(Child, &code);
    return static_cast<int>(code);
  }

  std::string Out() {
    std::lock_guard<std::mutex> hold(Lock);
    return Lines(OutputText);
  }
  std::string Err() {
    std::lock_guard<std::mutex> hold(Lock);
    return Lines(ErrorText);
  }

 private:
  static std::string Quote(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    return "\"" + word + "\"";
  }

  void Collect(HANDLE pipe, std::string& into) {
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
      std::lock_guard<std::mutex> hold(Lock);
      into.append(buffer, n);
      Changed.notify_all();
    }
    std::lock_guard<std::mutex> hold(Lock);
    ++Ended;
    Changed.notify_all();
  }

  HANDLE Input = nullptr, Output = nullptr, Errors = nullptr, Child = nullptr;
  std::mutex Lock;
  std::condition_variable Changed;
  std::string OutputText, ErrorText;
  int Ended = 0;
  std::vector<std::thread> Readers;
};

// printer_sim.exe serving one mode ("tcp", "json" or "xml") on a port of its choosing, until its
// standard input ends.
class Simulator {
 public:
  explicit Simulator(const std::string& mode, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {mode};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--until-eof");
    Sim = std::make_unique<Process>(PRINTER_SIM_PROGRAM, args);
    const std::string first = mode + " ";
    if (!Sim->WaitOutput("\n")) {
      ADD_FAILURE() << "printer_sim did not start: " << Sim->Err();
      return;
    }
    const std::string out = Sim->Out();
    if (out.rfind(first, 0) == 0) Port = out.substr(first.size(), out.find('\n') - first.size());
    EXPECT_FALSE(Port.empty()) << out;
  }
  ~Simulator() { Stop(); }

  // The command codes run, in order, as printer_sim reports them ("<< 2A [32] ..."); a frame sent
  // again for a late answer ("<< 2A [32] again ...") ran once and is left out.
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    std::istringstream lines(Log());
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("<< ", 0) == 0 && l.find("] again") == std::string::npos) codes.push_back(l.substr(3, 2));
    return codes;
  }
  // Everything printer_sim printed, once it has stopped: a line it printed as it took the last
  // command may still be on its way to the test when the program has its answer.
  std::string Log() {
    Stop();
    return Sim->Out();
  }

  std::string Port;

 private:
  void Stop() {
    if (Stopped) return;
    Stopped = true;
    Sim->CloseInput();
    EXPECT_EQ(0, Sim->Wait());
  }

  std::unique_ptr<Process> Sim;
  bool Stopped = false;
};

}  // namespace ProgramTest
