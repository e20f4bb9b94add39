// The packet protocol: framing, the acknowledgement loop, and the receive side of answers.
#include <vexa/trelk_packet_protocol.h>

#include <vexa/argentina/campos_modelo_RG3561.h>
#include <vexa/argentina/campos_secretos_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

#include <cstring>

#include <sorn/ascii.h>
#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/system.h>

#include <vexa/errno.h>

namespace Vexa {

namespace {

using Sorn::ASCII::Charsets;
using Byte = CommunicationsProtocol::Byte;
namespace Secretos = Argentina::RG3561::Secretos;

constexpr Byte STX = Sorn::ASCII::STX;
constexpr Byte ETX = Sorn::ASCII::ETX;
constexpr Byte ACK = Sorn::ASCII::ACK;
constexpr Byte NAK = Sorn::ASCII::NAK;
constexpr Byte DC2 = Sorn::ASCII::DC2;
constexpr Byte DC4 = Sorn::ASCII::DC4;
constexpr Byte ESC = Sorn::ASCII::ESC;
constexpr Byte FS = Sorn::ASCII::FS;

// Asked, its answer set aside, to find out which number the printer keeps.
constexpr Byte STATUS_QUERY = Argentina::RG3561::CMD_CONSULTAR_ESTADO;

// Bytes read while waiting for an acknowledgement or an answer that belong to no packet (stray
// bytes, packets cut short): every so many of them use up one try, so that a line that never
// stops talking nonsense still ends the wait.
constexpr unsigned NOISE_LIMIT = CommunicationsProtocol::MAX_BUFFER;

// Bytes a field may not hold. STX, ETX and FS end or split the frame. ACK, NAK, DC2 and DC4 are
// control bytes wherever they come, inside a packet too: read by that rule, a field holding one
// would lose it, and the frame would never pass its checksum.
constexpr Byte RefusedBytes[] = {STX, ETX, ACK, NAK, DC2, DC4, FS};

// Every refused byte is a control character: a text byte from here up needs no closer look.
constexpr Byte FIRST_PRINTABLE = 0x20;
static_assert([] {
  for (Byte f : RefusedBytes)
    if (f >= FIRST_PRINTABLE) return false;
  return true;
}());

bool IsRefused(Byte b) {
  for (Byte f : RefusedBytes)
    if (b == f) return true;
  return false;
}

bool IsConvertedCharset(Charsets cs) { return cs != Sorn::ASCII::CP437 && cs != Sorn::ASCII::NO_CHARSET; }

// Appends to a bounded buffer; bytes beyond its end are counted but not written.
class BoundedOutput {
 public:
  BoundedOutput(Byte* buffer, unsigned size) : Buffer(buffer), Size(size) {}
  void Put(Byte b) {
    if (Count < Size) Buffer[Count] = b;
    ++Count;
  }
  // Bytes the whole text needs, which may exceed the buffer.
  unsigned Needed() const { return Count; }

