// A named pipe's reader as `cat` is one: open from the start, so that a writer's open finds it, it
// reads on its own thread what comes until every writer that came has gone (the end `cat` sees).
// POSIX only.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace TestSupport {

class FifoReader {
 public:
  explicit FifoReader(const std::string& path) : Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (::pipe2(Stop, O_CLOEXEC) != 0) Stop[0] = Stop[1] = -1;
    if (Fd >= 0 && Stop[0] >= 0) Reading = std::thread([this] { Run(); });
  }
  // Stops reading where it is.
  ~FifoReader() {
    if (Stop[1] >= 0) ::close(Stop[1]);
    if (Reading.joinable()) Reading.join();
    for (int fd : {Fd, Stop[0]})
      if (fd >= 0) ::close(fd);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Whether it opened the pipe and reads it.
  bool Reads() const { return Reading.joinable(); }
  int Descriptor() const { return Fd; }
  bool Ended() const { return End.load(); }
  std::string Text() const {
    std::lock_guard<std::mutex> lock(Lock);
    return Got;
  }

 private:
  void Run() {
    for (;;) {
      pollfd p[] = {{Fd, POLLIN, 0}, {Stop[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0 && errno != EINTR) break;
      if (p[1].revents != 0) break;
      char chunk[4096];
      const ssize_t n = ::read(Fd, chunk, sizeof chunk);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
      if (n < 0) continue;
      std::lock_guard<std::mutex> lock(Lock);
      Got.append(chunk, static_cast<std::size_t>(n));
    }
    End = true;
  }

  int Fd;
  int Stop[2];
  mutable std::mutex Lock;
  std::string Got;
  std::atomic<bool> End{false};
  std::thread Reading;
};

}  // namespace TestSupport
