// A scripted printer for protocol tests.
//
// The peer plays the printer's end of a byte stream (a socket pair, a pseudo-terminal's master, a
// TCP connection) on a thread of its own, following a script: expect bytes (checked byte for
// byte), send bytes (ACK, NAK, DC2, DC4, answer packets with a computed checksum, garbage), pause,
// close. The test drives the protocol on its own thread, then calls Finish() and checks what the
// peer saw and what the protocol returned.
//
// The pieces are separate so that other peers can reuse them: Channel (a descriptor with bounded
// reads), RunScript (one script over one channel) and the packet builders.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// Control bytes of the packet protocol.
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char DC2 = 0x12;
inline constexpr char DC4 = 0x14;
inline constexpr char NAK = 0x15;
inline constexpr char ESC = 0x1B;
inline constexpr char FS = 0x1C;

// ---------------------------------------------------------------------------------------------
// Packets

// Four lower-case (or upper-case) hexadecimal digits of the 16-bit sum of the bytes.
std::string Checksum(const std::string& bytes, bool upperCase = false);
// STX, body, ETX and the checksum of the bytes from STX to ETX.
std::string Packet(const std::string& body, bool upperCase = false);
// The body of a packet: sequence, ESC (busy-state variant), command, then FS and the fields
// joined by FS when there are fields.
std::string Body(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                 bool busyState = true);
// A command frame as the host writes it.
std::string CommandFrame(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields = {},
                         bool busyState = true);
// An answer packet: the fields start with the printer and fiscal status words. The separator
// after the command byte is always present in answers.
std::string AnswerFrame(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                        bool busyState = true);
// The same answer with its checksum made wrong.
std::string BadChecksum(std::string packet);

// Bytes with control bytes named in brackets ("[STX]") and other unprintable bytes as "[FEh]",
// for failure messages.
std::string Visible(const std::string& bytes);

// ---------------------------------------------------------------------------------------------
// Byte streams

// Two connected ends: Host for the protocol's driver, Printer for the peer.
struct Endpoints {
  int Host = -1;
  int Printer = -1;
};
// A UNIX stream socket pair (on Windows a loopback TCP connection).
Endpoints MakeSocketPair();
#if !defined(_WIN32)
// A pseudo-terminal in raw mode: the host gets the slave, as it would a serial port; the printer
// the master.
Endpoints MakePseudoTerminal();
#endif
// A TCP connection over loopback, without write coalescing on either end.
Endpoints MakeLoopbackTcp();

// One end of a stream (a descriptor, or a socket handle on Windows), owned.
class Channel {
 public:
  explicit Channel(int fd = -1) : Fd(fd) {}
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  int Descriptor() const { return Fd; }
  // Reads what arrives within ms (at most max bytes); empty on time-out, end of stream or when
  // stop is raised (checked between bounded waits).
  std::string ReadSome(unsigned ms, std::size_t max, const std::atomic<bool>* stop = nullptr);
  // Reads exactly n bytes unless ms pass first; returns what arrived.
  std::string ReadExactly(std::size_t n, unsigned ms, const std::atomic<bool>* stop = nullptr);
  // Whatever is waiting now, without waiting.
  std::string Drain();
  bool WriteAll(const std::string& bytes);
  void Close();

 private:
  int Fd;
};

// ---------------------------------------------------------------------------------------------
// Scripts

struct Step {
  enum Kind { EXPECT, SEND, PAUSE, CLOSE };
  Kind What;
  std::string Bytes;          // EXPECT: the bytes awaited; SEND: the bytes written
  unsigned Milliseconds = 0;  // EXPECT: how long to wait for them; PAUSE: how long to pause
  std::string Label;          // named in failure messages
};
using Script = std::vector<Step>;

// How long an expectation waits by default: long enough for every retry of a slow test, short
// enough that a broken test ends.
inline constexpr unsigned EXPECT_WAIT = 10000;

Step Expect(std::string bytes, std::string label = "", unsigned ms = EXPECT_WAIT);
Step ExpectFrame(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields = {},
                 bool busyState = true);
Step ExpectAck();
Step ExpectNak();
Step Send(std::string bytes, std::string label = "");
Step SendAck();
Step SendNak();
Step SendDC2();
Step SendDC4();
Step SendAnswer(std::uint8_t sequence, std::uint8_t command, const std::vector<std::string>& fields,
                bool busyState = true);
Step Pause(unsigned ms);
Step Close();

// What running a script found.
struct ScriptReport {
  bool Passed = true;
  std::string Failure;   // the first mismatch, readable
  std::string Received;  // every byte read from the host, in order
  unsigned StepsDone = 0;
};

// Runs the steps in order over the channel; stops at the first expectation that is not met.
// stop, when raised, ends waits early.
ScriptReport RunScript(Channel& channel, const Script& script, const std::atomic<bool>* stop = nullptr);

// ---------------------------------------------------------------------------------------------
// The peer

class PrinterPeer {
 public:
  // Takes the descriptor; the script starts running at once on the peer's thread.
  PrinterPeer(int fd, Script script);
  ~PrinterPeer();
  PrinterPeer(const PrinterPeer&) = delete;
  PrinterPeer& operator=(const PrinterPeer&) = delete;

  // Waits up to ms for the script to end (then stops it) and collects, without waiting, what the
  // host wrote after the last step. True when every step passed.
  bool Finish(unsigned ms = 2 * EXPECT_WAIT);
  const ScriptReport& Report() const { return Result; }
  // Bytes the host wrote beyond the script's expectations.
  const std::string& Extra() const { return After; }
  // Failure text with the bytes received, for assertion messages.
  std::string Describe() const;

 private:
  Channel Stream;
  Script Steps;
  std::atomic<bool> Stop{false};
  std::mutex Lock;
  std::condition_variable Ended;
  bool Done = false;
  ScriptReport Result;
  std::string After;
  bool Finished = false;
  std::thread Runner;
};

}  // namespace TestSupport
