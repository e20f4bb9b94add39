#include <sorn/mutex.h>

namespace Sorn {

namespace Detail {
// The recursive POSIX mutex behind both lock types (raw_mutex.cpp).
MutexData* NewRecursiveMutex();
void DeleteMutex(MutexData* d);
void EnterMutex(MutexData* d);
bool TryEnterMutex(MutexData* d);
void LeaveMutex(MutexData* d);
}  // namespace Detail

// The name would matter only for a system-wide lock; these are per process.
Mutex::Mutex(const char*) : data(Detail::NewRecursiveMutex()) {}
Mutex::~Mutex() { Detail::DeleteMutex(data); }
void Mutex::Enter() { Detail::EnterMutex(data); }
void Mutex::Leave() { Detail::LeaveMutex(data); }
bool Mutex::TryEnter() { return Detail::TryEnterMutex(data); }

}  // namespace Sorn
