// Thread-local slots over POSIX thread keys.
#include <sorn/thread_local_storage.h>

#include <sorn/error.h>

#include <pthread.h>

namespace Sorn {

struct ThreadLocalStorageData {
  pthread_key_t Key;
};

ThreadLocalStorage::ThreadLocalStorage(pDestructor d) : data(new ThreadLocalStorageData), Destructor(d) {
  // pthread_key_create reports its failure as its result, not through errno.
  const int rc = pthread_key_create(&data->Key, Destructor);
  if (rc != 0) Sorn::Error::Abort("Falla pthread_key_create errno %d", rc);
}

ThreadLocalStorage::~ThreadLocalStorage() {
  pthread_key_delete(data->Key);
  delete data;
}

void ThreadLocalStorage::SetPointer(void* p) { pthread_setspecific(data->Key, p); }

void* ThreadLocalStorage::GetPointer() const { return pthread_getspecific(data->Key); }

}  // namespace Sorn
