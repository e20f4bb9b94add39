// printer_sim: a well-behaved printer on a loopback TCP port, a pseudo-terminal or HTTP.
//
//   printer_sim tcp|pty|json|xml [options]
//     --port N            TCP port to listen on (default: one the system chooses)
//     --engine TEXT       engine version reported (default 6.20A)
//     --protocol N        protocol level reported (default 2)
//     --reject CODE[=TEXT]  reject the command, TEXT being its last-error description
//     --busy CODE=N       answer the command with the waiting state N times first
//     --dc2 CODE=N        send N DC2 bytes before the command's answer
//     --stray CODE=N      send N stray bytes before the ACK of the command's first frame
//     --garble CODE=N     send the answer to the command's first frame with a wrong checksum N times
//     --silent CODE       never answer the command
//     --chunked           HTTP answers in the chunked transfer coding
//     --until-eof         also end when standard input ends
// Codes are hexadecimal command bytes (2A or 0x2A).
//
// The first line written is where it serves: "tcp PORT", "pty PATH", "json PORT" or "xml PORT";
// then one line per command received. It ends on SIGINT, SIGTERM or SIGHUP (on Windows, which has
// no pseudo-terminals, when it is ended, or with --until-eof when standard input ends).
#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/printer_peer.h"
#include "support/printer_sim/printer_sim.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: printer_sim tcp|pty|json|xml [--port N] [--engine TEXT] [--protocol N]\n"
               "                  [--reject CODE[=TEXT]] [--busy CODE=N] [--dc2 CODE=N] [--stray CODE=N]\n"
               "                  [--garble CODE=N] [--silent CODE] [--chunked] [--until-eof]\n");
  std::exit(2);
}

std::uint8_t Code(const std::string& text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (end == text.c_str() || value > 0xFF) Usage();
  return static_cast<std::uint8_t>(value);
}

// "CODE=VALUE" split at the first "=".
std::pair<std::uint8_t, std::string> CodeAndValue(const std::string& text) {
  const std::size_t eq = text.find('=');
  return {Code(text.substr(0, eq)), eq == std::string::npos ? "" : text.substr(eq + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  const std::string mode = argv[1];
  TestSupport::PrinterSim::Settings settings;
  std::uint16_t port = 0;
  bool untilEof = false;
  struct Rule {
    std::string Option;
    std::string Value;
  };
  std::vector<Rule> rules;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--until-eof") {
      untilEof = true;
      continue;
    }
    if (option == "--chunked") {
      settings.Chunked = true;
      continue;
    }
    if (i + 1 >= argc) Usage();
    const std::string value = argv[++i];
    if (option == "--port")
      port = static_cast<std::uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
    else if (option == "--engine")
      settings.Engine = value;
    else if (option == "--protocol")
      settings.Protocol = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (option == "--reject" || option == "--busy" || option == "--dc2" || option == "--stray" ||
             option == "--garble" || option == "--silent")
      rules.push_back({option, value});
    else
      Usage();
  }

#if !defined(_WIN32)
  // Signals are taken by sigwait below; the serving threads inherit the blocked set.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
#endif

  TestSupport::PrinterSim sim(settings);
  for (const Rule& rule : rules) {
    const auto [code, value] = CodeAndValue(rule.Value);
    if (rule.Option == "--reject") sim.Reject(code, value.empty() ? "Comando rechazado por el simulador" : value);
    if (rule.Option == "--busy") sim.Busy(code, static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)));
    if (rule.Option == "--dc2") sim.SendDC2(code, static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)));
    if (rule.Option == "--stray") sim.StrayBytes(code, static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)));
    if (rule.Option == "--garble") sim.GarbleAnswers(code, static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)));
    if (rule.Option == "--silent") sim.Silent(code);
  }
  sim.SetObserver([](const TestSupport::PrinterSim::Received& r) {
    std::string fields;
    for (std::size_t i = 0; i < r.Fields.size(); ++i) fields += (i ? "|" : "") + r.Fields[i];
    std::printf("<< %02X [%u]%s %s\n", static_cast<unsigned>(r.Code), r.Sequence, r.Repeated ? " again" : "",
                TestSupport::Visible(fields).c_str());
    std::fflush(stdout);
  });

  if (mode == "tcp") {
    port = sim.ListenTcp(port);
    if (port == 0) return 1;
    std::printf("tcp %u\n", static_cast<unsigned>(port));
#if !defined(_WIN32)
  } else if (mode == "pty") {
    const std::string path = sim.OpenPty();
    if (path.empty()) return 1;
    std::printf("pty %s\n", path.c_str());
#endif
  } else if (mode == "json" || mode == "xml") {
    port = sim.ListenHttp(mode == "json", port);
    if (port == 0) return 1;
    std::printf("%s %u\n", mode.c_str(), static_cast<unsigned>(port));
  } else {
    Usage();
  }
  std::fflush(stdout);

#if defined(_WIN32)
  if (untilEof) {
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
  } else {
    ::Sleep(INFINITE);
  }
#else
  if (untilEof) {
    // Standard input's end is one more way to stop: a thread waits for it and raises SIGTERM.
    std::thread([] {
      char c;
      while (::read(STDIN_FILENO, &c, 1) > 0) {
      }
      ::kill(::getpid(), SIGTERM);
    }).detach();
  }
  int signal = 0;
  sigwait(&ending, &signal);
#endif
  sim.Stop();
  return 0;
}
