// The file and TCP transports on POSIX: the files and a debugging client examined with the
// system's own calls.
#include <sorn/debug_transports.h>

#include <sorn/cp437.h>
#include <sorn/datetime.h>
#include <sorn/debug.h>
#include <sorn/system.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/fifo_reader.h"
#include "support/temp_dir.h"

namespace D = Sorn::Debug;
namespace T = Sorn::Types;

namespace {

// How a line that FileTransport's SendOne sends with its defaults begins.
const std::string HEAD = "12/13/26 05:27:43 INIT                 Id                             ";

// Waits for a condition that another thread brings about, within a generous bound.
template <class Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Puts environment variables back as they were, set or not, however the test ends: one that
// returns early at a failed assertion would leave them changed for every later test.
class SavedEnvironment {
 public:
  SavedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

D::Packet MakePacket(unsigned module, const char* id, const T::Date& date, const T::Time& time, const std::string& text) {
  D::Packet p;
  p.Module = static_cast<std::uint8_t>(module);
  std::snprintf(p.ID, sizeof p.ID, "%s", id);
  p.Date = date.GetBinaryRepresentation();
  p.Time = time.GetBinaryRepresentation();
  p.Length = static_cast<std::uint32_t>(text.size());
  return p;
}

class FileTransport : public TestSupport::TempDirTest {
 protected:
  FileTransport() : TempDirTest("transports", false) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TempDirTest::SetUp());
    D::Init();
  }

  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static bool Exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }
  static long Size(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  // Sends one message dated 12/13/26 05:27:43, whose line begins with HEAD (with the defaults).
  static void SendOne(D::Transport& t, const std::string& text, unsigned module = D::INIT, const char* id = "Id") {
    t.Send(MakePacket(module, id, T::Date(2026, 12, 13), T::Time(5, 27, 43), text), text.c_str());
  }
};

TEST_F(FileTransport, WritesOneLinePerMessageInColumns) {
  D::RegisterModule(200, "PROTOCOL", "Protocolo");
  D::RegisterModule(250, "A_MODULE_NAME_OF_25_CHARS", "Largo");
  struct Case {
    const char* what;
    unsigned module;
    const char* id;
    T::Date date;
    T::Time time;
    std::string text;
    std::string line;
  } const cases[] = {
      {"padded columns", 200, "TrelkPacketProtocol", T::Date(2026, 12, 13), T::Time(5, 27, 43), "Write: [STX]",
       "12/13/26 05:27:43 PROTOCOL             TrelkPacketProtocol            Write: [STX]\n"},
      {"long names cut to their columns", 250, "123456789012345678901234567890", T::Date(1999, 1, 2), T::Time(23, 0, 9),
       "x", "01/02/99 23:00:09 A_MODULE_NAME_OF_25_ 123456789012345678901234567890 x\n"},
      {"unknown module, local text kept as it is", 99, "", T::Date(2000, 2, 29), T::Time(0, 0, 0), "Opción"_cp437,
       "02/29/00 00:00:00 Unknown ID                                          " + std::string("Opción"_cp437) + "\n"},
      {"empty text", 1, "Start", T::Date(2026, 1, 1), T::Time(12, 30, 0), "",
       "01/01/26 12:30:00 INIT                 Start                          \n"},
  };
  const std::string path = dir + "/trace.log";
  D::TransportFile file(path.c_str());
  std::string expected;
  for (const Case& c : cases) {
    file.Send(MakePacket(c.module, c.id, c.date, c.time, c.text), c.text.c_str());
    expected += c.line;
    EXPECT_EQ(expected, Read(path)) << c.what;
  }
  EXPECT_TRUE(file.Enabled());
  EXPECT_EQ(-1, file.GetDescriptor());
}

TEST_F(FileTransport, ReceivesTheChannelsMessages) {
  const std::string path = dir + "/ops.log";
  D::TransportFile file(path.c_str());
  D::Control::Init();
  D::Control::SetCurrentTransport(&file);
  D::Debugger init(D::INIT, "Start");
  D::Debugger system(D::SYSTEM, "System");
  init.Print("hello %d", 1);
  system.Print("not enabled");
  D::Control::SetCurrentTransport(nullptr);
  const std::string line = Read(path);
  ASSERT_EQ(std::string("00/00/00 00:00:00 ").size() + 20 + 1 + 30 + 1 + 7 + 1, line.size()) << line;
  EXPECT_EQ("INIT                 Start                          hello 1\n", line.substr(18));
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}) EXPECT_TRUE(std::isdigit(line[i])) << line;
  EXPECT_EQ("// ::", line.substr(2, 1) + line.substr(5, 1) + line.substr(8, 1) + line.substr(11, 1) + line.substr(14, 1));
}

