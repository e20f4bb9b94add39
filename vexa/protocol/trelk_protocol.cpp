// The command interface shared by the printer protocols.
#include <vexa/trelk_protocol.h>

namespace Vexa {

TrelkProtocol::TrelkProtocol(const char* name) : CommunicationsProtocol(name) {}

}  // namespace Vexa