 private:
  Byte* Buffer;
  unsigned Size;
  unsigned Count = 0;
};

// A field text in the container's set to the local set, character by character. Returns the
// length of the whole result; at most size bytes of it are written.
unsigned ToLocal(const Byte* text, unsigned length, Charsets cs, Byte* out, unsigned size) {
  BoundedOutput o(out, size);
  for (unsigned i = 0; i < length;) {
    const Byte b = text[i];
    char c;
    if (cs == Sorn::ASCII::UTF8) {
      if (b == ESC && i + 1 < length) {
        o.Put(static_cast<Byte>(text[i + 1] - 0x40));
        i += 2;
        continue;
      }
      if (b < 0x80) {
        Sorn::ASCII::FromLatin1(static_cast<char>(b), c);
        o.Put(static_cast<Byte>(c));
        ++i;
        continue;
      }
      if (i + 1 < length &&
          Sorn::ASCII::FromUTF8(static_cast<char>(b), static_cast<char>(text[i + 1]), c, false)) {
        o.Put(static_cast<Byte>(c));
        i += 2;
        continue;
      }
      // Beyond U+00FF, or a broken sequence: one "?" per byte.
      o.Put('?');
      ++i;
      continue;
    }
    if (b >= 0xF0) {
      o.Put(b);
    } else {
      Sorn::ASCII::FromLatin1(static_cast<char>(b), c);
      o.Put(static_cast<Byte>(c));
    }
    ++i;
  }
  return o.Needed();
}

// An answer text in the local set to the command's set; bytes 0xF0 and above stay raw in
// Latin-1 and take the ESC form in UTF-8. Returns the length of the whole result; at most size
// bytes of it are written.
unsigned FromLocal(const Byte* text, unsigned length, Charsets cs, Byte* out, unsigned size) {
  BoundedOutput o(out, size);
  for (unsigned i = 0; i < length; ++i) {
    const Byte b = text[i];
    if (b >= 0xF0) {
      if (cs == Sorn::ASCII::UTF8) {
        o.Put(ESC);
        o.Put(static_cast<Byte>(0x30 + (b & 0x0F)));
      } else {
        o.Put(b);
      }
      continue;
    }
    char first, second;
    if (cs == Sorn::ASCII::UTF8) {
      if (Sorn::ASCII::ToUTF8(static_cast<char>(b), first, second) == 2) {
        o.Put(static_cast<Byte>(first));
        o.Put(static_cast<Byte>(second));
      } else {
        o.Put(static_cast<Byte>(first));
      }
    } else {
      Sorn::ASCII::ToLatin1(static_cast<char>(b), first);
      o.Put(static_cast<Byte>(first));
    }
  }
  return o.Needed();
}

// The command an answer's header names when it is exactly a well-formed answer's header, in
// either variant: a number the printer answers with, [ESC], a command's byte, FS. -1 for any other
// header, which no longer says what the answer answers nor where its fields begin.
int NamedCommand(const Byte* packet, unsigned size) {
  if (size < 3 || packet[0] < TrelkPacketProtocol::MIN_SEQUENCE ||
      packet[0] > TrelkPacketProtocol::COMM_ANOMALY_PACKET_NUM)
    return -1;
  const unsigned at = packet[1] == ESC ? 2 : 1;
  if (at + 1 >= size || packet[at + 1] != FS || !Argentina::RG3561::EsComando(packet[at])) return -1;
  return packet[at];
}

// Whether a trace may show the answer as it came. A well-formed header tells its command: shown
// unless that command's answer carries a secret, whatever frame it came to (a printer that labels
// the secret as another command's answer has it shown as that one's). A doubtful header is shown
// only when it came in place of the answer of the frame just sent, under that frame's number
// (awaited; -1 where any command's answer may come: the waiting-state query, the status query after
// an outage, a late or stray answer) and holds no byte of a command whose answer carries a secret,
// so that a technician still sees what went wrong with an ordinary command.
bool Showable(const Byte* packet, unsigned size, int awaited) {
  if (size == 0) return true;
  if (const int command = NamedCommand(packet, size); command >= 0) return !Secretos::LlevaSecreto(command, true);
  if (packet[0] != awaited) return false;
  for (unsigned at = 0; at < size; ++at)
    if (Secretos::LlevaSecreto(packet[at], true)) return false;
  return true;
}

// A status word as the printer writes it: four hexadecimal digits.
bool IsStatusWord(const Byte* text, unsigned length) {
  if (length != 4) return false;
  for (unsigned i = 0; i < length; ++i)
    if (!Sorn::ASCII::IsHexDigit(static_cast<char>(text[i]))) return false;
  return true;
}

// The fields a command's answer has after the status words (field 0 alone where it chooses the
// layout of the rest).
unsigned AnswerFields(Byte command) {
  const Argentina::RG3561::CamposComando* fields = Argentina::RG3561::CamposDe(command);
  return fields != nullptr ? static_cast<unsigned>(fields->Out.size()) : 0;
}

// A status word: the field's hexadecimal value, kept in 16 bits.
std::uint16_t StatusWord(const Byte* text, unsigned length) {
  char digits[32];
  const unsigned n = length < sizeof digits - 1 ? length : sizeof digits - 1;
  std::memcpy(digits, text, n);
  digits[n] = '\0';
  return static_cast<std::uint16_t>(Sorn::ASCII::FromHex(digits) & 0xFFFFu);
}

}  // namespace

TrelkPacketProtocol::TrelkPacketProtocol(bool busyStateProtocol)
    : TrelkProtocol("TrelkPacketProtocol"),
      AnswerData(0),
      PrinterStatusWord(0),
      FiscalStatusWord(0),
      CommandPacketNumber(MIN_SEQUENCE),
      AnswerPacketNumber(0),
      BusyStateProtocol(busyStateProtocol),
      HaveAnomaly(false),
      WasBusy(false),
      DC2Count(0),
      EncodedBuffer(new Byte[ENCODED_BUFFER]()),
      Stopped(false),
      BufferedDriver(nullptr),
      Unanswered(new Byte[MAX_BUFFER]),
      Framer(BufferIn, MAX_BUFFER, busyStateProtocol) {
  Retries = 3;
  Timeout = 2000;
  DataEncoding = Sorn::ASCII::NO_CHARSET;
}

TrelkPacketProtocol::~TrelkPacketProtocol() {
  RemoveDriver();
  delete BufferedDriver;
  delete[] EncodedBuffer;
}

bool TrelkPacketProtocol::SetDriver(Sorn::Driver::Generic* driver, bool destroyOnClose) {
  Sorn::Driver::BufferedReader* old = BufferedDriver;
  if (old != nullptr && driver == &old->GetSource()) return CommunicationsProtocol::SetDriver(old);
  BufferedDriver = driver != nullptr ? new Sorn::Driver::BufferedReader(*driver, destroyOnClose) : nullptr;
  const bool ok = CommunicationsProtocol::SetDriver(BufferedDriver);
  delete old;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Sequence numbers

bool TrelkPacketProtocol::SetNextSequence(unsigned sequence) {
  if (sequence < MIN_SEQUENCE || sequence > MAX_SEQUENCE)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_SEQUENCE, "Secuencia %u fuera de rango (%u-%u)",
                                       sequence, MIN_SEQUENCE, MAX_SEQUENCE);
  CommandPacketNumber = static_cast<Byte>(sequence);
  UnansweredSize = 0;
  Kept.Chosen();
  return true;
}

// A number the printer may still keep another frame's answer under is passed over: a frame sent
// under it would be taken for that frame's repeat, get its answer and never run.
void TrelkPacketProtocol::IncrementSequence() {
  const unsigned from = CommandPacketNumber;
  const unsigned next = Kept.After(from);
  const unsigned first = Kept.Following(from);
  if (Kept.Unknown())
    Debugger.Print("La impresora puede guardar la respuesta de cualquier secuencia; se consultará su estado"_cp437);
  else if (next != first)
    Debugger.Print("La impresora puede guardar la respuesta de las secuencias %u a %u; se pasan por alto", first,
                   Kept.Preceding(next));
  CommandPacketNumber = static_cast<Byte>(next);
  UnansweredSize = 0;
}

void TrelkPacketProtocol::GetSequenceRange(unsigned& first, unsigned& last) {
  first = MIN_SEQUENCE;
  last = MAX_SEQUENCE;
}

void TrelkPacketProtocol::Abort() { Stopped = true; }

// ---------------------------------------------------------------------------------------------
// Framing

std::uint16_t TrelkPacketProtocol::GetChecksum(const Byte* data, unsigned length, Byte* text) {
  std::uint16_t sum = 0;
  for (unsigned i = 0; i < length; ++i) sum = static_cast<std::uint16_t>(sum + data[i]);
  if (text != nullptr) {
    for (unsigned k = 0; k < 4; ++k) text[k] = static_cast<Byte>(Sorn::ASCII::HexDigit(sum >> (12 - 4 * k), true));
  }
  return sum;
}

// A field that holds a byte that ends or splits the frame, or that is taken as a control byte
// wherever it comes, never reaches the printer as it stands: such a command is refused before
// anything is sent. Text bytes from 0x20 up never convert into one of them.
bool TrelkPacketProtocol::CheckFields(const TrelkDataContainer& command, const Byte* text, unsigned length) {
  const Charsets cs = command.GetEncoding();
  if (cs != Sorn::ASCII::NO_CHARSET && cs != Sorn::ASCII::CP437 && cs != Sorn::ASCII::UTF8 &&
      cs != Sorn::ASCII::LATIN1)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_ENCODING, "Codificación %d desconocida"_cp437,
                                       static_cast<int>(cs));
  // Where the text is the fields joined by FS, an FS inside a field shows within its own span.
  const Sorn::Fields& fields = command.GetData();
  const unsigned n = fields.GetNumberOfFields();
  unsigned joined = n > 0 ? n - 1 : 0;
  for (unsigned i = 0; i < n; ++i) joined += fields.GetFieldSize(i);
  if (joined == length) {
    unsigned at = 0;
    for (unsigned i = 0; i < n; ++i) {
      const unsigned size = fields.GetFieldSize(i);
      if (std::memchr(text + at, FS, size) != nullptr)
        return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_ENCODING,
                                           "El campo %u contiene el byte de control FS", i);
      at += size + 1;
    }
  }
  unsigned field = 0;
  for (unsigned i = 0; i < length; ++i) {
    Byte b = text[i];
    if (b == FS) {
      ++field;
      continue;
    }
    // In UTF-8, ESC stands for the byte after it less 0x40 ("0" to "?" give the raw bytes 0xF0 to
    // 0xFF): what counts is the byte framed. An ESC with nothing after it in its field would take
    // the separator, or nothing.
    if (b == ESC && cs == Sorn::ASCII::UTF8) {
      if (i + 1 == length || text[i + 1] == FS)
        return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_ENCODING,
                                           "El campo %u contiene el byte de control ESC", field);
      b = static_cast<Byte>(text[++i] - 0x40);
    }
    if (b < FIRST_PRINTABLE && IsRefused(b))
      return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_ENCODING,
                                         "El campo %u contiene el byte de control %s", field,
                                         Sorn::ASCII::ToString(static_cast<char>(b)));
  }
  return true;
}

