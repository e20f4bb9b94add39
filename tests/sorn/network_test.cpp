// Sockets against real peers on the loopback interface; nothing here leaves 127.0.0.0/8.
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/thread.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sorn/stream_test_util.h"

namespace E = Sorn::Error;
namespace N = Sorn::Network;
using Sorn::Byte;
using Sorn::DatagramSocket;
using Sorn::StreamSocket;
using Sorn::Constants::WAIT_FOREVER;

namespace {

using namespace StreamTestUtil;

// Each of these context texts is a full function signature, and Context() is compared to it
// verbatim. A change to a parameter type or to the virtual or static qualifier of that method
// changes the text these tests expect.
constexpr const char* STREAM_WRITE =
    "virtual unsigned int Sorn::StreamSocket::WriteBufferImplementation(const unsigned char*, unsigned int, "
    "unsigned int)";
constexpr const char* STREAM_READ =
    "virtual unsigned int Sorn::StreamSocket::ReadBufferImplementation(unsigned char*, unsigned int, unsigned int)";
constexpr const char* DATAGRAM_READ =
    "virtual unsigned int Sorn::DatagramSocket::ReadBufferImplementation(unsigned char*, unsigned int, unsigned "
    "int)";
// ACCEPT is the context of a timed-out single Accept. MULTIPLE_ACCEPT is the context both when
// MultipleAccept times out and when it has no open listener to wait on.
constexpr const char* ACCEPT =
    "bool Sorn::StreamSocket::Accept(Sorn::Network::INADDR&, Sorn::Network::PORT&, unsigned int, "
    "Sorn::StreamSocket&)";
constexpr const char* MULTIPLE_ACCEPT =
    "static bool Sorn::StreamSocket::MultipleAccept(Sorn::StreamSocket**, unsigned int&, Sorn::Network::INADDR&, "
    "Sorn::Network::PORT&, unsigned int, Sorn::StreamSocket&)";

// Reads exactly n bytes (or what comes before a failure).
std::string ReadExactly(Sorn::Driver::Generic& d, std::size_t n, unsigned timeout = EVENT_WAIT) {
  // The result grows by whatever each read returns, so reads that come back short are joined until
  // n bytes are collected.
  std::string got;
  std::vector<Byte> buffer(65536);
  while (got.size() < n) {
    // Each request is capped at the buffer size, so the cast to unsigned cannot truncate. For
    // example, n = 100000 asks for 65536 first and then at most the 34464 still missing.
    const unsigned want = static_cast<unsigned>(std::min(buffer.size(), n - got.size()));
    const unsigned r = d.ReadBuffer(buffer.data(), want, timeout);
    // A zero return (time-out, close or error) ends the loop, so the result can be shorter than n.
    // The error code and context are left as ReadBuffer set them, and callers check them with
    // Code() and Context().
    if (r == 0) break;
    got.append(reinterpret_cast<const char*>(buffer.data()), r);
  }
  return got;
}

class StreamSocketTest : public ::testing::Test {
 protected:
  // A fatal failure inside Make stops SetUp, and gtest then skips the test body, so no test runs
  // on a half-made connection.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(c.Make()); }
  Connection c;
};

// ---------------------------------------------------------------------------------------------

TEST(NetworkAddress, TextsToAddresses) {
  struct Case {
    const char* text;
    N::INADDR address;
    E::ErrNo code;
  } cases[] = {
      {"192.168.0.1", 0xC0A80001u, 0},
      {"127.0.0.1", LOOPBACK, 0},
      {"0.0.0.0", 0, 0},
      {"255.255.255.255", 0xFFFFFFFFu, 0},
      {"localhost", LOOPBACK, 0},
      // Dotted texts that are no address: an error, never the broadcast address.
      {"999.1.1.1", 0, E::SOCK_ERROR_GENERAL},
      {"1.2.3.256", 0, E::SOCK_ERROR_GENERAL},
      {"1..2.3", 0, E::SOCK_ERROR_GENERAL},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // Calling OK first keeps a code left by an earlier failing case out of the check for this one.
    E::OK();
    EXPECT_EQ(k.address, N::FromString(k.text));
    EXPECT_EQ(k.code, Code());
    if (k.code == 0 && std::strcmp(k.text, "localhost") != 0) {
      EXPECT_STREQ(k.text, N::ToString(k.address));
    }
  }
}

// Null and empty texts return 0 without touching the error. Unlike an invalid dotted text, which
// sets SOCK_ERROR_GENERAL, they keep the preset code and its context "before".
TEST(NetworkAddress, NullOrEmptyTextLeavesTheErrorAlone) {
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    E::SetWithContext(E::IO_READ_ERROR, "before");
    EXPECT_EQ(0u, N::FromString(text));
    EXPECT_EQ(E::IO_READ_ERROR, Code());
    EXPECT_EQ("before", Context());
  }
}

