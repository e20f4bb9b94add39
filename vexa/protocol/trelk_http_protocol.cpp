// The HTTP protocol: one POST request per command on a connection of its own, the answer
// document read back into the answer container, the named status sets and the waiting state.
#include <vexa/trelk_http_protocol.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sorn/ascii.h>
#include <sorn/ascii_case.h>
#include <sorn/base64.h>
#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/mime.h>
#include <sorn/system.h>

#include <vexa/errno.h>
#include <vexa/translations.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

#include <vexa/argentina/campos_secretos_RG3561.h>

namespace Vexa {

namespace {

namespace GDF = Sorn::GenericDataFormat;
namespace RG = Argentina::RG3561;
namespace Tr = Translations::PROTOCOL;

constexpr const char* RULE = "--------------";
constexpr const char* TRANSFER_ENCODING = "Transfer-Encoding:";
constexpr char CHUNKED[] = "chunked";
constexpr unsigned MAX_TYPE_NAME = 100;

const char* Keyword(Translations::Key key) { return Translations::Get(key); }

bool Same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && Sorn::ASCII::EqualIgnoringCase(a, b);
}

char* Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

// A value without a NUL byte. Only an answer field's value keeps one: a name or an identifier
// cut short at it would pass for another.
bool Plain(const Sorn::TextValue& value) { return std::memchr(value.Value, '\0', value.ValueLength()) == nullptr; }

void Copy(char* target, const char* text, unsigned size) {
  unsigned i = 0;
  for (; i + 1 < size && text[i] != '\0'; ++i) target[i] = text[i];
  target[i] = '\0';
}

bool EndOfInput(Sorn::Error::ErrNo code) {
  return code == Sorn::Error::NO_CURRENT_ERROR || code == Sorn::Error::IO_EOF_REACHED ||
         code == Sorn::Error::XML_EMPTY || code == Sorn::Error::XML_EOF || code == Sorn::Error::JSON_EOF ||
         code == Sorn::Error::JSON_EMPTY;
}

// Switches a debug handle off for a while, when it was on.
class Silence {
 public:
  Silence(Sorn::Debug::Debugger& debugger, bool on) : D(debugger), Was(on && debugger.IsEnabled()) {
    if (Was) D.Disable();
  }
  ~Silence() {
    if (Was) D.Enable();
  }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  Sorn::Debug::Debugger& D;
  bool Was;
};

// The answer goes beyond MAX_ANSWER bytes; 0.
unsigned TooLarge() {
  Sorn::Error::SetWithContext(Error::PROTOCOL_SIZE, "Respuesta HTTP de más de %u bytes"_cp437,
                              TrelkHTTPProtocol::MAX_ANSWER);
  return 0;
}

// The chunked transfer coding of an answer's body: chunk sizes in hexadecimal of either case,
// chunk extensions and trailer lines passed over, lines ended by CR LF or by LF alone as in the
// headers. It decodes the bytes as they come, in whatever pieces.
class ChunkDecoder {
 public:
  // A chunk larger than limit bytes is refused as soon as its size is read.
  explicit ChunkDecoder(std::uint32_t limit) : Limit(limit) {}

  void Reset() {
    Now = SIZE_FIRST;
    Size = Left = 0;
    Fault = nullptr;
    Oversized = false;
  }
  // Takes bytes of in (n of them; used tells how many) and writes the data they carry to out,
  // up to room bytes; returns the number written. It stops at the end of the body, at a fault,
  // or when out is full.
  std::size_t Decode(const char* in, std::size_t n, std::size_t& used, char* out, std::size_t room) {
    std::size_t i = 0;
    std::size_t written = 0;
    while (i < n && Now != ENDED && Fault == nullptr) {
      if (Now == EXTENSION || Now == TRAILER) {
        // Passed over up to the line's end, which Step takes.
        const void* lf = std::memchr(in + i, '\n', n - i);
        if (lf == nullptr) {
          i = n;
          break;
        }
        i = static_cast<std::size_t>(static_cast<const char*>(lf) - in);
      }
      if (Now != DATA) {
        Step(in[i++]);
        continue;
      }
      std::size_t k = n - i < room - written ? n - i : room - written;
      if (k > Left) k = Left;
      if (k == 0) break;
      std::memcpy(out + written, in + i, k);
      i += k;
      written += k;
      Left -= static_cast<std::uint32_t>(k);
      if (Left == 0) Now = DATA_END;
    }
    used = i;
    return written;
  }
  // The last chunk and the trailers have come: the body is whole.
  bool Ended() const { return Now == ENDED; }
  // What is wrong with the coding; null while nothing is.
  const char* Fault = nullptr;
  // The fault is a chunk larger than the limit.
  bool Oversized = false;

 private:
  // SIZE_DONE is no state: the size line has ended, and a chunk's data or the trailers follow.
  enum State { SIZE_FIRST, SIZE, AFTER_SIZE, EXTENSION, DATA, DATA_END, TRAILER_FIRST, TRAILER, CR, ENDED, SIZE_DONE };

  void Go(State next) {
    if (next == SIZE_DONE) {
      next = Size == 0 ? TRAILER_FIRST : DATA;
      Left = Size;
      Size = 0;
    }
    Now = next;
  }
  // A line end (LF, or CR then LF) leads to next; false when c begins none.
  bool LineEnd(char c, State next) {
    if (c == '\n') {
      Go(next);
    } else if (c == '\r') {
      After = next;
      Now = CR;
    } else {
      return false;
    }
    return true;
  }
  void Broken(const char* why, bool oversized = false) {
    Fault = why;
    Oversized = oversized;
  }

  void Step(char c) {
    const int digit = Sorn::ASCII::DigitValue(c, 16);
    switch (Now) {
      case SIZE_FIRST:
      case SIZE:
        if (digit >= 0) {
          Size = Size * 16 + static_cast<std::uint32_t>(digit);
          if (Size > Limit) return Broken("fragmento demasiado grande", true);
          Now = SIZE;
        } else if (Now == SIZE_FIRST) {
          Broken("falta el tamaño de un fragmento"_cp437);
        } else if (c == ' ' || c == '\t') {
          Now = AFTER_SIZE;
        } else if (c == ';') {
          Now = EXTENSION;
        } else if (!LineEnd(c, SIZE_DONE)) {
          Broken("tamaño de fragmento no hexadecimal"_cp437);
        }
        return;
      case AFTER_SIZE:
        if (c == ';') Now = EXTENSION;
        else if (c != ' ' && c != '\t' && !LineEnd(c, SIZE_DONE)) Broken("texto tras el tamaño de un fragmento"_cp437);
        return;
      case EXTENSION:
        if (c == '\n') Go(SIZE_DONE);
        return;
      case DATA_END:
        if (!LineEnd(c, SIZE_FIRST)) Broken("un fragmento más largo que su tamaño"_cp437);
        return;
      case TRAILER_FIRST:
        if (!LineEnd(c, ENDED)) Now = TRAILER;
        return;
      case TRAILER:
        if (c == '\n') Now = TRAILER_FIRST;
        return;
      case CR:
        if (c == '\n') Go(After);
        else Broken("CR sin LF en un fin de línea"_cp437);
        return;
      default:
        return;
    }
  }

