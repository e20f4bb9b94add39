// File names as the operator gives them, on a UTF-8 terminal: typed at a prompt, completed with TAB,
// given on the command line or written in an include line, a name means the file that every other
// tool shows under it (its UTF-8 name on the disk), and the program shows it as it was given. A file
// the program makes under a typed name gets that UTF-8 name.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::ENTER;
using ProgramTest::Files;
using ProgramTest::Program;
using ProgramTest::WorkFolder;
using TestSupport::PrinterSim;

// ConsultarSubtotal: a command the start-up never sends.
constexpr std::uint8_t SUBTOTAL = 0x43;
const std::string CMD(1, static_cast<char>(SUBTOTAL));
const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // What the terminal speaks; the program itself reads no locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    Port = std::to_string(Sim.ListenTcp());
    Sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});
  }
  std::vector<std::string> Args(const std::string& script = "") const {
    std::vector<std::string> args = {"ethernet", "127.0.0.1:" + Port};
    if (!script.empty()) args.push_back(script);
    return args;
  }
  std::size_t Sent() const {
    std::size_t n = 0;
    for (const auto& r : Sim.Executed()) n += r.Code == SUBTOTAL;
    return n;
  }

  PrinterSim Sim;
  std::string Port;
};

// Typed whole or completed with TAB at the "Archivo:" prompt of option S: the file runs, the
// completion shows the name as every tool does, and so do the messages. An included name runs its
// file whether an editor wrote it (UTF-8) or it is in the local set (as the program's own files
// hold text).
TEST_F(FileNamesTest, TypedOrCompletedAtThePromptRunsTheFileShownAsGiven) {
  const WorkFolder folder(Files{{"café ñ.seq", CMD + "\n"},
                                {"lst/café ñ.seq", CMD + "\n"},
                                {"lst/año.seq", CMD + "\n"},
                                {"lst/incluye", "..include año.seq\n..include a\xA4o.seq\n"}});
  const struct {
    const char* what;
    std::string keys;       // typed at "Archivo: "
    std::string completed;  // shown on the prompt's line once TAB has done its work; "" when no TAB
    std::string shown;      // the name in the run's messages
    std::size_t sent;
  } cases[] = {
      {"typed", "café ñ.seq", "", "café ñ.seq", 1},
      {"completed", "caf\t", "café ñ.seq", "café ñ.seq", 1},
      {"completed in a folder", "lst/caf\t", "lst/café ñ.seq", "lst/café ñ.seq", 1},
      {"included", "lst/incluye", "", "lst/incluye", 2},
  };
  Program p(Args(), folder.Options);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Sent();
    ASSERT_TRUE(p.Answer("Opción: ", "S" + ENTER));
    ASSERT_TRUE(p.Answer("Archivo: ", c.keys));
    if (!c.completed.empty()) {
      ASSERT_TRUE(p.Expect(c.completed.substr(c.completed.find("caf") + 3))) << p.Since();
    }
    p.Type(ENTER);
    ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
    ASSERT_TRUE(p.Answer("Ignorar errores: S", ENTER));
    ASSERT_TRUE(p.Answer("Secuencia en \"" + c.shown + "\" ejecutada con éxito total.\n" + BACK, "x")) << p.Since();
    EXPECT_EQ(c.sent, Sent() - before);
  }
  EXPECT_EQ(std::string::npos, p.Screen().find("no encontrado")) << p.Screen();
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
}

// Given on the command line: the file runs, and the messages show its name as given; an include
// line names its file the same way. A name with a character that the local set lacks names no file.
TEST_F(FileNamesTest, GivenOnTheCommandLineRunsTheFileShownAsGiven) {
  const struct {
    const char* what;
    std::string script;
    int exit;
    std::size_t sent;
    std::vector<std::string> shown;
  } cases[] = {
      {"a name with accents", "café ñ.seq", 0, 1, {"Secuencia en \"café ñ.seq\" ejecutada con éxito total.\n"}},
      {"ignoring errors", "!café ñ.seq", 0, 1, {"Secuencia en \"café ñ.seq\" ejecutada con éxito total.\n"}},
      {"an include",
       "incluye ñ",
       0,
       1,
       {"*** Ejecución de archivo incluido \"año.seq\" ***\n",
        "*** Inclusión de archivo \"año.seq\" finalizada con éxito ***\n",
        "Secuencia en \"incluye ñ\" ejecutada con éxito total.\n"}},
      {"a character the local set lacks", "€.seq", 1, 0, {"Archivo de secuencia \"?.seq\" no encontrado.\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WorkFolder folder(
        Files{{"café ñ.seq", CMD + "\n"}, {"año.seq", CMD + "\n"}, {"incluye ñ", "..include año.seq\n"}, {"€.seq", CMD + "\n"}});
    const std::size_t before = Sent();
    Program p(Args(c.script), folder.Options);
    EXPECT_EQ(c.exit, p.Wait()) << p.Screen();
    for (const std::string& text : c.shown) EXPECT_TRUE(p.Expect(text)) << text << "\n" << p.Screen();
    EXPECT_EQ(c.sent, Sent() - before);
  }
}

// A recording and the operations log made under typed names get those names on the disk in UTF-8,
// never the local bytes that every other tool would show garbled; the recording plays back under
// its typed name, and the log takes what it sends.
TEST_F(FileNamesTest, FilesMadeUnderATypedNameHaveItOnTheDisk) {
  const WorkFolder folder;
  const std::string subtotal = ProgramTest::Hex(ProgramTest::MenuCode("ConsultarSubtotal", "6.20A"));
  Program p(Args(), folder.Options);
  ASSERT_TRUE(p.Answer("Opción: ", "L" + ENTER));
  ASSERT_TRUE(p.Answer("Archivo: ", "registro ñ.log" + ENTER));
  ASSERT_TRUE(p.Answer("Las operaciones serán registradas en el archivo \"registro ñ.log\".\n" + BACK, "x"));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"));
  ASSERT_TRUE(p.Answer("Opción: ", subtotal + ENTER));
  ASSERT_TRUE(p.Answer("Impresión del subtotal <TAB para opciones> [NoImprimeSubtotal]: ", "ImprimeSubtotal" + ENTER));
  ASSERT_TRUE(p.Answer("Uso de display de cliente <TAB para opciones> [DisplayNo]: ", "DisplaySi" + ENTER));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Archivo: ", "grabación ñ.seq" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia grabada en \"grabación ñ.seq\".\n" + BACK, "x"));
  EXPECT_EQ(CMD + "\x1cImprimeSubtotal\x1c" + "DisplaySi\n", folder.Read("grabación ñ.seq"));
  ASSERT_TRUE(p.Answer("Opción: ", "S" + ENTER));
  ASSERT_TRUE(p.Answer("Archivo: ", "grabación ñ.seq" + ENTER));
  ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
  ASSERT_TRUE(p.Answer("Ignorar errores: S", ENTER));
  ASSERT_TRUE(p.Answer("Secuencia en \"grabación ñ.seq\" ejecutada con éxito total.\n" + BACK, "x"));
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ(1u, Sent());
  EXPECT_FALSE(folder.Read("registro ñ.log").empty());
  EXPECT_FALSE(folder.Has("grabaci\xA2n \xA4.seq"));
  EXPECT_FALSE(folder.Has("registro \xA4.log"));
}

}  // namespace
