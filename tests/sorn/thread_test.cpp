#include <sorn/error.h>
#include <sorn/semaphore.h>
#include <sorn/system.h>
#include <sorn/thread.h>
#include <sorn/types.h>

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include "windows/child_process.h"
#else
#include "support/child_process.h"
#endif

namespace TS = Sorn::ThreadState;

namespace {

// Waits, up to a bound, for a condition that other threads make true.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A one-shot event between threads.
class Event {
 public:
  void Set() {
    std::lock_guard<std::mutex> lock(m);
    set = true;
    cv.notify_all();
  }
  bool Wait(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, bound, [this] { return set; });
  }

 private:
  std::mutex m;
  std::condition_variable cv;
  bool set = false;
};

// Copies of the records of threads with a given name.
std::vector<TS::ThreadInfo> RecordsNamed(const char* name) {
  std::vector<TS::ThreadInfo> found;
  for (TS::ThreadInfo* r = TS::GetThreadInfoFirst(); r != nullptr; r = TS::GetThreadInfoNext())
    if (std::strcmp(r->Name, name) == 0) found.push_back(*r);
  return found;
}

class Worker : public Sorn::Thread {
 public:
  Worker(const char* name, std::function<void()> body) : Thread(name, 10), Body(std::move(body)) {}
  ~Worker() override {
    WaitForEnd();  // the body uses Body
    if (Destroyed != nullptr) Destroyed->Set();
  }
  void ThreadBody() override { Body(); }

  std::function<void()> Body;
  Event* Destroyed = nullptr;
};

TEST(Thread, RunsItsBodyNamedInTheRegistry) {
  Event seen;
  std::string name;
  unsigned priority = 0;
  unsigned long stackUse = 0;
  Worker w("Worker with a long name beyond 29", [&] {
    name = TS::GetName();
    priority = TS::GetThreadInfo()->Priority;
    char big[4096];
    std::memset(big, 1, sizeof big);
    stackUse = TS::GetCurrentThreadStackUse() + static_cast<unsigned long>(big[100]) - 1;
    seen.Set();
  });
  EXPECT_EQ(0u, w.GetThreadID());
  EXPECT_STREQ("Worker with a long name beyon", w.GetThreadName());
  ASSERT_TRUE(w.Run());
  ASSERT_TRUE(seen.Wait());
  EXPECT_EQ("Worker with a long name beyon", name);
  EXPECT_EQ(10u, priority);
  EXPECT_GT(stackUse, 0u);
  EXPECT_NE(0u, w.GetThreadID());
  ASSERT_TRUE(WaitFor([&] { return !w.IsRunning(); }));
  // Ended threads give their slot back.
  EXPECT_TRUE(RecordsNamed("Worker with a long name beyon").empty());
}

TEST(Thread, RunTwiceWhileRunningFails) {
  Event release;
  Worker w("Twice", [&] { release.Wait(); });
  ASSERT_TRUE(w.Run());
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(Sorn::Error::SYSTEM_SERVICE_ERROR, Sorn::Error::GetLastError().Error);
  release.Set();
}

TEST(Thread, OwnerDestroyingAtOnceNeverRacesTheEndingThread) {
  // The owner destroys the object while its thread ends, in every possible overlap; a use of freed
  // memory shows under the address sanitizer.
  for (int i = 0; i < 200; ++i) {
    std::atomic<bool> ran{false};
    auto* w = new Worker("Short", [&] { ran = true; });
    ASSERT_TRUE(w->Run());
    while (!ran.load()) std::this_thread::yield();  // the body has begun: it is ending now
    delete w;
  }
}

// A class that leaves its end to Thread, as the library allows for an object that is deleted.
class Quick : public Sorn::Thread {
 public:
  explicit Quick(std::atomic<int>& ran) : Thread("Quick", 10), Ran(ran) {}
  void ThreadBody() override {
    Value = 42;  // a member of the derived part: its use after the end shows under the address sanitizer
    ++Ran;
  }
  std::atomic<int>& Ran;
  int Value = 0;
};

