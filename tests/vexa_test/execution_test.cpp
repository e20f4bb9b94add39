// Commands chosen from the menu of the running program, against the printer simulator: field entry
// with hints, defaults, completion and history, the frame the printer receives, the result block,
// the waiting state, cancellation with Escape, rejection, and the mail password kept secret.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sorn/ascii.h>
#include <vexa/test_structures.h>

#include "support/printer_peer.h"
#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::BACKSPACE;
using ProgramTest::ENTER;
using ProgramTest::ESC;
using ProgramTest::Hex;
using ProgramTest::MenuCode;
using ProgramTest::ObservedProgram;
using ProgramTest::Program;
using ProgramTest::TAB;
using TestSupport::PrinterSim;

constexpr const char* BACK_TO_MENU = "\nPresione una tecla para volver al menú de opciones.\n";
// The waiting state's prompt at the menu.
const std::string WAITING_PROMPT =
    "\nPresione una tecla para verificar manualmente si el estado de espera persiste, o \"A\" para pasar a "
    "modo automático.\n";

const Vexa::Test::Command& Catalogued(const std::string& name) {
  static const Vexa::Test::GroupsOfCommands groups = Vexa::Test::GetGroupsOfCommands();
  for (const auto& [group, commands] : groups)
    for (const auto& c : commands)
      if (c.Name == name) return c;
  static const Vexa::Test::Command none;
  ADD_FAILURE() << name;
  return none;
}

// The answer lines of a result block: each caption padded to the longest, two blanks, each value
// aligned right to the longest.
std::string AnswerLines(const std::vector<std::pair<std::string, std::string>>& shown) {
  // Columns, not bytes: an accented letter is two bytes on the terminal and one column.
  auto columns = [](const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::size_t caption = 0;
  std::size_t value = 0;
  for (const auto& [c, v] : shown) {
    caption = std::max(caption, columns(c));
    value = std::max(value, columns(v));
  }
  std::string lines;
  for (const auto& [c, v] : shown)
    lines += "\t" + c + std::string(caption - columns(c), ' ') + "  " + std::string(value - columns(v), ' ') + v + "\n";
  return lines;
}

// The catalogue's captions, as the terminal shows them.
std::string Utf8(const std::string& local) {
  std::string out(2 * local.size() + 1, '\0');
  out.resize(Sorn::ASCII::ToUTF8(local.c_str(), out.data(), static_cast<unsigned>(out.size())));
  return out;
}

class ExecutionTest : public ::testing::Test {
 protected:
  void SetUp() override { Port = std::to_string(Sim.ListenTcp()); }
  std::vector<std::string> Args(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"ethernet", "127.0.0.1:" + Port};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  // Chooses the command at the menu.
  static bool Choose(Program& p, const std::string& name, const std::string& engine = "6.20A") {
    return p.Answer("Opción: ", Hex(MenuCode(name, engine)) + ENTER);
  }
  // The result block of the last command: from its heading to the wait for a key.
  static std::string ResultBlock(Program& p) {
    if (!p.Expect("\nResultado:\n")) return "(no result)";
    const std::size_t from = p.GetMark();
    if (!p.Expect(BACK_TO_MENU)) return "(no end)";
    return p.Screen().substr(from, p.GetMark() - from - std::string(BACK_TO_MENU).size());
  }
  static void Leave(Program& p) {
    p.Type("x");
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
  }

  PrinterSim Sim;
  std::string Port;
};

// Enumeration fields completed with TAB, the frame the printer receives, and the result block with
// the status texts and the answer fields that the printer's protocol level shows.
TEST_F(ExecutionTest, CompletedFieldsAndResultBlock) {
  const std::vector<std::string> values = {"3", "150.00", "21.00", "0.00", "0.00", "0.00", "0.00", "0.01"};
  Sim.SetAnswer(0x43, {0x0030, 0x1000, values});
  for (const unsigned level : {2u, 0u}) {
    Program p(Args(level == 2 ? std::vector<std::string>{} : std::vector<std::string>{"force", "6.20A", "0"}));
    ASSERT_TRUE(Choose(p, "ConsultarSubtotal"));
    ASSERT_TRUE(p.Expect("\nConsultarSubtotal - Consulta de subtotal\n\n"));
    ASSERT_TRUE(p.Answer("Impresión del subtotal <TAB para opciones> [NoImprimeSubtotal]: ", "Imp" + TAB));
    ASSERT_TRUE(p.Expect(": ImprimeSubtotal"));
    p.Type(ENTER);
    ASSERT_TRUE(p.Answer("Uso de display de cliente <TAB para opciones> [DisplayNo]: ", "displays" + TAB));
    ASSERT_TRUE(p.Expect(": DisplaySi"));
    p.Type(ENTER);

    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& f : Catalogued("ConsultarSubtotal").FieldsOut)
      if (f.Protocol <= level) shown.emplace_back(Utf8(f.Description), values[f.Order]);
    EXPECT_EQ("\tEstado de impresora: Falta papel en auditoría; Falta papel\n"
              "\tEstado fiscal: Comprobante fiscal abierto\n"
              "\tRespuesta:\n\n" +
                  AnswerLines(shown),
              ResultBlock(p))
        << "level " << level;
    const auto received = Sim.Commands().back();
    EXPECT_EQ(0x43, received.Code);
    EXPECT_EQ((std::vector<std::string>{"ImprimeSubtotal", "DisplaySi"}), received.Fields);
    Leave(p);
  }
}

