// The library's two lock types. Both are recursive: the owning thread may enter again and must
// leave as many times as it entered. Locking never times out and sets no error.
#pragma once

namespace Sorn {

struct MutexData;

// Lock of the library's internal tables (thread registry, semaphore table).
class RawMutex {
 public:
  RawMutex();
  ~RawMutex();
  RawMutex(const RawMutex&) = delete;
  RawMutex& operator=(const RawMutex&) = delete;

  void Enter();
  void Leave();

 private:
  MutexData* data;
};

// The same with a name; on POSIX systems the name has no effect.
class Mutex {
 public:
  explicit Mutex(const char* name);
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Enter();
  void Leave();
  // Takes the lock when that needs no waiting; true when taken.
  bool TryEnter();

 private:
  MutexData* data;
};

// Scope guard over either type.
template <typename M>
class Lock {
 public:
  explicit Lock(M& m) : m(m) { m.Enter(); }
  ~Lock() { m.Leave(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  M& m;
};

namespace Detail {
// Book-keeping of the locks the calling thread holds. While it holds any, the thread cannot be
// cancelled: a pending cancellation waits until the last lock is left, so a cancelled thread never
// leaves a lock taken. The lock types call these; platform code that holds a lock of its own across
// a cancellation point may call them too.
void LockTaken();
void LockReleased();
}  // namespace Detail

}  // namespace Sorn
