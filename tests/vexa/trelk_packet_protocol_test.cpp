#include <vexa/trelk_packet_protocol.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/serial_port.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>

#include "support/fd_driver.h"
#include "support/printer_peer.h"
#include "support/printer_sim/printer_sim.h"
#include "support/socket_io.h"
#include "support/trace_capture.h"

using namespace TestSupport;
using Vexa::CommunicationsProtocol;
using Vexa::TrelkDataContainer;
using Vexa::TrelkPacketProtocol;

namespace {

using Events = CommunicationsProtocol::Events;
using Byte = CommunicationsProtocol::Byte;
constexpr Events ACKNOWLEDGED = CommunicationsProtocol::PACKET_ACKNOWLEDGED;
constexpr Events RETRYING = CommunicationsProtocol::RETRYING;
constexpr Events BUSY = CommunicationsProtocol::BUSY;
constexpr Events PAPER = CommunicationsProtocol::OUT_OF_PAPER;

constexpr Byte STATUS = 0x2A;  // the status query, the command most scenarios send
constexpr Byte WAITING = TrelkPacketProtocol::CMD_QUERY_BUSY_STATE;

// Events other than IDLE, in order: how many IDLE events a wait brings is a matter of timing.
std::vector<Events> events;
// The operator's Escape: the handler aborts on abortOn once abortArmedBy has been seen.
CommunicationsProtocol* abortTarget = nullptr;
int abortOn = -1;
int abortArmedBy = -1;
bool abortArmed = false;
// A wait meant to run out is short, and only that one: the time-out becomes Timeout at the event,
// in turn for each entry (the others wait long enough for any machine).
struct TimeoutAt {
  Events On;
  unsigned Timeout;
};
CommunicationsProtocol* timeoutTarget = nullptr;
std::vector<TimeoutAt> timeouts;

void NoAbort() {
  abortTarget = nullptr;
  abortOn = abortArmedBy = -1;
  abortArmed = false;
  timeoutTarget = nullptr;
  timeouts.clear();
}

void Record(Events e) {
  if (e != CommunicationsProtocol::IDLE) events.push_back(e);
  if (static_cast<int>(e) == abortArmedBy) abortArmed = true;
  if (abortTarget != nullptr && abortArmed && static_cast<int>(e) == abortOn) abortTarget->Abort();
  if (timeoutTarget != nullptr && !timeouts.empty() && timeouts.front().On == e) {
    timeoutTarget->Configure(timeoutTarget->GetRetries(), timeouts.front().Timeout);
    timeouts.erase(timeouts.begin());
  }
}

// Waits that keep ten times their need on a slow machine, where a wait must not run out.
constexpr unsigned LONG_WAIT = 10000;
// A wait that is meant to run out.
constexpr unsigned SHORT_WAIT = 400;
// A try that Escape ends: Escape is heard at the end of the first empty read slice, and the try ends
// only at its own end, which must come after that slice on any machine.
constexpr unsigned ESCAPED_WAIT = 10 * CommunicationsProtocol::TIME_SLICE;

// From the first event given on, the time-outs given, in turn.
std::function<void(TrelkPacketProtocol&)> TimeoutsAt(std::vector<TimeoutAt> at) {
  return [at](TrelkPacketProtocol& p) {
    timeoutTarget = &p;
    timeouts = at;
  };
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TrelkDataContainer Container(Byte command, const std::vector<std::string>& fields = {},
                             Sorn::ASCII::Charsets charset = Sorn::ASCII::CP437) {
  TrelkDataContainer c(command);
  for (const std::string& f : fields) c.AddField("%s", f.c_str());
  c.SetEncoding(charset);
  return c;
}

// A host driver and the descriptor of the printer's end of its stream.
struct Stream {
  Sorn::Driver::Generic* Host;
  int Printer;
};

Stream OverSocketPair() {
  const Endpoints e = MakeSocketPair();
  return {new FdDriver(e.Host, "socket pair"), e.Printer};
}

#if !defined(_WIN32)
Stream OverPseudoTerminal() {
  const Endpoints e = MakePseudoTerminal();
  return {new FdDriver(e.Host, "pty"), e.Printer};
}
#endif

Stream OverLoopbackTcp() {
  const Endpoints e = MakeLoopbackTcp();
  return {new FdDriver(e.Host, "tcp"), e.Printer};
}

#if !defined(_WIN32)
// The library's serial port on a pseudo-terminal, set up as the console sets up a printer's line.
Stream OverSerialPort() {
  int master = -1, slave = -1;
  char name[128];
  EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(master, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(master, TCSANOW, &raw);
  auto* port = new Sorn::SerialPort;
  EXPECT_TRUE(port->Open(name)) << Sorn::Error::GetLastError().Context;
  Sorn::SerialPort::SerialParams line;
  line.BaudRate = Sorn::SerialPort::BAUDRATE_9600;
  line.StopBits = Sorn::SerialPort::STOP_1;
  line.Parity = Sorn::SerialPort::PARITYMODE_NONE;
  line.WordLength = Sorn::SerialPort::WORD_LENGTH_8;
  EXPECT_TRUE(port->SetSerialParams(line)) << Sorn::Error::GetLastError().Context;
  ::close(slave);
  return {port, master};
}
#endif

// The library's TCP socket connected to a listener on loopback.
Stream OverStreamSocket() {
  std::uint16_t port = 0;
  const int listener = Io::ListenLoopback(port, 1);
  EXPECT_GE(listener, 0);
  auto* socket = new Sorn::StreamSocket;
  EXPECT_TRUE(socket->Open(0));
  EXPECT_TRUE(socket->Connect(0x7F000001u, port, LONG_WAIT)) << Sorn::Error::GetLastError().Context;
  const int printer = Io::Accept(listener);
  Io::Close(listener);
  return {socket, printer};
}

// A packet protocol over a fresh stream whose other end a scripted printer plays. Bytes given as
// waiting are in the host's input before the script starts.
struct Link {
  Link(Script script, Stream (*make)() = OverSocketPair, const std::string& waiting = "", bool busy = true)
      : Protocol(busy) {
    const Stream stream = make();
    Host = stream.Host;
    Protocol.SetDriver(Host, true);
    if (!waiting.empty()) {
      EXPECT_TRUE(Io::WriteAll(stream.Printer, waiting));
    }
    Protocol.SetEventHandler(Record);
    Peer = std::make_unique<PrinterPeer>(stream.Printer, std::move(script));
  }
  TrelkPacketProtocol Protocol;
  Sorn::Driver::Generic* Host;  // owned by the protocol
  std::unique_ptr<PrinterPeer> Peer;
};

class PacketProtocol : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Sorn::Error::Init();
    Vexa::Error::Init();
  }
  void SetUp() override {
    events.clear();
    NoAbort();
    TraceCapture::Clear();
  }
  TraceCapture traces{Vexa::Debug::PROTOCOL};
};

// ---------------------------------------------------------------------------------------------
// Framing

TEST_F(PacketProtocol, FramesAreByteExact) {
  struct Case {
    const char* Name;
    bool Busy;
    TrelkDataContainer Command;
    Byte Sequence;
    std::string Frame;
  };
  const Case cases[] = {
      {"no field, busy-state", true, Container(0x2A), 32, Bytes({0x02, 0x20, 0x1B, 0x2A, 0x03}) + "006a"},
      {"no field, plain", false, Container(0x2A), 32, Bytes({0x02, 0x20, 0x2A, 0x03}) + "004f"},
      {"empty last field keeps its separator", true, Container(0x2A, {"1", ""}), 33,
       Packet(Bytes({0x21, 0x1B, 0x2A, 0x1C}) + "1" + Bytes({0x1C}))},
      {"one empty field is no field", true, Container(0x2A, {""}), 32, Bytes({0x02, 0x20, 0x1B, 0x2A, 0x03}) + "006a"},
      {"fields", false, Container(0x5A, {"ab", "", "c"}), 126, CommandFrame(126, 0x5A, {"ab", "", "c"}, false)},
      {"UTF-8: escaped raw byte and a letter", true, Container(0x2A, {"\x1b" "5", "\xc3\xb1"}, Sorn::ASCII::UTF8), 32,
       Packet(Bytes({0x20, 0x1B, 0x2A, 0x1C, 0xF5, 0x1C, 0xA4}))},
      {"Latin-1: raw bytes from 0xF0 up, and a letter", true, Container(0x2A, {"\xf5\xf1\xe9"}, Sorn::ASCII::LATIN1),
       32, Packet(Bytes({0x20, 0x1B, 0x2A, 0x1C, 0xF5, 0xF1, 0x82}))},
      {"local set unchanged", true, Container(0x2A, {"\xa4\xf5"}), 32, Packet(Bytes({0x20, 0x1B, 0x2A, 0x1C, 0xA4, 0xF5}))},
  };
  for (const Case& c : cases) {
    TrelkPacketProtocol protocol(c.Busy);
    Byte buffer[64];
    const unsigned n = protocol.Frame(c.Command, c.Sequence, buffer, sizeof buffer);
    EXPECT_EQ(Visible(std::string(reinterpret_cast<char*>(buffer), n)), Visible(c.Frame)) << c.Name;
    EXPECT_EQ(protocol.GetCurrentCommand(), c.Command.Command) << c.Name;
  }

  // The waiting-state query of the busy-state variant leaves the current command alone.
  TrelkPacketProtocol protocol(true);
  Byte buffer[16];
  protocol.Frame(Container(0x2A), 32, buffer, sizeof buffer);
  EXPECT_EQ(protocol.Frame(Container(WAITING), 127, buffer, sizeof buffer), 9u);
  EXPECT_EQ(protocol.GetCurrentCommand(), 0x2A);
}

TEST_F(PacketProtocol, FrameTooLargeForItsBufferFails) {
  TrelkPacketProtocol protocol(true);
  Byte buffer[32];
  Sorn::Error::OK();
  // 22 bytes of fields and 10 of frame fit 32 bytes exactly; one more does not.
  EXPECT_EQ(protocol.Frame(Container(0x2A, {std::string(22, 'x')}), 32, buffer, sizeof buffer), 32u);
  EXPECT_EQ(protocol.Frame(Container(0x2A, {std::string(23, 'x')}), 32, buffer, sizeof buffer), 0u);
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_SIZE);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Longitud de paquete 23 demasiado grande (máximo 32)"_cp437);
  // A converted text longer than the conversion buffer is measured, never written past it.
  const std::string block(2000, 'x');
  EXPECT_EQ(protocol.Frame(Container(0x2A, {block, block, block, block, block}, Sorn::ASCII::UTF8), 32, buffer,
                           sizeof buffer),
            0u);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Longitud de paquete 10004 demasiado grande (máximo 32)"_cp437);
  // Even a frame without fields is checked against the room given.
  EXPECT_EQ(protocol.Frame(Container(0x2A), 32, buffer, 8), 0u);
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_SIZE);
  // A command too large for the protocol's own buffer never reaches the line.
  const std::string part(1500, 'x');
  Link link({});
  EXPECT_FALSE(link.Protocol.SendCommand(Container(0x2A, {part, part, part})));
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Longitud de paquete 4502 demasiado grande (máximo 4096)"_cp437);
  EXPECT_TRUE(link.Peer->Finish());
  EXPECT_EQ(link.Peer->Extra(), "");
}