TEST(NetworkAddress, IsIP) {
  struct Case {
    const char* text;
    bool ip;
  } cases[] = {
      {"1.2.3.4", true},     {"999.1.1.1", true}, {"1..2.3", true}, {"1.2.3", false},  {"1.2.3.4.5", false},
      {"a.b.c.d", false},    {"1.2.3.4 ", false}, {"", false},      {nullptr, false},  {"localhost", false},
  };
  for (const Case& k : cases) EXPECT_EQ(k.ip, N::IsIP(k.text)) << (k.text ? k.text : "(null)");
}

// ---------------------------------------------------------------------------------------------

// A socket opened only to connect has no port until it connects; then it has the one the peer sees.
TEST(StreamSocketOpenToConnect, TakesItsPortWhenConnecting) {
  StreamSocket listener, client, server;
  // Port 0 lets the system pick one. The listener's real port is read back with GetLocalPort
  // before connecting.
  ASSERT_TRUE(listener.Open(0));
  ASSERT_TRUE(listener.Listen());
  ASSERT_TRUE(client.OpenToConnect());
  EXPECT_TRUE(client.IsOpen());
  EXPECT_EQ(0u, client.GetLocalPort());
  ASSERT_TRUE(client.Connect(LOOPBACK, listener.GetLocalPort(), EVENT_WAIT)) << Context();
  N::INADDR peer = 0;
  N::PORT peerPort = 0;
  ASSERT_TRUE(listener.Accept(peer, peerPort, EVENT_WAIT, server)) << Context();
  EXPECT_NE(0u, client.GetLocalPort());
  // Once connected, the client's local port is exactly the port that Accept reported for the peer.
  EXPECT_EQ(client.GetLocalPort(), peerPort);
  EXPECT_EQ(2u, Write(client, "ok"));
  EXPECT_EQ("ok", ReadExactly(server, 2));
}

TEST_F(StreamSocketTest, ConnectAcceptAndExchange) {
  EXPECT_EQ(LOOPBACK, c.peer);
  EXPECT_EQ(c.client.GetLocalPort(), c.peerPort);
  EXPECT_EQ(LOOPBACK, c.client.GetLocalIP());
  EXPECT_TRUE(c.server.OK());
  EXPECT_GE(c.server.GetDescriptor(), 0);

  EXPECT_EQ(5u, Write(c.client, "hello"));
  EXPECT_EQ("hello", ReadExactly(c.server, 5));
  EXPECT_EQ(0u, Code());
  // A successful read also leaves a context behind: code 0 with "ReadBuffer".
  EXPECT_EQ("ReadBuffer", Context());

  // Both directions, one byte at a time too.
  EXPECT_TRUE(c.server.WriteByte('!', EVENT_WAIT));
  Byte b = 0;
  EXPECT_TRUE(c.client.ReadByte(b, EVENT_WAIT));
  EXPECT_EQ('!', b);

  // Writing zero bytes returns 0 without an error code. Only the context differs by platform.
  EXPECT_EQ(0u, c.client.WriteBuffer(reinterpret_cast<const Byte*>("x"), 0, 1000));
  EXPECT_EQ(0u, Code());
#if defined(_WIN32)
  EXPECT_EQ("WriteBuffer", Context());
#else
  EXPECT_EQ("WriteBuffer (zero bytes)", Context());
#endif
}

