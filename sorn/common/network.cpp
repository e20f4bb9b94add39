// TCP and UDP sockets: the part that is the same on every platform. The socket calls themselves
// are the operating system's (posix/network.inc, windows/network.inc).
#include <sorn/network.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/thread.h>

#include <cstdint>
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

// The context of a write of nothing, which succeeds.
#if defined(_WIN32)
constexpr const char* ZERO_WRITE = "WriteBuffer";
#else
constexpr const char* ZERO_WRITE = "WriteBuffer (zero bytes)";
#endif

const Debug::Debugger& Trace() {
#if defined(_WIN32)
  static const Debug::Debugger d(Debug::IO, "Network");
#else
  static const Debug::Debugger d(Debug::IO, "Socket");
#endif
  return d;
}

void SetSocketState(ThreadState::States state, const char* text, unsigned timeout) {
  ThreadState::SetState(state, text, timeout == WAIT_FOREVER ? 0 : timeout);
}

void SetRunning() { ThreadState::SetState(ThreadState::RUNNING, nullptr, 0); }

// A value as the network carries it: its bytes from the most significant on, whatever the
// processor's order.
template <class Word>
Word NetworkOrder(Word value) {
  unsigned char bytes[sizeof(Word)];
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * (sizeof(Word) - 1 - i)));
  Word ordered;
  std::memcpy(&ordered, bytes, sizeof(Word));
  return ordered;
}

// An IPv4 socket address, laid out alike by both systems' socket interfaces: family, then the
// port and the address in network order. Each operating-system part names its type and family.
template <class Address>
Address SocketAddress(int family, Network::INADDR address, Network::PORT port) {
  Address a{};
  a.sin_family = static_cast<decltype(a.sin_family)>(family);
  // The address field's own name is a macro on some systems: its four bytes are set instead.
  const std::uint32_t ordered = NetworkOrder<std::uint32_t>(address);
  static_assert(sizeof a.sin_addr == sizeof ordered, "an IPv4 address is four bytes");
  std::memcpy(&a.sin_addr, &ordered, sizeof ordered);
  a.sin_port = NetworkOrder<std::uint16_t>(port);
  return a;
}

// Operating-system part. Failures set the current error unless said otherwise.

// Whatever the system needs before its first socket.
void StartSockets();
// The calling thread's last socket error, and its text.
unsigned LastSocketError();
const char* SocketErrorText(unsigned code);
// Waits up to the time-out for the socket to be ready in the direction; WAIT_FOREVER answers at
// once (the blocking call that follows does the waiting).
bool TimeoutWait(int fd, unsigned timeout, Network::SelectModes mode);
// A socket bound to the local port on every local address, or -1.
// A socket with the library's options; bound, when asked, to every local address and the port.
int OpenSocket(bool stream, Network::PORT port, bool bound);
bool CloseSocket(int fd);
bool ListenOn(int fd);
// Connects within the time-out (see StreamSocket::Connect).
bool ConnectTo(int fd, Network::INADDR address, Network::PORT port, unsigned timeout);
// The accepted connection, or -1.
int AcceptOn(int fd, Network::INADDR& peer, Network::PORT& peerPort);
// Waits until one of the listening sockets has a connection waiting: 1 with the first such
// index in ready (count when none is), 0 expired, -1 failed (LastSocketError tells, no error set).
// Without a socket it answers at once.
int WaitAnyReadable(const int* fds, unsigned count, unsigned timeout, unsigned& ready);
// The socket's own address and port; false without setting an error (LastSocketError tells).
bool LocalName(int fd, Network::INADDR& address, Network::PORT& port);
// One send or receive, waiting up to the time-out: the system call's count, or -1 after a
// time-out (reported with the operation's context) or a failure.
long StreamSend(int fd, const Byte* bytes, unsigned count, unsigned timeout);
long StreamReceive(int fd, Byte* bytes, unsigned count, unsigned timeout);
long DatagramSend(int fd, const Byte* bytes, unsigned count, unsigned timeout, Network::INADDR address,
                  Network::PORT port);
long DatagramReceive(int fd, Byte* bytes, unsigned count, unsigned timeout, Network::INADDR& sender,
                     Network::PORT& senderPort);
// A dotted text's address (false when it names none), and a host name's (false with the error).
bool ParseDotted(const char* text, Network::INADDR& address);
bool ResolveHost(const char* name, Network::INADDR& address);

unsigned PeekDescriptor(int fd) {
  if (fd < 0) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Peek while closed");
    return 0;
  }
  return TimeoutWait(fd, 0, Network::SELECT_READ) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Addresses

namespace Network {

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
  INADDR address = 0;
  if (IsIP(text)) {
    // A dotted text that is no address (a number above 255, an empty part) is an error, never
    // the all-ones broadcast address.
    if (ParseDotted(text, address)) return address;
    Error::SetWithContext(Error::SOCK_ERROR_GENERAL, "Invalid address %s", text);
    return 0;
  }
  return ResolveHost(text, address) ? address : 0;
}

const char* Detail::SocketErrorText(unsigned code) { return Sorn::SocketErrorText(code); }

}  // namespace Network

// ---------------------------------------------------------------------------------------------
// StreamSocket

StreamSocket::StreamSocket() : Generic("TCP") { StartSockets(); }

StreamSocket::~StreamSocket() { Close(); }

bool StreamSocket::Open(Network::PORT local) { return OpenStream(local, true); }

bool StreamSocket::OpenToConnect() { return OpenStream(0, false); }

bool StreamSocket::OpenStream(Network::PORT local, bool bound) {
  Close();
  const int fd = OpenSocket(true, local, bound);
  if (fd < 0) return false;
  data = new StreamSocketData{fd, local};
  return true;
}