// Each control byte in a field, in each character set: STX, ETX and FS would end or split the
// frame, ACK, NAK, DC2 and DC4 are control bytes wherever they come; a field holding one is
// refused before anything is sent. Any other byte goes out as it stands, ESC included, except in
// UTF-8, where ESC frames the byte after it less 0x40 (and is refused when that gives a refused
// byte or there is no byte after it in its field).
TEST_F(PacketProtocol, FieldBytesThatWouldBreakTheFrameAreRefusedBeforeAnythingIsSent) {
  using Sorn::ASCII::Charsets;
  const Charsets sets[] = {Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437, Sorn::ASCII::LATIN1, Sorn::ASCII::UTF8};
  const char* const names[] = {"no set", "CP437", "Latin-1", "UTF-8"};
  // The second field, "x", the byte and "5"; what each set makes of it: the name of the byte
  // refused, or the field as framed.
  struct Row {
    std::string Byte;
    std::string Outcome[4];  // by set; "!NAME": refused as NAME
  };
  const std::string esc(1, ESC);
  const Row rows[] = {
      {Bytes({0x02}), {"!STX", "!STX", "!STX", "!STX"}},
      {Bytes({0x03}), {"!ETX", "!ETX", "!ETX", "!ETX"}},
      {Bytes({0x06}), {"!ACK", "!ACK", "!ACK", "!ACK"}},
      {Bytes({0x15}), {"!NAK", "!NAK", "!NAK", "!NAK"}},
      {Bytes({0x12}), {"!DC2", "!DC2", "!DC2", "!DC2"}},
      {Bytes({0x14}), {"!DC4", "!DC4", "!DC4", "!DC4"}},
      {esc, {"x" + esc + "5", "x" + esc + "5", "x" + esc + "5", "x" + Bytes({0xF5})}},
      {esc + "B", {"x" + esc + "B5", "x" + esc + "B5", "x" + esc + "B5", "!STX"}},
      {esc + "\\", {"x" + esc + "\\5", "x" + esc + "\\5", "x" + esc + "\\5", "!FS"}},
      {esc + "U", {"x" + esc + "U5", "x" + esc + "U5", "x" + esc + "U5", "!NAK"}},
      {esc + "A", {"x" + esc + "A5", "x" + esc + "A5", "x" + esc + "A5", "x" + Bytes({0x01}) + "5"}},
      {esc + "?", {"x" + esc + "?5", "x" + esc + "?5", "x" + esc + "?5", "x" + Bytes({0xFF}) + "5"}},
      {Bytes({0x01, 0x1F, 0x7F}), {"x" + Bytes({0x01, 0x1F, 0x7F}) + "5", "x" + Bytes({0x01, 0x1F, 0x7F}) + "5",
                                   "x" + Bytes({0x01, 0x1F, 0x7F}) + "5", "x" + Bytes({0x01, 0x1F, 0x7F}) + "5"}},
  };
  // Refused in every set whatever it holds: an FS inside a field. In UTF-8 only: an ESC ending
  // its field, before the separator or at the end of the text.
  struct Whole {
    std::string Name;
    std::vector<std::string> Fields;
    Charsets Set;
    std::string Context;
  };
  std::vector<Whole> refused;
  for (std::size_t s = 0; s < 4; ++s)
    refused.push_back({std::string(names[s]) + " FS inside a field", {"a", "x\x1c" "5"}, sets[s],
                       "El campo 1 contiene el byte de control FS"});
  refused.push_back({"UTF-8 ESC before the separator", {"a", "x" + esc, "b"}, Sorn::ASCII::UTF8,
                     "El campo 1 contiene el byte de control ESC"});
  refused.push_back(
      {"UTF-8 ESC at the end", {"a", "x" + esc}, Sorn::ASCII::UTF8, "El campo 1 contiene el byte de control ESC"});
  for (const Row& row : rows) {
    for (std::size_t s = 0; s < 4; ++s) {
      const std::string& outcome = row.Outcome[s];
      const std::string name = std::string(names[s]) + " " + Visible(row.Byte);
      const std::vector<std::string> fields = {"a", "x" + row.Byte + "5"};
      if (outcome[0] == '!') {
        refused.push_back({name, fields, sets[s], "El campo 1 contiene el byte de control " + outcome.substr(1)});
        continue;
      }
      TrelkPacketProtocol protocol(true);
      Byte buffer[32];
      const unsigned n = protocol.Frame(Container(0x2A, fields, sets[s]), 32, buffer, sizeof buffer);
      EXPECT_EQ(Visible(std::string(reinterpret_cast<char*>(buffer), n)),
                Visible(Packet(Bytes({0x20, 0x1B, 0x2A, 0x1C}) + "a" + Bytes({0x1C}) + outcome)))
          << name;
    }
  }
  for (const Whole& w : refused) {
    SCOPED_TRACE(w.Name);
    Link link({});
    Sorn::Error::OK();
    EXPECT_FALSE(link.Protocol.SendCommand(Container(0x2A, w.Fields, w.Set)));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_INVALID_ENCODING);
    EXPECT_EQ(Sorn::Error::GetLastError().Context, w.Context);
    EXPECT_TRUE(link.Peer->Finish());
    EXPECT_EQ(link.Peer->Extra(), "");
    EXPECT_EQ(link.Protocol.GetNextSequence(), 32u);
  }

  // Text bytes from 0x20 up, in every set, never frame as a refused byte.
  const std::string refusedBytes = Bytes({0x02, 0x03, 0x06, 0x15, 0x12, 0x14, 0x1C});
  for (std::size_t s = 0; s < 4; ++s) {
    for (int b = 0x20; b <= 0xFF; ++b) {
      std::string field(1, static_cast<char>(b));
      if (sets[s] == Sorn::ASCII::UTF8 && b >= 0x80)
        field = {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
      TrelkPacketProtocol protocol(true);
      Byte buffer[32];
      const unsigned n = protocol.Frame(Container(0x2A, {field}, sets[s]), 32, buffer, sizeof buffer);
      ASSERT_GT(n, 10u) << names[s] << " " << b;
      const std::string framed(reinterpret_cast<char*>(buffer) + 5, n - 10);
      EXPECT_EQ(framed.find_first_of(refusedBytes), std::string::npos) << names[s] << " " << b;
    }
  }
  // An unknown character set is refused rather than framed empty.
  TrelkPacketProtocol protocol(true);
  Byte buffer[32];
  EXPECT_EQ(protocol.Frame(Container(0x2A, {"x"}, static_cast<Sorn::ASCII::Charsets>(9)), 32, buffer, sizeof buffer),
            0u);
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_INVALID_ENCODING);
}

TEST_F(PacketProtocol, ChecksumsAndSequenceNumbers) {
  Byte text[4];
  EXPECT_EQ(TrelkPacketProtocol::GetChecksum(reinterpret_cast<const Byte*>("\xff\xff\x03"), 3, text), 0x0201);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "0201");

  TrelkPacketProtocol protocol(true);
  unsigned first = 0, last = 0;
  protocol.GetSequenceRange(first, last);
  EXPECT_EQ(first, 32u);
  EXPECT_EQ(last, 126u);
  EXPECT_EQ(protocol.GetNextSequence(), 32u);
  struct Seq {
    unsigned Value;
    bool Ok;
    const char* Context;
  };
  const Seq sequences[] = {{31, false, "Secuencia 31 fuera de rango (32-126)"},
                           {127, false, "Secuencia 127 fuera de rango (32-126)"},
                           {32, true, nullptr},
                           {126, true, nullptr}};
  for (const Seq& s : sequences) {
    EXPECT_EQ(protocol.SetNextSequence(s.Value), s.Ok) << s.Value;
    if (!s.Ok) {
      EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_INVALID_SEQUENCE);
      EXPECT_STREQ(Sorn::Error::GetLastError().Context, s.Context);
    }
  }
  EXPECT_EQ(protocol.GetNextSequence(), 126u);
  protocol.IncrementSequence();
  EXPECT_EQ(protocol.GetNextSequence(), 32u);
  protocol.IncrementSequence();
  EXPECT_EQ(protocol.GetNextSequence(), 33u);
}

// ---------------------------------------------------------------------------------------------
// One command over the wire

const std::vector<std::string> OK_FIELDS = {"0080", "0600", "X"};

Step Answer(Byte sequence, Byte command = STATUS, const std::vector<std::string>& fields = OK_FIELDS) {
  return SendAnswer(sequence, command, fields);
}

TEST_F(PacketProtocol, AnsweredCommandIsTracedStageByStage) {
  Link link({ExpectFrame(32, STATUS), SendAck(), Answer(32), ExpectAck()});
  ASSERT_TRUE(link.Protocol.SendCommand(Container(STATUS)));
  EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
  EXPECT_EQ(link.Peer->Extra(), "");
  EXPECT_EQ(TraceCapture::Messages(),
            (std::vector<std::string>{"Write: [STX] [ESC]*[ETX]006a", "(9 bytes written)", "ACK recibido",
                                      "Respuesta:  [ESC]*[FS]0080[FS]0600[FS]X", "Write: [ACK]", "(1 bytes written)",
                                      "Respuesta procesada; 3 campos, estado impresor 0080, estado fiscal 0600",
                                      "Comando OK"}));
  EXPECT_EQ(events, std::vector<Events>{ACKNOWLEDGED});
  const TrelkDataContainer& answer = link.Protocol.GetAnswer();
  EXPECT_EQ(answer.Command, STATUS);
  ASSERT_EQ(answer.GetNumberOfFields(), 1u);
  EXPECT_STREQ(answer.GetField(0), "X");
  EXPECT_EQ(link.Protocol.GetPrinterStatusWord(), 0x0080);
  EXPECT_EQ(link.Protocol.GetFiscalStatusWord(), 0x0600);
  EXPECT_EQ(link.Protocol.GetNextSequence(), 33u);
  EXPECT_EQ(link.Protocol.GetReceivedSequence(), 32u);
  EXPECT_FALSE(link.Protocol.IsBusy());
}

TEST_F(PacketProtocol, EveryKindOfStreamCarriesCommands) {
  struct Kind {
    const char* Name;
    Stream (*Make)();
  };
  // Windows has no pseudo-terminals: its serial ports are tested on COM ports of their own.
  const Kind kinds[] = {{"socket pair", OverSocketPair},
#if !defined(_WIN32)
                        {"pseudo-terminal", OverPseudoTerminal},
                        {"serial port", OverSerialPort},
#endif
                        {"loopback TCP", OverLoopbackTcp},
                        {"TCP socket", OverStreamSocket}};
  for (const Kind& k : kinds) {
    events.clear();
    const std::string field(600, 'z');
    Link link({ExpectFrame(32, 0x5A, {"a", "", "b"}), SendDC2(), SendAck(),
               Send(AnswerFrame(32, 0x5A, {"0000", "0000", field, ""})), ExpectAck(),
               ExpectFrame(33, STATUS), SendNak(), ExpectFrame(33, STATUS), SendAck(),
               Send(BadChecksum(AnswerFrame(33, STATUS, OK_FIELDS))), ExpectNak(), Answer(33), ExpectAck()},
              k.Make);
    EXPECT_TRUE(link.Protocol.SendCommand(Container(0x5A, {"a", "", "b"}))) << k.Name;
    ASSERT_EQ(link.Protocol.GetAnswer().GetNumberOfFields(), 2u) << k.Name;
    EXPECT_EQ(std::string(link.Protocol.GetAnswer().GetField(0)), field) << k.Name;
    EXPECT_STREQ(link.Protocol.GetAnswer().GetField(1), "") << k.Name;
    EXPECT_TRUE(link.Protocol.SendCommand(Container(STATUS))) << k.Name;
    EXPECT_STREQ(link.Protocol.GetAnswer().GetField(0), "X") << k.Name;
    EXPECT_TRUE(link.Peer->Finish()) << k.Name << ": " << link.Peer->Describe();
    EXPECT_EQ(link.Peer->Extra(), "") << k.Name;
    EXPECT_EQ(events, (std::vector<Events>{BUSY, ACKNOWLEDGED, ACKNOWLEDGED, RETRYING})) << k.Name;
    // Bytes are read in blocks, not one system call each.
    if (const auto* fd = dynamic_cast<const FdDriver*>(link.Host)) {
      EXPECT_LT(fd->ReadCalls, 20u) << k.Name;
    }
  }
}

struct Scenario {
  const char* Name = "";
  Script Steps = {};
  bool Ok = false;
  Sorn::Error::ErrNo Code = 0;
  std::string Context = {};
  std::vector<Events> Fired = {};
  std::vector<std::string> Traces = {};  // in this order, among others
  unsigned NextSequence = 33;
  unsigned Retries = 3;
  unsigned Timeout = LONG_WAIT;
  TrelkDataContainer Command = Container(STATUS);
  std::string Waiting = {};  // in the host's input before the command
  bool LeftUnread = false;   // the printer's last bytes come after the command has given up
  std::function<void(TrelkPacketProtocol&)> Setup = nullptr;
  std::function<void(const TrelkPacketProtocol&)> Check = nullptr;
};

void Play(const Scenario& s) {
  SCOPED_TRACE(s.Name);
  events.clear();
  TraceCapture::Clear();
  Link link(s.Steps, OverSocketPair, s.Waiting);
  link.Protocol.Configure(s.Retries, s.Timeout);
  if (s.Setup) s.Setup(link.Protocol);
  Sorn::Error::OK();
  const bool ok = link.Protocol.SendCommand(s.Command);
  const Sorn::Error::ErrInfo error = Sorn::Error::GetLastError();
  NoAbort();
  EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
  EXPECT_EQ(Visible(link.Peer->Extra()), "");
  EXPECT_EQ(ok, s.Ok) << error.Description << ": " << error.Context;
  if (!s.Ok) {
    EXPECT_EQ(error.Error, s.Code);
    EXPECT_EQ(std::string(error.Context), s.Context);
  }
  EXPECT_EQ(events, s.Fired);
  std::string missing;
  EXPECT_TRUE(TraceCapture::InOrder(s.Traces, &missing)) << "missing \"" << missing << "\" in\n" << TraceCapture::Dump();
  EXPECT_EQ(link.Protocol.GetNextSequence(), s.NextSequence);
  if (s.LeftUnread) {
    EXPECT_NE(link.Host->Peek(), 0u);
  }
  if (s.Check) s.Check(link.Protocol);
}

std::function<void(TrelkPacketProtocol&)> AbortOn(Events e) {
  return [e](TrelkPacketProtocol& p) {
    abortTarget = &p;
    abortOn = static_cast<int>(e);
    abortArmed = true;
  };
}

// Escape while the protocol waits: on the first empty read slice after the event.
std::function<void(TrelkPacketProtocol&)> AbortWaitingAfter(Events e) {
  return [e](TrelkPacketProtocol& p) {
    abortTarget = &p;
    abortOn = CommunicationsProtocol::IDLE;
    abortArmedBy = static_cast<int>(e);
  };
}

// The scenario's command follows one that the first steps answer; what that one fired and traced
// is forgotten.
void AfterOneCommand(TrelkPacketProtocol& p) {
  EXPECT_TRUE(p.SendCommand(Container(STATUS))) << Sorn::Error::GetLastError().Context;
  events.clear();
  TraceCapture::Clear();
}

// A noise byte every 100 ms for five seconds, after the given steps: more than ten times a short
// wait, so that a wait that noise kept alive could not end before the noise does.
constexpr unsigned TRICKLE = 50;
Script Trickle(Script steps) {
  for (unsigned i = 0; i < TRICKLE; ++i) {
    steps.push_back(Send("n"));
    steps.push_back(Pause(100));
  }
  return steps;
}

// The count of the trace "%u bytes descartados esperando ACK"; 0 without one.
unsigned NoiseDropped() {
  static const std::string tail = " bytes descartados esperando ACK";
  for (const std::string& m : TraceCapture::Messages())
    if (m.size() > tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0) return static_cast<unsigned>(std::stoul(m));
  return 0;
}