TEST_F(FileTransport, MovesALargeFileAsideBeforeWriting) {
  struct Case {
    const char* what;
    long size;
    bool moved;
    const char* name = "trace.log";
    const char* backup = "trace.l_g";
  } const cases[] = {
      {"at the limit: appended", D::TransportFile::MAX_SIZE, false},
      {"beyond it: moved aside", D::TransportFile::MAX_SIZE + 1, true},
      {"a \"_\" before the last character: moved aside all the same", D::TransportFile::MAX_SIZE + 1, true, "ops_1",
       "ops_1_"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name;
    const std::string backup = dir + "/" + c.backup;
    std::ofstream(backup) << "an older backup";
    std::ofstream(path) << "x";
    ASSERT_EQ(0, ::truncate(path.c_str(), c.size));
    D::TransportFile file(path.c_str());
    SendOne(file, "next");
    const std::string line = "12/13/26 05:27:43 INIT                 Id                             next\n";
    if (c.moved) {
      EXPECT_EQ(line, Read(path)) << c.what;
      EXPECT_EQ(c.size, Size(backup)) << c.what;
    } else {
      EXPECT_EQ(c.size + static_cast<long>(line.size()), Size(path)) << c.what;
      EXPECT_EQ("an older backup", Read(backup)) << c.what;
    }
  }
}

TEST_F(FileTransport, StaysDisabledAfterAFailedOpenUntilANewName) {
  const std::string missing = dir + "/missing/trace.log";
  const std::string good = dir + "/good.log";
  D::TransportFile file(missing.c_str());
  SendOne(file, "lost");
  EXPECT_FALSE(file.Enabled());
  ASSERT_EQ(0, ::mkdir((dir + "/missing").c_str(), 0777));
  SendOne(file, "lost too");
  EXPECT_FALSE(Exists(missing)) << "disabled: not even tried";
  file.ChangeFilename(good.c_str());
  EXPECT_TRUE(file.Enabled());
  SendOne(file, "kept");
  EXPECT_EQ("12/13/26 05:27:43 INIT                 Id                             kept\n", Read(good));
}

TEST_F(FileTransport, AnEnvironmentVariableMayNameTheFile) {
  const std::string named = dir + "/named.log";
  const std::string fromEnv = dir + "/env.log";
  const char* variable = "SORN_TEST_TRACE_FILE";
  D::TransportFile file(variable, named.c_str());
  ::setenv(variable, fromEnv.c_str(), 1);
  SendOne(file, "one");
  ::unsetenv(variable);
  SendOne(file, "two");
  ::setenv(variable, fromEnv.c_str(), 1);
  file.ChangeFilename(named.c_str());  // forgets the variable
  SendOne(file, "three");
  ::unsetenv(variable);
  EXPECT_EQ(HEAD + "one\n", Read(fromEnv));
  EXPECT_EQ(HEAD + "two\n" + HEAD + "three\n", Read(named));
}

// The log's name is local text, the file's name on the disk UTF-8, as everywhere else: so are the
// file it is moved aside to and the name an environment variable gives.
TEST_F(FileTransport, LocalNamesAreTheFilesUTF8Names) {
  const std::string onDisk = dir + "/reg\xC3\xADstro.log";
  std::ofstream(onDisk) << "x";
  ASSERT_EQ(0, ::truncate(onDisk.c_str(), D::TransportFile::MAX_SIZE + 1));
  D::TransportFile file((dir + "/reg\xA1stro.log").c_str());
  SendOne(file, "one");
  EXPECT_EQ(HEAD + "one\n", Read(onDisk));
  EXPECT_EQ(D::TransportFile::MAX_SIZE + 1, Size(dir + "/reg\xC3\xADstro.l_g"));

  const char* variable = "SORN_TEST_TRACE_FILE";
  D::TransportFile named(variable, (dir + "/named.log").c_str());
  ::setenv(variable, (dir + "/\xC3\xB1.log").c_str(), 1);
  SendOne(named, "two");
  ::unsetenv(variable);
  EXPECT_EQ(HEAD + "two\n", Read(dir + "/\xC3\xB1.log"));
}

// The variable's value names its file exactly, in whatever bytes: the file is made, and moved
// aside, under that very name, never under another or the transport's own.
TEST_F(FileTransport, AVariableNamesItsFileByItsOwnBytes) {
  const char* variable = "SORN_TEST_TRACE_FILE";
  for (const std::string name : {"lo\xF1.log", "lo\xE2\x82\xAC.log", "lo\xA4.log"}) {
    SCOPED_TRACE(name);
    const SavedEnvironment environment{variable};
    const std::string path = dir + "/" + name;
    D::TransportFile file(variable, (dir + "/own.log").c_str());
    ::setenv(variable, path.c_str(), 1);
    SendOne(file, "one");
    EXPECT_EQ(HEAD + "one\n", Read(path));
    ASSERT_EQ(0, ::truncate(path.c_str(), D::TransportFile::MAX_SIZE + 1));
    SendOne(file, "two");
    EXPECT_EQ(HEAD + "two\n", Read(path));
    std::string backup = path;
    backup[backup.size() - 2] = '_';
    EXPECT_EQ(D::TransportFile::MAX_SIZE + 1, Size(backup));
  }
  EXPECT_FALSE(Exists(dir + "/own.log"));
}

// The mark takes the place of a whole character of the variable's value, however many bytes it
// has in UTF-8, so that the name moved aside to is UTF-8 too; bytes that make no UTF-8 character
// are one character each.
TEST_F(FileTransport, AVariablesFileIsMovedAsideUnderAWholeCharactersMark) {
  const char* variable = "SORN_TEST_TRACE_FILE";
  const struct {
    std::string name, backup;
  } cases[] = {
      {"log\xC3\xB1", "lo_\xC3\xB1"},
      {"lo\xC3\xB1g", "lo_g"},
      {"lo\xE2\x82\xACg", "lo_g"},
      {"\xF0\x9F\x98\x80g", "_g"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80_"},
      {"lo\xF1g", "lo_g"},
      {"lo\xB1\xB1", "lo_\xB1"},
      {"lo\xE2\x82", "lo_\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    std::ofstream(path) << "x";
    ASSERT_EQ(0, ::truncate(path.c_str(), D::TransportFile::MAX_SIZE + 1));
    D::TransportFile file(variable, (dir + "/own.log").c_str());
    ::setenv(variable, path.c_str(), 1);
    SendOne(file, "one");
    ::unsetenv(variable);
    EXPECT_EQ(D::TransportFile::MAX_SIZE + 1, Size(dir + "/" + c.backup));
    EXPECT_EQ("12/13/26 05:27:43 INIT                 Id                             one\n", Read(path));
  }
}

// Given a file to write from then on, the transport tries it first: a file that cannot be made
// there (its folder missing, which is never made) or opened at once (a named pipe nobody reads)
// changes nothing, and says why; one that can is made at once.
TEST_F(FileTransport, AFileItCannotWriteChangesNothing) {
  const std::string kept = dir + "/kept.log";
  const std::string pipe = dir + "/pipe.log";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
  D::TransportFile file(kept.c_str());
  const struct {
    std::string name;
    int error;
  } refused[] = {{dir + "/nodir/reg.log", ENOENT}, {dir + "/nodir\xA4/reg.log", ENOENT}, {dir, EISDIR}, {pipe, ENXIO}};
  std::string lines;
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(file.ChangeToWritable(r.name.c_str()));
    EXPECT_EQ(Sorn::Error::IO_OPEN_ERROR, Sorn::Error::GetLastError().Error);
    EXPECT_EQ(std::string(std::strerror(r.error)), Sorn::Error::GetLastError().Context);
    SendOne(file, "kept");
    lines += HEAD + "kept\n";
  }
  EXPECT_FALSE(Exists(dir + "/nodir"));
  EXPECT_EQ(lines, Read(kept));

  const std::string made = dir + "/made \xA4.log";
  EXPECT_TRUE(file.ChangeToWritable(made.c_str()));
  EXPECT_EQ("", Read(dir + "/made \xC3\xB1.log"));
  SendOne(file, "one");
  EXPECT_EQ(HEAD + "one\n", Read(dir + "/made \xC3\xB1.log"));
  EXPECT_EQ(lines, Read(kept));
}

// A named pipe that someone reads takes the log's lines; once nobody reads it, the log is off, as
// for any file it can no longer open, and the program never waits for a reader.
TEST_F(FileTransport, ANamedPipeTakesLinesWhileItIsRead) {
  const std::string pipe = dir + "/pipe.log";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  D::TransportFile file(pipe.c_str());
  ASSERT_TRUE(file.ChangeToWritable(pipe.c_str())) << Sorn::Error::GetLastError().Context;
  SendOne(file, "one");
  SendOne(file, "two");
  char text[512] = {};
  const ssize_t n = ::read(reader, text, sizeof text - 1);
  EXPECT_EQ(HEAD + "one\n" + HEAD + "two\n", std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0));
  ::close(reader);
  SendOne(file, "lost");
  EXPECT_FALSE(file.Enabled());
}

using TestSupport::FifoReader;

// Until the reader has at least size bytes or has ended.
bool WaitForText(const FifoReader& reader, std::size_t size) {
  return WaitFor([&] { return reader.Ended() || reader.Text().size() >= size; });
}

// Whether a descriptor of this process other than except is open on the file.
bool HeldOpen(const std::string& path, int except) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  bool held = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat open {};
    held = held || (entry.path().filename() != std::to_string(except) && ::stat(entry.path().c_str(), &open) == 0 &&
                    open.st_dev == file.st_dev && open.st_ino == file.st_ino);
  }
  return held;
}