  const std::uint32_t Limit;
  State Now = SIZE_FIRST;
  State After = SIZE_FIRST;  // the state a CR LF leads to
  std::uint32_t Size = 0;    // of the chunk whose size is being read
  std::uint32_t Left = 0;    // data bytes of the current chunk still to come
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The body's source: what the header reading took ahead, then the connection, read within the
// answer's time (the document readers ask for no limit), decoded when the body comes in chunks;
// it remembers why the connection stopped delivering.

class TrelkHTTPProtocol::BodySource : public Sorn::Driver::Generic {
 public:
  explicit BodySource(TrelkHTTPProtocol& parent) : Generic("HTTP body"), Parent(parent) {}

  bool OK() const override { return Parent.Driver != nullptr && Parent.Driver->OK(); }

  // Before each answer.
  void Reset() {
    Failed = false;
    Chunked = false;
    Chunks.Reset();
    FramingBytes = 0;
  }
  // After the document: a chunked body is read to its end, so that an answer whose last chunk
  // never came is no answer. False, with the reason current, when it does not end well.
  bool Finish() {
    char rest[MAX_BUFFER];
    while (Chunked && !Chunks.Ended())
      if (ReadBufferImplementation(reinterpret_cast<Sorn::Byte*>(rest), sizeof rest, 0) == 0 && Failed) return false;
    return true;
  }

  bool Failed = false;
  Sorn::Error::ErrInfo Failure;
  // The answer said "Transfer-Encoding: chunked".
  bool Chunked = false;

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte*, unsigned, unsigned) override {
    Sorn::Error::SetWithContext(Sorn::Error::IO_READ_ONLY, "HTTP body");
    return 0;
  }
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) override {
    char* out = reinterpret_cast<char*>(data);
    const unsigned n = Chunked ? Decoded(out, count) : Plain(out, count);
    if (n != 0) return n;
    if (Chunked && Chunks.Ended()) {
      // The body has ended: a document that has not is cut short.
      Sorn::Error::SetWithContext(Sorn::Error::IO_EOF_REACHED, "HTTP body");
    } else {
      Failed = true;
      Failure = Sorn::Error::GetLastError();
    }
    return 0;
  }

 private:
  // What the header reading took ahead comes first; the rest comes through the same read-ahead,
  // a block of its size at a time rather than the reader's small pieces.
  unsigned Plain(char* data, unsigned count) {
    const unsigned room = Parent.AnswerRoom(count);
    if (room == 0 || !Parent.ReadBuf()) return 0;
    const unsigned n = room < Parent.SizeInBuf ? room : Parent.SizeInBuf;
    std::memcpy(data, Parent.pInBuf, n);
    Parent.pInBuf += n;
    Parent.SizeInBuf -= n;
    Parent.AnswerBytes += n;
    return n;
  }

  // The data of the chunks; the framing around them counts apart from the answer's bytes.
  unsigned Decoded(char* data, unsigned count) {
    for (;;) {
      if (Chunks.Ended()) return 0;
      if (Parent.SizeInBuf == 0 && !Parent.ReadBuf()) {
        if (Sorn::Error::GetLastError().Error == Sorn::Error::SOCK_CONNECTION_CLOSED)
          Sorn::Error::SetWithContext(Sorn::Error::SOCK_CONNECTION_CLOSED,
                                      "Respuesta HTTP cortada antes de su último fragmento"_cp437);
        return 0;
      }
      const unsigned room = MAX_ANSWER - Parent.AnswerBytes;
      std::size_t used = 0;
      const unsigned n = static_cast<unsigned>(
          Chunks.Decode(Parent.pInBuf, Parent.SizeInBuf, used, data, count < room ? count : room));
      Parent.pInBuf += used;
      Parent.SizeInBuf -= static_cast<unsigned>(used);
      Parent.AnswerBytes += n;
      FramingBytes += static_cast<unsigned>(used) - n;
      if (Chunks.Fault != nullptr) {
        if (Chunks.Oversized) return TooLarge();
        Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Respuesta HTTP fragmentada mal formada: %s",
                                    Chunks.Fault);
        return 0;
      }
      if (FramingBytes > MAX_ANSWER) {
        Sorn::Error::SetWithContext(Error::PROTOCOL_SIZE, "Marcos de fragmentos HTTP de más de %u bytes"_cp437,
                                    MAX_ANSWER);
        return 0;
      }
      if (n != 0) return n;
      // Data waiting, and no room left for it.
      if (used == 0 && !Chunks.Ended()) return TooLarge();
    }
  }

  TrelkHTTPProtocol& Parent;
  ChunkDecoder Chunks{MAX_ANSWER};
  unsigned FramingBytes = 0;
};

// ---------------------------------------------------------------------------------------------
// StringKey and StringStatus

TrelkHTTPProtocol::StringKey::StringKey(const char* text) : StringKey(text, true) {}

TrelkHTTPProtocol::StringKey::StringKey(const char* text, bool owned)
    : Key(owned ? Duplicate(text) : text), Owned(owned) {}

TrelkHTTPProtocol::StringKey::StringKey(const StringKey& other) : StringKey(other.Key, true) {}

TrelkHTTPProtocol::StringKey& TrelkHTTPProtocol::StringKey::operator=(const StringKey& other) {
  if (this != &other) {
    const char* copy = Duplicate(other.Key);
    if (Owned) delete[] Key;
    Key = copy;
    Owned = true;
  }
  return *this;
}

TrelkHTTPProtocol::StringKey::~StringKey() {
  if (Owned) delete[] Key;
}

bool TrelkHTTPProtocol::StringKey::operator<(const StringKey& other) const {
  if (Key == nullptr) return false;
  if (other.Key == nullptr) return true;
  return Sorn::ASCII::CompareIgnoringCase(Key, other.Key) < 0;
}

TrelkHTTPProtocol::StringStatus::StringStatus() : iter(Status) {}

TrelkHTTPProtocol::StringStatus::StringStatus(const StringStatus& other) : iter(Status) { Copy(other); }

TrelkHTTPProtocol::StringStatus& TrelkHTTPProtocol::StringStatus::operator=(const StringStatus& other) {
  if (this != &other) {
    Reset();
    Copy(other);
  }
  return *this;
}

void TrelkHTTPProtocol::StringStatus::Reset() {
  iter.reset();
  Status.clear();
}

bool TrelkHTTPProtocol::StringStatus::Add(const char* name) {
  if (name == nullptr) return false;
  Status[StringKey::Refer(name)] = true;
  return true;
}

bool TrelkHTTPProtocol::StringStatus::Test(const char* name) const {
  return name != nullptr && Status.find(StringKey::Refer(name)) != nullptr;
}

const char* TrelkHTTPProtocol::StringStatus::GetFirst() { return iter.first() ? iter.key().Get() : nullptr; }

const char* TrelkHTTPProtocol::StringStatus::GetNext() { return iter.next() ? iter.key().Get() : nullptr; }

void TrelkHTTPProtocol::StringStatus::Copy(const StringStatus& other) {
  Sorn::Map<StringKey, bool>::iterator i(other.Status);
  for (bool more = i.first(); more; more = i.next()) Status[i.key()] = true;
}

