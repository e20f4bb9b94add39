// IPv4 networking: addresses and ports with their text forms, and two stream drivers, a TCP socket
// (StreamSocket) and a UDP socket (DatagramSocket). Every blocking step is bounded by a time-out in
// milliseconds (Constants::WAIT_FOREVER: no limit) and is shown in the calling thread's registry
// entry while it waits. Failures return false or a byte count of 0 after setting the thread's
// current error.
#pragma once

#include <cstdint>

#include <sorn/driver.h>
#include <sorn/types.h>

namespace Sorn::Network {

// An IPv4 address in host byte order: the first number of the dotted form is the most
// significant byte.
typedef std::uint32_t INADDR;
// A port in host byte order.
typedef std::uint16_t PORT;

// Directions of the time-out wait.
enum SelectModes {
  SELECT_WRITE = 1,      // writable (a connect in progress has completed)
  SELECT_READ = 2,       // readable, the peer closed, or a connection waits to be accepted
  SELECT_EXCEPTION = 3,  // exceptional condition
};

// Dotted decimal form, in the C library's per-thread buffer (valid until the thread's next
// conversion).
const char* ToString(INADDR address);
// True when the text holds only decimal digits and exactly three points (the numbers are not
// checked).
bool IsIP(const char* text);
// The address of a dotted text or of a host name. 0 for a null or empty text (current error
// untouched); 0 with SOCK_ERROR_GENERAL when the dotted text is no valid address or the name
// cannot be resolved.
INADDR FromString(const char* text);

namespace Detail {
// The text that failed socket operations report for a system error code (a WinSock code on
// Windows, an errno value elsewhere).
const char* SocketErrorText(unsigned code);
}  // namespace Detail

}  // namespace Sorn::Network

namespace Sorn {

struct StreamSocketData;
struct DatagramSocketData;

// A TCP socket: Open, then Connect to a peer, or Listen and Accept peers into other sockets.
class StreamSocket : public Driver::Generic {
 public:
  // Backlog of Listen.
  static constexpr int BACKLOG = 128;

  StreamSocket();
  ~StreamSocket() override;

  // Creates the socket bound to the local port on every local address (0: the system chooses).
  // An open socket is closed first.
  bool Open(Network::PORT local);
  // Creates a socket that only connects out: nothing is bound, and Connect takes the local port the
  // system chooses for the connection (GetLocalPort answers 0 until then). Cheaper than Open(0)
  // for a connection per command. An open socket is closed first.
  bool OpenToConnect();
  bool Listen();
  // Connects within the time-out. With WAIT_FOREVER it answers as soon as the attempt has started;
  // the following blocking reads and writes wait for the connection.
  bool Connect(Network::INADDR address, Network::PORT port, unsigned timeout);
  // Waits for one connection on this listening socket and hands it to client (closed first).
  bool Accept(Network::INADDR& peer, Network::PORT& peerPort, unsigned timeout, StreamSocket& client);
  // Waits on the open sockets among the first count entries; accepts on the first one, in array
  // order, that has a connection waiting and sets count to its index.
  static bool MultipleAccept(StreamSocket** sockets, unsigned& count, Network::INADDR& peer,
                             Network::PORT& peerPort, unsigned timeout, StreamSocket& client);
  // True for a closed socket too.
  bool Close();

  bool IsOpen() const { return data != nullptr; }
  bool OK() const override { return IsOpen(); }
  // -1 when closed.
  int GetDescriptor() const;
  bool WaitReadable(unsigned timeout);
  bool WaitWriteable(unsigned timeout);
  // The port the system reports (the one it chose for Open(0)); 0 when closed.
  Network::PORT GetLocalPort() const;
  Network::INADDR GetLocalIP() const;

 protected:
  // Each moves what one system call takes, which may be less than asked; 0 on failure.
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;
  bool WriteByteImplementation(Byte b, unsigned timeout) override;
  bool ReadByteImplementation(Byte& b, unsigned timeout) override;
  // 1 when data, or the peer's close, is waiting; else 0.
  unsigned PeekImplementation() override;

 private:
  bool OpenStream(Network::PORT local, bool bound);

  StreamSocketData* data = nullptr;
};

// A UDP socket. It writes to the peer set by SetRemoteAddress or, failing that, to the sender of
// the last datagram read.
class DatagramSocket : public Driver::Generic {
 public:
  DatagramSocket();
  ~DatagramSocket() override;

  // Creates the socket, broadcasts allowed, bound to the local port (0: the system chooses). An
  // open socket is closed first.
  bool Open(Network::PORT local);
  bool Close();
  bool IsOpen() const { return data != nullptr; }
  bool OK() const override { return IsOpen(); }
  int GetDescriptor() const;

  // Nothing happens on a closed socket.
  void SetRemoteAddress(Network::INADDR address, Network::PORT port);
  bool GetRemoteAddress(Network::INADDR& address, Network::PORT& port) const;

 protected:
  // One datagram each. A read gives the bytes stored (a longer datagram is cut to count).
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;
  bool WriteByteImplementation(Byte b, unsigned timeout) override;
  bool ReadByteImplementation(Byte& b, unsigned timeout) override;
  unsigned PeekImplementation() override;

 private:
  DatagramSocketData* data = nullptr;
};

}  // namespace Sorn