TEST_F(StreamSocketTest, PeekSeesWaitingBytesOnly) {
  EXPECT_EQ(0u, c.server.Peek());
  EXPECT_EQ(3u, Write(c.client, "abc"));
  ASSERT_TRUE(c.server.WaitReadable(EVENT_WAIT)) << Context();
  // Peek gives 1, not 3, while three bytes wait. It tells whether something is waiting, not how
  // much, and it consumes nothing, because all three bytes are still read afterwards.
  EXPECT_EQ(1u, c.server.Peek());
  EXPECT_EQ("abc", ReadExactly(c.server, 3));
}

TEST_F(StreamSocketTest, ReadWithoutDataTimesOut) {
  // A zero time-out and a short one fail in the same way, and neither harms the connection.
  for (unsigned timeout : {0u, 50u}) {
    SCOPED_TRACE(timeout);
    Byte buffer[4];
    EXPECT_EQ(0u, c.server.ReadBuffer(buffer, sizeof buffer, timeout));
    EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
    EXPECT_EQ(STREAM_READ, Context());
  }
  // Bytes that arrive later are still read whole.
  EXPECT_EQ(2u, Write(c.client, "ok"));
  EXPECT_EQ("ok", ReadExactly(c.server, 2, WAIT_FOREVER));
}

TEST_F(StreamSocketTest, PartialWritesAndWriteTimeOut) {
  // The peer reads nothing: a large write takes what fits and says so, the next ones time out.
  std::string pattern(32u << 20, '\0');
  // Byte i is i*7 + i/251, truncated to a char. The i/251 term breaks the period of 256 that i*7
  // alone would have, so a block that is repeated or shifted fails the comparison. For example, i
  // = 251 gives 1758, which is stored as 222.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 7 + i / 251);
  std::size_t sent = 0;
  // The 32 MiB pattern is larger than what the socket can buffer while the peer does not read, so
  // this first write can only be partial.
  const unsigned first = Write(c.client, pattern, 100);
  ASSERT_GT(first, 0u);
  ASSERT_LT(first, pattern.size());
  sent += first;
  unsigned n = 0;
  // Each further write offers the whole remainder with a 20 ms time-out, and the loop runs until
  // one returns 0. n keeps the last result, so the assertion below fails if all 64 writes
  // succeeded.
  for (int i = 0; i < 64 && (n = c.client.WriteBuffer(reinterpret_cast<const Byte*>(pattern.data() + sent),
                                                      static_cast<unsigned>(pattern.size() - sent), 20)) != 0;
       ++i)
    sent += n;
  ASSERT_EQ(0u, n);
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
  EXPECT_EQ(STREAM_WRITE, Context());

  // Exactly the bytes counted as written arrive, in order.
  const std::string got = ReadExactly(c.server, sent);
  ASSERT_EQ(sent, got.size());
  EXPECT_TRUE(got == pattern.substr(0, sent));
  Byte extra;
  // A zero-time-out read of one more byte must time out. This shows that a write which returned 0
  // put no uncounted bytes on the wire.
  EXPECT_EQ(0u, c.server.ReadBuffer(&extra, 1, 0));
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
}

TEST_F(StreamSocketTest, PeerThatCloses) {
  EXPECT_EQ(4u, Write(c.server, "last"));
  ASSERT_TRUE(c.server.Close());
  // After Close, the socket reports itself closed and its descriptor is -1.
  EXPECT_FALSE(c.server.IsOpen());
  EXPECT_EQ(-1, c.server.GetDescriptor());
  EXPECT_TRUE(c.server.Close());  // closing twice is harmless

  // What was sent before the close is still read, then the close itself.
  EXPECT_EQ("last", ReadExactly(c.client, 4));
  // With WAIT_FOREVER as well, the read returns at once. A closed peer is reported as
  // SOCK_CONNECTION_CLOSED, not waited on as missing data.
  for (unsigned timeout : {1000u, WAIT_FOREVER}) {
    Byte b;
    EXPECT_EQ(0u, c.client.ReadBuffer(&b, 1, timeout));
    EXPECT_EQ(E::SOCK_CONNECTION_CLOSED, Code());
    EXPECT_EQ("Socket closed", Context());
  }

  // Writing on: the peer answers with a reset and a write fails with an error, never a signal.
  unsigned n = 1;
  // n starts at 1 so the loop runs at least once. Up to 100 writes are allowed because writes
  // right after the peer's close can still succeed until its reset arrives.
  for (int i = 0; i < 100 && n != 0; ++i) n = Write(c.client, "more", WAIT_FOREVER);
  EXPECT_EQ(0u, n);
  EXPECT_EQ(E::IO_WRITE_ERROR, Code());
}

