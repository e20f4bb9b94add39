// Ending the process on an unrecoverable condition.
#include <sorn/console.h>
#include <sorn/error.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Sorn::Error {

void vAbort(const char* format, va_list args) {
  // An exit handler or static destructor that aborts again while this abort's exit runs must not
  // re-enter exit.
  static std::atomic<bool> aborting{false};
  const bool again = aborting.exchange(true);
  // After what the console printed before.
  Console::FlushOutput();
  if (format != nullptr) std::vprintf(format, args);
  std::putchar('\n');
  if (again) {
    std::fflush(nullptr);
    std::_Exit(1);
  }
  std::exit(1);
}

void Abort(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vAbort(format, args);
}

void AbortLastError() {
  const ErrInfo& e = GetLastError();
  Abort("%s: %s", e.Description, e.Context);
}

}  // namespace Sorn::Error
