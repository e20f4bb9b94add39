/*
 * Implements the scripted printer peer. The packet builders frame a body with STX and ETX plus a
 * 16-bit sum checksum. Three helpers make connected stream pairs: a socket pair, a pseudo-terminal
 * and a loopback TCP connection. Channel reads wait in slices of at most 50 ms so that a stop flag
 * is seen soon, and RunScript walks the steps over one channel. PrinterPeer starts RunScript on
 * its own thread when it is constructed; Finish waits for that thread to publish its report,
 * raises Stop if time runs out, joins it and then collects the host's leftover bytes, so Result
 * and After are meant to be read after Finish.
 */
#include "support/printer_peer.h"

#include "support/socket_io.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace TestSupport {

namespace {

// Setup failures abort the whole test process with the platform's last error text rather than hand
// back an unusable endpoint.
[[noreturn]] void Fatal(const char* what) {
  std::fprintf(stderr, "printer peer: %s: %s\n", what, Io::LastErrorText().c_str());
  std::abort();
}

// Longest single wait, so that a raised stop flag is seen soon.
constexpr int POLL_SLICE = 50;

using Clock = std::chrono::steady_clock;

// Clamps to 0 once the deadline has passed, so callers can pass the result straight to a poll and
// treat 0 as expiry.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Indexed by byte value 0x00 to 0x1F; Visible looks up every byte below 0x20 here.
const char* const ControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                      "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                      "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Packets

std::string Checksum(const std::string& bytes, bool upperCase) {
  std::uint16_t sum = 0;
  // Bytes are added as unsigned values, so 0xFE adds 254; the uint16 cast wraps the sum modulo
  // 65536. Example: STX (2) + 'A' (0x41) + ETX (3) = 0x46, giving "0046".
  for (char c : bytes) sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
  char text[5];
  std::snprintf(text, sizeof text, upperCase ? "%04X" : "%04x", static_cast<unsigned>(sum));
  return text;
}

std::string Packet(const std::string& body, bool upperCase) {
  std::string p;
  p += STX;
  p += body;
  p += ETX;
  // The checksum covers STX and ETX as well as the body.
  return p + Checksum(p, upperCase);
}

std::string Body(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                 bool busyState) {
  std::string body;
  body += static_cast<char>(sequence);
  // ESC sits between the sequence and the command only in the busy-state variant.
  if (busyState) body += ESC;
  body += static_cast<char>(command);
  for (const std::string& f : fields) {
    body += FS;
    body += f;
  }
  return body;
}

std::string CommandFrame(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                         bool busyState) {
  // No field, or one empty field: no separator at all.
  if (fields.size() == 1 && fields[0].empty()) return Packet(Body(sequence, command, {}, busyState));
  return Packet(Body(sequence, command, fields, busyState));
}

std::string AnswerFrame(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                        bool busyState) {
  return Packet(Body(sequence, command, fields, busyState));
}

std::string BadChecksum(std::string packet) {
  char& last = packet.back();
  // Turns a final '0' into '1' and any other last character into '0', so the checksum always
  // differs. The packet must not be empty, because back() needs a character.
  last = last == '0' ? '1' : '0';
  return packet;
}

std::string Visible(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char text[8];
    if (b < 0x20) {
      out += '[';
      out += ControlNames[b];
      out += ']';
    } else if (b == 0x7F) {
      out += "[DEL]";
    } else if (b > 0x7F) {
      // A byte above 0x7F becomes two upper-case hex digits, e.g. 0xFE gives "[FEh]"; text[8]
      // holds that and its NUL.
      std::snprintf(text, sizeof text, "[%02Xh]", static_cast<unsigned>(b));
      out += text;
    } else {
      out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Byte streams

Endpoints MakeSocketPair() {
#if defined(_WIN32)
  return MakeLoopbackTcp();
#else
  int fds[2];
  // SOCK_CLOEXEC keeps both ends from being inherited by child processes.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) Fatal("socketpair");
  return {fds[0], fds[1]};
#endif
}

#if !defined(_WIN32)
Endpoints MakePseudoTerminal() {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fatal("openpty");
  termios raw{};
  if (::tcgetattr(slave, &raw) != 0) Fatal("tcgetattr");
  ::cfmakeraw(&raw);
  // With VMIN 1 and VTIME 0, a read on the slave blocks until at least one byte arrives, like a
  // serial port.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(slave, TCSANOW, &raw) != 0) Fatal("tcsetattr");
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  // The slave goes to Host and the master to Printer, in the order of Endpoints.
  return {slave, master};
}
#endif

Endpoints MakeLoopbackTcp() {
  std::uint16_t port = 0;
  // ListenLoopback fills in port, and the backlog of 1 is enough for the single connection.
  // Connecting before accepting works on one thread because the connection waits in the backlog.
  const Io::Handle listener = Io::ListenLoopback(port, 1);
  if (listener < 0) Fatal("listen");
  const Io::Handle host = Io::ConnectLoopback(port);
  if (host < 0) Fatal("connect");
  const Io::Handle printer = Io::Accept(listener);
  if (printer < 0) Fatal("accept");
  Io::Close(listener);
  return {host, printer};
}

Channel::~Channel() { Close(); }

void Channel::Close() {
  Io::Close(Fd);
  Fd = -1;
}

// Returns after the first successful read, so the result can be shorter than max. An interrupted
// wait or read is retried.
std::string Channel::ReadSome(unsigned ms, std::size_t max, const std::atomic<bool>* stop) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  std::string out;
  if (Fd < 0 || max == 0) return out;
  for (;;) {
    if (stop != nullptr && stop->load()) return out;
    const int left = RemainingMs(deadline);
    const int ready = Io::WaitReadable(Fd, left < POLL_SLICE ? left : POLL_SLICE);
    if (ready < 0 && !Io::Interrupted()) return out;
    if (ready > 0) {
      char buffer[4096];
      const std::size_t want = max < sizeof buffer ? max : sizeof buffer;
      const long n = Io::Read(Fd, buffer, want);
      if (n > 0) return out.assign(buffer, static_cast<std::size_t>(n));
      if (n == 0 || !Io::Interrupted()) return out;  // closed (or a pty whose slave is gone)
    }
    // Checked only after a wait, so ms = 0 still makes one zero-time poll; that is how Drain reads
    // without waiting.
    if (left == 0) return out;
  }
}

std::string Channel::ReadExactly(std::size_t n, unsigned ms, const std::atomic<bool>* stop) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  std::string out;
  // Stops early on an empty piece (time-out, end of stream or stop), so the result can be shorter
  // than n; callers compare it with what they expected.
  while (out.size() < n) {
    const int left = RemainingMs(deadline);
    const std::string piece = ReadSome(static_cast<unsigned>(left), n - out.size(), stop);
    if (piece.empty()) break;
    out += piece;
  }
  return out;
}

std::string Channel::Drain() {
  std::string out;
  for (;;) {
    const std::string piece = ReadSome(0, 4096);
    if (piece.empty()) return out;
    out += piece;
  }
}

bool Channel::WriteAll(const std::string& bytes) { return Io::WriteAll(Fd, bytes); }

// ---------------------------------------------------------------------------------------------
// Scripts

Step Expect(std::string bytes, std::string label, unsigned ms) {
  // The aggregate's order is What, Bytes, Milliseconds, Label.
  return Step{Step::EXPECT, std::move(bytes), ms, std::move(label)};
}

Step ExpectFrame(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                 bool busyState) {
  char label[48];
  // Produces a label such as "frame 3 of command 2ah".
  std::snprintf(label, sizeof label, "frame %u of command %02xh", static_cast<unsigned>(sequence),
                static_cast<unsigned>(command));
  return Expect(CommandFrame(sequence, command, fields, busyState), label);
}

Step ExpectAck() { return Expect(std::string(1, ACK), "ACK"); }
Step ExpectNak() { return Expect(std::string(1, NAK), "NAK"); }

Step Send(std::string bytes, std::string label) { return Step{Step::SEND, std::move(bytes), 0, std::move(label)}; }
Step SendAck() { return Send(std::string(1, ACK), "ACK"); }
Step SendNak() { return Send(std::string(1, NAK), "NAK"); }
Step SendDC2() { return Send(std::string(1, DC2), "DC2"); }
Step SendDC4() { return Send(std::string(1, DC4), "DC4"); }

Step SendAnswer(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                bool busyState) {
  return Send(AnswerFrame(sequence, command, fields, busyState), "answer");
}

Step Pause(unsigned ms) { return Step{Step::PAUSE, {}, ms, "pause"}; }
Step Close() { return Step{Step::CLOSE, {}, 0, "close"}; }

ScriptReport RunScript(Channel& channel, const Script& script, const std::atomic<bool>* stop) {
  ScriptReport report;
  for (const Step& step : script) {
    switch (step.What) {
      case Step::EXPECT: {
        const std::string got = channel.ReadExactly(step.Bytes.size(), step.Milliseconds, stop);
        // Every byte read is kept, even on a mismatch, so failure messages and Describe show the
        // partial read.
        report.Received += got;
        if (got != step.Bytes) {
          report.Passed = false;
          // StepsDone + 1 is the 1-based number of the failing step.
          report.Failure = "step " + std::to_string(report.StepsDone + 1) + " (" + step.Label + "): expected " +
                           Visible(step.Bytes) + ", got " + (got.empty() ? "nothing" : Visible(got));
          return report;
        }
        break;
      }
      case Step::SEND:
        if (!channel.WriteAll(step.Bytes)) {
          report.Passed = false;
          report.Failure = "step " + std::to_string(report.StepsDone + 1) + " (" + step.Label + "): write failed";
          return report;
        }
        break;
      case Step::PAUSE: {
        // Anything the host writes meanwhile stays for the next expectation.
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(step.Milliseconds);
        // Sleeps in slices so that a raised stop ends the pause early; nothing is read meanwhile.
        while ((stop == nullptr || !stop->load()) && Clock::now() < until) {
          const int left = RemainingMs(until);
          std::this_thread::sleep_for(std::chrono::milliseconds(left < POLL_SLICE ? left : POLL_SLICE));
        }
        break;
      }
      case Step::CLOSE:
        // Closing lets the host see end of stream. Any later EXPECT step reads nothing, since
        // ReadSome returns at once on a closed descriptor.
        channel.Close();
        break;
    }
    ++report.StepsDone;
  }
  return report;
}

// ---------------------------------------------------------------------------------------------
// The peer

PrinterPeer::PrinterPeer(int fd, Script script) : Stream(fd), Steps(std::move(script)) {
  // Runner is declared last, so Stream and Steps are already built when the thread starts using
  // them.
  Runner = std::thread([this] {
    ScriptReport report = RunScript(Stream, Steps, &Stop);
    std::lock_guard<std::mutex> hold(Lock);
    Result = std::move(report);
    // Done is set under Lock before notifying, so the predicate wait in Finish cannot miss the
    // end.
    Done = true;
    Ended.notify_all();
  });
}

PrinterPeer::~PrinterPeer() {
  // Raising Stop makes a script that is still running end its waits within one slice, so the join
  // does not hang.
  Stop = true;
  if (Runner.joinable()) Runner.join();
}

bool PrinterPeer::Finish(unsigned ms) {
  if (!Finished) {
    {
      std::unique_lock<std::mutex> hold(Lock);
      if (!Ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return Done; })) Stop = true;
    }
    // The join comes after Lock is released, since the thread needs Lock to publish its report.
    Runner.join();
    if (!Done) {
      Result.Passed = false;
      Result.Failure = "the script did not end in time";
    }
    // Drain takes only the bytes already waiting, without waiting for more.
    After = Stream.Drain();
    // Finished makes later calls return the stored verdict instead of joining the thread a second
    // time.
    Finished = true;
  }
  return Result.Passed;
}

std::string PrinterPeer::Describe() const {
  return Result.Failure + "\nreceived: " + Visible(Result.Received) + "\nafter the script: " + Visible(After);
}

}  // namespace TestSupport
