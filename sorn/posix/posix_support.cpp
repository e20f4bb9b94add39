/*
 * Thin wrappers over poll and clock_gettime: PollFor measures every pass against one time mark, so
 * a wait cut short by a signal resumes with only what is left, and MonotonicDeadline turns
 * milliseconds into an absolute monotonic time.
 */
#include "posix_support.h"

#include <sorn/error.h>
#include <sorn/types.h>

#include "../common/deadline.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace Sorn::Posix {

const char* SystemText(int e) { return std::strerror(e); }

bool SystemError(Error::ErrNo code, int e) { return Error::SetWithContext(code, "%s", SystemText(e)); }

int PollFor(pollfd* fds, nfds_t count, unsigned timeout) {
  const System::TimeMark mark = System::MarkTime();
  for (;;) {
    const unsigned left = Detail::Remaining(mark, timeout);
    // poll takes an int, so a longer remainder is cut to INT_MAX; a zero return then ends the wait
    // only when the slice equalled all that was left.
    const int slice = timeout == Constants::WAIT_FOREVER ? -1 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    const int r = poll(fds, count, slice);
    if (r > 0) {
      for (nfds_t i = 0; i < count; ++i)
        if (fds[i].revents & POLLNVAL) {
          errno = EBADF;
          return -1;
        }
      return 1;
    }
    if (r == 0 && slice >= 0 && static_cast<unsigned>(slice) == left) return 0;
    if (r < 0 && errno != EINTR) return -1;
  }
}

timespec MonotonicDeadline(unsigned ms) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

}  // namespace Sorn::Posix