// A pipe read as `cat` reads it gets every line, however the log came to name it, each as it is
// written, and sees its end once the log lets it go: when the transport goes, or the log's file is
// another (a new name, a variable's new value).
TEST_F(FileTransport, APipeReadToItsEndGetsEveryLine) {
  const char* variable = "SORN_TEST_TRACE_FILE";
  enum Route { NAMED, FOUND_WRITABLE, VARIABLE };
  enum End { TRANSPORT_GOES, NEW_NAME, VARIABLE_CHANGES };
  const struct {
    const char* what;
    Route route;
    End end;
  } cases[] = {
      {"named at the start, the transport goes", NAMED, TRANSPORT_GOES},
      {"found to take lines, then a new name", FOUND_WRITABLE, NEW_NAME},
      {"named by a variable, the transport goes", VARIABLE, TRANSPORT_GOES},
      {"named by a variable, which then names another file", VARIABLE, VARIABLE_CHANGES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SavedEnvironment environment{variable};
    const std::string n = std::to_string(&c - cases);
    const std::string pipe = dir + "/pipe" + n + ".log";
    const std::string other = dir + "/other" + n + ".log";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
    FifoReader reader(pipe);
    ASSERT_TRUE(reader.Reads());
    std::string expected;
    {
      std::optional<D::TransportFile> file;
      if (c.route == NAMED) file.emplace(pipe.c_str());
      if (c.route == FOUND_WRITABLE) {
        file.emplace(other.c_str());
        ASSERT_TRUE(file->ChangeToWritable(pipe.c_str())) << Sorn::Error::GetLastError().Context;
        // Closed, the open that found it takes lines would end the reading before the first line.
        EXPECT_TRUE(HeldOpen(pipe, reader.Descriptor()));
      }
      if (c.route == VARIABLE) {
        ::setenv(variable, pipe.c_str(), 1);
        file.emplace(variable, other.c_str());
      }
      for (int i = 0; i < 50; ++i) {
        const std::string text = "line " + std::to_string(i);
        SendOne(*file, text);
        expected += HEAD + text + "\n";
        // Each line read as it comes, as a reader that keeps up reads it.
        ASSERT_TRUE(WaitForText(reader, expected.size()));
      }
      if (c.end == NEW_NAME) file->ChangeFilename(other.c_str());
      if (c.end == VARIABLE_CHANGES) ::setenv(variable, other.c_str(), 1);
      if (c.end != TRANSPORT_GOES) {
        SendOne(*file, "elsewhere");
        EXPECT_TRUE(WaitFor([&] { return reader.Ended(); })) << "the pipe was kept";
        EXPECT_EQ(HEAD + "elsewhere\n", Read(other));
      }
    }
    EXPECT_TRUE(WaitFor([&] { return reader.Ended(); })) << "the pipe was kept";
    EXPECT_EQ(expected, reader.Text());
  }
}

// Whether the thread waits in a system call whose first argument is a descriptor of the file, other
// than except: a write to the file that waits for room.
bool WaitsOn(pid_t thread, const std::string& path, int except) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string number, first;
  if (!(in >> number >> first) || number == "running" || number == "-1") return false;
  const long fd = std::strtol(first.c_str(), nullptr, 16);
  struct stat file {}, open {};
  return fd != except && ::stat(path.c_str(), &file) == 0 &&
         ::stat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &open) == 0 && open.st_dev == file.st_dev &&
         open.st_ino == file.st_ino;
}