TEST_F(PacketProtocol, AcknowledgementLoop) {
  const std::string lost = AnswerFrame(31, STATUS, {"0000", "0000", "old"});
  const Scenario scenarios[] = {
      {.Name = "NAKs use up the tries; the sequence number stays",
       .Steps = {ExpectFrame(32, STATUS), SendNak(), ExpectFrame(32, STATUS), SendNak(), ExpectFrame(32, STATUS),
                 SendNak()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó enviar comando 3 veces"_cp437,
       .Fired = {},
       .Traces = {"NAK recibido", "NAK recibido", "NAK recibido", "Máxima cantidad de reintentos agotada"_cp437},
       .NextSequence = 32},
      {.Name = "time-outs resend the frame",
       .Steps = {ExpectFrame(32, STATUS), ExpectFrame(32, STATUS)},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó enviar comando 2 veces"_cp437,
       .Fired = {RETRYING, RETRYING},
       .Traces = {"Timeout (400ms), reintento 1/2", "Timeout (400ms), reintento 2/2"},
       .NextSequence = 32, .Retries = 2, .Timeout = SHORT_WAIT},
      {.Name = "DC2 and DC4 keep the command waiting without resending or using tries",
       .Steps = {ExpectFrame(32, STATUS), SendDC2(), SendDC2(), SendDC4(), SendDC2(), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {BUSY, BUSY, PAPER, BUSY, ACKNOWLEDGED},
       .Traces = {"DC2 (#1)", "DC2 (#2)", "DC4", "DC2 (#3)", "ACK recibido", "Comando OK"}, .Retries = 1,
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_EQ(p.GetDC2Count(), 3u); }},
      {.Name = "DC2 between ACK and answer",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), SendDC2(), SendDC4(), SendDC2(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, BUSY, PAPER, BUSY}, .Traces = {"DC2 (#1)", "DC4", "DC2 (#2)"}, .Retries = 1},
      {.Name = "an answer to another command is answered with the next sequence number",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, 0x2B), ExpectAck(), ExpectFrame(33, STATUS), SendAck(),
                 Answer(33), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, RETRYING, ACKNOWLEDGED},
       .Traces = {"Comando recibido 2bh no coincide con comando enviado 2ah, reintento 1/3", "Comando OK"},
       .NextSequence = 34},
      {.Name = "command mismatches use up their own tries",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, 0x2B), ExpectAck(), ExpectFrame(33, STATUS), SendAck(),
                 Answer(33, 0x2B), ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES,
       .Context = "Se intentó destrabar desaveniencia de comandos 2 veces"_cp437, .Fired = {ACKNOWLEDGED, RETRYING, ACKNOWLEDGED},
       .Traces = {"Comando recibido 2bh no coincide con comando enviado 2ah, reintento 1/2",
                  "Comando recibido 2bh no coincide con comando enviado 2ah, reintento 2/2",
                  "Máxima cantidad de reintentos por comando no coincidente agotada"_cp437},
       .NextSequence = 34, .Retries = 2},
      {.Name = "a wrong sequence number resends the same frame",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(40), ExpectAck(), ExpectFrame(32, STATUS), SendAck(),
                 Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, ACKNOWLEDGED},
       .Traces = {"Error de secuencia (enviada: 32, recibida: 40)", "Comando OK"}},
      {.Name = "the waiting state",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, WAITING, {"0000", "0000"}), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"Controlador en espera", "Comando OK"},
       .Check = [](const TrelkPacketProtocol& p) {
         EXPECT_TRUE(p.IsBusy());
         EXPECT_EQ(p.GetAnswer().Command, WAITING);
         EXPECT_EQ(p.GetAnswer().GetNumberOfFields(), 0u);
       }},
      {.Name = "the waiting-state query answered by the command that waited",
       .Steps = {ExpectFrame(32, WAITING), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"Impresora sale de espera", "Comando OK"},
       .Command = Container(WAITING),
       .Check = [](const TrelkPacketProtocol& p) {
         EXPECT_FALSE(p.IsBusy());
         EXPECT_EQ(p.GetAnswer().Command, STATUS);
         EXPECT_EQ(p.GetCurrentCommand(), 0);
       }},
      {.Name = "abort from the event handler on DC2",
       .Steps = {ExpectFrame(32, STATUS), SendDC2()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_ABORTED, .Context = "SendCommand", .Fired = {BUSY},
       .Traces = {"DC2 (#1)"}, .NextSequence = 32, .Setup = AbortOn(BUSY)},
      {.Name = "abort from the event handler on the acknowledgement",
       .Steps = {ExpectFrame(32, STATUS), SendAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_ABORTED, .Context = "WaitAnswer", .Fired = {ACKNOWLEDGED},
       .Traces = {"ACK recibido"}, .NextSequence = 32, .Setup = AbortOn(ACKNOWLEDGED)},
      {.Name = "abort while the answer is acknowledged: the number is used, the command still fails",
       .Steps = {ExpectFrame(32, STATUS), Send(std::string(1, ACK) + AnswerFrame(32, STATUS, OK_FIELDS)), ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_ABORTED, .Context = "SendCommand", .Fired = {ACKNOWLEDGED},
       .Traces = {"ACK recibido"}, .NextSequence = 33, .Setup = AbortWaitingAfter(ACKNOWLEDGED)},
      {.Name = "an answer numbered 127 after the ACK uses no try: the frame goes again",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(127, WAITING, {"0000", "0000"}), ExpectAck(),
                 ExpectFrame(32, STATUS), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, ACKNOWLEDGED},
       .Traces = {"Llega paquete con número especial por anomalía comunicaciones"_cp437,
                  "Anomalía de comunicaciones: Número de secuencia 7f recibido"_cp437, "Comando OK"},
       .Retries = 1},
      {.Name = "a lost answer instead of the ACK uses no try",
       .Steps = {ExpectFrame(32, STATUS), Send(lost + std::string(1, ACK) + AnswerFrame(32, STATUS, OK_FIELDS)),
                 ExpectAck(), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Traces = {"STX esperando ACK; a levantar respuesta perdida", "ACK recibido", "Comando OK"}, .Retries = 1,
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_STREQ(p.GetAnswer().GetField(0), "X"); }},
      {.Name = "an answer numbered 127 instead of the ACK uses no try",
       .Steps = {ExpectFrame(32, STATUS), Send(AnswerFrame(127, WAITING, {"0000", "0000"})), ExpectAck(), SendAck(),
                 Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Traces = {"Se descarta error de respuesta por STX recibido cuando se esperaba ACK", "Comando OK"},
       .Retries = 1},
      {.Name = "the previous answer replayed before the ACK costs nothing",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, STATUS, {"0000", "0000", "old"}), ExpectAck(),
                 ExpectFrame(33, STATUS), Send(std::string(1, ACK) + AnswerFrame(32, STATUS, {"0000", "0000", "old"})),
                 ExpectAck(), SendAck(), Answer(33), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, ACKNOWLEDGED},
       .Traces = {"ACK recibido", "Respuesta repetida (secuencia 32); se espera el ACK del comando", "ACK recibido",
                  "Comando OK"},
       .NextSequence = 34, .Retries = 1, .Setup = AfterOneCommand,
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_STREQ(p.GetAnswer().GetField(0), "X"); }},
      {.Name = "stray bytes while waiting for the ACK neither use a try nor send the frame again",
       .Steps = {ExpectFrame(32, STATUS), Send("xyz"), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"3 bytes descartados esperando ACK", "ACK recibido", "Comando OK"},
       .Retries = 1},
      {.Name = "noise after a DC2 sends nothing again",
       .Steps = {ExpectFrame(32, STATUS), SendDC2(), Send("xyz"), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {BUSY, ACKNOWLEDGED},
       .Traces = {"DC2 (#1)", "3 bytes descartados esperando ACK", "ACK recibido", "Comando OK"}, .Retries = 1},
      {.Name = "a flood of noise while waiting for the ACK uses up a try every 4096 bytes",
       .Steps = {ExpectFrame(32, STATUS), SendDC2(), Send(std::string(4096, 'n'))},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó enviar comando 1 veces"_cp437,
       .Fired = {BUSY, RETRYING},
       .Traces = {"4096 bytes descartados esperando ACK", "Ruido en la línea, reintento 1/1"_cp437},
       // Time enough to read the flood byte by byte on a slow machine.
       .NextSequence = 32, .Retries = 1, .Timeout = LONG_WAIT},
      {.Name = "a trickle of noise does not keep the wait for the ACK alive",
       .Steps = Trickle({ExpectFrame(32, STATUS), SendDC2()}),
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó enviar comando 1 veces"_cp437,
       .Fired = {BUSY, RETRYING}, .Traces = {"Timeout (400ms), reintento 1/1"}, .NextSequence = 32, .Retries = 1,
       .Setup = TimeoutsAt({{BUSY, SHORT_WAIT}}),
       // The wait ends 400 ms after the DC2, while the noise goes on.
       .Check = [](const TrelkPacketProtocol&) { EXPECT_LT(NoiseDropped(), TRICKLE); }},
      {.Name = "Escape while waiting for the ACK ends the command without announcing a retry",
       .Steps = {ExpectFrame(32, STATUS)},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_ABORTED, .Context = "SendCommand", .Fired = {}, .NextSequence = 32,
       .Timeout = ESCAPED_WAIT, .Setup = AbortOn(CommunicationsProtocol::IDLE)},
      {.Name = "Escape while waiting for the answer ends the command without announcing a retry",
       .Steps = {ExpectFrame(32, STATUS), SendAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_ABORTED, .Context = "WaitAnswer", .Fired = {ACKNOWLEDGED},
       .NextSequence = 32, .Setup = [](TrelkPacketProtocol& p) {
         AbortWaitingAfter(ACKNOWLEDGED)(p);
         TimeoutsAt({{ACKNOWLEDGED, ESCAPED_WAIT}})(p);
       }},
      {.Name = "a stray byte before the command is dropped without waiting",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"3 bytes descartados", "Write: [STX] [ESC]*[ETX]006a", "Comando OK"},
       .Retries = 1, .Waiting = Bytes({0x06, 0x06, 'z'}),
       .Check = [](const TrelkPacketProtocol&) { EXPECT_FALSE(TraceCapture::Contains("Timeout. Reintento 1/1")); }},
      {.Name = "a lost answer waiting before the command is collected",
       .Steps = {ExpectAck(), ExpectFrame(32, STATUS), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Traces = {"1 bytes descartados", "Hay una respuesta perdida", "Respuesta: ******** (17 bytes)",
                  "Respuesta procesada; 3 campos, estado impresor ********, estado fiscal ********",
                  "Write: [STX] [ESC]*[ETX]006a", "Comando OK"},
       .Waiting = Bytes({0x06}) + lost,
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_STREQ(p.GetAnswer().GetField(0), "X"); }},
      {.Name = "a lost answer arriving instead of the ACK",
       .Steps = {ExpectFrame(32, STATUS), Send(lost), ExpectAck(), SendAck(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Traces = {"STX esperando ACK; a levantar respuesta perdida", "ACK recibido", "Comando OK"}},
      {.Name = "the peer closes while the command waits for its ACK",
       .Steps = {ExpectFrame(32, STATUS), Close()},
       .Ok = false, .Code = Sorn::Error::IO_EOF_REACHED, .Context = "read: closed by peer", .Fired = {},
       .Traces = {std::string("Error esperando ACK (") + Sorn::Error::ToString(Sorn::Error::IO_EOF_REACHED) +
                  ": read: closed by peer)"},
       .NextSequence = 32},
      {.Name = "anomaly repair on an answer time-out",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Expect(CommandFrame(127, WAITING), "repair frame"),
                 Answer(127, WAITING, {"0000", "0000"}), ExpectAck(), ExpectFrame(32, STATUS), SendAck(), Answer(32),
                 ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, RETRYING, ACKNOWLEDGED},
       .Traces = {"Timeout. Reintento 1/3", "Intentando arreglar anomalía de comunicaciones..."_cp437,
                  "Anomalía de comunicaciones: Número de secuencia 7f recibido"_cp437, "Comando OK"},
       .Setup = [](TrelkPacketProtocol& p) {
         p.CheckCommAnomalyBug(true);
         TimeoutsAt({{ACKNOWLEDGED, SHORT_WAIT}, {RETRYING, LONG_WAIT}})(p);
       }},
  };
  for (const Scenario& s : scenarios) Play(s);
}

// A busy-state protocol over a socket pair whose printer end two scripted printers play in turn,
// each on a descriptor of its own: the first while a command fails, the second after the bytes that
// come late.
struct InTurns {
  InTurns() : Ends(MakeSocketPair()), Second(Io::Duplicate(Ends.Printer)) {
    Protocol.SetDriver(new FdDriver(Ends.Host, "socket pair"), true);
    Protocol.SetEventHandler(Record);
  }
  Endpoints Ends;
  int Second;  // the printer's end, for the second turn (-1: it could not be had)
  TrelkPacketProtocol Protocol{true};
};