// ---------------------------------------------------------------------------------------------
// Set-up

TrelkHTTPProtocol::TrelkHTTPProtocol(Formats format)
    : TrelkProtocol("TrelkHTTPProtocol"),
      DataBuffer(MAX_DATA_SIZE, Sorn::Driver::ToBuffer::GROWS),
      AnswerData(0),
      pInBuf(InBuf),
      Format(format) {
  Timeout = DEFAULT_TIMEOUT;
  TextProtocol = true;
  InBuf[0] = Line[0] = UserPassword[0] = '\0';
}

TrelkHTTPProtocol::~TrelkHTTPProtocol() {
  ForgetFailedRequest();
  Stop();
  DestroyFormat();
  RemoveDriver();
  delete[] IP;
}

bool TrelkHTTPProtocol::Connect(const char* host, unsigned port, unsigned timeout) {
  if (!TryConnect(host, port, timeout)) return false;
  HTTPSocket.Close();
  char* copy = Duplicate(host);
  delete[] IP;
  IP = copy;
  Port = port;
  ConnectTimeout = timeout;
  return true;
}

void TrelkHTTPProtocol::SetUserPassword(const char* user, const char* password) {
  UserPassword[0] = '\0';
  if (user == nullptr) return;
  char joined[MAX_USER_PASSWORD];
  std::snprintf(joined, sizeof joined, "%s:%s", user, password != nullptr ? password : "");
  char* encoded = Sorn::EncodeBase64(reinterpret_cast<const unsigned char*>(joined),
                                     static_cast<unsigned>(std::strlen(joined)));
  if (encoded != nullptr) Copy(UserPassword, encoded, sizeof UserPassword);
  delete[] encoded;
  // The credentials are a secret: leave no copy of them in the clear behind.
  std::memset(joined, 0, sizeof joined);
}

bool TrelkHTTPProtocol::TryConnect(const char* host, unsigned port, unsigned timeout) {
  if (!HTTPSocket.OpenToConnect()) {
    Debugger.Print("%s: %s", Sorn::Error::GetLastError().Description, Sorn::Error::GetLastError().Context);
    return false;
  }
  Debugger.Print("Connecting with %s:%u...", host != nullptr ? host : "", port);
  const Sorn::Network::INADDR address = Sorn::Network::FromString(host);
  bool connected = false;
  if (address == 0) {
    // 0 would reach this very machine: never take it for a printer's address.
    if (host == nullptr || *host == '\0') Sorn::Error::SetWithContext(Sorn::Error::SOCK_ERROR_GENERAL, "No host");
  } else {
    connected = HTTPSocket.Connect(address, static_cast<Sorn::Network::PORT>(port), timeout);
  }
  if (!connected) {
    const Sorn::Error::ErrInfo e = Sorn::Error::GetLastError();
    Debugger.Print("%s: %s", e.Description, e.Context);
    HTTPSocket.Close();
    Sorn::Error::Set(e);
    return false;
  }
  Debugger.Print("Connected.");
  return true;
}

bool TrelkHTTPProtocol::Start() {
  if (IP == nullptr)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_NO_TRANSPORT, "Sin impresora (falta Connect)");
  if (Format != XML && Format != JSON) {
    DestroyFormat();
    return Sorn::Error::SetWithContext(Error::INTERFACE_UNKNOWN_PROTOCOL, "Formato %u desconocido",
                                       static_cast<unsigned>(Format));
  }
  if (!TryConnect(IP, Port, ConnectTimeout)) return false;
  if (Driver == nullptr || &Driver->GetTarget() != &HTTPSocket) CommunicationsProtocol::SetDriver(&HTTPSocket);
  NewTransaction();
  AnswerBytes = 0;
  SizeInBuf = 0;
  pInBuf = InBuf;
  PrepareDocuments();
  return true;
}

// The writer, the reader and their buffers are made once and reset for every command.
void TrelkHTTPProtocol::PrepareDocuments() {
  if (w == nullptr) {
    Body = new BodySource(*this);
    if (Format == XML) {
      xmlw = new Sorn::XML::Writer(static_cast<Sorn::Driver::Generic*>(&DataBuffer));
      w = new GDF::XML::Writer(*xmlw);
      xmlr = new Sorn::XML::Reader(static_cast<Sorn::Driver::Generic*>(Body));
      r = new GDF::XML::Reader(*xmlr);
    } else {
      jsonw = new Sorn::JSON::Writer(static_cast<Sorn::Driver::Generic*>(&DataBuffer));
      w = new GDF::JSON::Writer(*jsonw);
      jsonr = new Sorn::JSON::Reader(static_cast<Sorn::Driver::Generic*>(Body));
      jsonr->KeepNul(true);
      r = new GDF::JSON::Reader(*jsonr);
    }
    AnswerCharsetFrom = r->GetDriver()->GetCharsetFrom();
  } else {
    r->Reset();
    // The last answer's declaration may have named another set.
    r->GetDriver()->SetCharsetFrom(AnswerCharsetFrom);
  }
  Body->Reset();
}

void TrelkHTTPProtocol::DestroyFormat() {
  delete w;
  delete r;
  delete xmlw;
  delete jsonw;
  delete xmlr;
  delete jsonr;
  delete Body;
  w = nullptr;
  r = nullptr;
  xmlw = nullptr;
  jsonw = nullptr;
  xmlr = nullptr;
  jsonr = nullptr;
  Body = nullptr;
}

void TrelkHTTPProtocol::Stop() {
  if (HTTPSocket.IsOpen()) HTTPSocket.Close();
}

// ---------------------------------------------------------------------------------------------
// Sequence numbers and reads

// A number the caller chooses is the next one, whatever a failed request left.
bool TrelkHTTPProtocol::SetNextSequence(unsigned sequence) {
  if (sequence == 0 || sequence > MAX_SEQUENCE)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_SEQUENCE, "Secuencia %u fuera de rango (1-%u)",
                                       sequence, MAX_SEQUENCE);
  ForgetFailedRequest();
  CommandPacketNumber = static_cast<Byte>(sequence);
  Kept.Chosen();
  return true;
}

// A number the printer may still keep another request's answer under is passed over: a request
// sent under it would get that answer and never run.
void TrelkHTTPProtocol::IncrementSequence() {
  ForgetFailedRequest();
  const unsigned from = CommandPacketNumber;
  const unsigned next = Kept.After(from);
  const unsigned first = Kept.Following(from);
  if (Kept.Unknown())
    Debugger.Print("The printer may keep an answer under any sequence: its status will be asked");
  else if (next != first)
    Debugger.Print("The printer may keep an answer under sequences %u to %u: passed over", first,
                   Kept.Preceding(next));
  CommandPacketNumber = static_cast<Byte>(next);
}

void TrelkHTTPProtocol::GetSequenceRange(unsigned& first, unsigned& last) {
  first = 1;
  last = MAX_SEQUENCE;
}

void TrelkHTTPProtocol::Abort() {
  CommunicationsProtocol::Abort();
  Aborted = true;
}

