/*
 * Mutex makes a recursive lock, named as given, and forwards entering, trying and leaving to
 * helpers that also count each thread's held locks.
 */
#include <sorn/mutex.h>

#include "lock.h"

namespace Sorn {

Mutex::Mutex(const char* name) : data(Detail::NewRecursiveMutex(name)) {}
Mutex::~Mutex() { Detail::DeleteMutex(data); }
void Mutex::Enter() { Detail::EnterMutex(data); }
void Mutex::Leave() { Detail::LeaveMutex(data); }
bool Mutex::TryEnter() { return Detail::TryEnterMutex(data); }

}  // namespace Sorn
