// The framed packet protocol of the printer, over a serial line or a TCP stream.
//
// Command frame: STX, sequence number (32 to 126), ESC (busy-state variant only), command byte,
// then FS and the fields separated by FS when there are fields, ETX, and the 16-bit sum of every
// byte from STX to ETX as four lower-case hexadecimal digits. The printer acknowledges with ACK or
// NAK, signals DC2 while busy and DC4 when out of paper, and answers with a packet of the same
// form whose first two fields are the printer and fiscal status words.
//
// The busy-state variant lets the printer answer a long command with the waiting state (command
// 0xA1); the caller then polls with the waiting-state query 0xA1 until the real answer comes.
#pragma once

#include <cstdint>
#include <memory>

#include <sorn/buffered_driver.h>

#include <vexa/kept_numbers.h>
#include <vexa/packet_framer.h>
#include <vexa/trelk_protocol.h>

namespace Vexa {

class TrelkPacketProtocol : public TrelkProtocol {
 public:
  // The waiting-state query and its answer.
  static constexpr Byte CMD_QUERY_BUSY_STATE = 0xA1;
  static constexpr Byte ANS_BUSY_STATE = 0xA1;
  // Sequence number of the repair frame sent to printers with the known anomaly, and of its answer.
  static constexpr Byte COMM_ANOMALY_PACKET_NUM = 127;
  static constexpr unsigned MIN_SEQUENCE = 32;
  static constexpr unsigned MAX_SEQUENCE = 126;
  static constexpr unsigned ENCODED_BUFFER = 8192;

  // busyStateProtocol: the busy-state variant. 3 tries, 2000 ms answer time-out.
  explicit TrelkPacketProtocol(bool busyStateProtocol);
  ~TrelkPacketProtocol() override;

  using CommunicationsProtocol::SetDriver;
  // Puts a read-ahead buffer over driver and talks through it; with destroyOnClose the driver is
  // destroyed with the protocol (or when another driver replaces it).
  virtual bool SetDriver(Sorn::Driver::Generic* driver, bool destroyOnClose);
  // Writes one frame into buffer (size bytes); its length, or 0 with the error set.
  virtual unsigned Frame(const TrelkDataContainer& command, Byte sequence, Byte* buffer, unsigned size);

  bool SendCommand(const TrelkDataContainer& command) override;
  const TrelkDataContainer& GetAnswer() const override { return AnswerData; }
  bool IsBusy() const override { return WasBusy; }
  // Sets any number in range, one the printer may keep an answer under too.
  bool SetNextSequence(unsigned sequence) override;
  unsigned GetNextSequence() const override { return CommandPacketNumber; }
  unsigned GetReceivedSequence() const override { return AnswerPacketNumber; }
  // Moves to the next number the printer keeps no answer under, passing over those it may keep.
  // When it may keep one under every number, the next command first asks its status to find out
  // which (that command fails, unsent, while nothing answers).
  void IncrementSequence() override;
  void GetSequenceRange(unsigned& first, unsigned& last) override;
  // Marks the command stopped: it ends at its next check, once the read in progress returns.
  void Abort() override;

  // The wrapping 16-bit sum of the bytes; when text is given, also its four lower-case
  // hexadecimal digits (not terminated).
  static std::uint16_t GetChecksum(const Byte* data, unsigned length, Byte* text);
  // Sends the repair frame: the waiting-state query numbered COMM_ANOMALY_PACKET_NUM.
  void FixAnomaly();
  void CheckCommAnomalyBug(bool on) { HaveAnomaly = on; }

  bool GetStatusWords(std::uint16_t& printer, std::uint16_t& fiscal) const override {
    printer = PrinterStatusWord;
    fiscal = FiscalStatusWord;
    return true;
  }
  std::uint16_t GetPrinterStatusWord() const { return PrinterStatusWord; }
  std::uint16_t GetFiscalStatusWord() const { return FiscalStatusWord; }
  bool IsBusyStateProtocol() const { return BusyStateProtocol; }
  unsigned GetDC2Count() const { return DC2Count; }

