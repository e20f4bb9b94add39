// The program over the packet protocol against a printer whose line is not clean: a sequence run
// from the command line completes, and no frame goes out more than twice; after a command that
// failed once its frame was out, the next one runs unless it is that same frame again.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vexa/test_structures.h>

#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::ENTER;
using ProgramTest::ESC;
using ProgramTest::Program;
using TestSupport::PrinterSim;

constexpr std::uint8_t ABRIR_CAJON_DINERO = 0x7B;  // "{"
constexpr std::uint8_t CONSULTAR_ESTADO = 0x2A;    // "*"
constexpr std::uint8_t IMPRIMIR_ITEM = 0x42;       // "B"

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

// A printer that runs every item it gets and answers it with its own audit index (1 for the first
// item it ran, and so on), and that garbles the answer to the first item six times: three times
// while the program waits for it (the command fails), three more while the next command collects
// what is left on the line. Args start the program on it.
class GarbledFirstItem {
  unsigned Ran = 0;  // on the printer's thread only; kept until the printer has stopped

 public:
  explicit GarbledFirstItem(const std::vector<std::string>& extra = {}) {
    Sim.GarbleAnswers(IMPRIMIR_ITEM, 6);
    Sim.SetObserver([this](const PrinterSim::Received& r) {
      if (r.Code == IMPRIMIR_ITEM && !r.Repeated) Sim.SetAnswer(IMPRIMIR_ITEM, {0, 0, {std::to_string(++Ran)}});
    });
    Args = {"ethernet", "127.0.0.1:" + std::to_string(Sim.ListenTcp())};
    Args.insert(Args.end(), extra.begin(), extra.end());
  }
  // The descriptions of the items the printer ran, in order.
  std::vector<std::string> Printed() const {
    std::vector<std::string> printed;
    for (const PrinterSim::Received& r : Sim.Commands())
      if (r.Code == IMPRIMIR_ITEM && !r.Repeated) printed.push_back(r.Fields.empty() ? "" : r.Fields[0]);
    return printed;
  }

  PrinterSim Sim;
  std::vector<std::string> Args;
};

// The answers-file line of an item answered with its audit index.
std::string ItemLine(const std::string& index) {
  const std::string fs(1, '\x1c');
  return std::string(1, static_cast<char>(IMPRIMIR_ITEM)) + fs + "0000" + fs + "0000" + fs + index + "\n";
}

// A sequence whose first item fails: another item after it runs and brings its own answer; the
// same item again is answered with the printer's stored answer and runs once.
TEST(PacketLine, AfterAFailedItemInASequenceOnlyTheSameItemKeepsItsNumber) {
  const struct {
    const char* Name;
    std::vector<std::string> Items;
    std::vector<std::string> Printed;
    std::string Answers;
  } cases[] = {
      {"other items", {"uno", "dos", "tres"}, {"uno", "dos", "tres"}, ItemLine("2") + ItemLine("3")},
      {"the same item again", {"uno", "uno", "dos"}, {"uno", "dos"}, ItemLine("1") + ItemLine("2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string lines;
    for (const std::string& item : c.Items) lines += std::string(1, static_cast<char>(IMPRIMIR_ITEM)) + "\x1c" + item + "\n";
    const ProgramTest::WorkFolder folder({{"s", lines}});
    GarbledFirstItem printer({"!s"});
    {
      Program p(printer.Args, folder.Options);
      EXPECT_EQ(0, p.Wait()) << p.Screen();
      EXPECT_TRUE(p.Expect("Se intentó esperar la respuesta 3 veces\n")) << p.Screen();
      EXPECT_TRUE(p.Expect("s@1: secuencia con error en comando ImprimirItem; se ignoran errores.\n")) << p.Screen();
      EXPECT_TRUE(p.Expect("Secuencia en \"s\" ejecutada con éxito parcial (hubo errores).\n")) << p.Screen();
      EXPECT_EQ(std::string::npos, p.Since().find("s@2:")) << p.Screen();
    }
    EXPECT_EQ(c.Printed, printer.Printed());
    EXPECT_EQ(c.Answers, folder.Read("answer"));
  }
}

// The same from the menu: the result block of the second item shows its own audit index, or the
// first item's stored one when it is that item again.
TEST(PacketLine, AfterAFailedItemFromTheMenuOnlyTheSameItemKeepsItsNumber) {
  const struct {
    const char* Name;
    std::string Second;
    std::vector<std::string> Printed;
    std::string Index;
  } cases[] = {
      {"another item", "dos", {"uno", "dos"}, "2"},
      {"the same item again", "uno", {"uno"}, "1"},
  };
  static const Vexa::Test::GroupsOfCommands groups = Vexa::Test::GetGroupsOfCommands();
  std::size_t prompts = 0;
  for (const auto& [group, commands] : groups)
    for (const auto& command : commands)
      if (command.Name == "ImprimirItem") prompts = command.FieldsIn.size();
  ASSERT_NE(prompts, 0u);
  const std::string back = "\nPresione una tecla para volver al menú de opciones.\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GarbledFirstItem printer;
    Program p(printer.Args);
    std::vector<std::string> blocks;
    for (const std::string& description : {std::string("uno"), c.Second}) {
      ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::Hex(ProgramTest::MenuCode("ImprimirItem", "6.20A")) + ENTER));
      // The description, then every other field left empty.
      for (std::size_t i = 0; i < prompts; ++i) ASSERT_TRUE(p.Answer(": ", (i == 0 ? description : "") + ENTER));
      ASSERT_TRUE(p.Expect("\nResultado:\n"));
      const std::size_t from = p.GetMark();
      ASSERT_TRUE(p.Expect(back));
      blocks.push_back(p.Screen().substr(from, p.GetMark() - from - back.size()));
      p.Type("x");
    }
    EXPECT_NE(std::string::npos, blocks[0].find("Se intentó esperar la respuesta 3 veces\n")) << blocks[0];
    EXPECT_EQ("\tEstado de impresora: OK\n\tEstado fiscal: OK\n\tRespuesta:\n\n\tIndice de auditoría electrónica  " +
                  c.Index + "\n",
              blocks[1]);
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
    EXPECT_EQ(c.Printed, printer.Printed());
  }
}

}  // namespace
