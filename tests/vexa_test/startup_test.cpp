// The program's command line and start-up, run as a process against the printer simulator: the
// information queries, the usage text, the connection failures with their exit codes, the
// start-up exchange over each transport, the engine check and the "force" words.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vexa/revision.h>

#include "support/printer_peer.h"
#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::ENTER;
using ProgramTest::ESC;
using ProgramTest::Program;
using TestSupport::CommandFrame;
using TestSupport::PrinterSim;

// A loopback port on which nothing listens.
std::string ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return std::to_string(ntohs(a.sin_port));
}

std::string UsageText() {
  const std::string p = VEXA_TEST_PROGRAM;
  return "Usage: " + p + " target [verbose] [force engine [protocol] ] [script]\n" +
         "       " + p + " version\n" +
         "       " + p + " revision\n" +
         "Targets:\n"
         "       xml ip port\n"
         "       json ip port\n"
         "       serial device speed\n"
         "       ethernet ip\n";
}

TEST(InformationQueries, AnswerWithoutAPrinter) {
  const std::string version = "Versión de protocolo: 2\n";
  const std::string revision = "Revisión de librería: " + std::to_string(Vexa::Revision) + "\n";
  const struct {
    std::string Word;
    std::string Output;
  } cases[] = {{"v", version}, {"Version", version}, {"verbose", version}, {"R", revision}, {"revision", revision}};
  // Neither needs a terminal.
  ProgramTest::Options noTerminal;
  noTerminal.NoTerminal = true;
  for (const auto& c : cases) {
    for (const ProgramTest::Options& options : {ProgramTest::Options{}, noTerminal}) {
      Program p({c.Word}, options);
      EXPECT_EQ(0, p.Wait()) << c.Word;
      EXPECT_EQ(c.Output, p.Screen()) << c.Word;
      EXPECT_EQ("", p.Errors()) << c.Word;
    }
  }
}

// The command line is read before the terminal is looked at: its faults show the usage text with
// or without one.
TEST(Usage, ShownForAMissingOrUnknownTargetAndAnEmptyHost) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"xml"}, {"q", "host"}, {"ethernet", ":"}, {"ethernet", ":::"}, {"ethernet", ""}, {"json", ""}, {"", "x"}};
  ProgramTest::Options noTerminal;
  noTerminal.NoTerminal = true;
  for (const auto& args : cases) {
    for (const ProgramTest::Options& options : {ProgramTest::Options{}, noTerminal}) {
      Program p(args, options);
      const std::string shown = (args.empty() ? "(none)" : args[0] + " " + (args.size() > 1 ? args[1] : "")) +
                                (options.NoTerminal ? " without a terminal" : "");
      EXPECT_EQ(1, p.Wait()) << shown;
      EXPECT_EQ(UsageText(), p.Errors()) << shown;
      EXPECT_EQ("", p.Screen()) << shown;
    }
  }
}

TEST(ConnectionFailures, EndWithTheirCodes) {
  PrinterSim sim;
  const std::string pty = sim.OpenPty();
  ASSERT_FALSE(pty.empty());
  const std::string closed = ClosedPort();
  const unsigned wrapped = static_cast<unsigned>(std::stoul(closed)) + 65536;
  const struct {
    std::vector<std::string> Args;
    int Code;
    std::string Errors;  // standard error exactly
  } cases[] = {
      {{"json", "127.0.0.1", closed}, 2, "http@127.0.0.1:" + closed + " (json): "},
      // The port is kept in 16 bits.
      {{"XML", "127.0.0.1", std::to_string(wrapped)}, 2, "http@127.0.0.1:" + closed + " (XML): "},
      {{"ethernet", "127.0.0.1:" + closed}, 3, "eth@127.0.0.1:" + closed + ": "},
      {{"ethernet", "127.0.0.1::" + closed}, 3, "eth@127.0.0.1::" + closed + ": "},
      // An address that does not resolve is a failure, not a connection to this machine.
      {{"ethernet", "256.1.1.1"}, 3, "eth@256.1.1.1: "},
      {{"serial", "/nonexistent/ttyQ"}, 3, "serial@/nonexistent/ttyQ:9600: "},
      // 14400 names a rate the platform lacks.
      {{"serial", pty, "14400"}, 3, "serial@" + pty + ":14400: Invalid baudrate\n"},
      {{"serial", pty, "12"}, 3, "serial@" + pty + ":12: Invalid baudrate\n"},
  };
  for (const auto& c : cases) {
    Program p(c.Args);
    EXPECT_EQ(c.Code, p.Wait()) << c.Errors;
    EXPECT_EQ(c.Errors, p.Errors());
    if (c.Errors.find("Invalid baudrate") == std::string::npos) {
      // The reason follows on standard output as "text: context".
      EXPECT_NE(std::string::npos, p.Screen().find(": ")) << c.Errors;
      EXPECT_EQ('\n', p.Screen().empty() ? '\0' : p.Screen().back()) << c.Errors;
    }
  }
  EXPECT_TRUE(sim.Commands().empty());
}