unsigned TrelkPacketProtocol::Frame(const TrelkDataContainer& command, Byte sequence, Byte* buffer,
                                    unsigned size) {
  if (!(BusyStateProtocol && command.Command == CMD_QUERY_BUSY_STATE)) CurrentCommand = command.Command;
  unsigned length = 0;
  const Byte* text = command.GetData().GetBinary(length);
  if (text == nullptr) length = 0;
  if (length != 0) {
    if (!CheckFields(command, text, length)) return 0;
    const Charsets cs = command.GetEncoding();
    if (IsConvertedCharset(cs)) {
      length = ToLocal(text, length, cs, EncodedBuffer, ENCODED_BUFFER);
      text = EncodedBuffer;
      if (length > ENCODED_BUFFER) {
        Sorn::Error::SetWithContext(Error::PROTOCOL_SIZE, "Longitud de paquete %u demasiado grande (máximo %u)"_cp437,
                                    length, size);
        return 0;
      }
    }
  }
  const unsigned header = BusyStateProtocol ? 4 : 3;
  const unsigned needed = header + (length != 0 ? 1 + length : 0) + 1 + 4;
  if (buffer == nullptr || needed > size) {
    Sorn::Error::SetWithContext(Error::PROTOCOL_SIZE, "Longitud de paquete %u demasiado grande (máximo %u)"_cp437,
                                length, size);
    return 0;
  }
  unsigned at = 0;
  buffer[at++] = STX;
  buffer[at++] = sequence;
  if (BusyStateProtocol) buffer[at++] = ESC;
  buffer[at++] = command.Command;
  if (length != 0) {
    buffer[at++] = FS;
    std::memcpy(buffer + at, text, length);
    at += length;
  }
  buffer[at++] = ETX;
  GetChecksum(buffer, at, buffer + at);
  return at + 4;
}

// ---------------------------------------------------------------------------------------------
// Sending

bool TrelkPacketProtocol::SendCommand(const TrelkDataContainer& command) {
  Stopped = false;
  if (!NewTransaction()) return false;
  // The frame or the answer of a command that carries a password is never traced byte by byte; an
  // answer that carries one, or may, is masked whatever frame it comes to (Accept).
  if (Driver != nullptr)
    Driver->HideBytes(Secretos::LlevaSecreto(command.Command, false) ||
                      Secretos::LlevaSecreto(command.Command, true));
  if (BusyStateProtocol) WasBusy = false;
  // Framed before anything else is read or written, so that a command that cannot be framed is
  // refused as is.
  if (!FrameCommand(command) || !NumberAfterFailure(command)) return false;
  Transit t{command, Transit::DRAINING, Retries, Retries, Retries};
  const bool ok = Exchange(t);
  TraceDropped(t);
  return ok;
}

bool TrelkPacketProtocol::FrameCommand(const TrelkDataContainer& command) {
  BufferOutSize = Frame(command, CommandPacketNumber, BufferOut, MAX_BUFFER);
  return BufferOutSize != 0;
}