// A descriptor of the test's own, closed however the test ends.
class Owned {
 public:
  explicit Owned(int fd = -1) : fd(fd) {}
  ~Owned() { Close(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  int Get() const { return fd; }
  void Reset(int other) {
    Close();
    fd = other;
  }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

 private:
  int fd;
};

// A reader slower than the log, which takes a part of what waits only once the log's writes wait
// for room (or the log has sent everything), gets every line of far more than a pipe or a terminal
// holds: a full one holds the log's writes, it never costs a line, however the log came to it. A
// terminal is opened for each line, a pipe held from line to line.
TEST_F(FileTransport, APipeOrTerminalReadSlowlyGetsEveryLine) {
  enum Route { FOUND_WRITABLE, NAMED, TERMINAL };
  const struct {
    const char* what;
    Route route;
  } routes[] = {
      {"a pipe found to take lines", FOUND_WRITABLE},
      {"a pipe named at the start", NAMED},
      {"a terminal named at the start", TERMINAL},
  };
  constexpr int LINES = 3000;
  std::string expected;
  for (int i = 0; i < LINES; ++i) expected += HEAD + "line " + std::to_string(i) + "\n";
  for (const auto& r : routes) {
    SCOPED_TRACE(r.what);
    const std::string n = std::to_string(&r - routes);
    std::string path = dir + "/pipe" + n + ".log";
    Owned reader;
    // The test's own open of the terminal, kept for the whole run: between the log's closes the
    // master would otherwise see a hang-up.
    Owned slave;
    std::size_t chunkSize = 0;
    if (r.route == TERMINAL) {
      int master = -1, own = -1;
      ASSERT_EQ(0, ::openpty(&master, &own, nullptr, nullptr, nullptr)) << std::strerror(errno);
      reader.Reset(master);
      slave.Reset(own);
      termios raw{};
      ASSERT_EQ(0, ::tcgetattr(own, &raw));
      ::cfmakeraw(&raw);  // no CR added before each LF
      ASSERT_EQ(0, ::tcsetattr(own, TCSANOW, &raw));
      ASSERT_EQ(0, ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK));
      char name[256];
      ASSERT_EQ(0, ::ttyname_r(own, name, sizeof name));
      path = name;
      // A quarter of what the terminal's line discipline keeps for its reader.
      chunkSize = 1024;
    } else {
      ASSERT_EQ(0, ::mkfifo(path.c_str(), 0666));
      reader.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
      ASSERT_GE(reader.Get(), 0) << std::strerror(errno);
      const long holds = ::fcntl(reader.Get(), F_GETPIPE_SZ);
      ASSERT_GT(holds, 0);
      ASSERT_GT(expected.size(), 3 * static_cast<std::size_t>(holds));
      chunkSize = static_cast<std::size_t>(holds / 4);
    }
    D::TransportFile file((r.route == FOUND_WRITABLE ? dir + "/other" + n + ".log" : path).c_str());
    if (r.route == FOUND_WRITABLE) {
      ASSERT_TRUE(file.ChangeToWritable(path.c_str())) << Sorn::Error::GetLastError().Context;
    }

    std::atomic<pid_t> writer{0};
    std::atomic<bool> sent{false};
    std::thread writing([&] {
      writer = ::gettid();
      for (int i = 0; i < LINES; ++i) SendOne(file, "line " + std::to_string(i));
      file.ChangeFilename((dir + "/after" + n + ".log").c_str());  // lets a pipe go
      sent = true;
    });
    std::string got;
    std::vector<char> chunk(chunkSize);
    const auto take = [&] {
      const ssize_t count = ::read(reader.Get(), chunk.data(), chunk.size());
      if (count > 0) got.append(chunk.data(), static_cast<std::size_t>(count));
      return count;
    };
    const int except = r.route == TERMINAL ? slave.Get() : reader.Get();
    while (!sent.load()) {
      if (!WaitFor([&] { return sent.load() || (writer.load() != 0 && WaitsOn(writer.load(), path, except)); })) {
        ADD_FAILURE() << "the log neither waited nor ended";
        break;
      }
      if (!sent.load()) take();
    }
    // Then a pipe is read to its end, once the log has let it go; a terminal has none, and what the
    // log wrote last may reach its master a moment later.
    const bool drained = WaitFor([&] {
      const ssize_t count = take();
      return r.route == TERMINAL ? got.size() >= expected.size() : count == 0;
    });
    EXPECT_TRUE(drained) << got.size() << " of " << expected.size() << " bytes came";
    reader.Close();  // a writer still waiting fails and goes on
    writing.join();
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), std::count(got.begin(), got.end(), '\n'));
    EXPECT_TRUE(expected == got) << "the lines differ";
  }
}