TEST(StreamSocket, ConnectToClosedPortIsRefused) {
  // A port bound but not listening: nobody else can take it while the test holds it.
  StreamSocket holder, s;
  // The holder is bound but never listens, so connecting to its port is refused.
  ASSERT_TRUE(holder.Open(0));
  ASSERT_TRUE(s.Open(0));
  // Told as a refusal with the system's text, never as the time-out running out.
  EXPECT_FALSE(s.Connect(LOOPBACK, holder.GetLocalPort(), 30000));
  // Either code passes, but the context must be the system's refusal text.
  EXPECT_TRUE(Code() == E::SOCK_SELECT_ERROR || Code() == E::SOCK_ERROR_CONNECT) << Code();
  EXPECT_STREQ(N::Detail::SocketErrorText(REFUSED), Context().c_str());
}

TEST(StreamSocket, BindToPortInUseFails) {
  StreamSocket first, second;
  ASSERT_TRUE(first.Open(0));
  ASSERT_TRUE(first.Listen());
  EXPECT_FALSE(second.Open(first.GetLocalPort()));
  EXPECT_EQ(E::SOCK_BIND_ERROR, Code());
  EXPECT_STREQ(N::Detail::SocketErrorText(IN_USE), Context().c_str());
  // A failed bind leaves the socket closed, with port 0.
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(0u, second.GetLocalPort());
  // The port stays the listener's.
  StreamSocket client, accepted;
  N::INADDR peer = 0;
  N::PORT port = 0;
  ASSERT_TRUE(client.Open(0));
  ASSERT_TRUE(client.Connect(LOOPBACK, first.GetLocalPort(), EVENT_WAIT)) << Context();
  EXPECT_TRUE(first.Accept(peer, port, EVENT_WAIT, accepted)) << Context();
}

TEST(StreamSocket, AcceptTimesOutWithoutClient) {
  StreamSocket listener, client;
  ASSERT_TRUE(listener.Open(0));
  ASSERT_TRUE(listener.Listen());
  N::INADDR peer = 1;
  N::PORT port = 1;
  for (unsigned timeout : {0u, 50u}) {
    EXPECT_FALSE(listener.Accept(peer, port, timeout, client));
    EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
    EXPECT_EQ(ACCEPT, Context());
  }
  // A failed Accept leaves the output socket unopened and the listener still open.
  EXPECT_FALSE(client.IsOpen());
  EXPECT_TRUE(listener.IsOpen());
}

TEST(StreamSocket, MultipleAcceptTakesTheListenerWithAClient) {
  StreamSocket closed, first, second, client, accepted;
  for (StreamSocket* s : {&first, &second}) {
    ASSERT_TRUE(s->Open(0));
    ASSERT_TRUE(s->Listen());
  }
  // The first entry was never opened, and MultipleAccept passes over it. count is read as the
  // number of entries to consider.
  StreamSocket* sockets[] = {&closed, &first, &second};
  unsigned count = 3;
  N::INADDR peer = 0;
  N::PORT peerPort = 0;
  EXPECT_FALSE(StreamSocket::MultipleAccept(sockets, count, peer, peerPort, 20, accepted));
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
  EXPECT_EQ(MULTIPLE_ACCEPT, Context());
  // When it times out, MultipleAccept leaves count unchanged.
  EXPECT_EQ(3u, count);

  ASSERT_TRUE(client.Open(0));
  ASSERT_TRUE(client.Connect(LOOPBACK, second.GetLocalPort(), EVENT_WAIT)) << Context();
  ASSERT_TRUE(StreamSocket::MultipleAccept(sockets, count, peer, peerPort, EVENT_WAIT, accepted)) << Context();
  // On success, count holds the index in sockets of the listener that accepted: 2, the second
  // listener, which the client connected to.
  EXPECT_EQ(2u, count);
  EXPECT_EQ(LOOPBACK, peer);
  EXPECT_EQ(client.GetLocalPort(), peerPort);
  EXPECT_EQ(2u, Write(client, "hi"));
  EXPECT_EQ("hi", ReadExactly(accepted, 2));

  // No open listener: nothing to wait on, it fails at once, also without a time-out.
  count = 1;
  EXPECT_FALSE(StreamSocket::MultipleAccept(sockets, count, peer, peerPort, WAIT_FOREVER, accepted));
  EXPECT_EQ(E::SOCK_SELECT_ERROR, Code());
  EXPECT_EQ(MULTIPLE_ACCEPT, Context());
}

