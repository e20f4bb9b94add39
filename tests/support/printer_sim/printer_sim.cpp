/*
 * Serves a simulated printer to test hosts, holding per-command behaviour, the waiting-state
 * bookkeeping and the log of received commands under one mutex shared by every serving thread.
 * ListenTcp, OpenPty and ListenHttp each start a thread. ServePacket parses frames byte by byte,
 * and HandleHttp reads one request per connection. Both call Record and then Decide, which reads
 * Behaviours together with the Pending and Last fields to choose a Reply. Packet answers pass
 * through OnTheLine, which garbles or corrupts them. Stop sets Stopping, joins the threads and
 * only then closes the descriptors.
 */
#include "support/printer_sim/printer_sim.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sorn/ascii.h>
#include <sorn/generic_data_format.h>
#include <sorn/ssplit.h>
#include <sorn/text_driver.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

#include "support/http_printer_peer.h"
#include "support/memory_drivers.h"
#include "support/printer_peer.h"
#include "support/socket_io.h"

namespace TestSupport {

namespace {

namespace RG3561 = Vexa::Argentina::RG3561;

// Command codes that get their own handling in AnswerFor and Decide; every other code is answered
// with empty fields.
constexpr std::uint8_t VERSION = 0x7F;
constexpr std::uint8_t LAST_ERROR = 0x2C;
constexpr std::uint8_t WAITING_STATE = 0xA1;
// Longest single wait of a server, so that Stop is seen soon.
constexpr int SLICE_MS = 50;

// Waits for input on fd in slices until stop; false when stopping.
bool WaitReadable(int fd, const std::atomic<bool>& stop) {
  // A timeout or an interrupted wait loops back and checks stop again, so a server notices Stop
  // within one slice; any other wait error ends with false.
  while (!stop.load()) {
    const int ready = Io::WaitReadable(fd, SLICE_MS);
    if (ready > 0) return true;
    if (ready < 0 && !Io::Interrupted()) return false;
  }
  return false;
}

using Io::WriteAll;

// ASCII letters only; every other byte, including those above 0x7F, is kept. Used to match header
// and field names whatever their case.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Zero-padded uppercase hex, so 0x12 gives "0012" and 0x8000 gives "8000"; a 16-bit word never
// needs more than four digits.
std::string Hex4(std::uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(word));
  return text;
}

// Line noise: bytes from 0x20 up, which no framing gives a meaning.
std::string StrayText(unsigned count) {
  std::string text(count, ' ');
  // i % 0xE0 runs from 0 to 223, so the bytes climb from 0x20 to 0xFF and then wrap: count 3 gives
  // 0x20 0x21 0x22, and byte 225 is 0x20 again.
  for (unsigned i = 0; i < count; ++i) text[i] = static_cast<char>(0x20 + i % 0xE0);
  return text;
}

// The port is passed by reference so the port actually bound can be written back; ListenTcp and
// ListenHttp return it.
int Listen(std::uint16_t& port) { return Io::ListenLoopback(port, 4); }

// A connection that went away before it was taken is passed over.
int AcceptOne(int listener, const std::atomic<bool>& stop) {
  // A failed accept goes back to waiting instead of ending the server; -1 comes only when stopping
  // or when the wait itself fails.
  while (WaitReadable(listener, stop)) {
    const int fd = Io::Accept(listener);
    if (fd >= 0) return fd;
  }
  return -1;
}

// Names of the set bits of a status word.
template <class Word>
std::vector<std::string> BitNames(std::uint16_t value) {
  // Bits are numbered from 1; a set bit without a name adds nothing, so the list can be shorter
  // than the count of set bits.
  std::vector<std::string> names;
  for (unsigned bit = 1; bit <= Word::GetNumberOfBits(); ++bit)
    if ((value & Word::Bit(bit)) != 0 && Word::BitName(bit) != nullptr) names.push_back(Word::BitName(bit));
  return names;
}

// Number of named answer fields of a command, with every field empty.
std::size_t AnswerFieldCount(std::uint8_t code) {
  // The probe container holds no fields; names are counted until NombreCampoOut returns null, and
  // the count is capped at 200 so the probe always ends.
  Vexa::TrelkDataContainer probe(code);
  std::size_t n = 0;
  while (n < 200 && RG3561::NombreCampoOut(probe, static_cast<std::uint32_t>(n)) != nullptr) ++n;
  return n;
}

// A NUL byte cannot stand in a document as it is: it goes as \u0000.
std::string JsonText(const std::string& text) {
  // Only the quote, the backslash and NUL are escaped; for example a"b becomes "a\"b", and other
  // control bytes pass through unchanged.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\0') {
      out += "\\u0000";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only <, > and & are escaped, since the text is used as element content and never inside an
// attribute.
std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// The answer document: the root named after the command (or the waiting state), the request's
// sequence number, the status sets and the answer fields by name.
std::string AnswerDocument(bool json, const std::string& root, unsigned sequence, std::uint8_t code,
                           const PrinterSim::Answer& answer) {
  // The names are looked up by position on a container that holds the answer's fields; a position
  // with no name is left out of the document.
  Vexa::TrelkDataContainer container(code);
  for (const std::string& f : answer.Fields) container.AddField("%s", f.c_str());
  std::vector<std::pair<std::string, std::string>> fields;
  for (std::size_t i = 0; i < answer.Fields.size(); ++i) {
    const char* name = RG3561::NombreCampoOut(container, static_cast<std::uint32_t>(i));
    if (name != nullptr) fields.emplace_back(name, answer.Fields[i]);
  }
  const auto printer = BitNames<RG3561::Estado::Impresora>(answer.Printer);
  const auto fiscal = BitNames<RG3561::Estado::Fiscal>(answer.Fiscal);
  const std::string seq = std::to_string(sequence);
  std::string d;
  if (json) {
    auto list = [](const std::vector<std::string>& names) {
      std::string l = "[";
      for (std::size_t i = 0; i < names.size(); ++i) l += (i ? "," : "") + JsonText(names[i]);
      return l + "]";
    };
    // The shape is
    // {"Root":{"Secuencia":"5","Estado":{"Impresora":[...],"Fiscal":[...]},"Name":"value",...}},
    // with the sequence written as a string.
    d = "{" + JsonText(root) + ":{\"Secuencia\":" + JsonText(seq) + ",\"Estado\":{\"Impresora\":" + list(printer) +
        ",\"Fiscal\":" + list(fiscal) + "}";
    for (const auto& [name, value] : fields) d += "," + JsonText(name) + ":" + JsonText(value);
    d += "}}";
  } else {
    auto list = [](const char* name, const std::vector<std::string>& names) {
      std::string l = std::string("<") + name + " type=\"list\">";
      for (const std::string& n : names) l += std::string("<") + name + ">" + XmlText(n) + "</" + name + ">";
      return l + "</" + name + ">";
    };
    // Root and field names are written as element names without escaping; only values and status
    // names pass through XmlText.
    d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + "><Secuencia>" + seq + "</Secuencia><Estado>" +
        list("Impresora", printer) + list("Fiscal", fiscal) + "</Estado>";
    for (const auto& [name, value] : fields) d += "<" + name + ">" + XmlText(value) + "</" + name + ">";
    d += "</" + root + ">\n";
  }
  return d;
}

// Reads the command object of a request document: its code, sequence number and fields by number.
bool ParseRequest(bool json, const std::string& body, PrinterSim::Received& r) {
  // The body is read through a CP437 decoder, which resolves XML entities only for XML. Both
  // readers share that decoder, and just the one matching the format is used.
  ScriptedSource source({body});
  Sorn::Driver::EncodedCharReaderFromGeneric decoder(&source, Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437,
                                                     json ? Sorn::ASCII::NO_ENTITIES : Sorn::ASCII::XML_ENTITIES);
  Sorn::JSON::Reader jsonFormat(&decoder);
  Sorn::XML::Reader xmlFormat(&decoder);
  Sorn::GenericDataFormat::JSON::Reader jsonReader(jsonFormat);
  Sorn::GenericDataFormat::XML::Reader xmlReader(xmlFormat);
  Sorn::GenericDataFormat::Reader& reader =
      json ? static_cast<Sorn::GenericDataFormat::Reader&>(jsonReader) : xmlReader;

  Sorn::GenericDataFormat::Token token;
  // The first token must open an object named after a known command; otherwise the request is
  // refused, and HandleHttp answers 400.
  if (!reader.GetToken(token) || token.Type != Sorn::GenericDataFormat::OPEN_OBJECT) return false;
  RG3561::Comandos code;
  if (!RG3561::FromString(token.Name, code)) return false;
  r.Code = static_cast<std::uint8_t>(code);
  std::string arrayName;
  std::string arrayValue;
  auto store = [&](const char* name, const std::string& value) {
    // The sequence is matched in any case and sets Sequence, never a field.
    if (Upper(name) == "SECUENCIA") {
      r.Sequence = Sorn::ASCII::FromDecimalUnsigned(value.c_str());
      return;
    }
    std::uint32_t n = 0;
    // Names this command does not know are dropped. Fields grows to the highest number seen, so
    // fields 0 and 3 give a size of 4, with 1 and 2 left empty.
    if (!RG3561::NumeroCampoIn(code, name, n)) return;
    if (r.Fields.size() <= n) r.Fields.resize(n + 1);
    r.Fields[n] = value;
  };
  // depth starts at 1 for the command object and the loop ends when that object closes; the
  // function returns true even if tokens run out first.
  int depth = 1;
  while (depth > 0 && reader.GetToken(token)) {
    switch (token.Type) {
      case Sorn::GenericDataFormat::OPEN_OBJECT:
        ++depth;
        // A nested object is kept as an empty field under its own name.
        store(token.Name, "");
        break;
      case Sorn::GenericDataFormat::CLOSE_OBJECT: --depth; break;
      case Sorn::GenericDataFormat::NAME_VALUE: store(token.Name, token.Value); break;
      case Sorn::GenericDataFormat::OPEN_ARRAY:
        arrayName = token.Name;
        arrayValue.clear();
        break;
      case Sorn::GenericDataFormat::ARRAY_ELEMENT:
        // Array elements are joined with single spaces and stored under the array's name when it
        // closes, so ["A","B"] becomes "A B".
        if (!arrayValue.empty()) arrayValue += ' ';
        arrayValue += token.Value;
        break;
      case Sorn::GenericDataFormat::CLOSE_ARRAY: store(arrayName.c_str(), arrayValue); break;
    }
  }
  return true;
}

}  // namespace

PrinterSim::PrinterSim() : PrinterSim(Settings{}) {}

PrinterSim::PrinterSim(Settings settings) : Config(std::move(settings)) {}

PrinterSim::~PrinterSim() { Stop(); }

void PrinterSim::SetAnswer(std::uint8_t code, Answer answer) {
  std::lock_guard<std::mutex> guard(Lock);
  // operator[] creates a default Behaviour for a new code, so each setter changes only its own
  // part and keeps the code's other settings.
  Behaviour& b = Behaviours[code];
  b.Fixed = true;
  b.FixedAnswer = std::move(answer);
}

void PrinterSim::Reject(std::uint8_t code, std::string description, std::string parameter) {
  std::lock_guard<std::mutex> guard(Lock);
  Behaviour& b = Behaviours[code];
  // In AnswerFor a rejection takes precedence over a fixed answer set for the same code.
  b.Rejected = true;
  b.Description = std::move(description);
  b.Parameter = std::move(parameter);
}

void PrinterSim::Busy(std::uint8_t code, unsigned times) {
  std::lock_guard<std::mutex> guard(Lock);
  // Decide never clears BusyTimes, so every new frame of the command goes through the waiting
  // state this many times.
  Behaviours[code].BusyTimes = times;
}

void PrinterSim::SendDC2(std::uint8_t code, unsigned count) {
  std::lock_guard<std::mutex> guard(Lock);
  // Decide never clears DC2 either, so every answer to the command is preceded by these DC2 bytes.
  Behaviours[code].DC2 = count;
}

void PrinterSim::StrayBytes(std::uint8_t code, unsigned count) {
  std::lock_guard<std::mutex> guard(Lock);
  // Decide zeroes this after the next new frame of the command, so it applies once.
  Behaviours[code].Stray = count;
}

void PrinterSim::GarbleAnswers(std::uint8_t code, unsigned times) {
  std::lock_guard<std::mutex> guard(Lock);
  Behaviours[code].Garbled = times;
}

void PrinterSim::CorruptAnswers(double chance, std::uint32_t seed) {
  std::lock_guard<std::mutex> guard(Lock);
  Corruption = chance;
  // Reseeding restarts the generator, so the same seed and chance damage the same bytes again.
  Noise.seed(seed);
}

void PrinterSim::Silent(std::uint8_t code) {
  std::lock_guard<std::mutex> guard(Lock);
  Behaviours[code].Silent = true;
}

void PrinterSim::Plain(std::uint8_t code) {
  std::lock_guard<std::mutex> guard(Lock);
  // Removes every setting for the code, a fixed answer included.
  Behaviours.erase(code);
}

void PrinterSim::SetObserver(std::function<void(const Received&)> observer) {
  std::lock_guard<std::mutex> guard(Lock);
  Observer = std::move(observer);
}

std::vector<PrinterSim::Received> PrinterSim::Commands() const {
  std::lock_guard<std::mutex> guard(Lock);
  // A copy is returned under the lock, so callers can go through it while the servers keep
  // logging.
  return Log;
}

std::vector<PrinterSim::Received> PrinterSim::Executed() const {
  std::vector<Received> ran;
  // Commands takes the lock once; repeated frames are filtered out of that copy.
  for (const Received& r : Commands())
    if (!r.Repeated) ran.push_back(r);
  return ran;
}

bool PrinterSim::WaitCommands(std::size_t n, unsigned ms) const {
  std::unique_lock<std::mutex> guard(Lock);
  // The predicate is checked before any wait, so commands that already arrived return at once;
  // Record notifies after each entry, and the result is false on timeout.
  return Arrived.wait_for(guard, std::chrono::milliseconds(ms), [&] {
    return static_cast<std::size_t>(std::count_if(Log.begin(), Log.end(), [](const Received& r) { return !r.Repeated; })) >= n;
  });
}

// The observer is copied under the lock and called after the lock is released, so it may call
// Commands or the setters without deadlocking on the non-recursive mutex.
void PrinterSim::Record(Received r) {
  std::function<void(const Received&)> observer;
  {
    std::lock_guard<std::mutex> guard(Lock);
    Log.push_back(r);
    observer = Observer;
  }
  Arrived.notify_all();
  if (observer) observer(r);
}

// Called from Decide with Lock held. A rejection sets LastError and LastParameter, and the
// last-error query then reports them; nothing here clears them afterwards.
PrinterSim::Answer PrinterSim::AnswerFor(std::uint8_t code, const Behaviour& b) {
  Answer a;
  if (b.Rejected) {
    a.Fiscal = REJECTED;
    LastError = b.Description;
    LastParameter = b.Parameter;
    return a;
  }
  if (b.Fixed) return b.FixedAnswer;
  if (code == VERSION) {
    a.Fields = {Config.Model, Config.Brand, Config.Product, Config.Engine, Config.FirmwareDate,
                std::to_string(Config.Protocol)};
  } else if (code == LAST_ERROR) {
    // The first field is "1" once any description has been recorded and "0" otherwise; positions 2
    // and 4 carry the description and the parameter, and 1 and 3 stay empty.
    a.Fields = {LastError.empty() ? "0" : "1", "", LastError, "", LastParameter};
  } else {
    // Any other command gets as many empty fields as it has named answer fields.
    a.Fields.assign(AnswerFieldCount(code), "");
  }
  return a;
}

PrinterSim::Reply PrinterSim::Decide(std::uint8_t code) {
  std::lock_guard<std::mutex> guard(Lock);
  const auto found = Behaviours.find(code);
  // The behaviour is copied, and then Stray and Garbled are zeroed on the stored entry, so those
  // two apply to one new frame while DC2 and BusyTimes stay.
  const Behaviour b = found != Behaviours.end() ? found->second : Behaviour{};
  Reply reply;
  reply.DC2 = b.DC2;
  reply.Stray = b.Stray;
  reply.Garbled = b.Garbled;
  if (found != Behaviours.end()) found->second.Stray = found->second.Garbled = 0;
  if (b.Silent) {
    reply.Silent = true;
    return reply;
  }
  if (code == WAITING_STATE) {
    // With Busy(code, 3) the command is answered with the waiting state and PendingTimes is set to
    // 2. Two more queries get the waiting state, and the third gets the command's answer, which
    // then becomes the last answer.
    if (Pending && PendingTimes > 0) {
      --PendingTimes;
      reply.WaitingState = true;
      reply.Code = WAITING_STATE;
      return reply;
    }
    if (Pending) {
      Pending = false;
      LastCode = PendingCode;
      LastAnswer = PendingAnswer;
    }
    // The answer of the command that was waiting; with none, the last answer again.
    reply.Code = LastCode;
    reply.Content = LastAnswer;
    return reply;
  }
  const Answer answer = AnswerFor(code, b);
  if (b.BusyTimes > 0) {
    Pending = true;
    PendingCode = code;
    PendingAnswer = answer;
    PendingTimes = b.BusyTimes - 1;
    reply.WaitingState = true;
    reply.Code = WAITING_STATE;
    return reply;
  }
  LastCode = code;
  LastAnswer = answer;
  reply.Code = code;
  reply.Content = answer;
  return reply;
}

// ---------------------------------------------------------------------------------------------
// Packet protocol

std::string PrinterSim::OnTheLine(const std::string& packet, unsigned& garbled) {
  // garbled is the connection's own counter in ServePacket; each sending lowers it by one until
  // the packet goes out unchanged.
  std::string sent = packet;
  if (garbled > 0) {
    --garbled;
    sent = BadChecksum(sent);
  }
  std::lock_guard<std::mutex> guard(Lock);
  // Checked under Lock because Corruption and Noise are shared by every connection.
  if (Corruption <= 0) return sent;
  // The generator's raw numbers, not a distribution: the same damage on every platform.
  const double scale = 1.0 + static_cast<double>(std::mt19937::max());
  for (char& c : sent)
    if (static_cast<double>(Noise()) / scale < Corruption)
      c = static_cast<char>(static_cast<unsigned char>(c) ^ (1 + Noise() % 255));
  return sent;
}

void PrinterSim::ServePacket(int fd, bool closeWhenDone) {
  // STX restarts a frame from any state. In WAITING only NAK matters, and after ETX exactly four
  // bytes are collected as checksum digits.
  enum { WAITING, IN_PACKET, CHECKSUM } state = WAITING;
  std::string body;
  std::string digits;
  // The last frame answered: its number and command, its answer, and how many more times that
  // answer goes out garbled.
  unsigned lastSequence = 0;
  std::uint8_t lastCode = 0;
  std::string lastAnswer;
  unsigned garbled = 0;
  bool haveLast = false;
  while (WaitReadable(fd, Stopping)) {
    char buffer[1024];
    const long n = Io::Read(fd, buffer, sizeof buffer);
    if (n < 0 && Io::Interrupted()) continue;
    if (n <= 0) break;
    for (long i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == STX) {
        state = IN_PACKET;
        body.clear();
        continue;
      }
      if (state == WAITING) {
        // A NAK asks for the last answer again; ACKs of our answers need nothing.
        if (c == NAK && haveLast) WriteAll(fd, OnTheLine(lastAnswer, garbled));
        continue;
      }
      if (state == IN_PACKET) {
        if (c == ETX) {
          state = CHECKSUM;
          digits.clear();
        } else {
          body += c;
        }
        continue;
      }
      digits += c;
      if (digits.size() < 4) continue;
      state = WAITING;
      // The checksum is recomputed over STX to ETX of the rebuilt frame and compared with the
      // received digits, both reduced to 16 bits.
      const std::string frame = std::string(1, STX) + body + ETX + digits;
      const bool sumOK = (Sorn::ASCII::FromHex(digits.c_str()) & 0xFFFFu) ==
                         (Sorn::ASCII::FromHex(Checksum(frame.substr(0, frame.size() - 4)).c_str()) & 0xFFFFu);
      // A bad checksum or a body too short to hold a sequence and a code gets only a NAK and is
      // not recorded.
      if (!sumOK || body.size() < 2) {
        WriteAll(fd, std::string(1, NAK));
        continue;
      }
      // The body is the sequence byte, an optional ESC, the command code and one separator byte,
      // then the fields split on FS; that is why the fields start at codeAt + 2.
      const bool busyVariant = body[1] == ESC;
      const std::size_t codeAt = busyVariant ? 2 : 1;
      if (body.size() <= codeAt) {
        WriteAll(fd, std::string(1, NAK));
        continue;
      }
      Received r;
      r.Sequence = static_cast<unsigned char>(body[0]);
      r.Code = static_cast<std::uint8_t>(body[codeAt]);
      r.Raw = frame;
      if (body.size() > codeAt + 1) r.Fields = Sorn::csplit(std::string_view(body).substr(codeAt + 2), std::string(1, FS));
      // A frame with the last frame's sequence and command is recorded as a repeat and answered
      // again with the stored packet; Decide is not called, so no behaviour is consumed.
      if (haveLast && r.Sequence == lastSequence && r.Code == lastCode) {
        // The host sends a frame again when it missed our answer: the stored answer, not a
        // second execution. A printer knows the frame by its number and command alone.
        r.Repeated = true;
        Record(r);
        WriteAll(fd, std::string(1, ACK) + OnTheLine(lastAnswer, garbled));
        continue;
      }
      Record(r);
      const Reply reply = Decide(r.Code);
      if (reply.Silent) continue;
      std::vector<std::string> fields;
      // The status words come first as four hex digits each, unless the answer asks to leave them
      // out.
      if (!reply.Content.WithoutWords) fields = {Hex4(reply.Content.Printer), Hex4(reply.Content.Fiscal)};
      fields.insert(fields.end(), reply.Content.Fields.begin(), reply.Content.Fields.end());
      std::string answer = Body(static_cast<std::uint8_t>(r.Sequence), reply.Code, fields, busyVariant);
      // The two bytes at codeAt in the built body, the command byte and its separator, are
      // replaced by the answer's Header.
      if (!reply.Content.Header.empty()) answer.replace(codeAt, 2, reply.Content.Header);
      lastAnswer = Packet(answer);
      lastSequence = r.Sequence;
      lastCode = r.Code;
      // A new answer starts its own garble count, and the count for the earlier answer is dropped.
      garbled = reply.Garbled;
      haveLast = true;
      // Bytes go out in this order: stray bytes, ACK, DC2 bytes, then the answer packet. A silent
      // command gets nothing, not even the ACK.
      WriteAll(fd, StrayText(reply.Stray) + ACK + std::string(reply.DC2, DC2) + OnTheLine(lastAnswer, garbled));
    }
  }
  // The pseudo-terminal's master is not closed here; Stop closes it through Descriptors.
  if (closeWhenDone) Io::Close(fd);
}

