// Queries and settings of the machine's IPv4 network interfaces: addresses, netmask and hardware
// address through socket requests, the default route and its gateway from the routing table, the
// ARP table, TCP keep-alive tuning and a single ping. Texts are dotted decimal. An interface name
// of null means the default interface (DEFAULT_INTERFACE, found from the default route when not
// set). Results live in process-wide buffers that the next call of the same query overwrites;
// nothing here is locked. A failing query answers null (false for the setters) after setting the
// thread's current error; it never makes an answer up. Changing settings needs the system's
// privileges.
//
// Windows: interface names are ignored; every query answers for the own interface, the first one
// the system lists that is up and not loopback, and its adapter. GetDefaultIP and GetDefaultMask
// ask the system like GetIP and GetMask; GetGateway gives the own adapter's gateway; GetMACFromIP
// sends an ARP request; Ping takes dotted addresses only and waits 1000 ms. The setters and the
// keep-alive setting fail with SOCK_CONFIGURE_ERROR ("...: no implementado"); there is no default
// interface name and no pseudo-file.
#pragma once

#include <sorn/network.h>

// The interface of the default route, read from the routing table and cached once found; the
// empty name (with the current error set) when there is no default route or no table.
const char* GetDefaultInterface();

namespace Sorn::Network {

using ::GetDefaultInterface;

inline constexpr unsigned MAX_INTERFACE_NAME = 100;
inline constexpr unsigned MAX_IP_ADDRESS = 15;
// Bytes of a hardware address, and the size of a buffer for its text.
inline constexpr unsigned N_MAC = 6;
inline constexpr unsigned MAX_MAC = 19;

// The interface used when a caller passes none; found from the default route while null or
// empty. Points at the caller's text when set by the caller.
inline const char* DEFAULT_INTERFACE = nullptr;

struct NetworkParams {
  char Interface[MAX_INTERFACE_NAME + 1];  // empty: the default interface
  char IP[MAX_IP_ADDRESS + 1];
  char Mask[MAX_IP_ADDRESS + 1];
  char Gateway[MAX_IP_ADDRESS + 1];  // empty: left as it is
};

const char* GetIP(const char* name = nullptr);
const char* GetMask(const char* name = nullptr);
// "AA:BB:CC:DD:EE:FF" with separators, "AABBCCDDEEFF" without; null for a loopback interface or
// one without a hardware address.
const char* GetMAC(bool separators, const char* name = nullptr);
// The gateway of the interface's default route in the routing table.
const char* GetGateway(const char* name = nullptr);

// Each answers true at once when the interface already has that setting. A failed change leaves
// the interface's address as it was.
bool SetIP(const char* address, const char* name = nullptr);
bool SetMask(const char* mask, const char* name = nullptr);
bool SetBcast(const char* broadcast, const char* name = nullptr);
// Routes are not changed: true only for a null or empty gateway or the one already in use.
bool SetGateway(const char* gateway, const char* name = nullptr);
// SetIP, SetMask and SetGateway of the record, stopping at the first failure.
bool Configure(const NetworkParams* params);
bool UsingDHCP();

// Stored and answered as given: the texts are kept by pointer.
void SetDefaultIP(const char* text);
void SetDefaultMask(const char* text);
const char* GetDefaultIP();
const char* GetDefaultMask();

// Writes the system's TCP keep-alive settings: idle time and probe interval in seconds, and the
// number of probes. Stops at the first setting that cannot be written; those written before it
// stay.
bool SetKeepAliveTime(unsigned time, unsigned interval, unsigned probes);
// Idle time and probes of seconds / 2 (at least 1), interval 1.
bool SetKeepAliveTime(unsigned seconds);

// Sends one ICMP echo request to the host and waits up to 4000 ms in all for the reply to that
// very request. Needs a raw socket (the system's privilege for it).
bool Ping(const char* host);

// The hardware address the ARP table holds for an address, as the table prints it (lower case,
// colons); for "127.0.0.1" or "localhost", GetMAC(true) of the default interface.
const char* GetMACFromIP(const char* address);
const char* GetMACFromIP(INADDR address);

namespace Detail {
// For tests: the folder that stands for "/" when the system's pseudo-files (routing table, ARP
// table, keep-alive settings) are read and written; null or empty for the real ones. Forgets the
// cached default interface.
void SetPseudoFileRoot(const char* root);
}  // namespace Detail

}  // namespace Sorn::Network
