#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/thread.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Sorn {

unsigned DefaultStack = 8388608;

// Shared by the thread object and the thread it runs; freed by whichever lets go last, so neither
// side can outlive it.
struct ThreadData {
  char Name[30] = {};
  unsigned StackSize = 0;
  pthread_t Handle{};
  bool Running = false;
  unsigned Priority = 0;
  bool DeleteWhenDone = false;
  unsigned ID = 0;
  Thread* Object = nullptr;

  pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t Ended;  // on the monotonic clock
  bool Started = false;   // a thread was created and has not been joined or detached yet
  bool Entered = false;   // the thread is about to run the body
  bool Finished = false;  // the thread has left its body and will touch nothing but this record
  bool Detached = false;
  int References = 1;     // the object, plus the thread while it runs

  ThreadData() {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&Ended, &attr);
    pthread_condattr_destroy(&attr);
  }
  ~ThreadData() {
    pthread_cond_destroy(&Ended);
    pthread_mutex_destroy(&Lock);
  }
};

namespace {

// The record of the thread the caller runs on, if the library started it.
thread_local ThreadData* Current = nullptr;

void CopyName(char (&to)[30], const char* from) { std::snprintf(to, sizeof to, "%s", from != nullptr ? from : ""); }

void Release(ThreadData* d) {
  pthread_mutex_lock(&d->Lock);
  const bool last = --d->References == 0;
  pthread_mutex_unlock(&d->Lock);
  if (last) delete d;
}

// Last steps of the thread, after its body returned, called Exit or was cancelled.
void Finish(void* arg) {
  int ignored;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &ignored);
  auto* d = static_cast<ThreadData*>(arg);
  ThreadState::Remove();
  pthread_mutex_lock(&d->Lock);
  d->Running = false;
  d->Finished = true;
  Thread* self = d->DeleteWhenDone ? d->Object : nullptr;
  pthread_cond_broadcast(&d->Ended);
  pthread_mutex_unlock(&d->Lock);
  // Its destructor sees its own thread and does not wait.
  delete self;
  Current = nullptr;
  Release(d);
}

void* Start(void* arg) {
  auto* d = static_cast<ThreadData*>(arg);
  Current = d;
  // Cancellation takes effect only at blocking calls, and never while a library lock is held.
  pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
  pthread_mutex_lock(&d->Lock);
  d->ID = static_cast<unsigned>(Thread::GetCurrentThreadID() & 0xFFFFFFFFul);
  const unsigned priority = d->Priority;
  char name[sizeof d->Name];
  std::memcpy(name, d->Name, sizeof name);
  Thread* object = d->Object;
  pthread_mutex_unlock(&d->Lock);

  Thread::ChangeCurrentThreadPriority(priority);
  unsigned char base = 0;
  ThreadState::SetStackBase(&base);
  ThreadState::SetName(name);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);

  pthread_mutex_lock(&d->Lock);
  d->Entered = true;
  pthread_cond_broadcast(&d->Ended);
  pthread_mutex_unlock(&d->Lock);

  pthread_cleanup_push(Finish, d);
  object->ThreadBody();
  pthread_cleanup_pop(1);
  return nullptr;
}

timespec DeadlineAfter(unsigned ms) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

}  // namespace

Thread::Thread(const char* name, unsigned priority, unsigned stack) : data(new ThreadData) {
  CopyName(data->Name, name);
  data->Priority = priority;
  data->StackSize = stack != 0 ? stack : DefaultStack;
  data->Object = this;
}

Thread::~Thread() {
  ThreadData* d = data;
  if (Current == d) {
    // Destroyed by its own thread: nobody will join it, and Finish must not delete it again.
    pthread_mutex_lock(&d->Lock);
    d->Object = nullptr;
    d->DeleteWhenDone = false;
    if (d->Started && !d->Detached) {
      pthread_detach(pthread_self());
      d->Detached = true;
    }
    pthread_mutex_unlock(&d->Lock);
    Release(d);
    return;
  }
  WaitForEnd();
  pthread_mutex_lock(&d->Lock);
  d->Object = nullptr;
  d->DeleteWhenDone = false;
  pthread_mutex_unlock(&d->Lock);
  Release(d);
}

