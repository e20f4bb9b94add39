// Ends from outside during a request run from the command line: two end signals back to back,
// whatever the moment, leave no temporary file, a whole answers document or none, and the terminal
// as it was. (One signal at a chosen moment: answer_files_test.)
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::Files;
using ProgramTest::Program;
using ProgramTest::WorkFolder;
using TestSupport::PrinterSim;

// Two end signals back to back, at any moment of a request run (a supervisor repeating its signal;
// a kill to the process and then to its group): the first cleans up and ends the program as the
// signal would, and the second never cuts that short. Whatever the moment, no temporary file stays,
// an answers document is whole, and the terminal has its settings back. The moments are drawn,
// with a fixed seed, over the length of an undisturbed run from the printer's last start-up
// command on, and the second signal follows the first by up to GAP: as long as the program takes
// to wake up and start handling the first.
TEST(EndSignals, RepeatedEndsLeaveNothingBehind) {
  constexpr std::uint8_t BLOCK = 0xA7;  // ObtenerSiguienteBloqueAuditoria: its answer field 1 is the block
  constexpr std::size_t STARTUP = 4;
  constexpr int RUNS = 20;  // of each pair
  constexpr long long GAP = 50;  // microseconds
  const struct {
    const char* Name;
    int First, Second;
    bool Group;  // the second goes to the program's process group
  } pairs[] = {
      {"SIGTERM twice", SIGTERM, SIGTERM, false},
      {"SIGTERM to the process and its group", SIGTERM, SIGTERM, true},
      {"SIGINT twice", SIGINT, SIGINT, false},
      {"SIGINT to the process and its group", SIGINT, SIGINT, true},
      {"SIGQUIT, then SIGTERM", SIGQUIT, SIGTERM, false},
  };
  const rlimit noCore{0, 0};
  ASSERT_EQ(0, ::setrlimit(RLIMIT_CORE, &noCore));
  PrinterSim sim;
  sim.SetAnswer(BLOCK, {0, 0, {"1", std::string(2000, 'b')}});
  const std::string port = std::to_string(sim.ListenTcp());
  const Files request = {
      {"req.json", R"({"Pedido": {"Comandos": ["beginloop", {"className": "ObtenerSiguienteBloqueAuditoria"}, )"
                   R"("endloop 10"]}})"}};
  const std::vector<std::string> args = {"ethernet", "127.0.0.1:" + port, "req.json"};
  using Clock = std::chrono::steady_clock;
  using Micro = std::chrono::microseconds;
  // One run, during(p, start) called once the start-up is over: its exit status and length.
  const auto run = [&](const WorkFolder& folder, auto during) {
    const std::size_t before = sim.Executed().size();
    Program p(args, folder.Options);
    EXPECT_TRUE(sim.WaitCommands(before + STARTUP, TestSupport::PtyProcess::WAIT_MS));
    const Clock::time_point start = Clock::now();
    during(p, start);
    const int status = p.Wait();
    const termios now = p.Settings();
    EXPECT_EQ(p.Initial().c_lflag, now.c_lflag);
    EXPECT_EQ(p.Initial().c_cc[VMIN], now.c_cc[VMIN]);
    EXPECT_EQ(p.Initial().c_cc[VTIME], now.c_cc[VTIME]);
    return std::make_pair(status, static_cast<long long>(std::chrono::duration_cast<Micro>(Clock::now() - start).count()));
  };
  // The shortest of three, so that one slowed down by the machine does not draw moments past the
  // end of most runs.
  long long length = 0;
  for (int i = 0; i < 3; ++i) {
    const WorkFolder folder(request);
    const auto [status, took] = run(folder, [](Program&, Clock::time_point) {});
    ASSERT_EQ(0, status);
    ASSERT_TRUE(folder.Has("answer.json"));
    length = i == 0 ? took : std::min(length, took);
  }
  std::mt19937 random(20261215);
  std::uniform_int_distribution<long long> moments(0, length);
  std::uniform_int_distribution<long long> gaps(0, GAP);
  int ended = 0;
  for (const auto& pair : pairs) {
    for (int i = 0; i < RUNS; ++i) {
      const Micro moment(moments(random));
      const Micro gap(gaps(random));
      SCOPED_TRACE(std::string(pair.Name) + " at " + std::to_string(moment.count()) + " us, " +
                   std::to_string(gap.count()) + " us apart");
      const WorkFolder folder(request);
      const auto [status, took] = run(folder, [&](Program& p, Clock::time_point start) {
        p.WaitUntil([&] { return Clock::now() >= start + moment; });
        ::kill(p.Pid(), pair.First);
        // Too short to sleep for.
        for (const Clock::time_point second = Clock::now() + gap; Clock::now() < second;) {
        }
        ::kill(pair.Group ? -p.Pid() : p.Pid(), pair.Second);
      });
      EXPECT_TRUE(status == 0 || status == 128 + pair.First || status == 128 + pair.Second) << status;
      ended += status != 0;
      EXPECT_FALSE(folder.Has("command.fromjson"));
      EXPECT_FALSE(folder.Has("answer.json.tmp"));
      if (folder.Has("answer.json")) {
        const std::string document = folder.Read("answer.json");
        EXPECT_EQ('}', document.empty() ? '\0' : document.back()) << "a whole document";
      }
    }
  }
  EXPECT_GT(ended, 0) << "no pair came before the end of its run";
}

}  // namespace
