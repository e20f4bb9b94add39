#include <sorn/semaphore.h>

#include <sorn/error.h>
#include <sorn/mutex.h>
#include <sorn/thread.h>
#include <sorn/types.h>

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Sorn {

// One per distinct name, shared by every Semaphore of that name.
struct SemInfo {
  char Name[31] = {};
  unsigned Count = 0;
  pthread_mutex_t M = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t C;  // on the monotonic clock
  int References = 1;
  unsigned Waiters = 0;
  bool Destroyed = false;  // the last Semaphore of the name is going: waiters leave

  SemInfo() {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&C, &attr);
    pthread_condattr_destroy(&attr);
  }
  ~SemInfo() {
    pthread_cond_destroy(&C);
    pthread_mutex_destroy(&M);
  }
};

struct SemaphoreData {
  unsigned Slot = Semaphore::MAX_SEMAPHORES;
  SemInfo* Info = nullptr;
};

namespace {

// Constant-initialised; the lock is created on first use and never destroyed.
SemInfo* Semaphores[Semaphore::MAX_SEMAPHORES] = {};
unsigned UnnamedCount = 1;

RawMutex& ListMutex() {
  static RawMutex* m = new RawMutex;
  return *m;
}

// A waiter that leaves, normally or cancelled.
void LeaveWait(SemInfo* info) {
  --info->Waiters;
  if (info->Destroyed && info->Waiters == 0) pthread_cond_broadcast(&info->C);
}

void CancelledWait(void* arg) {
  auto* info = static_cast<SemInfo*>(arg);
  LeaveWait(info);
  pthread_mutex_unlock(&info->M);
}

}  // namespace

Semaphore::Semaphore(const char* name, unsigned count) : data(new SemaphoreData) {
  char key[sizeof SemInfo::Name];
  {
    Lock<RawMutex> lock(ListMutex());
    if (name == nullptr)
      std::snprintf(key, sizeof key, "Unnamed%u", UnnamedCount++);
    else
      std::snprintf(key, sizeof key, "%s", name);  // names are kept to 30 characters
    unsigned candidate = MAX_SEMAPHORES;
    for (unsigned i = 0; i < MAX_SEMAPHORES; ++i) {
      if (Semaphores[i] == nullptr) {
        candidate = i;
      } else if (std::strcmp(Semaphores[i]->Name, key) == 0) {
        ++Semaphores[i]->References;
        data->Slot = i;
        data->Info = Semaphores[i];
        return;
      }
    }
    if (candidate < MAX_SEMAPHORES) {
      SemInfo* info = new SemInfo;
      std::memcpy(info->Name, key, sizeof key);
      info->Count = count;
      Semaphores[candidate] = info;
      data->Slot = candidate;
      data->Info = info;
      return;
    }
  }
  Error::Abort("All semaphores are already in use.");
}

Semaphore::~Semaphore() {
  SemInfo* info = data->Info;
  bool last;
  {
    Lock<RawMutex> lock(ListMutex());
    last = --info->References == 0;
    if (last) Semaphores[data->Slot] = nullptr;
  }
  if (last) {
    // Nobody can find the entry any more; release its waiters and let them leave before it goes.
    pthread_mutex_lock(&info->M);
    info->Destroyed = true;
    pthread_cond_broadcast(&info->C);
    while (info->Waiters > 0) pthread_cond_wait(&info->C, &info->M);
    pthread_mutex_unlock(&info->M);
    delete info;
  }
  delete data;
}

const char* Semaphore::GetName() const { return data->Info->Name; }

bool Semaphore::Wait(unsigned ms) {
  SemInfo* info = data->Info;
  const bool forever = ms == Constants::WAIT_FOREVER;
  ThreadState::SetState(ThreadState::WAITING, info->Name, forever ? 0 : ms);

  timespec deadline{};
  if (!forever) {
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
  }

  bool result = true;
  pthread_mutex_lock(&info->M);
  ++info->Waiters;
  pthread_cleanup_push(CancelledWait, info);
  while (info->Count == 0 && !info->Destroyed) {
    if (forever) {
      pthread_cond_wait(&info->C, &info->M);
    } else if (pthread_cond_timedwait(&info->C, &info->M, &deadline) == ETIMEDOUT) {
      result = info->Count != 0;
      break;
    }
  }
  if (info->Destroyed) result = false;
  if (result) --info->Count;
  pthread_cleanup_pop(0);
  LeaveWait(info);
  pthread_mutex_unlock(&info->M);

  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
  return result;
}

void Semaphore::Signal() {
  SemInfo* info = data->Info;
  pthread_mutex_lock(&info->M);
  ++info->Count;
  pthread_cond_signal(&info->C);
  pthread_mutex_unlock(&info->M);
}

}  // namespace Sorn
