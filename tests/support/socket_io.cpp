/*
 * Implements the fixtures' byte-stream calls twice, chosen at compile time by _WIN32: on POSIX
 * over plain descriptors and BSD sockets, on Windows over WinSock sockets held in an int Handle.
 * Private helpers convert between Handle and the native socket type, start WinSock once, and make
 * loopback TCP sockets that child processes do not inherit. ListenLoopback and ConnectLoopback
 * call Start before making a socket, so on Windows WinSock is up before any socket exists.
 * Interrupted, ResetByPeer and LastErrorText read the calling thread's last error, so they must be
 * asked right after the call that failed.
 */
#include "support/socket_io.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace TestSupport::Io {

namespace {

#if defined(_WIN32)
using Socket = SOCKET;
using Length = int;
// A socket handle keeps its significant bits in 32, and -1 is INVALID_SOCKET.
Socket Of(Handle h) { return static_cast<Socket>(static_cast<INT_PTR>(h)); }
// INVALID_SOCKET becomes -1, so callers test any handle with < 0 on both platforms.
Handle ToHandle(Socket s) { return s == INVALID_SOCKET ? -1 : static_cast<Handle>(s); }

// WinSock, started once for the fixtures (the library starts its own use of it separately).
void Start() {
  // A function-local static is initialised once, on the first call and thread-safely, so
  // WSAStartup runs at most once however often Start is called.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}
#else
using Socket = int;
using Length = socklen_t;
// On POSIX a descriptor already is the handle, and nothing needs starting.
Handle ToHandle(Socket s) { return s; }
void Start() {}
#endif

// TCP_NODELAY turns off Nagle's algorithm, so a small write is sent at once instead of waiting to
// be merged; a failure to set it is ignored.
void NoDelay(Socket s) {
  const int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

Socket NewStream() {
#if defined(_WIN32)
  const Socket s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Not inherited by the processes the tests start.
  if (s != INVALID_SOCKET) ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  return s;
#else
  // SOCK_CLOEXEC sets close-on-exec in the same call, so a program the tests start with exec does
  // not inherit the socket.
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
}

// Both the address and the port go in network byte order; port 0 lets bind pick a free port.
sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

}  // namespace

long Read(Handle h, void* buffer, std::size_t n) {
#if defined(_WIN32)
  return ::recv(Of(h), static_cast<char*>(buffer), static_cast<int>(n), 0);
#else
  return ::read(h, buffer, n);
#endif
}

long Write(Handle h, const void* bytes, std::size_t n) {
#if defined(_WIN32)
  return ::send(Of(h), static_cast<const char*>(bytes), static_cast<int>(n), 0);
#else
  // A socket whose reader has gone fails the write instead of ending the test with SIGPIPE; a
  // pseudo-terminal or a pipe is written as it is.
  const long sent = ::send(h, bytes, n, MSG_NOSIGNAL);
  // ENOTSOCK means h is a pipe or a terminal, not a socket, so the bytes go through write; any
  // other failure of send is returned unchanged. For example, on a pipe send fails with ENOTSOCK
  // and write then carries the bytes.
  if (sent >= 0 || errno != ENOTSOCK) return sent;
  return ::write(h, bytes, n);
#endif
}

bool WriteAll(Handle h, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const long n = Write(h, bytes.data() + done, bytes.size() - done);
    // An interrupted write is tried again at the same offset; a return of 0 counts as failure, so
    // the loop cannot spin without progress.
    if (n < 0 && Interrupted()) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int WaitReadable(Handle h, int ms) {
#if defined(_WIN32)
  fd_set read;
  FD_ZERO(&read);
  FD_SET(Of(h), &read);
  // ms is split into seconds and microseconds, so 1500 gives {1, 500000}; a negative ms passes no
  // timeout, and select then waits without limit.
  timeval wait{ms / 1000, ms % 1000 * 1000};
  const int r = ::select(0, &read, nullptr, nullptr, ms < 0 ? nullptr : &wait);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
#else
  pollfd p{h, POLLIN, 0};
  const int r = ::poll(&p, 1, ms);
  // poll also reports readiness on hang-up or error, which matches the header's promise that 1
  // covers the peer's close.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
#endif
}

unsigned Pending(Handle h) {
#if defined(_WIN32)
  u_long n = 0;
  return ::ioctlsocket(Of(h), FIONREAD, &n) == 0 ? static_cast<unsigned>(n) : 0;
#else
  int n = 0;
  // A failed ioctl and a negative count both give 0, so 0 cannot tell "nothing waiting" from
  // "unknown".
  return ::ioctl(h, FIONREAD, &n) == 0 && n > 0 ? static_cast<unsigned>(n) : 0;
#endif
}

void Close(Handle h) {
  // -1 is ignored, so callers may close a handle that was never made.
  if (h < 0) return;
#if defined(_WIN32)
  ::closesocket(Of(h));
#else
  ::close(h);
#endif
}

Handle Duplicate(Handle h) {
#if defined(_WIN32)
  WSAPROTOCOL_INFOW info;
  // WinSock duplicates a socket by exporting its protocol info for this same process and building
  // a new socket from that; a failure at either step gives -1.
  if (::WSADuplicateSocketW(Of(h), ::GetCurrentProcessId(), &info) != 0) return -1;
  return ToHandle(::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, 0));
#else
  return ::dup(h);
#endif
}

void ShutdownWrite(Handle h) {
#if defined(_WIN32)
  ::shutdown(Of(h), SD_SEND);
#else
  ::shutdown(h, SHUT_WR);
#endif
}

bool Interrupted() {
#if defined(_WIN32)
  return ::WSAGetLastError() == WSAEINTR;
#else
  return errno == EINTR;
#endif
}

bool ResetByPeer() {
#if defined(_WIN32)
  return ::WSAGetLastError() == WSAECONNRESET;
#else
  return errno == ECONNRESET;
#endif
}

std::string LastErrorText() {
#if defined(_WIN32)
  return "WinSock error " + std::to_string(::WSAGetLastError());
#else
  return std::strerror(errno);
#endif
}

Handle ListenLoopback(std::uint16_t& port, int backlog) {
  Start();
  const Socket s = NewStream();
  if (ToHandle(s) < 0) return -1;
#if !defined(_WIN32)
  // A fixed port is free again at once after an earlier run (on Windows that is the default, and
  // the option would let the bind take a port in use).
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
  sockaddr_in address = Loopback(port);
  Length length = sizeof address;
  // A failure in any of bind, listen or getsockname closes the socket, returns -1 and leaves port
  // unchanged; getsockname reads back the port the system chose when 0 was asked.
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, backlog) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Close(ToHandle(s));
    return -1;
  }
  port = ntohs(address.sin_port);
  return ToHandle(s);
}

Handle Accept(Handle listener) {
#if defined(_WIN32)
  const Socket s = ::accept(Of(listener), nullptr, nullptr);
  if (s != INVALID_SOCKET) ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
#else
  // accept4 sets close-on-exec at the moment of accepting.
  const Socket s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#endif
  if (ToHandle(s) >= 0) NoDelay(s);
  return ToHandle(s);
}

Handle ConnectLoopback(std::uint16_t port) {
  Start();
  const Socket s = NewStream();
  if (ToHandle(s) < 0) return -1;
  const sockaddr_in address = Loopback(port);
  // On a refused connect the socket is closed before returning, so no handle is left open.
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Close(ToHandle(s));
    return -1;
  }
  NoDelay(s);
  return ToHandle(s);
}

}  // namespace TestSupport::Io