// A bit field's options at TAB: every bit of the word, the unnamed ones as empty candidates; the names
// complete one after another, each followed by a blank.
TEST_F(ExecutionTest, BitFieldOptionsAtTab) {
  Program p(Args());
  ASSERT_TRUE(Choose(p, "ImprimirTextoFiscal"));
  ASSERT_TRUE(p.Answer("Atributos del texto <TAB para opciones>: ", TAB));
  ASSERT_TRUE(p.Expect("\n\nBorradoTexto DobleAncho Centrado Negrita     \n\n"));
  p.Type("neg" + TAB);
  ASSERT_TRUE(p.Expect(": Negrita "));
  p.Type("c" + TAB);
  ASSERT_TRUE(p.Expect(": Negrita Centrado "));
  p.Type(ENTER);
  ASSERT_TRUE(p.Answer("Texto Fiscal a imprimir: ", "t" + ENTER));
  ASSERT_TRUE(p.Answer("Modo Display <TAB para opciones> [DisplayNo]: ", ENTER));
  ASSERT_TRUE(p.Expect(BACK_TO_MENU));
  EXPECT_EQ((std::vector<std::string>{"Negrita Centrado", "t", ""}), Sim.Commands().back().Fields);
  Leave(p);
}

// Hints by the kind of field, defaults shown but never sent, and each prompt's own history, kept
// across runs in the history file.
TEST_F(ExecutionTest, HintsDefaultsAndHistory) {
  const std::string folder = ProgramTest::MakeWorkDir();
  ProgramTest::Options options;
  options.Dir = folder;
  {
    Program p(Args(), options);
    ASSERT_TRUE(Choose(p, "CerrarDocumento"));
    ASSERT_TRUE(p.Answer("Cantidad de copias <entre 0 y 99> [0]: ", ENTER));
    ASSERT_TRUE(p.Answer("Dirección de correo electrónico: ", "cliente@example.com" + ENTER));
    ASSERT_TRUE(p.Expect(BACK_TO_MENU));
    EXPECT_EQ((std::vector<std::string>{"", "cliente@example.com"}), Sim.Commands().back().Fields);
    p.Type("x");
    ASSERT_TRUE(Choose(p, "ConfigurarFechaHora"));
    ASSERT_TRUE(p.Answer("Nueva fecha (aammdd) <AAMMDD>: ", "240229" + ENTER));
    ASSERT_TRUE(p.Answer("Nueva hora (hhmmss) <HHMMSS>: ", "235959" + ENTER));
    ASSERT_TRUE(p.Expect(BACK_TO_MENU));
    EXPECT_EQ((std::vector<std::string>{"240229", "235959"}), Sim.Commands().back().Fields);
    Leave(p);
  }
  const std::string history = ProgramTest::ReadFile(folder + "/vexa_test.hst");
  EXPECT_NE(std::string::npos, history.find("cliente@example.com")) << history;
  EXPECT_NE(std::string::npos, history.find("240229")) << history;
  {
    // Arrow Up recalls the earlier answer to the same prompt, and the code typed at the menu.
    Program p(Args(), options);
    ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ARROW_UP + ProgramTest::ARROW_UP + ENTER));
    ASSERT_TRUE(p.Expect("\nCerrarDocumento - "));
    ASSERT_TRUE(p.Answer("Cantidad de copias <entre 0 y 99> [0]: ", "2" + ENTER));
    ASSERT_TRUE(p.Answer("Dirección de correo electrónico: ", ProgramTest::ARROW_UP + ENTER));
    ASSERT_TRUE(p.Expect(BACK_TO_MENU));
    EXPECT_EQ((std::vector<std::string>{"2", "cliente@example.com"}), Sim.Commands().back().Fields);
    Leave(p);
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

