// Debug modules of the fiscal library.
#pragma once

#include <sorn/debug_modules.h>

namespace Vexa::Debug {

// Module of every protocol's debug handle.
inline constexpr Sorn::Debug::Modules PROTOCOL = 200;
// Registered for an HTTP-to-packet proxy that this library does not contain.
inline constexpr Sorn::Debug::Modules HTTP2PACKET = 201;

// Registers the names and descriptions of the modules above.
void Init();

}  // namespace Vexa::Debug
