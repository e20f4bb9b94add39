// The HTTP protocol's receive side: a status line, headers and an answer document, served by a
// loopback listener that answers every request with the fuzzed bytes and closes.
//
// Input: one byte of options (format and character set), one byte choosing the command, then the
// bytes of the answer.
#include "fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include <vexa/trelk_http_protocol.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace {

namespace RG = Vexa::Argentina::RG3561;

constexpr Sorn::ASCII::Charsets CHARSETS[] = {Sorn::ASCII::CP437, Sorn::ASCII::UTF8, Sorn::ASCII::LATIN1};

// Answers each connection that sends a request with the current answer, then closes its side
// and reads the rest of the request until the client closes. A connection that closes before
// sending anything (the protocol's trial connection) gets nothing.
class Printer {
 public:
  Printer() {
    signal(SIGPIPE, SIG_IGN);
    Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(Listener, 8) != 0 || getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      Fuzz::Fail("no loopback listener");
    Port = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  void SetAnswer(std::string_view answer) {
    std::lock_guard<std::mutex> lock(Mutex);
    Answer.assign(answer.data(), answer.size());
  }
  unsigned GetPort() const { return Port; }

 private:
  void Serve() {
    for (;;) {
      const int peer = accept(Listener, nullptr, nullptr);
      if (peer < 0) continue;
      char buffer[4096];
      if (recv(peer, buffer, sizeof buffer, 0) > 0) Send(peer);
      shutdown(peer, SHUT_WR);
      while (recv(peer, buffer, sizeof buffer, 0) > 0) {
      }
      close(peer);
    }
  }

  // From the answer itself, under the lock: a copy freed after the input's run has ended would
  // look like a leak to libFuzzer, which would then scan the heap after every input.
  void Send(int peer) {
    std::lock_guard<std::mutex> lock(Mutex);
    for (std::size_t at = 0; at < Answer.size();) {
      const ssize_t n = send(peer, Answer.data() + at, Answer.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }

  int Listener;
  unsigned Port;
  std::mutex Mutex;
  std::string Answer;
};

Vexa::TrelkHTTPProtocol* Connected(Vexa::TrelkHTTPProtocol::Formats format, const Printer& printer) {
  auto* protocol = new Vexa::TrelkHTTPProtocol(format);
  if (!protocol->Connect("127.0.0.1", printer.GetPort(), 3000)) Fuzz::Fail("no connection to the loopback printer");
  protocol->Configure(1, 60000);
  return protocol;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  static Printer printer;
  std::string_view bytes = Fuzz::Bytes(data, size);
  const unsigned char options = bytes.size() > 0 ? bytes[0] : 0;
  const unsigned char choice = bytes.size() > 1 ? bytes[1] : 0;
  bytes.remove_prefix(bytes.size() < 2 ? bytes.size() : 2);
  printer.SetAnswer(bytes);

  const auto commands = RG::ListaComandos();
  Vexa::TrelkDataContainer command(
      static_cast<Vexa::TrelkDataContainer::Byte>(commands[choice % commands.size()].Comando));
  command.SetEncoding(CHARSETS[(options >> 1) % 3]);
  // One protocol per format for the whole run, as the program keeps one for all its commands:
  // a trial connection per input would fill the ports with closed connections.
  static Vexa::TrelkHTTPProtocol* protocols[] = {Connected(Vexa::TrelkHTTPProtocol::XML, printer),
                                                 Connected(Vexa::TrelkHTTPProtocol::JSON, printer)};
  Vexa::TrelkHTTPProtocol& protocol = *protocols[options & 1];
  protocol.SetNextSequence(1);
  if (protocol.SendCommand(command)) {
    // What a caller reads of an accepted answer.
    const Vexa::TrelkDataContainer& answer = protocol.GetAnswer();
    for (unsigned i = 0; i < answer.GetNumberOfFields(); ++i) answer.GetField(i);
    Vexa::TrelkHTTPProtocol::StringStatus status;
    for (const char* name : {"Impresora", "Fiscal"}) {
      if (!protocol.GetStringStatusByName(name, status)) continue;
      for (const char* bit = status.GetFirst(); bit != nullptr; bit = status.GetNext())
        Fuzz::Expect(status.Test(bit), "a status set lacks a name it lists");
    }
  }
  return 0;
}