// The printer keeps the answer of the last frame it ran and gives it again, running nothing, to a
// frame with the same number and command. After a command that failed once its frame was out, the
// number stays only for that same frame, byte for byte: the printer's stored answer is then its
// answer, and nothing runs twice. Any other command takes the next number, or the printer would
// take it for that repeat and never run it.
bool TrelkPacketProtocol::NumberAfterFailure(const TrelkDataContainer& command) {
  if (UnansweredSize == 0) return true;
  const unsigned kept = CommandPacketNumber;
  if (ResendsUnanswered()) {
    Debugger.Print("Se envía de nuevo la trama sin respuesta (secuencia %u)"_cp437, kept);
    return true;
  }
  IncrementSequence();
  Debugger.Print("La trama de la secuencia %u quedó sin respuesta; se pasa a %u"_cp437, kept,
                 static_cast<unsigned>(CommandPacketNumber));
  return FrameCommand(command);
}

// The frame about to go out is the one written last and left without an answer. It is framed again
// under a new number only when the collecting ends, so it may still carry a number an answer has
// used up meanwhile; it never passes then, as every move of the number clears the unanswered frame.
bool TrelkPacketProtocol::ResendsUnanswered() const {
  return UnansweredSize != 0 && UnansweredSize == BufferOutSize &&
         std::memcmp(Unanswered.get(), BufferOut, BufferOutSize) == 0;
}

// The send loop: the frame's writes, the reads with their deadline, and the retry policy, for one
// command. What the printer sends comes in as the framer's events, which the phase of the command
// gives their meaning (Handle). The policy in one place:
// - A frame written and left without an answer keeps its number for itself alone: the next
//   command takes the following number unless it is that same frame (NumberAfterFailure).
// - However many numbers are used up before a frame goes out, the number never comes round to
//   one the printer may still keep an answer under: that of the last frame answered and those of
//   the frames written since (IncrementSequence passes them over). When it may keep one under
//   every number, a status query under the next number finds out which it keeps before the frame
//   goes (FindKeptNumber).
// - Before the frame goes out under a number not sent yet for the command (its first frame, and the
//   frame after an answer to another command), answers already read ahead or waiting (lost answers
//   of earlier commands) are collected and acknowledged; one that carries the number about to be
//   sent uses that number up, unless the frame is the one left without an answer and the answer is
//   one it would take in time (Answers): then it is the command's answer, and the frame does not go
//   out. The collecting goes on past a refused answer; once its tries or its noise budget are
//   spent, it still reads, by the same rule and without NAK or wait, what has been read ahead and
//   what the line held then. A garbled answer it does not see again, or a packet it cuts short,
//   counts by the number it shows (any number, before it shows one).
// - The frame is written at the start, and again after a time-out or a NAK while it waits for its
//   ACK, after an answer with another sequence number (each uses one of Retries tries), after an
//   answer to another command (with the next number, once the collecting is over; Retries such
//   mismatches at most), after an answer numbered 127 (the printer's anomaly; no try), and when the
//   stray bytes use a try.
// - After the ACK the answer has tries of its own: a time-out, a wrong checksum (answered with NAK)
//   or a body that overflows uses one.
// - A try waits Timeout ms from the last write, the last try used, or the last byte that did
//   something: a DC2 or DC4, an ACK or NAK in its place, and each byte of a packet (a lost,
//   replayed, cut or badly checksummed one too) start the wait again; stray bytes and an ACK or NAK
//   out of place do not. What does nothing for the command (stray bytes, an ACK or NAK out of
//   place, an answer of an earlier command, a replay of the answer last taken, an anomaly answer)
//   uses no try, but every NOISE_LIMIT bytes of it over the whole command use a try, so that a
//   printer that never stops sending still ends the command.
// - A stray byte never writes the frame.
bool TrelkPacketProtocol::Exchange(Transit& t) {
  Framer.Reset();
  // The deadline runs from the last write, the last try used, or the last byte that did something
  // for the command. Bytes taken from the read-ahead come at once: the clock is read again only
  // before a wait.
  Sorn::System::TimeMark mark = Sorn::System::MarkTime();
  bool progressed = false;
  for (;;) {
    while (t.Phase == Transit::DRAINING && DrainOver(t))
      if (!EndDrain(t)) return false;
    const bool answer = t.Phase == Transit::AWAITING_ANSWER;
    if (Stopped) return Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, answer ? "WaitAnswer" : "SendCommand");
    if ((answer ? t.AnswerTries : t.Tries) == 0) {
      Debugger.Print("Máxima cantidad de reintentos agotada"_cp437);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_MAX_RETRIES,
                                         answer ? "Se intentó esperar la respuesta %u veces"_cp437
                                                : "Se intentó enviar comando %u veces"_cp437,
                                         Retries);
    }
    if (t.Resend) {
      Write(BufferOut, BufferOutSize);
      Kept.Sent(BufferOut[1]);
      std::memcpy(Unanswered.get(), BufferOut, BufferOutSize);
      UnansweredSize = BufferOutSize;
      t.Resend = false;
      mark = Sorn::System::MarkTime();
      progressed = false;
    }

    Byte b;
    if (!TakeReadAhead(b)) {
      if (progressed) mark = Sorn::System::MarkTime();
      progressed = false;
      const unsigned elapsed = Sorn::System::ElapsedMilliSecs(mark);
      if (Read(&b, 1, elapsed >= Timeout ? 0 : Timeout - elapsed) == 0) {
        const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
        TraceDropped(t);
        if (e.Error == Sorn::Error::IO_TIMEOUT_ERROR) {
          TimedOut(t);
        } else if (t.Phase == Transit::DRAINING) {
          if (!EndDrain(t)) return false;
        } else {
          if (answer)
            Debugger.Print("Error de lectura esperando respuesta: %s (%s)", e.Description, e.Context);
          else
            Debugger.Print("Error esperando ACK (%s: %s)", e.Description, e.Context);
          return false;
        }
        mark = Sorn::System::MarkTime();
        continue;
      }
    }

    if (t.Phase == Transit::DRAINING && t.Aside != 0) --t.Aside;
    const PacketFramer::Event e = Framer.Feed(b);
    switch (Handle(t, e)) {
      case Step::FAILED: return false;
      case Step::DONE:
        // Stopped while the answer was being acknowledged: the operator's cancel still holds.
        if (Stopped) return Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, "SendCommand");
        return true;
      case Step::PROGRESS: progressed = true; break;
      case Step::NOTHING:
        t.Stray += e.Bytes;
        if (t.Stray >= NOISE_LIMIT) {
          NoisyLine(t);
          mark = Sorn::System::MarkTime();
          progressed = false;
        }
        break;
    }
  }
}