unsigned TrelkHTTPProtocol::Read(Byte* buffer, unsigned count, unsigned timeout) {
  const Sorn::System::TimeMark mark = Sorn::System::MarkTime();
  unsigned remaining = timeout;
  for (;;) {
    const unsigned n = CommunicationsProtocol::Read(buffer, count, remaining < SLICE ? remaining : SLICE);
    if (n != 0) return n;
    if (Aborted) {
      Sorn::Error::SetWithContext(Error::PROTOCOL_ABORTED, "Read");
      return 0;
    }
    if (Sorn::Error::GetLastError().Error != Sorn::Error::IO_TIMEOUT_ERROR) return 0;
    const unsigned elapsed = Sorn::System::ElapsedMilliSecs(mark);
    if (elapsed >= timeout) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "Read");
      return 0;
    }
    remaining = timeout - elapsed;
  }
}

unsigned TrelkHTTPProtocol::AnswerRoom(unsigned count) {
  if (AnswerBytes >= MAX_ANSWER) return TooLarge();
  return count < MAX_ANSWER - AnswerBytes ? count : MAX_ANSWER - AnswerBytes;
}

bool TrelkHTTPProtocol::ReadBuf() {
  if (SizeInBuf != 0) return true;
  // The answer has Timeout ms to begin and between two bytes. Once begun, it is judged in windows
  // of Timeout ms that follow each other from its first byte: while the current window has not
  // brought MIN_ANSWER_BYTES, the wait ends with it, so that a drip fails however steady.
  const bool scant = AnswerBegun && WindowBytes < MIN_ANSWER_BYTES;
  unsigned wait = Timeout;
  if (scant) {
    const std::uint64_t end = (Window + std::uint64_t{1}) * Timeout;  // ms from the first byte
    const unsigned elapsed = Sorn::System::ElapsedMilliSecs(AnswerStart);
    wait = elapsed < end ? static_cast<unsigned>(end - elapsed) : 0;
  }
  const auto timedOut = [&](bool slow) {
    const Sorn::Error::ErrNo timeout = Sorn::Error::IO_TIMEOUT_ERROR;
    const char* time = Sorn::ASCII::Milliseconds(Timeout).ToString();
    if (slow)
      return Sorn::Error::SetWithContext(timeout, "Respuesta HTTP demasiado lenta: menos de %u bytes en %s",
                                         MIN_ANSWER_BYTES, time);
    if (AnswerBegun) return Sorn::Error::SetWithContext(timeout, "Respuesta HTTP detenida: sin datos durante %s", time);
    return Sorn::Error::SetWithContext(timeout, "Sin respuesta HTTP en el plazo de %s", time);
  };
  unsigned n = 0;
  if (wait != 0) {
    Silence quiet(Debugger, QuietReads);
    n = Read(reinterpret_cast<Byte*>(InBuf), MAX_BUFFER, wait);
  }
  if (n == 0) {
    if (wait == 0 || Sorn::Error::GetLastError().Error == Sorn::Error::IO_TIMEOUT_ERROR) return timedOut(scant);
    return false;
  }
  // Bytes count in the window they come in (the framing of chunks too).
  if (!AnswerBegun) {
    AnswerBegun = true;
    AnswerStart = Sorn::System::MarkTime();
    Window = 0;
    WindowBytes = 0;
  } else if (const unsigned window = Sorn::System::ElapsedMilliSecs(AnswerStart) / Timeout; window != Window) {
    // The current window has closed, and any between it and this one brought nothing. A short one
    // ended the wait at its end: only bytes that come as it ends get this far.
    if (scant || window > Window + 1) return timedOut(true);
    Window = window;
    WindowBytes = 0;
  }
  WindowBytes += n;
  pInBuf = InBuf;
  SizeInBuf = n;
  // A printer that keeps sending, however slowly, leaves no read slice empty, and only an empty
  // one fires IDLE: the caller still gets an event every TIME_SLICE ms, to hear Escape.
  if (Sorn::System::ElapsedMilliSecs(LastEvent) >= TIME_SLICE) {
    LastEvent = Sorn::System::MarkTime();
    FireEvent(IDLE);
  }
  return true;
}

const char* TrelkHTTPProtocol::ReadLine() {
  unsigned length = 0;
  for (;;) {
    // Lines come from the read-ahead, not a system call per byte; what it holds beyond the
    // headers is the start of the body.
    if (AnswerRoom(1) == 0) return nullptr;
    if (!ReadBuf()) {
      if (Sorn::Error::GetLastError().Error == Sorn::Error::NO_CURRENT_ERROR)
        Sorn::Error::SetWithContext(Sorn::Error::IO_READ_ERROR, "ReadLine");
      return nullptr;
    }
    const Byte b = static_cast<Byte>(*pInBuf++);
    --SizeInBuf;
    ++AnswerBytes;
    if (b == '\0') {
      Sorn::Error::SetWithContext(Error::PROTOCOL_WRONG_PROTOCOL, "Byte NUL en encabezado HTTP");
      return nullptr;
    }
    if (b == '\n') break;
    // A longer line keeps its first MAX_LINE characters; the rest of it, up to its LF, is
    // dropped, so that it can never pass for the empty line that ends the headers.
    if (length < MAX_LINE) Line[length++] = static_cast<char>(b);
  }
  if (length != 0 && Line[length - 1] == '\r') --length;
  Line[length] = '\0';
  return Line;
}

// ---------------------------------------------------------------------------------------------
// Request

bool TrelkHTTPProtocol::WriteDocument(GDF::Writer* writer, const TrelkDataContainer& command, const char* name,
                                      bool mask) {
  const RG::Comandos cmd = static_cast<RG::Comandos>(command.Command);
  if (!writer->OpenObject(name)) return false;
  if (!writer->NameValue(Keyword(Tr::SEQUENCE_NUMBER), static_cast<std::uint8_t>(CommandPacketNumber))) return false;
  const unsigned count = command.GetNumberOfFields();
  Sorn::TextBuffer text;
  for (unsigned i = 0; i < count; ++i) {
    if (!command.CopyWholeField(i, text)) return false;
    const char* value = text.c_str();
    const char* field = RG::NombreCampoIn(cmd, i);
    if (field == nullptr) {
      // A separator too many shifts the secret into a field the command lacks: any such value of a
      // command that carries one is masked.
      const char* shown = RG::Secretos::LlevaSecreto(command.Command, false) && *value != '\0' ? RG::Secretos::MASCARA
                                                                                               : value;
      if (!mask) Debugger.Print("Field for %s not found", shown);
      return Sorn::Error::SetWithContext(Error::INTERFACE_UNRECOGNIZED_FIELD,
                                         "Campo %u (\"%s\") no existente para comando %02xh", i, shown,
                                         command.Command);
    }
    // An empty value of a field with a default is left to the printer's default.
    if (text.empty() && RG::ValorPorDefectoCampoIn(cmd, i, true) != nullptr) continue;
    char typeName[MAX_TYPE_NAME + 1] = "";
    if (RG::TipoCampoIn(cmd, i, typeName, sizeof typeName) == BITFIELD) {
      std::unique_ptr<BitFieldInterface> bits(RG::GetBitField(typeName));
      if (!bits)
        return Sorn::Error::SetWithContext(Error::INTERFACE_UNRECOGNIZED_FIELD,
                                           "Tipo \"%s\" no existente para comando %02xh", typeName, command.Command);
      bits->FromString(value);
      if (!WriteBitNames(*writer, field, *bits)) return false;
    } else {
      const bool secret = mask && RG::Secretos::EsSecreto(command.Command, false, i);
      if (!writer->NameValue(field, secret ? RG::Secretos::MASCARA : value)) return false;
    }
  }
  return writer->CloseObject();
}

