// Thread-local slots: wholly the operating system's keys (posix/thread_local_storage.inc,
// windows/thread_local_storage.inc).
#include <sorn/thread_local_storage.h>

#if defined(_WIN32)
#include "../windows/thread_local_storage.inc"
#else
#include "../posix/thread_local_storage.inc"
#endif
