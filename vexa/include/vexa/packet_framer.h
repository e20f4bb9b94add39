// What the printer sends, byte by byte, turned into events: ACK, NAK, DC2, DC4, an answer packet
// whose checksum is right (with its sequence number and command), a packet whose checksum is
// wrong, a packet too long for its buffer, and stray bytes that belong to nothing. It holds no
// clock and does no I/O: what an event means for a command in transit is the send loop's business.
//
// Packet: STX, body, ETX and four hexadecimal digits (either case) of the 16-bit sum of the bytes
// from STX to ETX. ACK, NAK, DC2 and DC4 are control bytes wherever they come, inside a packet
// too (the packet goes on); an STX starts a new packet, dropping one in progress; an ETX outside
// a packet body is dropped, with the packet whose checksum it interrupts.
#pragma once

#include <cstdint>

namespace Vexa {

class PacketFramer {
 public:
  using Byte = std::uint8_t;

  enum Kinds {
    NONE,          // the byte is held in a packet in progress
    ACK,
    NAK,
    DC2,
    DC4,
    FRAME,         // a packet with a right checksum: its body is in the buffer
    BAD_CHECKSUM,  // a packet with a wrong checksum
    OVERFLOW,      // a packet body that filled the buffer: dropped
    STRAY,         // bytes that belong to nothing (a packet cut short among them)
  };

  struct Event {
    Kinds Kind = NONE;
    unsigned Bytes = 0;  // bytes of the input the event accounts for (NONE: none yet)
    Byte Number = 0;     // FRAME: the body's first byte, its sequence number (0: an empty body)
    Byte Command = 0;    // FRAME: the command byte, after the ESC in the busy-state variant (0: none)
  };

  // body: where the bodies are collected, size bytes; a body may hold size - 1 bytes and is
  // terminated with a NUL. busyState: answers carry an ESC before their command byte.
  PacketFramer(Byte* body, unsigned size, bool busyState);

  // One byte in; the event it completes.
  Event Feed(Byte b);
  // Drops a packet in progress.
  void Reset();

  // A packet has begun and not yet ended.
  bool InPacket() const { return State != WAITING; }
  // Bytes held in the packet in progress, accounted for by no event yet.
  unsigned Held() const { return HeldBytes; }
  // The sequence number of the packet in progress, its first body byte; -1 before that byte.
  int Number() const { return State != WAITING && Stored > 0 ? Buffer[0] : -1; }
  // The body of the last packet that reached its ETX, and its length.
  const Byte* Body() const { return Buffer; }
  unsigned BodySize() const { return BodyLength; }
  // The sequence number of the last packet that reached its ETX; -1 for an empty body.
  int BodyNumber() const { return BodyLength > 0 ? Buffer[0] : -1; }

  // Whether digits (four hexadecimal digits, either case) give the 16-bit sum of STX, the
  // length bytes of body and ETX.
  static bool ChecksumOK(const Byte* body, unsigned length, const char* digits);

 private:
  enum States { WAITING, IN_PACKET, CHECKSUM };

  // The packet in progress ends with the event; back to waiting.
  Event End(Kinds kind);

  Byte* Buffer;
  unsigned Size;
  bool BusyState;
  States State = WAITING;
  unsigned Stored = 0;  // body bytes collected
  unsigned BodyLength = 0;
  unsigned HeldBytes = 0;
  char Digits[4] = {};
  unsigned DigitCount = 0;
};

}  // namespace Vexa