TEST(StreamSocket, OperationsOnClosedSockets) {
  StreamSocket s, other;
  DatagramSocket d;
  Byte b[1] = {'x'};
  N::INADDR a = 0;
  N::PORT p = 0;
  struct Case {
    const char* name;
    // Every operation is wrapped to return bool, and byte-count calls count as success when they
    // return nonzero. One table then checks failure, code and context alike.
    std::function<bool()> op;
    E::ErrNo code;
    const char* context;
  } cases[] = {
      {"Connect", [&] { return s.Connect(LOOPBACK, 1, 100); }, E::IO_NOT_OPEN, "Connect while closed"},
      {"Listen", [&] { return s.Listen(); }, E::IO_NOT_OPEN, "Listen while closed"},
      {"Accept", [&] { return s.Accept(a, p, 100, other); }, E::SOCK_CONNECTION_CLOSED, "Accept"},
      {"Write", [&] { return s.WriteBuffer(b, 1, 100) != 0; }, E::IO_NOT_OPEN, "Write while closed"},
      {"Read", [&] { return s.ReadBuffer(b, 1, 100) != 0; }, E::IO_NOT_OPEN, "Read while closed"},
      {"UDP write", [&] { return d.WriteBuffer(b, 1, 100) != 0; }, E::IO_NOT_OPEN, "Write while closed"},
      {"UDP read", [&] { return d.ReadBuffer(b, 1, 100) != 0; }, E::IO_NOT_OPEN, "Read while closed"},
      {"UDP remote", [&] { return d.GetRemoteAddress(a, p); }, E::IO_NOT_OPEN, "GetRemoteAddress while closed"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_FALSE(k.op());
    EXPECT_EQ(k.code, Code());
    EXPECT_EQ(k.context, Context());
  }
  EXPECT_FALSE(s.OK());
  EXPECT_EQ(-1, s.GetDescriptor());
  EXPECT_EQ(0u, s.GetLocalPort());
  // Closing a socket that was never opened still returns true.
  EXPECT_TRUE(s.Close());
}

TEST_F(StreamSocketTest, BlockedReadShowsInTheThreadRegistry) {
  namespace TS = Sorn::ThreadState;
  // The ID is atomic because the reader thread stores it while this thread's loop reads it.
  std::atomic<unsigned> id{0};
  std::string got;
  std::thread reader([&] {
    TS::SetName("net-reader");
    id = TS::GetThread()->ID;
    // The 60000 ms time-out is what the registry entry is expected to show as its Parameter.
    got = ReadExactly(c.server, 1, 60000);
  });
  // Wait, within a bound, until the reader is seen waiting in its read.
  bool seen = false;
  // The deadline bounds the search, so a registry entry that never appears fails the test instead
  // of spinning forever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    for (TS::ThreadInfo* t = TS::GetThreadInfoFirst(); t != nullptr; t = TS::GetThreadInfoNext())
      if (id != 0 && t->ID == id && t->State == TS::READING && std::string(t->Text) == "TCP" &&
          t->Parameter == 60000)
        seen = true;
    std::this_thread::yield();
  }
  EXPECT_TRUE(seen);
  // This byte releases the reader whether or not it was seen, so join always returns. After join,
  // got can be read without a race.
  EXPECT_EQ(1u, Write(c.client, "!"));
  reader.join();
  EXPECT_EQ("!", got);
}

// ---------------------------------------------------------------------------------------------

