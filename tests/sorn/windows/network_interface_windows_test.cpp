// Network interface queries on Windows. The machine's own answers are checked against a real
// socket; interface lists, adapters, ARP and echo replies that the machine cannot give on demand
// (Wine answers no ARP request) are played by the test through the library's query calls.
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/network_interface.h>
#include <sorn/windows/network_query_calls.h>

#include <gtest/gtest.h>

#include <ws2tcpip.h>

#include <cstring>
#include <string>
#include <vector>

namespace E = Sorn::Error;
namespace N = Sorn::Network;

namespace {

// Reads the context text of the last error recorded by the library's error module; Code reads its
// number the same way.
std::string Context() { return E::GetLastError().Context; }
E::ErrNo Code() { return E::GetLastError().Error; }
// Both sides of each comparison go through Text, so an expected null and a null result compare
// equal as "(null)" instead of dereferencing a null pointer.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// The machine's network as the test sets it up.
class FakeNetwork {
 public:
  // One entry of the list that InterfaceList hands back; Flags take the IFF_ bits that UP and LOOP
  // below combine.
  struct Interface {
    const char* Address;
    const char* Mask;
    ULONG Flags;
  };
  // One adapter as Adapters reports it: its address and gateway as dotted text and a six-byte
  // hardware address.
  struct Adapter {
    const char* Address;
    unsigned char MAC[6];
    const char* Gateway;
  };
  struct Neighbour {
    const char* Address;
    unsigned char MAC[6];
  };
  // How EchoSend answers: REPLY echoes the data from the destination, NO_REPLY fails with a
  // time-out, UNREACHABLE sets a failing status, FROM_ELSEWHERE answers from another address and
  // OTHER_DATA changes the first echoed byte.
  enum Echo { REPLY, NO_REPLY, UNREACHABLE, FROM_ELSEWHERE, OTHER_DATA };

  // The library's table is saved before any entry is replaced, and Current is set first so the
  // static callbacks can find this object. Current holds one object, so only one FakeNetwork can
  // be in use at a time.
  FakeNetwork() {
    Saved = Sorn::Detail::NetworkQueries();
    Current() = this;
    Sorn::Detail::NetworkQueryCalls& c = Sorn::Detail::NetworkQueries();
    c.WSAIoctl = &InterfaceList;
    c.GetAdaptersInfo = &Adapters;
    c.SendARP = &Arp;
    c.IcmpCreateFile = &EchoOpen;
    c.IcmpCloseHandle = &EchoClose;
    c.IcmpSendEcho = &EchoSend;
  }
  // Putting the saved table back sends later calls to the functions that were there before this
  // object was made.
  ~FakeNetwork() {
    Sorn::Detail::NetworkQueries() = Saved;
    Current() = nullptr;
  }
  // A copy's destructor would restore the table and clear Current while the original still served
  // the calls.
  FakeNetwork(const FakeNetwork&) = delete;
  FakeNetwork& operator=(const FakeNetwork&) = delete;

  std::vector<Interface> Interfaces;
  std::vector<Adapter> AdapterList;
  std::vector<Neighbour> Neighbours;
  Echo Answer = REPLY;
  // EchoHandlesOpen rises on each open and falls on each close, so 0 after a Ping means every
  // handle it opened was closed.
  unsigned ListCalls = 0, EchoHandlesOpen = 0;
  // The time-out of the last echo request, left at 0 when no request was sent.
  DWORD EchoTimeout = 0;

 private:
  // The callbacks have the system's signatures with no slot for this object, so they reach it
  // through this function-local pointer.
  static FakeNetwork*& Current() {
    static FakeNetwork* current = nullptr;
    return current;
  }
  static FakeNetwork& Me() { return *Current(); }
  // Gives the address in network byte order; text that inet_pton rejects leaves the zeroed value,
  // so it yields 0.
  static ULONG Address(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
  }
  static void Put(sockaddr_gen& target, const char* dotted) {
    target.AddressIn.sin_family = AF_INET;
    target.AddressIn.sin_addr.s_addr = Address(dotted);
  }