TEST(Thread, DeletedRightAfterRunItsBodyStillRunsWholeFirst) {
  // Owners at once, each deleting its objects right after Run.
  // A thread takes milliseconds to start and end under qemu or Wine.
  constexpr int ROUNDS = sizeof VEXA_TEST_EMULATOR > 1 ? 2000 : 20000;
  constexpr int OWNERS = 4;
  std::atomic<int> ran{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> owners;
  for (int o = 0; o < OWNERS; ++o)
    owners.emplace_back([&] {
      for (int i = 0; i < ROUNDS / OWNERS; ++i) {
        auto* q = new Quick(ran);
        if (!q->Run()) ++failed;
        delete q;
      }
    });
  for (std::thread& o : owners) o.join();
  EXPECT_EQ(0, failed.load());
  EXPECT_EQ(ROUNDS, ran.load());
}

// A body that runs until told: the end of its object tells it, before any part of the object goes.
class Polling : public Sorn::Thread {
 public:
  explicit Polling(std::atomic<bool>& told) : Thread("Polling", 10), Told(told) {}
  void ThreadBody() override {
    Running = true;
    while (!EndRequested()) Sorn::System::Sleep(1);
    Told = true;
  }
  std::atomic<bool>& Told;
  std::atomic<bool> Running{false};
};

TEST(Thread, DeletingAsksTheBodyToEnd) {
  std::atomic<bool> told{false};
  auto* p = new Polling(told);
  ASSERT_TRUE(p->Run());
  ASSERT_TRUE(WaitFor([&] { return p->Running.load(); }));
  delete p;  // without the request, the body would be cancelled in its sleep after the limit
  EXPECT_TRUE(told.load());
}

TEST(Thread, DeleteWhenDoneFreesTheObjectOnItsThread) {
  for (int i = 0; i < 50; ++i) {
    Event destroyed;
    Event go;
    auto* w = new Worker("SelfDelete", [&] { go.Wait(); });
    w->Destroyed = &destroyed;
    w->DeleteWhenDone();
    ASSERT_TRUE(w->Run());
    go.Set();
    ASSERT_TRUE(destroyed.Wait());
  }
}

#if !defined(_WIN32)
// On POSIX systems a body that outlives its object's limit is cancelled at its next blocking call;
// Windows has no such point (see below).
TEST(Thread, DestructorCancelsABodyThatNeverReturns) {
  Event sleeping;
  std::atomic<bool> returned{false};
  auto* w = new Worker("Endless", [&] {
    sleeping.Set();
    // Longer than 2^32 microseconds: an overflowing sleep would return almost at once.
    Sorn::System::Sleep(4294968);
    returned = true;
  });
  ASSERT_TRUE(w->Run());
  ASSERT_TRUE(sleeping.Wait());
  ASSERT_TRUE(WaitFor([] {
    const auto records = RecordsNamed("Endless");
    return records.size() == 1 && records[0].State == TS::SLEEPING && records[0].Parameter == 4294968u;
  }));
  EXPECT_FALSE(WaitFor([&] { return returned.load(); }, std::chrono::milliseconds(300)));
  delete w;  // cancels it after the grace period, and returns once it is gone
  EXPECT_FALSE(returned.load());
  EXPECT_TRUE(RecordsNamed("Endless").empty());
  // The destroying thread was shown waiting, and runs again.
  EXPECT_EQ(TS::RUNNING, TS::GetThreadInfo()->State);
}

#endif

// A body with no blocking call: nothing can cancel it, it ends only when told.
class Spinner : public Sorn::Thread {
 public:
  // A class that breaks the rule does not end its thread in its destructor.
  explicit Spinner(bool keepsTheRule) : Thread("Spinner", 10), KeepsTheRule(keepsTheRule) {}
  ~Spinner() override {
    if (KeepsTheRule) WaitForEnd();
  }
  void ThreadBody() override {
    Started = true;
    while (!Stop.load()) {
    }
  }
  bool KeepsTheRule;
  std::atomic<bool> Started{false};
  std::atomic<bool> Stop{false};
};

void StartSpinning(Spinner& spinner) {
  spinner.Run();
  while (!spinner.Started.load()) {
  }
}

// Never freed under its body, nor waited for without end: the process ends, naming the thread on
// standard error (where a death test reads).
TEST(ThreadDeathTest, ABodyThatDoesNotEndInTimeEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "fast");  // no re-execution: it cannot run under an emulator
  EXPECT_EXIT(
      {
        auto* spinner = new Spinner(true);
        StartSpinning(*spinner);
        delete spinner;
      },
      ::testing::ExitedWithCode(1), "Thread Spinner did not end within .+ ms");
  EXPECT_EXIT(
      {
        Spinner spinner(true);
        StartSpinning(spinner);
      },
      ::testing::ExitedWithCode(1), "Thread Spinner did not end within .+ ms");
}

