#include <sorn/network.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/thread.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Sorn {

struct StreamSocketData {
  int Descriptor = -1;
  Network::PORT Port = 0;  // asked for in Open; for an accepted connection, the listener's
};

struct DatagramSocketData {
  int Descriptor = -1;
  Network::INADDR RemoteAddress = 0;
  Network::PORT RemotePort = 0;
  bool RemoteKnown = false;
};

namespace {

using Constants::WAIT_FOREVER;

// Contexts of the time-outs: the full signature of the operation that gave up.
constexpr const char* STREAM_WRITE =
    "virtual unsigned int Sorn::StreamSocket::WriteBufferImplementation(const unsigned char*, "
    "unsigned int, unsigned int)";
constexpr const char* STREAM_READ =
    "virtual unsigned int Sorn::StreamSocket::ReadBufferImplementation(unsigned char*, unsigned int, "
    "unsigned int)";
constexpr const char* DATAGRAM_WRITE =
    "virtual unsigned int Sorn::DatagramSocket::WriteBufferImplementation(const unsigned char*, "
    "unsigned int, unsigned int)";
constexpr const char* DATAGRAM_READ =
    "virtual unsigned int Sorn::DatagramSocket::ReadBufferImplementation(unsigned char*, unsigned "
    "int, unsigned int)";
constexpr const char* ACCEPT =
    "bool Sorn::StreamSocket::Accept(Sorn::Network::INADDR&, Sorn::Network::PORT&, unsigned int, "
    "Sorn::StreamSocket&)";
constexpr const char* MULTIPLE_ACCEPT =
    "static bool Sorn::StreamSocket::MultipleAccept(Sorn::StreamSocket**, unsigned int&, "
    "Sorn::Network::INADDR&, Sorn::Network::PORT&, unsigned int, Sorn::StreamSocket&)";

const Debug::Debugger& Trace() {
  static const Debug::Debugger d(Debug::IO, "Socket");
  return d;
}

bool SystemError(Error::ErrNo code, int e) { return Error::SetWithContext(code, "%s", std::strerror(e)); }

void SetSocketState(ThreadState::States state, const char* text, unsigned timeout) {
  ThreadState::SetState(state, text, timeout == WAIT_FOREVER ? 0 : timeout);
}

void SetRunning() { ThreadState::SetState(ThreadState::RUNNING, nullptr, 0); }

// What is left of a time-out started at mark.
unsigned Remaining(System::TimeMark mark, unsigned timeout) {
  if (timeout == WAIT_FOREVER) return WAIT_FOREVER;
  const std::uint32_t elapsed = System::ElapsedMilliSecs(mark);
  return elapsed >= timeout ? 0 : timeout - elapsed;
}

// Waits until one of the descriptors is ready, at most timeout ms (WAIT_FOREVER: no limit); a
// signal does not cut the wait short. 1 ready, 0 expired, -1 failed with errno set.
int PollFor(pollfd* fds, nfds_t n, unsigned timeout) {
  const System::TimeMark mark = System::MarkTime();
  for (;;) {
    const unsigned left = Remaining(mark, timeout);
    const int slice = timeout == WAIT_FOREVER ? -1 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    const int r = poll(fds, n, slice);
    if (r > 0) {
      for (nfds_t i = 0; i < n; ++i)
        if (fds[i].revents & POLLNVAL) {
          errno = EBADF;
          return -1;
        }
      return 1;
    }
    if (r == 0 && (slice >= 0 && static_cast<unsigned>(slice) == left)) return 0;
    if (r < 0 && errno != EINTR) return -1;
  }
}

short EventsOf(Network::SelectModes mode) {
  switch (mode) {
    case Network::SELECT_WRITE:
      return POLLOUT;
    case Network::SELECT_READ:
      return POLLIN;
    default:
      return POLLPRI;
  }
}

// The time-out wait shared by every blocking step. WAIT_FOREVER answers at once: the blocking
// call that follows does the waiting. After the wait a pending socket error is a failure.
bool TimeoutWait(int fd, unsigned timeout, Network::SelectModes mode) {
  if (timeout == WAIT_FOREVER) return true;
  pollfd p{fd, EventsOf(mode), 0};
  const int r = PollFor(&p, 1, timeout);
  if (r == 0) return Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "select");
  if (r < 0) return Error::SetWithContext(Error::SOCK_SELECT_ERROR, "select");
  int pending = 0;
  socklen_t size = sizeof pending;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0)
    return SystemError(Error::SOCK_SELECT_ERROR, errno);
  if (pending != 0) return SystemError(Error::SOCK_SELECT_ERROR, pending);
  return true;
}