// A reader that leaves costs the lines written while nobody reads, never the process (SIGPIPE at
// its default action, as a program starts): a reader there again by the next line gets it; with
// none, the log is off, as for a file it cannot open, until a new name revives it.
TEST_F(FileTransport, AReaderThatLeavesCostsLinesNeverTheProcess) {
  using Revive = bool (*)(D::TransportFile&, const char*);
  const struct {
    const char* what;
    Revive revive;
  } cases[] = {
      {"a new name", [](D::TransportFile& f, const char* name) { return f.ChangeFilename(name); }},
      {"a file found to take lines", [](D::TransportFile& f, const char* name) { return f.ChangeToWritable(name); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pipe = dir + "/pipe" + std::to_string(&c - cases) + ".log";
    const TestSupport::ChildResult r = TestSupport::RunInChild([&] {
      std::signal(SIGPIPE, SIG_DFL);
      if (::mkfifo(pipe.c_str(), 0666) != 0) return;
      // What a reader has, once it is the only one left to read.
      const auto take = [](int fd) {
        char text[4096];
        const ssize_t n = ::read(fd, text, sizeof text);
        ::close(fd);
        return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
      };
      const int first = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
      D::TransportFile file(pipe.c_str());
      SendOne(file, "one");
      std::printf("first reader: %s", take(first).c_str());
      const int second = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
      SendOne(file, "two");
      std::printf("second reader: %s", take(second).c_str());
      SendOne(file, "lost");
      std::printf("on with nobody reading: %d\n", file.Enabled());
      SendOne(file, "lost too");
      const int third = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
      std::printf("revived: %d\n", c.revive(file, pipe.c_str()) && file.Enabled());
      SendOne(file, "back");
      std::printf("third reader: %s", take(third).c_str());
    });
    EXPECT_TRUE(TestSupport::ExitedWith(r.Status, 0)) << "status " << r.Status << "\n" << r.Out << r.Err;
    EXPECT_EQ("first reader: " + HEAD + "one\nsecond reader: " + HEAD + "two\non with nobody reading: 0\nrevived: 1\n" +
                  "third reader: " + HEAD + "back\n",
              r.Out);
  }
}

// A pipe replaced by a file under its name while the log holds it: the line that finds the pipe
// without a reader is lost, and the file then takes the lines as any file does, opened for each.
TEST_F(FileTransport, APipeReplacedByAFileIsWrittenAsAFile) {
  const std::string path = dir + "/ops.log";
  ASSERT_EQ(0, ::mkfifo(path.c_str(), 0666));
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  D::TransportFile file(path.c_str());
  SendOne(file, "one");
  ASSERT_EQ(0, ::unlink(path.c_str()));
  std::ofstream(path) << "";
  ::close(reader);
  SendOne(file, "lost");
  EXPECT_TRUE(file.Enabled());
  EXPECT_FALSE(HeldOpen(path, -1)) << "a file kept between lines";
  SendOne(file, "two");
  EXPECT_EQ(HEAD + "two\n", Read(path));
}

// A log whose name two files come to answer to is off, as for any file it cannot open, and lets
// the pipe it held go: its reader sees the end.
TEST_F(FileTransport, APipeWhoseNameTwoFilesAnswerToIsLetGo) {
  const std::string pipe = dir + "/reg\xC3\xB1.log";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
  FifoReader reader(pipe);
  ASSERT_TRUE(reader.Reads());
  D::TransportFile file((dir + "/reg\xA4.log").c_str());
  SendOne(file, "one");
  ASSERT_TRUE(WaitForText(reader, (HEAD + "one\n").size()));
  std::ofstream(dir + "/reg\xA4.log") << "";
  SendOne(file, "lost");
  EXPECT_FALSE(file.Enabled());
  EXPECT_TRUE(WaitFor([&] { return reader.Ended(); })) << "the pipe was kept";
  EXPECT_EQ(HEAD + "one\n", reader.Text());
}

// A program the process starts, as the viewer of ShowDocument, which may outlive the log, never gets
// the pipe the log holds: it would keep the pipe's reader from its end after the log lets it go.
TEST_F(FileTransport, AProgramStartedNeverGetsThePipeHeld) {
  const std::string pipe = dir + "/pipe.log";
  const std::string record = dir + "/held";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
  FifoReader reader(pipe);
  ASSERT_TRUE(reader.Reads());
  // A stand-in for the desktop's opener, first on PATH: it records which of its descriptors are
  // open on the pipe.
  const std::string opener = dir + "/xdg-open";
  std::ofstream(opener) << "#!/bin/sh\n"
                           "for f in /proc/$$/fd/*; do [ \"$f\" -ef \"$LOG_PIPE\" ] && echo \"${f##*/}\"; done "
                           "> \"$LOG_RECORD\"\n"
                           "echo end >> \"$LOG_RECORD\"\n";
  ASSERT_EQ(0, ::chmod(opener.c_str(), 0755));
  const SavedEnvironment environment{"PATH", "LOG_PIPE", "LOG_RECORD"};
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir + ":" + path).c_str(), 1);
  ::setenv("LOG_PIPE", pipe.c_str(), 1);
  ::setenv("LOG_RECORD", record.c_str(), 1);
  {
    D::TransportFile file(pipe.c_str());
    SendOne(file, "one");
    ASSERT_TRUE(WaitForText(reader, (HEAD + "one\n").size()));
    EXPECT_TRUE(HeldOpen(pipe, reader.Descriptor()));
    EXPECT_TRUE(Sorn::System::ShowDocument("doc.pdf", Sorn::FileSystem::ROOT));
  }
  EXPECT_EQ("end\n", Read(record)) << "descriptors of the opener open on the pipe, before \"end\"";
  EXPECT_TRUE(WaitFor([&] { return reader.Ended(); })) << "the pipe was kept";
  EXPECT_EQ(HEAD + "one\n", reader.Text());
}