// What one event of the framer means for the command in transit.
TrelkPacketProtocol::Step TrelkPacketProtocol::Handle(Transit& t, const PacketFramer::Event& e) {
  using F = PacketFramer;
  if (e.Kind == F::NONE) return Step::PROGRESS;  // a byte of a packet on its way
  const bool packet = e.Kind == F::FRAME || e.Kind == F::BAD_CHECKSUM || e.Kind == F::OVERFLOW;
  // Setting bytes aside, the collecting asks for no garbled answer again: the number it shows counts.
  if (t.Phase == Transit::DRAINING && t.SettingAside && e.Kind == F::BAD_CHECKSUM) {
    t.Dropped += e.Bytes;
    Unseen(Framer.BodyNumber());
    return Step::NOTHING;
  }
  // Before the frame goes out, only answers count; once the collecting is setting bytes aside,
  // only answers with a right checksum.
  if (e.Kind == F::STRAY || (t.Phase == Transit::DRAINING && (!packet || (t.SettingAside && e.Kind != F::FRAME)))) {
    t.Dropped += e.Bytes;
    return Step::NOTHING;
  }
  TraceDropped(t);
  const bool ack = t.Phase == Transit::AWAITING_ACK;
  switch (e.Kind) {
    case F::DC2:
    case F::DC4: FlowControl(e.Kind == F::DC2); return Step::PROGRESS;
    case F::ACK:
    case F::NAK:
      if (!ack) {
        Debugger.Print(e.Kind == F::ACK ? "ACK descartado" : "NAK descartado");
        return Step::NOTHING;
      }
      if (e.Kind == F::NAK) {
        Debugger.Print("NAK recibido");
        UseTry(t);
        return Step::PROGRESS;
      }
      Debugger.Print("ACK recibido");
      FireEvent(PACKET_ACKNOWLEDGED);
      t.Phase = Transit::AWAITING_ANSWER;
      t.AnswerTries = Retries;
      return Step::PROGRESS;
    case F::OVERFLOW:
      // Too long for an answer of an earlier command: its bytes did nothing for this one.
      if (ack) return Step::NOTHING;
      Debugger.Print("Rebose de memoria, reintento %u/%u", UseTry(t), Retries);
      Retrying();
      return Step::PROGRESS;
    case F::BAD_CHECKSUM:
      if (ack) {
        Debugger.Print("Checksum inválido en respuesta perdida"_cp437);
        Write(Sorn::ASCII::NAK);
        return Step::NOTHING;
      }
      Debugger.Print("Checksum inválido, reintento %u/%u"_cp437, UseTry(t), Retries);
      Write(Sorn::ASCII::NAK);
      Retrying();
      // Before the frame goes out, the printer's repeat is awaited: it may use up the number.
      t.RepeatAwaited = t.Phase == Transit::DRAINING;
      t.GarbledNumber = Framer.BodyNumber();
      return Step::PROGRESS;
    default: return Answered(t, e);
  }
}