// The request document, into an emptied DataBuffer, under the current sequence number.
bool TrelkHTTPProtocol::ComposeDocument(const TrelkDataContainer& command, const char* name) {
  // What a document left half written still holds goes into the buffer, which is emptied then.
  w->Reset();
  w->GetDriver()->Flush(0);
  DataBuffer.Reset();
  return WriteDocument(w, command, name, false);
}

// A request that failed once it may have reached the printer may have taken its number there: the
// printer would answer another request under that number with the stored answer of the first, and
// not run it. So only that very request goes again under its number (the printer answers it as the
// repeat it is, or runs it when it never came); any other goes under the next one.
bool TrelkHTTPProtocol::SpareTakenNumber(const TrelkDataContainer& command, const char* name) {
  const bool pending = FailedNumber == CommandPacketNumber;
  unsigned length;
  const Byte* document = DataBuffer.GetBuffer(length);
  const bool same = pending && FailedRequest.size() == length &&
                    std::memcmp(FailedRequest.data(), document, length) == 0;
  ForgetFailedRequest();
  if (!pending || same) return true;
  Debugger.Print("Sequence %u may be taken by the failed request: the next one goes", CommandPacketNumber);
  IncrementSequence();
  return ComposeDocument(command, name);
}

void TrelkHTTPProtocol::UseNumber() {
  if (NumberUsed) return;
  NumberUsed = true;
  Kept.Answered(CommandPacketNumber);
  IncrementSequence();
}

// The printer may keep an answer under every number: it is asked its status under the next one.
// Any answer it gives under that number, fresh or stored, of any command, its error too, shows that
// it keeps that number alone now; the command goes under the one after. While nothing answers, the
// command fails without going out.
bool TrelkHTTPProtocol::FindKeptNumber(const TrelkDataContainer& command, const char* name) {
  if (!Kept.Unknown() || Probing) return true;
  Debugger.Print("Status query to find the sequence the printer keeps (sequence %u)", CommandPacketNumber);
  TrelkDataContainer query(RG::CMD_CONSULTAR_ESTADO);
  query.SetEncoding(command.GetEncoding());
  Probing = true;
  SendCommand(query);
  Probing = false;
  // Its answer is not the command's.
  WasBusy = false;
  if (Kept.Unknown()) return false;
  Debugger.Print("The printer keeps sequence %u", static_cast<unsigned>(SentNumber));
  return Begin(command) && ComposeDocument(command, name);
}

void TrelkHTTPProtocol::ForgetFailedRequest() {
  // It may hold a password.
  std::fill(FailedRequest.begin(), FailedRequest.end(), '\0');
  FailedRequest.clear();
  FailedNumber = 0;
}

// The request line and the header lines, up to the empty line that ends them; credentials, when
// not empty, go in an Authorization header. Their length, or 0 when they do not fit in size bytes.
unsigned TrelkHTTPProtocol::ComposeHeaders(char* out, unsigned size, const char* credentials,
                                           unsigned contentLength) const {
  const bool authorize = credentials[0] != '\0';
  const int n = std::snprintf(out, size,
                              "POST /fiscal.%s HTTP/1.1\n%s%s%sUser-Agent: VEXA HTTP Client\nHost: %s\nAccept: */*\n"
                              "Content-Type: %s\nContent-Length: %u\n\n",
                              Extension(), authorize ? "Authorization: Basic " : "", credentials,
                              authorize ? "\n" : "", IP, Sorn::MIME::ToString(w->GetMIMEType()), contentLength);
  return n > 0 && static_cast<unsigned>(n) < size ? static_cast<unsigned>(n) : 0;
}

// Request line, headers and document go out in one write: one segment, not one per line.
bool TrelkHTTPProtocol::SendRequest(const TrelkDataContainer& command, const char* name) {
  if (!HTTPSocket.IsOpen()) return Sorn::Error::SetWithContext(Sorn::Error::IO_OPEN_ERROR, "Send: Socket not opened");
  unsigned length;
  const Byte* body = DataBuffer.GetBuffer(length);
  // All the room at once, before the credentials are written: growing would leave a copy behind.
  if (length > UINT32_MAX - MAX_BUFFER || !Request.Resize(MAX_BUFFER + length))
    return Sorn::Error::SetWithContext(Sorn::Error::SYSTEM_OUT_OF_MEMORY, "Pedido HTTP de %u bytes", length);
  const unsigned headers = ComposeHeaders(Request.data(), MAX_BUFFER, UserPassword, length);
  if (headers == 0)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_SIZE, "Encabezado HTTP demasiado grande (máximo %u bytes)",
                                       MAX_BUFFER);
  std::memcpy(Request.data() + headers, body, length);
  length += headers;

  Debugger.Print("Sending HTTP headers...");
  // From here on the printer may get the request, whatever happens next.
  SentNumber = CommandPacketNumber;
  Kept.Sent(SentNumber);
  const bool secret = UserPassword[0] != '\0' || RG::Secretos::LlevaSecreto(command.Command, false);
  const bool ok = secret && Debugger.IsEnabled() ? WriteMasked(command, name, length)
                                                 : Write(reinterpret_cast<const Byte*>(Request.data()), length);
  // The credentials are a secret: leave no copy of them in the clear behind.
  if (secret) std::memset(Request.data(), 0, length);
  if (!ok) return false;
  Debugger.Print("Request sent");
  return true;
}