// A command gives up after its ACK; its answer comes late, before the next command, which has the
// same code. The next frame must not carry the number that the late answer has used up: the
// printer would take it for a repeat and answer it with the old answer, which would pass for the
// new command's. When the next command is the very frame that was left without an answer, the late
// answer is its answer: sent again under the next number, it would run twice. Once an answer has
// used the kept number up, the frame still framed under it is no longer the one left without an
// answer: an answer to it under the next number is a lost answer too.
TEST_F(PacketProtocol, ALateAnswerUsesUpItsSequenceNumber) {
  struct Case {
    const char* Name;
    std::string Late;     // arrives after the first command has failed
    std::string Replies;  // what the host answers to it
    unsigned Number;      // of the second command's frame; 0: no frame goes out
    TrelkDataContainer Second = Container(STATUS);
  };
  const std::vector<std::string> old = {"0000", "0000", "old"};
  const std::string ack(1, ACK), nak(1, NAK);
  const std::string usedUp = AnswerFrame(32, 0x2B, old) + AnswerFrame(33, STATUS, old);
  const Case cases[] = {
      {"the late answer of the same frame is its answer", AnswerFrame(32, STATUS, old), ack, 0},
      {"the late answer of the same code, another frame", AnswerFrame(32, STATUS, old), ack, 33,
       Container(STATUS, {"1"})},
      {"a late answer numbered as the next frame, of another command", AnswerFrame(32, 0x2B, old), ack, 33},
      {"an older command's late answer leaves the number", AnswerFrame(31, STATUS, old), ack, 32},
      {"no answer at all: the command is sent again with its number", "", "", 32},
      {"the same frame after an answer to another command under its number and one to it under the next",
       usedUp, ack + ack, 34},
      {"the same, a garbled answer under its number first", BadChecksum(AnswerFrame(32, 0x2B, old)) + usedUp,
       nak + ack + ack, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InTurns turns;
    ASSERT_GE(turns.Second, 0) << Io::LastErrorText();
    TrelkPacketProtocol& protocol = turns.Protocol;
    protocol.Configure(1, LONG_WAIT);
    TimeoutsAt({{ACKNOWLEDGED, SHORT_WAIT}})(protocol);
    {
      PrinterPeer first(turns.Ends.Printer, {ExpectFrame(32, STATUS), SendAck()});
      EXPECT_FALSE(protocol.SendCommand(Container(STATUS)));
      EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Se intentó esperar la respuesta 1 veces"_cp437);
      EXPECT_TRUE(first.Finish()) << first.Describe();
    }
    EXPECT_EQ(protocol.GetNextSequence(), 32u);
    protocol.Configure(1, LONG_WAIT);
    ASSERT_TRUE(Io::WriteAll(turns.Second, c.Late));
    Script second;
    if (!c.Replies.empty()) second.push_back(Expect(c.Replies, "replies to the late bytes"));
    if (c.Number != 0) {
      const std::vector<std::string> fields = c.Second.GetNumberOfFields() != 0
                                                  ? std::vector<std::string>{c.Second.GetField(0)}
                                                  : std::vector<std::string>{};
      for (Step step : {ExpectFrame(c.Number, STATUS, fields), SendAck(),
                        Answer(c.Number, STATUS, {"0000", "0000", "new"}), ExpectAck()})
        second.push_back(step);
    }
    PrinterPeer peer(turns.Second, second);
    EXPECT_TRUE(protocol.SendCommand(c.Second)) << Sorn::Error::GetLastError().Context;
    EXPECT_STREQ(protocol.GetAnswer().GetField(0), c.Number != 0 ? "new" : "old");
    EXPECT_EQ(protocol.GetNextSequence(), c.Number != 0 ? c.Number + 1 : 33u);
    EXPECT_TRUE(peer.Finish()) << peer.Describe();
    EXPECT_EQ(Visible(peer.Extra()), "");
  }
}

// The last answer whole: its status words, then its fields.
std::vector<std::string> AnswerFields(const TrelkPacketProtocol& p) {
  char words[2][8];
  std::snprintf(words[0], sizeof words[0], "%04X", static_cast<unsigned>(p.GetPrinterStatusWord()));
  std::snprintf(words[1], sizeof words[1], "%04X", static_cast<unsigned>(p.GetFiscalStatusWord()));
  std::vector<std::string> fields = {words[0], words[1]};
  for (unsigned i = 0; i < p.GetAnswer().GetNumberOfFields(); ++i) fields.emplace_back(p.GetAnswer().GetWholeField(i));
  return fields;
}

// ConsultarEstado asking for document code 5 is answered with the waiting state; the waiting-state
// query that follows is acknowledged and left without an answer until its waits run out. The answer
// that ends the waiting state then comes late, under the query's number and with the waiting
// command's byte. The query going again under that number takes it as its answer, as it would
// have in time, and nothing is sent; the command that waited, sent anew, goes under the next
// number and takes its own answer.
TEST_F(PacketProtocol, AWaitingStateQueryGoingAgainTakesItsLateAnswer) {
  const std::vector<std::string> ended = {"0000", "0000", "0000", "1", "0", "5", "12", "1", "0"};
  const std::vector<std::string> waiting = {"0000", "0000"};
  const std::vector<std::string> anew = {"0000", "0000", "0000", "1", "0", "5", "13", "2", "0"};
  struct Case {
    const char* Name;
    std::string Late;  // under the query's number, once it has given up
    TrelkDataContainer Next;
    unsigned Number;                  // of Next's frame; 0: nothing goes out
    Byte Answered;                    // the command byte of the answer Next takes
    std::vector<std::string> Fields;  // of that answer, status words first
    bool Busy;                        // the printer still waits
  };
  const Case cases[] = {
      {"the query again takes the answer that ends the waiting state", AnswerFrame(33, STATUS, ended),
       Container(WAITING), 0, STATUS, ended, false},
      {"the query again takes the waiting state going on", AnswerFrame(33, WAITING, waiting), Container(WAITING), 0,
       WAITING, waiting, true},
      {"the command that waited, sent anew, keeps its own answer", AnswerFrame(33, STATUS, ended),
       Container(STATUS, {"5"}), 34, STATUS, anew, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InTurns turns;
    ASSERT_GE(turns.Second, 0) << Io::LastErrorText();
    TrelkPacketProtocol& protocol = turns.Protocol;
    protocol.Configure(3, LONG_WAIT);
    {
      PrinterPeer first(turns.Ends.Printer, {ExpectFrame(32, STATUS, {"5"}), SendAck(), Answer(32, WAITING, waiting),
                                             ExpectAck(), ExpectFrame(33, WAITING), SendAck()});
      EXPECT_TRUE(protocol.SendCommand(Container(STATUS, {"5"}))) << Sorn::Error::GetLastError().Context;
      EXPECT_TRUE(protocol.IsBusy());
      TimeoutsAt({{ACKNOWLEDGED, SHORT_WAIT}})(protocol);
      EXPECT_FALSE(protocol.SendCommand(Container(WAITING)));
      EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Se intentó esperar la respuesta 3 veces"_cp437);
      EXPECT_TRUE(first.Finish()) << first.Describe();
      EXPECT_EQ(Visible(first.Extra()), "");
    }
    EXPECT_EQ(protocol.GetNextSequence(), 33u);
    protocol.Configure(3, LONG_WAIT);
    ASSERT_TRUE(Io::WriteAll(turns.Second, c.Late));
    Script second = {ExpectAck()};
    if (c.Number != 0)
      for (Step step : {ExpectFrame(c.Number, STATUS, {"5"}), SendAck(), Answer(c.Number, STATUS, anew), ExpectAck()})
        second.push_back(step);
    PrinterPeer peer(turns.Second, second);
    EXPECT_TRUE(protocol.SendCommand(c.Next)) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(protocol.GetAnswer().Command, c.Answered);
    EXPECT_EQ(AnswerFields(protocol), c.Fields);
    EXPECT_EQ(protocol.IsBusy(), c.Busy);
    EXPECT_EQ(protocol.GetNextSequence(), c.Number != 0 ? c.Number + 1 : 34u);
    EXPECT_TRUE(peer.Finish()) << peer.Describe();
    EXPECT_EQ(Visible(peer.Extra()), "");
  }
}

// Everything that came before the frame went out is collected under one rule, however the
// collecting ends: a refused answer, garbled answers that spend the tries, or noise that spends its
// budget, followed by an ACK and an answer carrying the number about to be sent, all waiting. That
// answer uses the number up and the waiting ACK is no ACK of the frame: the frame goes out under the
// following number and only its own reply is taken.
TEST_F(PacketProtocol, NothingWaitingBeforeTheFrameIsItsReply) {
  struct Case {
    const char* Name;
    bool Busy;
    std::string Before;  // waiting ahead of the ACK and the answer numbered 32
    std::string Replies;  // what the host answers to Before
    unsigned Retries = 1;
    bool Then = true;  // the ACK and the answer numbered 32 follow Before
  };
  const auto refused = [](const std::string& body) { return Packet(body); };
  const std::string ack(1, ACK), nak(1, NAK);
  const std::vector<std::string> fields = {"0000", "0000", "old"};
  const Case cases[] = {
      {"plain: a refused answer (too short)", false, refused("\x21"), ack},
      {"plain: a refused answer (one field)", false, refused(Body(33, STATUS, {"0000"}, false)), ack},
      {"plain: a refused answer (number 127)", false, AnswerFrame(127, STATUS, fields, false), ack},
      {"plain: a garbled answer spends the try", false, BadChecksum(AnswerFrame(31, STATUS, fields, false)), nak},
      {"plain: three garbled answers spend the tries", false,
       BadChecksum(AnswerFrame(31, STATUS, fields, false)) + BadChecksum(AnswerFrame(30, STATUS, fields, false)) +
           BadChecksum(AnswerFrame(29, STATUS, fields, false)),
       nak + nak + nak, 3},
      {"plain: noise spends its budget", false, std::string(5000, 'n'), ""},
      // Malformed as it is, it tells that the printer has used the number.
      {"plain: a refused answer carrying the number alone", false, refused("\x20"), ack, 1, false},
      {"busy state: a refused answer (no marker)", true, AnswerFrame(33, STATUS, fields, false), ack},
      {"busy state: a refused answer (too short)", true, refused("!\x1b"), ack},
      {"busy state: a garbled answer spends the try", true, BadChecksum(AnswerFrame(31, STATUS, fields)), nak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string waiting = c.Before + (c.Then ? ack + AnswerFrame(32, STATUS, fields, c.Busy) : "");
    Script steps;
    const std::string replies = c.Replies + (c.Then ? ack : "");
    if (!replies.empty()) steps.push_back(Expect(replies, "replies to what was waiting"));
    for (Step step : {ExpectFrame(33, STATUS, {}, c.Busy), SendAck(),
                      SendAnswer(33, STATUS, {"0000", "0000", "new"}, c.Busy), ExpectAck()})
      steps.push_back(step);
    Link link(steps, OverSocketPair, waiting, c.Busy);
    link.Protocol.Configure(c.Retries, LONG_WAIT);
    EXPECT_TRUE(link.Protocol.SendCommand(Container(STATUS))) << Sorn::Error::GetLastError().Context;
    EXPECT_STREQ(link.Protocol.GetAnswer().GetField(0), "new");
    EXPECT_EQ(link.Protocol.GetNextSequence(), 34u);
    EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
    EXPECT_EQ(Visible(link.Peer->Extra()), "");
  }
}

// A printer's bytes from memory, each chunk once the host has made so many writes, so that what
// came before each write is exact. A read brings what has come, and is silent (a time-out) when
// nothing has; the line tells of what has come, but of a Late chunk, which comes as the line is
// read, only its first byte.
class PrinterBytes : public Sorn::Driver::Generic {
 public:
  struct Chunk {
    unsigned After;  // writes
    std::string Bytes;
    bool Late = false;
  };
  explicit PrinterBytes(std::vector<Chunk> chunks) : Generic("printer bytes"), Chunks(std::move(chunks)) {}
  bool OK() const override { return true; }
  std::vector<std::string> Writes;

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned) override {
    Writes.emplace_back(reinterpret_cast<const char*>(data), count);
    return count;
  }
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) override {
    unsigned n = 0;
    for (Chunk& c : Chunks) {
      if (c.After > Writes.size() || n == count) break;
      const unsigned k = std::min<unsigned>(count - n, static_cast<unsigned>(c.Bytes.size()));
      std::memcpy(data + n, c.Bytes.data(), k);
      c.Bytes.erase(0, k);
      n += k;
    }
    if (n == 0) Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "printer bytes");
    return n;
  }
  unsigned PeekImplementation() override {
    unsigned n = 0;
    for (const Chunk& c : Chunks)
      if (c.After <= Writes.size()) n += c.Late ? std::min<unsigned>(1, static_cast<unsigned>(c.Bytes.size())) : static_cast<unsigned>(c.Bytes.size());
    return n;
  }

 private:
  std::vector<Chunk> Chunks;
};

// The protocol with no floor under its time-out: at 0, a silent read is a time-out.
class Polling : public TrelkPacketProtocol {
 public:
  using TrelkPacketProtocol::TrelkPacketProtocol;
  unsigned GetMinTimeout() const override { return 0; }
};

