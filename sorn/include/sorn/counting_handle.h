// Shared ownership of one heap object through a heap reference counter. Copies share the object;
// the last handle to let go destroys it.
#pragma once

#include <cstdint>

namespace Sorn {

template <class T>
class counting_handle {
 public:
  counting_handle() : obj(nullptr), refcount(nullptr), held(0) {}
  counting_handle(const counting_handle& other) : obj(other.obj), refcount(other.refcount), held(0) { ref(); }
  ~counting_handle() { release(); }

  counting_handle& operator=(const counting_handle& other) {
    if (this != &other) {
      // Take the new reference before letting go of the old ones: other may live inside the
      // object this handle is about to release.
      std::uint32_t* const c = other.refcount;
      T* const o = other.obj;
      if (c) ++*c;
      release();
      refcount = c;
      obj = o;
      held = c ? 1 : 0;
    }
    return *this;
  }

  // Adopts p with a count of 1; a handle that already holds an object ignores the call.
  void init(T* p) {
    if (refcount) return;
    refcount = new std::uint32_t(1);
    obj = p;
    held = 1;
  }

  // One more reference to the object, held by this handle until an unref gives it back; nothing
  // when the handle holds no object.
  void ref() {
    if (!refcount) return;
    ++*refcount;
    ++held;
  }

  // Gives back one of this handle's references, destroying the object with the last reference of
  // all. A handle left with none lets go of the object, so a release beyond what it holds can never
  // take another holder's reference.
  void unref() {
    if (held == 0) return;
    --held;
    if (--*refcount == 0) destroy(refcount, obj);
    if (held == 0) {
      refcount = nullptr;
      obj = nullptr;
    }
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
  // Gives back every reference the handle holds.
  void release() {
    while (held != 0) unref();
  }

 protected:
  T* obj;
  std::uint32_t* refcount;
  std::uint32_t held;  // references taken through this handle and not given back
};

}  // namespace Sorn