bool StreamSocket::Listen() {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "Listen while closed");
  return ListenOn(data->Descriptor);
}

bool StreamSocket::Connect(Network::INADDR address, Network::PORT port, unsigned timeout) {
  if (data == nullptr) return Error::SetWithContext(Error::IO_NOT_OPEN, "Connect while closed");
  // The registry copies the text: a buffer of the caller's own is enough.
  char peer[32];
  std::snprintf(peer, sizeof peer, "%s:%u", Network::ToString(address), static_cast<unsigned>(port));
  SetSocketState(ThreadState::CONNECTING, peer, timeout);
  const bool result = ConnectTo(data->Descriptor, address, port, timeout);
  SetRunning();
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
  const int accepted = AcceptOn(fd, peer, peerPort);
  SetRunning();
  if (accepted < 0) return false;
  client.Close();
  client.data = new StreamSocketData{accepted, port};
  return true;
}

bool StreamSocket::MultipleAccept(StreamSocket** sockets, unsigned& count, Network::INADDR& peer,
                                  Network::PORT& peerPort, unsigned timeout, StreamSocket& client) {
  std::vector<int> fds;
  std::vector<unsigned> index;
  for (unsigned i = 0; sockets != nullptr && i < count; ++i) {
    if (sockets[i] == nullptr || !sockets[i]->IsOpen()) continue;
    fds.push_back(sockets[i]->data->Descriptor);
    index.push_back(i);
  }
  SetSocketState(ThreadState::WAITING, "Multiple Accept", timeout);
  unsigned ready = 0;
  const int r = WaitAnyReadable(fds.data(), static_cast<unsigned>(fds.size()), timeout, ready);
  const unsigned e = LastSocketError();
  SetRunning();
  if (r == 0) {
    Trace().Print("MultipleAccept SOCK_ERROR_TIMEOUT");
    return Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "%s", MULTIPLE_ACCEPT);
  }
  if (r < 0) {
    Trace().Print("MultipleAccept SOCK_SELECT_ERROR 1, Error %u (%s)", e, SocketErrorText(e));
    return Error::SetWithContext(Error::SOCK_SELECT_ERROR, "%s", MULTIPLE_ACCEPT);
  }
  if (ready < fds.size()) {
    count = index[ready];
    return sockets[count]->Accept(peer, peerPort, timeout, client);
  }
  Trace().Print("MultipleAccept SOCK_SELECT_ERROR 2");
  return Error::SetWithContext(Error::SOCK_SELECT_ERROR, "%s", MULTIPLE_ACCEPT);
}

bool StreamSocket::Close() {
  if (data == nullptr) return true;
  const int fd = data->Descriptor;
  delete data;
  data = nullptr;
  return CloseSocket(fd);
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
  if (data == nullptr) return 0;
  Network::INADDR address = 0;
  Network::PORT port = 0;
  return LocalName(data->Descriptor, address, port) ? port : data->Port;
}

Network::INADDR StreamSocket::GetLocalIP() const {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "GetLocalIP while closed");
    return 0;
  }
  Network::INADDR address = 0;
  Network::PORT port = 0;
  if (LocalName(data->Descriptor, address, port)) return address;
  Error::SetWithContext(Error::IO_OPEN_ERROR, "%s", SocketErrorText(LastSocketError()));
  return 0;
}

unsigned StreamSocket::WriteBufferImplementation(const Byte* bytes, unsigned count, unsigned timeout) {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Write while closed");
    return 0;
  }
  if (count == 0) {
    Error::SetWithContext(0, "%s", ZERO_WRITE);
    return 0;
  }
  // With a time-out the send takes only what fits, so a peer that stops reading cannot hold the
  // call beyond it; the caller gets the count that went out.
  const long n = StreamSend(data->Descriptor, bytes, count, timeout);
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
  const long n = StreamReceive(data->Descriptor, bytes, count, timeout);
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

DatagramSocket::DatagramSocket() : Generic("UDP") { StartSockets(); }

DatagramSocket::~DatagramSocket() { Close(); }

bool DatagramSocket::Open(Network::PORT local) {
  Close();
  const int fd = OpenSocket(false, local, true);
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
  return CloseSocket(fd);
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
  const long n = DatagramSend(data->Descriptor, bytes, count, timeout, data->RemoteAddress, data->RemotePort);
  return n > 0 ? static_cast<unsigned>(n) : 0;
}

unsigned DatagramSocket::ReadBufferImplementation(Byte* bytes, unsigned count, unsigned timeout) {
  if (data == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Read while closed");
    return 0;
  }
  Network::INADDR sender = 0;
  Network::PORT senderPort = 0;
  const long n = DatagramReceive(data->Descriptor, bytes, count, timeout, sender, senderPort);
  if (n < 0) return 0;
  // The sender is who a following write answers.
  data->RemoteAddress = sender;
  data->RemotePort = senderPort;
  data->RemoteKnown = true;
  Error::SetWithContext(0, "ReadBuffer");
  return static_cast<unsigned>(n);
}

bool DatagramSocket::WriteByteImplementation(Byte b, unsigned timeout) { return WriteBuffer(&b, 1, timeout) == 1; }

bool DatagramSocket::ReadByteImplementation(Byte& b, unsigned timeout) { return ReadBuffer(&b, 1, timeout) == 1; }

unsigned DatagramSocket::PeekImplementation() { return PeekDescriptor(GetDescriptor()); }

}  // namespace Sorn

#if defined(_WIN32)
#include "../windows/network.inc"
#else
#include "../posix/network.inc"
#endif