void Thread::WaitForEnd() {
  ThreadData* d = data;
  if (Current == d) return;

  pthread_mutex_lock(&d->Lock);
  const bool waits = d->Started && !d->Finished;
  pthread_mutex_unlock(&d->Lock);
  if (waits) ThreadState::SetState(ThreadState::WAITING, d->Name, 0);

  pthread_mutex_lock(&d->Lock);
  if (d->Started && !d->Finished) {
    const timespec deadline = DeadlineAfter(WAIT_LIMIT);
    while (!d->Finished) {
      if (pthread_cond_timedwait(&d->Ended, &d->Lock, &deadline) == ETIMEDOUT) break;
    }
    if (!d->Finished) {
      pthread_cancel(d->Handle);
      d->Running = false;
      // The body may still use the object: wait until the thread has really left it.
      while (!d->Finished) pthread_cond_wait(&d->Ended, &d->Lock);
    }
  }
  // Only one caller joins; the thread has finished with everything but its own record by now.
  const bool join = d->Started && !d->Detached;
  if (join) d->Detached = true;
  pthread_mutex_unlock(&d->Lock);

  if (join) pthread_join(d->Handle, nullptr);
  if (waits) ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
}

bool Thread::Run() {
  ThreadData* d = data;
  pthread_mutex_lock(&d->Lock);
  if (d->Started && !d->Finished) {
    pthread_mutex_unlock(&d->Lock);
    return Error::SetWithContext(Error::SYSTEM_SERVICE_ERROR, "Thread %s is already running", d->Name);
  }
  if (d->Started && !d->Detached) {  // the previous run, ended: reap it
    d->Detached = true;
    pthread_join(d->Handle, nullptr);
  }

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (int rc = pthread_attr_setstacksize(&attr, d->StackSize); rc != 0) {
    errno = rc;
    std::perror("pthread_attr_setstacksize");
  }
  d->Started = true;
  d->Entered = false;
  d->Finished = false;
  d->Detached = false;
  d->Running = true;
  d->ID = 0;
  // One reference for the thread, one for this call while it waits: a thread that deletes its own
  // object may be done with everything before this call wakes up.
  d->References += 2;
  const int rc = pthread_create(&d->Handle, &attr, Start, d);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    d->Started = false;
    d->Running = false;
    d->References -= 2;
    pthread_mutex_unlock(&d->Lock);
    return Error::SetWithContext(Error::SYSTEM_SERVICE_ERROR, "pthread_create %s: %s", d->Name, std::strerror(rc));
  }
  // Return once the body is under way, so that an owner that destroys the object at once does not
  // race the thread's call of ThreadBody.
  while (!d->Entered && !d->Finished) pthread_cond_wait(&d->Ended, &d->Lock);
  pthread_mutex_unlock(&d->Lock);
  Release(d);
  return true;
}

void Thread::DeleteWhenDone() {
  pthread_mutex_lock(&data->Lock);
  data->DeleteWhenDone = true;
  pthread_mutex_unlock(&data->Lock);
}

void Thread::Cancel() {
  pthread_mutex_lock(&data->Lock);
  if (data->Running && data->Started && !data->Finished) pthread_cancel(data->Handle);
  data->Running = false;
  pthread_mutex_unlock(&data->Lock);
}

bool Thread::IsRunning() const {
  pthread_mutex_lock(&data->Lock);
  const bool running = data->Running;
  pthread_mutex_unlock(&data->Lock);
  return running;
}

const char* Thread::GetThreadName() const { return data->Name; }

void Thread::SetThreadName(const char* name) {
  CopyName(data->Name, name);
  ThreadState::SetName(data->Name);
}

unsigned Thread::GetThreadID() const {
  pthread_mutex_lock(&data->Lock);
  const unsigned id = data->ID;
  pthread_mutex_unlock(&data->Lock);
  return id;
}

void Thread::SetDefaultStack(unsigned bytes) {
  if (bytes >= 16384) DefaultStack = bytes;
}

unsigned long Thread::GetCurrentThreadID() { return static_cast<unsigned long>(pthread_self()); }

unsigned Thread::GetCurrentThreadPriority() { return 10; }

void Thread::ChangeCurrentThreadPriority(unsigned priority) {
  int policy = 0;
  sched_param param{};
  if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return;
  const int min = sched_get_priority_min(policy);
  const int max = sched_get_priority_max(policy);
  if (min < 0 || max < 0 || min == max) return;
  if (priority > 31) priority = 31;
  param.sched_priority = static_cast<int>(min + (31.0 - priority) / 31.0 * (max - min));
  pthread_setschedparam(pthread_self(), policy, &param);
}

void Thread::Exit() { pthread_exit(nullptr); }

}  // namespace Sorn