// Escape at a field prompt returns to the menu at once: nothing is sent, no key is awaited.
TEST_F(ExecutionTest, EscapeLeavesFieldEntry) {
  Program p(Args());
  ASSERT_TRUE(p.Expect("Opción: "));
  const std::size_t before = Sim.Commands().size();
  p.Type(Hex(MenuCode("CerrarDocumento", "6.20A")) + ENTER);
  ASSERT_TRUE(p.Answer("Cantidad de copias <entre 0 y 99> [0]: ", "1" + ENTER));
  ASSERT_TRUE(p.Answer("Dirección de correo electrónico: ", ESC));
  ASSERT_TRUE(p.Answer("Opción: ", ESC));
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ(before, Sim.Commands().size());
  EXPECT_EQ(std::string::npos, p.Screen().find("Resultado"));
}

// An X report's answer fields: "X", then 1 to 14.
std::vector<std::string> XReport() {
  std::vector<std::string> values = {"X"};
  for (int i = 1; i <= 14; ++i) values.push_back(std::to_string(i));
  return values;
}

// The answer lines of an X report: the fields of no layout and of its own.
std::vector<std::pair<std::string, std::string>> XReportShown(const std::vector<std::string>& values) {
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& f : Catalogued("CerrarJornadaFiscal").FieldsOut)
    if (f.ConditionValue.empty() || f.ConditionValue == "ReporteX")
      shown.emplace_back(Utf8(f.Description), f.Order == 0 ? "ReporteX" : values[f.Order]);
  return shown;
}

// The answer fields of one layout: CerrarJornadaFiscal's field 0 selects which follow.
TEST_F(ExecutionTest, AnswerLayoutChosenByFieldZero) {
  const std::vector<std::string> values = XReport();
  Sim.SetAnswer(0x39, {0, 0, values});
  Program p(Args());
  ASSERT_TRUE(Choose(p, "CerrarJornadaFiscal"));
  ASSERT_TRUE(p.Answer("Reporte Z/X <TAB para opciones>: ", "ReporteX" + ENTER));
  const auto shown = XReportShown(values);
  ASSERT_EQ(15u, shown.size());
  EXPECT_EQ("\tEstado de impresora: OK\n\tEstado fiscal: OK\n\tRespuesta:\n\n" + AnswerLines(shown), ResultBlock(p));
  EXPECT_EQ((std::vector<std::string>{"ReporteX"}), Sim.Commands().back().Fields);
  Leave(p);
}

// A rejected command shows only the error, with the printer's own description.
TEST_F(ExecutionTest, RejectedCommandShowsTheDescription) {
  Sim.Reject(0x59, "Fecha fuera de rango");
  Program p(Args());
  ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
  const std::string block = ResultBlock(p);
  EXPECT_EQ(0u, block.find("\t")) << block;
  EXPECT_NE(std::string::npos, block.find(": Comando rechazado [Fecha fuera de rango]\n")) << block;
  EXPECT_EQ(std::string::npos, block.find("Estado de impresora")) << block;
  EXPECT_EQ(0x2C, Sim.Commands().back().Code);
  Leave(p);
}

// DC2 bytes while the printer works are shown as progress on one line before the result.
TEST_F(ExecutionTest, BusyProgressBeforeTheResult) {
  Sim.SendDC2(0x59, 3);
  Program p(Args());
  ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
  ASSERT_TRUE(p.Expect(" Impresora ocupada... Impresora ocupada... Impresora ocupada...\nResultado:\n"))
      << p.Since();
  Leave(p);
}

