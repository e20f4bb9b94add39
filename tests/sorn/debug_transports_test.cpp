#include <sorn/debug_transports.h>
#include <sorn/thread.h>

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
      // A "_" already there would give the log's own name: the mark goes after it.
      {"ops_1", "ops_1_"},
      {"dir/registro_2", "dir/registro_2_"},
      {"lo_g", "lo_g_"},
      {"_a", "_a_"},
      {"a_", "__"},
  };
  for (const Case& c : cases) {
    char backup[64];
    EXPECT_TRUE(D::TransportFile::BackupName(c.path, backup, sizeof backup));
    EXPECT_STREQ(c.backup, backup) << c.path;
  }
  // Never cut: a backup name that does not fit is none.
  char backup[4] = "old";
  EXPECT_FALSE(D::TransportFile::BackupName("abc", backup, 3));
  EXPECT_STREQ("old", backup);
  EXPECT_TRUE(D::TransportFile::BackupName("abc", backup, 4));
  EXPECT_STREQ("a_c", backup);
  EXPECT_FALSE(D::TransportFile::BackupName("abc/d", backup, 4));
  EXPECT_STREQ("a_c", backup);
}

// The server's thread runs until told: deleting the server tells it before anything of the server
// goes, so it ends on its own (never cancelled, nor the process ended).
TEST(TcpTransport, DeletingTheServerEndsItsThread) {
  auto* server = new D::TransportTCP(0, 0);
  ASSERT_NE(0u, server->GetPort());
  delete server;
  for (Sorn::ThreadState::ThreadInfo* r = Sorn::ThreadState::GetThreadInfoFirst(); r != nullptr;
       r = Sorn::ThreadState::GetThreadInfoNext())
    EXPECT_STRNE("DebugTCP", r->Name);
}

}  // namespace
