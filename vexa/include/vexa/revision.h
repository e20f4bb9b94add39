// Revision number of the fiscal library, printed by programs on request.
#pragma once

namespace Vexa {

extern const unsigned Revision;

}  // namespace Vexa