  // Acts as WSAIoctl for SIO_GET_INTERFACE_LIST. When the caller's area cannot hold every entry it
  // fails with WSAEFAULT and writes nothing, so ManyInterfacesAreAllListed passes only if the
  // caller offers room for all 61 entries.
  static int WSAAPI InterfaceList(SOCKET, DWORD code, LPVOID, DWORD, LPVOID out, DWORD size, LPDWORD bytes,
                                  LPWSAOVERLAPPED, LPWSAOVERLAPPED_COMPLETION_ROUTINE) {
    EXPECT_EQ(static_cast<DWORD>(SIO_GET_INTERFACE_LIST), code);
    ++Me().ListCalls;
    const std::vector<Interface>& list = Me().Interfaces;
    if (size < list.size() * sizeof(INTERFACE_INFO)) {
      WSASetLastError(WSAEFAULT);
      return SOCKET_ERROR;
    }
    auto* entries = static_cast<INTERFACE_INFO*>(out);
    for (std::size_t i = 0; i < list.size(); ++i) {
      entries[i] = INTERFACE_INFO{};
      entries[i].iiFlags = list[i].Flags;
      Put(entries[i].iiAddress, list[i].Address);
      Put(entries[i].iiNetmask, list[i].Mask);
    }
    *bytes = static_cast<DWORD>(list.size() * sizeof(INTERFACE_INFO));
    return 0;
  }

  // Acts as GetAdaptersInfo. An empty list gives ERROR_NO_DATA; a null or short area gets the
  // needed size and ERROR_BUFFER_OVERFLOW; otherwise the entries fill the caller's area as an
  // array chained through Next.
  static ULONG WINAPI Adapters(PIP_ADAPTER_INFO area, PULONG size) {
    const std::vector<Adapter>& list = Me().AdapterList;
    if (list.empty()) return ERROR_NO_DATA;
    const ULONG needed = static_cast<ULONG>(list.size() * sizeof(IP_ADAPTER_INFO));
    if (area == nullptr || *size < needed) {
      *size = needed;
      return ERROR_BUFFER_OVERFLOW;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      IP_ADAPTER_INFO& a = area[i];
      a = IP_ADAPTER_INFO{};
      // Each entry points to the next one in the same area, and the last to null, so a walk along
      // Next visits them all.
      a.Next = i + 1 < list.size() ? &area[i + 1] : nullptr;
      a.AddressLength = 6;
      std::memcpy(a.Address, list[i].MAC, 6);
      std::strcpy(a.IpAddressList.IpAddress.String, list[i].Address);
      std::strcpy(a.GatewayList.IpAddress.String, list[i].Gateway);
    }
    return NO_ERROR;
  }

  // Acts as SendARP and checks that no source address is given and that the area holds six bytes.
  // A known neighbour's hardware address is copied; otherwise the area is filled and a length of 6
  // set, yet an error is returned, so only the return code marks failure.
  static DWORD WINAPI Arp(IPAddr destination, IPAddr source, PVOID mac, PULONG length) {
    EXPECT_EQ(0u, source);
    EXPECT_GE(*length, 6u);
    for (const Neighbour& n : Me().Neighbours)
      if (Address(n.Address) == destination) {
        std::memcpy(mac, n.MAC, 6);
        *length = 6;
        return NO_ERROR;
      }
    // A failed request whose area and length say something all the same.
    std::memset(mac, 0xEE, 6);
    *length = 6;
    return ERROR_BAD_NET_NAME;
  }

