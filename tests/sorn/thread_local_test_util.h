// Counted per-thread objects, shared by the thread-local tests of every platform.
#pragma once

#include <sorn/thread_local_pointer.h>

#include <atomic>

namespace ThreadLocalTest {

// A fresh instance per Tag, so each test sees a ThreadLocalPointer on its first use.
template <int Tag>
struct Counted {
  static inline std::atomic<int> Made{0};
  static inline std::atomic<int> Gone{0};
  int Value = 0;
  Counted() { ++Made; }
  ~Counted() { ++Gone; }
};

template <int Tag>
inline Sorn::ThreadLocalPointer<Counted<Tag>> LocalData;

}  // namespace ThreadLocalTest