TEST(ThreadDeathTest, AClassThatDoesNotEndItsThreadEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        Spinner spinner(false);
        StartSpinning(spinner);
      },
      ::testing::ExitedWithCode(1), "Thread Spinner destroyed while it runs");
}

// The message tells of a fault in the program, never a piece of its output: its standard output
// (a document, a pipe) does not take it.
TEST(ThreadFailStop, TheMessageGoesToStandardErrorOnly) {
  const auto endWithASpinner = [] {
    std::printf("output\n");
    auto* spinner = new Spinner(true);
    StartSpinning(*spinner);
    delete spinner;
  };
#if defined(_WIN32)
  if (WindowsTest::IsChild()) endWithASpinner();
  WindowsTest::ChildProcess child("ThreadFailStop.TheMessageGoesToStandardErrorOnly", true);
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(1, child.Wait());
  const std::string out = child.Out, err = child.Err, limit = "2100";
#else
  const TestSupport::ChildResult r = TestSupport::RunInChild(endWithASpinner);
  EXPECT_TRUE(TestSupport::ExitedWith(r.Status, 1)) << r.Status;
  // The limit runs twice: before and after the body is cancelled.
  const std::string out = r.Out, err = r.Err, limit = "4200";
#endif
  EXPECT_NE(std::string::npos, out.find("output")) << out;
  EXPECT_EQ(std::string::npos, out.find("did not end")) << out;
  EXPECT_NE(std::string::npos, err.find("Thread Spinner did not end within " + limit + " ms")) << err;
}

TEST(Thread, CancelEndsASemaphoreWait) {
  Sorn::Semaphore never("CancelEndsASemaphoreWait", 0);
  Event waiting;
  std::atomic<bool> returned{false};
  Worker w("SemWaiter", [&] {
    waiting.Set();
    never.Wait(Sorn::Constants::WAIT_FOREVER);
    returned = true;
  });
  ASSERT_TRUE(w.Run());
  ASSERT_TRUE(waiting.Wait());
  ASSERT_TRUE(WaitFor([] {
    const auto r = RecordsNamed("SemWaiter");
    return r.size() == 1 && r[0].State == TS::WAITING;
  }));
  EXPECT_TRUE(w.IsRunning());
  w.Cancel();
  EXPECT_FALSE(w.IsRunning());
  ASSERT_TRUE(WaitFor([] { return RecordsNamed("SemWaiter").empty(); }));
  EXPECT_FALSE(returned.load());
  // The semaphore stays usable: the cancelled waiter left it cleanly.
  never.Signal();
  EXPECT_TRUE(never.Wait(0));
}

TEST(Thread, ExitEndsTheCallingThreadAtOnce) {
  std::atomic<bool> after{false};
  Worker w("Exiting", [&] {
    Sorn::Thread::Exit();
    after = true;
  });
  ASSERT_TRUE(w.Run());
  ASSERT_TRUE(WaitFor([&] { return !w.IsRunning(); }));
  EXPECT_FALSE(after.load());
  EXPECT_TRUE(RecordsNamed("Exiting").empty());
}

TEST(Thread, DefaultStackTakesOnlyUsableSizes) {
  const unsigned saved = Sorn::DefaultStack;
  struct Case {
    unsigned bytes;
    unsigned expected;
  } const cases[] = {{16383, saved}, {16384, 16384}, {1048576, 1048576}, {0, 1048576}};
  for (const Case& c : cases) {
    Sorn::Thread::SetDefaultStack(c.bytes);
    EXPECT_EQ(c.expected, Sorn::DefaultStack) << c.bytes;
  }
  Sorn::Thread::SetDefaultStack(saved);
}

