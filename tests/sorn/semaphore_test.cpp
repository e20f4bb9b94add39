/*
 * Tests Sorn::Semaphore counts: unnamed semaphores stand alone, semaphores built with the same
 * name share one count, Wait(0) takes one unit or fails at once, and a blocked wait ends by
 * Signal, by its time-out or when the semaphore is destroyed. Each cross-thread test names its
 * waiting thread with TS::SetName and polls the ThreadState registry through WaitsFor. Signal or
 * destruction comes only after the registry shows that thread as WAITING on the semaphore's name.
 * This way the test acts on a waiter that is really blocked.
 */
#include <sorn/error.h>
#include <sorn/semaphore.h>
#include <sorn/thread.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TS = Sorn::ThreadState;
using Sorn::Constants::WAIT_FOREVER;

namespace {

// Waits, up to a bound, until the thread named name shows as waiting for the semaphore text.
bool WaitsFor(const char* name, const char* text) {
  // Ten seconds of polling bound the wait if the waiter never shows up; the false result then lets
  // the caller's ASSERT stop the test instead of hanging it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    // Each pass walks the whole registry with the First/Next pair and matches the thread name, the
    // WAITING state and the Text field; the callers pass the semaphore's name as that text.
    for (TS::ThreadInfo* r = TS::GetThreadInfoFirst(); r != nullptr; r = TS::GetThreadInfoNext())
      if (std::strcmp(r->Name, name) == 0 && r->State == TS::WAITING && std::strcmp(r->Text, text) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(Semaphore, UnnamedSemaphoresShareNoCount) {
  Sorn::Semaphore a(nullptr, 0);
  Sorn::Semaphore b(nullptr, 0);
  b.Signal();
  EXPECT_FALSE(a.Wait(0));
  EXPECT_TRUE(b.Wait(0));
}

TEST(Semaphore, SameNameSharesOneCount) {
  Sorn::Semaphore a("shared", 0);
  Sorn::Semaphore b("shared", 5);  // the count of an existing name is ignored
  EXPECT_FALSE(b.Wait(0));
  a.Signal();
  EXPECT_TRUE(b.Wait(0));
  EXPECT_FALSE(a.Wait(0));
  // Names are kept to 30 characters.
  Sorn::Semaphore c("a name of more than thirty characters", 1);
  EXPECT_STREQ("a name of more than thirty cha", c.GetName());
}

TEST(Semaphore, WaitTakesFromTheCount) {
  struct Case {
    unsigned count;
    unsigned waits;
    std::vector<bool> results;
  } const cases[] = {
      {0, 1, {false}},
      {2, 3, {true, true, false}},
      {1, 2, {true, false}},
  };
  for (const Case& c : cases) {
    Sorn::Semaphore s(nullptr, c.count);
    std::vector<bool> results;
    // Wait(0) never blocks, so each call either takes one unit or returns false: with a count of 2
    // and three waits, the third finds the count at zero.
    for (unsigned i = 0; i < c.waits; ++i) results.push_back(s.Wait(0));
    EXPECT_EQ(c.results, results) << c.count;
  }
}

TEST(Semaphore, TimedWaitEndsFalseAndLeavesTheThreadRunning) {
  Sorn::Semaphore s("timed", 0);
  // The last error is cleared first, so the check below sees only what the timed wait left behind.
  Sorn::Error::OK();
  EXPECT_FALSE(s.Wait(50));
  EXPECT_EQ(0u, Sorn::Error::GetLastError().Error) << "a time-out is not an error";
  const TS::ThreadInfo* r = TS::GetThreadInfo();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(TS::RUNNING, r->State);
  // After the time-out, the thread's registry entry is back to RUNNING with Parameter 0, so the
  // wait leaves no waiting state behind.
  EXPECT_EQ(0u, r->Parameter);
}

TEST(Semaphore, SignalWakesAWaiterOnAnotherThread) {
  Sorn::Semaphore s("wake", 0);
  auto waiter = std::async(std::launch::async, [&s] {
    TS::SetName("wake-waiter");
    return s.Wait(WAIT_FOREVER);
  });
  ASSERT_TRUE(WaitsFor("wake-waiter", "wake"));
  s.Signal();
  ASSERT_EQ(std::future_status::ready, waiter.wait_for(std::chrono::seconds(10)));
  EXPECT_TRUE(waiter.get());
  // The single Signal was taken by the woken waiter, so a further Wait(0) finds nothing.
  EXPECT_FALSE(s.Wait(0));
}

TEST(Semaphore, DestroyingReleasesItsWaiters) {
  struct Case {
    unsigned timeout;
    const char* name;
  } const cases[] = {{WAIT_FOREVER, "doomed-forever"}, {60000, "doomed-timed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = std::make_unique<Sorn::Semaphore>(c.name, 0);
    auto waiter = std::async(std::launch::async, [&s, &c] {
      TS::SetName(c.name);
      return s->Wait(c.timeout);
    });
    ASSERT_TRUE(WaitsFor(c.name, c.name));
    // Reset runs on its own thread under a bounded wait, so a destructor that blocked on its
    // waiter would fail the test instead of hanging it; the waiter must then return false, both
    // when waiting forever and under a 60-second timeout.
    auto destroyed = std::async(std::launch::async, [&s] { s.reset(); });
    ASSERT_EQ(std::future_status::ready, destroyed.wait_for(std::chrono::seconds(10)));
    ASSERT_EQ(std::future_status::ready, waiter.wait_for(std::chrono::seconds(10)));
    EXPECT_FALSE(waiter.get());
  }
}

TEST(Semaphore, ManyThreadsCountExactly) {
  Sorn::Semaphore s("many", 0);
  constexpr int kProducers = 4;
  constexpr int kEach = 250;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&s] {
      for (int i = 0; i < kEach; ++i) s.Signal();
    });
  int taken = 0;
  while (taken < kProducers * kEach && s.Wait(10000)) ++taken;
  for (std::thread& t : producers) t.join();
  EXPECT_EQ(kProducers * kEach, taken);
  EXPECT_FALSE(s.Wait(0));
}

}  // namespace
