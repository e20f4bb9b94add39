#include <sorn/debug.h>
#include <sorn/mutex.h>
#include <sorn/system.h>
#include <sorn/thread.h>
#include <sorn/thread_local_storage.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace Sorn::ThreadState {

namespace {

// Constant-initialised: usable from any static initialiser and never destroyed.
ThreadInfo Threads[MAX_THREADS] = {};
unsigned nThreads = 0;  // slots ever handed out
unsigned ThreadInfoIndex = 0;

// Guards the whole registry: slot allocation, the records and the walk cursor. Records are read by
// other threads (DebugState), so they are written under it too, all but the memory counters.
RawMutex& Mut() {
  static RawMutex* m = new RawMutex;
  return *m;
}

void Forget(void* record);

// The calling thread's record; given back when the thread ends, however it was started. A slot
// of the library's own (not a thread_local object), so that it is given back before the runtime
// tears down the thread's other per-thread data.
ThreadLocalStorage& ThreadStorage() {
  static ThreadLocalStorage* s = new ThreadLocalStorage(Forget);
  return *s;
}

const Debug::Debugger& RegistryDebugger() {
  static const Debug::Debugger d(Debug::STATE, "ThreadState");
  return d;
}

void CopyText(char (&to)[32], const char* from, std::size_t max) {
  if (from == nullptr) from = "";
  std::size_t n = std::strlen(from);
  if (n > max) n = max;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

unsigned LowBits(unsigned long id) { return static_cast<unsigned>(id & 0xFFFFFFFFul); }

// The record if the calling thread owns it, or null.
ThreadInfo* OwnRecord(ThreadInfo* r) {
  if (r == nullptr || r->ID == FREE_ID || r->Owner != Thread::GetCurrentThreadID()) return nullptr;
  return r;
}

// The calling thread's own record, or null. Called under Mut.
ThreadInfo* Own() { return OwnRecord(static_cast<ThreadInfo*>(ThreadStorage().GetPointer())); }

// Runs f on the calling thread's record under the lock; creates the record when asked.
template <typename F>
void WithRecord(bool create, F f) {
  if (!System::MainAlreadyStarted()) return;
  // A thread that never had a record needs no lock to know it (the allocation functions of some
  // platforms ask on every block).
  if (!create && ThreadStorage().GetPointer() == nullptr) return;
  Lock<RawMutex> lock(Mut());
  ThreadInfo* r = create ? GetThread(false) : Own();
  if (r != nullptr) f(*r);
}

// The calling thread's own record, or null, without the lock: for the memory counter, which only
// its own thread writes (the allocation functions of some platforms count every block there). A
// record is given up or taken over only by its own thread, or once that thread is gone.
ThreadInfo* OwnWithoutLock() {
  if (!System::MainAlreadyStarted()) return nullptr;
  return OwnRecord(static_cast<ThreadInfo*>(ThreadStorage().GetPointer()));
}

// Runs when a thread that holds a record ends.
void Forget(void* record) {
  Lock<RawMutex> lock(Mut());
  if (ThreadInfo* r = OwnRecord(static_cast<ThreadInfo*>(record))) r->ID = FREE_ID;
}

}  // namespace

void Prepare() {
  Mut();
  ThreadStorage();
}

ThreadInfo* NewThread(unsigned slot) {
  if (!System::MainAlreadyStarted()) return nullptr;
  Lock<RawMutex> lock(Mut());
  if (slot >= MAX_THREADS) {
    slot = MAX_THREADS;
    for (unsigned i = 0; i < nThreads; ++i) {
      if (Threads[i].ID == FREE_ID) {
        slot = i;
        break;
      }
    }
    if (slot == MAX_THREADS && nThreads < MAX_THREADS) slot = nThreads++;
    if (slot == MAX_THREADS) return nullptr;
  } else if (slot >= nThreads) {
    nThreads = slot + 1;
  }
  // A thread holds one record: a record it held before is given up.
  if (ThreadInfo* old = Own(); old != nullptr && old != &Threads[slot]) old->ID = FREE_ID;
  ThreadInfo& r = Threads[slot];
  const unsigned long self = Thread::GetCurrentThreadID();
  r.Index = slot;
  CopyText(r.Name, "Unknown", 30);
  r.ID = LowBits(self);
  if (r.ID == FREE_ID) r.ID = FREE_ID - 1;  // keep the free mark unambiguous
  r.Priority = Thread::GetCurrentThreadPriority();
  r.State = RUNNING;
  r.Memory = 0;
  r.StackBase = nullptr;
  r.Text[0] = '\0';
  r.Parameter = 0;
  r.Owner = self;
  ThreadStorage().SetPointer(&r);
  return &r;
}

ThreadInfo* GetThread(bool onlyExisting) {
  if (!System::MainAlreadyStarted()) return nullptr;
  Lock<RawMutex> lock(Mut());
  if (ThreadInfo* r = Own()) return r;
  // No record, or its slot was freed (and perhaps taken by another thread): a new one, never the
  // slot of another thread.
  return onlyExisting ? nullptr : NewThread(ANY_SLOT);
}

void SetName(const char* name) {
  WithRecord(true, [name](ThreadInfo& r) { CopyText(r.Name, name, 30); });
}

void SetState(States state, const char* text, unsigned long parameter) {
  WithRecord(true, [=](ThreadInfo& r) {
    r.State = state;
    CopyText(r.Text, text, 30);
    r.Parameter = LowBits(parameter);
  });
}

void SetStackBase(void* pointer) {
  WithRecord(true, [pointer](ThreadInfo& r) { r.StackBase = static_cast<unsigned char*>(pointer); });
}

ThreadInfo* GetThreadInfo() { return GetThread(true); }

const char* GetName() {
  ThreadInfo* r = GetThread(true);
  return r != nullptr ? r->Name : "?";
}

void AddMemoryUsage(unsigned long bytes) {
  if (ThreadInfo* r = OwnWithoutLock()) {
    std::atomic_ref<std::size_t> memory(r->Memory);
    memory.store(memory.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
  }
}

void RemMemoryUsage(unsigned long bytes) {
  if (ThreadInfo* r = OwnWithoutLock()) {
    std::atomic_ref<std::size_t> memory(r->Memory);
    const std::size_t now = memory.load(std::memory_order_relaxed);
    memory.store(now > bytes ? now - bytes : 0, std::memory_order_relaxed);
  }
}

unsigned long GetCurrentThreadStackUse() {
  unsigned char here = 0;
  unsigned long use = 0;
  WithRecord(false, [&](ThreadInfo& r) {
    if (r.StackBase != nullptr && r.StackBase > &here)
      use = static_cast<unsigned long>(r.StackBase - &here);
  });
  return use;
}

void Remove() {
  WithRecord(false, [](ThreadInfo& r) { r.ID = FREE_ID; });
  if (System::MainAlreadyStarted()) ThreadStorage().SetPointer(nullptr);
}

void RemoveThread(unsigned long id) {
  if (!System::MainAlreadyStarted()) return;
  Lock<RawMutex> lock(Mut());
  for (unsigned i = 0; i < nThreads; ++i)
    if (Threads[i].ID != FREE_ID && Threads[i].Owner == id) Threads[i].ID = FREE_ID;
}

ThreadInfo* GetThreadInfoNext() {
  if (!System::MainAlreadyStarted()) return nullptr;
  Lock<RawMutex> lock(Mut());
  while (ThreadInfoIndex < nThreads) {
    ThreadInfo* r = &Threads[ThreadInfoIndex++];
    if (r->ID != FREE_ID) return r;
  }
  return nullptr;
}

ThreadInfo* GetThreadInfoFirst() {
  if (!System::MainAlreadyStarted()) return nullptr;
  {
    Lock<RawMutex> lock(Mut());
    ThreadInfoIndex = 0;
  }
  return GetThreadInfoNext();
}

void DebugState() {
  const Debug::Debugger& debugger = RegistryDebugger();
  if (!System::MainAlreadyStarted() || !debugger.IsEnabled()) return;
  // A snapshot taken under the lock and printed after it: delivering a message may block on the
  // channel's lock, and its transport may update this registry.
  ThreadInfo Snapshot[MAX_THREADS];
  unsigned n = 0;
  {
    Lock<RawMutex> lock(Mut());
    for (unsigned i = 0; i < nThreads; ++i)
      if (Threads[i].ID != FREE_ID) Snapshot[n++] = Threads[i];
  }
  for (unsigned i = 0; i < n; ++i) {
    const ThreadInfo& r = Snapshot[i];
    debugger.Print("%x|%u|%s|%u|%s|%u", r.ID, r.Priority, r.Name, static_cast<unsigned>(r.State), r.Text,
                   r.Parameter);
  }
  debugger.Print("%s", "");
}

}  // namespace Sorn::ThreadState
