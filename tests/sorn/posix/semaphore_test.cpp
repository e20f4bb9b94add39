// Semaphores on POSIX: the process's table of names.
#include <sorn/semaphore.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Unnamed semaphores get "Unnamed" and a number; two created in a row must be numbered one apart.
TEST(SemaphoreTable, UnnamedSemaphoresGetNumberedNames) {
  Sorn::Semaphore a(nullptr, 0);
  Sorn::Semaphore b(nullptr, 0);
  unsigned first = 0, second = 0;
  ASSERT_EQ(1, std::sscanf(a.GetName(), "Unnamed%u", &first));
  ASSERT_EQ(1, std::sscanf(b.GetName(), "Unnamed%u", &second));
  EXPECT_EQ(first + 1, second);
}

TEST(SemaphoreTable, NamesAreComparedAsKept) {
  Sorn::Semaphore c("a name of more than thirty characters", 1);
  Sorn::Semaphore d("a name of more than thirty char", 0);
  // d starts at count 0, yet Wait(0) succeeds: d and c resolve to the same entry with c's count of
  // 1, because the two names compare equal as the table keeps them.
  EXPECT_TRUE(d.Wait(0));
}

TEST(SemaphoreTableDeathTest, TooManyNamesEndTheProcess) {
  // Fast style forks without re-running the binary.
  GTEST_FLAG_SET(death_test_style, "fast");  // no re-execution: it cannot run under an emulator
  // Creating one more than MAX_SEMAPHORES must end the process with exit code 1.
  EXPECT_EXIT(
      {
        std::vector<std::unique_ptr<Sorn::Semaphore>> all;
        for (unsigned i = 0; i <= Sorn::Semaphore::MAX_SEMAPHORES; ++i)
          all.push_back(std::make_unique<Sorn::Semaphore>(nullptr, 0));
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
