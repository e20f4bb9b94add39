// Sockets on POSIX against real peers on the loopback interface: the system's error texts, a
// listener of the system's own, and the ports the system reports.
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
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

unsigned Write(Sorn::Driver::Generic& d, const std::string& s, unsigned timeout = 1000) {
  return d.WriteBuffer(reinterpret_cast<const Byte*>(s.data()), static_cast<unsigned>(s.size()), timeout);
}

N::PORT BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

TEST(StreamSocket, ConnectToClosedPortIsRefused) {
  // A port bound but not listening: nobody else can take it while the test holds it.
  StreamSocket holder;
  ASSERT_TRUE(holder.Open(0));
  StreamSocket s;
  ASSERT_TRUE(s.Open(0));
  EXPECT_FALSE(s.Connect(LOOPBACK, holder.GetLocalPort(), 2000));
  EXPECT_TRUE(Code() == E::SOCK_SELECT_ERROR || Code() == E::SOCK_ERROR_CONNECT) << Code();
  EXPECT_EQ(std::strerror(ECONNREFUSED), Context());
}

TEST(StreamSocket, ConnectTimesOutOnFullBacklog) {
  // A listener that never accepts and queues one connection: later handshakes get no answer.
  const int l = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(l, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(LOOPBACK);
  ASSERT_EQ(0, bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a));
  ASSERT_EQ(0, listen(l, 0));
  const N::PORT port = BoundPort(l);

  std::vector<std::unique_ptr<StreamSocket>> clients;
  bool timedOut = false;
  for (int i = 0; i < 4 && !timedOut; ++i) {
    clients.push_back(std::make_unique<StreamSocket>());
    ASSERT_TRUE(clients.back()->Open(0));
    timedOut = !clients.back()->Connect(LOOPBACK, port, 300);
  }
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
  EXPECT_EQ("select", Context());
  close(l);
}

TEST(StreamSocket, BindToPortInUseFails) {
  StreamSocket first, second;
  ASSERT_TRUE(first.Open(0));
  ASSERT_TRUE(first.Listen());
  EXPECT_FALSE(second.Open(first.GetLocalPort()));
  EXPECT_EQ(E::SOCK_BIND_ERROR, Code());
  EXPECT_EQ(std::strerror(EADDRINUSE), Context());
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(0u, second.GetLocalPort());
}

int NoDelay(int fd) {
  int value = -1;
  socklen_t size = sizeof value;
  if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size) != 0) return -1;
  return value;
}

TEST(StreamSocket, ConnectedEndsSendSmallWritesAtOnce) {
  // A printer's ACK followed by the next frame must not wait for a delayed acknowledgement.
  StreamSocket listener, client, server;
  ASSERT_TRUE(listener.Open(0));
  ASSERT_TRUE(listener.Listen());
  ASSERT_TRUE(client.Open(0));
  ASSERT_TRUE(client.Connect(LOOPBACK, listener.GetLocalPort(), 2000));
  N::INADDR peer = 0;
  N::PORT peerPort = 0;
  ASSERT_TRUE(listener.Accept(peer, peerPort, 2000, server));
  EXPECT_EQ(1, NoDelay(client.GetDescriptor()));
  EXPECT_EQ(1, NoDelay(server.GetDescriptor()));
}

TEST(DatagramSocket, SendReceiveAndAnswer) {
  DatagramSocket a, b;
  ASSERT_TRUE(a.Open(0));
  ASSERT_TRUE(b.Open(0));
  const N::PORT aPort = BoundPort(a.GetDescriptor()), bPort = BoundPort(b.GetDescriptor());

  a.SetRemoteAddress(LOOPBACK, bPort);
  EXPECT_EQ(4u, Write(a, "ping"));
  Byte buffer[16];
  ASSERT_EQ(4u, b.ReadBuffer(buffer, sizeof buffer, 2000)) << Context();
  EXPECT_EQ("ping", std::string(reinterpret_cast<char*>(buffer), 4));

  // The sender becomes the peer: the answer needs no address.
  N::INADDR address = 0;
  N::PORT port = 0;
  ASSERT_TRUE(b.GetRemoteAddress(address, port));
  EXPECT_EQ(LOOPBACK, address);
  EXPECT_EQ(aPort, port);
  EXPECT_EQ(4u, Write(b, "pong"));
  ASSERT_EQ(4u, a.ReadBuffer(buffer, sizeof buffer, 2000)) << Context();
  EXPECT_EQ("pong", std::string(reinterpret_cast<char*>(buffer), 4));

  // An empty datagram is read as 0 bytes without an error.
  EXPECT_EQ(0u, a.WriteBuffer(buffer, 0, 1000));
  E::SetWithContext(E::IO_READ_ERROR, "before");
  EXPECT_EQ(0u, b.ReadBuffer(buffer, sizeof buffer, 2000));
  EXPECT_EQ(0u, Code());

  // A longer datagram is cut to the buffer.
  EXPECT_EQ(10u, Write(a, "0123456789"));
  EXPECT_EQ(3u, b.ReadBuffer(buffer, 3, 2000));
  EXPECT_EQ("012", std::string(reinterpret_cast<char*>(buffer), 3));
}

}  // namespace