// A host name reaches the resolver as the system gave it (UTF-8 here), which the trace shows byte
// for byte (C3h A9h as the local set shows them: "+" and "®"); the failure names it as given.
TEST(ConnectionFailures, AHostNameReachesTheResolverAsGiven) {
  Program p({"json", "café.invalid", "80", "verbose"});
  EXPECT_EQ(2, p.Wait());
  EXPECT_EQ("http@café.invalid:80 (json): ", p.Errors());
  EXPECT_NE(std::string::npos, p.Screen().find("Connecting with caf+®.invalid:80...")) << p.Screen();
}

// The start-up exchange as the printer sees it, and the menu's header naming the connection.
TEST(StartUp, ExchangeOverEveryTransport) {
  const std::vector<std::string> timeout = {"TimeoutEnvioRespuestaEnEspera", "10"};
  for (const std::string transport : {"ethernet", "serial", "json", "xml"}) {
    PrinterSim sim;
    std::vector<std::string> args;
    std::string target;
    if (transport == "ethernet") {
      const std::string port = std::to_string(sim.ListenTcp());
      args = {"ethernet", "127.0.0.1:" + port};
      target = "eth@127.0.0.1:" + port;
    } else if (transport == "serial") {
      const std::string pty = sim.OpenPty();
      args = {"serial", pty, "115200"};
      target = "serial@" + pty + ":115200";
    } else {
      const std::string port = std::to_string(sim.ListenHttp(transport == "json"));
      args = {transport, "127.0.0.1", port};
      target = "http@127.0.0.1:" + port + " (" + transport + ")";
    }
    Program p(args);
    ASSERT_TRUE(p.Expect("Opción: ")) << transport << "\n" << p.Screen();
    EXPECT_EQ(0u, p.LastPage().find(target)) << transport;
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait()) << transport;

    const auto commands = sim.Executed();
    ASSERT_EQ(4u, commands.size()) << transport;
    if (transport == "ethernet" || transport == "serial") {
      // Sequence 33 is skipped between the two status queries.
      EXPECT_EQ(CommandFrame(32, 0x2A), commands[0].Raw) << transport;
      EXPECT_EQ(CommandFrame(34, 0x2A), commands[1].Raw) << transport;
      EXPECT_EQ(CommandFrame(35, 0x7F), commands[2].Raw) << transport;
      EXPECT_EQ(CommandFrame(36, 0xAD, timeout), commands[3].Raw) << transport;
    } else {
      const unsigned sequences[] = {1, 3, 4, 5};
      const unsigned codes[] = {0x2A, 0x2A, 0x7F, 0xAD};
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(codes[i], commands[i].Code) << transport << " " << i;
        EXPECT_EQ(sequences[i], commands[i].Sequence) << transport << " " << i;
      }
      EXPECT_EQ(timeout, commands[3].Fields) << transport;
    }
  }
}

