// The program over the packet protocol against a printer whose line is not clean: a sequence run
// from the command line completes, and no frame goes out more than twice.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::Program;
using TestSupport::PrinterSim;

constexpr std::uint8_t ABRIR_CAJON_DINERO = 0x7B;  // "{"
constexpr std::uint8_t CONSULTAR_ESTADO = 0x2A;    // "*"

// Three stray bytes before the ACK of AbrirCajonDinero, then two status queries: a frame written
// again for each stray byte would be answered again, and the stale answers would fail the queries.
TEST(PacketLine, StrayBytesBeforeAnAckFailNoCommand) {
  const struct {
    const char* Name;
    bool Serial;
  } links[] = {{"TCP", false}, {"serial line", true}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.Name);
    PrinterSim sim;
    sim.StrayBytes(ABRIR_CAJON_DINERO, 3);
    std::vector<std::string> args;
    if (link.Serial) {
      const std::string pty = sim.OpenPty();
      ASSERT_FALSE(pty.empty());
      args = {"serial", pty, "115200"};
    } else {
      const std::uint16_t port = sim.ListenTcp();
      ASSERT_NE(port, 0);
      args = {"ethernet", "127.0.0.1:" + std::to_string(port)};
    }
    const std::string dir = ProgramTest::MakeWorkDir();
    std::ofstream(dir + "/s", std::ios::binary) << "{\n*\n*\n";
    args.push_back("s");
    {
      ProgramTest::Options options;
      options.Dir = dir;
      Program p(args, options);
      EXPECT_EQ(0, p.Wait()) << p.Screen();
      EXPECT_TRUE(p.Expect("Secuencia en \"s\" ejecutada con éxito total.\n")) << p.Screen();
    }
    std::system(("rm -rf '" + dir + "'").c_str());

    // After the start-up's commands: the three of the sequence, each frame at most twice.
    std::vector<std::uint8_t> codes;
    std::map<unsigned, unsigned> written;
    for (const PrinterSim::Received& r : sim.Commands()) {
      if (!r.Repeated) codes.push_back(r.Code);
      ++written[r.Sequence];
    }
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(codes.end() - 3, codes.end()),
              (std::vector<std::uint8_t>{ABRIR_CAJON_DINERO, CONSULTAR_ESTADO, CONSULTAR_ESTADO}));
    for (const auto& [sequence, times] : written) EXPECT_LE(times, 2u) << "frame " << sequence;
  }
}

}  // namespace
