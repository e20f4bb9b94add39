// Arrays and stacks. Array grows on demand through its writable index operator, by a percentage,
// and keeps every unused slot at the default value T(), so enlarging within the capacity always
// shows default values. Stack has a fixed capacity held inline: a full Push fails, an empty Pop
// gives T().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace Sorn {

template <class T>
class Array {
 public:
  explicit Array(unsigned n = 0, unsigned growth = 30)
      : cap(n), nelems(n), grow(growth), elems(n ? new T[n]() : nullptr) {}
  Array(const Array& other) : cap(0), nelems(0), grow(other.grow), elems(nullptr) { *this = other; }
  ~Array() { delete[] elems; }

  // Deep copy, with exactly as much storage as the other array uses.
  Array& operator=(const Array& other) {
    if (this == &other) return *this;
    T* const fresh = other.nelems ? new T[other.nelems]() : nullptr;
    for (std::uint32_t i = 0; i < other.nelems; ++i) fresh[i] = other.elems[i];
    delete[] elems;
    elems = fresh;
    cap = nelems = other.nelems;
    grow = other.grow;
    return *this;
  }

  unsigned size() const { return nelems; }
  unsigned capacity() const { return cap; }

  // Sets the number of elements in use. Growing past the capacity reallocates with the growth
  // percentage; shrinking resets the cut elements to T() and keeps the storage.
  void size(unsigned n) {
    if (n > cap) {
      // 64-bit arithmetic: a large n times (grow + 100) must not wrap to a capacity below n.
      std::uint64_t want = std::uint64_t(n) * (std::uint64_t(grow) + 100) / 100;
      if (want > UINT32_MAX) want = UINT32_MAX;
      const std::uint32_t newcap = static_cast<std::uint32_t>(want);
      T* const fresh = new T[newcap]();
      // nelems <= cap < n <= newcap; told to the optimiser, it stops seeing overruns that cannot be.
      if (nelems > newcap) __builtin_unreachable();
      for (std::uint32_t i = 0; i < nelems; ++i) fresh[i] = elems[i];
      delete[] elems;
      elems = fresh;
      cap = newcap;
    } else if (n < nelems) {
      // The cut part lies inside the storage; saying so keeps g++ from warning of a reset larger
      // than any object.
      const std::size_t cut = nelems - n;
      if (cut > PTRDIFF_MAX / sizeof(T)) __builtin_unreachable();
      for (T* p = elems + n; p != elems + n + cut; ++p) *p = T();
    }
    nelems = n;
  }

  // Element i, growing the array to i + 1 elements first when i is past the end.
  T& operator[](unsigned i) {
    if (i >= nelems) {
      // No array of 2^32 elements can exist: treat it as the allocation failure it is.
      if (i == UINT32_MAX) std::abort();
      size(i + 1);
    }
    return elems[i];
  }
  // Element i, which the caller keeps below size().
  const T& operator[](unsigned i) const { return elems[i]; }

  // Back to a new empty array; the growth setting is kept.
  void clear() {
    delete[] elems;
    elems = nullptr;
    cap = nelems = 0;
  }

 private:
  std::uint32_t cap;
  std::uint32_t nelems;
  std::uint32_t grow;
  T* elems;
};

template <class T, unsigned N>
class Stack {
  static_assert(N > 0, "a stack holds at least one element");

 public:
  Stack() : elems(), count(0) {}

  void Reset() { count = 0; }

  bool Push(const T& v) {
    if (count == N) return false;
    elems[count++] = v;
    return true;
  }

  T Pop() {
    if (count == 0) return T();
    return elems[--count];
  }

  // The most recent element; on an empty stack the first slot, which holds no live value.
  T& Top() { return elems[count ? count - 1 : 0]; }

  bool Empty() const { return count == 0; }
  unsigned nElements() const { return count; }

 private:
  T elems[N];
  std::uint32_t count;
};

}  // namespace Sorn
