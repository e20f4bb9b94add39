// The program as it runs unattended: vexa_test, started on a pseudo-terminal as an operator would,
// runs a sequence file of N commands against the printer simulator (printer_sim's core, serving
// from this process) over TCP and over a pseudo-terminal (the program's serial target). Per run: wall time and the peak resident memory of the
// vexa_test process. The cost per command is the run's time less that of a run of an empty
// sequence (start-up and exit), divided by N. The reference, measured after every run in the same
// process, is a libmodbus TCP round trip: a client reading 10 holding registers from a libmodbus
// server on loopback.
//
//   unattended_run_bench [--runs R] [--sizes N,N,...] [--program PATH]
#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <vexa/test_structures.h>

#include "support/printer_sim/printer_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "unattended run bench: %s\n", what.c_str());
  std::exit(1);
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---------------------------------------------------------------------------------------------
// The sequence: tickets of a status query, an opening, five items, a subtotal, a payment and a
// closing, each command with its fields filled from the catalogue's examples.

std::string CommandLine(const Vexa::Test::Command& command, unsigned char code) {
  std::vector<std::string> fields;
  for (const Vexa::Test::FieldIn& field : command.FieldsIn) {
    if (field.Order >= fields.size()) fields.resize(field.Order + 1);
    fields[field.Order] = !field.Example.empty() ? field.Example : field.Default;
  }
  std::string line(1, static_cast<char>(code));
  for (const std::string& value : fields) line += '\x1c' + value;
  return line + '\n';
}

std::vector<std::string> Ticket() {
  static const std::pair<const char*, unsigned char> steps[] = {
      {"ConsultarEstado", 0x2A}, {"AbrirDocumento", 0x40},    {"ImprimirItem", 0x42}, {"ImprimirItem", 0x42},
      {"ImprimirItem", 0x42},    {"ImprimirItem", 0x42},      {"ImprimirItem", 0x42}, {"ConsultarSubtotal", 0x43},
      {"ImprimirPago", 0x44},    {"CerrarDocumento", 0x45}};
  const Vexa::Test::GroupsOfCommands catalogue = Vexa::Test::GetGroupsOfCommands();
  auto find = [&](const char* name) -> const Vexa::Test::Command& {
    for (const auto& [group, commands] : catalogue)
      for (const Vexa::Test::Command& c : commands)
        if (c.Name == name) return c;
    Fail(std::string("no ") + name + " in the catalogue");
  };
  std::vector<std::string> lines;
  for (const auto& [name, code] : steps) lines.push_back(CommandLine(find(name), code));
  return lines;
}

std::string WriteSequence(const std::string& dir, unsigned n) {
  static const std::vector<std::string> ticket = Ticket();
  const std::string path = dir + "/sequence-" + std::to_string(n);
  std::ofstream out(path, std::ios::binary);
  for (unsigned i = 0; i < n; ++i) out << ticket[i % ticket.size()];
  if (!out) Fail("cannot write " + path);
  return path;
}

// ---------------------------------------------------------------------------------------------
// vexa_test on a pseudo-terminal of 80 x 24; its screen is read as fast as it comes and dropped.

struct Run {
  double Wall = 0;      // seconds, start to end
  double Cpu = 0;       // seconds of processor time of the program, user and system
  long PeakKB = 0;      // the process's peak resident set
  int Status = 0;
  std::string Tail;     // the last of the screen, to show when the run fails
};

Run RunProgram(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 24;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) Fail("openpty");
  Run run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    close(master);
    setsid();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(slave);
    if (chdir(dir.c_str()) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has closed the terminal
    run.Tail.append(buffer, static_cast<std::size_t>(n));
    if (run.Tail.size() > 4096) run.Tail.erase(0, run.Tail.size() - 2048);
  }
  rusage usage{};
  if (wait4(pid, &run.Status, 0, &usage) != pid) Fail("wait4");
  run.Wall = Seconds(start);
  run.Cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.PeakKB = usage.ru_maxrss;
  close(master);
  return run;
}

