// Threads, per-thread slots and locks over the system's objects.
#include <sorn/mutex.h>
#include <sorn/semaphore.h>
#include <sorn/system.h>
#include <sorn/thread.h>
#include <sorn/thread_local_storage.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "../thread_local_test_util.h"
#include "child_process.h"

namespace TS = Sorn::ThreadState;

namespace {

// A Sorn::Thread's record of what it does, by name.
bool Shows(const char* name, TS::States state) {
  for (TS::ThreadInfo* r = TS::GetThreadInfoFirst(); r != nullptr; r = TS::GetThreadInfoNext())
    if (std::string(r->Name) == name && r->State == state) return true;
  return false;
}

// Unique to this process: named objects are shared by every process of the machine.
std::string Unique(const char* name) { return std::string(name) + "-" + std::to_string(GetCurrentProcessId()); }

class Worker : public Sorn::Thread {
 public:
  explicit Worker(std::function<void()> body) : Thread("WindowsWorker", 10), Body(std::move(body)) {}
  ~Worker() override { WaitForEnd(); }
  void ThreadBody() override { Body(); }
  std::function<void()> Body;
};

TEST(Thread, PrioritiesMapOntoTheSystemsAndBack) {
  struct Case {
    unsigned set, read;
  } const cases[] = {{0, 0}, {2, 3}, {3, 3}, {5, 5}, {7, 10}, {10, 10}, {20, 25}, {25, 25}, {28, 31}, {31, 31}};
  for (const Case& c : cases) {
    unsigned read = 99;
    std::thread([&] {
      Sorn::Thread::ChangeCurrentThreadPriority(c.set);
      read = Sorn::Thread::GetCurrentThreadPriority();
    }).join();
    EXPECT_EQ(c.read, read) << c.set;
  }
}

TEST(Thread, PerThreadObjectsOfALibraryThreadGoWithIt) {
  using T = ThreadLocalTest::Counted<10>;
  std::atomic<bool> made{false};
  {
    Worker w([&] { made = ThreadLocalTest::LocalData<10>.GetPointer() != nullptr; });
    ASSERT_TRUE(w.Run());
  }
  EXPECT_TRUE(made.load());
  EXPECT_EQ(1, T::Made);
  EXPECT_EQ(1, T::Gone);
}

TEST(Thread, CancelEndsABodyAtOnceAndFreesItsSlot) {
  std::atomic<bool> spinning{false};
  Worker w([&] {
    TS::SetName("Spinning");
    spinning = true;
    for (;;) {
    }
  });
  ASSERT_TRUE(w.Run());
  for (int i = 0; i < 10000 && !spinning; ++i) Sorn::System::Sleep(1);
  ASSERT_TRUE(spinning.load());
  w.Cancel();
  EXPECT_FALSE(w.IsRunning());
  for (TS::ThreadInfo* r = TS::GetThreadInfoFirst(); r != nullptr; r = TS::GetThreadInfoNext())
    EXPECT_STRNE("Spinning", r->Name);
}

// A lock whose holder ended without leaving it is taken by the next one who asks.
TEST(Mutex, AnAbandonedLockIsTaken) {
  const std::string name = Unique("Abandoned");
  Sorn::Mutex m(name.c_str());
  std::thread([&] { m.Enter(); }).join();
  EXPECT_TRUE(m.TryEnter());
  m.Leave();
  std::thread([&] { m.Enter(); }).join();
  m.Enter();
  m.Leave();
  Sorn::RawMutex raw;
  std::thread([&] { raw.Enter(); }).join();
  raw.Enter();
  raw.Leave();
}

// Two processes that name the same lock exclude each other.
TEST(Mutex, ANamedLockExcludesOtherProcesses) {
  const std::string name = WindowsTest::IsChild() ? std::getenv("VEXA_TEST_LOCK") : Unique("Shared");
  if (WindowsTest::IsChild()) {
    Sorn::Mutex m(name.c_str());
    m.Enter();
    std::printf("held\n");
    std::fflush(stdout);
    const HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, (name + "-release").c_str());
    WaitForSingleObject(release, static_cast<DWORD>(WindowsTest::ChildProcess::WAIT.count()));
    m.Leave();
    return;
  }
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, (name + "-release").c_str());
  SetEnvironmentVariableA("VEXA_TEST_LOCK", name.c_str());
  Sorn::Mutex m(name.c_str());
  WindowsTest::ChildProcess child("Mutex.ANamedLockExcludesOtherProcesses");
  SetEnvironmentVariableA("VEXA_TEST_LOCK", nullptr);
  ASSERT_TRUE(child.WaitForOutput("held")) << child.Out;
  EXPECT_FALSE(m.TryEnter());
  SetEvent(release);
  EXPECT_EQ(0, child.Wait());
  EXPECT_TRUE(m.TryEnter());
  m.Leave();
  CloseHandle(release);
}

