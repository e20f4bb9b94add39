#include <sorn/cp437.h>

#include "recording.h"
#include "repetition.h"
#include "state.h"

namespace VexaTest {

namespace {

constexpr InternalOption Options[] = {
    {"Comenzar/Finalizar secuencia", "R", BeginEndMacro},
    {"Ejecutar secuencia", "S", PlayMacro},
    {"Repetir último comando"_cp437, "$", RepeatLast},
    {"Establecer archivo de registro", "L", Log},
};

}  // namespace

// The options of the menu's section of internal commands, in menu order: the code typed at the
// menu prompt, the text shown and what runs.
std::span<const InternalOption> InternalOptions() { return Options; }

}  // namespace VexaTest
