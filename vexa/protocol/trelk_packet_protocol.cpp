// The packet protocol: framing, the acknowledgement loop, and the receive side of answers.
#include <vexa/trelk_packet_protocol.h>

#include <vexa/argentina/campos_secretos_RG3561.h>

#include <cstring>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include <vexa/errno.h>

namespace Vexa {

namespace {

using Sorn::ASCII::Charsets;
using Byte = CommunicationsProtocol::Byte;

constexpr Byte STX = Sorn::ASCII::STX;
constexpr Byte ETX = Sorn::ASCII::ETX;
constexpr Byte ACK = Sorn::ASCII::ACK;
constexpr Byte NAK = Sorn::ASCII::NAK;
constexpr Byte DC2 = Sorn::ASCII::DC2;
constexpr Byte DC4 = Sorn::ASCII::DC4;
constexpr Byte ESC = Sorn::ASCII::ESC;
constexpr Byte FS = Sorn::ASCII::FS;

// Bytes read while waiting for an answer that belong to no packet (stray bytes, packets cut
// short): every so many of them use up one try, so that a line that never stops talking
// nonsense still ends the wait.
constexpr unsigned NOISE_LIMIT = CommunicationsProtocol::MAX_BUFFER;

// Bytes that give a frame its structure; a field may not hold them.
constexpr Byte FramingBytes[] = {STX, ETX, ACK, NAK, DC2, DC4, ESC, FS};

bool IsFramingByte(Byte b) {
  for (Byte f : FramingBytes)
    if (b == f) return true;
  return false;
}

// In a UTF-8 field, ESC followed by "0" to "?" stands for the raw byte 0xF0 to 0xFF.
bool IsRawByteEscape(Byte next) { return next >= 0x30 && next <= 0x3F; }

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

// The answer fields as an owned field list. Fields of any length are taken whole (the list's
// own appends stop at one block per field: block downloads answer with longer fields).
class AnswerFields : public Sorn::FieldsBySeparators {
 public:
  AnswerFields() {
    ResetSeparators();
    AddSeparator(static_cast<char>(FS));
    SetConsecutiveSeparatorsIsField(true);
  }

  // The fields of text, split at every FS; an empty text is one empty field.
  void Take(const Byte* text, unsigned length) {
    NewString();
    for (unsigned done = 0; done < length;) {
      const unsigned piece = length - done < BLOCK ? length - done : BLOCK;
      Append(text + done, piece, false);
      done += piece;
    }
    unsigned begin = 0;
    for (unsigned i = 0; i < length; ++i) {
      if (text[i] == FS) {
        AddField(begin, i);
        begin = i + 1;
      }
    }
    AddField(begin, length);
  }
};

// A status word: the field's hexadecimal value, kept in 16 bits.
std::uint16_t StatusWord(const Byte* text, unsigned length) {
  char digits[32];
  const unsigned n = length < sizeof digits - 1 ? length : sizeof digits - 1;
  std::memcpy(digits, text, n);
  digits[n] = '\0';
  return static_cast<std::uint16_t>(Sorn::ASCII::FromHex(digits) & 0xFFFFu);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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
      BufferedDriver(nullptr) {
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
  return true;
}

void TrelkPacketProtocol::IncrementSequence() {
  const unsigned next = CommandPacketNumber + 1u;
  CommandPacketNumber = static_cast<Byte>(next > MAX_SEQUENCE ? MIN_SEQUENCE : next);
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
    static constexpr char digits[] = "0123456789abcdef";
    for (unsigned k = 0; k < 4; ++k) text[k] = static_cast<Byte>(digits[(sum >> (12 - 4 * k)) & 0xF]);
  }
  return sum;
}

bool TrelkPacketProtocol::ChecksumOK(const Byte* body, unsigned length, const char* digits) {
  unsigned value = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const int v = digits != nullptr ? HexValue(digits[k]) : -1;
    if (v < 0) return false;
    value = value << 4 | static_cast<unsigned>(v);
  }
  const std::uint16_t sum = static_cast<std::uint16_t>(GetChecksum(body, length, nullptr) + STX + ETX);
  return sum == value;
}

// A field that holds a byte the framing gives a meaning would shift the fields after it or end
// the frame early: such a command is refused before anything is sent.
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
    const Byte b = text[i];
    if (b == FS) {
      ++field;
      continue;
    }
    if (b == ESC && cs == Sorn::ASCII::UTF8 && i + 1 < length && IsRawByteEscape(text[i + 1])) {
      ++i;
      continue;
    }
    if (IsFramingByte(b))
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
  // The frame or the answer of a command that carries a password is never traced byte by byte.
  if (Driver != nullptr)
    Driver->HideBytes(Secretos::LlevaSecreto(command.Command, false) ||
                      Secretos::LlevaSecreto(command.Command, true));
  if (BusyStateProtocol) WasBusy = false;