// The waiting state over each protocol: queried once per key, automatically after "a", until the
// first command's answer arrives; Escape at the prompt gives up.
TEST_F(ExecutionTest, WaitingStatePolled) {
  for (const std::string transport : {"ethernet", "json"}) {
    PrinterSim sim;
    sim.Busy(0x59, 3);
    sim.SetAnswer(0x59, {0, 0, {"240305", "101500"}});
    const std::string port = std::to_string(transport == "json" ? sim.ListenHttp(true) : sim.ListenTcp());
    Program p(transport == "json" ? std::vector<std::string>{"json", "127.0.0.1", port}
                                  : std::vector<std::string>{"ethernet", "127.0.0.1:" + port});
    const std::string& prompt = WAITING_PROMPT;
    const std::string waiting = "\tControlador en espera.\n\tEstado de impresora: OK\n\tEstado fiscal: OK\n"
                                "\tNo hay campos de respuesta.\n";
    ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
    ASSERT_TRUE(p.Expect("\nResultado:\n" + waiting + prompt)) << transport << p.Since();
    p.Type("x");
    ASSERT_TRUE(p.Expect("\nResultado:\n" + waiting + prompt)) << transport << p.Since();
    p.Type("a");
    // The query goes out at once, and the next one without asking.
    ASSERT_TRUE(p.Expect("\nResultado:\n" + waiting + "\nResultado:\n")) << transport << p.Since();
    const std::size_t from = p.GetMark();
    ASSERT_TRUE(p.Expect(BACK_TO_MENU)) << transport;
    const std::string last = p.Screen().substr(from, p.GetMark() - from - std::string(BACK_TO_MENU).size());
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& f : Catalogued("ConsultarFechaHora").FieldsOut)
      shown.emplace_back(Utf8(f.Description), f.Order == 0 ? "240305" : "101500");
    EXPECT_EQ("\tEstado de impresora: OK\n\tEstado fiscal: OK\n"
              "\tEspera terminada.\n\tRespuesta original a Consultar fecha y hora:\n\n" +
                  AnswerLines(shown),
              last)
        << transport;
    std::vector<unsigned> codes;
    for (const auto& r : sim.Executed()) codes.push_back(r.Code);
    EXPECT_EQ((std::vector<unsigned>{0x2A, 0x2A, 0x7F, 0xAD, 0x59, 0xA1, 0xA1, 0xA1}), codes) << transport;

    // The last command is the one that waited, not the query; Escape at the prompt gives the wait
    // up.
    p.Type("x");
    ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
    ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
    ASSERT_TRUE(p.Answer(prompt, ESC)) << transport << p.Since();
    ASSERT_TRUE(p.Expect("Operación cancelada por el usuario.\nRepeticiones canceladas por error en iteración 1." +
                         std::string(BACK_TO_MENU)));
    EXPECT_EQ(0x59, sim.Commands().back().Code) << transport;
    Leave(p);
  }
}

// Escape while a command is in transit aborts it; the failure shows under the result heading.
TEST_F(ExecutionTest, EscapeCancelsACommandInTransit) {
  for (const std::string transport : {"ethernet", "xml"}) {
    PrinterSim sim;
    sim.Silent(0x59);
    const std::string port = std::to_string(transport == "xml" ? sim.ListenHttp(false) : sim.ListenTcp());
    Program p(transport == "xml" ? std::vector<std::string>{"xml", "127.0.0.1", port}
                                 : std::vector<std::string>{"ethernet", "127.0.0.1:" + port});
    ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
    ASSERT_TRUE(sim.WaitCommands(5, TestSupport::PtyProcess::WAIT_MS));
    p.Type(ESC);
    ASSERT_TRUE(p.Expect("\n[Cancelación de usuario detectada]\n")) << transport;
    const std::string block = ResultBlock(p);
    EXPECT_NE(std::string::npos, block.find("Operación abortada")) << transport << block;
    EXPECT_EQ(std::string::npos, block.find("Estado de impresora")) << block;
    Leave(p);
  }
}