TEST(DatagramSocket, SendReceiveAndAnswer) {
  DatagramSocket a, b;
  ASSERT_TRUE(a.Open(0));
  ASSERT_TRUE(b.Open(0));
  const N::PORT aPort = BoundPort(a.GetDescriptor()), bPort = BoundPort(b.GetDescriptor());

  a.SetRemoteAddress(LOOPBACK, bPort);
  EXPECT_EQ(4u, Write(a, "ping"));
  Byte buffer[16];
  ASSERT_EQ(4u, b.ReadBuffer(buffer, sizeof buffer, EVENT_WAIT)) << Context();
  EXPECT_EQ("ping", std::string(reinterpret_cast<char*>(buffer), 4));

  // The sender becomes the peer: the answer needs no address.
  N::INADDR address = 0;
  N::PORT port = 0;
  ASSERT_TRUE(b.GetRemoteAddress(address, port));
  EXPECT_EQ(LOOPBACK, address);
  EXPECT_EQ(aPort, port);
  // b writes without SetRemoteAddress. Its reply reaches a, the last sender.
  EXPECT_EQ(4u, Write(b, "pong"));
  ASSERT_EQ(4u, a.ReadBuffer(buffer, sizeof buffer, EVENT_WAIT)) << Context();
  EXPECT_EQ("pong", std::string(reinterpret_cast<char*>(buffer), 4));

  // An empty datagram is read as 0 bytes without an error.
  EXPECT_EQ(0u, a.WriteBuffer(buffer, 0, 1000));
  // A preset error is set here to show that the successful empty read clears it to 0. FromString
  // on an empty text leaves the same kind of preset alone.
  E::SetWithContext(E::IO_READ_ERROR, "before");
  EXPECT_EQ(0u, b.ReadBuffer(buffer, sizeof buffer, EVENT_WAIT));
  EXPECT_EQ(0u, Code());

  // A datagram longer than the buffer is refused, never handed over cut; its sender does not
  // become the peer, and the next datagram reads whole.
  DatagramSocket c;
  ASSERT_TRUE(c.Open(0));
  c.SetRemoteAddress(LOOPBACK, bPort);
  EXPECT_EQ(10u, Write(c, "0123456789"));
  // A 3-byte buffer for a 10-byte datagram returns 0 with IO_READ_ERROR and the context "Message
  // too long".
  EXPECT_EQ(0u, b.ReadBuffer(buffer, 3, EVENT_WAIT));
  EXPECT_EQ(E::IO_READ_ERROR, Code());
  EXPECT_EQ("Message too long", Context());
  ASSERT_TRUE(b.GetRemoteAddress(address, port));
  EXPECT_EQ(aPort, port);
  EXPECT_EQ(3u, Write(a, "end"));
  // The same 3-byte buffer now reads "end", so the long datagram was not left queued ahead of it.
  EXPECT_EQ(3u, b.ReadBuffer(buffer, 3, EVENT_WAIT)) << Context();
  EXPECT_EQ("end", std::string(reinterpret_cast<char*>(buffer), 3));
}

TEST(DatagramSocket, WithoutPeerOrData) {
  DatagramSocket d;
  ASSERT_TRUE(d.Open(0));
  N::INADDR address = 0;
  N::PORT port = 0;
  // Reading the peer and writing to it fail differently when no address is set. GetRemoteAddress
  // reports IO_NOT_OPEN with "No address set".
  EXPECT_FALSE(d.GetRemoteAddress(address, port));
  EXPECT_EQ(E::IO_NOT_OPEN, Code());
  EXPECT_EQ("No address set", Context());

  EXPECT_EQ(0u, Write(d, "lost"));
  // Write reports IO_WRITE_ERROR with "No remote address set" for the same missing peer.
  EXPECT_EQ(E::IO_WRITE_ERROR, Code());
  EXPECT_EQ("No remote address set", Context());

  Byte b;
  for (unsigned timeout : {0u, 30u}) {
    EXPECT_EQ(0u, d.ReadBuffer(&b, 1, timeout));
    EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
    EXPECT_EQ(DATAGRAM_READ, Context());
  }
  // With nothing received, Peek is 0 on a datagram socket as well.
  EXPECT_EQ(0u, d.Peek());
}

}  // namespace
