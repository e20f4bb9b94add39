// One pointer slot per thread, backed by the platform's thread keys.
#pragma once

namespace Sorn {

// The platform's key record; defined by the platform source.
struct ThreadLocalStorageData;

class ThreadLocalStorage {
 public:
  // Run for each ending thread whose slot holds a value; never for a null slot.
  typedef void (*pDestructor)(void* p);

  // Creates the key. A platform that has no key left ends the program through
  // Sorn::Error::Abort: there is no way to run on without per-thread state.
  explicit ThreadLocalStorage(pDestructor d = nullptr);
  // Deletes the key; values still held by live threads are left alone. A process-wide slot must
  // therefore be created on first use and never destroyed (see ThreadLocalPointer), so that code
  // running at exit still finds its key.
  ~ThreadLocalStorage();

  ThreadLocalStorage(const ThreadLocalStorage&) = delete;
  ThreadLocalStorage& operator=(const ThreadLocalStorage&) = delete;

  void SetPointer(void* p);
  // Null when the calling thread has stored nothing.
  void* GetPointer() const;

 private:
  ThreadLocalStorageData* data;
  pDestructor Destructor;
};

}  // namespace Sorn
