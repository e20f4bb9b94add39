// A child process on a new pseudo-terminal, for testing what a program does on a real terminal.
//
// The child's standard input and output are the terminal's slave side (not its controlling
// terminal, so closing the terminal sends it no hang-up signal); its standard error and a report
// channel are pipes back to the test. The test types on the master side and reads the "screen":
// every byte the child wrote on its standard output, unchanged (output post-processing is off).
// The child ends through exit(), so exit handlers run as they do in a program.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef VEXA_TEST_EMULATOR
#define VEXA_TEST_EMULATOR ""
#endif

namespace TestSupport {

class PtyProcess {
 public:
  // Bound of every wait: ten minutes, as one wait may cover a whole run of bulky answers under qemu
  // on a busy machine (up to a minute); it costs nothing when the awaited thing comes.
  static constexpr int WAIT_MS = 600000;
  // Whether the build runs its tests under an emulator (qemu-user), which delivers signals to a
  // process of several threads less faithfully than a kernel does.
  static constexpr bool EMULATED = sizeof VEXA_TEST_EMULATOR > 1;

  using Body = std::function<int(PtyProcess&)>;

  // Starts body in a child on a terminal of cols x rows.
  explicit PtyProcess(const Body& body, unsigned short cols = 80, unsigned short rows = 24) {
    winsize size{};
    size.ws_col = cols;
    size.ws_row = rows;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty failed";
      return;
    }
    termios t{};
    tcgetattr(slave, &t);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the screen holds exactly what was written
    tcsetattr(slave, TCSANOW, &t);
    initial = t;
    char name[256];
    if (ttyname_r(slave, name, sizeof name) == 0) slaveName = name;
    int errors[2];
    int reports[2];
    if (pipe(errors) != 0 || pipe(reports) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    std::fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      close(master);
      close(errors[0]);
      close(reports[0]);
      setsid();
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(errors[1], STDERR_FILENO);
      close(slave);
      close(errors[1]);
      reportFd = reports[1];
      setvbuf(stdout, nullptr, _IOLBF, 0);  // as on a terminal
      std::exit(body(*this));
    }
    close(slave);
    close(errors[1]);
    close(reports[1]);
    errorFd = errors[0];
    reportFd = reports[0];
    if (pid < 0) ADD_FAILURE() << "fork failed";
  }

