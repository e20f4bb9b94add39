// Semaphores on Windows: each one is the system's semaphore of its name, with no table of names
// and a count of at most 10000. Names carry the process id: the prefix's processes share them.
#include <sorn/semaphore.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Named(const char* name) { return name + std::to_string(GetCurrentProcessId()); }

TEST(WindowsSemaphore, UnnamedSemaphoresAreCalledUnknown) {
  Sorn::Semaphore a(nullptr, 0);
  Sorn::Semaphore b;
  EXPECT_STREQ("Unknown", a.GetName());
  EXPECT_STREQ("Unknown", b.GetName());
}

TEST(WindowsSemaphore, ANamedSemaphoreIsTheSystemsOfThatWholeName) {
  const std::string name = Named("sorn semaphore of a name longer than thirty characters ");
  Sorn::Semaphore s(name.c_str(), 0);
  EXPECT_EQ(name.substr(0, 30), s.GetName());
  // Another name with the same first 30 characters is another semaphore.
  Sorn::Semaphore other(name.substr(0, 30).c_str(), 1);
  EXPECT_FALSE(s.Wait(0));
  // A signal through the system's own semaphore of the whole name counts.
  const HANDLE system = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str());
  ASSERT_NE(nullptr, system);
  EXPECT_TRUE(ReleaseSemaphore(system, 1, nullptr));
  CloseHandle(system);
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.Wait(0));
}

TEST(WindowsSemaphore, AnyNumberOfNamesMayBeAlive) {
  std::vector<std::unique_ptr<Sorn::Semaphore>> all;
  for (unsigned i = 0; i < 2 * Sorn::Semaphore::MAX_SEMAPHORES; ++i)
    all.push_back(std::make_unique<Sorn::Semaphore>(Named(("many " + std::to_string(i) + " ").c_str()).c_str(), 1));
  for (auto& s : all) EXPECT_TRUE(s->Wait(0)) << s->GetName();
}

TEST(WindowsSemaphore, TheCountStopsAt10000) {
  const std::string name = Named("sorn full ");
  Sorn::Semaphore s(name.c_str(), 9999);
  s.Signal();
  s.Signal();  // not counted
  const HANDLE system = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, name.c_str());
  ASSERT_NE(nullptr, system);
  EXPECT_FALSE(ReleaseSemaphore(system, 1, nullptr));  // full
  EXPECT_TRUE(s.Wait(0));
  LONG before = 0;
  EXPECT_TRUE(ReleaseSemaphore(system, 1, &before));
  EXPECT_EQ(9999, before);
  CloseHandle(system);
}

TEST(WindowsSemaphoreDeathTest, AnInitialCountAbove10000EndsTheProcess) {
  EXPECT_EXIT(Sorn::Semaphore(nullptr, 10001), ::testing::ExitedWithCode(1), "");
}

}  // namespace
