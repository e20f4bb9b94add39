#include "state.h"

namespace VexaTest {

// The options of the menu's section of internal commands, in menu order: the code typed at the
// menu prompt, the text shown and what runs. Recording and playing sequences, repeating the last
// command and the operations log take their rows here when they are added.
std::span<const InternalOption> InternalOptions() { return {}; }

}  // namespace VexaTest
