// Thread objects: the part that is the same on every platform. Creating, ending and waiting for
// threads is the operating system's (posix/thread.inc, windows/thread.inc).
#include <sorn/thread.h>

#include <sorn/error.h>

#include <cstdio>
#include <cstring>

namespace Sorn {

unsigned DefaultStack = 8388608;

// The system's side of a thread: its handle and whatever waiting for it takes.
struct ThreadControl;

namespace {

// Operating-system part.
ThreadControl* NewControl();
void DeleteControl(ThreadControl* control);

}  // namespace

// Shared by the thread object and the thread it runs; the fields below the name are read and
// written under LockData. The object and the thread it runs hold a reference each; the record is
// freed by whichever lets go last, so neither side can outlive it.
struct ThreadData {
  char Name[30] = {};
  unsigned StackSize = 0;
  bool Running = false;
  unsigned Priority = 0;
  bool DeleteWhenDone = false;
  bool EndRequested = false;
  unsigned ID = 0;
  Thread* Object = nullptr;
  bool Started = false;   // a thread was created
  bool Finished = false;  // the thread has left its body and touches nothing but this record
  int References = 1;     // the object, plus the thread while it runs
  ThreadControl* Control = NewControl();

  ThreadData() = default;
  ThreadData(const ThreadData&) = delete;
  ThreadData& operator=(const ThreadData&) = delete;
  ~ThreadData() { DeleteControl(Control); }
};

namespace {

// Operating-system part.
void LockData(ThreadData& d);
void UnlockData(ThreadData& d);
// Wakes whoever waits for the thread to finish; the lock held.
void WakeWaiters(ThreadData& d);
// Lets go of what the previous run left of its thread, which has ended; the lock held.
void ReleaseEnded(ThreadData& d);
// Creates the system thread, which first waits for the record's lock, held here. False, with the
// current error set, when it cannot.
bool CreateSystemThread(ThreadData& d);

// The record of the thread the caller runs on, if the library started it.
thread_local ThreadData* Current = nullptr;

void CopyName(char (&to)[30], const char* from) { std::snprintf(to, sizeof to, "%s", from != nullptr ? from : ""); }

// A thread that outlived its bound: the process ends rather than free the object under it, or stop
// it wherever it is.
[[noreturn]] void NotEnded(const ThreadData& d, unsigned ms) {
  Error::AbortOnStandardError("Thread %s did not end within %u ms", d.Name, ms);
}

// The object goes while its thread runs: its class did not end it first (WaitForEnd), and the parts
// the body may use are gone.
[[noreturn]] void DestroyedRunning(const ThreadData& d) {
  Error::AbortOnStandardError("Thread %s destroyed while it runs: its class must end it first (WaitForEnd)", d.Name);
}

// Lets go of one reference: the last frees the record.
void Release(ThreadData* d) {
  LockData(*d);
  const bool last = --d->References == 0;
  UnlockData(*d);
  if (last) delete d;
}

// The first steps of a new thread, before its body: its identifier, its priority and its entry in
// the registry, whose stack base is a local of the thread's first frame. The object whose body it
// runs.
Thread* Begin(ThreadData* d, void* stackBase) {
  Current = d;
  LockData(*d);
  d->ID = static_cast<unsigned>(Thread::GetCurrentThreadID());
  const unsigned priority = d->Priority;
  char name[sizeof d->Name];
  std::memcpy(name, d->Name, sizeof name);
  Thread* object = d->Object;
  UnlockData(*d);

  Thread::ChangeCurrentThreadPriority(priority);
  ThreadState::SetStackBase(stackBase);
  ThreadState::SetName(name);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
  return object;
}

// The last steps of a thread, after its body returned or it called Exit.
void Finish(ThreadData* d) {
  ThreadState::Remove();
  LockData(*d);
  d->Running = false;
  d->Finished = true;
  Thread* self = d->DeleteWhenDone ? d->Object : nullptr;
  WakeWaiters(*d);
  UnlockData(*d);
  // Its destructor sees its own thread and does not wait.
  delete self;
  Current = nullptr;
  Release(d);
}

}  // namespace

Thread::Thread(const char* name, unsigned priority, unsigned stack) : data(new ThreadData) {
  CopyName(data->Name, name);
  data->Priority = priority;
  data->StackSize = stack != 0 ? stack : DefaultStack;
  data->Object = this;
}

void Thread::DeleteWhenDone() {
  LockData(*data);
  data->DeleteWhenDone = true;
  UnlockData(*data);
}

bool Thread::IsRunning() const {
  LockData(*data);
  const bool running = data->Running;
  UnlockData(*data);
  return running;
}

const char* Thread::GetThreadName() const { return data->Name; }

void Thread::SetThreadName(const char* name) {
  CopyName(data->Name, name);
  ThreadState::SetName(data->Name);
}

unsigned Thread::GetThreadID() const {
  LockData(*data);
  const unsigned id = data->ID;
  UnlockData(*data);
  return id;
}

bool Thread::Run() {
  ThreadData* d = data;
  LockData(*d);
  if (d->Started && !d->Finished) {
    UnlockData(*d);
    return Error::SetWithContext(Error::SYSTEM_SERVICE_ERROR, "Thread %s is already running", d->Name);
  }
  ReleaseEnded(*d);
  d->Started = true;
  d->Finished = false;
  d->Running = true;
  d->EndRequested = false;
  d->ID = 0;
  // One reference for the thread, one for this call: a thread that deletes its own object may be
  // done with everything before this call has let go of the lock.
  d->References += 2;
  if (!CreateSystemThread(*d)) {
    d->Started = false;
    d->Running = false;
    d->References -= 2;
    UnlockData(*d);
    return false;
  }
  UnlockData(*d);
  Release(d);
  return true;
}

bool Thread::EndRequested() const {
  LockData(*data);
  const bool requested = data->EndRequested;
  UnlockData(*data);
  return requested;
}

void Thread::operator delete(Thread* object, std::destroying_delete_t) {
  // The whole object is still there: the body ends before any destructor runs.
  object->WaitForEnd();
  void* whole = dynamic_cast<void*>(object);
  object->~Thread();
  ::operator delete(whole);
}

void* Thread::operator new(std::size_t size) { return ::operator new(size); }

void Thread::operator delete(void* block) { ::operator delete(block); }

void Thread::SetDefaultStack(unsigned bytes) {
  if (bytes >= 16384) DefaultStack = bytes;
}

}  // namespace Sorn

#if defined(_WIN32)
#include "../windows/thread.inc"
#else
#include "../posix/thread.inc"
#endif
