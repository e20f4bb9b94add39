// The console: printing and its switch, the part that is the same on every platform. Keys, the
// cursor and the terminal's character set are the operating system's (posix/console.inc,
// windows/console.inc).
#include <sorn/console.h>

#include <sorn/debug.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace Sorn::Console {

namespace {

std::atomic<bool> OutputOn{true};

// Operating-system part: writes local text to the stream in the console's character set.
void Write(std::FILE* stream, const char* text, std::size_t length);

void vPrintTo(std::FILE* stream, const char* format, va_list args) {
  if (!OutputOn.load(std::memory_order_relaxed) || format == nullptr) return;
  thread_local char buffer[PRINT_BUFFER_SIZE];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n <= 0) return;
  const std::size_t length = static_cast<unsigned>(n) < sizeof buffer ? static_cast<unsigned>(n) : sizeof buffer - 1;
  Write(stream, buffer, length);
}

void PrintTo(std::FILE* stream, const std::string& text) {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  Write(stream, text.c_str(), std::strlen(text.c_str()));
}

}  // namespace

void WaitAnyKey() {
  char c;
  GetKey(c);
}

void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vPrintTo(stdout, format, args);
  va_end(args);
}

void vPrint(const char* format, va_list args) { vPrintTo(stdout, format, args); }

void Print(const std::string& text) { PrintTo(stdout, text); }

void ErrorPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vPrintTo(stderr, format, args);
  va_end(args);
}

void vErrorPrint(const char* format, va_list args) { vPrintTo(stderr, format, args); }

void ErrorPrint(const std::string& text) { PrintTo(stderr, text); }

void FlushOutput() {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  std::fflush(stdout);
  std::fflush(stderr);
}

void Enable(bool on) { OutputOn.store(on, std::memory_order_relaxed); }

}  // namespace Sorn::Console

namespace Sorn::Debug {

void Debugger::OnScreen(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  vOnScreen(format, args);
  va_end(args);
}

void Debugger::vOnScreen(const char* format, va_list args) const {
  Console::vPrint(format, args);
  Console::Print("\n");
}

}  // namespace Sorn::Debug

#if defined(_WIN32)
#include "../windows/console.inc"
#else
#include "../posix/console.inc"
#endif