// One send or receive on a socket, shown in the thread's state while it waits: waits up to the
// time-out for the socket to be ready and repeats the call while it is interrupted or would block.
// call(flags) makes the system call, with MSG_DONTWAIT in flags when a time-out applies. Answers
// the call's count, or -1 after a time-out (reported with context) or a failure.
template <typename Call>
ssize_t Transfer(int fd, bool write, const char* protocol, const char* context, unsigned timeout, Call call) {
  const int flags = timeout == WAIT_FOREVER ? 0 : MSG_DONTWAIT;
  const System::TimeMark mark = System::MarkTime();
  SetSocketState(write ? ThreadState::WRITING : ThreadState::READING, protocol, timeout);
  for (;;) {
    if (!TimeoutWait(fd, Remaining(mark, timeout), write ? Network::SELECT_WRITE : Network::SELECT_READ)) {
      SetRunning();
      Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "%s", context);
      return -1;
    }
    const ssize_t n = call(flags);
    if (n >= 0) {
      SetRunning();
      return n;
    }
    if (errno == EINTR || (timeout != WAIT_FOREVER && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
    const int e = errno;
    SetRunning();
    SystemError(write ? Error::IO_WRITE_ERROR : Error::IO_READ_ERROR, e);
    return -1;
  }
}

unsigned PeekDescriptor(int fd) {
  if (fd < 0) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Peek while closed");
    return 0;
  }
  return TimeoutWait(fd, 0, Network::SELECT_READ) ? 1 : 0;
}

void SetBlocking(int fd, bool blocking) {
  int on = blocking ? 0 : 1;
  ioctl(fd, FIONBIO, &on);
}

sockaddr_in SocketAddress(Network::INADDR address, Network::PORT port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  return a;
}

// A bound socket of the given type, or -1 with the current error set.
int OpenBound(int type, Network::PORT port, bool stream) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int e = errno;
    Trace().Print("Imposible abrir socket port %u, error '%s'", static_cast<unsigned>(port), std::strerror(e));
    SystemError(Error::IO_OPEN_ERROR, e);
    return -1;
  }
  const int zero = 0, one = 1;
  if (stream) {
    // Small writes may be coalesced; closing returns at once.
    const linger off{0, 0};
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &zero, sizeof zero);
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  } else {
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  }
  const sockaddr_in local = SocketAddress(INADDR_ANY, port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int e = errno;
    close(fd);
    SystemError(Error::SOCK_BIND_ERROR, e);
    return -1;
  }
  return fd;
}

bool CloseDescriptor(int fd) {
  shutdown(fd, SHUT_RDWR);
  if (close(fd) == 0) return true;
  return SystemError(Error::IO_CLOSE_ERROR, errno);
}

Network::PORT LocalPort(int fd, Network::PORT recorded) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) return recorded;
  return ntohs(a.sin_port);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Addresses

namespace Network {

const char* ToString(INADDR address) {
  in_addr a{};
  a.s_addr = htonl(address);
  return inet_ntoa(a);
}

bool IsIP(const char* text) {
  if (text == nullptr) return false;
  unsigned points = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.')
      ++points;
    else if (*p < '0' || *p > '9')
      return false;
  }
  return points == 3;
}