// A frame about to go under a number it has not gone under yet takes nothing read before it went
// out as its ACK or answer: what the read-ahead holds then is collected first, and an answer there
// carrying that number uses it up. So after an answer to another command the frame goes again
// under the next number only once the bytes read with that answer are collected; and once the
// collecting can wait no more, a garbled answer it does not ask for again, or a packet it cuts
// short, counts by the number it shows. Plain protocol.
TEST_F(PacketProtocol, AFrameUnderANewNumberTakesNothingReadBeforeIt) {
  constexpr Byte OTHER = 0x2B;
  const std::string ack(1, ACK), nak(1, NAK);
  const std::vector<std::string> old = {"0000", "0000", "old"}, fresh = {"0000", "0000", "new"};
  const auto frame = [](unsigned number) { return CommandFrame(static_cast<std::uint8_t>(number), STATUS, {}, false); };
  const auto answer = [](unsigned number, Byte command, const std::vector<std::string>& fields) {
    return AnswerFrame(static_cast<std::uint8_t>(number), command, fields, false);
  };
  const std::string stale = answer(32, STATUS, old);
  const std::string garbled = BadChecksum(answer(31, STATUS, old));
  struct Case {
    const char* Name;
    unsigned Retries;
    std::vector<PrinterBytes::Chunk> Chunks;
    std::vector<std::string> Writes;  // what the host writes, in order
    unsigned Next;                    // the number of the next frame afterwards
  };
  const Case cases[] = {
      {"an answer to another command, then an ACK and a stale answer under the next number, read with it", 2,
       {{2, ack + answer(32, OTHER, old) + ack + answer(33, STATUS, old)}, {5, ack + answer(34, STATUS, fresh)}},
       {frame(32), frame(32), ack, ack, frame(34), ack}, 35},
      // Taken for the frame's, the NAK would spend the last try, and the next command would take the
      // stale answer for its frame's late answer.
      {"the same with a NAK before the stale answer", 2,
       {{2, ack + answer(32, OTHER, old) + nak + ack + answer(33, STATUS, old)}, {5, ack + answer(34, STATUS, fresh)}},
       {frame(32), frame(32), ack, ack, frame(34), ack}, 35},
      {"an answer to another command, alone: the frame goes under the next number at once", 2,
       {{1, ack + answer(32, OTHER, old)}, {3, ack + answer(33, STATUS, fresh)}}, {frame(32), ack, frame(33), ack}, 34},
      // Its repeat, asked for with NAK, comes only after the frame.
      {"a garbled answer under the number about to be sent, the tries spent", 1,
       {{0, BadChecksum(stale)}, {2, stale + ack + answer(33, STATUS, fresh)}}, {nak, frame(33), ack, ack}, 34},
      {"a garbled answer under another number, the tries spent: the number stays", 1,
       {{0, garbled}, {2, ack + answer(32, STATUS, fresh)}}, {nak, frame(32), ack}, 33},
      {"a packet under the number about to be sent, cut where the collecting ends", 1,
       {{0, garbled + stale.substr(0, 5)}, {2, stale.substr(5) + ack + answer(33, STATUS, fresh)}},
       {nak, frame(33), ack}, 34},
      {"a packet cut before its number", 1,
       {{0, garbled + stale.substr(0, 1)}, {2, stale.substr(1) + ack + answer(33, STATUS, fresh)}},
       {nak, frame(33), ack}, 34},
      {"a packet under another number, cut where the collecting ends: the number stays", 1,
       {{0, garbled + garbled.substr(0, 5)}, {2, garbled.substr(5) + ack + answer(32, STATUS, fresh)}},
       {nak, frame(32), ack}, 33},
      {"bytes that come while the collecting reads what the line held", 1,
       {{0, garbled}, {1, stale + ack, true}, {3, ack + answer(33, STATUS, fresh)}}, {nak, ack, frame(33), ack}, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PrinterBytes printer(c.Chunks);
    Polling protocol(false);
    protocol.SetDriver(&printer, false);
    protocol.Configure(c.Retries, 0);
    EXPECT_TRUE(protocol.SendCommand(Container(STATUS))) << Sorn::Error::GetLastError().Context;
    EXPECT_STREQ(protocol.GetAnswer().GetField(0), "new");
    EXPECT_EQ(protocol.GetNextSequence(), c.Next);
    std::string writes, expected;
    for (const std::string& w : printer.Writes) writes += Visible(w) + "\n";
    for (const std::string& w : c.Writes) expected += Visible(w) + "\n";
    EXPECT_EQ(writes, expected);
  }
}

// The protocol on the library's TCP socket, connected to the simulator's port.
void OnSimulator(PrinterSim& printer, TrelkPacketProtocol& protocol) {
  const std::uint16_t port = printer.ListenTcp();
  ASSERT_NE(port, 0);
  auto* socket = new Sorn::StreamSocket;
  protocol.SetDriver(socket, true);
  ASSERT_TRUE(socket->Open(0));
  ASSERT_TRUE(socket->Connect(0x7F000001u, port, LONG_WAIT)) << Sorn::Error::GetLastError().Context;
}

// A command fails once its frame is out: the printer may have run it and keeps its answer for a
// frame with the same number and command. The next command keeps the number only when it is that
// frame again, byte for byte (the stored answer is then its answer and nothing runs twice); any
// other takes the next number, so that the printer runs it and its own answer comes back. A
// command that failed before anything went out leaves the number to the next one.
TEST_F(PacketProtocol, ANumberLeftWithoutAnswerServesOnlyTheSameFrame) {
  constexpr Byte PRINT = 0x49;
  const TrelkDataContainer first = Container(PRINT, {"", "uno"});
  const TrelkDataContainer other = Container(PRINT, {"", "dos"});
  const std::string garbled = BadChecksum(AnswerFrame(32, PRINT, {"0000", "0000", "1"}));
  struct Case {
    const char* Name;
    Script First;  // the printer's part in the first command, which fails
    bool Same;     // the second command is the first's frame again
    unsigned Number;  // of the second command's frame
    std::function<void(TrelkPacketProtocol&)> Setup = nullptr;
    TrelkDataContainer Failing = Container(PRINT, {"", "uno"});
  };
  const Script garbledTwice = {ExpectFrame(32, PRINT, {"", "uno"}), SendAck(), Send(garbled), ExpectNak(),
                               Send(garbled), ExpectNak()};
  const Script nakedTwice = {ExpectFrame(32, PRINT, {"", "uno"}), SendNak(), ExpectFrame(32, PRINT, {"", "uno"}),
                             SendNak()};
  const Case cases[] = {
      {"answers garbled until the command fails, then another command", garbledTwice, false, 33},
      {"answers garbled until the command fails, then the same command", garbledTwice, true, 32},
      {"NAKs until the command fails, then another command", nakedTwice, false, 33},
      {"NAKs until the command fails, then the same command", nakedTwice, true, 32},
      {"no ACK in time, then another command",
       {ExpectFrame(32, PRINT, {"", "uno"}), ExpectFrame(32, PRINT, {"", "uno"})}, false, 33,
       [](TrelkPacketProtocol& p) { p.Configure(2, SHORT_WAIT); }},
      {"answers of another number, then another command",
       {ExpectFrame(32, PRINT, {"", "uno"}), SendAck(), Answer(40, PRINT), ExpectAck(), ExpectFrame(32, PRINT, {"", "uno"}),
        SendAck(), Answer(40, PRINT), ExpectAck()},
       false, 33},
      {"an answer that cannot be read, then another command",
       {ExpectFrame(32, PRINT, {"", "uno"}), SendAck(), Answer(32, PRINT, {"0000"}), ExpectAck()}, false, 33},
      {"Escape after the ACK, then another command", {ExpectFrame(32, PRINT, {"", "uno"}), SendAck()}, false, 33,
       AbortOn(ACKNOWLEDGED)},
      // Every number written was answered: the next is free.
      {"answers to other commands until the command fails, then another command",
       {ExpectFrame(32, PRINT, {"", "uno"}), SendAck(), Answer(32), ExpectAck(), ExpectFrame(33, PRINT, {"", "uno"}),
        SendAck(), Answer(33), ExpectAck()},
       false, 34},
      {"a command refused before anything went out, then another command", {}, false, 32, nullptr,
       Container(PRINT, {"", "a\x02"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    events.clear();
    NoAbort();
    const TrelkDataContainer& second = c.Same ? first : other;
    const std::string index = c.Same ? "1" : "2";
    Script script = c.First;
    for (Step step : {ExpectFrame(c.Number, PRINT, {"", c.Same ? "uno" : "dos"}), SendAck(),
                      Answer(c.Number, PRINT, {"0000", "0000", index}), ExpectAck()})
      script.push_back(step);
    Link link(script);
    link.Protocol.Configure(2, LONG_WAIT);
    if (c.Setup) c.Setup(link.Protocol);
    EXPECT_FALSE(link.Protocol.SendCommand(c.Failing));
    NoAbort();
    link.Protocol.Configure(2, LONG_WAIT);
    TraceCapture::Clear();
    EXPECT_TRUE(link.Protocol.SendCommand(second)) << Sorn::Error::GetLastError().Context;
    EXPECT_STREQ(link.Protocol.GetAnswer().GetField(0), index.c_str());
    EXPECT_EQ(link.Protocol.GetNextSequence(), c.Number + 1);
    EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
    EXPECT_EQ(Visible(link.Peer->Extra()), "");
    if (c.Same) {
      EXPECT_TRUE(TraceCapture::Contains("Se envía de nuevo la trama sin respuesta (secuencia 32)"_cp437))
          << TraceCapture::Dump();
    } else if (c.Number == 33) {
      EXPECT_TRUE(TraceCapture::Contains("La trama de la secuencia 32 quedó sin respuesta; se pasa a 33"_cp437))
          << TraceCapture::Dump();
    }
  }
}

// The printer keeps the answer of the frame it ran last and gives it, running nothing, to a frame
// under that number with the same command. ConsultarEstado 1 is answered under 36; ConsultarEstado 9
// goes under 37 and fails, and then a burst waits: garbled packets that show no number, or lost
// answers each under the number about to be sent. The numbers they use up come round; ConsultarEstado
// 2 must still go under a number the printer keeps no answer under, and so take its own answer.
TEST_F(PacketProtocol, NumbersUsedUpBeforeAFrameNeverComeRoundToOneThePrinterKeeps) {
  const std::string nak(1, NAK), ack(1, ACK);
  const std::vector<std::string> ran = {"0000", "0000", "1"}, kept = {"0000", "0000", "9"};
  const auto repeated = [](const std::string& bytes, unsigned times) {
    std::string all;
    for (unsigned i = 0; i < times; ++i) all += bytes;
    return all;
  };
  // Lost answers numbered 38 to 126, 32 to 35 and 36: each carries the number about to be sent
  // until that number would be 37.
  std::string lost;
  for (unsigned n = 38; n != 37; n = n == 126 ? 32 : n + 1)
    lost += AnswerFrame(static_cast<std::uint8_t>(n), 0x2B, {"0000", "0000"});
  const std::string garbled = std::string(1, STX) + ETX + "0000";  // no number, a wrong checksum
  struct Case {
    const char* Name;
    bool Ran;             // the printer ran ConsultarEstado 9 and its answer was lost; else it never came
    std::string Burst;    // waiting before ConsultarEstado 2
    std::string Replies;  // the host's to the burst
    unsigned Number;      // ConsultarEstado 2's
  };
  const Case cases[] = {
      {"96 packets with no number after a frame run, its answer lost: 37 is passed over", true,
       repeated(garbled, 96), repeated(nak, 3), 39},
      {"95 packets with no number after a frame the printer never took: 36 is passed over", false,
       repeated(garbled, 95), repeated(nak, 3), 38},
      {"94 lost answers under the number about to be sent: 36 and 37 are passed over", true, lost,
       repeated(ack, 94), 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InTurns turns;
    ASSERT_GE(turns.Second, 0) << Io::LastErrorText();
    TrelkPacketProtocol& protocol = turns.Protocol;
    ASSERT_TRUE(protocol.SetNextSequence(36));
    protocol.Configure(1, LONG_WAIT);
    {
      Script first = {ExpectFrame(36, STATUS, {"1"}), SendAck(), Answer(36, STATUS, ran), ExpectAck(),
                      ExpectFrame(37, STATUS, {"9"})};
      if (c.Ran) first.push_back(SendAck());
      PrinterPeer printer(turns.Ends.Printer, first);
      EXPECT_TRUE(protocol.SendCommand(Container(STATUS, {"1"}))) << Sorn::Error::GetLastError().Context;
      if (c.Ran)
        TimeoutsAt({{ACKNOWLEDGED, SHORT_WAIT}})(protocol);
      else
        protocol.Configure(1, SHORT_WAIT);
      EXPECT_FALSE(protocol.SendCommand(Container(STATUS, {"9"})));
      EXPECT_TRUE(printer.Finish()) << printer.Describe();
    }
    NoAbort();
    protocol.Configure(3, LONG_WAIT);
    ASSERT_TRUE(Io::WriteAll(turns.Second, c.Burst));
    // The printer as it is now: it keeps the answer of ConsultarEstado 9 under 37, or, when that
    // never came, of ConsultarEstado 1 under 36.
    const unsigned keptNumber = c.Ran ? 37 : 36;
    const std::string keptAnswer = AnswerFrame(static_cast<std::uint8_t>(keptNumber), STATUS, c.Ran ? kept : ran);
    const std::string frameOf2 = CommandFrame(static_cast<std::uint8_t>(c.Number), STATUS, {"2"});
    std::future<std::string> printer = std::async(std::launch::async, [&] {
      Channel line(turns.Second);
      std::string seen = line.ReadExactly(c.Replies.size() + frameOf2.size(), EXPECT_WAIT);
      const unsigned number = seen.size() > c.Replies.size() + 1 ? static_cast<Byte>(seen[c.Replies.size() + 1]) : 0;
      const std::string answer = number == keptNumber
                                     ? keptAnswer
                                     : AnswerFrame(static_cast<std::uint8_t>(number), STATUS, {"0000", "0000", "2"});
      line.WriteAll(ack + answer);
      return seen + line.ReadExactly(1, EXPECT_WAIT);
    });
    EXPECT_TRUE(protocol.SendCommand(Container(STATUS, {"2"}))) << Sorn::Error::GetLastError().Context;
    EXPECT_STREQ(protocol.GetAnswer().GetField(0), "2");
    EXPECT_EQ(protocol.GetNextSequence(), c.Number + 1);
    EXPECT_EQ(Visible(printer.get()), Visible(c.Replies + frameOf2 + ack));
  }
}

// A printer that keeps the answer of the last frame it ran and gives it again, running nothing, to a
// frame under that number with the same command, answering on the host's write itself, so that
// every turn is exact. Its mood says what becomes of each frame: run and answered, NAKed (the line
// garbles it), never heard, run with its answer garbled each time it is sent, or run with its ACK
// and answer lost. Bytes given to Inject wait on the line before the next frame; Late comes once
// the host has acknowledged an answer. A frame is answered with its first field after the status
// words, or with the fields Answers gives for its command, that answer's body reshaped by Shape
// when one is given. AnyCommand makes it give the answer it keeps to any frame under that number,
// whatever its command.
class KeepingPrinter : public Sorn::Driver::Generic {
 public:
  enum Moods { RUNS, NAKS, SILENT, GARBLES, LOSES };
  KeepingPrinter() : Generic("keeping printer") {}
  bool OK() const override { return true; }

  Moods Mood = RUNS;
  bool AnyCommand = false;
  std::map<Byte, std::vector<std::string>> Answers;
  std::function<std::string(std::string)> Shape;
  std::vector<std::string> Frames;  // every frame written, as its first field ("": none)
  std::vector<std::string> Ran;     // the first field of every frame run
  std::vector<std::string> Misled;  // frames given another frame's answer, by their first field
  void Inject(const std::string& bytes) { Line += bytes; }
  std::string Late;

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned) override {
    const std::string bytes(reinterpret_cast<const char*>(data), count);
    if (bytes == std::string(1, NAK) && !LastAnswer.empty()) Line += Sent(LastAnswer);
    if (bytes == std::string(1, ACK)) {
      Line += Late;
      Late.clear();
    }
    if (bytes.size() > 1) Frame(bytes);
    return count;
  }
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) override {
    const unsigned n = std::min<unsigned>(count, static_cast<unsigned>(Line.size()));
    std::memcpy(data, Line.data(), n);
    Line.erase(0, n);
    if (n == 0) Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "keeping printer");
    return n;
  }
  unsigned PeekImplementation() override { return static_cast<unsigned>(Line.size()); }

 private:
  // STX, number, ESC, command, then FS and the fields, ETX and the checksum.
  void Frame(const std::string& frame) {
    const Byte number = static_cast<Byte>(frame[1]), command = static_cast<Byte>(frame[3]);
    const std::size_t end = frame.find(ETX);
    std::string field = end > 5 ? frame.substr(5, end - 5) : "";
    field = field.substr(0, field.find(FS));
    Frames.push_back(field);
    LastAnswer.clear();
    if (Mood == NAKS) {
      Line += NAK;
      return;
    }
    if (Mood == SILENT) return;
    if (number == KeptNumber && (command == KeptCommand || AnyCommand)) {
      if (field != KeptField && !field.empty()) Misled.push_back(field);
    } else {
      Ran.push_back(field);
      KeptNumber = number;
      KeptCommand = command;
      KeptField = field;
      std::vector<std::string> fields = {"0000", "0000"};
      const auto fixed = Answers.find(command);
      const bool given = fixed != Answers.end();
      if (given)
        fields.insert(fields.end(), fixed->second.begin(), fixed->second.end());
      else
        fields.push_back(field);
      const std::string body = Body(number, command, fields);
      KeptAnswer = Packet(given && Shape ? Shape(body) : body);
    }
    if (Mood == LOSES) return;
    LastAnswer = KeptAnswer;
    Line += ACK + Sent(LastAnswer);
  }
  std::string Sent(const std::string& answer) const { return Mood == GARBLES ? BadChecksum(answer) : answer; }

  std::string Line;  // what the host reads next
  Byte KeptNumber = 0, KeptCommand = 0;
  std::string KeptField, KeptAnswer;
  std::string LastAnswer;  // sent again on a NAK
};

// ConsultarEstado 1000 runs; an outage follows in which the printer runs nothing it can answer (it
// NAKs every frame, hears none, or runs one whose answer never comes whole), long enough for frames
// to go out under every number; then the printer is back. ConsultarEstado 2 must run and get its own
// answer. Before, once every number but one had gone out since the last answer, the oldest was given
// up: the very number the printer still kept, so ConsultarEstado 2 went under it and took the old
// answer. Now, when the printer may keep an answer under every number, a status query under the next
// one finds out which it keeps (any answer under that number tells), and while nothing answers the
// command fails without going out. Once the status query is answered the command goes at once, with
// no try used. An answer that comes late after the status query's is collected before the command
// goes, as any before a new number, with tries and a budget of its own: a line that talked nonsense
// before the query spent those of the collecting before it.
TEST_F(PacketProtocol, AfterAnyOutageACommandGetsItsOwnAnswer) {
  using Moods = KeepingPrinter::Moods;
  struct Case {
    const char* Name;
    std::vector<std::pair<unsigned, Moods>> Outage;  // so many commands in that mood, in turn
    std::vector<std::string> Unsent;                 // of them, those that never went out
    unsigned Number;                                 // ConsultarEstado 2's
    std::string Late = "";                           // after the status query's answer
    std::string Before = "";                         // on the line before ConsultarEstado 2
  };
  const std::string late38 = AnswerFrame(38, 0x2B, {"0000", "0000"});
  const Case cases[] = {
      {"94 NAKed", {{94, KeepingPrinter::NAKS}}, {}, 38},
      {"94 never heard", {{94, KeepingPrinter::SILENT}}, {}, 38},
      {"one run whose answer comes garbled, then 94 NAKed", {{1, KeepingPrinter::GARBLES}, {94, KeepingPrinter::NAKS}},
       {"1095"}, 39},
      {"one run whose ACK and answer are lost, then 93 never heard",
       {{1, KeepingPrinter::LOSES}, {93, KeepingPrinter::SILENT}}, {}, 38},
      {"94 NAKed, then a late answer under 38 after the status query's", {{94, KeepingPrinter::NAKS}}, {}, 39, late38},
      {"94 NAKed, noise, then a late answer under 38 after the status query's", {{94, KeepingPrinter::NAKS}}, {}, 39,
       late38, std::string(2 * CommunicationsProtocol::MAX_BUFFER, '~')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeepingPrinter printer;
    Polling protocol(true);
    protocol.SetDriver(&printer, false);
    protocol.Configure(3, 0);
    ASSERT_TRUE(protocol.SetNextSequence(37));
    ASSERT_TRUE(protocol.SendCommand(Container(STATUS, {"1000"}))) << Sorn::Error::GetLastError().Context;
    unsigned k = 1001;
    for (const auto& [count, mood] : c.Outage) {
      printer.Mood = mood;
      for (unsigned i = 0; i < count; ++i, ++k) EXPECT_FALSE(protocol.SendCommand(Container(STATUS, {std::to_string(k)})));
    }
    printer.Mood = KeepingPrinter::RUNS;
    printer.Late = c.Late;
    printer.Inject(c.Before);
    TraceCapture::Clear();
    protocol.SetEventHandler(Record);
    events.clear();
    EXPECT_TRUE(protocol.SendCommand(Container(STATUS, {"2"}))) << Sorn::Error::GetLastError().Context;
    EXPECT_STREQ(protocol.GetAnswer().GetField(0), "2") << TraceCapture::Dump();
    EXPECT_EQ(protocol.GetNextSequence(), c.Number + 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), RETRYING), 0) << TraceCapture::Dump();
    ASSERT_FALSE(printer.Ran.empty());
    EXPECT_EQ(printer.Ran.back(), "2");
    EXPECT_EQ(printer.Misled, std::vector<std::string>{});
    std::vector<std::string> unsent;
    for (unsigned i = 1001; i < k; ++i)
      if (std::find(printer.Frames.begin(), printer.Frames.end(), std::to_string(i)) == printer.Frames.end())
        unsent.push_back(std::to_string(i));
    EXPECT_EQ(unsent, c.Unsent);
    // One status query found the number, and only once the printer was back.
    const std::vector<std::string> traces = TraceCapture::Messages();
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                            [](const std::string& t) { return t.rfind("La impresora guarda la secuencia ", 0) == 0; }),
              1)
        << TraceCapture::Dump();
  }
}

