// Semaphores: the table of names, the part that is the same on every platform. The count and its
// waits are the operating system's (posix/semaphore.inc, windows/semaphore.inc).
#include <sorn/semaphore.h>

#include <sorn/error.h>
#include <sorn/mutex.h>
#include <sorn/thread.h>
#include <sorn/types.h>

#include <cstdio>
#include <cstring>

namespace Sorn {

// The system's count and its waiters.
struct SemaphoreCount;

// One per distinct name, shared by every Semaphore of that name.
struct SemInfo {
  char Name[31] = {};
  int References = 1;
  SemaphoreCount* Count = nullptr;
};

struct SemaphoreData {
  unsigned Slot = Semaphore::MAX_SEMAPHORES;
  SemInfo* Info = nullptr;
};

namespace {

// Operating-system part. A name (null for an unnamed semaphore) is the entry's, for platforms that
// share counts by name.
SemaphoreCount* NewCount(const char* name, unsigned initial);
// Releases the waiters (their wait answers false) and frees the count once they have left.
void DeleteCount(SemaphoreCount* count);
// Takes one, waiting up to ms (WAIT_FOREVER: no limit); false on time-out or when the count is
// deleted meanwhile.
bool TakeCount(SemaphoreCount* count, unsigned ms);
void AddCount(SemaphoreCount* count);

// Constant-initialised; the lock is created on first use and never destroyed.
SemInfo* Semaphores[Semaphore::MAX_SEMAPHORES] = {};
unsigned UnnamedCount = 1;

RawMutex& ListMutex() {
  static RawMutex* m = new RawMutex;
  return *m;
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
      info->Count = NewCount(name != nullptr ? info->Name : nullptr, count);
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
    // Nobody can find the entry any more.
    DeleteCount(info->Count);
    delete info;
  }
  delete data;
}

const char* Semaphore::GetName() const { return data->Info->Name; }

bool Semaphore::Wait(unsigned ms) {
  SemInfo* info = data->Info;
  ThreadState::SetState(ThreadState::WAITING, info->Name, ms == Constants::WAIT_FOREVER ? 0 : ms);
  const bool result = TakeCount(info->Count, ms);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
  return result;
}

void Semaphore::Signal() { AddCount(data->Info->Count); }

}  // namespace Sorn

#if defined(_WIN32)
#include "../windows/semaphore.inc"
#else
#include "../posix/semaphore.inc"
#endif