INADDR FromString(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (IsIP(text)) {
    // A dotted text that is no address (a number above 255, an empty part) is an error, never
    // the all-ones broadcast address.
    in_addr a{};
    if (inet_aton(text, &a) == 0) {
      Error::SetWithContext(Error::SOCK_ERROR_GENERAL, "Invalid address %s", text);
      return 0;
    }
    return ntohl(a.s_addr);
  }
  std::vector<char> work(8192);
  hostent host{};
  hostent* found = nullptr;
  int failure = 0;
  int rc;
  while ((rc = gethostbyname_r(text, &host, work.data(), work.size(), &found, &failure)) == ERANGE &&
         work.size() < 1024 * 1024)
    work.resize(work.size() * 2);
  if (rc != 0 || found == nullptr || host.h_addrtype != AF_INET || host.h_length != sizeof(in_addr) ||
      host.h_addr_list[0] == nullptr) {
    Error::SetWithContext(Error::SOCK_ERROR_GENERAL, "%s", hstrerror(failure != 0 ? failure : HOST_NOT_FOUND));
    return 0;
  }
  in_addr a{};
  std::memcpy(&a, host.h_addr_list[0], sizeof a);
  return ntohl(a.s_addr);
}

}  // namespace Network

// ---------------------------------------------------------------------------------------------
// StreamSocket

StreamSocket::StreamSocket() : Generic("TCP") {}

StreamSocket::~StreamSocket() { Close(); }

bool StreamSocket::Open(Network::PORT local) {
  Close();
  const int fd = OpenBound(SOCK_STREAM, local, true);
  if (fd < 0) return false;
  data = new StreamSocketData{fd, local};
  return true;
}

bool StreamSocket::Listen() {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "Listen while closed");
  if (listen(data->Descriptor, BACKLOG) != 0) return SystemError(Error::SOCK_LISTEN_ERROR, errno);
  return true;
}

bool StreamSocket::Connect(Network::INADDR address, Network::PORT port, unsigned timeout) {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "Connect while closed");
  // The registry copies the text: a buffer of the caller's own is enough.
  char peer[32];
  std::snprintf(peer, sizeof peer, "%s:%u", Network::ToString(address), static_cast<unsigned>(port));
  SetSocketState(ThreadState::CONNECTING, peer, timeout);

  const int fd = data->Descriptor;
  SetBlocking(fd, false);
  const sockaddr_in remote = SocketAddress(address, port);
  bool result = true;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
    if (errno == EINPROGRESS || errno == EINTR)
      result = TimeoutWait(fd, timeout, Network::SELECT_WRITE);
    else
      result = SystemError(Error::SOCK_ERROR_CONNECT, errno);
  }
  SetRunning();
  SetBlocking(fd, true);
  return result;
}

bool StreamSocket::Accept(Network::INADDR& peer, Network::PORT& peerPort, unsigned timeout,
                          StreamSocket& client) {
  if (data == nullptr) return Error::SetWithContext(Error::SOCK_CONNECTION_CLOSED, "Accept");
  const int fd = data->Descriptor;
  const Network::PORT port = data->Port;
  char text[32];
  std::snprintf(text, sizeof text, "Accept :%u", static_cast<unsigned>(port));
  SetSocketState(ThreadState::WAITING, text, timeout);
  if (!TimeoutWait(fd, timeout, Network::SELECT_READ)) {
    SetRunning();
    return Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "%s", ACCEPT);
  }
  sockaddr_in remote{};
  socklen_t size;
  int accepted;
  do {
    size = sizeof remote;
    accepted = accept4(fd, reinterpret_cast<sockaddr*>(&remote), &size, SOCK_CLOEXEC);
  } while (accepted < 0 && errno == EINTR);
  if (accepted < 0) {
    const int e = errno;
    Trace().Print("Accept: %s", std::strerror(e));
    SetRunning();
    return SystemError(Error::SOCK_ERROR_ACCEPT, e);
  }
  peer = ntohl(remote.sin_addr.s_addr);
  peerPort = ntohs(remote.sin_port);
  SetRunning();
  client.Close();
  client.data = new StreamSocketData{accepted, port};
  return true;
}

