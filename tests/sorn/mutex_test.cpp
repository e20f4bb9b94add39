#include <sorn/mutex.h>
#include <sorn/system.h>
#include <sorn/thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

bool TryFromAnotherThread(Sorn::Mutex& m) {
  return std::async(std::launch::async, [&m] {
           const bool taken = m.TryEnter();
           if (taken) m.Leave();
           return taken;
         })
      .get();
}

TEST(Mutex, TryEnterIsRecursiveForTheOwnerOnly) {
  Sorn::Mutex m("Test");
  m.Enter();
  EXPECT_FALSE(TryFromAnotherThread(m));
  ASSERT_TRUE(m.TryEnter());  // the owner enters again
  m.Leave();
  EXPECT_FALSE(TryFromAnotherThread(m));  // still held once
  m.Leave();
  EXPECT_TRUE(TryFromAnotherThread(m));
}

// A name is the system's lock of that name where the platform has named locks (Windows); elsewhere
// it has no effect.
TEST(Mutex, SameNameSharesTheLockOnlyWhereThePlatformNamesLocks) {
  const std::string name = "MutexTest-" + std::to_string(Sorn::System::GetCurrentProcessID());
  Sorn::Mutex a(name.c_str());
  Sorn::Mutex b(name.c_str());
  a.Enter();
#if defined(_WIN32)
  EXPECT_FALSE(TryFromAnotherThread(b));
#else
  EXPECT_TRUE(TryFromAnotherThread(b));
#endif
  a.Leave();
}

template <typename M>
void ExcludesOtherThreads(M& m) {
  constexpr int kThreads = 4;
#if defined(_WIN32)
  // Under Wine a contended lock is a round trip to its server, which every Wine process of the run
  // shares: a busy machine makes each one slow. A lock that lets two in shows within a few rounds.
  constexpr int kRounds = 1000;
#else
  constexpr int kRounds = 5000;
#endif
  long counter = 0;  // not atomic: only the lock keeps the increments whole
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        m.Enter();
        m.Enter();
        const long seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
        m.Leave();
        m.Leave();
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(static_cast<long>(kThreads) * kRounds, counter);
}

TEST(Mutex, ExcludesOtherThreads) {
  Sorn::Mutex named("Counter");
  ExcludesOtherThreads(named);
  Sorn::RawMutex raw;
  ExcludesOtherThreads(raw);
}

// A thread that takes a lock around a blocking call, over and over. When its owner cancels it, it
// must not end while it holds the lock (on Windows, where it ends at once, the lock is abandoned
// and taken by the next who asks).
class LockingLoop : public Sorn::Thread {
 public:
  explicit LockingLoop(Sorn::RawMutex& m) : Thread("LockingLoop", 10), m(m) {}
  ~LockingLoop() override { WaitForEnd(); }
  void ThreadBody() override {
    for (;;) {
      m.Enter();
      ++Rounds;
      Sorn::System::Sleep(1);  // blocking while holding the lock
      m.Leave();
      Sorn::System::Sleep(1);
    }
  }
  Sorn::RawMutex& m;
  std::atomic<long> Rounds{0};
};

TEST(Mutex, CancelledThreadNeverKeepsALock) {
  // Left to the process when the test fails: a thread may stay blocked on it.
  auto* m = new Sorn::RawMutex;
  auto* loop = new LockingLoop(*m);
  ASSERT_TRUE(loop->Run());
  for (int i = 0; i < 10000 && loop->Rounds.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(loop->Rounds.load(), 0);
  // Cancelled, the endless body ends; deleting the object waits until it is gone.
  loop->Cancel();
  delete loop;
  auto taken = std::make_shared<std::promise<void>>();
  std::future<void> done = taken->get_future();
  std::thread([m, taken] {
    m->Enter();
    m->Leave();
    taken->set_value();
  }).detach();
  ASSERT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(10)))
      << "the cancelled thread left the lock taken";
  delete m;
}

}  // namespace
