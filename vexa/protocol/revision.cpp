// Revision number of the fiscal library.
#include <vexa/revision.h>

namespace Vexa {

#if defined(_WIN32)
const unsigned Revision = 176;
#else
const unsigned Revision = 177;
#endif

}  // namespace Vexa
