// Debug modules of the fiscal library.
#include <vexa/debug_modules.h>

#include <sorn/cp437.h>

namespace Vexa::Debug {

namespace {

// One row per debug module that Init hands to Sorn::Debug.
struct Module {
  Sorn::Debug::Modules Number;
  const char* Name;
  const char* Description;
};

constexpr Module Modules[] = {
    {PROTOCOL, "PROTOCOL", "Protocolo de comunicaciones"},
    {HTTP2PACKET, "HTTP2PACKET", "Proxy HTTP"},
};

}  // namespace

// Registers each row of Modules with Sorn::Debug in table order, passing its number, name and
// description.
void Init() {
  for (const Module& m : Modules) Sorn::Debug::RegisterModule(m.Number, m.Name, m.Description);
}

}  // namespace Vexa::Debug