  // Framed before anything else is written: a command that cannot be framed is refused as is.
  const unsigned framed = Frame(command, CommandPacketNumber, BufferOut, MAX_BUFFER);
  if (framed == 0) return false;
  BufferOutSize = framed;

  // An answer that came after its command gave up is collected (and acknowledged) now; any
  // other byte waiting, such as a late ACK, is dropped.
  unsigned dropped = 0;
  while (!Stopped && BytesAhead()) {
    Byte b;
    if (Read(&b, 1, 0) != 1) break;
    if (b != STX) {
      ++dropped;
      continue;
    }
    if (dropped != 0) Debugger.Print("%u bytes descartados", dropped);
    dropped = 0;
    Debugger.Print("Hay una respuesta perdida");
    if (!WaitAnswer(false)) break;
  }
  if (dropped != 0) Debugger.Print("%u bytes descartados", dropped);
  if (Stopped) return Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, "SendCommand");

  DataEncoding = command.GetEncoding();
  unsigned tries = Retries;
  unsigned mismatches = Retries;
  bool resend = true;
  for (;;) {
    if (Stopped) return Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, "SendCommand");
    if (tries == 0) {
      Debugger.Print("Máxima cantidad de reintentos agotada"_cp437);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_MAX_RETRIES, "Se intentó enviar comando %u veces"_cp437,
                                         Retries);
    }
    if (resend) Write(BufferOut, BufferOutSize);
    Byte b;
    if (Read(&b, 1, Timeout) == 0) {
      const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
      if (e.Error != Sorn::Error::IO_TIMEOUT_ERROR) {
        Debugger.Print("Error esperando ACK (%s: %s)", e.Description, e.Context);
        return false;
      }
      --tries;
      Debugger.Print("Timeout (%s), reintento %u/%u", Sorn::ASCII::Milliseconds(Timeout).ToString(),
                     Retries - tries, Retries);
      resend = true;
      FireEvent(RETRYING);
      continue;
    }
    switch (b) {
      case STX:
        // The answer of an earlier frame; this frame still waits for its ACK.
        Debugger.Print("STX esperando ACK; a levantar respuesta perdida");
        if (!WaitAnswer(false)) Debugger.Print("Se descarta error de respuesta por STX recibido cuando se esperaba ACK");
        --tries;
        resend = false;
        break;
      case ACK: {
        Debugger.Print("ACK recibido");
        FireEvent(PACKET_ACKNOWLEDGED);
        if (!WaitAnswer(true)) {
          const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
          if (e.Error != Error::PROTOCOL_COMM_ANOMALY) return false;
          Debugger.Print("%s: %s", e.Description, e.Context);
          --tries;
          break;
        }
        if (AnswerPacketNumber != CommandPacketNumber) {
          Debugger.Print("Error de secuencia (enviada: %u, recibida: %u)", static_cast<unsigned>(CommandPacketNumber),
                         static_cast<unsigned>(AnswerPacketNumber));
          --tries;
          resend = true;
          break;
        }
        IncrementSequence();
        const Byte answered = AnswerData.Command;
        if (BusyStateProtocol && answered == ANS_BUSY_STATE) {
          Debugger.Print("Controlador en espera");
          WasBusy = true;
        } else if (BusyStateProtocol && command.Command == CMD_QUERY_BUSY_STATE) {
          // The answer of the command that had been waiting.
          Debugger.Print("Impresora sale de espera");
        } else if (answered != command.Command) {
          --mismatches;
          Debugger.Print("Comando recibido %02xh no coincide con comando enviado %02xh, reintento %u/%u",
                         static_cast<unsigned>(answered), static_cast<unsigned>(command.Command), Retries - mismatches,
                         Retries);
          if (mismatches == 0) {
            Debugger.Print("Máxima cantidad de reintentos por comando no coincidente agotada"_cp437);
            return Sorn::Error::SetWithContext(Error::PROTOCOL_MAX_RETRIES,
                                               "Se intentó destrabar desaveniencia de comandos %u veces"_cp437,
                                               Retries);
          }
          const unsigned again = Frame(command, CommandPacketNumber, BufferOut, MAX_BUFFER);
          if (again == 0) return false;
          BufferOutSize = again;
          resend = true;
          FireEvent(RETRYING);
          break;
        }
        Debugger.Print("Comando OK");
        return true;
      }
      case DC2:
        ++DC2Count;
        Debugger.Print("DC2 (#%u)", DC2Count);
        FireEvent(BUSY);
        resend = false;
        break;
      case DC4:
        Debugger.Print("DC4");
        FireEvent(OUT_OF_PAPER);
        resend = false;
        break;
      case NAK:
        Debugger.Print("NAK recibido");
        --tries;
        resend = true;
        break;
      default:
        --tries;
        Debugger.Print("Byte %02xh inesperado esperando ACK, reintento %u/%u", static_cast<unsigned>(b), Retries - tries,
                       Retries);
        break;
    }
  }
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

