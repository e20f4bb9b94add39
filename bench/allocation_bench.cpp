// The Windows allocation functions: a tracked new/delete pair (recorded in the table, counted for
// the thread and in the total) against an untracked one of the same size, the array forms, which
// the accounting leaves out, measured in the same run. The table holds LIVE blocks meanwhile, as
// a program's table does, and the calling thread is in the thread registry, as the program's is.
// Built for Windows only (it measures nothing elsewhere); run it under Wine by hand:
//
//   wine build/windows-x64/bench/allocation_bench.exe [rounds]
//
// Each round times a batch of pairs of each kind, in turn; the figures are the medians of the
// rounds, so that a busy machine slows both alike.
#include <sorn/system.h>
#include <sorn/thread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned LIVE = 1500;
constexpr unsigned PAIRS = 20000;  // per batch
constexpr std::size_t SIZE = 32;

void* volatile Sink;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Nanoseconds per pair of one batch.
template <typename Pair>
double Batch(Pair pair) {
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < PAIRS; ++i) pair();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / PAIRS;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
  Sorn::ThreadState::SetName("allocation_bench");
  std::vector<void*> live;
  live.reserve(LIVE);
  for (unsigned i = 0; i < LIVE; ++i) live.push_back(::operator new(SIZE));

  std::vector<double> tracked, untracked;
  for (int r = 0; r < rounds; ++r) {
    tracked.push_back(Batch([] {
      void* p = ::operator new(SIZE);
      Sink = p;
      ::operator delete(p);
    }));
    untracked.push_back(Batch([] {
      void* p = ::operator new[](SIZE);
      Sink = p;
      ::operator delete[](p);
    }));
  }
  for (void* p : live) ::operator delete(p);

  const double t = Median(tracked), u = Median(untracked);
  std::printf("new/delete pair of %u bytes, %u live blocks, median of %d rounds of %u:\n", static_cast<unsigned>(SIZE),
              LIVE, rounds, PAIRS);
  std::printf("  tracked   %8.1f ns\n  untracked %8.1f ns (array forms)\n  ratio     %8.2fx\n", t, u, t / u);
  return 0;
}
