// Commands per second of the HTTP protocol against a printer on loopback that answers at once,
// JSON and XML, beside the floor: a bare connect, send, receive and close of the same bytes. The
// protocol object is created, connected and configured as the program does it; the printer keeps
// the system's coalescing of its small writes, as a printer's own stack may. Then the status of an
// answer as the printer interface reads it, beside the packet protocol's.
#include "ratios.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include <vexa/trelk_http_protocol.h>
#include <vexa/trelk_packet_protocol.h>
#include <vexa/argentina/impresora_fiscal.h>

namespace {

const char* const JSON_ANSWER =
    R"({"ConsultarEstado": {"Estado": {"Impresora": [], "Fiscal": ["MemoriaFiscalInicializada"]}, )"
    R"("EstadoAuxiliar": [], "EstadoInterno": "3", "NumeroUltimoComprobante": "41"}})";
const char* const XML_ANSWER =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarEstado><Estado><Impresora type=\"list\"/>"
    "<Fiscal type=\"list\"><Fiscal>MemoriaFiscalInicializada</Fiscal></Fiscal></Estado>"
    "<EstadoInterno>3</EstadoInterno><NumeroUltimoComprobante>41</NumeroUltimoComprobante></ConsultarEstado>";

std::string Response(const std::string& body, const char* type) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Answers every request (headers up to the empty line, then Content-Length bytes) with one
// response, then waits for the client to close first.
class InstantPrinter {
 public:
  explicit InstantPrinter(std::string response) : Answer(std::move(response)) {
    Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(Listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(Listener, 128) != 0) std::abort();
    socklen_t n = sizeof a;
    ::getsockname(Listener, reinterpret_cast<sockaddr*>(&a), &n);
    ListenPort = ntohs(a.sin_port);
    Runner = std::thread([this] { Serve(); });
  }
  ~InstantPrinter() {
    Stop = true;
    Runner.join();
    ::close(Listener);
  }
  unsigned Port() const { return ListenPort; }

 private:
  void Serve() {
    while (!Stop) {
      pollfd p{Listener, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string in;
      char buffer[4096];
      std::size_t need = std::string::npos;
      while (need == std::string::npos || in.size() < need) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        in.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = in.find("\n\n");
        if (need == std::string::npos && end != std::string::npos) {
          const std::size_t at = in.find("Content-Length: ");
          need = end + 2 + (at != std::string::npos ? std::strtoul(in.c_str() + at + 16, nullptr, 10) : 0);
        }
      }
      if (!in.empty()) {
        (void)!::write(fd, Answer.data(), Answer.size());
        ::shutdown(fd, SHUT_WR);
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
      }
      ::close(fd);
    }
  }

  std::string Answer;
  int Listener = -1;
  unsigned ListenPort = 0;
  std::atomic<bool> Stop{false};
  std::thread Runner;
};

void HttpCommand(benchmark::State& state, Vexa::TrelkHTTPProtocol::Formats format) {
  const bool xml = format == Vexa::TrelkHTTPProtocol::XML;
  InstantPrinter printer(Response(xml ? XML_ANSWER : JSON_ANSWER, xml ? "text/xml" : "application/json"));
  Vexa::TrelkHTTPProtocol protocol(format);
  if (!protocol.Connect("127.0.0.1", printer.Port(), 3000)) {
    state.SkipWithError("no connection");
    return;
  }
  Vexa::TrelkDataContainer command(0x2A);
  command.AddField("%s", "0");
  for (auto _ : state) {
    protocol.Configure(3, 60000);
    if (!protocol.SendCommand(command)) {
      state.SkipWithError("command failed");
      break;
    }
  }
  state.counters["commands_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

// The same bytes without the protocol: connect, write the request, read the response, close.
void BareExchange(benchmark::State& state, bool xml) {
  const std::string response = Response(xml ? XML_ANSWER : JSON_ANSWER, xml ? "text/xml" : "application/json");
  InstantPrinter printer(response);
  const std::string body = xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConsultarEstado>\n\t<Secuencia>1</Secuencia>"
                                 "\n\t<CodigoComprobante>0</CodigoComprobante>\n</ConsultarEstado>"
                               : "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1,\n\t\t\"CodigoComprobante\": "
                                 "\"0\"\n\t}\n}";
  const std::string request = std::string("POST /fiscal.") + (xml ? "xml" : "json") +
                              " HTTP/1.1\nUser-Agent: VEXA HTTP Client\nHost: 127.0.0.1\nAccept: */*\nContent-Type: " +
                              (xml ? "text/xml" : "application/json") + "\nContent-Length: " +
                              std::to_string(body.size()) + "\n\n" + body;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(printer.Port()));
  char buffer[4096];
  for (auto _ : state) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      state.SkipWithError("no connection");
      break;
    }
    (void)!::write(fd, request.data(), request.size());
    std::size_t got = 0;
    while (got < response.size()) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(got);
  }
  state.counters["commands_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

// The interface reads the status of every answer, and the program again for its answers line: 1,000
// reads per iteration of an HTTP answer's status, beside the packet protocol's, which are the words
// as the packet carried them. An HTTP answer's words are worked out once, as its sets are read, so
// reading them costs what it costs over the packet protocol (it used to copy both sets and look
// sixteen bit names up in each, some 2,600 instructions a read).
void AnswerStatus(benchmark::State& state, int format) {
  const bool packet = format < 0;
  const bool xml = format == Vexa::TrelkHTTPProtocol::XML;
  InstantPrinter printer(Response(xml ? XML_ANSWER : JSON_ANSWER, xml ? "text/xml" : "application/json"));
  Vexa::TrelkHTTPProtocol http(xml ? Vexa::TrelkHTTPProtocol::XML : Vexa::TrelkHTTPProtocol::JSON);
  Vexa::TrelkPacketProtocol words(true);
  Vexa::TrelkProtocol& protocol = packet ? static_cast<Vexa::TrelkProtocol&>(words) : http;
  Vexa::TrelkDataContainer command(0x2A);
  command.AddField("%s", "0");
  if (!packet && (!http.Connect("127.0.0.1", printer.Port(), 3000) || !http.SendCommand(command))) {
    state.SkipWithError("no answer");
    return;
  }
  Vexa::Argentina::RG3561::ImpresoraFiscalBasica interface(protocol);
  Vexa::Argentina::InterfazImpresoraFiscal::Estados status;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (!interface.GetLastStatus(status)) state.SkipWithError("no status");
      benchmark::DoNotOptimize(status);
    }
  }
}

BENCHMARK_CAPTURE(HttpCommand, json, Vexa::TrelkHTTPProtocol::JSON)->UseRealTime();
BENCHMARK_CAPTURE(BareExchange, json, false)->UseRealTime();
BENCHMARK_CAPTURE(HttpCommand, xml, Vexa::TrelkHTTPProtocol::XML)->UseRealTime();
BENCHMARK_CAPTURE(BareExchange, xml, true)->UseRealTime();
BENCHMARK_CAPTURE(AnswerStatus, json, Vexa::TrelkHTTPProtocol::JSON)->UseRealTime();
BENCHMARK_CAPTURE(AnswerStatus, xml, Vexa::TrelkHTTPProtocol::XML)->UseRealTime();
BENCHMARK_CAPTURE(AnswerStatus, packet, -1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return Bench::RunWithRatios(argc, argv,
                              {{"HttpCommand/json", "BareExchange/json"},
                               {"HttpCommand/xml", "BareExchange/xml"},
                               {"AnswerStatus/json", "AnswerStatus/packet"},
                               {"AnswerStatus/xml", "AnswerStatus/packet"}});
}
