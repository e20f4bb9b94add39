// What the stream-driver tests of every platform share: the current error, texts written through
// a driver, serial settings in one call, and a TCP connection on loopback.
#pragma once

#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/serial_port.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#if defined(_WIN32)
#include <sorn/windows/windows_system.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#endif

namespace StreamTestUtil {

inline constexpr Sorn::Network::INADDR LOOPBACK = 0x7F000001;

// The system's codes of a refused connection and of an address in use.
#if defined(_WIN32)
inline constexpr unsigned REFUSED = WSAECONNREFUSED, IN_USE = WSAEADDRINUSE;
#else
inline constexpr unsigned REFUSED = ECONNREFUSED, IN_USE = EADDRINUSE;
#endif

// The local port of a socket, asked of the system itself; 0 when it does not say.
inline Sorn::Network::PORT BoundPort(int descriptor) {
  sockaddr_in a{};
#if defined(_WIN32)
  int size = sizeof a;
  const SOCKET s = static_cast<SOCKET>(static_cast<INT_PTR>(descriptor));
#else
  socklen_t size = sizeof a;
  const int s = descriptor;
#endif
  if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

// The bound of a wait for something that comes (bytes already sent, a connection being made): long,
// as it costs nothing when the thing comes, and a loaded emulator may be slow to deliver it.
inline constexpr unsigned EVENT_WAIT = 60000;

inline std::string Context() { return Sorn::Error::GetLastError().Context; }
inline Sorn::Error::ErrNo Code() { return Sorn::Error::GetLastError().Error; }

inline unsigned Write(Sorn::Driver::Generic& d, const std::string& s, unsigned timeout = EVENT_WAIT) {
  return d.WriteBuffer(reinterpret_cast<const Sorn::Byte*>(s.data()), static_cast<unsigned>(s.size()), timeout);
}

using Sorn::SerialPort;
inline SerialPort::SerialParams Params(SerialPort::BaudRates rate, SerialPort::StopBitsValues stop = SerialPort::STOP_1,
                                       SerialPort::ParityModes parity = SerialPort::PARITYMODE_NONE,
                                       SerialPort::WordLengths length = SerialPort::WORD_LENGTH_8,
                                       std::initializer_list<SerialPort::FlowControlFlags> flow = {}) {
  SerialPort::SerialParams p;
  p.BaudRate = rate;
  p.StopBits = stop;
  p.Parity = parity;
  p.WordLength = length;
  for (SerialPort::FlowControlFlags f : flow) p.FlowControl.Add(f);
  return p;
}

// A listener, a client connected to it and the server end of that connection.
struct Connection {
  Sorn::StreamSocket listener, client, server;
  Sorn::Network::INADDR peer = 0;
  Sorn::Network::PORT peerPort = 0;

  void Make() {
    ASSERT_TRUE(listener.Open(0));
    ASSERT_TRUE(listener.Listen());
    ASSERT_TRUE(client.Open(0));
    ASSERT_TRUE(client.Connect(LOOPBACK, listener.GetLocalPort(), EVENT_WAIT)) << Context();
    ASSERT_TRUE(listener.Accept(peer, peerPort, EVENT_WAIT, server)) << Context();
  }
};

}  // namespace StreamTestUtil
