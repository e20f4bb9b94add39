// What every POSIX part of the library needs: the system's error texts, waits bounded by a
// time-out, and deadlines for timed condition waits (internal).
#pragma once

#include <sorn/errno.h>

#include <poll.h>
#include <time.h>

namespace Sorn::Posix {

// The system's text of an error number.
const char* SystemText(int e);

// Sets the current error with the system's text of e as its context; false.
bool SystemError(Error::ErrNo code, int e);

// Waits until one of the descriptors is ready, at most timeout ms (WAIT_FOREVER: no limit); a
// signal does not cut the wait short, the wait goes on with what is left. 1 ready (revents
// filled), 0 expired, -1 failed with errno set (EBADF for a descriptor that is not open).
int PollFor(pollfd* fds, nfds_t count, unsigned timeout);

// The moment ms milliseconds from now on the monotonic clock, on which the library's timed
// condition waits run.
timespec MonotonicDeadline(unsigned ms);

}  // namespace Sorn::Posix
