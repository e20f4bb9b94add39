// The command interface shared by the printer protocols.
#include <vexa/trelk_protocol.h>

#include <sorn/error.h>

#include <vexa/errno.h>

namespace Vexa {

TrelkProtocol::TrelkProtocol(const char* name) : CommunicationsProtocol(name) {}

bool TrelkProtocol::GetStatusWords(std::uint16_t& printer, std::uint16_t& fiscal) const {
  printer = fiscal = 0;
  return Sorn::Error::SetWithContext(Error::INTERFACE_UNKNOWN_PROTOCOL, "Actualizando estados");
}

}  // namespace Vexa