TEST(Semaphore, ANamedCountIsSharedWithOtherProcesses) {
  const std::string name = WindowsTest::IsChild() ? std::getenv("VEXA_TEST_LOCK") : Unique("Count");
  if (WindowsTest::IsChild()) {
    Sorn::Semaphore s(name.c_str(), 0);
    s.Signal();
    s.Signal();
    return;
  }
  Sorn::Semaphore s(name.c_str(), 0);
  EXPECT_FALSE(s.Wait(100));
  SetEnvironmentVariableA("VEXA_TEST_LOCK", name.c_str());
  WindowsTest::ChildProcess child("Semaphore.ANamedCountIsSharedWithOtherProcesses");
  SetEnvironmentVariableA("VEXA_TEST_LOCK", nullptr);
  EXPECT_EQ(0, child.Wait());
  EXPECT_TRUE(s.Wait(0));
  EXPECT_TRUE(s.Wait(0));
  EXPECT_FALSE(s.Wait(0));
}

TEST(Semaphore, UnnamedCountsAreTheProcesssOwn) {
  Sorn::Semaphore a(nullptr, 1);
  Sorn::Semaphore b(nullptr, 0);
  EXPECT_FALSE(b.Wait(0));
  EXPECT_TRUE(a.Wait(0));
  EXPECT_FALSE(a.Wait(0));
}

// A waiter that was terminated never leaves: destroying the semaphore must not wait for it.
TEST(Semaphore, DestroyingNeverWaitsForATerminatedWaiter) {
  auto* s = new Sorn::Semaphore(Unique("Terminated").c_str(), 0);
  auto* w = new Worker([s] {
    TS::SetName("Waiter");
    s->Wait(Sorn::Constants::WAIT_FOREVER);
  });
  ASSERT_TRUE(w->Run());
  // Shown waiting just before its wait: one terminated on the way there only makes this weaker.
  for (int i = 0; i < 10000 && !Shows("Waiter", TS::WAITING); ++i) Sorn::System::Sleep(1);
  ASSERT_TRUE(Shows("Waiter", TS::WAITING));
  w->Cancel();
  delete w;
  auto destroyed = std::async(std::launch::async, [s] { delete s; });
  EXPECT_EQ(std::future_status::ready, destroyed.wait_for(std::chrono::seconds(30)));
}

int Value = 0;
std::atomic<void*> Destroyed{nullptr};

DWORD WINAPI StoreValue(void* slot) {
  static_cast<Sorn::ThreadLocalStorage*>(slot)->SetPointer(&Value);
  return 0;
}

TEST(ThreadLocalStorage, AValueIsDestroyedWhenASystemThreadEnds) {
  Sorn::ThreadLocalStorage slot([](void* p) { Destroyed = p; });
  const HANDLE thread = CreateThread(nullptr, 0, StoreValue, &slot, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
  CloseHandle(thread);
  EXPECT_EQ(&Value, Destroyed.load());
  // A failed system call's error is still there after a read of a slot.
  SetLastError(ERROR_FILE_NOT_FOUND);
  slot.GetPointer();
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

}  // namespace