// Nothing printed waits behind the printer: the command's title shows before its frame reaches the
// printer, and a command's result before the next command's frame does. The printer stamps the
// screen as each frame arrives, so the order on the screen is the order of the events.
TEST_F(ExecutionTest, OutputNeverWaitsBehindThePrinter) {
  constexpr std::uint8_t FECHA_HORA = 0x59;
  Sim.SetAnswer(FECHA_HORA, {0, 0, {"240305", "101500"}});
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& f : Catalogued("ConsultarFechaHora").FieldsOut)
    shown.emplace_back(Utf8(f.Description), f.Order == 0 ? "240305" : "101500");
  const std::string title = "\nConsultarFechaHora - Consultar fecha y hora\n\n";
  const std::string block = "\nResultado:\n\tEstado de impresora: OK\n\tEstado fiscal: OK\n\tRespuesta:\n\n" +
                            AnswerLines(shown);

  const std::string folder = ProgramTest::MakeWorkDir();
  std::ofstream(folder + "/s", std::ios::binary) << "Y\nY\n";
  ProgramTest::Options options;
  options.Dir = folder;
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "menu" : "sequence");
    // Observed from its start: a sequence sends its first frame at once.
    ObservedProgram observed;
    unsigned arrived = 0;
    Sim.SetObserver([&](const PrinterSim::Received& r) {
      if (r.Code == FECHA_HORA) observed->Stamp("<frame " + std::to_string(++arrived) + ">");
    });
    Program& p = observed.Start(menu ? Args() : Args({"s"}), options);
    if (menu) {
      ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
      ASSERT_TRUE(p.Expect("<frame 1>"));
      EXPECT_NE(std::string::npos, p.Screen().find(title + "<frame 1>")) << p.Screen();
      ASSERT_TRUE(p.Expect(block));
      ASSERT_TRUE(p.Answer(BACK_TO_MENU, "x"));
      ASSERT_TRUE(p.Answer("Opción: ", ESC));
      EXPECT_EQ(0, p.Wait());
    } else {
      EXPECT_EQ(0, p.Wait());
      EXPECT_NE(std::string::npos, p.Screen().find(title + "<frame 1>" + block + title + "<frame 2>" + block))
          << p.Screen();
    }
    Sim.SetObserver(nullptr);
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

// The mail password: asterisks on the screen, never in the history file, masked when listed in an
// answer; the printer gets it as typed.
TEST_F(ExecutionTest, MailPasswordKeptSecret) {
  const std::string folder = ProgramTest::MakeWorkDir();
  ProgramTest::Options options;
  options.Dir = folder;
  Sim.SetAnswer(0xB3, {0, 0, {"192.0.2.25", "25", "ventas@example.com", "facturacion@example.com", "Qu13tR1ver"}});
  {
    Program p(Args(), options);
    ASSERT_TRUE(Choose(p, "ConfigurarServidorCorreo"));
    ASSERT_TRUE(p.Answer("Dirección IP del servidor SMTP: ", "192.0.2.25" + ENTER));
    ASSERT_TRUE(p.Answer("Puerto del servidor SMTP <entre 0 y 999999> [25]: ", ENTER));
    ASSERT_TRUE(p.Answer("Dirección de e-mail adonde responder (ReplyTo): ", ENTER));
    ASSERT_TRUE(p.Answer("Usuario del servidor SMTP: ", "facturacion" + ENTER));
    ASSERT_TRUE(p.Answer("Clave del servidor SMTP: ", "Qu13tR1verX" + BACKSPACE));
    ASSERT_TRUE(p.Expect("Clave del servidor SMTP: ***********"));
    ASSERT_TRUE(p.Expect("Clave del servidor SMTP: **********"));
    // Arrow Up brings back no earlier secret.
    p.Type(ProgramTest::ARROW_UP + ENTER);
    ASSERT_TRUE(p.Expect(BACK_TO_MENU));
    EXPECT_EQ((std::vector<std::string>{"192.0.2.25", "", "", "facturacion", "Qu13tR1ver"}), Sim.Commands().back().Fields);
    p.Type("x");
    ASSERT_TRUE(Choose(p, "ConsultarConfiguracionServidorCorreo"));
    const std::string block = ResultBlock(p);
    EXPECT_NE(std::string::npos, block.find("********\n")) << block;
    EXPECT_NE(std::string::npos, block.find("facturacion@example.com\n")) << block;
    // One that begins with a NUL byte is no empty password: masked all the same.
    Sim.SetAnswer(0xB3, {0, 0, {"192.0.2.25", "25", "", "", std::string("\0Qu13tR1ver", 11)}});
    p.Type("x");
    ASSERT_TRUE(Choose(p, "ConsultarConfiguracionServidorCorreo"));
    const std::string again = ResultBlock(p);
    EXPECT_NE(std::string::npos, again.find("********\n")) << again;
    Leave(p);
    EXPECT_EQ(std::string::npos, p.Screen().find("Qu13tR1ver"));
  }
  const std::string history = ProgramTest::ReadFile(folder + "/vexa_test.hst");
  EXPECT_NE(std::string::npos, history.find("facturacion")) << history;
  EXPECT_EQ(std::string::npos, history.find("Qu13tR1ver")) << history;
  EXPECT_EQ(std::string::npos, history.find("Clave")) << history;
  std::system(("rm -rf '" + folder + "'").c_str());
}

