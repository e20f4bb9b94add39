/*
 * Turns Windows error codes into text for the library's error state, and reduces a wait on a
 * kernel object to taken or not.
 */
#include "windows_support.h"

#include <sorn/error.h>

#include <cstdio>
#include <cstring>

namespace Sorn::Windows {

const char* SystemText(DWORD code) {
  thread_local char text[512];
  char* message = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                     FORMAT_MESSAGE_FROM_SYSTEM,
                                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                 reinterpret_cast<char*>(&message), 0, nullptr);
  // A zero length or no buffer means the system has no text for the code.
  if (n == 0 || message == nullptr) {
    std::snprintf(text, sizeof text, "Error %ld desconocido", static_cast<long>(code));
    return text;
  }
  // Copying into the thread's buffer lets the system's allocation be freed at once; texts past 511
  // characters are cut.
  std::snprintf(text, sizeof text, "%s", message);
  LocalFree(message);
  if (char* lf = std::strchr(text, '\n')) *lf = '\0';
  return text;
}

bool SystemError(Error::ErrNo code, DWORD systemCode) {
  return Error::SetWithContext(code, "%s", SystemText(systemCode));
}

bool WaitFor(HANDLE object, unsigned timeout) {
  const DWORD r = WaitForSingleObject(object, timeout);
  // A timeout or a failed wait gives false.
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

}  // namespace Sorn::Windows
