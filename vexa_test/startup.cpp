#include "startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sorn/ascii.h>
#include <sorn/ascii_case.h>
#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/debug.h>
#include <sorn/debug_modules.h>
#include <sorn/debug_transports.h>
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/serial_port.h>
#include <sorn/ssplit.h>
#include <sorn/system.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/enums_comandos_fiscales_RG3561.h>
#include <vexa/argentina/impresora_fiscal.h>
#include <vexa/debug_modules.h>
#include <vexa/errno.h>
#include <vexa/revision.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa/trelk_packet_protocol.h>

#include "menu.h"
#include "report.h"
#include "sequences.h"
#include "state.h"
#include "waiting.h"

namespace VexaTest {

namespace {

namespace RG3561 = Vexa::Argentina::RG3561;

constexpr unsigned HTTP_PORT = 80;
constexpr unsigned HTTP_CONNECT_TIMEOUT = 3000;
constexpr unsigned TCP_PORT = 20000;
constexpr unsigned TCP_CONNECT_TIMEOUT = 2000;
constexpr double SERIAL_SPEED = 9600;

// ASCII letters only: the command line is compared without the locale.
using Sorn::ASCII::EqualIgnoringCase;
using Sorn::ASCII::UpperCase;

// Digits only; the empty word counts as a number.
bool IsNumber(const char* word) { return Sorn::ASCII::IsNumeric(word, false); }

// The words of the command line after the program's name, taken in order.
class Words {
 public:
  // values: the words in the local set; given: argv as the system gave it, when it has them all.
  Words(const std::vector<std::string>& values, int argc, char** argv)
      : Values(values), Given(static_cast<std::size_t>(argc) == values.size() ? argv : nullptr) {}
  const char* Program() const { return Values.empty() ? "vexa_test" : Values[0].c_str(); }
  bool More() const { return Next < Values.size(); }
  const char* Peek() const { return Values[Next].c_str(); }
  const char* Take() { return Values[Next++].c_str(); }
  // The word taken last as the system gave it, for what reaches the system but names no file.
  const char* TakenAsGiven() const { return Given != nullptr ? Given[Next - 1] : Values[Next - 1].c_str(); }
  // Takes the next word when it is that word, in any case.
  bool TakeWord(const char* word) {
    if (!More() || !EqualIgnoringCase(Peek(), word)) return false;
    ++Next;
    return true;
  }
  // Takes the next word when it is a number; null when it is not.
  const char* TakeNumber() { return More() && IsNumber(Peek()) ? Take() : nullptr; }

