// Runs a piece of a test in a forked child, for what ends or spoils a process (exit handlers,
// aborts, state left behind by static destructors).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace TestSupport {

// The child's wait status and what it printed.
struct ChildResult {
  int Status;
  std::string Out;
};

// Runs body in a child process with standard output on a pipe; the child ends with exit(0) when
// body returns.
inline ChildResult RunInChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {-1, "pipe failed"};
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return {-1, "fork failed"};
  }
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    close(fds[1]);
    body();
    std::exit(0);
  }
  close(fds[1]);
  std::string out;
  char chunk[256];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  waitpid(pid, &status, 0);
  return {status, out};
}

inline bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

}  // namespace TestSupport
