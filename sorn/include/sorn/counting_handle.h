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
      // Take the new reference before letting go of the old one: other may live inside the
      // object this handle is about to release.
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

  // Lets go of the object, destroying it with the last reference. The handle then holds nothing,
  // so a second release cannot touch the freed counter.
  void unref() {
    if (refcount && *refcount != 0 && --*refcount == 0) destroy(refcount, obj);
    refcount = nullptr;
    obj = nullptr;
  }

  T& self() const { return *obj; }
  operator T&() const { return *obj; }

 private:
  // Out of line: inlined next to the other handles' use of the same counter, the compiler cannot
  // see that the count keeps it alive and warns of a use after free.
  [[gnu::noinline]] static void destroy(std::uint32_t* count, T* object) {
    delete count;
    delete object;
  }

 protected:
  // Only a new holder takes a reference: a bare increment would leave one that nobody releases.
  void ref() {
    if (refcount) ++*refcount;
  }

  T* obj;
  std::uint32_t* refcount;
};

}  // namespace Sorn
