// Sockets on WinSock against real peers on loopback: what the Windows build adds to the portable
// socket tests (tests/sorn/network_test.cpp, which run here too): WinSock's start-up and error
// texts, the options every socket gets, host names, datagrams that found no listener, and the
// identifier of the network code's debug lines.
#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <sorn/windows/windows_system.h>

#include <ws2tcpip.h>

#include <string>
#include <vector>

#include "sorn/stream_test_util.h"

namespace E = Sorn::Error;
namespace N = Sorn::Network;
using Sorn::Byte;
using Sorn::DatagramSocket;
using Sorn::StreamSocket;

namespace {

using namespace StreamTestUtil;

SOCKET Handle(int descriptor) { return static_cast<SOCKET>(static_cast<INT_PTR>(descriptor)); }

// Some options come back in fewer bytes than an int: the rest stays 0.
int IntOption(int descriptor, int level, int option) {
  int value = 0;
  int size = sizeof value;
  EXPECT_EQ(0, getsockopt(Handle(descriptor), level, option, reinterpret_cast<char*>(&value), &size));
  return value;
}

std::string Read(Sorn::Driver::Generic& d, unsigned size, unsigned timeout = EVENT_WAIT) {
  std::vector<Byte> buffer(size);
  const unsigned n = d.ReadBuffer(buffer.data(), size, timeout);
  return std::string(reinterpret_cast<const char*>(buffer.data()), n);
}

TEST(WinSock, ErrorTextsComeFromTheTable) {
  const struct {
    unsigned code;
    const char* text;
  } cases[] = {
      {0, "No description."},
      {10004, "Interrupted system call"},
      {10035, "Operation would block"},
      {10054, "Conection reset by peer"},
      {10059, "Too many references:can't splice"},
      {10061, "Connection refused"},
      {10071, "Too many levels of remote in path"},
      {10093, "Winsock is not initialized"},
      {11004, "Valid name,no data record of requested type"},
      // Codes without a row.
      {10090, "Error desconocido"},
      {10072, "Error desconocido"},
      {1, "Error desconocido"},
      {0xFFFFFFFFu, "Error desconocido"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.text, N::Detail::SocketErrorText(c.code)) << c.code;
}

TEST(WinSock, StartedUnderTheSystemWideMutexSocketInit) {
  StreamSocket first, second;
  ASSERT_TRUE(first.Open(0)) << Context();
  ASSERT_TRUE(second.Open(0)) << Context();
  // The start-up lock is the kernel's named mutex, so that other processes serialise with us.
  const HANDLE named = OpenMutexA(SYNCHRONIZE, FALSE, "SocketInit");
  ASSERT_NE(nullptr, named);
  CloseHandle(named);
}

TEST(StreamSocketOnWindows, EverySocketSendsSmallWritesAtOnceAndIsNotInherited) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(c.Make());
  const struct {
    const char* name;
    StreamSocket& socket;
  } sockets[] = {{"listener", c.listener}, {"client", c.client}, {"accepted", c.server}};
  for (const auto& s : sockets) {
    SCOPED_TRACE(s.name);
    const int d = s.socket.GetDescriptor();
    EXPECT_EQ(1, IntOption(d, IPPROTO_TCP, TCP_NODELAY));
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(Handle(d)), &flags));
    EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT);
  }
  EXPECT_NE(0, IntOption(c.client.GetDescriptor(), SOL_SOCKET, SO_KEEPALIVE));
  DatagramSocket datagrams;
  ASSERT_TRUE(datagrams.Open(0));
  EXPECT_NE(0, IntOption(datagrams.GetDescriptor(), SOL_SOCKET, SO_BROADCAST));
  // Small writes travel one by one, each answered before the next goes.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(1u, Write(c.client, "?"));
    ASSERT_EQ("?", Read(c.server, 1));
    ASSERT_EQ(1u, Write(c.server, "!"));
    ASSERT_EQ("!", Read(c.client, 1));
  }
}

TEST(StreamSocketOnWindows, UnknownHostIsAnError) {
  E::OK();
  EXPECT_EQ(0u, N::FromString("no-such-host.invalid"));
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, Code());
  EXPECT_NE("", Context());
}

TEST(DatagramSocketOnWindows, ADatagramThatFoundNoListenerDoesNotFailTheNextRead) {
  DatagramSocket a, gone;
  ASSERT_TRUE(a.Open(0));
  ASSERT_TRUE(gone.Open(0));
  const N::PORT closed = BoundPort(gone.GetDescriptor());
  ASSERT_TRUE(gone.Close());
  a.SetRemoteAddress(LOOPBACK, closed);
  EXPECT_EQ(4u, Write(a, "lost"));
  // Whatever the network answers, a read only waits for a datagram.
  EXPECT_EQ("", Read(a, 16, 200));
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
}

// The system's set of sockets to wait on holds 64: more listeners fail at once rather than leave
// the ones past 64 unwatched; 64 are waited on.
TEST(StreamSocketOnWindows, MultipleAcceptWatchesAtMost64Listeners) {
  std::vector<StreamSocket> listeners(65);
  std::vector<StreamSocket*> sockets;
  for (StreamSocket& l : listeners) {
    ASSERT_TRUE(l.Open(0) && l.Listen()) << Context();
    sockets.push_back(&l);
  }
  StreamSocket client, accepted;
  ASSERT_TRUE(client.Open(0));
  ASSERT_TRUE(client.Connect(LOOPBACK, listeners[63].GetLocalPort(), EVENT_WAIT)) << Context();
  N::INADDR peer = 0;
  N::PORT port = 0;
  unsigned count = 65;
  EXPECT_FALSE(StreamSocket::MultipleAccept(sockets.data(), count, peer, port, EVENT_WAIT, accepted));
  EXPECT_EQ(E::SOCK_SELECT_ERROR, Code());
  count = 64;
  ASSERT_TRUE(StreamSocket::MultipleAccept(sockets.data(), count, peer, port, EVENT_WAIT, accepted)) << Context();
  EXPECT_EQ(63u, count);
}

// The debug lines of the network code.
struct Line {
  unsigned module;
  std::string id, text;
};
std::vector<Line>& Lines() {
  static std::vector<Line> lines;
  return lines;
}
void Collect(const Sorn::Types::Date&, const Sorn::Types::Time&, unsigned module, const char* id, const char* text) {
  Lines().push_back({module, id, text});
}

TEST(NetworkTrace, LinesCarryTheIdentifierNetwork) {
  Sorn::Debug::TransportCustom transport;
  transport.SetCallback(&Collect);
  Sorn::Debug::Transport* previous = Sorn::Debug::Control::GetCurrentTransport();
  Sorn::Debug::Control::SetCurrentTransport(&transport);
  Sorn::Debug::Control::EnableModule(Sorn::Debug::IO);
  Lines().clear();

  StreamSocket closed, accepted;
  StreamSocket* sockets[] = {&closed};
  unsigned count = 1;
  N::INADDR peer = 0;
  N::PORT port = 0;
  EXPECT_FALSE(StreamSocket::MultipleAccept(sockets, count, peer, port, 10, accepted));

  Sorn::Debug::Control::DisableModule(Sorn::Debug::IO);
  Sorn::Debug::Control::SetCurrentTransport(previous);
  ASSERT_EQ(1u, Lines().size());
  EXPECT_EQ(3u, Lines()[0].module);
  EXPECT_EQ("Network", Lines()[0].id);
  // Nothing to wait on: the system refuses the empty set.
  EXPECT_EQ("MultipleAccept SOCK_SELECT_ERROR 1, Error 10022 (Invalid Argument)", Lines()[0].text);
}

}  // namespace