bool TrelkPacketProtocol::WaitAnswer(bool waitForStart) {
  enum class State { WAITING, IN_PACKET, CHECKSUM };
  State state = waitForStart ? State::WAITING : State::IN_PACKET;
  unsigned stored = 0;
  char digits[5] = {};
  unsigned digitCount = 0;
  unsigned noise = 0;
  unsigned tries = Retries;
  for (;;) {
    if (Stopped) return Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, "WaitAnswer");
    if (tries == 0) {
      Debugger.Print("Máxima cantidad de reintentos agotada"_cp437);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_MAX_RETRIES,
                                         "Se intentó esperar la respuesta %u veces"_cp437, Retries);
    }
    Byte b;
    if (Read(&b, 1, Timeout) == 0) {
      const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
      if (e.Error != Sorn::Error::IO_TIMEOUT_ERROR) {
        Debugger.Print("Error de lectura esperando respuesta: %s (%s)", e.Description, e.Context);
        return false;
      }
      --tries;
      Debugger.Print("Timeout. Reintento %u/%u", Retries - tries, Retries);
      if (BusyStateProtocol && HaveAnomaly) FixAnomaly();
      FireEvent(RETRYING);
      continue;
    }
    bool junk = false;
    switch (b) {
      case STX:
        junk = state == State::CHECKSUM || (state == State::IN_PACKET && stored != 0);
        state = State::IN_PACKET;
        stored = 0;
        digitCount = 0;
        break;
      case ETX:
        if (state == State::IN_PACKET) {
          BufferIn[stored] = '\0';
          BufferInSize = stored;
          state = State::CHECKSUM;
          digitCount = 0;
        } else {
          junk = true;
          state = State::WAITING;
        }
        break;
      case ACK:
        Debugger.Print("ACK descartado");
        junk = true;
        break;
      case NAK:
        Debugger.Print("NAK descartado");
        junk = true;
        break;
      case DC2:
        ++DC2Count;
        Debugger.Print("DC2 (#%u)", DC2Count);
        FireEvent(BUSY);
        break;
      case DC4:
        Debugger.Print("DC4");
        FireEvent(OUT_OF_PAPER);
        break;
      default:
        if (state == State::WAITING) {
          junk = true;
        } else if (state == State::IN_PACKET) {
          BufferIn[stored++] = b;
          // The body may hold MAX_BUFFER - 1 bytes, and its terminating NUL.
          if (stored == MAX_BUFFER) {
            stored = 0;
            --tries;
            Debugger.Print("Rebose de memoria, reintento %u/%u", Retries - tries, Retries);
            state = State::WAITING;
            FireEvent(RETRYING);
          }
        } else {
          digits[digitCount++] = static_cast<char>(b);
          if (digitCount == 4) {
            digits[4] = '\0';
            if (ChecksumOK(BufferIn, BufferInSize, digits)) return Accept();
            --tries;
            Debugger.Print("Checksum inválido, reintento %u/%u"_cp437, Retries - tries, Retries);
            Write(Sorn::ASCII::NAK);
            FireEvent(RETRYING);
            state = State::WAITING;
            digitCount = 0;
          }
        }
        break;
    }
    if (junk && ++noise == NOISE_LIMIT) {
      noise = 0;
      --tries;
      Debugger.Print("Ruido en la línea, reintento %u/%u"_cp437, Retries - tries, Retries);
      FireEvent(RETRYING);
    }
  }
}

bool TrelkPacketProtocol::Accept() {
  if (Driver != nullptr && Driver->AreBytesHidden())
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
  } else {
    AnswerFields fields;
    fields.Take(secondEnd + 1, static_cast<unsigned>(end - secondEnd - 1));
    AnswerData.Data = fields;
  }
  Debugger.Print("Respuesta procesada; %u campos, estado impresor %.*s, estado fiscal %.*s", count,
                 static_cast<int>(printerLength), reinterpret_cast<const char*>(text), static_cast<int>(fiscalLength),
                 reinterpret_cast<const char*>(second));
  return true;
}

}  // namespace Vexa
