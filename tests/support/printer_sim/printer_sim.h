// A well-behaved printer for end-to-end tests of the program and for the demo: it answers the
// start-up commands (status, version with a chosen engine and protocol level, configuration), the
// last-error query, and every other command with an OK status and its answer fields empty; it can
// be told to reject a command (with a description for the last-error query), to answer a command
// with the waiting state a number of times first, to send DC2 before an answer, to send stray bytes
// before the acknowledgement of a command's next frame, to garble the answer to a command's next
// frame a number of times, to stay silent, or to give a command fixed answer fields; and to damage
// the bytes of its answer packets at random.
//
// It serves the packet protocol (busy-state variant or not, as each frame says) on a TCP port or on
// a pseudo-terminal, or HTTP with JSON or XML documents on a TCP port, each on a thread of its
// own (answers with Content-Length, or chunked). As a printer does, it takes a frame with the
// sequence number and the command of the last frame it answered for a repeat: it answers it with
// the stored answer and runs nothing. Every command received is recorded. Texts are in the local
// character set; documents carry plain ASCII answers (a NUL byte as \u0000 in JSON).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class PrinterSim {
 public:
  struct Settings {
    std::string Engine = "6.20A";  // VersionMotor
    unsigned Protocol = 2;         // VersionProtocolo
    std::string Brand = "Vexa";    // Marca
    std::string Model = "SIM-2G";  // Version
    std::string Product = "Impresora simulada";
    std::string FirmwareDate = "20240101";
    // HTTP answers in the chunked transfer coding, a chunk per 64 bytes of the document.
    bool Chunked = false;
  };

  // One command as it arrived.
  struct Received {
    std::uint8_t Code = 0;
    unsigned Sequence = 0;
    // Packet: the fields as framed. HTTP: each field at its number, by the names in the document.
    std::vector<std::string> Fields;
    std::string Raw;  // packet: the frame, STX to checksum; HTTP: the whole request
    // Packet: the number and command of the last frame answered, answered again with the stored
    // answer; nothing ran.
    bool Repeated = false;
  };

  struct Answer {
    std::uint16_t Printer = 0;
    std::uint16_t Fiscal = 0;
    std::vector<std::string> Fields;
    // Packet: the fields go without the status words before them, as a printer that lost them.
    bool WithoutWords = false;
    // Packet: the bytes between the number (and ESC) and the status words, in place of the
    // command's byte and its separator, as a glitch on the line leaves them.
    std::string Header{};
  };

  // Fiscal word of a rejected command: bit 16, "ErrorEjecucion".
  static constexpr std::uint16_t REJECTED = 0x8000;

  PrinterSim();
  explicit PrinterSim(Settings settings);
  ~PrinterSim();
  PrinterSim(const PrinterSim&) = delete;
  PrinterSim& operator=(const PrinterSim&) = delete;

  // Behaviour by command code; may change while serving.
  void SetAnswer(std::uint8_t code, Answer answer);
  void Reject(std::uint8_t code, std::string description, std::string parameter = "");
  void Busy(std::uint8_t code, unsigned times);
  void SendDC2(std::uint8_t code, unsigned count);
  // count bytes that belong to nothing before the ACK of the command's next new frame (once).
  void StrayBytes(std::uint8_t code, unsigned count);
  // The answer to the command's next new frame goes out with a wrong checksum the first times it
  // is sent (its first sending, and each sending again on a NAK or a repeat), then right (once).
  void GarbleAnswers(std::uint8_t code, unsigned times);
  // Each byte of every answer packet sent from now on (STX to the last checksum digit) is replaced
  // by another with the given chance, drawn from a generator started from seed.
  void CorruptAnswers(double chance, std::uint32_t seed);
  void Silent(std::uint8_t code);
  void Plain(std::uint8_t code);  // back to the ordinary behaviour

  // Serving. Each returns once the endpoint is ready; 0 or "" when it could not be made.
  std::uint16_t ListenTcp(std::uint16_t port = 0);
#if !defined(_WIN32)
  // The slave's path, which a program opens as its serial device.
  std::string OpenPty();
#endif
  std::uint16_t ListenHttp(bool json, std::uint16_t port = 0);
  // Stops every server and closes its endpoints.
  void Stop();

  std::vector<Received> Commands() const;
  // The commands it ran: a frame the host sent again, its answer late or lost, is left out. A
  // host on a busy machine may send one again whenever the printer is slow to answer.
  std::vector<Received> Executed() const;
  // Waits until it has run at least n commands (as Executed counts them).
  bool WaitCommands(std::size_t n, unsigned ms) const;
  // Called on the serving thread with each command as it arrives.
  void SetObserver(std::function<void(const Received&)> observer);

 private:
  struct Behaviour {
    bool Silent = false;
    bool Rejected = false;
    std::string Description;
    std::string Parameter;
    unsigned BusyTimes = 0;
    unsigned DC2 = 0;
    unsigned Stray = 0;
    unsigned Garbled = 0;
    bool Fixed = false;
    Answer FixedAnswer;
  };
  // What to send back for one command.
  struct Reply {
    bool Silent = false;
    bool WaitingState = false;
    unsigned DC2 = 0;
    unsigned Stray = 0;
    unsigned Garbled = 0;
    std::uint8_t Code = 0;
    Answer Content;
  };

  Reply Decide(std::uint8_t code);
  Answer AnswerFor(std::uint8_t code, const Behaviour& b);
  void Record(Received r);
  // An answer packet as it goes on the line: garbled while garbled is not 0 (one less each time),
  // then damaged at random when asked for.
  std::string OnTheLine(const std::string& packet, unsigned& garbled);

  void ServePacket(int fd, bool closeWhenDone);
  void ServeTcp(int listener);
  void ServeHttp(int listener, bool json);
  void HandleHttp(int fd, bool json);

  Settings Config;
  mutable std::mutex Lock;
  mutable std::condition_variable Arrived;
  std::map<std::uint8_t, Behaviour> Behaviours;
  std::vector<Received> Log;
  std::function<void(const Received&)> Observer;
  // The waiting state in progress: the command, its answer, waiting answers still to give.
  bool Pending = false;
  std::uint8_t PendingCode = 0;
  Answer PendingAnswer;
  unsigned PendingTimes = 0;
  // The last real answer, given again to a waiting-state query that finds nothing pending.
  std::uint8_t LastCode = 0x2A;
  Answer LastAnswer;
  std::string LastError;
  std::string LastParameter;
  double Corruption = 0;
  std::mt19937 Noise;

  std::atomic<bool> Stopping{false};
  std::vector<int> Descriptors;
  std::vector<std::thread> Servers;
};

}  // namespace TestSupport