void PrinterSim::ServeTcp(int listener) {
  for (;;) {
    // Connections are served one at a time on this thread, so a second client waits until the
    // first disconnects.
    const int fd = AcceptOne(listener, Stopping);
    if (fd < 0) return;
    ServePacket(fd, true);
  }
}

std::uint16_t PrinterSim::ListenTcp(std::uint16_t port) {
  const int listener = Listen(port);
  if (listener < 0) return 0;
  // The listener is closed by Stop only after this thread has been joined.
  Descriptors.push_back(listener);
  Servers.emplace_back([this, listener] { ServeTcp(listener); });
  return port;
}

#if !defined(_WIN32)
std::string PrinterSim::OpenPty() {
  int master = -1;
  int slave = -1;
  // The slave is put in raw mode so the line discipline passes control bytes such as STX and ETX
  // unchanged; close-on-exec keeps both ends out of child processes.
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "";
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  const char* name = ::ttyname(slave);
  // The path is empty when ttyname fails, although the server thread still starts.
  const std::string path = name != nullptr ? name : "";
  // The slave stays open here too, so that the master never sees a hang-up between the program's
  // opens and closes.
  Descriptors.push_back(slave);
  Descriptors.push_back(master);
  Servers.emplace_back([this, master] { ServePacket(master, false); });
  return path;
}
#endif