// Starts every run from a process forked before this one grows. A child's peak memory counts the
// pages it inherits at fork, and this process's simulators keep every command they received.
class Launcher {
 public:
  Launcher() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) Fail("socketpair");
    Pid = fork();
    if (Pid < 0) Fail("fork");
    if (Pid == 0) {
      close(fds[0]);
      Channel = fds[1];
      // A request: the folder, then the words of the command line, each ended by NUL.
      for (std::string request; Receive(request);) {
        std::vector<std::string> words;
        for (std::size_t at = 0; at < request.size(); at = request.find('\0', at) + 1) words.emplace_back(request.c_str() + at);
        const Run run = RunProgram(words[0], {words.begin() + 1, words.end()});
        const Result result{run.Wall, run.Cpu, run.PeakKB, run.Status};
        if (!Send(std::string(reinterpret_cast<const char*>(&result), sizeof result) + run.Tail)) break;
      }
      _exit(0);
    }
    close(fds[1]);
    Channel = fds[0];
  }
  ~Launcher() {
    close(Channel);
    waitpid(Pid, nullptr, 0);
  }

  Run Start(const std::string& dir, const std::vector<std::string>& args) {
    std::string request = dir + '\0';
    for (const std::string& a : args) request += a + '\0';
    std::string answer;
    if (!Send(request) || !Receive(answer) || answer.size() < sizeof(Result)) Fail("launcher");
    Result result;
    std::memcpy(&result, answer.data(), sizeof result);
    return Run{result.Wall, result.Cpu, result.PeakKB, result.Status, answer.substr(sizeof result)};
  }

 private:
  struct Result {
    double Wall, Cpu;
    long PeakKB;
    int Status;
  };

  // Messages are a length, then the bytes.
  bool Send(const std::string& message) {
    const std::uint32_t n = static_cast<std::uint32_t>(message.size());
    return WriteAll(&n, sizeof n) && WriteAll(message.data(), n);
  }
  bool Receive(std::string& message) {
    std::uint32_t n = 0;
    if (!ReadAll(&n, sizeof n)) return false;
    message.resize(n);
    return ReadAll(message.data(), n);
  }
  bool WriteAll(const void* data, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t k = write(Channel, static_cast<const char*>(data) + done, n - done);
      if (k <= 0) return false;
      done += static_cast<std::size_t>(k);
    }
    return true;
  }
  bool ReadAll(void* data, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t k = read(Channel, static_cast<char*>(data) + done, n - done);
      if (k <= 0) return false;
      done += static_cast<std::size_t>(k);
    }
    return true;
  }

  pid_t Pid = -1;
  int Channel = -1;
};

// Medians of wall and processor time, and the highest peak.
struct Summary {
  double Wall = 0;
  double Cpu = 0;
  long PeakKB = 0;
};

Summary Summarise(const std::vector<Run>& runs) {
  std::vector<double> wall, cpu;
  Summary s;
  for (const Run& r : runs) {
    wall.push_back(r.Wall);
    cpu.push_back(r.Cpu);
    s.PeakKB = std::max(s.PeakKB, r.PeakKB);
  }
  s.Wall = Median(wall);
  s.Cpu = Median(cpu);
  return s;
}

// ---------------------------------------------------------------------------------------------
// The reference: libmodbus on both ends of a loopback connection.

class ModbusServer {
 public:
  ModbusServer() : Context(modbus_new_tcp("127.0.0.1", 0)), Registers(modbus_mapping_new(0, 0, 100, 0)) {
    if (Context == nullptr || Registers == nullptr) Fail("libmodbus server");
    Listener = modbus_tcp_listen(Context, 1);
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (Listener < 0 || getsockname(Listener, reinterpret_cast<sockaddr*>(&a), &n) != 0) Fail("modbus listen");
    Port = ntohs(a.sin_port);
    Server = std::thread([this] {
      if (modbus_tcp_accept(Context, &Listener) < 0) return;
      std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
      for (int got; (got = modbus_receive(Context, query)) >= 0;)
        if (got > 0) modbus_reply(Context, query, got, Registers);
    });
  }
  ~ModbusServer() {
    Server.join();
    close(Listener);
    modbus_close(Context);
    modbus_free(Context);
    modbus_mapping_free(Registers);
  }
  int GetPort() const { return Port; }

 private:
  modbus_t* Context;
  modbus_mapping_t* Registers;
  int Listener = -1;
  int Port = 0;
  std::thread Server;
};

// Seconds per request over count requests; the server ends when the client closes.
double ModbusRoundTrip(unsigned count) {
  ModbusServer server;
  modbus_t* client = modbus_new_tcp("127.0.0.1", server.GetPort());
  if (client == nullptr || modbus_connect(client) != 0) Fail("modbus connect");
  std::uint16_t registers[10];
  const Clock::time_point start = Clock::now();
  for (unsigned i = 0; i < count; ++i)
    if (modbus_read_registers(client, 0, 10, registers) != 10) Fail("modbus read");
  const double seconds = Seconds(start) / count;
  modbus_close(client);
  modbus_free(client);
  return seconds;
}