// A file is opened for each line and never kept, so that it can be moved aside between lines: the
// next line starts a new file under the name.
TEST_F(FileTransport, AFileIsOpenedForEachLine) {
  const std::string path = dir + "/ops.log";
  D::TransportFile file(path.c_str());
  SendOne(file, "one");
  ASSERT_EQ(0, std::rename(path.c_str(), (dir + "/moved.log").c_str()));
  SendOne(file, "two");
  EXPECT_EQ(HEAD + "one\n", Read(dir + "/moved.log"));
  EXPECT_EQ(HEAD + "two\n", Read(path));
}

// A name the transport cannot hold whole is refused, never cut: the transport keeps its file, or,
// given one at its start, writes nowhere; no file is made under the cut name.
TEST_F(FileTransport, ANameTooLongIsRefusedWhole) {
  const std::string kept = dir + "/kept.log";
  // 511 characters in folders the system takes.
  std::string fits = dir;
  while (fits.size() + 1 + 200 < D::TransportFile::MAX_FILENAME - 1) {
    fits += "/" + std::string(200, 'd');
    ASSERT_EQ(0, ::mkdir(fits.c_str(), 0777));
  }
  fits += "/" + std::string(D::TransportFile::MAX_FILENAME - 2 - fits.size(), 'f');
  const std::string over = fits + "x";
  ASSERT_EQ(D::TransportFile::MAX_FILENAME - 1, fits.size());
  D::TransportFile file(kept.c_str());
  EXPECT_FALSE(file.ChangeFilename(over.c_str()));
  EXPECT_EQ(Sorn::Error::IO_FS_ERROR, Sorn::Error::GetLastError().Error);
  EXPECT_STREQ("Name too long (512 characters, at most 511)", Sorn::Error::GetLastError().Context);
  EXPECT_FALSE(file.ChangeToWritable(over.c_str()));
  EXPECT_STREQ("Name too long (512 characters, at most 511)", Sorn::Error::GetLastError().Context);
  SendOne(file, "one");
  EXPECT_EQ(HEAD + "one\n", Read(kept));

  D::TransportFile born(over.c_str());
  EXPECT_FALSE(born.Enabled());
  SendOne(born, "two");
  // A variable's name cut would read another variable.
  const std::string variable(D::TransportFile::MAX_ENVNAME, 'V');
  ::setenv(variable.substr(0, D::TransportFile::MAX_ENVNAME - 1).c_str(), (dir + "/cut.log").c_str(), 1);
  D::TransportFile named(variable.c_str(), kept.c_str());
  EXPECT_FALSE(named.Enabled());
  SendOne(named, "two");
  ::unsetenv(variable.substr(0, D::TransportFile::MAX_ENVNAME - 1).c_str());
  EXPECT_FALSE(Exists(dir + "/cut.log"));
  EXPECT_TRUE(file.ChangeFilename(fits.c_str()));
  SendOne(file, "three");
  EXPECT_EQ(HEAD + "three\n", Read(fits));
  EXPECT_FALSE(Exists(over));
  EXPECT_EQ(HEAD + "one\n", Read(kept));
}