// Writes the request (length bytes) while the trace shows it with its secrets masked: the
// credentials and, in the document, the secret fields.
bool TrelkHTTPProtocol::WriteMasked(const TrelkDataContainer& command, const char* name, unsigned length) {
  unsigned contentLength;
  const Byte* body = DataBuffer.GetBuffer(contentLength);
  unsigned bodyLength = contentLength;
  // The same document with the secret fields masked, when the command has any.
  Sorn::Driver::ToBuffer shown(MAX_DATA_SIZE, Sorn::Driver::ToBuffer::GROWS);
  if (RG::Secretos::LlevaSecreto(command.Command, false)) {
    std::unique_ptr<Sorn::XML::Writer> xml;
    std::unique_ptr<Sorn::JSON::Writer> json;
    std::unique_ptr<GDF::Writer> writer;
    if (Format == XML) {
      xml = std::make_unique<Sorn::XML::Writer>(static_cast<Sorn::Driver::Generic*>(&shown));
      writer = std::make_unique<GDF::XML::Writer>(*xml);
    } else {
      json = std::make_unique<Sorn::JSON::Writer>(static_cast<Sorn::Driver::Generic*>(&shown));
      writer = std::make_unique<GDF::JSON::Writer>(*json);
    }
    writer->GetDriver()->SetCharsetFrom(w->GetDriver()->GetCharsetFrom());
    writer->SetEncoding(w->GetEncoding());
    const Sorn::Error::ErrInfo saved = Sorn::Error::GetLastError();
    if (!WriteDocument(writer.get(), command, name, true)) shown.Reset();
    Sorn::Error::Set(saved);
    body = shown.GetBuffer(bodyLength);
  }
  char headers[MAX_BUFFER];
  const unsigned n = ComposeHeaders(headers, sizeof headers, UserPassword[0] != '\0' ? RG::Secretos::MASCARA : "",
                                    contentLength);
  std::string masked(headers, n);
  masked.append(reinterpret_cast<const char*>(body), bodyLength);
  Debugger.Print("%s", RULE);
  Debugger.PrintMultipleLines(masked.c_str());
  Debugger.Print("%s", RULE);
  bool ok;
  {
    Silence quiet(Debugger, true);
    ok = Write(reinterpret_cast<const Byte*>(Request.data()), length);
  }
  if (ok) Debugger.Print("(%u chars written)", length);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Answer

bool TrelkHTTPProtocol::ReadHeaders() {
  const char* extension = Format == XML ? "xml" : "json";
  // Decided once for the answer, however many reads and tokens it brings.
  Tracing = Debugger.IsEnabled();
  QuietReads = HideBody && Tracing;
  if (QuietReads) Debugger.Print("Answer not traced: it may carry a password");
  AnswerBegun = false;
  LastEvent = Sorn::System::MarkTime();
  bool ok = false;
  for (;;) {
    const char* line = ReadLine();
    if (line == nullptr) {
      const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
      Debugger.Print("Error reading HTTP line (%s: %s)", e.Description, e.Context);
      return false;
    }
    if (*line == '\0') break;
    if (Sorn::ASCII::StartsWithIgnoringCase(line, TRANSFER_ENCODING)) {
      if (!TransferCoding(line + std::strlen(TRANSFER_ENCODING))) return false;
      continue;
    }
    if (!Sorn::ASCII::StartsWithIgnoringCase(line, "HTTP")) continue;
    const char* blank = std::strchr(line, ' ');
    if (blank == nullptr) continue;
    const unsigned status = Sorn::ASCII::FromDecimalUnsigned(blank + 1);
    if (status == 200) {
      Debugger.Print("OK, waiting data...");
      ok = true;
    } else if (status == 404) {
      Debugger.Print("Resource not found!");
      return Sorn::Error::SetWithContext(Error::PROTOCOL_RESOURCE_NOT_FOUND, "fiscal.%s no encontrado", extension);
    } else {
      Debugger.Print("%s", blank + 1);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_PACKET_REJECTED, "%s", line);
    }
  }
  if (!ok) {
    Debugger.Print("Wrong or incomplete HTTP headers");
    return Sorn::Error::SetWithContext(Error::PROTOCOL_WRONG_PROTOCOL, "Encabezado incompleto o incorrecto");
  }
  return true;
}

// The body's transfer coding: chunked is the only one taken (the request offers no other), and
// it then decides where the body ends, whatever Content-Length says.
bool TrelkHTTPProtocol::TransferCoding(const char* value) {
  while (*value == ' ' || *value == '\t') ++value;
  std::size_t length = std::strlen(value);
  while (length != 0 && (value[length - 1] == ' ' || value[length - 1] == '\t')) --length;
  if (Body->Chunked || length != sizeof CHUNKED - 1 || !Sorn::ASCII::StartsWithIgnoringCase(value, CHUNKED)) {
    Debugger.Print("Transfer coding not supported: %s", value);
    return Sorn::Error::SetWithContext(Error::PROTOCOL_WRONG_PROTOCOL,
                                       "Codificación de transferencia HTTP no admitida: %s"_cp437, value);
  }
  Debugger.Print("Chunked answer");
  Body->Chunked = true;
  return true;
}

// Why the document reader stopped: the connection's reason (time-out, close, abort) when it
// stopped delivering, else the reader's error. That one may quote the answer's text (a token out of
// place, a tag that does not match, a character): while the answer is hidden it keeps its code and
// names the answer it happened in, without the text.
Sorn::Error::ErrInfo TrelkHTTPProtocol::ReaderFailure(const char* root) const {
  if (Body != nullptr && Body->Failed) return Body->Failure;
  const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
  if (HideBody && !EndOfInput(e.Error))
    Sorn::Error::SetWithContext(e.Error, "Texto de la respuesta a \"%s\" oculto: puede llevar una contraseña"_cp437,
                                root);
  return e;
}

// A name a hidden answer gives: shown only when the program knows it (a status set's, a command's
// or a keyword), since a shifted answer can make a name of any of its text. An answer field's name
// is not among them: an object named so shows here as "********" (the lines about a list named so
// quote it).
const char* TrelkHTTPProtocol::KnownName(const char* name) {
  RG::Comandos command;
  if (Same(name, RG::Estado::Impresora::ID) || Same(name, RG::Estado::Fiscal::ID) || RG::FromString(name, command))
    return name;
  for (Translations::Key key = 1; key < Translations::MAX_TRANSLATIONS; ++key)
    if (Same(name, Keyword(key))) return name;
  return RG::Secretos::MASCARA;
}

// The root names the command the answer answers: one whose answer carries no secret lifts the
// hiding, and from there on errors and traces say what the answer holds.
void TrelkHTTPProtocol::Reveal(Byte command) {
  if (HideBody && !RG::Secretos::LlevaSecreto(command, true)) HideBody = false;
}

// The answer stopped before its root object closed: it is no answer.
bool TrelkHTTPProtocol::Incomplete(const char* root) {
  const bool failed = Body != nullptr && Body->Failed;
  const Sorn::Error::ErrInfo e = ReaderFailure(root);
  Debugger.Print("Answer incomplete (%s: %s)", e.Description, e.Context);
  if (!failed && EndOfInput(e.Error))
    return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Respuesta incompleta: falta el cierre de \"%s\"",
                                       root);
  return Sorn::Error::Set(e);
}

bool TrelkHTTPProtocol::ReadError(const char* root) {
  Sorn::Error::ErrNo code = 0;
  bool found = false;
  char context[Sorn::Error::ErrInfo::MAX_CONTEXT + 1] = "";
  GDF::Token token;
  for (;;) {
    if (!r->GetToken(token)) {
      const Sorn::Error::ErrInfo e = ReaderFailure(root);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Error reading error data (%s: %s)",
                                         e.Description, e.Context);
    }
    switch (token.Type) {
      case GDF::NAME_VALUE:
        if (Same(token.Name, Keyword(Tr::ERROR_IDENTIFIER))) {
          Sorn::Error::ErrNo c = 0;
          // Code 0 is no error: it cannot describe a failed command.
          found = Plain(token) && Sorn::Error::FromID(token.Value, c) && c != 0;
          if (found) code = c;
        } else if (Same(token.Name, Keyword(Tr::ERROR_CONTEXT))) {
          Copy(context, token.Value, sizeof context);
        }
        break;
      case GDF::OPEN_OBJECT:
      case GDF::OPEN_ARRAY:
        if (!r->ConsumeLevel()) {
          const Sorn::Error::ErrInfo e = ReaderFailure(root);
          return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Error reading error data (%s: %s)",
                                             e.Description, e.Context);
        }
        break;
      case GDF::CLOSE_OBJECT:
        // The printer's whole error document answers the request too.
        UseNumber();
        if (!found) return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Incomplete error data");
        return Sorn::Error::SetWithContext(code, "%s", context);
      default:
        break;
    }
  }
}

