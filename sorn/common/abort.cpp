// Ending the process on an unrecoverable condition.
#include <sorn/console.h>
#include <sorn/error.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Sorn::Error {

namespace {

[[noreturn]] void End(std::FILE* to, const char* format, va_list args) {
  // An exit handler or static destructor that aborts again while this abort's exit runs must not
  // re-enter exit.
  static std::atomic<bool> aborting{false};
  const bool again = aborting.exchange(true);
  // After what the console printed before.
  Console::FlushOutput();
  if (format != nullptr) std::vfprintf(to, format, args);
  std::fputc('\n', to);
  if (again) {
    std::fflush(nullptr);
    std::_Exit(1);
  }
  std::exit(1);
}

}  // namespace

void vAbort(const char* format, va_list args) { End(stdout, format, args); }

void Abort(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vAbort(format, args);
}

void AbortOnStandardError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  End(stderr, format, args);
}

void AbortLastError() {
  const ErrInfo& e = GetLastError();
  Abort("%s: %s", e.Description, e.Context);
}

}  // namespace Sorn::Error