// A debugging client on loopback.
class Client {
 public:
  explicit Client(unsigned port, int receiveBuffer = 0) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { ::close(fd); }

  bool Connected() const { return connected; }
  void Send(std::initializer_list<unsigned char> bytes) {
    const std::vector<unsigned char> b(bytes);
    ASSERT_EQ(static_cast<ssize_t>(b.size()), ::send(fd, b.data(), b.size(), MSG_NOSIGNAL));
  }
  // Exactly n bytes; fewer when the server closes first.
  std::string Receive(std::size_t n) {
    std::string got;
    while (got.size() < n) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) break;
      char buffer[4096];
      const ssize_t r = ::recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
      if (r <= 0) break;
      got.append(buffer, static_cast<std::size_t>(r));
    }
    return got;
  }
  // Whether the server closes the connection, once what it sent before is read.
  bool Closed() {
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) return false;
      char buffer[65536];
      const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
      if (r == 0) return true;
      if (r < 0) return false;
    }
  }

 private:
  int fd = -1;
  bool connected = false;
};

struct Received {
  D::Packet header;
  std::string text;
};

Received ReceiveMessage(Client& c) {
  Received r{};
  const std::string header = c.Receive(sizeof(D::Packet));
  if (header.size() != sizeof(D::Packet)) return r;
  std::memcpy(&r.header, header.data(), sizeof r.header);
  r.text = c.Receive(r.header.Length);
  return r;
}

class TcpTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    D::Init();
    D::Control::Init();
  }
  void TearDown() override {
    D::Control::SetCurrentTransport(nullptr);
    D::Control::Init();
  }
  // The channel's lock can be taken by another thread within the bound.
  static bool LockIsFree() {
    auto taken = std::async(std::launch::async, [] {
      D::Control::TransportMutexEnter();
      D::Control::TransportMutexLeave();
    });
    return taken.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  }
};

