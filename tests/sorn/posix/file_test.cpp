// Files on POSIX: the descriptors they hold, and opens that never wait for a FIFO's other end.
#include <sorn/file.h>
#include <sorn/file_driver.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "sorn/file_test_util.h"

namespace FS = Sorn::FileSystem;
using Sorn::File;

namespace {

using FileTestUtil::FileTest;

unsigned OpenDescriptors() {
  unsigned n = 0;
  for (int fd = 0; fd < 1024; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) ++n;
  return n;
}

TEST_F(FileTest, CopiesOwnTheirDescriptors) {
  Write("shared", "0123456789");
  File a;
  ASSERT_TRUE(a.open(FS::ROOT, "shared", O_RDONLY));
  File b(a);
  EXPECT_NE(a.getfd(), b.getfd());
  EXPECT_STREQ("shared", b.getfilename());
  File c;
  c = b;
  ASSERT_TRUE(a.close());
  ASSERT_TRUE(b.close());
  char buffer[10];
  ASSERT_TRUE(c.read(buffer, 10u));
  EXPECT_EQ("0123456789", std::string(buffer, 10));
  File closed;
  File copy(closed);
  EXPECT_FALSE(copy.is_open());

  // Opening an open file closes its old descriptor first.
  const unsigned before = OpenDescriptors();
  File reopened;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(reopened.open(FS::ROOT, "shared", O_RDONLY));
  EXPECT_EQ(before + 1, OpenDescriptors());
}

// Lets go of an open that waits on a FIFO's other end once the bound has passed, by opening both
// ends itself, so that a test of an open that must not wait fails rather than hangs.
class Release {
 public:
  explicit Release(const std::string& fifo)
      : Waiting([this, fifo] {
          std::unique_lock<std::mutex> lock(Lock);
          // An open takes microseconds; a loaded emulator may take a second.
          if (Done.wait_for(lock, std::chrono::seconds(30), [this] { return Finished; })) return;
          Fired = true;
          Ends = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        }) {}
  ~Release() {
    Stop();
    if (Ends >= 0) ::close(Ends);
  }
  // True when nothing had to be let go.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(Lock);
      Finished = true;
    }
    Done.notify_all();
    if (Waiting.joinable()) Waiting.join();
    return !Fired;
  }

 private:
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  bool Fired = false;
  int Ends = -1;
  std::thread Waiting;
};

// No open without waiting, nor of the text drivers, waits for a FIFO's other end: one nobody reads
// is not opened to write, and says why; one no writer holds opens to read, and ends at once. Only
// a file on disk is regular. A FIFO that is read opens and takes what is written, each write
// waiting for the reader as on a file opened as ever: far more than the pipe holds arrives whole.
TEST_F(FileTest, OpensWithoutWaitingNeverWaitForAFifosOtherEnd) {
  ASSERT_EQ(0, ::mkfifo("fifo", 0600));
  Write("plain", "x");
  {
    Release release("fifo");
    File direct;
    EXPECT_FALSE(direct.open_without_waiting(FS::PRIMARY, "fifo", O_WRONLY | O_CREAT | O_TRUNC));
    EXPECT_EQ(Sorn::Error::IO_OPEN_ERROR, Sorn::Error::GetLastError().Error);
    EXPECT_NE(std::string::npos, Context().find(std::strerror(ENXIO))) << Context();
    Sorn::Driver::EncodedFileWriter writer("fifo");
    EXPECT_FALSE(writer.OK());
    EXPECT_FALSE(writer.Regular());
    Sorn::Driver::EncodedFileReader reader("fifo");
    ASSERT_TRUE(reader.OK());
    EXPECT_FALSE(reader.Regular());
    char c;
    EXPECT_FALSE(reader.GetChar(c));
    EXPECT_TRUE(release.Stop()) << "an open waited for the FIFO's other end";
  }
  {
    Sorn::Driver::EncodedFileWriter writer("plain");
    ASSERT_TRUE(writer.OK());
    EXPECT_TRUE(writer.Regular());
    Sorn::Driver::EncodedFileReader reader("plain");
    ASSERT_TRUE(reader.OK());
    EXPECT_TRUE(reader.Regular());
  }

  const int reader = ::open("fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  File f;
  ASSERT_TRUE(f.open_without_waiting(FS::PRIMARY, "fifo", O_WRONLY | O_CREAT | O_TRUNC)) << Context();
  EXPECT_FALSE(f.is_regular());
  const std::string sent(1 << 20, 'p');
  std::string got;
  std::thread reading([&] {
    ::fcntl(reader, F_SETFL, 0);  // waits for what comes, to the writer's end
    char buffer[65536];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(f.write(sent.data(), static_cast<unsigned>(sent.size()))) << Context();
  f.close();
  reading.join();
  ::close(reader);
  EXPECT_EQ(sent.size(), got.size());
}

}  // namespace