// The mail server's settings (0xB3) run under 38 and their answer is lost; 94 commands are NAKed, the
// last one's status query too; then the printer is back, keeping that answer for any frame under
// 38: the next command's status query gets it.
void MailSettingsLostInAnOutage(KeepingPrinter& printer, TrelkPacketProtocol& protocol) {
  printer.AnyCommand = true;
  protocol.SetDriver(&printer, false);
  protocol.Configure(3, 0);
  ASSERT_TRUE(protocol.SetNextSequence(37));
  ASSERT_TRUE(protocol.SendCommand(Container(STATUS, {"1000"}))) << Sorn::Error::GetLastError().Context;
  printer.Mood = KeepingPrinter::LOSES;
  EXPECT_FALSE(protocol.SendCommand(Container(0xB3)));
  printer.Mood = KeepingPrinter::NAKS;
  for (unsigned k = 1001; k < 1095; ++k) EXPECT_FALSE(protocol.SendCommand(Container(STATUS, {std::to_string(k)})));
  printer.Mood = KeepingPrinter::RUNS;
}

// The commands go in turn, with so many tries, against a printer playing the script (bytes given as
// waiting on the line first): it must be played whole, and nothing more written.
void PlayInTurn(const Script& script, const std::string& waiting, bool busy, unsigned tries,
                const std::vector<TrelkDataContainer>& sent) {
  Link link(script, OverSocketPair, waiting, busy);
  link.Protocol.Configure(tries, LONG_WAIT);
  for (const TrelkDataContainer& command : sent) link.Protocol.SendCommand(command);
  EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
  EXPECT_EQ(Visible(link.Peer->Extra()), "");
}