// ---------------------------------------------------------------------------------------------
// HTTP

void PrinterSim::HandleHttp(int fd, bool json) {
  std::string request;
  std::size_t headerEnd = std::string::npos;
  std::size_t bodyStart = 0;
  std::size_t length = 0;
  for (;;) {
    if (headerEnd == std::string::npos) {
      // The header ends at whichever of LF LF or CRLF CRLF comes first. Content-Length is looked
      // up in the uppercased header, and without it the body length is 0.
      const std::size_t lf2 = request.find("\n\n");
      const std::size_t crlf2 = request.find("\r\n\r\n");
      if (lf2 != std::string::npos && (crlf2 == std::string::npos || lf2 < crlf2)) {
        headerEnd = lf2;
        bodyStart = lf2 + 2;
      } else if (crlf2 != std::string::npos) {
        headerEnd = crlf2;
        bodyStart = crlf2 + 4;
      }
      if (headerEnd != std::string::npos) {
        const std::string head = Upper(request.substr(0, headerEnd));
        const std::size_t at = head.find("CONTENT-LENGTH:");
        if (at != std::string::npos) length = Sorn::ASCII::FromDecimalUnsigned(head.c_str() + at + 15);
      }
    }
    // Reading stops once the header and the declared body are in; any bytes beyond the length are
    // ignored.
    if (headerEnd != std::string::npos && request.size() >= bodyStart + length) break;
    if (!WaitReadable(fd, Stopping)) return;
    char buffer[4096];
    const long n = Io::Read(fd, buffer, sizeof buffer);
    if (n < 0 && Io::Interrupted()) continue;
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }

  Received r;
  r.Raw = request;
  const bool parsed = ParseRequest(json, request.substr(bodyStart, length), r);
  if (!parsed) {
    // An unreadable request is not recorded and gets an empty 400.
    WriteAll(fd, "HTTP/1.1 400 Bad Request\nContent-Length: 0\n\n");
    return;
  }
  Record(r);
  const Reply reply = Decide(r.Code);
  if (reply.Silent) {
    // Holds the connection without a word until the client gives up.
    char sink[256];
    // A silent command holds the connection until the client closes it or Stop is called.
    while (WaitReadable(fd, Stopping) && Io::Read(fd, sink, sizeof sink) > 0) {
    }
    return;
  }
  // A waiting reply uses the root ControladorOcupado; a code that ToString does not know, such as
  // an unnamed LastCode, gets the root "Error".
  const char* rootName = reply.WaitingState ? "ControladorOcupado" : RG3561::ToString(static_cast<RG3561::Comandos>(reply.Code));
  const std::string document = AnswerDocument(json, rootName != nullptr ? rootName : "Error", r.Sequence,
                                              reply.Code, reply.Content);
  const std::string head = std::string("HTTP/1.1 200 OK\nContent-Type: ") + (json ? "application/json" : "text/xml");
  if (Config.Chunked) {
    std::vector<std::string> pieces;
    // The document is cut into 64-byte pieces, so a 150-byte document goes as chunks of 64, 64 and
    // 22.
    for (std::size_t at = 0; at < document.size(); at += 64) pieces.push_back(document.substr(at, 64));
    WriteAll(fd, head + "\nTransfer-Encoding: chunked\nConnection: close\n\n" + ChunkedBody(pieces, "\n"));
  } else {
    WriteAll(fd, head + "\nContent-Length: " + std::to_string(document.size()) + "\nConnection: close\n\n" + document);
  }
}

void PrinterSim::ServeHttp(int listener, bool json) {
  for (;;) {
    const int fd = AcceptOne(listener, Stopping);
    if (fd < 0) return;
    HandleHttp(fd, json);
    // One request per connection, as the answer's Connection: close says; the write side is shut
    // down before the close.
    Io::ShutdownWrite(fd);
    Io::Close(fd);
  }
}

std::uint16_t PrinterSim::ListenHttp(bool json, std::uint16_t port) {
  const int listener = Listen(port);
  if (listener < 0) return 0;
  Descriptors.push_back(listener);
  Servers.emplace_back([this, listener, json] { ServeHttp(listener, json); });
  return port;
}

void PrinterSim::Stop() {
  // Every wait returns within SLICE_MS once Stopping is set, so the joins finish. Descriptors are
  // closed only after the joins, and Stopping is reset so the object can serve again.
  Stopping = true;
  for (std::thread& t : Servers)
    if (t.joinable()) t.join();
  Servers.clear();
  for (int fd : Descriptors) Io::Close(fd);
  Descriptors.clear();
  Stopping = false;
}

}  // namespace TestSupport