// An answer whose checksum is right. It is always acknowledged (Accept); whether it is this
// command's answer depends on the phase and its sequence number.
TrelkPacketProtocol::Step TrelkPacketProtocol::Answered(Transit& t, const PacketFramer::Event& e) {
  BufferInSize = Framer.BodySize();
  if (t.Phase == Transit::DRAINING) {
    // An earlier command's answer that came after it gave up. Carrying the number about to be
    // sent, it uses that number up: sent again, the number would make the printer take the new
    // command for a repeat of the old one and answer it with the old answer.
    // A refused one (malformed, numbered 127) still carries its number, and what follows it is
    // still collected.
    Debugger.Print("Hay una respuesta perdida");
    t.RepeatAwaited = false;
    const bool accepted = Accept();
    if (!accepted) {
      const Sorn::Error::ErrInfo& error = Sorn::Error::GetLastError();
      Debugger.Print("Respuesta perdida descartada: %s", error.Context);
    }
    if (e.Number != CommandPacketNumber) return Step::NOTHING;
    if (ResendsUnanswered()) {
      // The late answer of the very frame about to go again: the printer ran it, and this is its
      // answer, taken as it would have been in time. Sent again under another number, it would run
      // twice; refused, the frame goes again under its number, for the printer's stored answer.
      if (!accepted) return Step::NOTHING;
      if (Answers(t.Command.Command, AnswerData.Command)) {
        Debugger.Print("La respuesta perdida es la de esta trama (secuencia %u)", static_cast<unsigned>(e.Number));
        return Taken(t);
      }
    }
    TakeNumber();
    Debugger.Print("La respuesta perdida lleva la secuencia %u; se pasa a %u", static_cast<unsigned>(e.Number),
                   static_cast<unsigned>(CommandPacketNumber));
    return Step::NOTHING;
  }
  if (t.Phase == Transit::AWAITING_ACK) {
    // An earlier frame's answer, collected while this frame still waits for its ACK.
    Debugger.Print("STX esperando ACK; a levantar respuesta perdida");
    if (!Accept()) Debugger.Print("Se descarta error de respuesta por STX recibido cuando se esperaba ACK");
    return Step::NOTHING;
  }
  // The printer replays the answer last taken when it sees that frame again: that ACK and answer
  // were not this command's, whose ACK and answer are still to come.
  if (TakenPacketNumber != 0 && e.Number == TakenPacketNumber && e.Number != CommandPacketNumber) {
    Accept();
    Debugger.Print("Respuesta repetida (secuencia %u); se espera el ACK del comando", static_cast<unsigned>(e.Number));
    t.Phase = Transit::AWAITING_ACK;
    return Step::NOTHING;
  }
  // The frame's own answer awaited: neither the waiting-state query nor the status query that takes
  // any answer, which may bring another command's.
  if (!Accept(!t.AnyAnswer && t.Command.Command != CMD_QUERY_BUSY_STATE)) {
    const Sorn::Error::ErrInfo& error = Sorn::Error::GetLastError();
    if (error.Error != Error::PROTOCOL_COMM_ANOMALY) return Step::FAILED;
    // The answer to the anomaly repair: this frame goes again.
    Debugger.Print("%s: %s", error.Description, error.Context);
    t.Phase = Transit::AWAITING_ACK;
    t.Resend = true;
    return Step::NOTHING;
  }
  t.Phase = Transit::AWAITING_ACK;
  if (AnswerPacketNumber != CommandPacketNumber) {
    Debugger.Print("Error de secuencia (enviada: %u, recibida: %u)", static_cast<unsigned>(CommandPacketNumber),
                   static_cast<unsigned>(AnswerPacketNumber));
    UseTry(t);
    return Step::PROGRESS;
  }
  return Taken(t);
}

// An accepted answer numbered as the frame: the number is used up, and the answer is the command's
// unless it is another command's.
TrelkPacketProtocol::Step TrelkPacketProtocol::Taken(Transit& t) {
  // The printer ran this frame after every one written before it, or gave its stored answer: the
  // number is the one it keeps now.
  Kept.Answered(CommandPacketNumber);
  TakeNumber();
  if (t.AnyAnswer) return Step::DONE;
  const Byte answered = AnswerData.Command;
  if (!Answers(t.Command.Command, answered)) return OtherCommand(t, answered);
  if (BusyStateProtocol && answered == ANS_BUSY_STATE) {
    Debugger.Print("Controlador en espera");
    WasBusy = true;
  } else if (BusyStateProtocol && t.Command.Command == CMD_QUERY_BUSY_STATE) {
    // The answer of the command that had been waiting.
    Debugger.Print("Impresora sale de espera");
  }
  Debugger.Print("Comando OK");
  return Step::DONE;
}

// Whether an answer with that command byte answers a frame of the command sent: its own; in the
// busy-state variant also the waiting state and, to the waiting-state query, any answer: the one
// that ends the waiting state carries the byte of the command that waited.
bool TrelkPacketProtocol::Answers(Byte sent, Byte answered) const {
  if (answered == sent) return true;
  return BusyStateProtocol && (answered == ANS_BUSY_STATE || sent == CMD_QUERY_BUSY_STATE);
}

// The answer, numbered as the frame, is another command's: the command goes again with the next
// number, once what was read with that answer or is waiting has been collected.
TrelkPacketProtocol::Step TrelkPacketProtocol::OtherCommand(Transit& t, Byte answered) {
  --t.Mismatches;
  Debugger.Print("Comando recibido %02xh no coincide con comando enviado %02xh, reintento %u/%u",
                 static_cast<unsigned>(answered), static_cast<unsigned>(t.Command.Command), Retries - t.Mismatches,
                 Retries);
  if (t.Mismatches == 0) {
    Debugger.Print("Máxima cantidad de reintentos por comando no coincidente agotada"_cp437);
    Sorn::Error::SetWithContext(Error::PROTOCOL_MAX_RETRIES,
                                "Se intentó destrabar desaveniencia de comandos %u veces"_cp437, Retries);
    return Step::FAILED;
  }
  Collect(t);
  Retrying();
  return Step::PROGRESS;
}

// The answer's number is used up: the next frame takes the following one.
void TrelkPacketProtocol::TakeNumber() {
  TakenPacketNumber = CommandPacketNumber;
  IncrementSequence();
}

// Uses one try of the phase: the frame's while it waits for its ACK (the frame goes again), the
// answer's otherwise. The number of tries used, for the trace.
unsigned TrelkPacketProtocol::UseTry(Transit& t) {
  if (t.Phase == Transit::AWAITING_ACK) {
    --t.Tries;
    t.Resend = true;
    return Retries - t.Tries;
  }
  --t.AnswerTries;
  return Retries - t.AnswerTries;
}

void TrelkPacketProtocol::TimedOut(Transit& t) {
  if (t.Phase == Transit::AWAITING_ACK) {
    const unsigned used = UseTry(t);
    Debugger.Print("Timeout (%s), reintento %u/%u", Sorn::ASCII::Milliseconds(Timeout).ToString(), used, Retries);
  } else {
    Debugger.Print("Timeout. Reintento %u/%u", UseTry(t), Retries);
    if (BusyStateProtocol && HaveAnomaly && !Stopped) FixAnomaly();
  }
  Retrying();
}