 private:
  const std::vector<std::string>& Values;
  char** Given;
  std::size_t Next = 1;
};

// Connection failures: the target on standard error, the reason on standard output.
int ConnectionFailed(int code) {
  Sorn::Console::ErrorPrint("%s: ", State().Target.c_str());
  Error();
  return code;
}

void StartTracing() {
  Sorn::Debug::TransportPrintF*& transport = State().Run.ConsoleTrace;
  if (transport == nullptr) transport = new Sorn::Debug::TransportPrintF;
  Sorn::Debug::Control::SetCurrentTransport(transport);
  Sorn::Debug::Control::EnableAllModules();
  Sorn::Debug::Control::DisableModule(Sorn::Debug::SYSTEM);
}

// The numeric form of a speed, its fraction dropped, whatever its size.
std::string SpeedText(double speed) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", std::floor(speed));
  return text;
}

// What the target words ask for, read before anything is opened.
struct TargetWords {
  std::string Word;             // the target word as typed
  char Letter = '\0';           // its first letter upper-cased: X, J, E or S
  std::string Argument;         // the next word as typed: host (X, J), host and port (E), device (S)
  std::string Host;             // X, J, E
  std::string HostAsGiven;      // the host as the system gave it, for its resolver
  unsigned Port = 0;            // X, J, E
  double Speed = SERIAL_SPEED;  // S
};

// The target word and its arguments; the usage text for a target that names nothing to reach.
// Words only: nothing is opened or sent here.
TargetWords ReadTarget(Words& words) {
  TargetWords t;
  t.Word = words.Take();
  t.Letter = UpperCase(t.Word[0]);
  t.Argument = words.Take();  // there are at least two words
  const std::string asGiven = words.TakenAsGiven();
  switch (t.Letter) {
    case 'X':
    case 'J':
      t.Host = t.Argument;
      t.HostAsGiven = asGiven;
      // No host to connect to: an empty address would reach this machine instead.
      if (t.Host.empty()) Usage(words.Program());
      t.Port = HTTP_PORT;
      if (const char* number = words.TakeNumber()) t.Port = Sorn::ASCII::FromDecimalUnsigned(number) & 0xFFFFu;
      break;
    case 'E': {
      const std::vector<std::string> pieces = Sorn::ssplit(t.Argument, ":");
      // "ethernet :" and "ethernet ''" name no host at all.
      if (pieces.empty()) Usage(words.Program());
      t.Host = pieces[0];
      // ':' splits both forms alike.
      const std::vector<std::string> given = Sorn::ssplit(asGiven, ":");
      t.HostAsGiven = given.empty() ? t.Host : given[0];
      t.Port = TCP_PORT;
      if (pieces.size() > 1) {
        const long port = std::strtol(pieces[1].c_str(), nullptr, 10);
        t.Port = static_cast<unsigned>(static_cast<unsigned long>(port)) & 0xFFFFu;
      }
      break;
    }
    case 'S':
      if (const char* word = words.TakeNumber()) t.Speed = std::atof(word);
      break;
    default: Usage(words.Program());
  }
  return t;
}

// Each connection step returns 0, or the exit code of its failure.

// HTTP: one trial connection.
int ConnectHttp(const TargetWords& t, std::unique_ptr<Vexa::TrelkProtocol>& protocol) {
  State().Target = "http@" + t.Host + ":" + std::to_string(t.Port) + " (" + t.Word + ")";
  const auto format = t.Letter == 'X' ? Vexa::TrelkHTTPProtocol::XML : Vexa::TrelkHTTPProtocol::JSON;
  auto http = std::make_unique<Vexa::TrelkHTTPProtocol>(format);
  if (!http->Connect(t.HostAsGiven.c_str(), t.Port, HTTP_CONNECT_TIMEOUT)) return ConnectionFailed(2);
  State().Http = http.get();
  protocol = std::move(http);
  return 0;
}

// TCP.
int ConnectTcp(const TargetWords& t, std::unique_ptr<Sorn::Driver::Generic>& driver) {
  State().Target = "eth@" + t.Argument;
  auto socket = std::make_unique<Sorn::StreamSocket>();
  socket->Open(0);
  // A name that does not resolve gives address 0, which would reach this machine.
  Sorn::Error::OK();
  const Sorn::Network::INADDR address = Sorn::Network::FromString(t.HostAsGiven.c_str());
  if (address == 0 && Sorn::Error::GetLastError().Error != 0) return ConnectionFailed(3);
  if (!socket->Connect(address, static_cast<Sorn::Network::PORT>(t.Port), TCP_CONNECT_TIMEOUT))
    return ConnectionFailed(3);
  driver = std::move(socket);
  return 0;
}

// Serial: a device (a number n names port n).
int OpenSerial(const TargetWords& t, std::unique_ptr<Sorn::Driver::Generic>& driver) {
  const std::string& device = t.Argument;
  const unsigned number = Sorn::ASCII::FromDecimalUnsigned(device.c_str());
  auto port = std::make_unique<Sorn::SerialPort>();
  const bool opened = number != 0 ? port->Open(number) : port->Open(device.c_str());
  const std::string portName = number != 0 ? "COM" + std::to_string(number) : device;
  State().Target = "serial@" + portName + ":" + SpeedText(t.Speed);
  if (!opened) return ConnectionFailed(3);
  Sorn::SerialPort::BaudRates rate;
  if (!Sorn::SerialPort::GetBaudRate(t.Speed, rate)) {
    Sorn::Console::ErrorPrint("%s: Invalid baudrate\n", State().Target.c_str());
    return 3;
  }
  Sorn::SerialPort::SerialParams params;
  params.BaudRate = rate;
  params.StopBits = Sorn::SerialPort::STOP_1;
  params.Parity = Sorn::SerialPort::PARITYMODE_NONE;
  params.WordLength = Sorn::SerialPort::WORD_LENGTH_8;
  if (!port->SetSerialParams(params)) return ConnectionFailed(3);
  driver = std::move(port);
  return 0;
}

// The protocol over the connection the target words ask for.
int Connect(const TargetWords& t, std::unique_ptr<Vexa::TrelkProtocol>& protocol) {
  if (t.Letter == 'X' || t.Letter == 'J') return ConnectHttp(t, protocol);
  std::unique_ptr<Sorn::Driver::Generic> driver;
  if (const int code = t.Letter == 'E' ? ConnectTcp(t, driver) : OpenSerial(t, driver); code != 0) return code;
  auto packet = std::make_unique<Vexa::TrelkPacketProtocol>(true);
  packet->SetDriver(driver.release(), true);
  protocol = std::move(packet);
  return 0;
}

// The printer's version answer, as the menu and the gating use it.
void KeepVersion(const Vexa::TrelkDataContainer& answer) {
  PrinterVersion& version = State().CurrentPrinterVersion;
  // The model is shown only (in the menu's header), and so kept as the screen shows it; the engine is
  // taken whole: cut short at a NUL byte it could pass for a known one.
  version.Model =
      Sorn::Console::Visible(std::string(answer.GetWholeField(1)).append(" ").append(answer.GetWholeField(0)));
  version.EngineVersion = answer.GetWholeField(3);
  version.Protocol = Sorn::ASCII::FromDecimalUnsigned(answer.GetField(5));
}

// How long the printer waits before it answers with its waiting state; a refusal is only told.
void ConfigureWaitingTimeout(RG3561::ImpresoraFiscalBasica& printer) {
  Vexa::TrelkDataContainer configuration(RG3561::CMD_CONFIGURAR_IMPRESORA_FISCAL);
  RG3561::Trelk_Funcs::Configuracion variable = RG3561::Trelk_Funcs::TIMEOUT_ENVIO_RESPUESTA_EN_ESPERA;
  RG3561::Trelk_Funcs::FromString("8", variable);
  const char* variableName = RG3561::Trelk_Funcs::ToString(variable, true);
  configuration.AddField("%s", variableName != nullptr ? variableName : "");
  configuration.AddField("%s", "10");
  if (!printer.EnviarComando(configuration)) {
    Error();
    Sorn::Console::Print("Se ignora error para seguir operando.\n");
  }
}

// The printer interface, the three start-up commands, the "force" words and the engine check.
int StartPrinter(Vexa::TrelkProtocol& protocol, Words& words) {
  ConsoleState& s = State();
  // The interface lives as long as the process; the protocol goes before main returns.
  s.Impresora = new RG3561::ImpresoraFiscalBasica(protocol);
  s.Impresora->GetProtocol().SetEventHandler(EventHandler);
  s.Impresora->ConfigurarEstadoEspera(true, nullptr);

  if (!s.Impresora->Inicializar()) {
    Sorn::Console::Print("%s: ", s.Target.c_str());
    Error();
    return 3;
  }
  if (!s.Impresora->EnviarComando(Vexa::TrelkDataContainer(RG3561::CMD_CONSULTAR_VERSION))) {
    Error();
    return 4;
  }
  KeepVersion(s.Impresora->ObtenerRespuesta());
  ConfigureWaitingTimeout(*s.Impresora);

  // Optional words, recognised only in this order.
  words.TakeWord("verbose");
  if (words.TakeWord("force")) {
    if (words.More()) s.CurrentPrinterVersion.EngineVersion = words.Take();
    if (const char* level = words.TakeNumber())
      s.CurrentPrinterVersion.Protocol = Sorn::ASCII::FromDecimalUnsigned(level);
  }

  if (!IsVersionSupported(s.CurrentPrinterVersion.EngineVersion)) {
    Sorn::Console::Print("Error: motor \"%s\" no soportado por esta versión\n"_cp437,
                         Sorn::Console::Visible(s.CurrentPrinterVersion.EngineVersion).c_str());
    return 5;
  }
  // From here on the console polls the waiting state itself.
  s.Impresora->ConfigurarEstadoEspera(false, nullptr);
  return 0;
}

// A sequence file when a word is left, else the menu.
int Run(Words& words) {
  ConsoleState& s = State();
  if (!words.More()) {
    RunMenu();
    return 0;
  }
  FetchCatalogue();
  std::string name = words.Take();
  if (!name.empty() && name[0] == '!') {
    name.erase(0, 1);
    s.IgnoreErrors = true;
  }
  s.ThereWereErrors = false;
  const bool ok = ReadMacro(name, true);
  SequenceOutcome(name, ok);
  return ok ? 0 : 1;
}

}  // namespace

