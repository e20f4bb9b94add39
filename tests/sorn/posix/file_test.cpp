// Files on POSIX: the descriptors they hold.
#include <sorn/file.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

// A FIFO opened as a stream holds neither the open (no writer has come) nor a read: wait_readable
// says when a read will not wait, and a read then takes what is there. Only a file on disk is
// regular.
TEST_F(FileTest, StreamsHoldNeitherTheOpenNorAReadUnasked) {
  ASSERT_EQ(0, ::mkfifo("fifo", 0600));
  File fifo;
  ASSERT_TRUE(fifo.open_stream(FS::ROOT, "fifo"));
  EXPECT_FALSE(fifo.is_regular());
  EXPECT_FALSE(fifo.wait_readable(1));  // no writer yet: no end either
  const int writer = ::open("fifo", O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_FALSE(fifo.wait_readable(1));
  ASSERT_EQ(2, ::write(writer, "ab", 2));
  EXPECT_TRUE(fifo.wait_readable(1000));
  char buffer[8];
  unsigned count = sizeof buffer;
  ASSERT_TRUE(fifo.read(buffer, count));
  EXPECT_EQ("ab", std::string(buffer, count));
  EXPECT_FALSE(fifo.wait_readable(1));
  ::close(writer);
  EXPECT_TRUE(fifo.wait_readable(1000));  // the end
  count = sizeof buffer;
  ASSERT_TRUE(fifo.read(buffer, count));
  EXPECT_EQ(0u, count);

  Write("plain", "x");
  File plain;
  ASSERT_TRUE(plain.open_stream(FS::ROOT, "plain"));
  EXPECT_TRUE(plain.is_regular());
  EXPECT_TRUE(plain.wait_readable(0));
  File device;
  ASSERT_TRUE(device.open_stream(FS::ROOT, "/dev/null"));
  EXPECT_FALSE(device.is_regular());
  File missing;
  EXPECT_FALSE(missing.open_stream(FS::ROOT, "missing"));
  EXPECT_NE(std::string::npos, Context().find("\"missing\"")) << Context();
}

}  // namespace
