// The packet protocol's bytes turned into events.
#include <vexa/packet_framer.h>

#include <charconv>
#include <cstring>

#include <sorn/ascii.h>

namespace Vexa {

PacketFramer::PacketFramer(Byte* body, unsigned size, bool busyState)
    : Buffer(body), Size(size), BusyState(busyState) {}

// The sum is STX plus ETX plus every body byte, and its low 16 bits must equal the four hex
// digits. For example, the body "A" sums to 0x02 + 0x03 + 0x41 = 0x46, so "0046" matches.
bool PacketFramer::ChecksumOK(const Byte* body, unsigned length, const char* digits) {
  // Four digits exactly: no sign, blank or prefix, and never a read past a shorter text.
  if (digits == nullptr || std::memchr(digits, '\0', 4) != nullptr) return false;
  unsigned value = 0;
  const std::from_chars_result read = std::from_chars(digits, digits + 4, value, 16);
  if (read.ec != std::errc() || read.ptr != digits + 4) return false;
  unsigned sum = Sorn::ASCII::STX + Sorn::ASCII::ETX;
  for (unsigned i = 0; i < length; ++i) sum += body[i];
  return (sum & 0xFFFFu) == value;
}

void PacketFramer::Reset() {
  State = WAITING;
  Stored = 0;
  HeldBytes = 0;
  DigitCount = 0;
}

PacketFramer::Event PacketFramer::End(Kinds kind) {
  Event e;
  e.Kind = kind;
  e.Bytes = HeldBytes;
  Reset();
  return e;
}

PacketFramer::Event PacketFramer::Feed(Byte b) {
  // ACK, NAK, DC2 and DC4 give their events in any state and leave a packet in progress as it is.
  switch (b) {
    case Sorn::ASCII::ACK: return {ACK, 1};
    case Sorn::ASCII::NAK: return {NAK, 1};
    case Sorn::ASCII::DC2: return {DC2, 1};
    case Sorn::ASCII::DC4: return {DC4, 1};
    case Sorn::ASCII::STX: {
      // An STX inside a packet ends that packet as STRAY, counting its held bytes, and starts a
      // new one that holds the STX.
      const Event dropped = State != WAITING ? End(STRAY) : Event{};
      State = IN_PACKET;
      HeldBytes = 1;
      return dropped;
    }
    case Sorn::ASCII::ETX:
      ++HeldBytes;
      if (State != IN_PACKET) return End(STRAY);
      Buffer[Stored] = '\0';
      BodyLength = Stored;
      State = CHECKSUM;
      return {};
    default: break;
  }
  if (State == WAITING) return {STRAY, 1};
  ++HeldBytes;
  if (State == IN_PACKET) {
    Buffer[Stored++] = b;
    // The body may hold Size - 1 bytes, and its terminating NUL.
    return Stored == Size ? End(OVERFLOW) : Event{};
  }
  // After ETX, each byte is a checksum digit; the fourth one settles the frame.
  Digits[DigitCount++] = static_cast<char>(b);
  if (DigitCount < 4) return {};
  if (!ChecksumOK(Buffer, BodyLength, Digits)) return End(BAD_CHECKSUM);
  Event e = End(FRAME);
  // With BusyState, one body byte between the number and the command is passed over. A body too
  // short for a byte gives 0.
  const unsigned at = BusyState ? 2 : 1;
  e.Number = BodyLength > 0 ? Buffer[0] : 0;
  e.Command = BodyLength > at ? Buffer[at] : 0;
  return e;
}

}  // namespace Vexa