 protected:
  TrelkDataContainer AnswerData;
  std::uint16_t PrinterStatusWord;
  std::uint16_t FiscalStatusWord;
  Byte CommandPacketNumber;
  Byte AnswerPacketNumber;
  bool BusyStateProtocol;
  bool HaveAnomaly;
  bool WasBusy;
  unsigned DC2Count;
  Byte* EncodedBuffer;
  bool Stopped;
  Sorn::Driver::BufferedReader* BufferedDriver;

 private:
  // One command in transit: what the send loop keeps from one event to the next.
  struct Transit {
    enum Phases { DRAINING, AWAITING_ACK, AWAITING_ANSWER };
    const TrelkDataContainer& Command;
    Phases Phase;             // DRAINING: answers already waiting are collected before the frame goes out
    unsigned Tries;           // left for writing the frame
    unsigned AnswerTries;     // left for the answer, since its ACK (DRAINING: for a lost answer)
    unsigned Mismatches;      // left for answers to another command
    unsigned Stray = 0;       // bytes that did nothing for the command since the last try they used
    unsigned Dropped = 0;     // stray bytes not traced yet
    bool Resend = false;      // the frame goes out at the next turn
    bool RepeatAwaited = false;  // DRAINING: a lost answer was answered with NAK
    int GarbledNumber = -1;      // DRAINING, RepeatAwaited: the number that answer showed (-1: none)
    bool SettingAside = false;   // DRAINING: its tries or its noise budget are spent
    unsigned Aside = 0;          // DRAINING, SettingAside: bytes still to read of those waiting then
    bool AnyAnswer = false;      // any answer under the frame's number is the one awaited
  };
  // What an event did for the command.
  enum class Step { PROGRESS, NOTHING, DONE, FAILED };

  bool FrameCommand(const TrelkDataContainer& command);
  bool NumberAfterFailure(const TrelkDataContainer& command);
  bool ResendsUnanswered() const;
  bool Exchange(Transit& t);
  Step Handle(Transit& t, const PacketFramer::Event& e);
  Step Answered(Transit& t, const PacketFramer::Event& e);
  Step Taken(Transit& t);
  bool Answers(Byte sent, Byte answered) const;
  Step OtherCommand(Transit& t, Byte answered);
  void TakeNumber();
  bool FindKeptNumber(const TrelkDataContainer& command);
  unsigned UseTry(Transit& t);
  void TimedOut(Transit& t);
  void NoisyLine(Transit& t);
  void Collect(Transit& t);
  bool DrainOver(Transit& t);
  void SetAside(Transit& t);
  void Unseen(int number);
  bool ThroughReadAhead() const;
  // Bytes already read from the line into the read-ahead, not taken yet.
  unsigned ReadAhead() const;
  unsigned WaitingBytes();
  bool EndDrain(Transit& t);
  void TraceDropped(Transit& t);
  void FlowControl(bool busy);
  void Retrying();
  // Acknowledges the answer in BufferIn and decodes it into AnswerData and the status words.
  // awaited: it came in place of the own answer of the frame just sent.
  bool Accept(bool awaited = false);
  // The next byte of the read-ahead, when it holds one; false (nothing taken) otherwise.
  bool TakeReadAhead(Byte& b);
  bool CheckFields(const TrelkDataContainer& command, const Byte* text, unsigned length);

  // Number of the answer last taken for its command (0: none yet): the printer answers that
  // frame again, with the same answer, when it sees the number again.
  Byte TakenPacketNumber = 0;
  // Numbers the printer may still keep an answer under: the last frame whose answer was taken and
  // every frame written since. The number moves past them (IncrementSequence), so that no frame
  // goes out under another frame's number.
  KeptNumbers Kept{MIN_SEQUENCE, MAX_SEQUENCE};
  // The frame last written under the number that goes out next, while no answer has been taken
  // for it (UnansweredSize 0: none): the printer may have run it and keep its answer for a repeat.
  std::unique_ptr<Byte[]> Unanswered;
  unsigned UnansweredSize = 0;
  PacketFramer Framer;
};

}  // namespace Vexa
