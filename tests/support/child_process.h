// Runs a piece of a test in a forked child, for what ends or spoils a process (exit handlers,
// aborts, state left behind by static destructors).
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace TestSupport {

// The child's wait status and what it printed on standard output and on standard error.
struct ChildResult {
  int Status;
  std::string Out;
  std::string Err;
};

// Runs body in a child process with standard output and standard error on pipes of their own; the
// child ends with exit(0) when body returns.
inline ChildResult RunInChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  int out[2], err[2];
  if (pipe(out) != 0) return {-1, "pipe failed", {}};
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return {-1, "pipe failed", {}};
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return {-1, "fork failed", {}};
  }
  if (pid == 0) {
    close(out[0]);
    close(err[0]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[1]);
    close(err[1]);
    body();
    std::exit(0);
  }
  close(out[1]);
  close(err[1]);
  // Both read as they come, so a child that fills one pipe never waits on the other.
  ChildResult result{-1, {}, {}};
  pollfd open[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* text[] = {&result.Out, &result.Err};
  for (int left = 2; left > 0;) {
    if (poll(open, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      char chunk[256];
      const ssize_t n = read(open[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        text[i]->append(chunk, static_cast<size_t>(n));
      } else {
        close(open[i].fd);
        open[i].fd = -1;
        --left;
      }
    }
  }
  for (const pollfd& p : open)
    if (p.fd >= 0) close(p.fd);
  waitpid(pid, &result.Status, 0);
  return result;
}

inline bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

}  // namespace TestSupport