// Bytes that did nothing for the command have used up their budget: a try (before the frame goes
// out, the collecting of lost answers reads only what is waiting now).
void TrelkPacketProtocol::NoisyLine(Transit& t) {
  TraceDropped(t);
  t.Stray = 0;
  if (t.Phase == Transit::DRAINING) {
    SetAside(t);
    return;
  }
  Debugger.Print("Ruido en la línea, reintento %u/%u"_cp437, UseTry(t), Retries);
  Retrying();
}

// The frame is about to go under a number it has not gone under yet: lost answers are collected
// first, with tries of their own.
void TrelkPacketProtocol::Collect(Transit& t) {
  t.Phase = Transit::DRAINING;
  t.AnswerTries = Retries;
  t.RepeatAwaited = t.SettingAside = false;
  t.Aside = 0;
}

// Whether the collecting of lost answers is over: nothing more is waiting, no packet is half read
// and no repeat is awaited. Once its tries are spent, it reads only what has been read ahead and
// what the line held then.
bool TrelkPacketProtocol::DrainOver(Transit& t) {
  if (t.AnswerTries == 0) SetAside(t);
  if (t.SettingAside) return ReadAhead() == 0 && (t.Aside == 0 || !BytesAhead());
  return !Framer.InPacket() && !t.RepeatAwaited && !BytesAhead();
}

// The collecting can wait no more: what is waiting now is still read, by the same rule, before the
// frame goes out, and nothing more. A printer that never stops sending cannot hold the command here.
void TrelkPacketProtocol::SetAside(Transit& t) {
  if (t.SettingAside) return;
  t.SettingAside = true;
  t.Aside = WaitingBytes();
  if (t.RepeatAwaited) Unseen(t.GarbledNumber);
  t.RepeatAwaited = false;
}

// A garbled answer that is not asked for again, or a packet cut short, may be the printer's answer
// to a frame with the number about to be sent, which the printer would then take for a repeat: the
// number it shows (any, when it shows none) counts as used, unless the frame is the one left
// without an answer going again, whose late answer it may be.
void TrelkPacketProtocol::Unseen(int number) {
  if ((number >= 0 && number != CommandPacketNumber) || ResendsUnanswered()) return;
  const unsigned shown = CommandPacketNumber;
  TakeNumber();
  Debugger.Print("Una respuesta ilegible puede llevar la secuencia %u; se pasa a %u", shown,
                 static_cast<unsigned>(CommandPacketNumber));
}

bool TrelkPacketProtocol::ThroughReadAhead() const {
  return Driver != nullptr && BufferedDriver != nullptr && &Driver->GetTarget() == BufferedDriver;
}

unsigned TrelkPacketProtocol::ReadAhead() const { return ThroughReadAhead() ? BufferedDriver->Buffered() : 0; }

// Bytes readable now without waiting: the read-ahead's and the line's.
unsigned TrelkPacketProtocol::WaitingBytes() {
  if (Driver == nullptr) return 0;
  return ThroughReadAhead() ? ReadAhead() + BufferedDriver->GetSource().Peek() : Driver->Peek();
}

// No lost answer is waiting any more: the frame goes out, framed again if its number has changed.
bool TrelkPacketProtocol::EndDrain(Transit& t) {
  TraceDropped(t);
  if (t.SettingAside && Framer.InPacket()) Unseen(Framer.Number());
  Framer.Reset();
  if (Kept.Unknown()) {
    // What follows the status query's answer is collected too before the frame goes.
    if (!FindKeptNumber(t.Command) || !FrameCommand(t.Command)) return false;
    Collect(t);
    return true;
  }
  DataEncoding = t.Command.GetEncoding();
  t.Phase = Transit::AWAITING_ACK;
  t.Resend = true;
  t.Stray = 0;
  return BufferOut[1] == CommandPacketNumber || FrameCommand(t.Command);
}

// The printer may keep an answer under every number: it is asked its status under the next one.
// Whatever it answers under that number, fresh or its stored answer, of any command, shows that it
// keeps that number alone now; the command goes under the one after. While nothing answers, the
// command fails without going out.
bool TrelkPacketProtocol::FindKeptNumber(const TrelkDataContainer& command) {
  TrelkDataContainer query(STATUS_QUERY);
  query.SetEncoding(command.GetEncoding());
  DataEncoding = query.GetEncoding();
  Debugger.Print("Consulta de estado para saber qué secuencia guarda la impresora (secuencia %u)"_cp437,
                 static_cast<unsigned>(CommandPacketNumber));
  if (!FrameCommand(query)) return false;
  Transit probe{query, Transit::AWAITING_ACK, Retries, Retries, Retries};
  probe.Resend = true;
  probe.AnyAnswer = true;
  const bool found = Exchange(probe);
  TraceDropped(probe);
  if (found)
    Debugger.Print("La impresora guarda la secuencia %u", static_cast<unsigned>(TakenPacketNumber));
  return found;
}

void TrelkPacketProtocol::TraceDropped(Transit& t) {
  if (t.Dropped == 0) return;
  static constexpr const char* formats[] = {"%u bytes descartados", "%u bytes descartados esperando ACK",
                                            "%u bytes descartados esperando respuesta"};
  Debugger.Print(formats[t.Phase], t.Dropped);
  t.Dropped = 0;
}

// DC2 (busy) and DC4 (out of paper) may come at any time: they only fire their events.
void TrelkPacketProtocol::FlowControl(bool busy) {
  if (busy) {
    ++DC2Count;
    Debugger.Print("DC2 (#%u)", DC2Count);
    FireEvent(BUSY);
  } else {
    Debugger.Print("DC4");
    FireEvent(OUT_OF_PAPER);
  }
}

// A stopped command is ending, not retrying: the caller must not announce a retry.
void TrelkPacketProtocol::Retrying() {
  if (!Stopped) FireEvent(RETRYING);
}

