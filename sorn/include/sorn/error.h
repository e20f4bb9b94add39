// The error convention of both libraries. A failing operation stores a code, the code's registered
// text and a formatted context in the calling thread's current error and returns false (or 0, null,
// -1): `return Sorn::Error::SetWithContext(code, "format", ...);` Callers report the failure from
// GetLastError(). Codes are registered once per process with an identifier and a text under an
// application name and a module number.
#pragma once

#include <cstdarg>

#include <sorn/errno.h>
#include <sorn/map.h>
#include <sorn/printf_format.h>

namespace Sorn::Error {

struct ErrInfo {
  static constexpr unsigned MAX_CONTEXT = 255;

  // Code 0 gives the empty text, not the registered text of code 0. The context is cut to
  // MAX_CONTEXT characters.
  ErrInfo(ErrNo code = 0, const char* context = nullptr);

  ErrNo Error;
  const char* Description;  // registered text (never freed), or the empty text
  char Context[MAX_CONTEXT + 1];
};

// The setters return true only for code 0, so a failing operation returns their result.
// Each one sets Description to ToString(code).
bool SetWithContext(ErrNo code, const char* format, ...) SORN_PRINTF(2, 3);
bool vSet(ErrNo code, const char* format, va_list args) SORN_PRINTF(2, 0);
bool Set(const ErrInfo& info);
// Context "new [previous]".
bool SetAddingContext(ErrNo code, const char* format, ...) SORN_PRINTF(2, 3);
// Context "previous description: previous context".
bool SetAddingErrNo(ErrNo code);
// Replaces code and description; the context stays.
bool ChangeErrNo(ErrNo code);
// Code 0 with an empty context; always true.
bool OK();

// The calling thread's current error; the reference stays valid for the thread's life and the
// record changes with the next setter.
const ErrInfo& GetLastError();
const ErrInfo& GetCurrent();

// Saves a copy of the current error; false, saving nothing, when ten are saved already.
bool Push();
// Restores the most recently saved error; with none saved the current error becomes ErrInfo().
void Pop();

// Registers a code. The registry keeps the pointers it is given: every text must live as long
// as the process. A second registration of a code replaces its identifier and text.
bool RegisterErrNo(const char* application, Modules module, ErrNo code, const char* identifier,
                   const char* text);

// Registered text or identifier, "unknown" for an unregistered code.
const char* ToString(ErrNo code);
const char* ToID(ErrNo code);
// Code of an identifier, compared without regard to ASCII case; false, code untouched, when none.
bool FromID(const char* identifier, ErrNo& code);
// The first application, in registration order, whose code range holds code; "Unknown" when none.
const char* GetApplicationByErrNo(ErrNo code);
// True when the module is registered and code lies within its range (registered or not).
bool IsErrNoInModule(ErrNo code, Modules module);
// Every registered code, ascending, with its module.
const Map<ErrNo, Modules>& GetAllErrors();

// Print the message and a newline on standard output and end the process with exit status 1
// (exit handlers run, buffers are flushed).
[[noreturn]] void Abort(const char* format, ...) SORN_PRINTF(1, 2);
[[noreturn]] void vAbort(const char* format, va_list args) SORN_PRINTF(1, 0);
// As Abort, the message on standard error: for a fault in how the program uses the library, which
// must never pass for a piece of the program's own output.
[[noreturn]] void AbortOnStandardError(const char* format, ...) SORN_PRINTF(1, 2);
// Abort("%s: %s") of the current error's description and context.
[[noreturn]] void AbortLastError();

}  // namespace Sorn::Error