// A printer whose HTTP answers come in chunks is driven as any other.
TEST(StartUp, ChunkedAnswersOverHttp) {
  for (const std::string format : {"json", "xml"}) {
    PrinterSim::Settings settings;
    settings.Chunked = true;
    PrinterSim sim(settings);
    Program p({format, "127.0.0.1", std::to_string(sim.ListenHttp(format == "json"))});
    ASSERT_TRUE(p.Expect("Opción: ")) << format << "\n" << p.Screen();
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait()) << format;
    EXPECT_EQ(4u, sim.Executed().size()) << format;
  }
}

// The outcomes of the start-up commands and the engine check, with their exit codes.
TEST(StartUp, OutcomesAndExitCodes) {
  const struct {
    const char* Name;
    std::string Engine;
    std::uint8_t Rejected;
    std::vector<std::string> Extra;
    int Code;
    std::string Output;  // on standard output
    std::size_t Commands;
  } cases[] = {
      {"status refused", "6.20A", 0x2A, {}, 3, "Comando rechazado [Tapa abierta]\n", 2},
      {"version refused", "6.20A", 0x7F, {}, 4, "Comando rechazado [Tapa abierta]\n", 3},
      {"unknown engine", "9.99Z", 0, {}, 5, "Error: motor \"9.99Z\" no soportado por esta versión\n", 4},
      {"forced unknown engine", "6.20A", 0, {"force", "1.00X"}, 5,
       "Error: motor \"1.00X\" no soportado por esta versión\n", 4},
      // The printer's bytes never drive the terminal.
      {"engine with control bytes", "6.20A\x1b[31m", 0, {}, 5,
       "Error: motor \"6.20A\\x1B[31m\" no soportado por esta versión\n", 4},
      // Taken whole: cut short at its NUL byte it would pass for a known engine.
      {"engine with a NUL byte", std::string("6.20A\0x", 7), 0, {}, 5,
       "Error: motor \"6.20A\\x00x\" no soportado por esta versión\n", 4},
  };
  for (const auto& c : cases) {
    PrinterSim::Settings settings;
    settings.Engine = c.Engine;
    PrinterSim sim(settings);
    if (c.Rejected != 0) sim.Reject(c.Rejected, "Tapa abierta");
    const std::string port = std::to_string(sim.ListenTcp());
    std::vector<std::string> args = {"ethernet", "127.0.0.1:" + port};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    Program p(args);
    EXPECT_EQ(c.Code, p.Wait()) << c.Name;
    const std::string& out = p.Screen();
    EXPECT_TRUE(out.size() >= c.Output.size() && out.compare(out.size() - c.Output.size(), c.Output.size(), c.Output) == 0)
        << c.Name << ": " << out;
    if (c.Code == 3) {
      EXPECT_EQ(0u, out.find("eth@127.0.0.1:" + port + ": ")) << c.Name;
    }
    EXPECT_EQ("", p.Errors()) << c.Name;
    // The status query of the second attempt and the last-error query count as well.
    std::size_t sent = 0;
    for (const auto& r : sim.Executed())
      if (r.Code != 0x2C) ++sent;
    EXPECT_EQ(c.Commands, sent) << c.Name;
  }
}

// The printer's brand and model in the menu's header: its control characters (NUL among them)
// show as \xNN and count as the columns they take.
TEST(StartUp, HeaderShowsThePrinterTextVisibly) {
  PrinterSim::Settings settings;
  settings.Brand = "Vexa\x1b]0;pwned\x07";
  settings.Model = std::string("SIM\x1b[2J\0Z", 9);
  PrinterSim sim(settings);
  Program p({"ethernet", "127.0.0.1:" + std::to_string(sim.ListenTcp())});
  ASSERT_TRUE(p.Expect("Opción: ")) << p.Screen();
  const std::string page = p.LastPage();
  const std::size_t separator = page.find(std::string(80, '-'));
  ASSERT_NE(std::string::npos, separator) << page;
  const std::string header = page.substr(0, separator);
  EXPECT_NE(std::string::npos, header.find("Vexa\\x1B]0;pwned\\x07 SIM\\x1B[2J\\x00Z")) << header;
  std::size_t columns = 0;
  for (const unsigned char c : header) columns += (c & 0xC0) != 0x80;
  EXPECT_EQ(80u, columns) << header;
  p.Type(ESC);
  EXPECT_EQ(0, p.Wait());
}

