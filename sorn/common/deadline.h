// Time-outs measured on the library's clock, for the waits of the platform parts (internal).
#pragma once

#include <sorn/system.h>
#include <sorn/types.h>

namespace Sorn::Detail {

// What is left of a time-out started at mark; WAIT_FOREVER stays WAIT_FOREVER.
inline unsigned Remaining(System::TimeMark mark, unsigned timeout) {
  if (timeout == Constants::WAIT_FOREVER) return Constants::WAIT_FOREVER;
  const std::uint32_t elapsed = System::ElapsedMilliSecs(mark);
  return elapsed >= timeout ? 0 : timeout - elapsed;
}

}  // namespace Sorn::Detail