struct TrelkHTTPProtocol::Answer {
  Answer(const TrelkDataContainer& command, const char* name) : Command(command), Name(name) {}

  const TrelkDataContainer& Command;
  const char* Name;  // the command's, which the root object must have
  bool RootSeen = false;
  bool InStatus = false;                         // inside "Estado"
  StringStatus Working;                          // the status set being read
  StatusWord* Word = nullptr;                    // the word that set makes, when it makes one
  std::uint16_t WordBits = 0;                    // and the bits its names name so far
  char Array[GDF::Token::MAX_NAME + 1] = "";     // the array being read
  std::unique_ptr<BitFieldInterface> Bits;       // the bit field being read, while in one
  std::uint32_t BitFieldNumber = 0;              // and its answer field
};

bool TrelkHTTPProtocol::ReadAnswer(const TrelkDataContainer& command, const char* name) {
  const Sorn::ASCII::Charsets cs = command.GetEncoding();
  Debugger.Print("Reading answer...");
  AnswerData.Reset();
  AnswerData.SetEncoding(cs);
  Status.clear();
  PrinterWord = FiscalWord = StatusWord{};
  r->GetDriver()->SetCharsetTo(cs);

  Answer a(command, name);
  Token token;
  for (;;) {
    if (!r->GetToken(token)) return Incomplete(name);
    bool goOn = true;
    switch (token.Type) {
      case GDF::OPEN_OBJECT:
        goOn = a.RootSeen ? OpenObject(a, token) : OpenRoot(a, token);
        break;
      case GDF::CLOSE_OBJECT:
        if (a.InStatus) {
          a.InStatus = false;
          break;
        }
        if (Tracing) Debugger.Print("Object closed.");
        UseNumber();
        return true;
      case GDF::NAME_VALUE:
        goOn = a.RootSeen ? NameValue(token) : FieldsBeforeRoot(a, token);
        break;
      case GDF::OPEN_ARRAY:
        goOn = a.RootSeen ? OpenArray(a, token) : FieldsBeforeRoot(a, token);
        break;
      case GDF::ARRAY_ELEMENT:
        ArrayElement(a, token);
        break;
      case GDF::CLOSE_ARRAY:
        CloseArray(a);
        break;
    }
    if (!goOn) return false;
  }
}

// The root object: the command's, the waiting state, the waited command's after a waiting-state
// query, or the printer's error.
bool TrelkHTTPProtocol::OpenRoot(Answer& a, const Token& token) {
  if (Same(token.Name, a.Name)) {
    if (Tracing) Debugger.Print("Tag \"%s\" OK, waiting fields...", token.Name);
    AnswerData.Command = a.Command.Command;
    Reveal(AnswerData.Command);
  } else if (Same(token.Name, Keyword(Tr::ERROR))) {
    if (Tracing) Debugger.Print("Error on answer");
    return ReadError(a.Name);
  } else if (Same(token.Name, Keyword(Tr::BUSY_STATE))) {
    if (Tracing) Debugger.Print("Busy state detected");
    WasBusy = true;
  } else if (Probing) {
    if (Tracing) Debugger.Print("Answer \"%s\" to the status query", Shown(token.Name));
    if (RG::Comandos answered; RG::FromString(token.Name, answered)) Reveal(static_cast<Byte>(answered));
  } else if (a.Command.Command == RG::CMD_CONSULTAR_ESTADO_ESPERA) {
    if (Tracing) Debugger.Print("Busy state recovered");
    WasBusy = false;
    RG::Comandos original;
    if (!RG::FromString(token.Name, original)) {
      if (Tracing) Debugger.Print("Original command tag after busy state [%s] not recognized", Shown(token.Name));
      return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Comando repuesto \"%s\" no reconocido",
                                         Shown(token.Name));
    }
    AnswerData.Command = static_cast<Byte>(original);
    Reveal(AnswerData.Command);
  } else {
    if (Tracing) Debugger.Print("Tag \"%s\" mismatch with \"%s\"", Shown(token.Name), a.Name);
    return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Se esperaba objeto \"%s\", llegó \"%s\""_cp437,
                                       a.Name, Shown(token.Name));
  }
  a.RootSeen = true;
  return true;
}

// An object inside the root: "Estado", an "Error", an answer field given as an empty object, or
// something unknown, which is skipped whole.
bool TrelkHTTPProtocol::OpenObject(Answer& a, Token& token) {
  if (!a.InStatus && Same(token.Name, Keyword(Tr::STATUS))) {
    if (Tracing) Debugger.Print("Status collection detected");
    a.InStatus = true;
    return true;
  }
  if (Same(token.Name, Keyword(Tr::ERROR))) {
    if (Tracing) Debugger.Print("Error on answer");
    return ReadError(a.Name);
  }
  char object[GDF::Token::MAX_NAME + 1];
  Copy(object, token.Name, sizeof object);
  if (!r->PeekToken(token)) return Incomplete(a.Name);
  if (token.Type != GDF::CLOSE_OBJECT) {
    if (Tracing) Debugger.Print("Object \"%s\" unexpected, discarded", Shown(object));
    return r->ConsumeLevel() || Incomplete(a.Name);
  }
  r->GetToken(token);
  std::uint32_t n;
  if (RG::NumeroCampoOut(AnswerData, object, n))
    AnswerData.SetField(n, "%s", "");
  else if (Tracing)
    Debugger.Print("Unrecognized (empty) field \"%s\", ignored", Shown(object));
  return true;
}

// A pair inside the root: an answer field, or the sequence number, which must be the request's.
bool TrelkHTTPProtocol::NameValue(const Token& token) {
  std::uint32_t n;
  if (RG::NumeroCampoOut(AnswerData, token.Name, n)) {
    if (!AnswerData.SetWholeField(n, {token.Value, token.ValueLength()})) return false;
  } else if (Same(token.Name, Keyword(Tr::SEQUENCE_NUMBER))) {
    const unsigned received = Sorn::ASCII::FromDecimalUnsigned(token.Value);
    AnswerPacketNumber = static_cast<Byte>(received);
    if (received != SentNumber) {
      if (Tracing) Debugger.Print("Sequence mismatch (received: %u; expected: %u)", received, SentNumber);
      return Sorn::Error::SetWithContext(Error::PROTOCOL_SEQUENCE_MISMATCH,
                                         "Secuencia recibida: %u, secuencia esperada: %u", received, SentNumber);
    }
    if (Tracing) Debugger.Print("Sequence %u OK", received);
    UseNumber();
  } else if (Tracing) {
    Debugger.Print("Unrecognized field \"%s\", ignored", Shown(token.Name));
  }
  return true;
}