TEST(ThreadRegistry, RecordsAreCreatedOnFirstUse) {
  std::thread([] {
    EXPECT_EQ(nullptr, TS::GetThreadInfo());
    EXPECT_STREQ("?", TS::GetName());
    TS::SetState(TS::WAITING, "a text longer than thirty characters", 0xFFFFFFFFul + 6);
    TS::ThreadInfo* r = TS::GetThreadInfo();
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("Unknown", r->Name);
    EXPECT_EQ(10u, r->Priority);
    EXPECT_EQ(TS::WAITING, r->State);
    EXPECT_STREQ("a text longer than thirty char", r->Text);
    EXPECT_EQ(5u, r->Parameter);
    EXPECT_EQ(static_cast<unsigned>(Sorn::Thread::GetCurrentThreadID() & 0xFFFFFFFFul), r->ID);
    TS::SetName("Named");
    EXPECT_STREQ("Named", TS::GetName());
    TS::SetState(TS::RUNNING, nullptr, 0);
    EXPECT_STREQ("", r->Text);
    TS::AddMemoryUsage(100);
    TS::RemMemoryUsage(30);
    EXPECT_EQ(70u, r->Memory);
    TS::RemMemoryUsage(1000);
    EXPECT_EQ(0u, r->Memory);
    TS::Remove();
    EXPECT_EQ(nullptr, TS::GetThreadInfo());
  }).join();
}

TEST(ThreadRegistry, FullRegistryRecordsNoMoreAndReusesFreedSlots) {
  // Threads that hold a record until released.
  struct Holder {
    std::thread thread;
    Event registered;
    Event release;
    Event removed;
    Event end;
    std::atomic<int> slot{-1};
    bool remove = false;
  };
  std::vector<std::unique_ptr<Holder>> holders;
  auto start = [&holders] {
    holders.push_back(std::make_unique<Holder>());
    Holder* h = holders.back().get();
    h->thread = std::thread([h] {
      TS::ThreadInfo* r = TS::GetThread();
      h->slot = r != nullptr ? static_cast<int>(r->Index) : -2;
      h->registered.Set();
      h->release.Wait(std::chrono::seconds(60));
      if (h->remove) {
        TS::Remove();
        h->removed.Set();
        h->end.Wait(std::chrono::seconds(60));
      }
    });
    EXPECT_TRUE(h->registered.Wait());
    return h->slot.load();
  };
  int slot = 0;
  for (unsigned i = 0; i <= TS::MAX_THREADS && slot >= 0; ++i) slot = start();
  EXPECT_EQ(-2, slot) << "a thread beyond the registry's size got a record";

  // Free one slot; the next new thread takes exactly that one.
  Holder* freed = holders.front().get();
  freed->remove = true;
  freed->release.Set();
  ASSERT_TRUE(freed->removed.Wait());
  EXPECT_EQ(freed->slot.load(), start());

  freed->end.Set();
  for (auto& h : holders) h->release.Set();
  for (auto& h : holders) h->thread.join();
}

TEST(ThreadRegistry, FreedSlotTakenByAnotherThreadIsNotShared) {
  // A thread whose record was freed and reused by another registers anew elsewhere.
  Event removed, taken, done;
  int first = -1, again = -1, other = -1;
  std::thread a([&] {
    first = static_cast<int>(TS::GetThread()->Index);
    TS::Remove();
    removed.Set();
    taken.Wait();
    TS::SetName("Again");
    again = static_cast<int>(TS::GetThread()->Index);
    done.Wait();
  });
  ASSERT_TRUE(removed.Wait());
  std::thread b([&] {
    TS::SetName("Other");
    other = static_cast<int>(TS::GetThread()->Index);
    taken.Set();
    done.Wait();
  });
  ASSERT_TRUE(WaitFor([&] { return again >= 0; }));
  EXPECT_EQ(first, other);
  EXPECT_NE(other, again);
  EXPECT_EQ(1u, RecordsNamed("Other").size());
  EXPECT_EQ(1u, RecordsNamed("Again").size());
  done.Set();
  a.join();
  b.join();
}

}  // namespace
