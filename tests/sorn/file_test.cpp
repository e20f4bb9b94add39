#include <sorn/error.h>
#include <sorn/file.h>
#include <sorn/file_driver.h>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#undef Yield
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "file_test_util.h"

namespace E = Sorn::Error;
namespace FS = Sorn::FileSystem;
using Sorn::File;

namespace {

using FileTestUtil::FileTest;

TEST_F(FileTest, ReadsToTheEndAndExactReadsFailShort) {
  Write("four", "abcd");
  File f;
  ASSERT_TRUE(f.open(FS::PRIMARY, "four", O_RDONLY));
  EXPECT_STREQ("four", f.getfilename());
  EXPECT_EQ(4, f.filesize());
  char buffer[16] = {};
  unsigned count = 3;
  ASSERT_TRUE(f.read(buffer, count));
  EXPECT_EQ(3u, count);
  count = 10;
  ASSERT_TRUE(f.read(buffer, count));
  EXPECT_EQ(1u, count);
  count = 10;
  ASSERT_TRUE(f.read(buffer, count));  // the end: true, nothing read
  EXPECT_EQ(0u, count);
  EXPECT_EQ(E::IO_EOF_REACHED, E::GetLastError().Error);

  long start = 0;
  ASSERT_TRUE(f.lseek(start, SEEK_SET));
  EXPECT_FALSE(f.read(buffer, 10u));
  EXPECT_EQ(E::IO_READ_ERROR, E::GetLastError().Error);
  EXPECT_EQ("Could not read 10 bytes on \"four\" (P), only 4", Context());
  long position = 1;
  ASSERT_TRUE(f.lseek(position, SEEK_SET));
  EXPECT_EQ(1, position);
  ASSERT_TRUE(f.read(buffer, 3u));
  EXPECT_EQ("bcd", std::string(buffer, 3));
}

TEST_F(FileTest, OpenFailureNamesTheFileAndTheReason) {
  File f;
  EXPECT_FALSE(f.open(FS::PRIMARY, "answer", O_RDONLY));
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(E::IO_OPEN_ERROR, E::GetLastError().Error);
  EXPECT_EQ("\"answer\" (P) [Error opening answer (No such file or directory)]", Context());
  EXPECT_STREQ("answer", f.getfilename());
  EXPECT_FALSE(f.open(FS::USB, "answer", O_RDONLY));
  EXPECT_EQ("\"answer\" (U) [Filesystem not supported for answer]", Context());
  EXPECT_TRUE(f.close());
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(File::exists(FS::PRIMARY, "answer"));
  EXPECT_EQ(0, File::filesize(FS::PRIMARY, "answer"));
}

TEST_F(FileTest, LinesInAndOut) {
  Write("lines", std::string("ab\r\ncd"));
  File f;
  ASSERT_TRUE(f.open(FS::PRIMARY, "lines", O_RDONLY));
  struct Step {
    unsigned size;
    bool ok;
    std::string line;
  } const steps[] = {{100, true, "ab\r"}, {100, true, "cd"}, {100, false, ""}};
  for (const Step& s : steps) {
    char buffer[100];
    unsigned size = s.size;
    EXPECT_EQ(s.ok, f.getline(buffer, size));
    if (s.ok) {
      EXPECT_EQ(s.line, std::string(buffer));
      EXPECT_EQ(s.line.size(), size);
    }
  }
  EXPECT_EQ(E::IO_EOF_REACHED, E::GetLastError().Error);

  // A line longer than the buffer comes in pieces.
  Write("long", "abcdefg\nh");
  File g;
  ASSERT_TRUE(g.open(FS::PRIMARY, "long", O_RDONLY));
  std::vector<std::string> pieces;
  char small[4];
  for (unsigned size = sizeof small; g.getline(small, size); size = sizeof small) pieces.push_back(small);
  EXPECT_EQ((std::vector<std::string>{"abc", "def", "g", "h"}), pieces);

  File out;
  ASSERT_TRUE(out.open(FS::PRIMARY, "out", O_WRONLY | O_CREAT | O_TRUNC));
  EXPECT_TRUE(out.putline("%d", 5));
  EXPECT_TRUE(out.putline("%s", std::string(600, 'x').c_str()));
  ASSERT_TRUE(out.close());
  EXPECT_EQ("5\n" + std::string(511, 'x') + "\n", Read("out"));
  EXPECT_EQ(514, File::filesize(FS::PRIMARY, "out"));
  // Rounded up to whole blocks where the system has them (Windows).
  const long block = static_cast<long>(FS::getblocksize(FS::PRIMARY));
  EXPECT_EQ(block == 0 ? 514 : (514 + block - 1) / block * block, File::actualfilesize(FS::PRIMARY, "out"));
  EXPECT_TRUE(File::exists(FS::PRIMARY, "out"));
}

// Text files end their lines as the system's own do; files opened here keep every byte.
TEST_F(FileTest, TextLinesEndAsTheSystemsTextFiles) {
#if defined(_WIN32)
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  struct Case {
    std::string text;
    std::string line;
  } const cases[] = {
      {"", eol},
      {"a b", "a b" + eol},
      {"a\nb", "a" + eol + "b" + eol},
      // A carriage return is text: only line feeds are made line ends.
      {"a\rb\r", "a\rb\r" + eol},
      {"a\r\nb", "a\r" + eol + "b" + eol},
      {std::string("\x1a\0z", 3), std::string("\x1a\0z", 3) + eol},
  };
  for (const Case& c : cases) {
    std::string line = "head ";
    Sorn::AppendTextLine(line, c.text);
    EXPECT_EQ("head " + c.line, line) << c.text;
  }
  // Written through a file, the bytes land as they are, and read back as they are.
  std::string lines;
  for (const Case& c : cases) Sorn::AppendTextLine(lines, c.text);
  File f;
  ASSERT_TRUE(f.open(FS::PRIMARY, "text", O_RDWR | O_CREAT | O_TRUNC));
  ASSERT_TRUE(f.write(lines.data(), static_cast<unsigned>(lines.size())));
  ASSERT_TRUE(f.lseek(0L, SEEK_SET));
  std::string back(lines.size(), '\0');
  ASSERT_TRUE(f.read(back.data(), static_cast<unsigned>(back.size())));
  EXPECT_EQ(lines, back);
  ASSERT_TRUE(f.close());
  EXPECT_EQ(lines, Read("text"));
}

TEST_F(FileTest, WriteTruncateAndModificationTime) {
  File f;
  ASSERT_TRUE(f.open(FS::PRIMARY, "w", O_RDWR | O_CREAT | O_TRUNC));
  unsigned count = 6;
  ASSERT_TRUE(f.write("abcdef", count));
  EXPECT_EQ(6u, count);
  ASSERT_TRUE(f.write("gh", 2u));
  ASSERT_TRUE(f.truncate(3));
  ASSERT_TRUE(f.sync());
  EXPECT_EQ(3, f.filesize());
  EXPECT_LE(std::labs(static_cast<long>(std::time(nullptr) - f.getmodtime())), 60);
  int result = 0;
  EXPECT_FALSE(f.ioctl(0x5401 /* a terminal request */, nullptr, result));
  EXPECT_EQ(E::IO_PARAM_ERROR, E::GetLastError().Error);
  ASSERT_TRUE(f.close());
  EXPECT_EQ("abc", Read("w"));
  File ro;
  ASSERT_TRUE(ro.open(FS::PRIMARY, "w", O_RDONLY));
  EXPECT_FALSE(ro.write("x", 1u));
  EXPECT_EQ(E::IO_WRITE_ERROR, E::GetLastError().Error);
  EXPECT_EQ(0u, Context().find("\"w\" (P) ["));
}

TEST_F(FileTest, TextDriversReadAndWriteFiles) {
  {
    Sorn::Driver::EncodedFileWriter w("text");
    ASSERT_TRUE(w.OK());
    EXPECT_TRUE(w.Print("Operaci\xA2n \x82"));  // local ó and é
    // Destroyed without a flush: everything was still buffered.
  }
  EXPECT_EQ("", Read("text"));
  {
    Sorn::Driver::EncodedFileWriter w("text");
    EXPECT_TRUE(w.Print("Operaci\xA2n \x82"));
    EXPECT_TRUE(w.Flush(0));
  }
  EXPECT_EQ("Operaci\xF3n \xE9", Read("text"));  // Latin-1 in the file

  Write("in", "ab\x82z");
  Sorn::Driver::EncodedFileReader r("in");
  ASSERT_TRUE(r.OK());
  std::string got;
  for (char c; r.GetChar(c);) got += c;
  EXPECT_EQ("ab\x82z", got);

  Sorn::Driver::EncodedFileReader missing("missing");
  EXPECT_FALSE(missing.OK());
  EXPECT_EQ(E::IO_OPEN_ERROR, E::GetLastError().Error);
  char c;
  EXPECT_FALSE(missing.GetChar(c));
  Sorn::Driver::EncodedFileWriter nowhere("no/such/dir/file");
  EXPECT_FALSE(nowhere.OK());
}

// A pipe with a name, that the test writes: a FIFO, or on Windows a named pipe (named after the
// process: a Wine prefix's pipe names are shared by all its processes).
class NamedPipe {
 public:
#if defined(_WIN32)
  NamedPipe() : Name("\\\\.\\pipe\\sorn_file_test_" + std::to_string(GetCurrentProcessId())) {
    Writer =
        CreateNamedPipeA(Name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, Writer);
  }
  ~NamedPipe() { Close(); }
  // Once the reader has opened it.
  bool Connect() { return !ConnectNamedPipe(Writer, nullptr) && GetLastError() == ERROR_PIPE_CONNECTED; }
  bool Write(const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(Writer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  }
  void Close() {
    if (Writer != INVALID_HANDLE_VALUE) CloseHandle(Writer);
    Writer = INVALID_HANDLE_VALUE;
  }
  // As a server ends a connection: once the reader has taken every byte (the flush waits for
  // that), the reader is disconnected and the pipe closed.
  void Disconnect() {
    EXPECT_TRUE(FlushFileBuffers(Writer)) << GetLastError();
    EXPECT_TRUE(DisconnectNamedPipe(Writer)) << GetLastError();
    Close();
  }

  const std::string Name;

 private:
  HANDLE Writer = INVALID_HANDLE_VALUE;
#else
  NamedPipe() { EXPECT_EQ(0, ::mkfifo(Name.c_str(), 0600)); }
  ~NamedPipe() { Close(); }
  bool Connect() { return (Writer = ::open(Name.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }
  bool Write(const std::string& bytes) {
    return ::write(Writer, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void Close() {
    if (Writer >= 0) ::close(Writer);
    Writer = -1;
  }

  const std::string Name = "fifo";

 private:
  int Writer = -1;
#endif
};

// What the writer did (bytes, the end) reaches the reader within this: long, as it costs nothing
// when it comes, and a loaded emulator may be slow to pass it on.
constexpr unsigned PIPE_WAIT_MS = 60000;

// A pipe opened as a stream holds neither the open (no writer has come) nor a read:
// wait_readable says when a read will not wait, and a read then takes what is there. Only a file
// on disk is regular.
TEST_F(FileTest, StreamsHoldNeitherTheOpenNorAReadUnasked) {
  NamedPipe pipe;
  File stream;
  ASSERT_TRUE(stream.open_stream(FS::PRIMARY, pipe.Name.c_str()));
  EXPECT_FALSE(stream.is_regular());
  EXPECT_FALSE(stream.wait_readable(1));  // no writer yet: no end either
  ASSERT_TRUE(pipe.Connect());
  EXPECT_FALSE(stream.wait_readable(1));
  ASSERT_TRUE(pipe.Write("ab"));
  EXPECT_TRUE(stream.wait_readable(PIPE_WAIT_MS));
  char buffer[8];
  unsigned count = sizeof buffer;
  ASSERT_TRUE(stream.read(buffer, count));
  EXPECT_EQ("ab", std::string(buffer, count));
  EXPECT_FALSE(stream.wait_readable(1));

  Write("plain", "x");
  File plain;
  ASSERT_TRUE(plain.open_stream(FS::PRIMARY, "plain"));
  EXPECT_TRUE(plain.is_regular());
  EXPECT_TRUE(plain.wait_readable(0));
  File device;
#if defined(_WIN32)
  ASSERT_TRUE(device.open_stream(FS::PRIMARY, "NUL"));
#else
  ASSERT_TRUE(device.open_stream(FS::PRIMARY, "/dev/null"));
#endif
  EXPECT_FALSE(device.is_regular());
  File missing;
  EXPECT_FALSE(missing.open_stream(FS::PRIMARY, "missing"));
  EXPECT_NE(std::string::npos, Context().find("\"missing\"")) << Context();
}

// However the writer goes, the reader takes every byte it wrote and then the end of the file, for
// good: a writer that closes its end, and one that disconnects the reader once it has taken every
// byte, as a server on Windows ends a connection.
TEST_F(FileTest, APipeEndsWhenItsWriterGoes) {
  const struct {
    const char* Name;
    void (NamedPipe::*Go)();
  } writers[] = {
      {"closes", &NamedPipe::Close},
#if defined(_WIN32)
      {"disconnects", &NamedPipe::Disconnect},
#endif
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.Name);
    NamedPipe pipe;
    File stream;
    ASSERT_TRUE(stream.open_stream(FS::PRIMARY, pipe.Name.c_str()));
    ASSERT_TRUE(pipe.Connect());
    // The writer goes while its bytes may still be on their way.
    std::thread writer([&] {
      if (pipe.Write("ab")) (pipe.*w.Go)();
    });
    std::string got;
    char buffer[8];
    bool ended = false, failed = false;
    while (!ended && !failed && stream.wait_readable(PIPE_WAIT_MS)) {
      unsigned count = sizeof buffer;
      failed = !stream.read(buffer, count);
      ended = !failed && count == 0;
      got.append(buffer, count);
    }
    const E::ErrInfo last = E::GetLastError();
    if (ended) {  // and it stays
      unsigned again = sizeof buffer;
      EXPECT_TRUE(stream.read(buffer, again));
      EXPECT_EQ(0u, again);
    }
    stream.close();  // lets a writer that waits for its bytes to be taken go
    writer.join();
    EXPECT_EQ("ab", got);
    EXPECT_TRUE(ended) << last.Context;
    EXPECT_EQ(E::IO_EOF_REACHED, last.Error) << last.Context;
  }
}

}  // namespace