  // Counts the open and returns a fixed non-null value; EchoSend and EchoClose never look at it.
  static HANDLE WINAPI EchoOpen() {
    ++Me().EchoHandlesOpen;
    return reinterpret_cast<HANDLE>(0x6161);
  }
  static BOOL WINAPI EchoClose(HANDLE) {
    --Me().EchoHandlesOpen;
    return TRUE;
  }
  // Acts as IcmpSendEcho: records the time-out and checks for a 32-byte request and room for one
  // reply plus its data. The echoed bytes go just after the reply record, Data points at them, and
  // the return value 1 is the number of replies.
  static DWORD WINAPI EchoSend(HANDLE, IPAddr destination, LPVOID data, WORD size, PIP_OPTION_INFORMATION,
                               LPVOID replies, DWORD replySize, DWORD timeout) {
    Me().EchoTimeout = timeout;
    EXPECT_EQ(32, size);
    EXPECT_EQ(0, std::memcmp(data, "Data Buffer\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32));
    EXPECT_GE(replySize, sizeof(ICMP_ECHO_REPLY) + size);
    // Failing with a return of 0 leaves the reason in the thread's last error, here a time-out.
    if (Me().Answer == NO_REPLY) {
      SetLastError(IP_REQ_TIMED_OUT);
      return 0;
    }
    auto* reply = static_cast<ICMP_ECHO_REPLY*>(replies);
    auto* echoed = reinterpret_cast<unsigned char*>(reply + 1);
    std::memcpy(echoed, data, size);
    if (Me().Answer == OTHER_DATA) echoed[0] = 'X';
    reply->Address = Me().Answer == FROM_ELSEWHERE ? Address("10.9.9.9") : destination;
    reply->Status = Me().Answer == UNREACHABLE ? IP_DEST_HOST_UNREACHABLE : IP_SUCCESS;
    reply->RoundTripTime = 1;
    reply->DataSize = size;
    reply->Data = echoed;
    return 1;
  }

  // The library's table as it was at construction, put back by the destructor.
  Sorn::Detail::NetworkQueryCalls Saved;
};

constexpr ULONG UP = IFF_UP;
constexpr ULONG LOOP = IFF_UP | IFF_LOOPBACK;

// With only loopback or no interface at all there is no address and an error is set. An entry
// whose flags lack IFF_UP is passed over, and of two that are up the first wins.
TEST(NetworkInterfaceOnWindows, TheOwnInterfaceIsTheFirstUpThatIsNotLoopback) {
  const struct {
    const char* name;
    std::vector<FakeNetwork::Interface> list;
    const char* address;
    const char* mask;
  } cases[] = {
      {"loopback only", {{"127.0.0.1", "255.0.0.0", LOOP}}, nullptr, nullptr},
      {"nothing", {}, nullptr, nullptr},
      {"down, then up",
       {{"127.0.0.1", "255.0.0.0", LOOP}, {"10.0.0.7", "255.0.0.0", 0}, {"192.168.1.20", "255.255.255.0", UP}},
       "192.168.1.20",
       "255.255.255.0"},
      {"two up", {{"172.16.3.4", "255.255.0.0", UP}, {"192.168.1.20", "255.255.255.0", UP}}, "172.16.3.4",
       "255.255.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop body, so each case's object is destroyed before the next one takes the
    // single Current slot.
    FakeNetwork net;
    net.Interfaces = c.list;
    // Interface names are passed on and ignored.
    for (const char* name : {static_cast<const char*>(nullptr), "eth0", "whatever"}) {
      // Clears any earlier error so that Code below reflects only these calls.
      E::OK();
      EXPECT_EQ(Text(c.address), Text(N::GetIP(name)));
      EXPECT_EQ(Text(c.mask), Text(N::GetMask(name)));
      EXPECT_EQ(c.address == nullptr, Code() != 0);
    }
    EXPECT_EQ(Text(c.address), Text(N::GetDefaultIP()));
    EXPECT_EQ(Text(c.mask), Text(N::GetDefaultMask()));
  }
}

// Sixty loopback entries come before the one usable address, which is found only if the whole list
// is read.
TEST(NetworkInterfaceOnWindows, ManyInterfacesAreAllListed) {
  FakeNetwork net;
  for (int i = 0; i < 60; ++i) net.Interfaces.push_back({"127.0.0.1", "255.0.0.0", LOOP});
  net.Interfaces.push_back({"10.1.2.3", "255.255.255.0", UP});
  EXPECT_EQ("10.1.2.3", Text(N::GetIP()));
}

TEST(NetworkInterfaceOnWindows, HardwareAddressAndGatewayOfTheOwnAdapter) {
  FakeNetwork net;
  net.Interfaces = {{"192.168.1.20", "255.255.255.0", UP}};
  net.AdapterList = {{"10.0.0.1", {1, 2, 3, 4, 5, 6}, "10.0.0.254"},
                     {"192.168.1.20", {0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xEF}, "192.168.1.1"}};
  // true separates the bytes with colons, giving 17 characters; false gives 12 hex digits.
  EXPECT_EQ("00:1A:2B:C3:D4:EF", Text(N::GetMAC(true)));
  EXPECT_EQ("001A2BC3D4EF", Text(N::GetMAC(false, "eth7")));
  EXPECT_EQ("192.168.1.1", Text(N::GetGateway()));
  // The own address as a neighbour's is the own adapter's.
  EXPECT_EQ("00:1A:2B:C3:D4:EF", Text(N::GetMACFromIP("localhost")));
  EXPECT_EQ("00:1A:2B:C3:D4:EF", Text(N::GetMACFromIP("127.0.0.1")));

  net.AdapterList[1].Gateway = "0.0.0.0";
  EXPECT_EQ(nullptr, N::GetGateway());
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, Code());

  // No adapter carries the own address.
  net.AdapterList.pop_back();
  EXPECT_EQ(nullptr, N::GetMAC(true));
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, Code());
  // With only loopback there is no own address, so no adapter can be matched.
  net.Interfaces = {{"127.0.0.1", "255.0.0.0", LOOP}};
  EXPECT_EQ(nullptr, N::GetMAC(true));
}

TEST(NetworkInterfaceOnWindows, NeighboursAnswerARP) {
  FakeNetwork net;
  net.Neighbours = {{"192.168.1.9", {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03}}};
  EXPECT_EQ("AA:BB:CC:01:02:03", Text(N::GetMACFromIP("192.168.1.9")));
  // The same neighbour, given as an INADDR number instead of text, gets the same answer.
  EXPECT_EQ("AA:BB:CC:01:02:03", Text(N::GetMACFromIP(N::INADDR{0xC0A80109})));
  // A request that fails gives nothing, never bytes the failed call left behind.
  E::OK();
  EXPECT_EQ(nullptr, N::GetMACFromIP("192.168.1.10"));
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, Code());
  // Text that is not a dotted address fails with the same code as a neighbour that does not
  // answer.
  EXPECT_EQ(nullptr, N::GetMACFromIP("300.1.1.1"));
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, Code());
}

