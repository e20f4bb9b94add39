// Sockets on WinSock against real peers on loopback: what the Windows build adds to the portable
// socket tests (tests/sorn/network_test.cpp, which run here too): WinSock's start-up and error
// texts, the options every socket gets, refused connections and ports in use, and datagrams.
#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace E = Sorn::Error;
namespace N = Sorn::Network;
using Sorn::Byte;
using Sorn::DatagramSocket;
using Sorn::StreamSocket;

namespace {

constexpr N::INADDR LOOPBACK = 0x7F000001;

std::string Context() { return E::GetLastError().Context; }
E::ErrNo Code() { return E::GetLastError().Error; }

SOCKET Handle(int descriptor) { return static_cast<SOCKET>(static_cast<INT_PTR>(descriptor)); }

N::PORT BoundPort(int descriptor) {
  sockaddr_in a{};
  int size = sizeof a;
  if (getsockname(Handle(descriptor), reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

// Some options come back in fewer bytes than an int: the rest stays 0.
int IntOption(int descriptor, int level, int option) {
  int value = 0;
  int size = sizeof value;
  EXPECT_EQ(0, getsockopt(Handle(descriptor), level, option, reinterpret_cast<char*>(&value), &size));
  return value;
}

unsigned Write(Sorn::Driver::Generic& d, const std::string& s, unsigned timeout = 1000) {
  return d.WriteBuffer(reinterpret_cast<const Byte*>(s.data()), static_cast<unsigned>(s.size()), timeout);
}

std::string Read(Sorn::Driver::Generic& d, unsigned size, unsigned timeout = 2000) {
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

// A listener, a client connected to it and the server end of that connection.
struct Connection {
  StreamSocket listener, client, server;
  N::INADDR peer = 0;
  N::PORT peerPort = 0;

  void Make() {
    ASSERT_TRUE(listener.Open(0));
    ASSERT_TRUE(listener.Listen());
    ASSERT_TRUE(client.Open(0));
    ASSERT_TRUE(client.Connect(LOOPBACK, listener.GetLocalPort(), 2000)) << Context();
    ASSERT_TRUE(listener.Accept(peer, peerPort, 2000, server)) << Context();
  }
};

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
  // Small writes travel one by one, each answered before the next goes.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(1u, Write(c.client, "?"));
    ASSERT_EQ("?", Read(c.server, 1));
    ASSERT_EQ(1u, Write(c.server, "!"));
    ASSERT_EQ("!", Read(c.client, 1));
  }
}

TEST(StreamSocketOnWindows, RefusedConnectionFailsWithItsText) {
  // A port bound but not listening: nobody else can take it while the test holds it.
  StreamSocket holder, s;
  ASSERT_TRUE(holder.Open(0));
  ASSERT_TRUE(s.Open(0));
  // Told as a refusal, not as the time-out running out.
  EXPECT_FALSE(s.Connect(LOOPBACK, holder.GetLocalPort(), 30000));
  EXPECT_TRUE(Code() == E::SOCK_SELECT_ERROR || Code() == E::SOCK_ERROR_CONNECT) << Code();
  EXPECT_EQ("Connection refused", Context());
}

TEST(StreamSocketOnWindows, BindToAPortInUseFailsAndLeavesTheSocketClosed) {
  StreamSocket first, second;
  ASSERT_TRUE(first.Open(0));
  ASSERT_TRUE(first.Listen());
  EXPECT_FALSE(second.Open(first.GetLocalPort()));
  EXPECT_EQ(E::SOCK_BIND_ERROR, Code());
  EXPECT_EQ("Address already in use", Context());
  EXPECT_FALSE(second.IsOpen());
  // The listener still has its port and its clients.
  StreamSocket client, accepted;
  N::INADDR peer = 0;
  N::PORT port = 0;
  ASSERT_TRUE(client.Open(0));
  ASSERT_TRUE(client.Connect(LOOPBACK, first.GetLocalPort(), 2000)) << Context();
  EXPECT_TRUE(first.Accept(peer, port, 2000, accepted)) << Context();
}

TEST(StreamSocketOnWindows, UnknownHostIsAnError) {
  E::OK();
  EXPECT_EQ(0u, N::FromString("no-such-host.invalid"));
  EXPECT_EQ(E::SOCK_ERROR_GENERAL, Code());
  EXPECT_NE("", Context());
}

TEST(DatagramSocketOnWindows, SendReceiveAndAnswer) {
  DatagramSocket a, b;
  ASSERT_TRUE(a.Open(0));
  ASSERT_TRUE(b.Open(0));
  const N::PORT aPort = BoundPort(a.GetDescriptor()), bPort = BoundPort(b.GetDescriptor());
  EXPECT_NE(0, IntOption(a.GetDescriptor(), SOL_SOCKET, SO_BROADCAST));

  a.SetRemoteAddress(LOOPBACK, bPort);
  EXPECT_EQ(4u, Write(a, "ping"));
  EXPECT_EQ("ping", Read(b, 16)) << Context();

  // The sender becomes the peer: the answer needs no address.
  N::INADDR address = 0;
  N::PORT port = 0;
  ASSERT_TRUE(b.GetRemoteAddress(address, port));
  EXPECT_EQ(LOOPBACK, address);
  EXPECT_EQ(aPort, port);
  EXPECT_EQ(4u, Write(b, "pong"));
  EXPECT_EQ("pong", Read(a, 16)) << Context();

  // An empty datagram is read as 0 bytes without an error.
  Byte none[1];
  EXPECT_EQ(0u, a.WriteBuffer(none, 0, 1000));
  E::SetWithContext(E::IO_READ_ERROR, "before");
  EXPECT_EQ("", Read(b, 16));
  EXPECT_EQ(0u, Code());

  // A longer datagram is cut to the buffer, as on POSIX.
  EXPECT_EQ(10u, Write(a, "0123456789"));
  EXPECT_EQ("012", Read(b, 3));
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
  EXPECT_EQ("MultipleAccept SOCK_SELECT_ERROR 2", Lines()[0].text);
}

}  // namespace