  ~PtyProcess() {
    if (pid > 0 && !ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    for (int fd : {master, errorFd, reportFd})
      if (fd >= 0) close(fd);
  }

  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // In the child: one line to the test.
  void Report(const std::string& line) {
    const std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(reportFd, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // In the test: bytes typed on the terminal.
  void Type(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        ADD_FAILURE() << "typing failed";
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  // In the test, from any thread: bytes put on the screen as if the child wrote them, after
  // everything the child has written so far.
  void Stamp(const std::string& bytes) {
    // Opened only for the write: a side kept open would hide the end of the child's output.
    const int fd = ::open(slaveName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      ADD_FAILURE() << "opening the terminal's screen side failed";
      return;
    }
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }

  // In the test, from any thread: waits until the terminal holds no byte typed for the child
  // unread (in key-by-key mode; a line being edited counts only once it is whole). The kernel
  // hands typed bytes to the terminal a moment after Type: bytes not there yet are not waited for.
  bool WaitTypedRead() const {
    const int fd = ::open(slaveName.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      ADD_FAILURE() << "opening the terminal's input side failed";
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    int unread = 0;
    while (ioctl(fd, FIONREAD, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < deadline)
      poll(nullptr, 0, 1);
    close(fd);
    return unread == 0;
  }

  // Waits until the child has reported n lines in all.
  bool WaitReports(std::size_t n) {
    return WaitFor([&] { return reports.size() >= n; });
  }

  // Waits until the screen holds text at or after position from.
  bool WaitScreen(const std::string& text, std::size_t from = 0) {
    return WaitFor([&] { return screen.find(text, from) != std::string::npos; });
  }

  // Waits until done() holds, reading what the child writes meanwhile and asking done() again at
  // least every slice ms: for an event that its output does not show, such as a file it makes.
  template <class Done>
  bool WaitUntil(Done done, int slice) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Pump(slice);
      if (!screenOpen && !errorsOpen && !reportsOpen) return done();
    }
    return true;
  }

  // Waits for the child to end and reads everything it wrote: its exit status, or 128 + the
  // signal that ended it.
  int Wait() {
    if (pid <= 0) return -1;
    if (!WaitFor([&] { return !screenOpen && !errorsOpen && !reportsOpen; })) {
      ADD_FAILURE() << "the child did not end\n" << Whereabouts();
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ended = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Closes the test's side of the terminal: the child's input ends.
  void CloseTerminal() {
    close(master);
    master = -1;
    screenOpen = false;
  }

  // A hang-up, as when the terminal's window is closed: the terminal goes and the child gets
  // SIGHUP, which a terminal sends to the processes it controls.
  void HangUp() {
    CloseTerminal();
    Signal(SIGHUP);
  }

  // A signal sent to the child.
  void Signal(int signal) {
    if (pid > 0) kill(pid, signal);
  }

  // The terminal's settings as the child has them now (or left them).
  termios Settings() const {
    termios t{};
    if (tcgetattr(master, &t) != 0) ADD_FAILURE() << "tcgetattr on the terminal failed";
    return t;
  }
  const termios& Initial() const { return initial; }

  const std::string& Screen() const { return screen; }
  const std::string& Errors() const { return errors; }
  const std::vector<std::string>& Reports() const { return reports; }
  pid_t Pid() const { return pid; }

 private:
  template <class Done>
  bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !Pump(static_cast<int>(left.count()))) return done();
    }
    return true;
  }

  // Waits up to ms for output and takes what came; false when nothing more can come.
  bool Pump(int ms) {
    pollfd fds[3];
    std::string* into[3];
    nfds_t n = 0;
    auto add = [&](int fd, bool isOpen, std::string* buffer) {
      if (fd < 0 || !isOpen) return;
      fds[n] = pollfd{fd, POLLIN, 0};
      into[n] = buffer;
      ++n;
    };
    add(master, screenOpen, &screen);
    add(errorFd, errorsOpen, &errors);
    add(reportFd, reportsOpen, &pending);
    if (n == 0) return false;
    const int r = poll(fds, n, ms);
    if (r < 0) return errno == EINTR;
    if (r == 0) return false;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      // End of that stream (EIO on the terminal once the child has closed it).
      if (fds[i].fd == master) screenOpen = false;
      if (fds[i].fd == errorFd) errorsOpen = false;
      if (fds[i].fd == reportFd) reportsOpen = false;
    }
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      reports.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
    return true;
  }

  // Where a child that does not end stands: the system call it waits in and what its descriptors
  // are, so that a rare hang says what it waited for.
  std::string Whereabouts() const {
    std::ostringstream out;
    const std::string proc = "/proc/" + std::to_string(pid);
    for (const char* name : {"wchan", "syscall", "stack"}) {
      std::ifstream in(proc + "/" + name);
      out << name << ": " << std::string(std::istreambuf_iterator<char>(in), {}) << "\n";
    }
    if (DIR* fds = opendir((proc + "/fd").c_str())) {
      while (const dirent* e = readdir(fds)) {
        if (e->d_name[0] == '.') continue;
        char target[256] = {};
        const ssize_t n = readlink((proc + "/fd/" + e->d_name).c_str(), target, sizeof target - 1);
        out << "fd " << e->d_name << " -> " << (n > 0 ? target : "?") << "\n";
      }
      closedir(fds);
    }
    return out.str();
  }

  pid_t pid = -1;
  bool ended = false;
  int master = -1;
  int errorFd = -1;
  int reportFd = -1;
  bool screenOpen = true;
  bool errorsOpen = true;
  bool reportsOpen = true;
  termios initial{};
  std::string slaveName;
  std::string screen;
  std::string errors;
  std::string pending;
  std::vector<std::string> reports;
};

}  // namespace TestSupport