// The mail settings' answer out of its shape (a status word not of four hexadecimal digits, or a
// field missing) no longer says which field holds the password: every field is masked. In its shape
// only the password is. An ordinary command's answer out of its shape shows as it came.
TEST_F(ExecutionTest, AMailAnswerOutOfShapeShowsNoField) {
  constexpr std::uint8_t MAIL = 0xB3, DATE = 0x59;
  const std::string password = "Zq7kXw2pRv";
  const std::string ip = "192.0.2.25", port = "2525", from = "ventas@example.com", user = "facturacion@example.com";
  const std::vector<std::string> settings = {ip, port, from, user, password};
  const std::vector<std::string> masked(settings.size(), "********");
  const struct {
    const char* Name;
    PrinterSim::Answer Answer;
    std::vector<std::string> Shown;  // none: the answer has no field
  } cases[] = {
      {"in its shape", {0, 0, settings}, {ip, port, from, user, "********"}},
      {"its status words lost", {0, 0, settings, true}, masked},
      {"its status words and first fields lost", {0, 0, {user, password}, true}, {}},
      {"a field lost", {0, 0, {ip, port, user, password}}, masked},
      // A field more at the end makes up for the field count, not for the word.
      {"its fiscal word lost, a field more", {0, 0, {"0000", ip, port, from, user, password, "x"}, true}, masked},
      {"its printer word lost, a field more", {0, 0, {ip, "0000", port, from, user, password, "x"}, true}, masked},
  };
  const auto& captions = Catalogued("ConsultarConfiguracionServidorCorreo").FieldsOut;
  Program p(Args());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Sim.SetAnswer(MAIL, c.Answer);
    ASSERT_TRUE(Choose(p, "ConsultarConfiguracionServidorCorreo"));
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& f : captions)
      if (!c.Shown.empty()) shown.emplace_back(Utf8(f.Description), c.Shown[f.Order]);
    const std::string block = ResultBlock(p);
    EXPECT_NE(std::string::npos,
              block.find(shown.empty() ? "\tNo hay campos de respuesta.\n" : "\tRespuesta:\n\n" + AnswerLines(shown)))
        << block;
    p.Type("x");
  }
  Sim.SetAnswer(DATE, {0, 0, {"0000", "240305", "101500"}, true});
  ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& f : Catalogued("ConsultarFechaHora").FieldsOut)
    shown.emplace_back(Utf8(f.Description), f.Order == 0 ? "101500" : "");
  const std::string block = ResultBlock(p);
  EXPECT_NE(std::string::npos, block.find("\tRespuesta:\n\n" + AnswerLines(shown))) << block;
  Leave(p);
  for (std::size_t at = 0; at + 4 <= password.size(); ++at)
    EXPECT_EQ(std::string::npos, p.Screen().find(password.substr(at, 4))) << password.substr(at, 4);
}

