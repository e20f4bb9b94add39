// Rotating buffers: texts handed out by conversions belong to the calling thread's ring and stay
// valid until the ring comes round to them again. Callers copy a text they keep.
#pragma once

#include <cstddef>

namespace Sorn {

// A pool of DEFAULT_BUFFER_SIZE * N_BUFFERS characters handing out consecutive chunks of any
// length; a chunk that does not fit the rest of the pool starts over at the front. A caller that
// always asks for DEFAULT_BUFFER_SIZE keeps its N_BUFFERS most recent texts.
template <unsigned DEFAULT_BUFFER_SIZE, unsigned N_BUFFERS>
class CircularChars {
 public:
  static constexpr unsigned POOL_SIZE = DEFAULT_BUFFER_SIZE * N_BUFFERS;
  static_assert(POOL_SIZE / N_BUFFERS == DEFAULT_BUFFER_SIZE, "pool size overflows");

  CircularChars() = default;

  // n characters of the pool, neither cleared nor terminated; null when n exceeds the pool,
  // and the caller must then write nothing.
  char* GetBuf(unsigned n) {
    if (n > POOL_SIZE - next) {
      if (n > POOL_SIZE) return nullptr;
      next = 0;
    }
    char* chunk = buf + next;
    next += n;
    return chunk;
  }

 private:
  char buf[POOL_SIZE]{};
  unsigned next = 0;  // offset, so that a copied ring still points into its own pool
};

// N slots of T handed out in rotation.
template <class T, unsigned N>
class CircularBuffer {
 public:
  static_assert(N > 0, "a ring needs a slot");

  CircularBuffer() = default;

  // The next slot, not cleared.
  T* GetBuf() {
    if (next == N) next = 0;
    return &slots[next++];
  }

 private:
  T slots[N]{};
  unsigned next = 0;
};

}  // namespace Sorn