// The mail server's settings carry its password: their answer is traced masked whichever exchange
// it comes to, as its own command byte decides, not the command sent. The printer gives it to the
// waiting-state query; late, while another command goes (collected before its frame, read between
// the frame and its ACK, or in place of its answer); and, keeping it under a number and giving it
// to any frame under that number, to the status query after an outage. One query is enough then:
// whatever answers it under its number tells, and the command goes under the next and runs.
TEST_F(PacketProtocol, NoTraceShowsThePasswordWhicheverExchangeBringsIt) {
  constexpr Byte MAIL = 0xB3;
  const std::vector<std::string> settings = {"1.2.3.4", "25", "a@b.c", "ana", "s3creta"};
  std::vector<std::string> mail = {"0000", "0000"};
  mail.insert(mail.end(), settings.begin(), settings.end());
  const std::vector<std::string> own = {"0000", "0000", "propia"};
  // The commands go in turn against a scripted printer; the last one takes the answer expected.
  const auto scripted = [](std::string waiting, Script script, std::vector<TrelkDataContainer> sent,
                           std::vector<std::string> taken) {
    return [=] {
      Link link(script, OverSocketPair, waiting);
      link.Protocol.Configure(3, LONG_WAIT);
      for (const TrelkDataContainer& command : sent)
        EXPECT_TRUE(link.Protocol.SendCommand(command)) << Sorn::Error::GetLastError().Context;
      EXPECT_EQ(AnswerFields(link.Protocol), taken);
      EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
      EXPECT_EQ(Visible(link.Peer->Extra()), "");
    };
  };
  const std::vector<std::string> waiting = {"0000", "0000"};
  const struct {
    const char* Name;
    std::function<void()> Play;
  } cases[] = {
      {"the waiting-state query",
       scripted("",
                {ExpectFrame(32, MAIL), SendAck(), Answer(32, WAITING, waiting), ExpectAck(), ExpectFrame(33, WAITING),
                 SendAck(), Answer(33, MAIL, mail), ExpectAck()},
                {Container(MAIL), Container(WAITING)}, mail)},
      {"late, collected before the frame",
       scripted(AnswerFrame(40, MAIL, mail),
                {ExpectAck(), ExpectFrame(32, STATUS), SendAck(), Answer(32, STATUS, own), ExpectAck()},
                {Container(STATUS)}, own)},
      {"late, between the frame and its ACK",
       scripted("",
                {ExpectFrame(32, STATUS), Send(AnswerFrame(31, MAIL, mail)), ExpectAck(), SendAck(),
                 Answer(32, STATUS, own), ExpectAck()},
                {Container(STATUS)}, own)},
      {"late, in place of the answer",
       scripted("",
                {ExpectFrame(32, STATUS), SendAck(), Answer(31, MAIL, mail), ExpectAck(), ExpectFrame(32, STATUS),
                 SendAck(), Answer(32, STATUS, own), ExpectAck()},
                {Container(STATUS)}, own)},
      {"the status query after an outage",
       [&] {
         KeepingPrinter printer;
         printer.Answers[MAIL] = settings;
         Polling protocol(true);
         MailSettingsLostInAnOutage(printer, protocol);
         const std::size_t before = printer.Frames.size();
         EXPECT_TRUE(protocol.SendCommand(Container(STATUS, {"2"}))) << Sorn::Error::GetLastError().Context;
         EXPECT_STREQ(protocol.GetAnswer().GetField(0), "2");
         EXPECT_EQ(protocol.GetNextSequence(), 40u);
         EXPECT_EQ(std::vector<std::string>(printer.Frames.begin() + static_cast<long>(before), printer.Frames.end()),
                   (std::vector<std::string>{"", "2"}));
         EXPECT_EQ(printer.Misled, std::vector<std::string>{});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TraceCapture::Clear();
    c.Play();
    const std::vector<std::string> traces = TraceCapture::Messages();
    for (const std::string& m : traces) EXPECT_EQ(m.find("s3creta"), std::string::npos) << m;
    EXPECT_NE(std::find_if(traces.begin(), traces.end(),
                           [](const std::string& m) { return m.rfind("Respuesta: ******** (", 0) == 0; }),
              traces.end())
        << TraceCapture::Dump();
  }
}

// Shifted by a glitch on the line (a stray byte or a separator in its header, a doubled ESC, its
// command byte lost or first, its status words or first fields lost) or framed in the other variant,
// the mail server's settings never show their password, nor a piece of it, in a trace. A header that
// is not exactly a well-formed answer's says neither what the answer answers nor where its fields
// begin: such an answer is masked wherever any command's answer may come (the waiting-state query,
// late before the next frame, the status query after an outage) and under a number other than the
// frame's; in place of the frame's own answer, under its number, one that holds the settings'
// command byte anywhere. The line after a masked answer quotes no field of it unless the answer has
// its command's shape. Each such answer is acknowledged; whether the command takes it or refuses it
// is another matter.
TEST_F(PacketProtocol, AShiftedAnswerNeverShowsThePassword) {
  constexpr Byte MAIL = 0xB3;
  const std::string password = "Zq7kXw2pRv";
  const std::vector<std::string> settings = {"1.2.3.4", "25", "a@b.c", "ana", password};
  std::vector<std::string> mail = {"0000", "0000"};
  mail.insert(mail.end(), settings.begin(), settings.end());
  const std::vector<std::string> waiting = {"0000", "0000"};
  const std::vector<std::string> own = {"0000", "0000", "propia"};
  using Shift = std::function<std::string(std::string)>;
  const auto insert = [](std::size_t at, std::string bytes) -> Shift {
    return [at, bytes](std::string body) { return body.insert(at, bytes); };
  };
  const auto erase = [](std::size_t at, std::size_t n) -> Shift {
    return [at, n](std::string body) { return body.erase(at, n); };
  };
  const auto both = [](Shift first, Shift second) -> Shift {
    return [first, second](std::string body) { return second(first(std::move(body))); };
  };
  const auto drop = [](std::string text) -> Shift {
    return [text](std::string body) { return body.erase(body.find(text), text.size()); };
  };
  const Shift same = [](std::string body) { return body; };
  const std::string nul(1, '\0'), esc(1, ESC), fs(1, FS);
  const std::string words = "0000" + fs + "0000" + fs;
  const std::string firstFields = words + "1.2.3.4" + fs + "25" + fs + "a@b.c" + fs;
  const struct {
    const char* Name;
    bool Protocol;  // the protocol's variant: busy-state or plain
    bool Packet;    // the answer's
    Shift Shape;
    bool HoldsCommand = true;  // the answer still holds the settings' command byte
  } shapes[] = {
      {"a NUL before the number", true, true, insert(0, nul)},
      {"a NUL after the number", true, true, insert(1, nul)},
      {"ESC doubled", true, true, insert(1, esc)},
      {"a separator after the number", true, true, insert(1, fs)},
      {"a separator after the ESC", true, true, insert(2, fs)},
      {"a NUL and a separator after the ESC", true, true, insert(2, nul + fs)},
      {"a stray letter after the ESC", true, true, insert(2, "A")},
      {"the status query's byte after the ESC", true, true, insert(2, "\x2A")},
      {"its own byte after the ESC", true, true, insert(2, "\xB3")},
      {"the waiting state's byte after the ESC", true, true, insert(2, "\xA1")},
      {"a stray byte before the number, a separator after it", true, true, both(insert(0, nul), insert(2, fs))},
      {"the command byte lost", true, true, erase(2, 1), false},
      {"the command byte first, no number", true, true, erase(0, 2)},
      {"a plain packet", true, false, same},
      {"plain: a NUL after the number", false, false, insert(1, nul)},
      {"plain: the command byte lost", false, false, erase(1, 1), false},
      {"plain: a NUL before the number, the command byte lost", false, false, both(erase(1, 1), insert(0, nul)), false},
      {"plain: a stray letter after the number", false, false, insert(1, "A")},
      {"plain: a busy-state packet", false, true, same},
      {"plain: a busy-state packet, ESC doubled", false, true, insert(1, esc)},
      {"its status words lost", true, true, drop(words)},
      {"its status words and first fields lost", true, true, drop(firstFields)},
      {"plain: its status words lost", false, false, drop(words)},
      {"plain: its status words and first fields lost", false, false, drop(firstFields)},
  };
  for (const auto& shape : shapes) {
    const auto answer = [&](Byte n) { return Packet(shape.Shape(Body(n, MAIL, mail, shape.Packet))); };
    const auto scripted = [&](std::string waiting, Script script, std::vector<TrelkDataContainer> sent,
                              unsigned tries) {
      return [=, busy = shape.Protocol] { PlayInTurn(script, waiting, busy, tries, sent); };
    };
    // In place of the status query's answer: with one try, the command ends once it is acknowledged.
    const auto inPlace = [&](Byte n) {
      return scripted("", {ExpectFrame(32, STATUS, {}, shape.Protocol), SendAck(), Send(answer(n)), ExpectAck()},
                      {Container(STATUS)}, 1);
    };
    // Late under 42, a command's byte too: a header without its number must not pass for one whose
    // number is that byte.
    std::vector<std::pair<const char*, std::function<void()>>> routes = {
        {"the command itself",
         scripted("", {ExpectFrame(32, MAIL, {}, shape.Protocol), SendAck(), Send(answer(32)), ExpectAck()},
                  {Container(MAIL)}, 1)},
        {"late, collected before the frame",
         scripted(answer(42),
                  {ExpectAck(), ExpectFrame(32, STATUS, {}, shape.Protocol), SendAck(),
                   SendAnswer(32, STATUS, own, shape.Protocol), ExpectAck()},
                  {Container(STATUS)}, 3)},
        {"in place of the answer, under another number", inPlace(31)},
    };
    if (shape.HoldsCommand) routes.emplace_back("in place of the answer, under its number", inPlace(32));
    if (shape.Protocol) {
      routes.emplace_back("the waiting-state query",
                          scripted("",
                                   {ExpectFrame(32, MAIL), SendAck(), Answer(32, WAITING, waiting), ExpectAck(),
                                    ExpectFrame(33, WAITING), SendAck(), Send(answer(33)), ExpectAck()},
                                   {Container(MAIL), Container(WAITING)}, 3));
      routes.emplace_back("the status query after an outage", [&] {
        KeepingPrinter printer;
        printer.Answers[MAIL] = settings;
        printer.Shape = shape.Shape;
        Polling protocol(true);
        MailSettingsLostInAnOutage(printer, protocol);
        TraceCapture::Clear();
        protocol.SendCommand(Container(STATUS, {"2"}));
      });
    }
    for (const auto& [route, play] : routes) {
      SCOPED_TRACE(std::string(shape.Name) + ", " + route);
      TraceCapture::Clear();
      play();
      const std::vector<std::string> traces = TraceCapture::Messages();
      for (const std::string& m : traces)
        for (std::size_t at = 0; at + 4 <= password.size(); ++at)
          EXPECT_EQ(m.find(password.substr(at, 4)), std::string::npos) << m;
      EXPECT_NE(std::find_if(traces.begin(), traces.end(),
                             [](const std::string& m) { return m.rfind("Respuesta: ******** (", 0) == 0; }),
                traces.end())
          << TraceCapture::Dump();
    }
  }
}

// Each answer is judged by itself: where its fields stand, and whether the line after it quotes its
// status words. A masked answer with its words lost leaves no mark on the ordinary answer after it;
// one with its words in place is of its shape when it has every field of its command's answer in the
// model, as the protocol knows no printer level.
TEST_F(PacketProtocol, EachAnswerIsJudgedByItself) {
  constexpr Byte MAIL = 0xB3;
  using Place = Vexa::TrelkProtocol::AnswerPlace;
  const std::vector<std::string> settings = {"1.2.3.4", "25", "a@b.c", "ana", "Zq7kXw2pRv"};
  const std::vector<std::string> three(settings.begin(), settings.begin() + 3);
  const auto with = [](std::vector<std::string> words, const std::vector<std::string>& fields) {
    words.insert(words.end(), fields.begin(), fields.end());
    return words;
  };
  const std::string masked = "estado impresor ********, estado fiscal ********";
  const struct {
    const char* Name;
    Byte Command;
    std::vector<std::string> Answer;
    Place Judged;
    std::string Words;  // in the line after it
  } answers[] = {
      {"the settings without their status words", MAIL, settings, Place::OUT_OF_PLACE, masked},
      {"an ordinary answer", STATUS, {"0000", "0600", "propia"}, Place::IN_PLACE, "estado impresor 0000, estado fiscal 0600"},
      {"the settings' three first fields", MAIL, with({"0000", "0600"}, three), Place::SHORT, masked},
      {"an ordinary answer again", STATUS, {"0080", "0000"}, Place::IN_PLACE, "estado impresor 0080, estado fiscal 0000"},
      {"the settings whole", MAIL, with({"0000", "0600"}, settings), Place::IN_PLACE,
       "estado impresor 0000, estado fiscal 0600"},
  };
  Script script;
  Byte n = 32;
  for (const auto& a : answers) {
    script.insert(script.end(), {ExpectFrame(n, a.Command), SendAck(), SendAnswer(n, a.Command, a.Answer), ExpectAck()});
    ++n;
  }
  Link link(script);
  link.Protocol.Configure(1, LONG_WAIT);
  for (const auto& a : answers) {
    SCOPED_TRACE(a.Name);
    TraceCapture::Clear();
    EXPECT_TRUE(link.Protocol.SendCommand(Container(a.Command))) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(link.Protocol.GetAnswerPlace(), a.Judged);
    EXPECT_TRUE(TraceCapture::Contains("Respuesta procesada; " + std::to_string(a.Answer.size()) + " campos, " +
                                       a.Words))
        << TraceCapture::Dump();
  }
  EXPECT_TRUE(link.Peer->Finish()) << link.Peer->Describe();
}

// An answer whose header is well formed names its command, and one of a command whose answer
// carries no secret is traced as it came, a byte B3h in its fields too (a UTF-8 "ó"), whatever
// frame it comes to. So is a malformed answer that comes in place of the frame's own answer, under
// its number, without that byte: the technician sees what the printer sent.
TEST_F(PacketProtocol, AnOrdinaryAnswerIsTracedAsItCame) {
  constexpr Byte VERSION = 0x7F;
  const std::vector<std::string> accented = {"0000", "0000", "Versi\xC3\xB3n", "fin"};
  const std::vector<std::string> own = {"0000", "0000", "propia", "fin"};
  const std::vector<std::string> waiting = {"0000", "0000"};
  const struct {
    const char* Name;
    bool Protocol;  // the protocol's variant: busy-state or plain
    std::string Waiting;
    Script Steps;
    std::vector<TrelkDataContainer> Sent;
    std::string Text;  // in the answer's trace
  } cases[] = {
      {"through the waiting-state query",
       true,
       "",
       {ExpectFrame(32, VERSION), SendAck(), Answer(32, WAITING, waiting), ExpectAck(), ExpectFrame(33, WAITING),
        SendAck(), SendAnswer(33, VERSION, accented), ExpectAck()},
       {Container(VERSION), Container(WAITING)},
       "Versi"},
      {"a plain packet through the waiting-state query",
       true,
       "",
       {ExpectFrame(32, VERSION), SendAck(), Answer(32, WAITING, waiting), ExpectAck(), ExpectFrame(33, WAITING),
        SendAck(), Send(AnswerFrame(33, VERSION, accented, false)), ExpectAck()},
       {Container(VERSION), Container(WAITING)},
       "Versi"},
      {"late, collected before the frame",
       true,
       AnswerFrame(40, VERSION, accented),
       {ExpectAck(), ExpectFrame(32, STATUS), SendAck(), SendAnswer(32, STATUS, own), ExpectAck()},
       {Container(STATUS)},
       "Versi"},
      {"plain: late, collected before the frame",
       false,
       AnswerFrame(40, VERSION, accented, false),
       {ExpectAck(), ExpectFrame(32, STATUS, {}, false), SendAck(), SendAnswer(32, STATUS, own, false), ExpectAck()},
       {Container(STATUS)},
       "Versi"},
      {"malformed, in place of the answer under its number",
       true,
       "",
       {ExpectFrame(32, STATUS), SendAck(), Send(Packet(Body(32, STATUS, own).insert(1, 1, '\0'))), ExpectAck()},
       {Container(STATUS)},
       "propia"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TraceCapture::Clear();
    PlayInTurn(c.Steps, c.Waiting, c.Protocol, 1, c.Sent);
    const std::vector<std::string> traces = TraceCapture::Messages();
    EXPECT_NE(std::find_if(traces.begin(), traces.end(),
                           [&](const std::string& m) {
                             return m.rfind("Respuesta: ", 0) == 0 && m.find(c.Text) != std::string::npos &&
                                    m.size() > 3 && m.compare(m.size() - 3, 3, "fin") == 0;
                           }),
              traces.end())
        << TraceCapture::Dump();
    for (const std::string& m : traces) EXPECT_NE(m.rfind("Respuesta: ******** (", 0), 0u) << m;
  }
}

// An answer taken says which number the printer keeps: that one alone. Three commands answered
// under 32, 33 and 34, then lost answers each under the number about to be sent, 35 to 126: the
// next command goes under 32, as the printer keeps only 34.
TEST_F(PacketProtocol, AnAnswerTakenLeavesOnlyItsNumberKept) {
  KeepingPrinter printer;
  Polling protocol(true);
  protocol.SetDriver(&printer, false);
  protocol.Configure(3, 0);
  for (const char* field : {"a", "b", "c"}) ASSERT_TRUE(protocol.SendCommand(Container(STATUS, {field})));
  ASSERT_EQ(protocol.GetNextSequence(), 35u);
  for (unsigned n = 35; n <= 126; ++n) printer.Inject(AnswerFrame(static_cast<std::uint8_t>(n), 0x2B, {"0000", "0000"}));
  EXPECT_TRUE(protocol.SendCommand(Container(STATUS, {"d"}))) << Sorn::Error::GetLastError().Context;
  EXPECT_STREQ(protocol.GetAnswer().GetField(0), "d");
  EXPECT_EQ(protocol.GetNextSequence(), 33u);
}

// A printer that takes nothing: every command fails once its frame is out and the next takes the
// next number. Once a frame has gone out under every number since the last answer, the printer may
// keep an answer under any: from then on each command asks the printer's status first, under the
// next number in turn, and fails without going out. The numbers go round as ever, and no move looks
// for a free number for ever.
TEST_F(PacketProtocol, FramesLeftWithoutAnswerTakeTheNumbersInTurn) {
  PrinterBytes printer({});
  Polling protocol(true);
  protocol.SetDriver(&printer, false);
  protocol.Configure(1, 0);
  constexpr unsigned COMMANDS = 3 * 95;
  for (unsigned i = 0; i < COMMANDS; ++i) EXPECT_FALSE(protocol.SendCommand(Container(STATUS, {std::to_string(i)})));
  ASSERT_EQ(printer.Writes.size(), COMMANDS);
  for (unsigned i = 0; i < COMMANDS; ++i) {
    const auto number = static_cast<std::uint8_t>(32 + i % 95);
    EXPECT_EQ(Visible(printer.Writes[i]),
              Visible(i < 95 ? CommandFrame(number, STATUS, {std::to_string(i)}) : CommandFrame(number, STATUS)))
        << i;
  }
}

// A long run against the printer simulator, whose answer packets lose a byte now and then (bad
// checksums, packets cut short, answers that never end): whatever fails, no command is reported
// done unless the printer ran it and the answer is the one it gave that command, and none runs
// twice.
TEST_F(PacketProtocol, RandomlyDamagedAnswersNeverPassForAnotherCommand) {
  constexpr Byte PRINT = 0x49;
  constexpr unsigned COMMANDS = 1000;
  PrinterSim printer;
  printer.CorruptAnswers(0.002, 20240611);
  // The printer answers each line it prints with that line's text.
  printer.SetObserver([&printer](const PrinterSim::Received& r) {
    if (!r.Repeated && r.Fields.size() > 1) printer.SetAnswer(PRINT, {0, 0, {r.Fields[1]}});
  });
  TrelkPacketProtocol protocol(true);
  ASSERT_NO_FATAL_FAILURE(OnSimulator(printer, protocol));
  protocol.Configure(3, SHORT_WAIT);
  std::vector<bool> done(COMMANDS);
  unsigned failed = 0;
  for (unsigned i = 0; i < COMMANDS; ++i) {
    const std::string line = "linea " + std::to_string(i);
    TraceCapture::Clear();
    done[i] = protocol.SendCommand(Container(PRINT, {"", line}));
    if (!done[i]) {
      ++failed;
      continue;
    }
    EXPECT_STREQ(protocol.GetAnswer().GetField(0), line.c_str()) << TraceCapture::Dump();
  }
  std::map<std::string, unsigned> printed;
  for (const PrinterSim::Received& r : printer.Commands())
    if (!r.Repeated && r.Fields.size() > 1) ++printed[r.Fields[1]];
  for (unsigned i = 0; i < COMMANDS; ++i) {
    const unsigned times = printed["linea " + std::to_string(i)];
    EXPECT_LE(times, 1u) << "line " << i;
    if (done[i]) {
      EXPECT_EQ(times, 1u) << "line " << i;
    }
  }
  // The damage reached the outcomes: some commands failed.
  EXPECT_GT(failed, 0u);
}

// A printer sends stray bytes before the ACK of one command, then answers 30 more. Every command
// succeeds and no frame goes out more than twice: a frame written again for each stray byte would
// be answered again by the printer (with ACK and the stored answer), and those stale answers would
// cost the commands after it their tries. A few stray bytes cost no try at all; a burst beyond
// 4096 bytes costs one, and the frame goes again.
TEST_F(PacketProtocol, StrayBytesBeforeAnAckCostNoLaterCommand) {
  const struct {
    unsigned Stray;
    unsigned Retries;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {5000, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Stray) + " stray bytes");
    PrinterSim printer;
    printer.StrayBytes(STATUS, c.Stray);
    TrelkPacketProtocol protocol(true);
    ASSERT_NO_FATAL_FAILURE(OnSimulator(printer, protocol));
    // Time enough that no wait runs out on a slow machine: only what the printer sends can cost a try.
    protocol.Configure(c.Retries, LONG_WAIT);
    for (int i = 0; i <= 30; ++i) {
      if (!protocol.SendCommand(Container(STATUS))) {
        ADD_FAILURE() << "command " << i << ": " << Sorn::Error::GetLastError().Context;
        break;
      }
    }
    std::map<unsigned, unsigned> written;
    for (const PrinterSim::Received& r : printer.Commands()) ++written[r.Sequence];
    EXPECT_EQ(written.size(), 31u);
    for (const auto& [sequence, times] : written) EXPECT_LE(times, 2u) << "frame " << sequence;
  }
}

// A printer that never stops sending still ends the command, within the bound of the stray bytes:
// a try per 4096 bytes that do nothing for the command, lost and anomaly answers included.
TEST_F(PacketProtocol, APrinterThatNeverStopsFailsWithinItsBound) {
  const std::string lost = AnswerFrame(31, STATUS, {"0000", "0000", "old"});
  const std::string anomaly = AnswerFrame(127, WAITING, {"0000", "0000"});
  struct Case {
    const char* Name;
    std::string Unit;       // sent again and again
    std::size_t MaxFrames;  // frames written at most in each of the three tries
  };
  const Case cases[] = {
      {"stray bytes", "n", 1},
      {"lost answers", lost, 1},
      // Each answer numbered 127 after its ACK sends the frame again, as the printer asked.
      {"anomaly answers", std::string(1, ACK) + anomaly, 1 + 4096 / anomaly.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string flood;
    while (flood.size() < 4 * 4096) flood += c.Unit;
    const Endpoints e = MakeSocketPair();
    TrelkPacketProtocol protocol(true);
    protocol.SetDriver(new FdDriver(e.Host, "socket pair"), true);
    protocol.Configure(3, LONG_WAIT);
    // The printer's end is read all along, so that the host's many small writes never fill the
    // stream; the flood starts once the frame is out.
    const std::string frame = CommandFrame(32, STATUS);
    Channel printer(e.Printer);
    std::atomic<bool> stop{false};
    std::promise<void> framed;
    std::string received;
    std::thread reader([&] {
      while (!stop) {
        const bool before = received.size() >= frame.size();
        received += printer.ReadSome(20, 1 << 16, &stop);
        if (!before && received.size() >= frame.size()) framed.set_value();
      }
    });
    std::thread writer([&] {
      if (framed.get_future().wait_for(std::chrono::milliseconds(EXPECT_WAIT)) == std::future_status::ready)
        printer.WriteAll(flood);
    });
    EXPECT_FALSE(protocol.SendCommand(Container(STATUS)));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_MAX_RETRIES);
    EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Se intentó enviar comando 3 veces"_cp437);
    writer.join();
    stop = true;
    reader.join();
    // The last tries' frames may still wait in the stream, written before the command failed.
    received += printer.Drain();
    EXPECT_EQ(Visible(received.substr(0, frame.size())), Visible(frame));
    std::size_t frames = 0;
    for (std::size_t at = received.find(frame); at != std::string::npos; at = received.find(frame, at + 1)) ++frames;
    EXPECT_GE(frames, 3u);
    EXPECT_LE(frames, 3 * c.MaxFrames);
  }
}

TEST_F(PacketProtocol, AnswerReception) {
  std::string overflow(1, STX);
  overflow += std::string(4096, 'a');
  // The longest body that fits: 4095 bytes.
  const std::string longField(4095 - 4 - 10, 'q');
  const Scenario scenarios[] = {
      {.Name = "checksum in upper-case digits",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(Packet(Body(32, STATUS, {"00ff", "0600", "Z"}), true)),
                 ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_EQ(p.GetPrinterStatusWord(), 0x00FF); }},
      {.Name = "bad checksums are answered with NAK, each packet checked on its own digits",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(BadChecksum(AnswerFrame(32, STATUS, OK_FIELDS))), ExpectNak(),
                 Send(BadChecksum(AnswerFrame(32, STATUS, {"0001", "0000"}))), ExpectNak(), Answer(32), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED, RETRYING, RETRYING},
       .Traces = {"Checksum inválido, reintento 1/3"_cp437, "Checksum inválido, reintento 2/3"_cp437, "Comando OK"},
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_EQ(p.GetPrinterStatusWord(), 0x0080); }},
      {.Name = "bad checksums use up the tries of the answer",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(BadChecksum(AnswerFrame(32, STATUS, OK_FIELDS))), ExpectNak(),
                 Send(BadChecksum(AnswerFrame(32, STATUS, OK_FIELDS))), ExpectNak()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES,
       .Context = "Se intentó esperar la respuesta 2 veces"_cp437, .Fired = {ACKNOWLEDGED, RETRYING, RETRYING},
       .Traces = {"Máxima cantidad de reintentos agotada"_cp437}, .NextSequence = 32, .Retries = 2},
      {.Name = "answer time-outs",
       .Steps = {ExpectFrame(32, STATUS), SendAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES,
       .Context = "Se intentó esperar la respuesta 2 veces"_cp437, .Fired = {ACKNOWLEDGED, RETRYING, RETRYING},
       .Traces = {"Timeout. Reintento 1/2", "Timeout. Reintento 2/2"}, .NextSequence = 32, .Retries = 2,
       .Setup = TimeoutsAt({{ACKNOWLEDGED, SHORT_WAIT}})},
      {.Name = "an STX inside a packet starts a new one; an ETX outside is dropped; stray control bytes are traced",
       .Steps = {ExpectFrame(32, STATUS), SendAck(),
                 Send(Bytes({0x03, 0x02, 0x20, 0x1B}) + "junk" + Bytes({0x03, 0x06, 0x15}) + AnswerFrame(32, STATUS, OK_FIELDS)),
                 ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"ACK descartado", "NAK descartado", "Comando OK"}},
      {.Name = "a body of 4096 bytes without ETX is one overflow",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(overflow)},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó esperar la respuesta 1 veces"_cp437,
       .Fired = {ACKNOWLEDGED, RETRYING}, .Traces = {"Rebose de memoria, reintento 1/1"}, .NextSequence = 32, .Retries = 1},
      {.Name = "line noise while waiting for the answer uses up a try every 4096 bytes",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(std::string(4096, 'n'))},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó esperar la respuesta 1 veces"_cp437,
       .Fired = {ACKNOWLEDGED, RETRYING}, .Traces = {"Ruido en la línea, reintento 1/1"_cp437}, .NextSequence = 32,
       .Retries = 1},
      {.Name = "a trickle of noise does not keep the wait for the answer alive",
       .Steps = Trickle({ExpectFrame(32, STATUS), SendAck()}),
       .Ok = false, .Code = Vexa::Error::PROTOCOL_MAX_RETRIES, .Context = "Se intentó esperar la respuesta 1 veces"_cp437,
       .Fired = {ACKNOWLEDGED, RETRYING}, .Traces = {"Timeout. Reintento 1/1"}, .NextSequence = 32, .Retries = 1,
       .LeftUnread = true, .Setup = TimeoutsAt({{ACKNOWLEDGED, SHORT_WAIT}})},
      {.Name = "the longest answer is taken whole",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, STATUS, {"0000", "0000", longField}), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Check = [longField](const TrelkPacketProtocol& p) {
         ASSERT_EQ(p.GetAnswer().GetData().GetFieldSize(0), longField.size());
         unsigned n = 0;
         const unsigned char* text = p.GetAnswer().GetData().GetBinary(n);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), n), longField);
       }},
      {.Name = "status words only",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, STATUS, {"0000", "0000"}), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED},
       .Check = [](const TrelkPacketProtocol& p) { EXPECT_EQ(p.GetAnswer().GetNumberOfFields(), 0u); }},
      {.Name = "one field only is refused after the ACK",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Answer(32, STATUS, {"0080"}), ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_INVALID_PACKET,
       .Context = "Se esperaban al menos dos campos, se recibieron 1", .Fired = {ACKNOWLEDGED}, .NextSequence = 32},
      {.Name = "a body not longer than its header is refused before its command is read",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(Packet(Bytes({0x20, 0x1B, 0x2B}))), ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_INVALID_PACKET,
       .Context = "Se esperaban al menos 4 bytes, se recibieron 3", .Fired = {ACKNOWLEDGED}, .NextSequence = 32,
       .Check = [](const TrelkPacketProtocol& p) {
         EXPECT_EQ(p.GetAnswer().Command, 0);
         EXPECT_EQ(p.GetReceivedSequence(), 32u);
       }},
      {.Name = "an empty body",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Send(Packet("")), ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_INVALID_PACKET,
       .Context = "Se esperaban al menos 4 bytes, se recibieron 0", .Fired = {ACKNOWLEDGED}, .NextSequence = 32},
      {.Name = "an answer without ESC in the busy-state variant",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), SendAnswer(32, STATUS, OK_FIELDS, false), ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_WRONG_PROTOCOL, .Context = "Se esperaba protocolo v2",
       .Fired = {ACKNOWLEDGED}, .NextSequence = 32},
      {.Name = "the read fails while waiting for the answer",
       .Steps = {ExpectFrame(32, STATUS), SendAck(), Close()},
       .Ok = false, .Code = Sorn::Error::IO_EOF_REACHED, .Context = "read: closed by peer", .Fired = {ACKNOWLEDGED},
       .Traces = {std::string("Error de lectura esperando respuesta: ") + Sorn::Error::ToString(Sorn::Error::IO_EOF_REACHED) +
                  " (read: closed by peer)"},
       .NextSequence = 32},
  };
  for (const Scenario& s : scenarios) Play(s);
}