// Runs the command chosen to its end and gives what it showed: a key at the waiting state's first
// prompt queries once, Escape at the next gives up (an answer read as the waiting state's keeps it).
std::string Awaited(Program& p) {
  const std::size_t from = p.GetMark();
  for (int prompts = 0;; ++prompts) {
    std::size_t prompt = std::string::npos;
    std::size_t end = std::string::npos;
    if (!p.WaitUntil([&] {
          prompt = p.Since().find(WAITING_PROMPT);
          end = p.Since().find(BACK_TO_MENU);
          return prompt != std::string::npos || end != std::string::npos;
        }))
      return "(no end)";
    if (end < prompt) break;
    p.Expect(WAITING_PROMPT);
    p.Type(prompts == 0 ? "x" : ESC);
  }
  p.Expect(BACK_TO_MENU);
  return p.Screen().substr(from, p.GetMark() - from);
}

// An answer that the protocol masked and could not place shows no field in the clear, whatever
// command its header reads as: a byte after ESC makes the mail settings' answer read as another
// command's (ordinary ones, the settings' own, the waiting state's, none), come as the command's own
// answer or through the waiting state. Neither the screen, the trace on it or the operations log
// shows the password. The settings' answer as it should be then shows all but the password, and an
// ordinary answer after it is shown as it came.
TEST_F(ExecutionTest, AnAnswerOutOfPlaceShowsNoFieldWhateverItReadsAs) {
  constexpr std::uint8_t MAIL = 0xB3, DATE = 0x59;
  const std::string password = "Zq7kXw2pRv";
  const std::vector<std::string> settings = {"192.0.2.25", "2525", "ventas@example.com", "facturacion@example.com",
                                             password};
  // The trace goes to the screen or, once asked for, to the operations log alone.
  for (const bool logged : {false, true}) {
    SCOPED_TRACE(logged ? "operations log" : "verbose");
    Program p(Args(logged ? std::vector<std::string>{} : std::vector<std::string>{"verbose"}));
    if (logged) {
      ASSERT_TRUE(p.Answer("Opción: ", "L" + ProgramTest::ENTER));
      ASSERT_TRUE(p.Answer("Archivo: ", "ops.log" + ProgramTest::ENTER));
      ASSERT_TRUE(p.Answer(BACK_TO_MENU, "x"));
    }
    for (const std::uint8_t stray : {0x2A, 0x7F, 0x73, 0xB3, 0xA1, 0xFE}) {
      for (const bool waiting : {false, true}) {
        SCOPED_TRACE(Hex(stray) + (waiting ? " through the waiting state" : ""));
        Sim.SetAnswer(MAIL, {0, 0, settings, false, {static_cast<char>(stray), static_cast<char>(MAIL), '\x1C'}});
        Sim.Busy(MAIL, waiting ? 1 : 0);
        ASSERT_TRUE(Choose(p, "ConsultarConfiguracionServidorCorreo"));
        const std::string shown = Awaited(p);
        for (const std::string& value : settings) EXPECT_EQ(std::string::npos, shown.find(value)) << shown;
        p.Type("x");
      }
    }
    Sim.SetAnswer(MAIL, {0, 0, settings});
    Sim.Busy(MAIL, 0);
    ASSERT_TRUE(Choose(p, "ConsultarConfiguracionServidorCorreo"));
    std::string block = ResultBlock(p);
    EXPECT_NE(std::string::npos, block.find(" " + settings[0] + "\n")) << block;
    EXPECT_NE(std::string::npos, block.find(" ********\n")) << block;
    p.Type("x");
    Sim.SetAnswer(DATE, {0, 0, {"240305", "101500"}});
    ASSERT_TRUE(Choose(p, "ConsultarFechaHora"));
    block = ResultBlock(p);
    EXPECT_NE(std::string::npos, block.find("240305\n")) << block;
    EXPECT_NE(std::string::npos, block.find("101500\n")) << block;
    Leave(p);
    const std::string trace = logged ? ProgramTest::ReadFile(p.Folder() + "/ops.log") : p.Screen();
    EXPECT_NE(std::string::npos, trace.find("Respuesta: ******** (")) << trace;
    for (std::size_t at = 0; at + 4 <= password.size(); ++at) {
      EXPECT_EQ(std::string::npos, p.Screen().find(password.substr(at, 4))) << password.substr(at, 4);
      EXPECT_EQ(std::string::npos, trace.find(password.substr(at, 4))) << password.substr(at, 4);
    }
  }
}

