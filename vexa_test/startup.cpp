#include "startup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include <sorn/ascii.h>
#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/debug.h>
#include <sorn/debug_modules.h>
#include <sorn/debug_transports.h>
#include <sorn/error.h>
#include <sorn/network.h>
#include <sorn/serial_port.h>
#include <sorn/ssplit.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/enums_comandos_fiscales_RG3561.h>
#include <vexa/argentina/impresora_fiscal.h>
#include <vexa/debug_modules.h>
#include <vexa/errno.h>
#include <vexa/revision.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa/trelk_packet_protocol.h>

#include "menu.h"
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
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameWord(const char* a, const char* b) {
  for (; *a != '\0' && Upper(*a) == Upper(*b); ++a, ++b) {
  }
  return Upper(*a) == Upper(*b);
}

// Digits only; the empty word counts as a number.
bool IsNumber(const char* word) { return Sorn::ASCII::IsNumeric(word, false); }

// Connection failures: the target on standard error, the reason on standard output.
int ConnectionFailed(int code) {
  Sorn::Console::ErrorPrint("%s: ", State().Target.c_str());
  Error();
  return code;
}

void StartTracing() {
  static Sorn::Debug::TransportPrintF* transport = new Sorn::Debug::TransportPrintF;
  Sorn::Debug::Control::SetCurrentTransport(transport);
  Sorn::Debug::Control::EnableAllModules();
  Sorn::Debug::Control::DisableModule(2);  // SYSTEM
}

// The numeric form of a speed, its fraction dropped, whatever its size.
std::string SpeedText(double speed) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", std::floor(speed));
  return text;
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

