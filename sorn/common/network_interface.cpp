// Network interface queries and settings: the part that is the same on every platform. The
// queries themselves are the operating system's (posix/network_interface.inc,
// windows/network_interface.inc).
#include <sorn/network_interface.h>

#include <sorn/error.h>

#include <cstring>

namespace Sorn::Network {

namespace {

// Stored and answered as given.
struct Defaults {
  const char* IP = nullptr;
  const char* Mask = nullptr;
};

Defaults& StoredDefaults() {
  static Defaults d;
  return d;
}

// Operating-system part: the hardware address of a neighbour on the local network, by its
// dotted address or name; null with the current error set when it is not known.
const char* NeighbourMAC(const char* address);

}  // namespace

bool Configure(const NetworkParams* params) {
  if (params == nullptr) return Error::SetWithContext(Error::SOCK_CONFIGURE_ERROR, "Configure: no parameters");
  const char* name = params->Interface[0] != '\0' ? params->Interface : nullptr;
  return SetIP(params->IP, name) && SetMask(params->Mask, name) && SetGateway(params->Gateway, name);
}

bool UsingDHCP() { return false; }

void SetDefaultIP(const char* text) { StoredDefaults().IP = text; }
void SetDefaultMask(const char* text) { StoredDefaults().Mask = text; }

bool SetKeepAliveTime(unsigned seconds) {
  const unsigned half = seconds < 2 ? 1 : seconds / 2;
  return SetKeepAliveTime(half, 1, half);
}

const char* GetMACFromIP(const char* address) {
  if (address == nullptr) {
    Error::SetWithContext(Error::SOCK_ERROR_GENERAL, "GetMACFromIP: no address");
    return nullptr;
  }
  if (std::strcmp(address, "127.0.0.1") == 0 || std::strcmp(address, "localhost") == 0)
    return GetMAC(true, DEFAULT_INTERFACE);
  return NeighbourMAC(address);
}

}  // namespace Sorn::Network

#if defined(_WIN32)
#include "../windows/network_interface.inc"
#else
#include "../posix/network_interface.inc"
#endif