bool StreamSocket::MultipleAccept(StreamSocket** sockets, unsigned& count, Network::INADDR& peer,
                                  Network::PORT& peerPort, unsigned timeout, StreamSocket& client) {
  std::vector<pollfd> fds;
  std::vector<unsigned> index;
  for (unsigned i = 0; sockets != nullptr && i < count; ++i) {
    if (sockets[i] == nullptr || !sockets[i]->IsOpen()) continue;
    fds.push_back(pollfd{sockets[i]->data->Descriptor, POLLIN, 0});
    index.push_back(i);
  }
  if (fds.empty()) {
    // Nothing to wait on: waiting would only pass the time (or never end).
    Trace().Print("MultipleAccept SOCK_SELECT_ERROR 2");
    return Error::SetWithContext(Error::SOCK_SELECT_ERROR, "%s", MULTIPLE_ACCEPT);
  }
  SetSocketState(ThreadState::WAITING, "Multiple Accept", timeout);
  const int r = PollFor(fds.data(), fds.size(), timeout);
  const int e = errno;
  SetRunning();
  if (r == 0) {
    Trace().Print("MultipleAccept SOCK_ERROR_TIMEOUT");
    return Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "%s", MULTIPLE_ACCEPT);
  }
  if (r < 0) {
    Trace().Print("MultipleAccept SOCK_SELECT_ERROR 1, Error %u (%s)", static_cast<unsigned>(e), std::strerror(e));
    return Error::SetWithContext(Error::SOCK_SELECT_ERROR, "%s", MULTIPLE_ACCEPT);
  }
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if ((fds[i].revents & (POLLIN | POLLERR | POLLHUP)) == 0) continue;
    count = index[i];
    return sockets[index[i]]->Accept(peer, peerPort, timeout, client);
  }
  Trace().Print("MultipleAccept SOCK_SELECT_ERROR 2");
  return Error::SetWithContext(Error::SOCK_SELECT_ERROR, "%s", MULTIPLE_ACCEPT);
}

bool StreamSocket::Close() {
  if (data == nullptr) return true;
  const int fd = data->Descriptor;
  delete data;
  data = nullptr;
  return CloseDescriptor(fd);
}

int StreamSocket::GetDescriptor() const { return data != nullptr ? data->Descriptor : -1; }

bool StreamSocket::WaitReadable(unsigned timeout) {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "Wait while closed");
  return TimeoutWait(data->Descriptor, timeout, Network::SELECT_READ);
}

bool StreamSocket::WaitWriteable(unsigned timeout) {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "Wait while closed");
  return TimeoutWait(data->Descriptor, timeout, Network::SELECT_WRITE);
}

Network::PORT StreamSocket::GetLocalPort() const {
  return data != nullptr ? LocalPort(data->Descriptor, data->Port) : 0;
}

Network::INADDR StreamSocket::GetLocalIP() const {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "GetLocalIP while closed");
    return 0;
  }
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (getsockname(data->Descriptor, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    SystemError(Error::IO_OPEN_ERROR, errno);
    return 0;
  }
  return ntohl(a.sin_addr.s_addr);
}

unsigned StreamSocket::WriteBufferImplementation(const Byte* bytes, unsigned count, unsigned timeout) {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Write while closed");
    return 0;
  }
  if (count == 0) {
    Error::SetWithContext(0, "WriteBuffer (zero bytes)");
    return 0;
  }
  const int fd = data->Descriptor;
  // With a time-out the send takes only what fits, so a peer that stops reading cannot hold the
  // call beyond it; the caller gets the count that went out.
  const ssize_t n = Transfer(fd, true, "TCP", STREAM_WRITE, timeout,
                             [&](int flags) { return send(fd, bytes, count, MSG_NOSIGNAL | flags); });
  return n > 0 ? static_cast<unsigned>(n) : 0;
}

unsigned StreamSocket::ReadBufferImplementation(Byte* bytes, unsigned count, unsigned timeout) {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Read while closed");
    return 0;
  }
  if (count == 0) {
    // recv of nothing answers 0, which would read as the peer's close.
    Error::SetWithContext(0, "ReadBuffer (zero bytes)");
    return 0;
  }
  const int fd = data->Descriptor;
  const ssize_t n =
      Transfer(fd, false, "TCP", STREAM_READ, timeout, [&](int flags) { return recv(fd, bytes, count, flags); });
  if (n < 0) return 0;
  if (n == 0) {
    Error::SetWithContext(Error::SOCK_CONNECTION_CLOSED, "Socket closed");
    return 0;
  }
  Error::SetWithContext(0, "ReadBuffer");
  return static_cast<unsigned>(n);
}

