#include <sorn/debug_transports.h>

#include <gtest/gtest.h>

namespace D = Sorn::Debug;

namespace {

TEST(FileTransportNames, BackupNameMarksTheNextToLastCharacter) {
  struct Case {
    const char* path;
    const char* backup;
  } const cases[] = {
      {"trace.log", "trace.l_g"},
      {"/var/log/ops.txt", "/var/log/ops.t_t"},
      {"ab", "_b"},
      {"a", "a_"},
      {"dir/a", "dir/a_"},
  };
  for (const Case& c : cases) {
    char backup[64];
    D::TransportFile::BackupName(c.path, backup, sizeof backup);
    EXPECT_STREQ(c.backup, backup) << c.path;
  }
}

}  // namespace