TEST_F(TcpTransport, StreamsPacketsToItsClientAndTakesItsCommands) {
  D::TransportTCP server(0, 0);
  ASSERT_NE(0u, server.GetPort());
  D::Control::SetCurrentTransport(&server);
  D::Debugger trace(D::INIT, "Tcp");
  EXPECT_FALSE(server.Enabled());
  EXPECT_EQ(-1, server.GetDescriptor());
  trace.Print("nobody listens");  // dropped
  EXPECT_TRUE(LockIsFree()) << "waiting for a client";

  Client client(server.GetPort());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(WaitFor([&] { return server.Enabled(); }));
  EXPECT_GE(server.GetDescriptor(), 0);
  EXPECT_TRUE(LockIsFree()) << "waiting for a command";

  trace.Print("hello %d", 42);
  const Received r = ReceiveMessage(client);
  EXPECT_EQ(D::INIT, r.header.Module);
  EXPECT_STREQ("Tcp", r.header.ID);
  EXPECT_EQ(8u, r.header.Length);
  EXPECT_EQ("hello 42", r.text);

  struct Case {
    const char* what;
    std::vector<std::vector<unsigned char>> commands;  // the last one shows when all are done
    std::vector<unsigned> on, off;
  } const cases[] = {
      {"enable one", {{0, 200}}, {1, 200}, {2, 201}},
      {"disable one", {{1, 200}}, {1}, {200}},
      {"enable all", {{2, 0}}, {0, 2, 200, 254}, {}},
      {"disable all", {{3, 0}}, {}, {0, 1, 200, 254}},
      {"module 255 and unknown types are ignored", {{0, 255}, {1, 255}, {9, 1}, {0, 7}}, {7}, {0, 1, 254}},
      {"print the registry", {{4, 0}, {0, 1}}, {1, 7}, {0}},
  };
  for (const Case& c : cases) {
    for (const auto& command : c.commands) client.Send({command[0], command[1]});
    const auto& last = c.commands.back();
    ASSERT_TRUE(WaitFor([&] { return D::Control::Enabled(last[1]) == (last[0] != 1 && last[0] != 3); })) << c.what;
    for (unsigned m : c.on) EXPECT_TRUE(D::Control::Enabled(m)) << c.what << " " << m;
    for (unsigned m : c.off) EXPECT_FALSE(D::Control::Enabled(m)) << c.what << " " << m;
  }

  // A command may be split across writes.
  client.Send({0});
  client.Send({200});
  EXPECT_TRUE(WaitFor([] { return D::Control::Enabled(200); }));
}

TEST_F(TcpTransport, ServesTheNextClientWhenOneLeaves) {
  D::TransportTCP server(0, 0);
  D::Control::SetCurrentTransport(&server);
  D::Debugger trace(D::INIT, "Tcp");
  {
    Client first(server.GetPort());
    ASSERT_TRUE(WaitFor([&] { return server.Enabled(); }));
  }
  ASSERT_TRUE(WaitFor([&] { return !server.Enabled(); }));
  EXPECT_TRUE(LockIsFree());
  Client second(server.GetPort());
  ASSERT_TRUE(WaitFor([&] { return server.Enabled(); }));
  trace.Print("again");
  EXPECT_EQ("again", ReceiveMessage(second).text);
}

TEST_F(TcpTransport, GivesUpOnAClientThatStopsReading) {
  D::TransportTCP server(0, 0);
  D::Control::SetCurrentTransport(&server);
  D::Debugger trace(D::INIT, "Tcp");
  Client stuck(server.GetPort(), 4096);
  ASSERT_TRUE(WaitFor([&] { return server.Enabled(); }));

  // Messages fill the client's buffers; the transport then gives up on it rather than hold every
  // tracing thread for ever. The loop's bound is far beyond what the buffers hold.
  const std::string text(2000, 'x');
  unsigned sent = 0;
  while (server.Enabled() && sent < 200000) {
    trace.Print("%s", text.c_str());
    ++sent;
  }
  EXPECT_FALSE(server.Enabled()) << sent << " messages";
  EXPECT_TRUE(stuck.Closed()) << "the server closes the stuck client";
  EXPECT_TRUE(LockIsFree());

  Client next(server.GetPort());
  ASSERT_TRUE(WaitFor([&] { return server.Enabled(); }));
  trace.Print("fresh");
  EXPECT_EQ("fresh", ReceiveMessage(next).text);
}

TEST_F(TcpTransport, EndStopsTheServer) {
  for (const bool wait : {true, false}) {
    D::TransportTCP server(0, 0);
    const unsigned port = server.GetPort();
    D::Control::SetCurrentTransport(&server);
    Client client(port);
    ASSERT_TRUE(WaitFor([&] { return server.Enabled(); })) << wait;
    D::Control::End(wait);
    EXPECT_FALSE(server.Enabled()) << wait;
    EXPECT_EQ(-1, server.GetDescriptor()) << wait;
    EXPECT_TRUE(client.Closed()) << wait;
    D::Debugger(D::INIT, "Tcp").Print("after the end");  // dropped
    D::Control::SetCurrentTransport(nullptr);
  }
}

TEST_F(TcpTransport, APortInUseEndsTheServerAtOnce) {
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(0, ::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a));
  ASSERT_EQ(0, ::listen(taken, 1));
  socklen_t size = sizeof a;
  ASSERT_EQ(0, ::getsockname(taken, reinterpret_cast<sockaddr*>(&a), &size));
  {
    D::TransportTCP server(0, ntohs(a.sin_port));
    EXPECT_EQ(0u, server.GetPort());
    EXPECT_FALSE(server.Enabled());
    server.End(true);  // no client: nothing to do
  }
  ::close(taken);
}

}  // namespace