void Error() {
  const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
  Sorn::Console::Print("%s: %s\n", e.Description, e.Context);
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
  Sorn::Error::Init();
  Vexa::Error::Init();
  Sorn::Debug::Init();
  Vexa::Debug::Init();
  Sorn::Debug::Control::Init();

  ConsoleState& s = State();
  const char* program = argc > 0 ? argv[0] : "vexa_test";
  {
    // Keys are looked at only on a terminal: without one nobody can press Escape.
    unsigned width = 0;
    unsigned height = 0;
    s.Keyboard = Sorn::Console::GetConsoleSize(width, height);
  }

  // Information queries: one word.
  if (argc == 2) {
    const char query = Upper(argv[1][0]);
    if (query == 'V') {
      Sorn::Console::Print("Versión de protocolo: %u\n"_cp437, static_cast<unsigned>(GetTestVersion()));
      return 0;
    }
    if (query == 'R') {
      Sorn::Console::Print("Revisión de librería: %u\n"_cp437, Vexa::Revision);
      return 0;
    }
  }
  if (argc < 3) Usage(program);

  for (int i = 1; i < argc; ++i) {
    if (SameWord(argv[i], "verbose")) {
      StartTracing();
      break;
    }
  }

  // The target and its arguments.
  int next = 1;
  const std::string targetWord = argv[next++];
  const char kind = Upper(targetWord[0]);
  std::unique_ptr<Vexa::TrelkProtocol> protocol;
  std::unique_ptr<Sorn::Driver::Generic> driver;
  switch (kind) {
    case 'X':
    case 'J': {
      const std::string host = argv[next++];
      // No host to connect to: an empty address would reach this machine instead.
      if (host.empty()) Usage(program);
      unsigned port = HTTP_PORT;
      if (next < argc && IsNumber(argv[next])) port = Sorn::ASCII::FromDecimalUnsigned(argv[next++]) & 0xFFFFu;
      s.Target = "http@" + host + ":" + std::to_string(port) + " (" + targetWord + ")";
      auto http = std::make_unique<Vexa::TrelkHTTPProtocol>(kind == 'X' ? Vexa::TrelkHTTPProtocol::XML
                                                                        : Vexa::TrelkHTTPProtocol::JSON);
      if (!http->Connect(host.c_str(), port, HTTP_CONNECT_TIMEOUT)) return ConnectionFailed(2);
      protocol = std::move(http);
      break;
    }
    case 'E': {
      const std::string word = argv[next++];
      const std::vector<std::string> pieces = Sorn::ssplit(word, ":");
      // "ethernet :" and "ethernet ''" name no host at all.
      if (pieces.empty()) Usage(program);
      const std::string& host = pieces[0];
      unsigned port = TCP_PORT;
      if (pieces.size() > 1)
        port = static_cast<unsigned>(static_cast<unsigned long>(std::strtol(pieces[1].c_str(), nullptr, 10))) & 0xFFFFu;
      s.Target = "eth@" + word;
      auto socket = std::make_unique<Sorn::StreamSocket>();
      socket->Open(0);
      // A name that does not resolve gives address 0, which would reach this machine.
      Sorn::Error::SetWithContext(0, nullptr);
      const Sorn::Network::INADDR address = Sorn::Network::FromString(host.c_str());
      if (address == 0 && Sorn::Error::GetLastError().Error != 0) return ConnectionFailed(3);
      if (!socket->Connect(address, static_cast<Sorn::Network::PORT>(port), TCP_CONNECT_TIMEOUT))
        return ConnectionFailed(3);
      driver = std::move(socket);
      break;
    }
    case 'S': {
      const std::string device = argv[next++];
      const unsigned number = Sorn::ASCII::FromDecimalUnsigned(device.c_str());
      double speed = SERIAL_SPEED;
      if (next < argc && IsNumber(argv[next])) speed = std::atof(argv[next++]);
      auto port = std::make_unique<Sorn::SerialPort>();
      const bool opened = number != 0 ? port->Open(number) : port->Open(device.c_str());
      const std::string portName = number != 0 ? "COM" + std::to_string(number) : device;
      s.Target = "serial@" + portName + ":" + SpeedText(speed);
      if (!opened) return ConnectionFailed(3);
      Sorn::SerialPort::BaudRates rate;
      if (!Sorn::SerialPort::GetBaudRate(speed, rate)) {
        Sorn::Console::ErrorPrint("%s: Invalid baudrate\n", s.Target.c_str());
        return 3;
      }
      Sorn::SerialPort::SerialParams params;
      params.BaudRate = rate;
      params.StopBits = Sorn::SerialPort::STOP_1;
      params.Parity = Sorn::SerialPort::PARITYMODE_NONE;
      params.WordLength = Sorn::SerialPort::WORD_LENGTH_8;
      if (!port->SetSerialParams(params)) return ConnectionFailed(3);
      driver = std::move(port);
      break;
    }
    default: Usage(program);
  }

  if (driver) {
    auto packet = std::make_unique<Vexa::TrelkPacketProtocol>(true);
    packet->SetDriver(driver.release(), true);
    protocol = std::move(packet);
  }

  // The interface lives as long as the process; the protocol goes before main returns.
  s.Impresora = new RG3561::ImpresoraFiscalBasica(*protocol);
  s.Impresora->GetProtocol().SetEventHandler(EventHandler);
  s.Impresora->ConfigurarEstadoEspera(true, nullptr);

  if (!s.Impresora->Inicializar()) {
    Sorn::Console::Print("%s: ", s.Target.c_str());
    Error();
    return 3;
  }

  const Vexa::TrelkDataContainer version(RG3561::CMD_CONSULTAR_VERSION);
  if (!s.Impresora->EnviarComando(version)) {
    Error();
    return 4;
  }
  {
    const Vexa::TrelkDataContainer& answer = s.Impresora->ObtenerRespuesta();
    const std::string model = answer.GetField(0);
    const std::string brand = answer.GetField(1);
    const std::string engine = answer.GetField(3);
    const std::string level = answer.GetField(5);
    s.CurrentPrinterVersion.Model = brand + " " + model;
    s.CurrentPrinterVersion.EngineVersion = engine;
    s.CurrentPrinterVersion.Protocol = Sorn::ASCII::FromDecimalUnsigned(level.c_str());
  }

  // How long the printer waits before it answers with its waiting state.
  Vexa::TrelkDataContainer configuration(RG3561::CMD_CONFIGURAR_IMPRESORA_FISCAL);
  RG3561::Trelk_Funcs::Configuracion variable = RG3561::Trelk_Funcs::TIMEOUT_ENVIO_RESPUESTA_EN_ESPERA;
  RG3561::Trelk_Funcs::FromString("8", variable);
  const char* variableName = RG3561::Trelk_Funcs::ToString(variable, true);
  configuration.AddField("%s", variableName != nullptr ? variableName : "");
  configuration.AddField("%s", "10");
  if (!s.Impresora->EnviarComando(configuration)) {
    Error();
    Sorn::Console::Print("Se ignora error para seguir operando.\n");
  }

  // Optional words, recognised only in this order.
  if (next < argc && SameWord(argv[next], "verbose")) ++next;
  if (next < argc && SameWord(argv[next], "force")) {
    ++next;
    if (next < argc) s.CurrentPrinterVersion.EngineVersion = argv[next++];
    if (next < argc && IsNumber(argv[next]))
      s.CurrentPrinterVersion.Protocol = Sorn::ASCII::FromDecimalUnsigned(argv[next++]);
  }

  if (!IsVersionSupported(s.CurrentPrinterVersion.EngineVersion)) {
    Sorn::Console::Print("Error: motor \"%s\" no soportado por esta versión\n"_cp437,
                         s.CurrentPrinterVersion.EngineVersion.c_str());
    return 5;
  }

  // From here on the console polls the waiting state itself.
  s.Impresora->ConfigurarEstadoEspera(false, nullptr);

  if (next < argc) {
    s.CommandsByGroup = Vexa::Test::GetGroupsOfCommands();
    std::string name = argv[next];
    if (!name.empty() && name[0] == '!') {
      name.erase(0, 1);
      s.IgnoreErrors = true;
    }
    s.ThereWereErrors = false;
    if (ReadMacro(name, true)) {
      Sorn::Console::Print("Secuencia en \"%s\" ejecutada con éxito %s.\n"_cp437, name.c_str(),
                           s.ThereWereErrors ? "parcial (hubo errores)" : "total");
      return 0;
    }
    Sorn::Console::Print("Error ejecutando secuencia en \"%s\".\n", name.c_str());
    return 1;
  }

  RunMenu();
  return 0;
}

}  // namespace VexaTest
