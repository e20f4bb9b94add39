#include <sorn/thread_local_pointer.h>
#include <sorn/thread_local_storage.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "thread_local_test_util.h"

namespace {

using ThreadLocalTest::Counted;
using ThreadLocalTest::LocalData;

TEST(ThreadLocalStorage, EachThreadHasItsOwnSlotAndItsValueIsDestroyedAtThreadEnd) {
  static std::vector<void*> destroyed;  // written by ending threads, read after join
  Sorn::ThreadLocalStorage slot([](void* p) { destroyed.push_back(p); });
  int mine = 0, theirs = 0;
  slot.SetPointer(&mine);

  void* seen_before = &seen_before;
  void* seen_after = nullptr;
  std::thread([&] {
    seen_before = slot.GetPointer();
    slot.SetPointer(&theirs);
    seen_after = slot.GetPointer();
  }).join();
  std::thread([&] { slot.GetPointer(); }).join();  // stores nothing: no destructor call

  EXPECT_EQ(nullptr, seen_before);
  EXPECT_EQ(&theirs, seen_after);
  EXPECT_EQ(&mine, slot.GetPointer());
  EXPECT_EQ(std::vector<void*>{&theirs}, destroyed);
}

TEST(ThreadLocalPointer, OneObjectPerThreadDeletedWhenTheThreadEnds) {
  using T = Counted<1>;
  T* main_first = LocalData<1>.GetPointer();
  main_first->Value = 7;
  T* thread_first = nullptr;
  T* thread_second = nullptr;
  std::thread([&] {
    thread_first = LocalData<1>.GetPointer();
    thread_second = LocalData<1>.GetPointer();
  }).join();
  std::thread([] {}).join();  // never asks: creates nothing

  EXPECT_EQ(main_first, LocalData<1>.GetPointer());
  EXPECT_EQ(7, LocalData<1>.GetPointer()->Value);
  EXPECT_EQ(thread_first, thread_second);
  EXPECT_NE(main_first, thread_first);
  EXPECT_EQ(2, T::Made);
  EXPECT_EQ(1, T::Gone);  // the thread's; the main thread's lives on
}

TEST(ThreadLocalPointer, ThreadsReachingAFreshInstanceAtOnceShareOneKey) {
  using T = Counted<2>;
  constexpr int Threads = 8;
  std::latch start(Threads);
  std::atomic<int> kept{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < Threads; ++i)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      T* first = LocalData<2>.GetPointer();
      if (LocalData<2>.GetPointer() == first) ++kept;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Threads, kept);
  EXPECT_EQ(Threads, T::Made);
  EXPECT_EQ(Threads, T::Gone);
}

// Usable from static initialisers of any file and at exit: it needs no construction at run time
// and has nothing to destroy.
static_assert(std::is_trivially_destructible_v<Sorn::ThreadLocalPointer<int>>);

}  // namespace
