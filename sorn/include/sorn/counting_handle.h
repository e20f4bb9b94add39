// Shared ownership of one heap object through a heap reference counter. Copies share the object;
// the last handle to let go destroys it.
#pragma once

#include <cstdint>

namespace Sorn {

template <class T>
class counting_handle {
 public:
  counting_handle() : obj(nullptr), refcount(nullptr) {}
  counting_handle(const counting_handle& other) : obj(other.obj), refcount(other.refcount) { ref(); }
  ~counting_handle() { unref(); }

  counting_handle& operator=(const counting_handle& other) {
    if (this != &other) {
      // Take the other reference first: when both already share the object, it must not reach 0.
      std::uint32_t* const c = other.refcount;
      T* const o = other.obj;
      if (c) ++*c;
      unref();
      refcount = c;
      obj = o;
    }
    return *this;
  }

  // Adopts p with a count of 1; a handle that already holds an object ignores the call.
  void init(T* p) {
    if (refcount) return;
    refcount = new std::uint32_t(1);
    obj = p;
  }

  void ref() {
    if (refcount) ++*refcount;
  }

  // Lets go of the object, destroying it with the last reference. The handle then holds nothing,
  // so a second release cannot touch the freed counter.
  void unref() {
    if (refcount && *refcount != 0 && --*refcount == 0) {
      delete refcount;
      delete obj;
    }
    refcount = nullptr;
    obj = nullptr;
  }

  T& self() const { return *obj; }
  operator T&() const { return *obj; }

 protected:
  T* obj;
  std::uint32_t* refcount;
};

}  // namespace Sorn