bool StreamSocket::WriteByteImplementation(Byte b, unsigned timeout) { return WriteBuffer(&b, 1, timeout) == 1; }

bool StreamSocket::ReadByteImplementation(Byte& b, unsigned timeout) { return ReadBuffer(&b, 1, timeout) == 1; }

unsigned StreamSocket::PeekImplementation() { return PeekDescriptor(GetDescriptor()); }

// ---------------------------------------------------------------------------------------------
// DatagramSocket

DatagramSocket::DatagramSocket() : Generic("UDP") {}

DatagramSocket::~DatagramSocket() { Close(); }

bool DatagramSocket::Open(Network::PORT local) {
  Close();
  const int fd = OpenBound(SOCK_DGRAM, local, false);
  if (fd < 0) return false;
  data = new DatagramSocketData;
  data->Descriptor = fd;
  return true;
}

bool DatagramSocket::Close() {
  if (data == nullptr) return true;
  const int fd = data->Descriptor;
  delete data;
  data = nullptr;
  return CloseDescriptor(fd);
}

int DatagramSocket::GetDescriptor() const { return data != nullptr ? data->Descriptor : -1; }

void DatagramSocket::SetRemoteAddress(Network::INADDR address, Network::PORT port) {
  if (data == nullptr) return;
  data->RemoteAddress = address;
  data->RemotePort = port;
  data->RemoteKnown = true;
}

bool DatagramSocket::GetRemoteAddress(Network::INADDR& address, Network::PORT& port) const {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "GetRemoteAddress while closed");
  if (!data->RemoteKnown) return Error::SetWithContext(Error::IO_NOT_OPEN, "No address set");
  address = data->RemoteAddress;
  port = data->RemotePort;
  return true;
}

unsigned DatagramSocket::WriteBufferImplementation(const Byte* bytes, unsigned count, unsigned timeout) {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Write while closed");
    return 0;
  }
  if (!data->RemoteKnown) {
    Error::SetWithContext(Error::IO_WRITE_ERROR, "No remote address set");
    return 0;
  }
  const int fd = data->Descriptor;
  const sockaddr_in remote = SocketAddress(data->RemoteAddress, data->RemotePort);
  const ssize_t n = Transfer(fd, true, "UDP", DATAGRAM_WRITE, timeout, [&](int flags) {
    return sendto(fd, bytes, count, flags, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
  });
  return n > 0 ? static_cast<unsigned>(n) : 0;
}

unsigned DatagramSocket::ReadBufferImplementation(Byte* bytes, unsigned count, unsigned timeout) {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Read while closed");
    return 0;
  }
  const int fd = data->Descriptor;
  sockaddr_in sender{};
  const ssize_t n = Transfer(fd, false, "UDP", DATAGRAM_READ, timeout, [&](int flags) {
    socklen_t size = sizeof sender;
    return recvfrom(fd, bytes, count, flags, reinterpret_cast<sockaddr*>(&sender), &size);
  });
  if (n < 0) return 0;
  // The sender is who a following write answers.
  data->RemoteAddress = ntohl(sender.sin_addr.s_addr);
  data->RemotePort = ntohs(sender.sin_port);
  data->RemoteKnown = true;
  Error::SetWithContext(0, "ReadBuffer");
  return static_cast<unsigned>(n);
}

bool DatagramSocket::WriteByteImplementation(Byte b, unsigned timeout) { return WriteBuffer(&b, 1, timeout) == 1; }

bool DatagramSocket::ReadByteImplementation(Byte& b, unsigned timeout) { return ReadBuffer(&b, 1, timeout) == 1; }

unsigned DatagramSocket::PeekImplementation() { return PeekDescriptor(GetDescriptor()); }

}  // namespace Sorn
