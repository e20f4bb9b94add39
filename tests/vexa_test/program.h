// Running vexa_test as a process on a pseudo-terminal, in a fresh working folder, and reading its
// screen. The build gives the program's path (and the emulator of a cross build).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vexa/test_structures.h>

#include "support/pty_process.h"

#ifndef VEXA_TEST_PROGRAM
#error "the build gives the program's path"
#endif

namespace ProgramTest {

// Keys as a terminal sends them.
inline const std::string ENTER = "\r";
inline const std::string ESC = "\x1b";
inline const std::string TAB = "\t";
inline const std::string BACKSPACE = "\x7f";
inline const std::string PAGE_UP = "\x1b[5~";
inline const std::string PAGE_DOWN = "\x1b[6~";
inline const std::string ARROW_UP = "\x1b[A";

// The sequence with which the screen is cleared.
inline const std::string CLEAR = "\x1b[2J\x1b[1;1H";

// A new empty folder under the tests' temporary folder.
inline std::string MakeWorkDir() {
  const char* base = std::getenv("VEXA_TEST_TMP");
  const std::string root = base != nullptr ? base : "/tmp";
  ::mkdir(root.c_str(), 0777);
  std::string pattern = root + "/vexa_test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  return pattern;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) ::mkdir(path.substr(0, slash).c_str(), 0777);
  std::ofstream(path, std::ios::binary) << text;
}

struct Options {
  unsigned short Cols = 80;
  unsigned short Rows = 24;
  std::string Dir;          // working folder, kept; a new one (removed afterwards) when empty
  bool NoTerminal = false;  // standard input from /dev/null instead of the terminal
  int Output = -1;          // a descriptor for standard output instead of the terminal
};

class Program {
 public:
  explicit Program(const std::vector<std::string>& args, Options options = {})
      : Dir(options.Dir.empty() ? MakeWorkDir() : options.Dir), OwnsDir(options.Dir.empty()) {
    const std::string emulator = VEXA_TEST_EMULATOR;
    if (!emulator.empty()) Words.push_back(emulator);
    Words.push_back(VEXA_TEST_PROGRAM);
    Words.insert(Words.end(), args.begin(), args.end());
    for (std::string& w : Words) Argv.push_back(w.data());
    Argv.push_back(nullptr);
    const int input = options.NoTerminal ? ::open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    // The child's copy of this pipe closes when it starts the program: from then on its number,
    // its memory figures and its descriptors are the program's, not a copy of the test's.
    int started[2] = {-1, -1};
    if (::pipe2(started, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2 failed";
    // The child only changes folder and starts the program: nothing that allocates after fork.
    const char* dir = Dir.c_str();
    char* const* argv = Argv.data();
    const int output = options.Output;
    Process = std::make_unique<TestSupport::PtyProcess>(
        [dir, argv, input, output](TestSupport::PtyProcess&) -> int {
          if (::chdir(dir) != 0) return 126;
          if (input >= 0) ::dup2(input, STDIN_FILENO);
          if (output >= 0) ::dup2(output, STDOUT_FILENO);
          // As a shell starts it, whatever the test's runner ignores.
          ::signal(SIGPIPE, SIG_DFL);
          ::execvp(argv[0], argv);
          return 127;
        },
        options.Cols, options.Rows);
    if (input >= 0) ::close(input);
    ::close(started[1]);
    char byte;
    while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
  }

  ~Program() {
    Process.reset();
    if (OwnsDir) std::system(("rm -rf '" + Dir + "'").c_str());
  }

  // Waits until done() holds, the screen read meanwhile (see PtyProcess::WaitUntil).
  template <class Done>
  bool WaitUntil(Done done) {
    return Process->WaitUntil(done, 1);
  }
  // Waits for text on the screen after the mark and moves the mark past it.
  bool Expect(const std::string& text) {
    if (!Process->WaitScreen(text, Mark)) return false;
    Mark = Process->Screen().find(text, Mark) + text.size();
    return true;
  }
  // The screen from the mark on.
  std::string Since() const { return Process->Screen().substr(std::min(Mark, Process->Screen().size())); }
  std::size_t GetMark() const { return Mark; }
  void Type(const std::string& keys) { Process->Type(keys); }
  // From any thread: waits until the keys typed are read (see PtyProcess::WaitTypedRead).
  bool WaitTypedRead() const { return Process->WaitTypedRead(); }
  // The terminal hangs up under the program.
  void HangUp() { Process->HangUp(); }
  // A signal sent to the program (the terminal stays).
  void Signal(int signal) { Process->Signal(signal); }
  // From any thread: text stamped on the screen, after everything the program has written so far.
  void Stamp(const std::string& text) { Process->Stamp(text); }
  // The terminal's settings now, and as they were before the program started.
  termios Settings() const { return Process->Settings(); }
  const termios& Initial() const { return Process->Initial(); }
  int Wait() { return Process->Wait(); }
  const std::string& Screen() const { return Process->Screen(); }
  const std::string& Errors() const { return Process->Errors(); }
  const std::string& Folder() const { return Dir; }
  pid_t Pid() const { return Process->Pid(); }

  // Types the keys at a prompt once it shows (after the mark), moving the mark past it.
  bool Answer(const std::string& prompt, const std::string& keys) {
    if (!Expect(prompt)) return false;
    Type(keys);
    return true;
  }

  // The last menu page drawn: from the last clearing of the screen to the prompt's redraw.
  std::string LastPage() const {
    const std::string& s = Process->Screen();
    const std::size_t clear = s.rfind(CLEAR);
    if (clear == std::string::npos) return "";
    const std::size_t start = clear + CLEAR.size();
    const std::size_t end = s.find("\x1b[", start);
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }

 private:
  std::string Dir;
  bool OwnsDir;
  std::vector<std::string> Words;
  std::vector<char*> Argv;
  std::unique_ptr<TestSupport::PtyProcess> Process;
  std::size_t Mark = 0;
};

// A program that a printer's observer uses on the printer's thread. The observer is set before the
// program starts, so that no frame of a program that goes at once is missed; Get waits until the
// program stands, so that no frame can reach a program that is not there yet.
class ObservedProgram {
 public:
  Program& Start(const std::vector<std::string>& args, Options options = {}) {
    std::lock_guard<std::mutex> lock(Lock);
    Slot.emplace(args, std::move(options));
    Started.notify_all();
    return *Slot;
  }
  // Start follows the observer's setting in the test's thread: the bound is never reached.
  Program& Get() {
    std::unique_lock<std::mutex> lock(Lock);
    if (!Started.wait_for(lock, std::chrono::minutes(10), [this] { return Slot.has_value(); })) {
      std::fprintf(stderr, "the observed program was never started\n");
      std::abort();
    }
    return *Slot;
  }
  Program* operator->() { return &Get(); }

 private:
  std::mutex Lock;
  std::condition_variable Started;
  std::optional<Program> Slot;
};

// A fresh working folder for the program holding the files (names relative to it), removed with
// everything in it at the end of its scope.
using Files = std::map<std::string, std::string>;

class WorkFolder {
 public:
  explicit WorkFolder(const Files& files = {}) {
    for (const auto& [name, text] : files) WriteFile(Path + "/" + name, text);
    Options.Dir = Path;
  }
  ~WorkFolder() { std::system(("rm -rf '" + Path + "'").c_str()); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  std::string Read(const std::string& name) const { return ReadFile(Path + "/" + name); }
  bool Has(const std::string& name) const { return ::access((Path + "/" + name).c_str(), F_OK) == 0; }

  const std::string Path = MakeWorkDir();
  ProgramTest::Options Options;
};

// The menu code of a command, numbered as the menu numbers the catalogue for an engine: the first
// group from 1, every later group from the next multiple of 16, commands of other engines skipped.
inline unsigned MenuCode(const std::string& name, const std::string& engine) {
  static const Vexa::Test::GroupsOfCommands groups = Vexa::Test::GetGroupsOfCommands();
  unsigned n = 1;
  for (const auto& [group, commands] : groups) {
    for (const auto& c : commands) {
      if (!c.Versions.empty() && c.Versions.count(engine) == 0) continue;
      if (c.Name == name) return n;
      ++n;
    }
    n = (n / 16 + 1) * 16;
  }
  ADD_FAILURE() << name << " is not offered on " << engine;
  return 0;
}

inline std::string Hex(unsigned code) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x", code);
  return text;
}

}  // namespace ProgramTest
