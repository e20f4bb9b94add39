// Sockets on POSIX against a listener of the system's own that never accepts.
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "sorn/stream_test_util.h"

namespace E = Sorn::Error;
namespace N = Sorn::Network;
using Sorn::StreamSocket;

namespace {

using namespace StreamTestUtil;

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
  ASSERT_TRUE(client.Connect(LOOPBACK, listener.GetLocalPort(), EVENT_WAIT));
  N::INADDR peer = 0;
  N::PORT peerPort = 0;
  ASSERT_TRUE(listener.Accept(peer, peerPort, EVENT_WAIT, server));
  EXPECT_EQ(1, NoDelay(client.GetDescriptor()));
  EXPECT_EQ(1, NoDelay(server.GetDescriptor()));
}

}  // namespace
