// The byte streams of the fixtures on both platforms: descriptors and BSD sockets on POSIX (where a
// handle may also be a pseudo-terminal or one end of a socket pair), WinSock sockets on Windows
// (where a handle is a socket's). The fixtures stand on these calls rather than on the library's
// sockets, so that they test those instead of trusting them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace TestSupport::Io {

// -1: none.
using Handle = int;

// At most n bytes: the count, 0 at the end of the stream, -1 on failure.
long Read(Handle h, void* buffer, std::size_t n);
long Write(Handle h, const void* bytes, std::size_t n);
// Writes every byte; false when the stream fails first.
bool WriteAll(Handle h, const std::string& bytes);
// 1 when a read would not wait (data, the peer's close or an error), 0 when ms passed first
// (ms < 0: no limit), -1 when the wait failed.
int WaitReadable(Handle h, int ms);
// Bytes waiting to be read, 0 when none or unknown.
unsigned Pending(Handle h);
void Close(Handle h);
// A second handle on the same stream, which outlives the first's close; -1 when none could be made.
Handle Duplicate(Handle h);
// No more bytes from this end; reading goes on.
void ShutdownWrite(Handle h);

// The last failure of the calling thread was an interruption, worth trying again; a reset by the
// peer; its text.
bool Interrupted();
bool ResetByPeer();
std::string LastErrorText();

// A TCP listener on the loopback address, on port (0: one the system chooses, stored back into
// port); -1 when it cannot be made.
Handle ListenLoopback(std::uint16_t& port, int backlog);
// A connection waiting on the listener (-1 when none could be taken), and a connection to a
// loopback port (-1 when refused). Both send small writes at once.
Handle Accept(Handle listener);
Handle ConnectLoopback(std::uint16_t port);

}  // namespace TestSupport::Io
