// Thread objects: the part that is the same on every platform. Creating, ending and waiting for
// threads is the operating system's (posix/thread.inc, windows/thread.inc).
#include <sorn/thread.h>

#include <sorn/error.h>

#include <cstdio>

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
// written under LockData.
struct ThreadData {
  char Name[30] = {};
  unsigned StackSize = 0;
  bool Running = false;
  unsigned Priority = 0;
  bool DeleteWhenDone = false;
  bool EndRequested = false;
  unsigned ID = 0;
  Thread* Object = nullptr;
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

// The first steps of a new thread, before its body: its priority and its entry in the registry.
void Register(void* stackBase, unsigned priority, const char* name) {
  Thread::ChangeCurrentThreadPriority(priority);
  ThreadState::SetStackBase(stackBase);
  ThreadState::SetName(name);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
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