// ---------------------------------------------------------------------------------------------

struct Target {
  const char* Name;
  // Starts serving on the simulator and answers the program's target words.
  std::function<std::vector<std::string>(TestSupport::PrinterSim&)> Serve;
};

const Target TARGETS[] = {
    {"tcp", [](TestSupport::PrinterSim& sim) {
       const unsigned port = sim.ListenTcp();
       if (port == 0) Fail("printer_sim tcp");
       return std::vector<std::string>{"ethernet", "127.0.0.1:" + std::to_string(port)};
     }},
    {"pty", [](TestSupport::PrinterSim& sim) {
       const std::string path = sim.OpenPty();
       if (path.empty()) Fail("printer_sim pty");
       return std::vector<std::string>{"serial", path};
     }},
};

// One run against a fresh printer (so that its log of commands starts empty).
Run RunSequence(Launcher& launcher, const std::string& program, const Target& target, const std::string& dir,
                const std::string& file) {
  TestSupport::PrinterSim sim;
  std::vector<std::string> args{program};
  for (std::string& word : target.Serve(sim)) args.push_back(std::move(word));
  args.push_back(file);
  Run run = launcher.Start(dir, args);
  if (!WIFEXITED(run.Status) || WEXITSTATUS(run.Status) != 0)
    Fail(std::string(target.Name) + " run of " + file + " failed; its screen ended with:\n" + run.Tail);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  Launcher launcher;
  unsigned runs = 3;
  // 0 first: the empty run that the others are measured from.
  std::vector<unsigned> sizes = {0, 1000, 10000, 100000};
  std::string program = VEXA_TEST_PROGRAM;
  const char* usage = "usage: unattended_run_bench [--runs R] [--sizes N,N,...] [--program PATH]";
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 == argc) Fail(usage);
    if (option == "--runs") {
      runs = static_cast<unsigned>(std::max(1l, std::strtol(argv[i + 1], nullptr, 10)));
    } else if (option == "--sizes") {
      sizes = {0};
      for (const char* p = argv[i + 1]; *p != '\0'; p += *p == ',') {
        char* end = nullptr;
        sizes.push_back(static_cast<unsigned>(std::strtoul(p, &end, 10)));
        if (end == p) Fail("bad --sizes");
        p = end;
      }
    } else if (option == "--program") {
      program = argv[i + 1];
    } else {
      Fail(usage);
    }
  }
  char pattern[] = "/tmp/unattended-run-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr) Fail("mkdtemp");
  constexpr unsigned MODBUS_REQUESTS = 10000;

  std::printf("vexa_test running a sequence unattended against printer_sim, beside a libmodbus TCP round trip\n"
              "(medians of %u runs; per command: (run - empty run) / N; CPU: the program's, user + system)\n\n",
              runs);
  std::printf("%-6s %7s %9s %11s %11s %12s %13s %8s\n", "target", "N", "run s", "us/command", "CPU us/cmd",
              "peak RSS KB", "libmodbus us", "ratio");
  for (const Target& target : TARGETS) {
    Summary base;
    for (unsigned n : sizes) {
      const std::string file = WriteSequence(dir, n);
      std::vector<Run> measured;
      std::vector<double> modbus;
      for (unsigned r = 0; r < runs; ++r) {
        measured.push_back(RunSequence(launcher, program, target, dir, file));
        if (n != 0) modbus.push_back(ModbusRoundTrip(MODBUS_REQUESTS));
      }
      const Summary run = Summarise(measured);
      if (n == 0) {
        base = run;
        std::printf("%-6s %7u %9.3f %11s %11s %12ld\n", target.Name, n, run.Wall, "-", "-", run.PeakKB);
        continue;
      }
      const double perCommand = (run.Wall - base.Wall) / n;
      const double reference = Median(modbus);
      std::printf("%-6s %7u %9.3f %11.1f %11.1f %12ld %13.1f %7.2fx\n", target.Name, n, run.Wall, perCommand * 1e6,
                  (run.Cpu - base.Cpu) / n * 1e6, run.PeakKB, reference * 1e6, perCommand / reference);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