// A masked answer with its status words in place and every field of its command's answer in the
// model is in place, whatever layout its fields take: the X report's answer, come through the
// waiting state with the separator after its command's byte lost to a stray byte, shows its fields
// as ever, although the Z report's layout has more.
TEST_F(ExecutionTest, AMaskedAnswerOfItsShapeShowsItsLayout) {
  constexpr std::uint8_t CLOSE = 0x39;
  const std::vector<std::string> values = XReport();
  Sim.SetAnswer(CLOSE, {0, 0, values, false, {static_cast<char>(CLOSE), 'A'}});
  Sim.Busy(CLOSE, 1);
  Program p(Args());
  ASSERT_TRUE(Choose(p, "CerrarJornadaFiscal"));
  ASSERT_TRUE(p.Answer("Reporte Z/X <TAB para opciones>: ", "ReporteX" + ENTER));
  const std::string block = Awaited(p);
  EXPECT_NE(std::string::npos, block.find(":\n\n" + AnswerLines(XReportShown(values)) + BACK_TO_MENU)) << block;
  Leave(p);
}

// The fields an answer needs to be in place are those of its command at the printer's protocol
// level, reported or forced: below level 2 the mail settings' answer has three, all of them shown
// (also through the waiting state, whose answer the protocol masks), and of its five only those
// three are shown; at level 2 a three-field answer is short and shows none.
TEST_F(ExecutionTest, AnAnswerIsOfItsShapeAtThePrintersLevel) {
  constexpr std::uint8_t MAIL = 0xB3, VERSION = 0x7F;
  const std::vector<std::string> three = {"192.0.2.25", "2525", "ventas@example.com"};
  const std::vector<std::string> five = {"192.0.2.25", "2525", "ventas@example.com", "facturacion@example.com",
                                         "Zq7kXw2pRv"};
  const std::vector<std::string> version = {"SIM-2G", "Vexa", "Impresora simulada", "6.20A", "20240101"};
  const auto reporting = [&](const char* level) {
    std::vector<std::string> fields = version;
    if (*level != '\0') fields.push_back(level);
    return fields;
  };
  const std::vector<std::string> masked(5, "********");
  const struct {
    const char* Name;
    std::vector<std::string> Version;  // the version answer's fields
    std::vector<std::string> Force;
    std::vector<std::string> ThreeShown, FiveShown;  // by field number, up to the last shown
  } cases[] = {
      {"level 1", reporting("1"), {}, three, three},
      {"level 0", reporting("0"), {}, three, three},
      {"no level", reporting(""), {}, three, three},
      {"level 1 forced", reporting("2"), {"force", "6.20A", "1"}, three, three},
      {"level 2", reporting("2"), {}, masked, {five[0], five[1], five[2], five[3], "********"}},
  };
  const auto& captions = Catalogued("ConsultarConfiguracionServidorCorreo").FieldsOut;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Sim.SetAnswer(VERSION, {0, 0, c.Version});
    Program p(Args(c.Force));
    for (const auto& [fields, waiting] : {std::pair{&three, false}, {&three, true}, {&five, false}}) {
      SCOPED_TRACE(std::to_string(fields->size()) + " fields" + (waiting ? ", through the waiting state" : ""));
      const std::vector<std::string>& expected = fields == &three ? c.ThreeShown : c.FiveShown;
      Sim.SetAnswer(MAIL, {0, 0, *fields});
      Sim.Busy(MAIL, waiting ? 1 : 0);
      ASSERT_TRUE(Choose(p, "ConsultarConfiguracionServidorCorreo"));
      std::vector<std::pair<std::string, std::string>> shown;
      for (const auto& f : captions)
        if (f.Order < expected.size()) shown.emplace_back(Utf8(f.Description), expected[f.Order]);
      const std::string block = Awaited(p);
      EXPECT_NE(std::string::npos, block.find(":\n\n" + AnswerLines(shown) + BACK_TO_MENU)) << block;
      p.Type("x");
    }
    Leave(p);
  }
}

}  // namespace
