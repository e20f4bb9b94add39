// Files on POSIX: the descriptors they hold.
#include <sorn/file.h>

#include <gtest/gtest.h>

#include <fcntl.h>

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

}  // namespace
