// Windows only: the system calls through which the library asks for the machine's interfaces and
// its neighbours on the network. Each entry starts as the system's own function and is read at the
// moment of every call, so that a test can stand in for answers that the machine cannot give (an
// interface list, adapters, ARP and echo replies) and restore the entry afterwards.
#pragma once

#include <sorn/windows/windows_system.h>

#include <iphlpapi.h>
#include <icmpapi.h>

namespace Sorn::Detail {

// The machine's interfaces and its neighbours on the network.
struct NetworkQueryCalls {
  decltype(&::WSAIoctl) WSAIoctl = ::WSAIoctl;
  decltype(&::GetAdaptersInfo) GetAdaptersInfo = ::GetAdaptersInfo;
  decltype(&::SendARP) SendARP = ::SendARP;
  decltype(&::IcmpCreateFile) IcmpCreateFile = ::IcmpCreateFile;
  decltype(&::IcmpCloseHandle) IcmpCloseHandle = ::IcmpCloseHandle;
  decltype(&::IcmpSendEcho) IcmpSendEcho = ::IcmpSendEcho;
};
NetworkQueryCalls& NetworkQueries();

}  // namespace Sorn::Detail