TEST_F(PacketProtocol, AnswersComeBackInTheCommandsCharacterSet) {
  const std::string local = Bytes({0xF3, 0xA4, 'a'});
  const Scenario scenarios[] = {
      {.Name = "UTF-8",
       .Steps = {Expect(Packet(Bytes({0x20, 0x1B, 0x2A, 0x1C, 0xA4}))), SendAck(),
                 Answer(32, STATUS, {"0000", "0000", local}), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"Conversión de respuesta a UTF-8"_cp437},
       .Command = Container(STATUS, {"\xc3\xb1"}, Sorn::ASCII::UTF8),
       .Check = [](const TrelkPacketProtocol& p) {
         EXPECT_EQ(p.GetAnswer().GetEncoding(), Sorn::ASCII::UTF8);
         EXPECT_EQ(Visible(p.GetAnswer().GetField(0)), Visible("\x1b" "3\xc3\xb1" "a"));
         EXPECT_EQ(p.GetDataEncoding(), Sorn::ASCII::UTF8);
       }},
      {.Name = "Latin-1",
       .Steps = {Expect(Packet(Bytes({0x20, 0x1B, 0x2A, 0x1C, 0x82}))), SendAck(),
                 Answer(32, STATUS, {"0000", "0000", local}), ExpectAck()},
       .Ok = true, .Fired = {ACKNOWLEDGED}, .Traces = {"Conversión de respuesta a ISO-8859-1"_cp437},
       .Command = Container(STATUS, {"\xe9"}, Sorn::ASCII::LATIN1),
       .Check = [](const TrelkPacketProtocol& p) {
         EXPECT_EQ(Visible(p.GetAnswer().GetField(0)), Visible("\xf3\xf1" "a"));
       }},
      {.Name = "too long once converted",
       .Steps = {ExpectFrame(32, STATUS, {"x"}), SendAck(), Answer(32, STATUS, {"0000", "0000", std::string(2100, '\xa4')}),
                 ExpectAck()},
       .Ok = false, .Code = Vexa::Error::PROTOCOL_INVALID_PACKET,
       .Context = "Respuesta de 4210 bytes en UTF-8 demasiado larga (máximo 4095)", .Fired = {ACKNOWLEDGED},
       .NextSequence = 32, .Command = Container(STATUS, {"x"}, Sorn::ASCII::UTF8)},
  };
  for (const Scenario& s : scenarios) Play(s);
}

TEST_F(PacketProtocol, SecondDriverReplacesTheFirst) {
  // The first stream's reader (and the driver it owns) goes when a second one is installed.
  TrelkPacketProtocol protocol(true);
  const Endpoints first = MakeSocketPair();
  const Endpoints second = MakeSocketPair();
  Channel firstPrinter(first.Printer);
  protocol.SetDriver(new FdDriver(first.Host, "first"), true);
  protocol.SetDriver(new FdDriver(second.Host, "second"), true);
  EXPECT_STREQ(protocol.GetDriver()->ToString(), "second");
  // The first host end is closed: its printer end reads the end of the stream.
  EXPECT_EQ(firstPrinter.ReadSome(1000, 1), "");
  PrinterPeer peer(second.Printer, {ExpectFrame(32, STATUS), SendAck(), Answer(32), ExpectAck()});
  EXPECT_TRUE(protocol.SendCommand(Container(STATUS)));
  EXPECT_TRUE(peer.Finish()) << peer.Describe();
}

TEST_F(PacketProtocol, WithoutDriverNothingIsSent) {
  TrelkPacketProtocol protocol(true);
  EXPECT_FALSE(protocol.SendCommand(Container(STATUS)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_NO_TRANSPORT);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "NewTransaction");
  EXPECT_EQ(protocol.GetRetries(), 3u);
  EXPECT_EQ(protocol.GetTimeout(), 2000u);
  EXPECT_EQ(protocol.GetDataEncoding(), Sorn::ASCII::NO_CHARSET);
}

}  // namespace