[[noreturn]] void Usage(const char* program) {
  Sorn::Console::ErrorPrint("Usage: %s target [verbose] [force engine [protocol] ] [script]\n", program);
  Sorn::Console::ErrorPrint("       %s version\n", program);
  Sorn::Console::ErrorPrint("       %s revision\n", program);
  Sorn::Console::ErrorPrint("Targets:\n");
  Sorn::Console::ErrorPrint("       xml ip port\n");
  Sorn::Console::ErrorPrint("       json ip port\n");
  Sorn::Console::ErrorPrint("       serial device speed\n");
  Sorn::Console::ErrorPrint("       ethernet ip\n");
  std::exit(1);
}

std::uint32_t GetTestVersion() {
  LoadCatalogue();
  std::uint32_t highest = 0;
  for (const auto& [group, commands] : State().CommandsByGroup) {
    for (const Command& command : commands) {
      for (const auto& field : command.FieldsIn) highest = std::max(highest, field.Protocol);
      for (const auto& field : command.FieldsOut) highest = std::max(highest, field.Protocol);
    }
  }
  return highest;
}

bool IsVersionSupported(const std::string& engine) {
  LoadCatalogue();
  std::set<std::string> engines;
  for (const auto& [group, commands] : State().CommandsByGroup) {
    for (const Command& command : commands) {
      engines.insert(command.Versions.begin(), command.Versions.end());
      for (const auto& field : command.FieldsIn)
        for (const auto& option : field.Options) engines.insert(option.Versions.begin(), option.Versions.end());
    }
  }
  return engines.count(engine) != 0;
}

