// The program's allocation functions count the memory in use, per thread and in all.
#include <sorn/system.h>
#include <sorn/thread.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "child_process.h"

namespace S = Sorn::System;
namespace TS = Sorn::ThreadState;

namespace {

// The calling thread's counter, registering the thread first.
std::size_t ThreadMemory() {
  TS::SetState(TS::RUNNING, nullptr, 0);
  return TS::GetThreadInfo()->Memory;
}

// The single-object forms count their blocks; the array forms, like the runtime's own
// allocations, stay out of the accounting.
TEST(Allocation, SingleObjectFormsCountTheirBlocksArrayFormsNot) {
  struct Form {
    const char* name;
    bool counted;
    void* (*allocate)(std::size_t);
    void (*release)(void*, std::size_t);
  } const forms[] = {
      {"new, delete", true, [](std::size_t n) { return ::operator new(n); },
       [](void* p, std::size_t) { ::operator delete(p); }},
      {"new, sized delete", true, [](std::size_t n) { return ::operator new(n); },
       [](void* p, std::size_t n) { ::operator delete(p, n); }},
      {"nothrow new, delete", true, [](std::size_t n) { return ::operator new(n, std::nothrow); },
       [](void* p, std::size_t) { ::operator delete(p, std::nothrow); }},
      {"array new, delete", false, [](std::size_t n) { return ::operator new[](n); },
       [](void* p, std::size_t) { ::operator delete[](p); }},
      {"array new, sized delete", false, [](std::size_t n) { return ::operator new[](n); },
       [](void* p, std::size_t n) { ::operator delete[](p, n); }},
      {"nothrow array new, delete", false, [](std::size_t n) { return ::operator new[](n, std::nothrow); },
       [](void* p, std::size_t) { ::operator delete[](p, std::nothrow); }},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    const std::uint32_t total = S::GetUsedMemory();
    const std::size_t mine = ThreadMemory();
    const unsigned added = f.counted ? 100 : 0;
    void* block = f.allocate(100);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(total + added, S::GetUsedMemory());
    EXPECT_EQ(mine + added, ThreadMemory());
    f.release(block, 100);
    EXPECT_EQ(total, S::GetUsedMemory());
    EXPECT_EQ(mine, ThreadMemory());
  }
  const std::uint32_t total = S::GetUsedMemory();
  ::operator delete(nullptr);
  auto* numbers = new std::uint64_t[1000];
  EXPECT_EQ(total, S::GetUsedMemory());
  delete[] numbers;
}

// Blocks released in any order, among new ones that take the freed entries: the total is always
// the sum of the live blocks, so every release found its own block's entry.
TEST(Allocation, EveryReleaseFindsItsBlockWhateverTheOrder) {
  constexpr std::size_t MOST = 1500;  // the test program's own blocks take some of the table
  std::vector<std::pair<void*, std::size_t>> live;
  live.reserve(MOST);
  std::uint32_t expected = S::GetUsedMemory();
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int step = 0; step < 20000; ++step) {
    // Mostly allocations while few blocks live, mostly releases near the most.
    if (live.empty() || (live.size() < MOST && next() % MOST >= live.size())) {
      const std::size_t size = 1 + next() % 200;
      live.emplace_back(::operator new(size), size);
      expected += static_cast<std::uint32_t>(size);
    } else {
      const std::size_t at = next() % live.size();
      ::operator delete(live[at].first);
      expected -= static_cast<std::uint32_t>(live[at].second);
      live[at] = live.back();
      live.pop_back();
    }
    ASSERT_EQ(expected, S::GetUsedMemory()) << "step " << step;
  }
  for (const auto& block : live) ::operator delete(block.first);
}

TEST(Allocation, AThreadUnknownToTheRegistryCountsOnlyInTheTotal) {
  std::uint32_t before = 0, during = 0;
  bool registered = true;
  std::thread([&] {
    before = S::GetUsedMemory();
    void* block = ::operator new(64);
    during = S::GetUsedMemory();
    registered = TS::GetThreadInfo() != nullptr;
    ::operator delete(block);
  }).join();
  EXPECT_FALSE(registered);
  EXPECT_EQ(before + 64, during);
}

// Blocks beyond the table's room are handed out but not counted, so that releasing them never
// leaves the total higher than before.
TEST(Allocation, AFullTableNeverLeavesTheTotalWrong) {
  std::vector<void*> blocks;
  blocks.reserve(2500);
  const std::uint32_t total = S::GetUsedMemory();
  for (int i = 0; i < 2500; ++i) blocks.push_back(::operator new(8));
  EXPECT_LE(S::GetUsedMemory(), total + 2000 * 8);
  EXPECT_GT(S::GetUsedMemory(), total);
  for (void* block : blocks) ::operator delete(block);
  EXPECT_EQ(total, S::GetUsedMemory());
  // Released entries are taken again.
  void* again = ::operator new(8);
  EXPECT_EQ(total + 8, S::GetUsedMemory());
  ::operator delete(again);
}

TEST(Allocation, ThreadsAllocatingAtOnceKeepTheTableWhole) {
  std::vector<std::thread> threads;
  threads.reserve(4);
  const std::uint32_t total = S::GetUsedMemory();
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        void* a = ::operator new(24);
        void* b = ::operator new(40);
        ::operator delete(a);
        ::operator delete(b);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(total, S::GetUsedMemory());
}

TEST(Allocation, AFailedAllocationNeverYieldsABlock) {
  const std::uint32_t total = S::GetUsedMemory();
  EXPECT_EQ(nullptr, ::operator new(SIZE_MAX / 2, std::nothrow));
  EXPECT_EQ(total, S::GetUsedMemory());
}

// Without exceptions there is nobody to tell: the program ends rather than build an object at a
// null address.
TEST(Allocation, AFailedAllocationEndsTheProgram) {
  if (WindowsTest::IsChild()) {
    volatile std::size_t huge = SIZE_MAX / 2;
    void* block = ::operator new(huge);
    std::printf("survived %p\n", block);
    return;
  }
  WindowsTest::ChildProcess child("Allocation.AFailedAllocationEndsTheProgram");
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(1, child.Wait());
  EXPECT_NE(std::string::npos, child.Out.find("Out of memory")) << child.Out;
  EXPECT_EQ(std::string::npos, child.Out.find("survived")) << child.Out;
}

}  // namespace
