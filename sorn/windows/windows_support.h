// What every Windows part of the library needs: the system headers, in the order they must come,
// and the system's error texts (internal).
#pragma once

#include <sorn/windows/windows_system.h>

#include <sorn/errno.h>

namespace Sorn::Windows {

// The system's text of an error code in the user's language, up to its first line feed, in the
// calling thread's buffer (valid until its next call); "Error %ld desconocido" when the system has
// no text for it.
const char* SystemText(DWORD code);

// Sets the current error with the system's text of code as its context; false.
bool SystemError(Error::ErrNo code, DWORD systemCode);

// Waits on a kernel object at most timeout ms (WAIT_FOREVER: no limit). A mutex whose holder ended
// without leaving it counts as taken: the caller holds it now, whatever its holder left undone.
bool WaitFor(HANDLE object, unsigned timeout);

}  // namespace Sorn::Windows