// sent defaults to true; cases that leave it false fail before any echo request, which shows as
// EchoTimeout still 0, while every request that is sent carries a time-out of 1000.
TEST(NetworkInterfaceOnWindows, PingSucceedsOnlyOnAnEchoOfItsRequest) {
  const struct {
    const char* name;
    const char* host;
    FakeNetwork::Echo answer;
    bool ok;
    E::ErrNo code;
    bool sent = true;
  } cases[] = {
      {"echoed", "192.168.1.9", FakeNetwork::REPLY, true, 0},
      {"no reply", "192.168.1.9", FakeNetwork::NO_REPLY, false, E::IO_TIMEOUT_ERROR},
      {"unreachable", "192.168.1.9", FakeNetwork::UNREACHABLE, false, E::SOCK_ERROR_GENERAL},
      {"from another host", "192.168.1.9", FakeNetwork::FROM_ELSEWHERE, false, E::SOCK_ERROR_GENERAL},
      {"other data", "192.168.1.9", FakeNetwork::OTHER_DATA, false, E::SOCK_ERROR_GENERAL},
      // Dotted addresses only.
      {"host name", "printer.local", FakeNetwork::REPLY, false, E::SOCK_ERROR_GENERAL, false},
      {"no address", "1.2.3.400", FakeNetwork::REPLY, false, E::SOCK_ERROR_GENERAL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNetwork net;
    net.Answer = c.answer;
    E::OK();
    EXPECT_EQ(c.ok, N::Ping(c.host));
    EXPECT_EQ(c.code, Code()) << Context();
    // Every echo handle opened by Ping was closed again, on failure as well as on success.
    EXPECT_EQ(0u, net.EchoHandlesOpen);
    EXPECT_EQ(c.sent ? 1000u : 0u, net.EchoTimeout);
  }
}

// Each setter refuses and sets SOCK_CONFIGURE_ERROR with a context naming the setter; Configure
// with an IP set reports the SetIP context.
TEST(NetworkInterfaceOnWindows, SettingsAreNotChangedFromHere) {
  const struct {
    const char* context;
    bool (*set)();
  } cases[] = {
      {"SetIP: no implementado", [] { return N::SetIP("10.0.0.2", nullptr); }},
      {"SetMask: no implementado", [] { return N::SetMask("255.0.0.0", nullptr); }},
      {"SetBCast: no implementado", [] { return N::SetBcast("10.255.255.255", nullptr); }},
      {"SetGateway: no implementado", [] { return N::SetGateway("10.0.0.1", nullptr); }},
      {"SetKeepAliveTime: no implementado", [] { return N::SetKeepAliveTime(10u); }},
      {"SetIP: no implementado", [] {
         N::NetworkParams p{};
         std::strcpy(p.IP, "10.0.0.2");
         std::strcpy(p.Mask, "255.0.0.0");
         return N::Configure(&p);
       }},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.set()) << c.context;
    EXPECT_EQ(E::SOCK_CONFIGURE_ERROR, Code());
    EXPECT_EQ(c.context, Context());
  }
}

// The machine's own answers: whatever interface Wine reports, a socket can be bound to its
// address, and its adapter has a hardware address.
TEST(NetworkInterfaceOnWindows, TheMachinesOwnAddressIsOneOfItsOwn) {
  const char* own = N::GetIP();
  // Skipped rather than failed on a machine with only loopback, since then there is no own address
  // to check.
  if (own == nullptr) GTEST_SKIP() << "no interface besides loopback: " << Context();
  const std::string address = own;
  SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_NE(INVALID_SOCKET, s);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ASSERT_EQ(1, inet_pton(AF_INET, address.c_str(), &a.sin_addr));
  // bind succeeds only for an address of this machine, which proves GetIP did not invent one.
  EXPECT_EQ(0, bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a)) << WSAGetLastError();
  closesocket(s);
  EXPECT_NE(nullptr, N::GetMask());
  const char* mac = N::GetMAC(true);
  ASSERT_NE(nullptr, mac) << Context();
  // Six bytes as two hex digits each plus five colons make 17 characters.
  EXPECT_EQ(17u, std::strlen(mac));
}

// The system's own echo service answers for the loopback address.
TEST(NetworkInterfaceOnWindows, LoopbackAnswersAPing) { EXPECT_TRUE(N::Ping("127.0.0.1")) << Context(); }

}  // namespace