// ---------------------------------------------------------------------------------------------
// Receiving

void TrelkPacketProtocol::FixAnomaly() {
  const TrelkDataContainer query(CMD_QUERY_BUSY_STATE);
  Byte frame[20];
  const unsigned n = Frame(query, COMM_ANOMALY_PACKET_NUM, frame, sizeof frame);
  if (n == 0) return;
  Debugger.Print("Intentando arreglar anomalía de comunicaciones..."_cp437);
  Write(frame, n);
}

// What a one-byte read through the event driver gives at once when the read-ahead holds a byte:
// that byte, with no wait (so no event) and no trace.
bool TrelkPacketProtocol::TakeReadAhead(Byte& b) {
  return ThroughReadAhead() && Driver->IsEnabled() && !Driver->IsAborting() && BufferedDriver->TakeBuffered(b);
}

bool TrelkPacketProtocol::Accept(bool awaited) {
  // Decided once for the answer; every line about it, the screen's too, holds to it.
  const bool masked = (Driver != nullptr && Driver->AreBytesHidden()) ||
                      !Showable(BufferIn, BufferInSize, awaited ? CommandPacketNumber : -1);
  Place = masked ? AnswerPlace::OUT_OF_PLACE : AnswerPlace::IN_PLACE;
  if (masked)
    Debugger.Print("Respuesta: ******** (%u bytes)", BufferInSize);
  else
    Debugger.EscPrint("Respuesta:", BufferIn, BufferInSize);
  // A packet with a right checksum is always acknowledged, whatever the checks below find.
  if (!Write(Sorn::ASCII::ACK)) return false;
  if (BufferInSize != 0) {
    AnswerPacketNumber = BufferIn[0];
    if (AnswerPacketNumber == COMM_ANOMALY_PACKET_NUM) {
      Debugger.Print("Llega paquete con número especial por anomalía comunicaciones"_cp437);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_COMM_ANOMALY, "Número de secuencia %x recibido"_cp437,
                                         static_cast<unsigned>(COMM_ANOMALY_PACKET_NUM));
    }
  }
  // Sequence, [ESC], command and the separator after it; checked before any of them is read.
  const unsigned header = BusyStateProtocol ? 4 : 3;
  if (BufferInSize <= header)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_PACKET, "Se esperaban al menos %u bytes, se recibieron %u",
                                       header, BufferInSize);
  AnswerData.Command = BufferIn[BusyStateProtocol ? 2 : 1];
  AnswerData.SetEncoding(DataEncoding);
  if (BusyStateProtocol && (BufferIn[1] != ESC || BufferIn[2] == FS))
    return Sorn::Error::SetWithContext(Error::PROTOCOL_WRONG_PROTOCOL, "Se esperaba protocolo v2");

  const Byte* text = BufferIn + header;
  unsigned length = BufferInSize - header;
  if (IsConvertedCharset(DataEncoding)) {
    Debugger.Print("Conversión de respuesta a %s"_cp437, Sorn::ASCII::ToString(DataEncoding));
    const unsigned converted = FromLocal(text, length, DataEncoding, EncodedBuffer, ENCODED_BUFFER);
    if (converted > MAX_BUFFER - 1)
      return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_PACKET,
                                         "Respuesta de %u bytes en %s demasiado larga (máximo %u)", converted,
                                         Sorn::ASCII::ToString(DataEncoding), MAX_BUFFER - 1);
    text = EncodedBuffer;
    length = converted;
  }

  const Byte* firstEnd = static_cast<const Byte*>(std::memchr(text, FS, length));
  if (firstEnd == nullptr)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_PACKET,
                                       "Se esperaban al menos dos campos, se recibieron %u", 1u);
  const Byte* second = firstEnd + 1;
  const Byte* end = text + length;
  const Byte* secondEnd = static_cast<const Byte*>(std::memchr(second, FS, static_cast<std::size_t>(end - second)));
  if (secondEnd == nullptr) secondEnd = end;
  unsigned count = 1;
  for (const Byte* p = text; p < end; ++p) count += *p == FS;

  const unsigned printerLength = static_cast<unsigned>(firstEnd - text);
  const unsigned fiscalLength = static_cast<unsigned>(secondEnd - second);
  PrinterStatusWord = StatusWord(text, printerLength);
  FiscalStatusWord = StatusWord(second, fiscalLength);
  if (secondEnd == end) {
    AnswerData.Reset();
  } else if (!AnswerData.Data.Take(secondEnd + 1, static_cast<unsigned>(end - secondEnd - 1))) {
    return false;
  }
  // A masked answer of its command's shape (status words of four hexadecimal digits, then every
  // field of that command's answer: a packet keeps its empty fields) has its words and fields where
  // the command puts them. Of any other, the words may be any piece of it, a secret too, and so
  // may each field. Not knowing the printer's level, this line counts every field of the model.
  if (masked && IsStatusWord(text, printerLength) && IsStatusWord(second, fiscalLength))
    Place = count - 2 >= AnswerFields(AnswerData.Command) ? AnswerPlace::IN_PLACE : AnswerPlace::SHORT;
  if (Place == AnswerPlace::IN_PLACE)
    Debugger.Print("Respuesta procesada; %u campos, estado impresor %.*s, estado fiscal %.*s", count,
                   static_cast<int>(printerLength), reinterpret_cast<const char*>(text),
                   static_cast<int>(fiscalLength), reinterpret_cast<const char*>(second));
  else
    Debugger.Print("Respuesta procesada; %u campos, estado impresor %s, estado fiscal %s", count, Secretos::MASCARA,
                   Secretos::MASCARA);
  return true;
}

}  // namespace Vexa
