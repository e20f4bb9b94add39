// A stream driver over a fixture's stream handle (one end of a socket pair, a pseudo-terminal's
// slave, a TCP socket; a socket on Windows), for handing a real byte stream to the protocols in
// tests. A read waits for data and takes what one read gives; a write is one write call. It closes
// the handle when destroyed.
#pragma once

#include <string>
#include <vector>

#include <sorn/driver.h>
#include <sorn/error.h>
#include <sorn/types.h>

#include "support/socket_io.h"

namespace TestSupport {

class FdDriver : public Sorn::Driver::Generic {
 public:
  explicit FdDriver(int fd, const char* name = "fd") : Generic(name), Fd(fd) {}
  ~FdDriver() override { Io::Close(Fd); }

  bool OK() const override { return Fd >= 0; }
  int GetDescriptor() const { return Fd; }

  // System calls made: reads that returned data or end of stream, and writes.
  unsigned ReadCalls = 0;
  unsigned WriteCalls = 0;
  // The time-out of every read asked for.
  std::vector<unsigned> ReadTimeouts;

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned) override {
    long n;
    do {
      n = Io::Write(Fd, data, count);
    } while (n < 0 && Io::Interrupted());
    ++WriteCalls;
    if (n <= 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_WRITE_ERROR, "write: %s", Io::LastErrorText().c_str());
      return 0;
    }
    return static_cast<unsigned>(n);
  }

  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned timeout) override {
    ReadTimeouts.push_back(timeout);
    const int wait = timeout == Sorn::Constants::WAIT_FOREVER ? -1 : static_cast<int>(timeout);
    int ready;
    do {
      ready = Io::WaitReadable(Fd, wait);
    } while (ready < 0 && Io::Interrupted());
    if (ready == 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "FdDriver::ReadBufferImplementation");
      return 0;
    }
    long n;
    do {
      n = Io::Read(Fd, data, count);
    } while (n < 0 && Io::Interrupted());
    ++ReadCalls;
    if (n == 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_EOF_REACHED, "read: closed by peer");
      return 0;
    }
    if (n < 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_READ_ERROR, "read: %s", Io::LastErrorText().c_str());
      return 0;
    }
    return static_cast<unsigned>(n);
  }

  // Bytes waiting; a closed peer counts as one, so that the reader goes and finds out.
  unsigned PeekImplementation() override {
    const unsigned n = Io::Pending(Fd);
    if (n > 0) return n;
    return Io::WaitReadable(Fd, 0) == 1 ? 1u : 0u;
  }

 private:
  int Fd;
};

}  // namespace TestSupport
