// The raw lock and the book-keeping of the locks a thread holds: the part that is the same on
// every platform. The lock itself is the operating system's (posix/raw_mutex.inc,
// windows/raw_mutex.inc).
#include <sorn/mutex.h>

#include "lock.h"

namespace Sorn {

namespace Detail {

namespace {

thread_local unsigned HeldLocks = 0;

// Operating-system part: the lock, and keeping the calling thread from being cancelled while it
// holds one (BlockCancellation keeps what RestoreCancellation gives back).
void LockSystemMutex(MutexData* d);
bool TryLockSystemMutex(MutexData* d);
void UnlockSystemMutex(MutexData* d);
void BlockCancellation();
void RestoreCancellation();

}  // namespace

void LockTaken() {
  if (HeldLocks++ == 0) BlockCancellation();
}

void LockReleased() {
  if (HeldLocks == 0) return;
  if (--HeldLocks == 0) RestoreCancellation();
}

void EnterMutex(MutexData* d) {
  LockSystemMutex(d);
  LockTaken();
}

bool TryEnterMutex(MutexData* d) {
  if (!TryLockSystemMutex(d)) return false;
  LockTaken();
  return true;
}

void LeaveMutex(MutexData* d) {
  LockReleased();
  UnlockSystemMutex(d);
}

}  // namespace Detail

RawMutex::RawMutex() : data(Detail::NewRecursiveMutex(nullptr)) {}
RawMutex::~RawMutex() { Detail::DeleteMutex(data); }
void RawMutex::Enter() { Detail::EnterMutex(data); }
void RawMutex::Leave() { Detail::LeaveMutex(data); }

}  // namespace Sorn

#if defined(_WIN32)
#include "../windows/raw_mutex.inc"
#else
#include "../posix/raw_mutex.inc"
#endif
