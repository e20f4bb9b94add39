// The file an "include" line runs, on the platform's own paths: a name from a root as it stands,
// any other in the including file's folder.
#include <vexa_test/include_path.h>

#include <string>

#include <gtest/gtest.h>

#include <sorn/file_system.h>

namespace {

TEST(IncludePath, RootedNamesStandRelativeOnesJoinTheIncludingFolder) {
  const bool windows = Sorn::FileSystem::slash() == '\\';
  const struct {
    const char* Including;
    const char* Name;
    const char* Posix;
    const char* Windows;
  } cases[] = {
      {"seq", "inc", "inc", "inc"},
      {"dir/seq", "inc", "dir/inc", "dir/inc"},
      {"dir/sub/seq", "more/inc", "dir/sub/more/inc", "dir/sub/more/inc"},
      {"dir\\seq", "inc", "inc", "dir\\inc"},
      {"dir/seq", "/abs/inc", "/abs/inc", "/abs/inc"},
      {"dir/seq", "\\inc", "dir/\\inc", "\\inc"},
      {"dir/seq", "\\\\server\\share\\inc", "dir/\\\\server\\share\\inc", "\\\\server\\share\\inc"},
      // Drive letters: the path on that drive, or the drive's own folder ("C:inc").
      {"dir\\seq", "C:\\x\\inc", "C:\\x\\inc", "C:\\x\\inc"},
      {"dir/seq", "C:\\x\\inc", "dir/C:\\x\\inc", "C:\\x\\inc"},
      {"dir/seq", "z:/x/inc", "dir/z:/x/inc", "z:/x/inc"},
      {"dir/seq", "C:inc", "dir/C:inc", "C:inc"},
      // A colon after no letter is no drive.
      {"dir/seq", "1:inc", "dir/1:inc", "dir/1:inc"},
      {"dir/seq", ":inc", "dir/:inc", "dir/:inc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windows ? c.Windows : c.Posix, VexaTest::IncludePath(c.Including, c.Name)) << c.Including << " " << c.Name;
}

}  // namespace
