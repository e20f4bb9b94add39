// One object per thread, created on the thread's first use and deleted when the thread ends.
#pragma once

#include <sorn/thread_local_storage.h>

#include <atomic>
#include <mutex>

namespace Sorn {

// Declare one static instance per component (named LocalData). The instance is constant-initialised
// and never destroyed, and its key, created once on first use, lives until the process ends: static
// initialisers of any file, static destructors, atexit handlers and Abort may all use it. The
// object of a thread that is still running at exit (the main thread's) is not deleted.
template <class T>
class ThreadLocalPointer {
 public:
  constexpr ThreadLocalPointer() = default;
  ThreadLocalPointer(const ThreadLocalPointer&) = delete;
  ThreadLocalPointer& operator=(const ThreadLocalPointer&) = delete;

  // The calling thread's T, default-constructed on its first call.
  T* GetPointer() {
    ThreadLocalStorage* slot = tls.load(std::memory_order_acquire);
    if (slot == nullptr) {
      std::call_once(once, [this] {
        tls.store(new ThreadLocalStorage(&DestroySlot), std::memory_order_release);
      });
      slot = tls.load(std::memory_order_acquire);
    }
    T* p = static_cast<T*>(slot->GetPointer());
    if (p == nullptr) {
      p = new T();
      slot->SetPointer(p);
    }
    return p;
  }

  // Runs as the per-thread destructor when a thread that has a T ends.
  static void Destroy(T* p) { delete p; }

 private:
  static void DestroySlot(void* p) { Destroy(static_cast<T*>(p)); }

  std::atomic<ThreadLocalStorage*> tls{nullptr};  // created once, never freed
  std::once_flag once;
};

}  // namespace Sorn
