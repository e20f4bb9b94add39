#include <sorn/mutex.h>

#include <pthread.h>

namespace Sorn {

struct MutexData {
  pthread_mutex_t m;
};

namespace Detail {

namespace {
thread_local unsigned HeldLocks = 0;
thread_local int SavedCancelState = PTHREAD_CANCEL_ENABLE;
}  // namespace

void LockTaken() {
  if (HeldLocks++ == 0) pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &SavedCancelState);
}

void LockReleased() {
  if (HeldLocks == 0) return;
  if (--HeldLocks == 0) {
    int ignored;
    pthread_setcancelstate(SavedCancelState, &ignored);
  }
}

MutexData* NewRecursiveMutex() {
  MutexData* d = new MutexData;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&d->m, &attr);
  pthread_mutexattr_destroy(&attr);
  return d;
}

void DeleteMutex(MutexData* d) {
  pthread_mutex_destroy(&d->m);
  delete d;
}

void EnterMutex(MutexData* d) {
  pthread_mutex_lock(&d->m);
  LockTaken();
}

bool TryEnterMutex(MutexData* d) {
  if (pthread_mutex_trylock(&d->m) != 0) return false;
  LockTaken();
  return true;
}

void LeaveMutex(MutexData* d) {
  LockReleased();
  pthread_mutex_unlock(&d->m);
}

}  // namespace Detail

RawMutex::RawMutex() : data(Detail::NewRecursiveMutex()) {}
RawMutex::~RawMutex() { Detail::DeleteMutex(data); }
void RawMutex::Enter() { Detail::EnterMutex(data); }
void RawMutex::Leave() { Detail::LeaveMutex(data); }

}  // namespace Sorn
