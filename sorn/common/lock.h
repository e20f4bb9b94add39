// The recursive lock behind both lock types (internal): raw_mutex.cpp and its operating-system
// part.
#pragma once

#include <sorn/mutex.h>

namespace Sorn::Detail {

// A recursive lock; a name makes it the system's lock of that name where the platform has named
// locks (null: a lock of the process's own).
MutexData* NewRecursiveMutex(const char* name);
void DeleteMutex(MutexData* d);
// Take and leave the lock, with the book-keeping of LockTaken and LockReleased.
void EnterMutex(MutexData* d);
bool TryEnterMutex(MutexData* d);
void LeaveMutex(MutexData* d);

}  // namespace Sorn::Detail
