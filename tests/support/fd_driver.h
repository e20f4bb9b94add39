// A stream driver over a POSIX descriptor (one end of a socket pair, a pseudo-terminal's slave, a
// TCP socket), for handing a real byte stream to the protocols in tests. A read waits for data
// with poll() and takes what one read() gives; a write is one write() call. It closes the
// descriptor when destroyed.
#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sorn/driver.h>
#include <sorn/error.h>
#include <sorn/types.h>

namespace TestSupport {

class FdDriver : public Sorn::Driver::Generic {
 public:
  explicit FdDriver(int fd, const char* name = "fd") : Generic(name), Fd(fd) {}
  ~FdDriver() override {
    if (Fd >= 0) ::close(Fd);
  }

  bool OK() const override { return Fd >= 0; }
  int GetDescriptor() const { return Fd; }

  // System calls made: reads that returned data or end of stream, and writes.
  unsigned ReadCalls = 0;
  unsigned WriteCalls = 0;
  // The time-out of every read asked for.
  std::vector<unsigned> ReadTimeouts;

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned) override {
    ssize_t n;
    do {
      n = ::write(Fd, data, count);
    } while (n < 0 && errno == EINTR);
    ++WriteCalls;
    if (n <= 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_WRITE_ERROR, "write: %s", std::strerror(errno));
      return 0;
    }
    return static_cast<unsigned>(n);
  }

  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned timeout) override {
    ReadTimeouts.push_back(timeout);
    pollfd p{Fd, POLLIN, 0};
    const int wait = timeout == Sorn::Constants::WAIT_FOREVER ? -1 : static_cast<int>(timeout);
    int ready;
    do {
      ready = ::poll(&p, 1, wait);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "FdDriver::ReadBufferImplementation");
      return 0;
    }
    ssize_t n;
    do {
      n = ::read(Fd, data, count);
    } while (n < 0 && errno == EINTR);
    ++ReadCalls;
    if (n == 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_EOF_REACHED, "read: closed by peer");
      return 0;
    }
    if (n < 0) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_READ_ERROR, "read: %s", std::strerror(errno));
      return 0;
    }
    return static_cast<unsigned>(n);
  }

  // Bytes waiting; a closed peer counts as one, so that the reader goes and finds out.
  unsigned PeekImplementation() override {
    int n = 0;
    if (::ioctl(Fd, FIONREAD, &n) == 0 && n > 0) return static_cast<unsigned>(n);
    pollfd p{Fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0 ? 1u : 0u;
  }

 private:
  int Fd;
};

}  // namespace TestSupport