int Main(int argc, char** argv) {
  // A reader that leaves a pipe the program writes (the operations log, a recording, its output)
  // costs the lines written to it, never the run: no printer's work cut half done, no terminal
  // left raw. The program starts no other program that would inherit the ignore.
  Sorn::System::IgnoreBrokenPipes();
  Sorn::Error::Init();
  Vexa::Error::Init();
  Sorn::Debug::Init();
  Vexa::Debug::Init();
  Sorn::Debug::Control::Init();

  // The words in the local set, as every name and text inside the program: a file name given here
  // then reaches the file the system shows under it, and the messages show it as given.
  const std::vector<std::string> arguments = Sorn::System::GetArguments(argc, argv);
  // Information queries: one word.
  if (arguments.size() == 2) {
    const char query = UpperCase(arguments[1][0]);
    if (query == 'V') {
      Sorn::Console::Print("Versión de protocolo: %u\n"_cp437, static_cast<unsigned>(GetTestVersion()));
      return 0;
    }
    if (query == 'R') {
      Sorn::Console::Print("Revisión de librería: %u\n"_cp437, Vexa::Revision);
      return 0;
    }
  }
  // The command line first, so that its faults are told whatever standard input is; then the
  // terminal, since Escape must be heard from the first command on, in an unattended run too;
  // then the connection.
  Words words(arguments, argc, argv);
  if (arguments.size() < 3) Usage(words.Program());
  const TargetWords target = ReadTarget(words);
  if (!Sorn::Console::InitKeyboard()) return 1;

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (EqualIgnoringCase(arguments[i].c_str(), "verbose")) {
      StartTracing();
      break;
    }
  }

  std::unique_ptr<Vexa::TrelkProtocol> protocol;
  if (const int code = Connect(target, protocol); code != 0) return code;
  if (const int code = StartPrinter(*protocol, words); code != 0) return code;
  return Run(words);
}

}  // namespace VexaTest
