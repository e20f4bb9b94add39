// Commands per second of the packet protocol against an instant printer over loopback TCP, beside a
// bare socket ping-pong of the same bytes against the same printer: the floor that the protocol's
// own work (framing, reading through the event wrapper and the read-ahead, checking, splitting)
// adds to. The host's socket is the library's, opened and connected as the program does it; the
// printer keeps the system's coalescing of its small writes, as a printer's own stack may.
#include <vexa/trelk_packet_protocol.h>

#include "ratios.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sorn/network.h>

namespace {

constexpr char STX = 0x02, ETX = 0x03, ACK = 0x06, ESC = 0x1B, FS = 0x1C;
constexpr unsigned char COMMAND = 0x2A;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "packet protocol bench: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

void NoDelay(int fd) {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string WithChecksum(std::string packet) {
  unsigned sum = 0;
  for (char c : packet) sum += static_cast<unsigned char>(c);
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04x", sum & 0xFFFFu);
  return packet + digits;
}

// ACK and the answer to the frame numbered sequence: the two status words and one field.
std::string Reply(char sequence, char command) {
  std::string answer{STX, sequence, ESC, command, FS};
  answer += "0080";
  answer += FS;
  answer += "0600";
  answer += FS;
  answer += "1234567890";
  answer += ETX;
  return std::string(1, ACK) + WithChecksum(answer);
}

// A printer that answers every complete frame at once, in one write; acknowledgements from the
// host are read and passed over.
class InstantPrinter {
 public:
  InstantPrinter() {
    Listener = socket(AF_INET, SOCK_STREAM, 0);
    if (Listener < 0) Fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
    if (listen(Listener, 4) != 0) Fail("listen");
    socklen_t length = sizeof address;
    getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
    Port = ntohs(address.sin_port);
  }
  ~InstantPrinter() {
    if (Server.joinable()) Server.join();
    close(Listener);
  }

  unsigned short GetPort() const { return Port; }

  // Serves one connection on a thread until the host closes it.
  void ServeOne() {
    Server = std::thread([this] {
      const int fd = accept(Listener, nullptr, nullptr);
      if (fd < 0) Fail("accept");
      Serve(fd);
      close(fd);
    });
  }

 private:
  static void Serve(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (;;) {
        const std::size_t start = pending.find(STX);
        if (start == std::string::npos) {
          pending.clear();
          break;
        }
        const std::size_t end = pending.find(ETX, start);
        if (end == std::string::npos || pending.size() < end + 5) {
          pending.erase(0, start);
          break;
        }
        // Sequence and command sit after STX (and ESC).
        const std::string reply = Reply(pending[start + 1], pending[start + 3]);
        pending.erase(0, end + 5);
        if (write(fd, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
      }
    }
  }

  int Listener = -1;
  unsigned short Port = 0;
  std::thread Server;
};

// The same bytes as the protocol exchanges, written and read with plain system calls, each write
// sent at once.
void BarePingPong(benchmark::State& state) {
  InstantPrinter printer;
  printer.ServeOne();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(printer.GetPort());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("connect");
  NoDelay(fd);
  const std::string frame = WithChecksum(std::string{STX, ' ', ESC, static_cast<char>(COMMAND), ETX});
  const std::size_t replySize = Reply(' ', static_cast<char>(COMMAND)).size();
  char buffer[512];
  for (auto _ : state) {
    if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) Fail("write");
    std::size_t got = 0;
    while (got < replySize) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) Fail("read");
      got += static_cast<std::size_t>(n);
    }
    if (write(fd, &ACK, 1) != 1) Fail("write");
  }
  state.SetItemsProcessed(state.iterations());
  close(fd);
}
BENCHMARK(BarePingPong)->Unit(benchmark::kMicrosecond);

// One status query after another through the packet protocol over the library's TCP socket.
void PacketProtocol(benchmark::State& state) {
  InstantPrinter printer;
  printer.ServeOne();
  {
    auto* socket = new Sorn::StreamSocket;
    if (!socket->Open(0) || !socket->Connect(0x7F000001u, printer.GetPort(), 2000)) Fail("connect");
    Vexa::TrelkPacketProtocol protocol(true);
    protocol.SetDriver(socket, true);
    const Vexa::TrelkDataContainer query(COMMAND);
    for (auto _ : state) {
      if (!protocol.SendCommand(query)) Fail("SendCommand");
      benchmark::DoNotOptimize(protocol.GetAnswer());
    }
    state.SetItemsProcessed(state.iterations());
  }  // closing the socket ends the printer's thread
}
BENCHMARK(PacketProtocol)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return Bench::RunWithRatios(argc, argv, {{"PacketProtocol", "BarePingPong"}}); }
