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

#if defined(_WIN32)
// Every semaphore is the system's semaphore of its name, which the system shares: no table of
// names, and no bound on their number.
constexpr bool NAME_TABLE = false;
#else
constexpr bool NAME_TABLE = true;
#endif
// The name of an unnamed semaphore without a table.
constexpr const char* UNNAMED = "Unknown";

// Operating-system part. A name (null for an unnamed semaphore) is given to platforms that share
// counts by name; a table of names passes none.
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

// An entry kept under the name (cut to 30 characters), with a new count.
SemInfo* NewInfo(const char* kept, const char* name, unsigned count) {
  SemInfo* info = new SemInfo;
  std::snprintf(info->Name, sizeof info->Name, "%s", kept);
  info->Count = NewCount(name, count);
  return info;
}

}  // namespace

Semaphore::Semaphore(const char* name, unsigned count) : data(new SemaphoreData) {
  if (!NAME_TABLE) {
    data->Info = NewInfo(name != nullptr ? name : UNNAMED, name, count);
    return;
  }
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
      Semaphores[candidate] = data->Info = NewInfo(key, nullptr, count);
      data->Slot = candidate;
      return;
    }
  }
  Error::Abort("All semaphores are already in use.");
}

Semaphore::~Semaphore() {
  SemInfo* info = data->Info;
  bool last = true;
  if (NAME_TABLE) {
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