// An array inside the root: a status set inside "Estado", or a bit-field answer field; any other
// is skipped whole.
bool TrelkHTTPProtocol::OpenArray(Answer& a, const Token& token) {
  Copy(a.Array, token.Name, sizeof a.Array);
  if (a.InStatus) {
    if (Tracing) Debugger.Print("Open status \"%s\"", Shown(a.Array));
    a.Working.Reset();
    a.Word = Same(a.Array, RG::Estado::Impresora::ID) ? &PrinterWord
             : Same(a.Array, RG::Estado::Fiscal::ID) ? &FiscalWord
                                                      : nullptr;
    a.WordBits = 0;
    return true;
  }
  a.Bits.reset();
  std::uint32_t n;
  char typeName[MAX_TYPE_NAME + 1] = "";
  if (!RG::NumeroCampoOut(AnswerData, a.Array, n)) {
    if (Tracing) Debugger.Print("Unrecognized array \"%s\", discarded", Shown(a.Array));
  } else if (RG::TipoCampoOut(AnswerData, n, typeName, sizeof typeName) != BITFIELD) {
    if (Tracing) Debugger.Print("Field \"%s\" should be a name=value field", a.Array);
  } else {
    a.Bits.reset(RG::GetBitField(typeName));
    if (!a.Bits && Tracing) Debugger.Print("BitField type \"%s\" not found", typeName);
  }
  if (!a.Bits) return r->ConsumeLevel() || Incomplete(a.Name);
  if (Tracing) Debugger.Print("Begin BitField \"%s\"", a.Array);
  a.BitFieldNumber = n;
  return true;
}

void TrelkHTTPProtocol::ArrayElement(Answer& a, const Token& token) {
  if (!Plain(token)) {
    if (Tracing) Debugger.Print("Name with a NUL byte in \"%s\", ignored", Shown(a.Array));
  } else if (a.InStatus) {
    // Both words have 16 bits, numbered alike.
    const unsigned bit = a.Word == &PrinterWord  ? RG::Estado::Impresora::FromBitName(token.Value)
                         : a.Word == &FiscalWord ? RG::Estado::Fiscal::FromBitName(token.Value)
                                                 : 0;
    a.WordBits |= RG::Estado::Fiscal::Bit(bit);
    // A hidden answer's element shows only when it names a bit of the status set it is in.
    if (Tracing)
      Debugger.Print("Add %s to %s", HideBody && bit == 0 ? RG::Secretos::MASCARA : token.Value, Shown(a.Array));
    a.Working.Add(token.Value);
  } else if (a.Bits) {
    if (const BitFieldInterface::MaxType bit = a.Bits->FromStringBit(token.Value)) {
      a.Bits->Set(bit, true);
      if (Tracing) Debugger.Print("Add %s to %s", token.Value, a.Array);
    } else if (Tracing) {
      Debugger.Print("Bit \"%s\" not recognized in \"%s\"", HideBody ? RG::Secretos::MASCARA : token.Value, a.Array);
    }
  }
}

void TrelkHTTPProtocol::CloseArray(Answer& a) {
  if (a.InStatus) {
    Status[StringKey::Refer(a.Array)] = a.Working;
    // A set given twice counts as its last, as in Status.
    if (a.Word != nullptr) *a.Word = {a.WordBits, true};
    if (Tracing) Debugger.Print("Status \"%s\" added.", Shown(a.Array));
  } else if (a.Bits) {
    AnswerData.SetField(a.BitFieldNumber, "%s", a.Bits->ToString(true));
    if (Tracing) Debugger.Print("BitField \"%s\" added.", a.Array);
    a.Bits.reset();
  }
}

bool TrelkHTTPProtocol::FieldsBeforeRoot(const Answer& a, const Token& token) {
  if (Tracing) Debugger.Print("Fields with no root tag");
  return Sorn::Error::SetWithContext(Error::PROTOCOL_SYNTAX_ERROR, "Se esperaba objeto \"%s\", llegaron campos (\"%s\"...)",
                                     a.Name, Shown(token.Name));
}

bool TrelkHTTPProtocol::GetStatusWords(std::uint16_t& printer, std::uint16_t& fiscal) const {
  printer = PrinterWord.Bits;
  fiscal = FiscalWord.Bits;
  // The printer's set is named when both are missing.
  const char* missing = !PrinterWord.Found ? RG::Estado::Impresora::ID
                        : !FiscalWord.Found ? RG::Estado::Fiscal::ID
                                            : nullptr;
  return missing == nullptr ||
         Sorn::Error::SetWithContext(Error::INTERFACE_MISSING_FIELD, "Falta estado \"%s\"", missing);
}

bool TrelkHTTPProtocol::GetStringStatusByName(const char* name, StringStatus& set) const {
  if (name == nullptr) return false;
  const StringStatus* found = Status.find(StringKey::Refer(name));
  if (found == nullptr) return false;
  set = *found;
  return true;
}

// ---------------------------------------------------------------------------------------------
// One command

bool TrelkHTTPProtocol::Begin(const TrelkDataContainer& command) {
  // The status query that finds the number takes the command's connection, unused yet.
  if (!Probing || !HTTPSocket.IsOpen()) {
    Stop();
    if (!Start()) return false;
  }
  // The request's text comes in the container's set; the document goes in that set, except that
  // the local set travels as UTF-8.
  const Sorn::ASCII::Charsets cs = command.GetEncoding();
  w->GetDriver()->SetCharsetFrom(cs);
  w->SetEncoding(cs == Sorn::ASCII::CP437 ? Sorn::ASCII::UTF8 : cs);
  SentNumber = 0;
  NumberUsed = false;
  // The waiting-state query may bring the answer of any command, a secret one too; so may a
  // status query, which gets the answer the printer keeps under its number.
  HideBody = RG::Secretos::LlevaSecreto(command.Command, true) || command.Command == RG::CMD_CONSULTAR_ESTADO_ESPERA ||
             command.Command == RG::CMD_CONSULTAR_ESTADO;
  return true;
}

bool TrelkHTTPProtocol::SendCommand(const TrelkDataContainer& command) {
  Aborted = false;
  WasBusy = false;
  if (command.GetEncoding() == Sorn::ASCII::NO_CHARSET)
    return Sorn::Error::SetWithContext(Error::PROTOCOL_INVALID_ENCODING, "Debe especificarse una codificación"_cp437);
  if (!Begin(command)) return false;

  bool ok;
  const char* name = RG::ToString(static_cast<RG::Comandos>(command.Command));
  if (name == nullptr) {
    ok = Sorn::Error::SetWithContext(Error::INTERFACE_UNRECOGNIZED_COMMAND, "Comando %02xh", command.Command);
  } else {
    ok = ComposeDocument(command, name) && SpareTakenNumber(command, name) && FindKeptNumber(command, name) &&
         SendRequest(command, name) && ReadHeaders() && ReadAnswer(command, name) && Body->Finish();
  }
  // A request sent that failed before an answer used its number keeps it aside (the document is
  // still in DataBuffer).
  if (!ok && SentNumber != 0 && !NumberUsed) {
    unsigned length;
    const Byte* document = DataBuffer.GetBuffer(length);
    FailedRequest.assign(reinterpret_cast<const char*>(document), length);
    FailedNumber = SentNumber;
  }
  // Every way out closes the connection and keeps the error that ended the command.
  const Sorn::Error::ErrInfo saved = Sorn::Error::GetLastError();
  Stop();
  HideBody = QuietReads = Tracing = false;
  Sorn::Error::Set(saved);
  return ok;
}

}  // namespace Vexa