// A refused configuration is reported and start-up goes on to the menu.
TEST(StartUp, RefusedConfigurationIsIgnored) {
  PrinterSim sim;
  sim.Reject(0xAD, "Variable desconocida");
  Program p({"ethernet", "127.0.0.1:" + std::to_string(sim.ListenTcp())});
  ASSERT_TRUE(p.Expect("Comando rechazado [Variable desconocida]\nSe ignora error para seguir operando.\n"))
      << p.Screen();
  ASSERT_TRUE(p.Expect("Opción: "));
  p.Type(ESC);
  EXPECT_EQ(0, p.Wait());
}

// The optional words come in their order: "verbose", then "force" with an engine and a level.
TEST(StartUp, ForceSteersTheMenuAndFields) {
  PrinterSim sim;
  const std::string port = std::to_string(sim.ListenTcp());
  const struct {
    std::vector<std::string> Words;
    std::string Engine;
    bool AsksUser;  // the level-2 field "Usuario" of the mail configuration
  } cases[] = {
      {{}, "6.20A", true},
      {{"force"}, "6.20A", true},
      {{"verbose", "force", "6.71A"}, "6.71A", true},
      {{"force", "6.71A", "1"}, "6.71A", false},
      {{"FORCE", "6.80A", "0"}, "6.80A", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ethernet", "127.0.0.1:" + port};
    args.insert(args.end(), c.Words.begin(), c.Words.end());
    Program p(args);
    const std::string code = ProgramTest::Hex(ProgramTest::MenuCode("ConfigurarServidorCorreo", c.Engine));
    ASSERT_TRUE(p.Answer("Opción: ", code + ENTER)) << p.Screen();
    ASSERT_TRUE(p.Expect("Dirección IP del servidor SMTP: "));
    p.Type(ENTER);
    ASSERT_TRUE(p.Answer("Puerto del servidor SMTP <entre 0 y 999999> [25]: ", ENTER));
    ASSERT_TRUE(p.Answer("Dirección de e-mail adonde responder (ReplyTo): ", ENTER));
    if (c.AsksUser) {
      ASSERT_TRUE(p.Answer("Usuario del servidor SMTP: ", ESC));
    } else {
      ASSERT_TRUE(p.Expect("\nResultado:\n"));
      ASSERT_TRUE(p.Answer("Presione una tecla para volver al menú de opciones.", "x"));
    }
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
  }
}

// Without a terminal on standard input nobody could press Escape: the program ends before it
// sends anything, a sequence given or not.
TEST(StartUp, NoTerminalEndsBeforeAnythingIsSent) {
  PrinterSim sim;
  const std::string port = std::to_string(sim.ListenTcp());
  for (const std::string script : {"", "s"}) {
    const std::string folder = ProgramTest::MakeWorkDir();
    std::ofstream(folder + "/s", std::ios::binary) << "C\n..pause\nC\n";
    ProgramTest::Options options;
    options.Dir = folder;
    options.NoTerminal = true;
    std::vector<std::string> args = {"ethernet", "127.0.0.1:" + port};
    if (!script.empty()) args.push_back(script);
    {
      Program p(args, options);
      EXPECT_EQ(1, p.Wait()) << script;
      EXPECT_EQ("tcgetattr: ", p.Errors().substr(0, 11)) << script;
      EXPECT_EQ("", p.Screen()) << script;
    }
    EXPECT_TRUE(sim.Commands().empty()) << script;
    EXPECT_NE(0, ::access((folder + "/answer").c_str(), F_OK)) << script;
    std::system(("rm -rf '" + folder + "'").c_str());
  }
}

}  // namespace
