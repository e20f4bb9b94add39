// Sequence files run from the command line against the printer simulator: command lines, comments,
// includes, loops, sleeps, pauses, the error policy, the answers file and the exit code; recorded
// and played from the menu; and named on a UTF-8 terminal as every other tool names them, typed,
// completed, given on the command line or included, and shown as given. A waiting-state query's
// late answer, which no simulator option gives, against a printer scripted byte for byte.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/fifo_reader.h"
#include "support/printer_peer.h"
#include "support/printer_sim/printer_sim.h"
#include "support/socket_io.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::ESC;
using ProgramTest::ObservedProgram;
using ProgramTest::Program;
using TestSupport::PrinterSim;

// ConsultarSubtotal: a command the start-up never sends, so every one the printer gets came from
// the sequence.
constexpr std::uint8_t SUBTOTAL = 0x43;
const std::string FS(1, '\x1c');
const std::string CMD(1, static_cast<char>(SUBTOTAL));
// Its answers-file line: code, both status words, one field.
const std::string ANSWER_LINE = CMD + FS + "0000" + FS + "0000" + FS + "7\n";

// text repeated to n characters.
std::string Repeated(const std::string& text, std::size_t n) {
  std::string out;
  while (out.size() < n) out += text;
  return out.substr(0, n);
}

using ProgramTest::Files;
using ProgramTest::WorkFolder;
using ProgramTest::WriteFile;

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The terminal speaks UTF-8, as the console takes it (the program itself reads no locale).
    setenv("LC_ALL", "C.UTF-8", 1);
    Port = std::to_string(Sim.ListenTcp());
    Sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});
  }
  std::vector<std::string> Args(const std::string& script) const { return {"ethernet", "127.0.0.1:" + Port, script}; }
  std::size_t Sent() const {
    std::size_t n = 0;
    for (const auto& r : Sim.Executed()) n += r.Code == SUBTOTAL;
    return n;
  }

  // Option L with a file name: true once the program has said what is expected of it, and a key
  // has taken it back to the menu.
  static bool Log(Program& p, const std::string& name, const std::string& said) {
    return p.Answer("Opción: ", "L" + ProgramTest::ENTER) && p.Answer("Archivo: ", name + ProgramTest::ENTER) &&
           p.Answer(said, "x");
  }

  // Option S with a file, the repetitions and the error policy as typed (nothing typed takes the
  // defaults: once, errors ignored): true once the program has asked for all of them.
  static bool Play(Program& p, const std::string& file, const std::string& repetitions = "",
                   const std::string& ignore = "") {
    using ProgramTest::ENTER;
    return p.Answer("Opción: ", "S" + ENTER) && p.Answer("Archivo: ", file + ENTER) &&
           p.Answer("Repeticiones: ", repetitions + ENTER) && p.Answer("Ignorar errores: S", ignore + ENTER);
  }

  // Chooses ConsultarSubtotal at the menu and fills its two fields (nothing typed takes a default).
  static bool Subtotal(Program& p, const std::string& printing, const std::string& display) {
    static const std::string code = ProgramTest::Hex(ProgramTest::MenuCode("ConsultarSubtotal", "6.20A"));
    return p.Answer("Opción: ", code + ProgramTest::ENTER) &&
           p.Answer("Impresión del subtotal <TAB para opciones> [NoImprimeSubtotal]: ", printing + ProgramTest::ENTER) &&
           p.Answer("Uso de display de cliente <TAB para opciones> [DisplayNo]: ", display + ProgramTest::ENTER);
  }

  PrinterSim Sim;
  std::string Port;
};

// What the program says of a name, or the part of it, that two files answer to.
std::string TwoFiles(const std::string& part) {
  return "Dos archivos responden al nombre: " + part + ": named in UTF-8 and in other bytes\n";
}

struct Case {
  const char* Name;
  std::map<std::string, std::string> Files;  // relative to the working folder
  std::string Script;                        // the last word of the command line
  bool Rejected;                             // the printer rejects the command
  int Exit;
  std::size_t Sent;
  std::vector<std::string> Shown;  // texts expected on the screen, in order
  std::string Answers;             // the answers file; unchecked when "-"
};

TEST_F(SequenceTest, RunsFromTheCommandLine) {
  const std::string longLine = CMD + FS + std::string(1100, 'x');
  // A chain of distinct files nested deeper than the bound.
  std::map<std::string, std::string> chain;
  for (int i = 0; i < 40; ++i) chain["c" + std::to_string(i)] = "..include c" + std::to_string(i + 1) + "\n";
  const std::vector<Case> cases = {
      {"comments and CRLF",
       {{"s", "// comment\r\n\r\n" + CMD + "\r\n" + CMD + "\n"}},
       "s", false, 0, 2, {"Secuencia en \"s\" ejecutada con éxito total.\n"}, ANSWER_LINE + ANSWER_LINE},
      {"blank before comment is a command",
       {{"s", "//\n//\n" + CMD + "\n //x\n" + CMD + "\n"}},
       "s", false, 1, 1, {"s@4: comando 20 desconocido\n", "Error ejecutando secuencia en \"s\".\n"}, ANSWER_LINE},
      {"line starting with FS", {{"s", FS + "a\n"}}, "s", false, 1, 0, {"s@1: comando 00 desconocido\n"}, ""},
      {"loop of three",
       {{"s", "..beginloop\n" + CMD + "\n..ENDLOOP 3\n"}},
       "s", false, 0, 3,
       {"*** Iteración 1/3 OK ***\n", "*** Iteración 2/3 OK ***\n", "*** Iteración 3/3 OK ***\n",
        "*** 3 iteraciones ejecutadas correctamente ***\n"},
       ANSWER_LINE + ANSWER_LINE + ANSWER_LINE},
      {"lines around a loop",
       {{"s", CMD + "\n..beginloop\n" + CMD + "\n..endloop 2\n" + CMD + "\n..beginloop\n" + CMD + "\n..endloop 2\n"}},
       "s", false, 0, 6, {"*** 2 iteraciones ejecutadas correctamente ***\n", "*** Iteración 1/2 OK ***\n"},
       ANSWER_LINE + ANSWER_LINE + ANSWER_LINE + ANSWER_LINE + ANSWER_LINE + ANSWER_LINE},
      {"nested loops",
       {{"s", "..beginloop\n..beginloop\n" + CMD + "\n..endloop 2\n..endloop 2\n"}}, "s", false, 0, 4, {}, "-"},
      {"endloop with two words counts one",
       {{"s", "..beginloop\n" + CMD + "\n..endloop 3 4\n"}}, "s", false, 0, 1, {"*** Iteración 1/1 OK ***\n"}, "-"},
      {"endloop without a loop", {{"s", CMD + "\n..endloop\n" + CMD + "\n"}}, "s", false, 1, 1,
       {"s@2: Comando no reconocido: endloop.\n"}, ANSWER_LINE},
      {"dots without a word", {{"s", "..  \n" + CMD + "\n"}}, "s", false, 1, 0, {"s@1: Comando no reconocido:   .\n"}, ""},
      {"include relative to the including file",
       {{"d/s", CMD + "\n..Include t\n" + CMD + "\n"}, {"d/t", CMD + "\n"}},
       "d/s", false, 0, 3,
       {"*** Ejecución de archivo incluido \"d/t\" ***\n",
        "*** Inclusión de archivo \"d/t\" finalizada con éxito ***\n"},
       ANSWER_LINE + ANSWER_LINE + ANSWER_LINE},
      {"include with two names", {{"s", "..include a b\n"}}, "s", false, 1, 0,
       {"s@1: Inclusión en archivo de secuencia sin nombre de archivo.\n"}, ""},
      {"failing include stops the includer",
       {{"s", "..include t\n" + CMD + "\n"}, {"t", "..abort now\n"}}, "s", false, 1, 0,
       {"t@1: Detención programática de ejecución.\n", "Error ejecutando secuencia en \"s\".\n"}, ""},
      {"include of itself", {{"s", CMD + "\n..include s\n"}}, "s", false, 1, 1, {"s@2: Inclusión recursiva de \"s\".\n"}, "-"},
      {"include through another file",
       {{"s", "..include t\n"}, {"t", "..include s\n"}}, "s", false, 1, 0, {"t@1: Inclusión recursiva de \"s\".\n"}, "-"},
      {"includes nested too deep", chain, "c0", false, 1, 0,
       {"c31@1: Inclusión de \"c32\" excede 32 niveles de anidamiento.\n", "Error ejecutando secuencia en \"c0\".\n"},
       ""},
      {"missing include", {{"s", "..include nada\n"}}, "s", false, 1, 0,
       {"Archivo de secuencia \"nada\" no encontrado.\n"}, ""},
      // Named as every other tool names the file (UTF-8 on the disk), and shown as given.
      {"a name with accents", {{"café ñ.seq", CMD + "\n"}}, "café ñ.seq", false, 0, 1,
       {"Secuencia en \"café ñ.seq\" ejecutada con éxito total.\n"}, ANSWER_LINE},
      {"an include named with accents", {{"incluye ñ", "..include año.seq\n"}, {"año.seq", CMD + "\n"}}, "incluye ñ",
       false, 0, 1,
       {"*** Ejecución de archivo incluido \"año.seq\" ***\n",
        "*** Inclusión de archivo \"año.seq\" finalizada con éxito ***\n",
        "Secuencia en \"incluye ñ\" ejecutada con éxito total.\n"},
       ANSWER_LINE},
      // A name not all local characters is taken as its bytes: it never becomes "?", which names
      // another file here; shown as its bytes show.
      {"a character the local set lacks beside its \"?\" namesake",
       {{"caf€.seq", CMD + "\n"}, {"caf?.seq", "..abort\n"}}, "caf€.seq", false, 0, 1,
       {"Secuencia en \"cafÔé¼.seq\" ejecutada con éxito total.\n"}, ANSWER_LINE},
      {"included beside its \"?\" namesake",
       {{"s", "..include caf€.seq\n"}, {"caf€.seq", CMD + "\n"}, {"caf?.seq", "..abort\n"}}, "s", false, 0, 1,
       {"Secuencia en \"s\" ejecutada con éxito total.\n"}, ANSWER_LINE},
      {"missing beside its \"?\" namesake", {{"caf?.seq", CMD + "\n"}}, "caf€.seq", false, 1, 0,
       {"Archivo de secuencia \"cafÔé¼.seq\" no encontrado.\n"}, ""},
      // Names on the disk in other bytes, given byte for byte: those of an older program, in the
      // local set, and those copied from a Latin-1 system.
      {"a name in local bytes", {{"old\xA4.seq", CMD + "\n"}}, "old\xA4.seq", false, 0, 1,
       {"Secuencia en \"oldñ.seq\" ejecutada con éxito total.\n"}, ANSWER_LINE},
      {"a name in Latin-1", {{"lat\xF1.seq", CMD + "\n"}}, "lat\xF1.seq", false, 0, 1,
       {"Secuencia en \"lat±.seq\" ejecutada con éxito total.\n"}, ANSWER_LINE},
      {"includes holding those bytes, and local text that reads as UTF-8",
       {{"s", "..include old\xA4.seq\n..include lat\xF1.seq\n..include \xD6\xA4igo.seq\n"},
        {"old\xA4.seq", CMD + "\n"},
        {"lat\xF1.seq", CMD + "\n"},
        {"Íñigo.seq", CMD + "\n"}},
       "s", false, 0, 3,
       {"*** Inclusión de archivo \"oldñ.seq\" finalizada con éxito ***\n",
        "*** Inclusión de archivo \"lat±.seq\" finalizada con éxito ***\n",
        "*** Inclusión de archivo \"Íñigo.seq\" finalizada con éxito ***\n"},
       ANSWER_LINE + ANSWER_LINE + ANSWER_LINE},
      // Both forms of a name on the disk, UTF-8 and its bytes, each its own file: neither runs,
      // and it is no missing file.
      {"two files answer to the name given", {{"lat\xF1.seq", CMD + "\n"}, {"lat±.seq", "..abort\n"}}, "lat\xF1.seq",
       false, 1, 0, {"Archivo de secuencia \"lat±.seq\": " + TwoFiles("lat±.seq")}, ""},
      {"two files answer to an included name",
       {{"s", "..include old\xA4.seq\n..include caf€.seq\n"}, {"old\xA4.seq", CMD + "\n"}, {"oldñ.seq", "..abort\n"}},
       "s", false, 1, 0, {"Archivo de secuencia \"oldñ.seq\": " + TwoFiles("oldñ.seq")}, ""},
      {"two files answer to a character the local set lacks", {{"caf€.seq", CMD + "\n"}, {"cafÔé¼.seq", "..abort\n"}},
       "caf€.seq", false, 1, 0, {"Archivo de secuencia \"cafÔé¼.seq\": " + TwoFiles("cafÔé¼.seq")}, ""},
      {"two folders answer to a folder's name", {{"d\xF1/uno.seq", CMD + "\n"}, {"d±/uno.seq", "..abort\n"}},
       "d\xF1/uno.seq", false, 1, 0, {"Archivo de secuencia \"d±/uno.seq\": " + TwoFiles("d±")}, ""},
      {"the other folder holds no such file", {{"e\xF1/uno.seq", CMD + "\n"}, {"e±/otro", "..abort\n"}},
       "e\xF1/uno.seq", false, 1, 0, {"Archivo de secuencia \"e±/uno.seq\": " + TwoFiles("e±")}, ""},
      {"sleep", {{"s", "..sleep 20\n" + CMD + "\n"}}, "s", false, 0, 1, {}, ANSWER_LINE},
      {"sleep reads the leading digits", {{"s", "..sleep abc\n..sleep 25ms\n" + CMD + "\n"}}, "s", false, 0, 1, {},
       ANSWER_LINE},
      {"sleep without time", {{"s", "..sleep\n"}}, "s", false, 1, 0, {"s@1: Comando \"sleep\" sin tiempo de espera.\n"}, ""},
      {"sleep with a bad time", {{"s", "..sleep -1\n" + CMD + "\n"}}, "s", false, 1, 0,
       {"s@1: Comando \"sleep\" con tiempo de espera inválido: -1.\n"}, ""},
      {"unknown directive", {{"s", "..jump  far\n"}}, "s", false, 1, 0, {"s@1: Comando no reconocido: jump  far.\n"}, ""},
      {"long line is read whole", {{"s", CMD + "\n" + longLine + "\n" + CMD + "\n"}}, "s", false, 0, 3, {}, "-"},
      // A line past the bound stops the file before anything runs; memory stays bounded.
      {"line over the bound", {{"s", CMD + "\n" + std::string((1 << 20) + 1, 'x') + "\n" + CMD + "\n"}}, "s", false, 1,
       0, {"s@2: línea de más de 1048576 caracteres.\n", "Error ejecutando secuencia en \"s\".\n"}, ""},
      {"endless line", {}, "/dev/zero", false, 1, 0, {"/dev/zero@1: línea de más de 1048576 caracteres.\n"}, ""},
      {"rejected command stops",
       {{"s", CMD + "\n" + CMD + "\n"}}, "s", true, 1, 1,
       {"s@1: secuencia se detiene por error en comando ConsultarSubtotal\n"}, "-"},
      {"rejected command ignored",
       {{"s", CMD + "\n" + CMD + "\n"}}, "!s", true, 0, 2,
       {"s@1: secuencia con error en comando ConsultarSubtotal; se ignoran errores.\n",
        "s@2: secuencia con error en comando ConsultarSubtotal; se ignoran errores.\n",
        "Secuencia en \"s\" ejecutada con éxito parcial (hubo errores).\n"},
       "-"},
      {"missing file", {}, "nada", false, 1, 0, {"Archivo de secuencia \"nada\" no encontrado.\n"}, ""},
      {"sequence named like the answers file", {{"answer", CMD + "\n"}}, "answer", false, 1, 0,
       {"El archivo de secuencia no puede llamarse \"answer\""}, CMD + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Sent();
    if (c.Rejected) {
      Sim.Reject(SUBTOTAL, "Rechazado");
    } else {
      Sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});
    }
    const WorkFolder folder(c.Files);
    {
      Program p(Args(c.Script), folder.Options);
      EXPECT_EQ(c.Exit, p.Wait()) << p.Screen();
      for (const std::string& text : c.Shown) EXPECT_TRUE(p.Expect(text)) << text << "\n---\n" << p.Screen();
    }
    EXPECT_EQ(c.Sent, Sent() - before);
    if (c.Answers != "-") {
      EXPECT_EQ(c.Answers, folder.Read("answer"));
    }
  }
}

// Two answers of the same command, each with its empty status lists and its one field.
const std::string JSON_ANSWER = R"(
			{
				"Estado":
				{
					"Impresora":
					[
					],
					"Fiscal":
					[
					]
				},
				"CantidadItems": "7"
			})";
// The JSON answers document of n such answers.
std::string JsonAnswers(int n) {
  std::string answers = std::string(JSON_ANSWER).insert(5, "\n\t\t\t\t\"className\": \"ConsultarSubtotal\",");
  for (int i = 1; i < n; ++i) answers += "," + JSON_ANSWER;
  return "{\n\t\"Pedido\":\n\t{\n\t\t\"Respuestas\":\n\t\t[" + answers + "\n\t\t]\n\t}\n}";
}
const std::string JSON_ANSWERS = JsonAnswers(2);
const std::string XML_ANSWER = R"(
		<ConsultarSubtotal>
			<Estado>
				<Impresora type="list">
				</Impresora>
				<Fiscal type="list">
				</Fiscal>
			</Estado>
			<CantidadItems>7</CantidadItems>
		</ConsultarSubtotal>)";
const std::string XML_ANSWERS = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Pedido>\n\t<Respuestas type=\"list\">" +
                                XML_ANSWER + XML_ANSWER + "\n\t</Respuestas>\n</Pedido>";

// Request documents run as sequences, their answers written as a document of the same root; a
// broken, cut or unsafe request runs nothing.
TEST_F(SequenceTest, RequestDocuments) {
  const struct {
    const char* Name;
    std::string File;
    std::string Text;
    int Exit;
    std::size_t Sent;
    std::string Shown;
    std::string Document;  // "" when none is written
  } cases[] = {
      {"json", "req.json",
       R"({"Pedido": {"Otro": 1, "Comandos": [{"className": "ConsultarSubtotal"}, "sleep 1", )"
       R"({"className": "ConsultarSubtotal", "Impresion": "ImprimeSubtotal"}]}})",
       0, 2, "Respuesta almacenada en el archivo \"answer.json\".\n", "answer.json"},
      {"xml", "req.XML",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pedido><Comandos type=\"list\"><ConsultarSubtotal/>"
       "<Comandos>sleep 1</Comandos><ConsultarSubtotal/></Comandos></Pedido>\n",
       0, 2, "Respuesta almacenada en el archivo \"answer.xml\".\n", "answer.xml"},
      {"first member a list", "req.json", R"({"Pedido": []})", 1, 0, "JSON: se esperaba un objeto", ""},
      {"cut short", "req.json", R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}, )", 1, 0,
       "Error ejecutando secuencia", ""},
      {"unknown command", "req.json", R"({"Pedido": {"Comandos": [{"className": "NoExiste"}]}})", 1, 0,
       "Error ejecutando secuencia", ""},
      {"line end in a directive", "req.json",
       R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}, "sleep 1\n..abort"]}})", 1, 0,
       "Error ejecutando secuencia", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Sent();
    const WorkFolder folder(Files{{c.File, c.Text}});
    {
      Program p(Args(c.File), folder.Options);
      EXPECT_EQ(c.Exit, p.Wait()) << p.Screen();
      EXPECT_TRUE(p.Expect(c.Shown)) << p.Screen();
    }
    EXPECT_EQ(c.Sent, Sent() - before);
    if (!c.Document.empty()) {
      EXPECT_EQ(c.Document == "answer.xml" ? XML_ANSWERS : JSON_ANSWERS,
                folder.Read(c.Document));
      // The raw answers and the temporary sequence are gone.
      EXPECT_FALSE(folder.Has("answer"));
      EXPECT_FALSE(folder.Has("command.from" + c.Document.substr(7)));
    } else {
      EXPECT_FALSE(folder.Has("answer")) << "a failed conversion opens no answers file";
    }
  }
}

// A request is never changed by its own run: one that its run would write over runs nothing.
TEST_F(SequenceTest, FilesOfARunAreNeverLost) {
  const std::string json = R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}]}})";
  const std::string xml = "<Pedido><Comandos type=\"list\"><ConsultarSubtotal/></Comandos></Pedido>\n";
  const struct {
    const char* Name;
    std::string Script;
    std::map<std::string, std::string> Files;
    std::string Folder;                        // made in the working folder
    std::map<std::string, std::string> Links;  // name -> target
    std::string Shown;
  } cases[] = {
      {"request named like its answers document", "answer.json", {{"answer.json", json}}, "", {},
       "El archivo de secuencia no puede llamarse \"answer.json\": es el archivo de respuestas.\n"},
      {"the same through a path", "./answer.xml", {{"answer.xml", xml}}, "", {},
       "El archivo de secuencia no puede llamarse \"answer.xml\": es el archivo de respuestas.\n"},
      {"the same through a link", "req.json", {{"answer.json", json}}, "", {{"req.json", "answer.json"}},
       "El archivo de secuencia no puede llamarse \"answer.json\": es el archivo de respuestas.\n"},
      {"request named like its temporary file", "command.fromjson", {{"command.fromjson", json}}, "", {},
       "El archivo de secuencia no puede llamarse \"command.fromjson\": es el archivo temporal de la conversión.\n"},
      {"the same through a path", "sub/../command.fromxml", {{"command.fromxml", xml}}, "sub", {},
       "El archivo de secuencia no puede llamarse \"command.fromxml\": es el archivo temporal de la conversión.\n"},
      {"request named like its document's temporary file", "answer.json.tmp", {{"answer.json.tmp", json}}, "", {},
       "El archivo de secuencia no puede llamarse \"answer.json.tmp\": es el archivo temporal de la conversión.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Sent();
    const WorkFolder folder(c.Files);
    if (!c.Folder.empty()) ::mkdir((folder.Path + "/" + c.Folder).c_str(), 0777);
    for (const auto& [name, target] : c.Links)
      ASSERT_EQ(0, ::symlink(target.c_str(), (folder.Path + "/" + name).c_str()));
    {
      Program p(Args(c.Script), folder.Options);
      EXPECT_EQ(1, p.Wait()) << p.Screen();
      EXPECT_TRUE(p.Expect(c.Shown)) << p.Screen();
      EXPECT_TRUE(p.Expect("Error ejecutando secuencia en \"" + c.Script + "\".\n")) << p.Screen();
    }
    EXPECT_EQ(before, Sent());
    for (const auto& [name, text] : c.Files) EXPECT_EQ(text, folder.Read(name)) << name;
  }
}

// A file that cannot be read twice (a pipe) runs as a file does, loops included.
TEST_F(SequenceTest, PipeRunsAsAFile) {
  const WorkFolder folder;
  const std::string fifo = folder.Path + "/p";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  // The writer says when it could not write: the program would wait for it for ever.
  std::string written = "nothing";
  std::thread writer([&] {
    const std::string text = CMD + "\n..beginloop\n" + CMD + "\n..endloop 2\n" + CMD + "\n";
    int fd;
    while ((fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
      written = std::string("open: ") + std::strerror(errno);
      return;
    }
    const ssize_t n = ::write(fd, text.data(), text.size());
    written = n == static_cast<ssize_t>(text.size()) ? "all" : std::string("write: ") + std::strerror(errno);
    ::close(fd);
  });
  {
    Program p(Args("p"), folder.Options);
    EXPECT_EQ(0, p.Wait()) << p.Screen();
    EXPECT_TRUE(p.Expect("*** 2 iteraciones ejecutadas correctamente ***\n")) << p.Screen();
  }
  // A program that never opened the pipe leaves the writer waiting for a reader.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  ::close(reader);
  EXPECT_EQ("all", written);
  EXPECT_EQ(4u, Sent());
  EXPECT_EQ(ANSWER_LINE + ANSWER_LINE + ANSWER_LINE + ANSWER_LINE, folder.Read("answer"));
}

// A sequence file is read again in blocks of 64 KB as its run reaches them: a change made during
// the run shows only in a block not read yet, so never in a small file.
TEST_F(SequenceTest, ChangesDuringTheRunShowOnlyInBlocksNotReadYet) {
  const struct {
    const char* Name;
    std::size_t Padding;  // comment lines of 11 bytes before the command
    bool Seen;
  } cases[] = {
      {"small file", 0, false},
      {"command past the first block", 7000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string head = "..pause\n" + Repeated("// padding\n", 11 * c.Padding);
    const WorkFolder folder(Files{{"s", head + CMD + "\n"}});
    const std::size_t before = Sent();
    {
      Program p(Args("s"), folder.Options);
      ASSERT_TRUE(p.Expect("Presione una tecla para continuar la reproducción...\n")) << p.Screen();
      // The command becomes code 20, which no printer knows.
      const int file = ::open((folder.Path + "/s").c_str(), O_WRONLY);
      ASSERT_EQ(1, ::pwrite(file, " ", 1, static_cast<off_t>(head.size())));
      ::close(file);
      p.Type("x");
      EXPECT_EQ(c.Seen ? 1 : 0, p.Wait()) << p.Screen();
      if (c.Seen) {
        EXPECT_TRUE(p.Expect("comando 20 desconocido\n")) << p.Screen();
      }
    }
    EXPECT_EQ(c.Seen ? 0u : 1u, Sent() - before);
  }
}

// Waits, with the fixtures' bound, until done() holds.
template <class Done>
bool WaitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestSupport::PtyProcess::WAIT_MS);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether the process holds the file open.
bool HoldsOpen(pid_t pid, const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    struct stat open {};
    if (::stat((fds + "/" + e->d_name).c_str(), &open) == 0 && open.st_dev == file.st_dev && open.st_ino == file.st_ino)
      found = true;
  }
  ::closedir(dir);
  return found;
}

// A sequence source that keeps the program waiting, a FIFO that no writer has opened or a pipe
// whose writer is slow, is read while the operator is heard: Escape or a hang-up ends the run. So
// is a request document, before anything is sent or any file of the run changes.
TEST_F(SequenceTest, WaitingSourceHearsEscapeAndHangUp) {
  const struct {
    const char* File;
    std::string Start;  // what a slow writer writes before it stops
  } sources[] = {
      {"p", CMD + "\n"},
      {"req.json", R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}, )"},
      {"req.xml", "<Pedido><Comandos type=\"list\"><ConsultarSubtotal/>"},
  };
  const struct {
    const char* Name;
    bool Writer;  // else none ever comes
    bool HangUp;  // else Escape
  } cases[] = {
      {"no writer, Escape", false, false},
      {"no writer, hang-up", false, true},
      {"slow writer, Escape", true, false},
      {"slow writer, hang-up", true, true},
  };
  for (const auto& source : sources) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(source.File) + ", " + c.Name);
      const WorkFolder folder(Files{{"answer", "earlier\n"}});
      const std::string fifo = folder.Path + "/" + source.File;
      ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
      int writer = -1;
      {
        Program p(Args(source.File), folder.Options);
        if (c.Writer) {
          // It can open once the program reads; it writes the start and then nothing for as long
          // as the run lasts.
          EXPECT_TRUE(WaitFor([&] { return (writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
          EXPECT_EQ(static_cast<ssize_t>(source.Start.size()), ::write(writer, source.Start.data(), source.Start.size()));
        } else {
          EXPECT_TRUE(WaitFor([&] { return HoldsOpen(p.Pid(), fifo); })) << "the FIFO was never opened";
        }
        // A hang-up takes the screen with it.
        if (c.HangUp) {
          p.HangUp();
          EXPECT_EQ(1, p.Wait());
        } else {
          p.Type(ESC);
          EXPECT_EQ(1, p.Wait());
          EXPECT_TRUE(p.Expect("Secuencia cancelada por el usuario.\n")) << p.Screen();
        }
      }
      if (writer >= 0) ::close(writer);
      EXPECT_EQ(0u, Sent());
      // The answers of a plain sequence are opened before it is read; a request is read first.
      if (std::string(source.File) != "p") {
        EXPECT_EQ("earlier\n", folder.Read("answer"));
      }
      EXPECT_FALSE(folder.Has("command.fromjson"));
      EXPECT_FALSE(folder.Has("command.fromxml"));
    }
  }
}

// Watches the peak resident memory of a process (VmHWM) until it ends, killing it past a limit, so
// that a reading without a bound fails the test long before it fills the machine. The process is
// held by a descriptor of its own: once the test has reaped it, its number may name another.
class MemoryWatch {
 public:
  MemoryWatch(pid_t pid, long limitKB)
      : Process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),
        Watcher([this, pid, limitKB] { Watch(pid, limitKB); }) {}
  ~MemoryWatch() {
    Killed();
    if (Process >= 0) ::close(Process);
  }
  MemoryWatch(const MemoryWatch&) = delete;
  MemoryWatch& operator=(const MemoryWatch&) = delete;

  // Once the process has ended: whether it passed the limit.
  bool Killed() {
    if (Watcher.joinable()) Watcher.join();
    return killed;
  }

 private:
  // Without such a descriptor (an emulator that lacks it) the number alone serves.
  bool Ended() const {
    pollfd p{Process, POLLIN, 0};
    return Process >= 0 && ::poll(&p, 1, 0) != 0;
  }

  void Watch(pid_t pid, long limitKB) {
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    for (;;) {
      std::ifstream in(status);
      std::string line;
      long peak = -1;
      while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
      // Still running after the reading: the figure was its own.
      if (peak < 0 || Ended()) return;
      if (peak > limitKB) {
        killed = true;
        if (Process < 0) ::kill(pid, SIGKILL);
        else ::syscall(SYS_pidfd_send_signal, Process, SIGKILL, nullptr, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  int Process;
  bool killed = false;
  std::thread Watcher;
};

// What the program keeps of a source it cannot read twice is bounded, counted by what each kept
// line costs: an endless pipe or device stops the run at the bound, with a message naming the
// file, before anything is sent. So does a loop of a regular file too long to keep, and a request
// document that never ends (its reader holds a whole value), before the answers file changes.
// The process never takes more than a fraction of what an unbounded reading takes in a second.
TEST_F(SequenceTest, EndlessSourcesStopAtTheBound) {
  constexpr long LIMIT_KB = 256 * 1024;
  const std::string kept = "las líneas que la secuencia guarda en memoria superan 64 MiB.\n";
  const std::string earlier = "earlier\n";
  const struct {
    const char* Name;
    std::string Script;
    Files Made;
    std::string Head, Unit;          // Script is a FIFO fed the head and then the unit without end
    std::vector<std::string> Shown;  // in order
  } cases[] = {
      {"random bytes", "/dev/urandom", {}, "", "", {"/dev/urandom@", kept}},
      {"endless pipe", "p", {}, "", CMD + "\n", {"p@", kept}},
      {"loop too long to keep", "s", {{"s", "..beginloop\n" + Repeated(CMD + "\n", 4 << 20) + "..endloop 2\n"}}, "", "",
       {"s@", kept}},
      {"endless JSON string", "req.json", {{"answer", earlier}},
       R"({"Pedido": {"Comandos": [{"className": "ImprimirTextoFiscal", "Texto": ")", "t",
       {"req.json: documento de más de 64 MiB\n"}},
      {"endless XML text", "req.xml", {{"answer", earlier}},
       "<Pedido><Comandos type=\"list\"><ImprimirTextoFiscal><Texto>", "t",
       {"req.xml: documento de más de 64 MiB\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const WorkFolder folder(c.Made);
    const std::string fifo = folder.Path + "/" + c.Script;
    std::thread writer;
    if (!c.Unit.empty()) {
      ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
      writer = std::thread([&] {
        // Until the reader goes: its end fails the write (the signal held back).
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const int w = ::open(fifo.c_str(), O_WRONLY);
        const std::string block = Repeated(c.Unit, 1 << 16);
        if (::write(w, c.Head.data(), c.Head.size()) == static_cast<ssize_t>(c.Head.size())) {
          while (::write(w, block.data(), block.size()) > 0) {
          }
        }
        ::close(w);
      });
    }
    {
      Program p(Args(c.Script), folder.Options);
      MemoryWatch memory(p.Pid(), LIMIT_KB);
      EXPECT_EQ(1, p.Wait());
      EXPECT_FALSE(memory.Killed()) << "more than " << LIMIT_KB << " KB";
      for (const std::string& shown : c.Shown) EXPECT_TRUE(p.Expect(shown)) << p.Screen();
      EXPECT_TRUE(p.Expect("Error ejecutando secuencia en \"" + c.Script + "\".\n")) << p.Screen();
    }
    if (writer.joinable()) {
      // A writer still waiting for a reader is let through, then stopped.
      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      ::close(reader);
      writer.join();
    }
    EXPECT_EQ(0u, Sent());
    for (const auto& [name, text] : c.Made) EXPECT_TRUE(text == folder.Read(name)) << name;
    // A request's failed conversion keeps its temporary sequence: no line was converted.
    for (const std::string format : {"json", "xml"}) {
      const std::string temporary = "command.from" + format;
      EXPECT_EQ(c.Script == "req." + format, folder.Has(temporary)) << temporary;
      if (folder.Has(temporary)) {
        EXPECT_EQ("", folder.Read(temporary));
      }
    }
  }
}

// Bytes on the terminal that stand for no key (a stray control byte, an unknown sequence) never
// hold an unattended run: the look for Escape passes over them. They are typed while the printer
// holds the first command, which it then answers with the waiting state that the run polls.
TEST_F(SequenceTest, BytesThatAreNoKeyNeverHoldTheRun) {
  Sim.Busy(SUBTOTAL, 2);
  const WorkFolder folder(Files{{"s", CMD + "\n" + CMD + "\n"}});
  ObservedProgram p;
  bool typed = false;
  Sim.SetObserver([&](const PrinterSim::Received& r) {
    if (r.Code != SUBTOTAL || typed) return;
    typed = true;
    p->Type("\x04\x01\x1b[3x");
  });
  p.Start(Args("s"), folder.Options);
  EXPECT_EQ(0, p->Wait()) << p->Screen();
  Sim.SetObserver(nullptr);
  EXPECT_TRUE(typed);
  EXPECT_EQ(2u, Sent());
}

// A key sequence whose rest never comes (ESC [ is what a terminal sends for Alt+[) never holds an
// unattended run, typed during a sleep or while the printer holds a command (it answers only once
// the program has read the keys, which it does in a look for Escape): the look that reads them
// waits for the rest no longer than its grace period, then counts them as the bytes that came, and
// the run ends by itself, or stops as on Escape where those bytes make Escape. The printer answers
// each command with its waiting state twice, so looks for Escape also follow every command.
TEST_F(SequenceTest, KeySequencesWithoutTheirRestNeverHoldTheRun) {
  Sim.Busy(SUBTOTAL, 2);
  const struct {
    const char* Name;
    std::string Typed;
    bool Escape;
  } keys[] = {{"ESC [", "\x1b[", false}, {"ESC [ 5", "\x1b[5", false}, {"ESC [ 1 ;", "\x1b[1;", false},
              {"ESC O", "\x1bO", true}};
  for (const bool sleep : {true, false}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(sleep ? "sleep, " : "printer holding, ") + k.Name);
      // The sleep follows a status query, which the printer answers at once.
      const WorkFolder folder(Files{{"s", (sleep ? "*\n..sleep 300\n" : "") + CMD + "\n"}});
      const std::size_t before = Sent();
      ObservedProgram p;
      std::atomic<bool> typed = false;
      if (!sleep) {
        Sim.SetObserver([&](const PrinterSim::Received& r) {
          if (r.Code != SUBTOTAL || typed.exchange(true)) return;
          p->Type(k.Typed);
          EXPECT_TRUE(p->WaitTypedRead());
        });
      }
      p.Start(Args("s"), folder.Options);
      if (sleep) {
        // The query's answer shows as the sleep begins.
        ASSERT_TRUE(p->Expect("Resultado:")) << p->Screen();
        p->Type(k.Typed);
        typed = true;
      }
      const int status = p->Wait();
      Sim.SetObserver(nullptr);
      EXPECT_TRUE(typed);
      const std::string& screen = p->Screen();
      if (k.Escape) {
        EXPECT_EQ(1, status) << screen;
        EXPECT_TRUE(screen.find("Secuencia cancelada por el usuario.\n") != std::string::npos ||
                    screen.find("[Cancelación de usuario detectada]") != std::string::npos ||
                    screen.find("Verificación de persistencia de estado de espera cancelada por el usuario.\n") !=
                        std::string::npos)
            << screen;
      } else {
        EXPECT_EQ(0, status) << screen;
        EXPECT_TRUE(p->Expect("Secuencia en \"s\" ejecutada con éxito total.\n")) << screen;
        EXPECT_EQ(1u, Sent() - before);
      }
    }
  }
}

// AbrirCajonDinero: the commands after a sleep, which the start-up never sends either.
const std::string DRAWER(1, '\x7b');

// The printer reached over each link of the packet protocol: TCP, and a serial line (a
// pseudo-terminal).
struct Link {
  const char* Name;
  bool Serial;
};
constexpr Link LINKS[] = {{"TCP", false}, {"serial line", true}};

// The program's words for a run of the sequence file s on the printer over the link.
std::vector<std::string> RunOn(PrinterSim& sim, const Link& link) {
  if (link.Serial) return {"serial", sim.OpenPty(), "115200", "s"};
  return {"ethernet", "127.0.0.1:" + std::to_string(sim.ListenTcp()), "s"};
}

// The times the printer ran a command (a frame sent again runs nothing).
std::size_t Ran(const PrinterSim& sim, const std::string& command) {
  std::size_t n = 0;
  for (const auto& r : sim.Executed()) n += r.Code == static_cast<std::uint8_t>(command[0]);
  return n;
}

// ESC O whose rest never comes, typed while a sequence sleeps, is Escape as soon as the run listens
// again, as a lone Escape is: at the end of the sleep, before the next command goes to the printer.
TEST(SequenceKeys, EscapeOInASleepStopsTheRunAtItsEnd) {
  for (const Link& link : LINKS) {
    SCOPED_TRACE(link.Name);
    PrinterSim sim;
    sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});
    const WorkFolder folder(Files{{"s", CMD + "\n..sleep 2000\n" + DRAWER + "\n" + DRAWER + "\n"}});
    {
      Program p(RunOn(sim, link), folder.Options);
      // The first command's answer shows as the sleep begins.
      ASSERT_TRUE(p.Expect("Resultado:")) << p.Screen();
      p.Type(ESC + "O");
      EXPECT_EQ(1, p.Wait()) << p.Screen();
      const std::string rest = p.Since();
      EXPECT_NE(std::string::npos, rest.find("Secuencia cancelada por el usuario.\n")) << rest;
      EXPECT_EQ(std::string::npos, rest.find("AbrirCajonDinero")) << rest;
    }
    EXPECT_EQ(1u, Ran(sim, CMD));
    EXPECT_EQ(0u, Ran(sim, DRAWER));
  }
}

// ESC O H typed at once is Home, whole, wherever the run reads it: at the end of a sleep, or while
// the printer holds a command (it answers once the program has read the keys). The run goes on and
// every command runs.
TEST(SequenceKeys, WholeKeySequenceNeverStopsTheRun) {
  const std::string home = ESC + "OH";
  for (const Link& link : LINKS) {
    for (const bool sleep : {true, false}) {
      SCOPED_TRACE(std::string(link.Name) + (sleep ? ", sleep" : ", printer holding"));
      PrinterSim sim;
      sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});
      const std::string sleepLine = sleep ? "..sleep 2000\n" : "";
      const WorkFolder folder(Files{{"s", CMD + "\n" + sleepLine + DRAWER + "\n" + DRAWER + "\n"}});
      ObservedProgram p;
      std::atomic<bool> typed = false;
      if (!sleep) {
        sim.SetObserver([&](const PrinterSim::Received& r) {
          if (r.Code != static_cast<std::uint8_t>(DRAWER[0]) || typed.exchange(true)) return;
          p->Type(home);
          EXPECT_TRUE(p->WaitTypedRead());
        });
      }
      p.Start(RunOn(sim, link), folder.Options);
      if (sleep) {
        ASSERT_TRUE(p->Expect("Resultado:")) << p->Screen();
        p->Type(home);
        typed = true;
      }
      EXPECT_EQ(0, p->Wait()) << p->Screen();
      sim.SetObserver(nullptr);
      EXPECT_TRUE(typed);
      EXPECT_TRUE(p->Expect("Secuencia en \"s\" ejecutada con éxito total.\n")) << p->Screen();
      EXPECT_EQ(1u, Ran(sim, CMD));
      EXPECT_EQ(2u, Ran(sim, DRAWER));
    }
  }
}

// A hang-up under a running sequence ends the run as Escape does: the temporary file goes, the
// answers so far stay, and nothing is left half-written.
TEST_F(SequenceTest, HangUpEndsTheRunAsEscape) {
  const struct {
    const char* File;
    std::string Text;
    const char* Kept;
    std::string Answers;
  } cases[] = {
      {"s", CMD + "\n..pause\n" + CMD + "\n", "answer", ANSWER_LINE},
      {"req.json",
       R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}, "pause", {"className": "ConsultarSubtotal"}]}})",
       "answer.json", JsonAnswers(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::size_t before = Sent();
    const WorkFolder folder(Files{{c.File, c.Text}});
    {
      Program p(Args(c.File), folder.Options);
      ASSERT_TRUE(p.Expect("Presione una tecla para continuar la reproducción...\n")) << p.Screen();
      p.HangUp();
      EXPECT_EQ(1, p.Wait());
    }
    EXPECT_EQ(1u, Sent() - before);
    EXPECT_EQ(c.Answers, folder.Read(c.Kept));
    EXPECT_FALSE(folder.Has("command.fromjson"));
  }
}

// SIGHUP while the terminal is still there (kill -HUP) gives it its settings back (line editing,
// echo, signal keys), at the menu and in the middle of a sequence's command; the program ends as
// on a hang-up.
TEST_F(SequenceTest, HangUpSignalGivesTheTerminalBack) {
  constexpr std::uint8_t FECHA_HORA = 0x59;
  Sim.Silent(FECHA_HORA);
  const WorkFolder folder({{"s", CMD + "\nY\n" + CMD + "\n"}});
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "menu" : "sequence");
    const std::size_t before = Sim.Executed().size();
    Program p(menu ? std::vector<std::string>{"ethernet", "127.0.0.1:" + Port} : Args("s"), folder.Options);
    if (menu) {
      ASSERT_TRUE(p.Expect("Opción: "));
    } else {
      // The four start-up commands, the first line's and the one the printer never answers.
      ASSERT_TRUE(Sim.WaitCommands(before + 6, TestSupport::PtyProcess::WAIT_MS));
      ASSERT_EQ(FECHA_HORA, Sim.Executed().back().Code);
    }
    ASSERT_EQ(0u, p.Settings().c_lflag & ICANON) << "key by key";
    p.Signal(SIGHUP);
    EXPECT_EQ(menu ? 0 : 1, p.Wait()) << p.Screen();
    const termios now = p.Settings();
    const termios& initial = p.Initial();
    EXPECT_EQ(initial.c_lflag, now.c_lflag);
    EXPECT_EQ(initial.c_cc[VMIN], now.c_cc[VMIN]);
    EXPECT_EQ(initial.c_cc[VTIME], now.c_cc[VTIME]);
  }
  EXPECT_EQ(1u, Sent());
}

// Fields of any length go whole from a sequence line or a request document to the printer, and
// whole from the printer to the screen and the answers file or document. Only the packet
// protocol's frame has a bound: a command it cannot frame fails the run, with the error shown.
TEST(SequenceLongFields, PassWholeOrFailVisibly) {
  constexpr std::uint8_t TEXT = 0x41;   // ImprimirTextoFiscal: its field 1 is the text
  constexpr std::uint8_t BLOCK = 0xA7;  // ObtenerSiguienteBloqueAuditoria: its answer field 1 is the block
  const std::string text = Repeated("0123456789", 70000);
  const std::string block = Repeated("abcdefghij", 70000);
  const struct {
    const char* Transport;
    std::size_t Length;  // of the text and of the block
    bool Document;       // a request document instead of a sequence
    int Exit;
  } cases[] = {
      {"ethernet", 3000, false, 0}, {"ethernet", 70000, false, 1}, {"json", 3000, false, 0},
      {"json", 70000, false, 0},    {"xml", 70000, false, 0},      {"json", 70000, true, 0},
      {"xml", 70000, true, 0},
  };
  for (const auto& c : cases) {
    const std::string transport = c.Transport;
    SCOPED_TRACE(transport + " " + std::to_string(c.Length) + (c.Document ? " document" : ""));
    const std::string sent = text.substr(0, c.Length);
    const std::string answered = block.substr(0, c.Length);
    PrinterSim sim;
    sim.SetAnswer(BLOCK, {0, 0, {"1", answered}});
    const bool packet = transport == "ethernet";
    const std::string port = std::to_string(packet ? sim.ListenTcp() : sim.ListenHttp(transport == "json"));
    std::string script = "s";
    Files files{{"s", std::string(1, TEXT) + FS + FS + sent + "\n" + std::string(1, BLOCK) + "\n"}};
    if (c.Document) {
      script = "req." + transport;
      files = Files{{script, transport == "json"
                                 ? R"({"Pedido": {"Comandos": [{"className": "ImprimirTextoFiscal", "Texto": ")" + sent +
                                       R"("}, {"className": "ObtenerSiguienteBloqueAuditoria"}]}})"
                                 : "<Pedido><Comandos type=\"list\"><ImprimirTextoFiscal><Texto>" + sent +
                                       "</Texto></ImprimirTextoFiscal><ObtenerSiguienteBloqueAuditoria/></Comandos>"
                                       "</Pedido>"}};
    }
    const WorkFolder folder(files);
    {
      Program p(packet ? std::vector<std::string>{"ethernet", "127.0.0.1:" + port, script}
                       : std::vector<std::string>{transport, "127.0.0.1", port, script},
                folder.Options);
      EXPECT_EQ(c.Exit, p.Wait()) << p.Screen().substr(0, 3000);
      if (c.Exit != 0) {
        EXPECT_TRUE(p.Expect("\tError en tamaño de paquete: Longitud de paquete 70001 demasiado grande (máximo 4096)\n"))
            << p.Screen().substr(70000);
        EXPECT_TRUE(p.Expect("s@1: secuencia se detiene por error en comando ImprimirTextoFiscal\n"));
      } else {
        EXPECT_NE(std::string::npos, p.Screen().find("  " + answered + "\n")) << "the block on the screen, whole";
      }
    }
    std::vector<PrinterSim::Received> got;
    for (const auto& r : sim.Executed())
      if (r.Code == TEXT || r.Code == BLOCK) got.push_back(r);
    if (c.Exit != 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(2u, got.size());
    ASSERT_LE(2u, got[0].Fields.size());
    EXPECT_TRUE(got[0].Fields[1] == sent) << got[0].Fields[1].size();
    if (packet) {
      EXPECT_NE(std::string::npos, got[0].Raw.find(FS + FS + sent + "\x03")) << "the frame";
    }
    if (c.Document) {
      const std::string answers = folder.Read("answer." + transport);
      EXPECT_NE(std::string::npos, answers.find(transport == "json" ? "\"Informacion\": \"" + answered + "\""
                                                                    : "<Informacion>" + answered + "</Informacion>"));
    } else {
      const std::string answers = std::string(1, TEXT) + FS + "0000" + FS + "0000\n" + std::string(1, BLOCK) + FS +
                                  "0000" + FS + "0000" + FS + "1" + FS + answered + "\n";
      EXPECT_TRUE(answers == folder.Read("answer")) << TestSupport::Visible(folder.Read("answer").substr(0, 80));
    }
  }
}

// A line end inside an answer field would split the answers-file line: it becomes a blank.
TEST_F(SequenceTest, AnswerFieldLineEndsBecomeBlanks) {
  Sim.SetAnswer(SUBTOTAL, {0, 0, {"a\rb\nc"}});
  const WorkFolder folder({{"s", CMD + "\n"}});
  {
    Program p(Args("s"), folder.Options);
    EXPECT_EQ(0, p.Wait()) << p.Screen();
  }
  EXPECT_EQ(CMD + FS + "0000" + FS + "0000" + FS + "a b c\n", folder.Read("answer"));
}

// A printer's bytes never drive the terminal: the control characters of its answer fields, of
// its own description of an error and of the traffic traced by "verbose" show as \xNN, while the
// answers file keeps them as they came.
TEST(PrinterText, ShownVisiblyKeptWholeInTheAnswersFile) {
  // Clear the screen, home the cursor, set the window's title, ring, back up; none of the bytes
  // the packet protocol frames with.
  const std::string raw = "\x1b[2J\x1b[H\x1b]0;pwned\x07\x08\x01\x7f!";
  const std::string shown = "\\x1B[2J\\x1B[H\\x1B]0;pwned\\x07\\x08\\x01\\x7F!";
  for (const std::string transport : {"ethernet", "xml"}) {
    SCOPED_TRACE(transport);
    PrinterSim sim;
    sim.SetAnswer(SUBTOTAL, {0, 0, {raw}});
    sim.Reject(0x59, "Fecha " + raw);
    const std::string port = std::to_string(transport == "xml" ? sim.ListenHttp(false) : sim.ListenTcp());
    const WorkFolder folder({{"s", CMD + "\nY\n"}});
    {
      Program p(transport == "xml" ? std::vector<std::string>{"xml", "127.0.0.1", port, "verbose", "!s"}
                                   : std::vector<std::string>{"ethernet", "127.0.0.1:" + port, "!s"},
                folder.Options);
      EXPECT_EQ(0, p.Wait());
      const std::string& screen = p.Screen();
      // Columns count the value as shown: the empty value below it is padded to the same width.
      const std::size_t at = screen.find("\tCantidad de items vendidos ");
      ASSERT_NE(std::string::npos, at) << screen;
      const std::size_t end = screen.find('\n', at);
      const std::string line = screen.substr(at, end - at);
      EXPECT_EQ(shown, line.substr(line.size() - std::min(line.size(), shown.size()))) << line;
      EXPECT_EQ(line.size() + 1, screen.find('\n', end + 1) - end) << screen.substr(at, 300);
      EXPECT_TRUE(p.Expect("[Fecha " + shown + "]\n")) << screen;
      for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) continue;
        EXPECT_EQ(std::string::npos, screen.find(c)) << TestSupport::Visible(std::string(1, c));
      }
    }
    EXPECT_EQ(CMD + FS + "0000" + FS + "0000" + FS + raw + "\n", folder.Read("answer"));
  }
}

// A pause waits for a key typed at the terminal; Escape cancels an endless loop.
TEST_F(SequenceTest, PauseAndEscape) {
  const WorkFolder folder({{"s", CMD + "\n..pause\n..beginloop\n" + CMD + "\n..endloop 0\n"}});
  {
    Program p(Args("s"), folder.Options);
    ASSERT_TRUE(p.Expect("Presione una tecla para continuar la reproducción...\n"));
    EXPECT_EQ(1u, Sent());
    p.Type("x");
    ASSERT_TRUE(p.Expect("*** Iteración 2/0 OK ***\n"));
    // Escape stops the run whether it comes before a line or while a command is in transit.
    p.Type(ESC);
    EXPECT_EQ(1, p.Wait());
    const std::string rest = p.Since();
    EXPECT_TRUE(rest.find("Secuencia cancelada por el usuario.\n") != std::string::npos ||
                rest.find("[Cancelación de usuario detectada]") != std::string::npos)
        << rest;
    EXPECT_NE(std::string::npos, rest.find("Error ejecutando secuencia en \"s\".\n")) << rest;
  }
}

// A printer played byte for byte: ConsultarEstado asking for document code 5 is answered with the
// waiting state, and the waiting-state query after it is acknowledged and left without an answer
// until its waits run out. Then the answer that ends the waiting state comes late, under the
// query's number and with ConsultarEstado's byte. The query going again under that number, from
// the next sequence line or from the menu, takes it: nothing is sent, the answer is shown as the
// one that ends the wait and, in a sequence run, its line is in the answers file.
TEST(WaitingStateQuery, GoingAgainItTakesTheLateAnswerThatEndsTheWait) {
  using namespace TestSupport;
  using ProgramTest::ENTER;
  using ProgramTest::Hex;
  using ProgramTest::MenuCode;
  setenv("LC_ALL", "C.UTF-8", 1);
  constexpr std::uint8_t STATUS = 0x2A, VERSION = 0x7F, CONFIGURE = 0xAD, WAITING = 0xA1;
  // A frame comes at once; ten times what a slow machine needs to start the program.
  constexpr unsigned FRAME_WAIT = 60000;
  const std::vector<std::string> ok = {"0000", "0000"};
  const std::vector<std::string> ended = {"0000", "0000", "0000", "1", "0", "5", "12", "1", "0"};
  const std::string ack(1, ACK);
  // The printer's part in one command: the frame awaited, then the ACK and the answer given.
  Script steps;
  const auto exchange = [&steps, &ack](std::uint8_t number, std::uint8_t code, const std::vector<std::string>& fields,
                                       std::uint8_t answered, const std::vector<std::string>& answer) {
    steps.push_back(Expect(CommandFrame(number, code, fields), "frame " + std::to_string(number), FRAME_WAIT));
    steps.push_back(Send(ack + AnswerFrame(number, answered, answer)));
    steps.push_back(ExpectAck());
  };
  exchange(32, STATUS, {}, STATUS, ok);
  exchange(34, STATUS, {}, STATUS, ok);
  exchange(35, VERSION, {}, VERSION, {"0000", "0000", "SIM-2G", "Vexa", "Impresora simulada", "6.20A", "20240101", "2"});
  exchange(36, CONFIGURE, {"TimeoutEnvioRespuestaEnEspera", "10"}, CONFIGURE, ok);
  exchange(37, STATUS, {"5"}, WAITING, ok);
  steps.push_back(Expect(CommandFrame(38, WAITING), "the query", FRAME_WAIT));
  steps.push_back(SendAck());

  const std::string backToMenu = "\nPresione una tecla para volver al menú de opciones.\n";
  for (const bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "menu" : "sequence");
    std::uint16_t port = 0;
    const int listener = Io::ListenLoopback(port, 1);
    ASSERT_GE(listener, 0) << Io::LastErrorText();
    const WorkFolder folder({{"s", std::string(1, STATUS) + FS + "5\n..pause\n" + std::string(1, WAITING) + "\n"}});
    std::vector<std::string> words = {"ethernet", "127.0.0.1:" + std::to_string(port)};
    if (!menu) words.push_back("!s");
    Program p(words, folder.Options);
    ASSERT_EQ(1, Io::WaitReadable(listener, PtyProcess::WAIT_MS)) << p.Screen();
    const int printer = Io::Accept(listener);
    Io::Close(listener);
    ASSERT_GE(printer, 0) << Io::LastErrorText();
    const int late = Io::Duplicate(printer);
    ASSERT_GE(late, 0) << Io::LastErrorText();
    PrinterPeer first(printer, steps);
    if (menu) {
      ASSERT_TRUE(p.Answer("Opción: ", Hex(MenuCode("ConsultarEstado", "6.20A")) + ENTER));
      ASSERT_TRUE(p.Answer("Código de Comprobante <TAB para opciones> [NoDocumento]: ", "5" + ENTER));
      ASSERT_TRUE(p.Answer("\"A\" para pasar a modo automático.\n", "x"));
      ASSERT_TRUE(p.Expect(backToMenu)) << p.Since();
    } else {
      ASSERT_TRUE(p.Expect("Presione una tecla para continuar la reproducción...\n")) << p.Screen();
    }
    EXPECT_NE(std::string::npos, p.Screen().find("Se intentó esperar la respuesta 3 veces\n")) << p.Screen();
    EXPECT_TRUE(first.Finish()) << first.Describe();
    EXPECT_EQ("", Visible(first.Extra()));
    ASSERT_TRUE(Io::WriteAll(late, AnswerFrame(38, STATUS, ended)));
    PrinterPeer second(late, {ExpectAck()});
    p.Type("x");
    if (menu) {
      ASSERT_TRUE(p.Answer("Opción: ", Hex(MenuCode("ConsultarEstadoEspera", "6.20A")) + ENTER));
    }
    // The query's result ends as any other, whatever it was.
    const std::size_t from = p.GetMark();
    ASSERT_TRUE(p.Expect(menu ? backToMenu : "Secuencia en \"s\" ejecutada con éxito parcial (hubo errores).\n"))
        << p.Since();
    EXPECT_NE(std::string::npos,
              p.Screen().find("\tEspera terminada.\n\tRespuesta original a Obtener estado actual de la impresora "
                              "fiscal 2G:\n",
                              from))
        << p.Screen().substr(from);
    if (menu) {
      p.Type("x");
      ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
    }
    EXPECT_EQ(0, p.Wait()) << p.Screen();
    EXPECT_TRUE(second.Finish()) << second.Describe();
    EXPECT_EQ("", Visible(second.Extra()));
    if (!menu) {
      std::string line(1, STATUS);
      for (const std::string& f : ended) line += FS + f;
      EXPECT_EQ(Visible(line + "\n"), Visible(folder.Read("answer")));
    }
  }
}

// Commands chosen while recording are saved, not sent; the saved file plays back with S, each
// repetition reported and the summary counting the failed ones.
TEST_F(SequenceTest, RecordAndPlay) {
  using ProgramTest::ENTER;
  const WorkFolder folder(Files{{"rec", "old contents\n"}});
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  {
    Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
    // Started and stopped at once: nothing to save.
    ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
    ASSERT_TRUE(p.Answer("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"));
    ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
    ASSERT_TRUE(p.Answer("Secuencia vacía.\n" + BACK, "x"));

    ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
    ASSERT_TRUE(p.Answer("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"));
    for (const char* display : {"DisplaySi", "DisplayNo"}) {
      ASSERT_TRUE(Subtotal(p, "ImprimeSubtotal", display));
    }
    ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
    ASSERT_TRUE(p.Answer("Archivo: ", "rec" + ENTER));
    ASSERT_TRUE(p.Answer("Secuencia grabada en \"rec\".\n" + BACK, "x"));
    EXPECT_EQ(0u, Sent());
    EXPECT_EQ(CMD + FS + "ImprimeSubtotal" + FS + "DisplaySi\n" + CMD + FS + "ImprimeSubtotal" + FS + "DisplayNo\n",
              folder.Read("rec"));

    // Letters are refused at the count.
    ASSERT_TRUE(Play(p, "rec", "a2"));
    ASSERT_TRUE(p.Expect("\n*** Repetición 1/2 ***"));
    ASSERT_TRUE(p.Expect("\n*** Repetición 2/2 ***"));
    ASSERT_TRUE(p.Expect("Secuencia en \"rec\" ejecutada con éxito total.\n"));
    ASSERT_TRUE(p.Answer("\n2 repeticiones ejecutadas con éxito.\n" + BACK, "x"));
    EXPECT_EQ(4u, Sent());
    const auto last = Sim.Commands().back();
    EXPECT_EQ((std::vector<std::string>{"ImprimeSubtotal", "DisplayNo"}), last.Fields);

    // Rejected and not ignored: every repetition fails, and the summary says so.
    Sim.Reject(SUBTOTAL, "Rechazado");
    ASSERT_TRUE(Play(p, "rec", "2", ProgramTest::BACKSPACE + "N"));
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(p.Expect("rec@1: secuencia se detiene por error en comando ConsultarSubtotal\n"));
      ASSERT_TRUE(p.Expect("Error ejecutando secuencia en \"rec\".\n"));
    }
    ASSERT_TRUE(p.Answer("\n2 repeticiones: 0 con éxito, 2 con error.\n" + BACK, "x"));

    // Rejected and ignored: partial success; one run has no repetition headers.
    const std::size_t from = p.GetMark();
    ASSERT_TRUE(Play(p, "rec"));
    ASSERT_TRUE(p.Answer("Secuencia en \"rec\" ejecutada con éxito parcial (hubo errores).\n" + BACK, "x"));
    EXPECT_EQ(std::string::npos, p.Screen().substr(from).find("Repetición"));
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
  }
}

// $ sends the last command again, stopping at the first failure; L sends the trace to a file, and
// a second L to another file.
TEST_F(SequenceTest, RepeatAndLog) {
  using ProgramTest::ENTER;
  const WorkFolder folder;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  {
    Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
    ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
    ASSERT_TRUE(p.Answer("No hay último comando recordado" + BACK, "x"));

    ASSERT_TRUE(Subtotal(p, "ImprimeSubtotal", "DisplaySi"));
    ASSERT_TRUE(p.Answer(BACK, "x"));
    ASSERT_EQ(1u, Sent());

    ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
    ASSERT_TRUE(p.Answer("Repeticiones: ", "3" + ENTER));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(p.Expect("\n*** Repetición " + std::to_string(i) + "/3 ***"));
    ASSERT_TRUE(p.Answer("\n3 repeticiones ejecutadas con éxito.\n" + BACK, "x"));
    EXPECT_EQ(4u, Sent());
    EXPECT_EQ((std::vector<std::string>{"ImprimeSubtotal", "DisplaySi"}), Sim.Commands().back().Fields);

    Sim.Reject(SUBTOTAL, "Rechazado");
    ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
    ASSERT_TRUE(p.Answer("Repeticiones: ", "3" + ENTER));
    ASSERT_TRUE(p.Answer("Repeticiones canceladas por error en iteración 1." + BACK, "x"));
    EXPECT_EQ(5u, Sent());
    Sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});

    for (const char* log : {"log1", "log2"}) {
      ASSERT_TRUE(Log(p, log, "Las operaciones serán registradas en el archivo \"" + std::string(log) + "\".\n" + BACK));
      const std::string before = folder.Read("log1");
      ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
      ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
      ASSERT_TRUE(p.Answer(BACK, "x"));
      EXPECT_FALSE(folder.Read(log).empty()) << log;
      if (std::string(log) == "log2") {
        EXPECT_EQ(before, folder.Read("log1"));
      }
    }
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
  }
}

// $ after a sequence repeats the last command that the sequence sent, also when it came from an
// included file.
TEST_F(SequenceTest, RepeatAfterASequenceSendsItsLastCommand) {
  using ProgramTest::ENTER;
  const WorkFolder folder(Files{{"inner", CMD + FS + "B\n"},
                                {"included last", CMD + FS + "A\n..include inner\n"},
                                {"own last", "..include inner\n" + CMD + FS + "A\n"}});
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  for (const auto& [file, last] : {std::pair{"included last", "B"}, std::pair{"own last", "A"}}) {
    ASSERT_TRUE(Play(p, file));
    ASSERT_TRUE(p.Answer(BACK, "x"));
    ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
    ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
    ASSERT_TRUE(p.Answer(BACK, "x"));
    EXPECT_EQ(std::vector<std::string>{last}, Sim.Commands().back().Fields) << file;
  }
  ASSERT_TRUE(p.Answer("Opción: ", ESC));
  EXPECT_EQ(0, p.Wait());
}

// The mail password played from a sequence reaches the printer but never the operations log, nor
// does the printer's answer that carries it, which comes to the waiting-state query.
TEST_F(SequenceTest, LogKeepsTheMailPasswordSecret) {
  using ProgramTest::ENTER;
  const std::string line = std::string(1, '\xB2') + FS + "10.0.0.1" + FS + "25" + FS + "caja@example.com" + FS +
                           "caja" + FS + "s3cr3tPW\n" + std::string(1, '\xB3') + "\n";
  Sim.SetAnswer(0xB3, {0, 0, {"10.0.0.1", "25", "caja@example.com", "caja", "s3cr3tPW"}});
  Sim.Busy(0xB3, 1);
  const WorkFolder folder({{"mail", line}});
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  {
    Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
    ASSERT_TRUE(Log(p, "ops.log", BACK));
    ASSERT_TRUE(Play(p, "mail"));
    ASSERT_TRUE(p.Answer("Secuencia en \"mail\" ejecutada con éxito total.\n" + BACK, "x"));
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
    EXPECT_EQ(std::string::npos, p.Screen().find("s3cr3tPW"));
  }
  const std::vector<PrinterSim::Received> commands = Sim.Commands();
  const auto configured =
      std::find_if(commands.begin(), commands.end(), [](const PrinterSim::Received& r) { return r.Code == 0xB2; });
  ASSERT_NE(configured, commands.end());
  EXPECT_EQ("s3cr3tPW", configured->Fields.at(4));
  // The settings were asked, and the waiting-state query took their answer.
  EXPECT_EQ(0xB3, commands.at(commands.size() - 2).Code);
  EXPECT_EQ(0xA1, commands.back().Code);
  const std::string log = folder.Read("ops.log");
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(std::string::npos, log.find("s3cr3tPW")) << log;
  EXPECT_EQ(line, folder.Read("mail"));
}

// Typed whole or completed with TAB at the "Archivo:" prompt of option S: the file runs, the
// completion shows the name as every tool does, and so do the messages. An included name runs its
// file whether an editor wrote it (UTF-8) or it is in the local set (as the program's own files
// hold text).
TEST_F(SequenceTest, TypedOrCompletedAtThePromptRunsTheFileShownAsGiven) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  const WorkFolder folder(Files{{"café ñ.seq", CMD + "\n"},
                                {"lst/café ñ.seq", CMD + "\n"},
                                {"lst/año.seq", CMD + "\n"},
                                {"lst/incluye", "..include año.seq\n..include a\xA4o.seq\n"},
                                {"old\xA4.seq", CMD + "\n"},
                                {"lat\xF1.seq", CMD + "\n"}});
  const struct {
    const char* what;
    std::string keys;        // typed at "Archivo: "
    std::string completion;  // what TAB adds on the prompt's line
    std::string shown;       // the name in the run's messages
    std::size_t sent;
  } cases[] = {
      {"typed", "café ñ.seq", "", "café ñ.seq", 1},
      {"completed", "caf\t", "é ñ.seq", "café ñ.seq", 1},
      {"completed in a folder", "lst/caf\t", "é ñ.seq", "lst/café ñ.seq", 1},
      {"included", "lst/incluye", "", "lst/incluye", 2},
      {"completed, in local bytes on the disk", "ol\t", "dñ.seq", "oldñ.seq", 1},
      {"completed, in Latin-1 on the disk", "la\t", "t±.seq", "lat±.seq", 1},
  };
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Sent();
    ASSERT_TRUE(p.Answer("Opción: ", "S" + ENTER));
    ASSERT_TRUE(p.Answer("Archivo: ", c.keys));
    if (!c.completion.empty()) {
      ASSERT_TRUE(p.Expect(c.completion)) << p.Since();
    }
    p.Type(ENTER);
    ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
    ASSERT_TRUE(p.Answer("Ignorar errores: S", ENTER));
    ASSERT_TRUE(p.Answer("Secuencia en \"" + c.shown + "\" ejecutada con éxito total.\n" + BACK, "x")) << p.Since();
    EXPECT_EQ(c.sent, Sent() - before);
  }
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
}

// A recording and the operations log made under typed names get those names on the disk in UTF-8,
// never the local bytes that every other tool would show garbled; the recording plays back under
// its typed name, and the log takes what it sends.
TEST_F(SequenceTest, FilesMadeUnderATypedNameHaveItOnTheDisk) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  const WorkFolder folder;
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  ASSERT_TRUE(Log(p, "registro ñ.log", "Las operaciones serán registradas en el archivo \"registro ñ.log\".\n" + BACK));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"));
  ASSERT_TRUE(Subtotal(p, "ImprimeSubtotal", "DisplaySi"));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Archivo: ", "grabación ñ.seq" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia grabada en \"grabación ñ.seq\".\n" + BACK, "x"));
  EXPECT_EQ(CMD + FS + "ImprimeSubtotal" + FS + "DisplaySi\n", folder.Read("grabación ñ.seq"));
  ASSERT_TRUE(Play(p, "grabación ñ.seq"));
  ASSERT_TRUE(p.Answer("Secuencia en \"grabación ñ.seq\" ejecutada con éxito total.\n" + BACK, "x"));
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ(1u, Sent());
  EXPECT_FALSE(folder.Read("registro ñ.log").empty());
  EXPECT_FALSE(folder.Has("grabaci\xA2n \xA4.seq"));
  EXPECT_FALSE(folder.Has("registro \xA4.log"));
}

// The operations log given a file it cannot take says why, naming it once, and changes nothing:
// nothing is made under the name, nor under its first 511 characters when it is longer, nor a
// folder on its way; a named pipe nobody reads is refused at once, never waited on; the log set
// before keeps its lines, and the log named next takes them.
TEST_F(SequenceTest, ALogItCannotTakeIsRefusedAndChangesNothing) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  const WorkFolder folder;
  const std::string folders = std::string(200, 'd') + "/" + std::string(200, 'd');
  ASSERT_EQ(0, ::mkdir((folder.Path + "/" + folders.substr(0, 200)).c_str(), 0777));
  ASSERT_EQ(0, ::mkdir((folder.Path + "/" + folders).c_str(), 0777));
  const std::string tooLong = folders + "/" + std::string(553 - 401 - 1, 'x');  // its first 511 name a file too
  ASSERT_EQ(553u, tooLong.size());
  ASSERT_EQ(0, ::mkfifo((folder.Path + "/pipe.log").c_str(), 0666));
  const struct {
    std::string Name, Reason;
  } refused[] = {
      {tooLong, "Error de sistema de archivos: Name too long (553 characters, at most 511)"},
      {"nodir/reg.log", "Error de apertura: No such file or directory"},
      {"nodirñ/reg.log", "Error de apertura: No such file or directory"},
      {"pipe.log", "Error de apertura: No such device or address"},
  };
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  ASSERT_TRUE(Log(p, "good.log", "Las operaciones serán registradas en el archivo \"good.log\".\n" + BACK));
  for (const auto& r : refused) {
    ASSERT_TRUE(Log(p, r.Name, "No se pueden registrar las operaciones en \"" + r.Name + "\": " + r.Reason + "\n" + BACK))
        << p.Since();
  }
  ASSERT_TRUE(Subtotal(p, "", ""));
  ASSERT_TRUE(p.Answer(BACK, "x"));
  ASSERT_TRUE(Log(p, "ops.log", "Las operaciones serán registradas en el archivo \"ops.log\".\n" + BACK));
  ASSERT_TRUE(p.Answer("Opción: ", "$" + ENTER));
  ASSERT_TRUE(p.Answer("Repeticiones: ", ENTER));
  ASSERT_TRUE(p.Answer(BACK, "x"));
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
  EXPECT_NE(std::string::npos, folder.Read("good.log").find("Write: [STX]")) << folder.Read("good.log");
  EXPECT_NE(std::string::npos, folder.Read("ops.log").find("Write: [STX]")) << folder.Read("ops.log");
  EXPECT_FALSE(folder.Has("nodir") || folder.Has("nodirñ"));
  DIR* entries = ::opendir((folder.Path + "/" + folders).c_str());
  ASSERT_NE(nullptr, entries);
  std::vector<std::string> made;
  while (const dirent* e = ::readdir(entries))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") made.push_back(e->d_name);
  ::closedir(entries);
  EXPECT_TRUE(made.empty()) << made.front();
}

// The operations log on a named pipe that a reader holds, as `cat pipe.log > out` started before
// option L does: the reader gets every line of a run, the same lines a file gets of the same run,
// and sees its end when option L names another file.
TEST_F(SequenceTest, ALogOnAPipeGivesItsReaderEveryLine) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  constexpr std::size_t COMMANDS = 20;
  const WorkFolder folder(Files{{"s", Repeated(CMD + "\n", 2 * COMMANDS)}});
  ASSERT_EQ(0, ::mkfifo((folder.Path + "/pipe.log").c_str(), 0666));
  TestSupport::FifoReader reader(folder.Path + "/pipe.log");
  ASSERT_TRUE(reader.Reads());
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  for (const char* log : {"pipe.log", "ops.log"}) {
    SCOPED_TRACE(log);
    ASSERT_TRUE(Log(p, log, "Las operaciones serán registradas en el archivo \"" + std::string(log) + "\".\n" + BACK));
    ASSERT_TRUE(Play(p, "s"));
    ASSERT_TRUE(p.Answer("Secuencia en \"s\" ejecutada con éxito total.\n" + BACK, "x")) << p.Since();
  }
  EXPECT_TRUE(WaitFor([&] { return reader.Ended(); })) << "the pipe was kept once another file was named";
  ASSERT_TRUE(p.Answer("Opción: ", ESC));
  EXPECT_EQ(0, p.Wait());
  ASSERT_EQ(2 * COMMANDS, Sent());
  const std::string file = folder.Read("ops.log");
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(COMMANDS, count(file, "Comando OK\n")) << file;
  EXPECT_EQ(COMMANDS, count(reader.Text(), "Comando OK\n")) << reader.Text();
  EXPECT_EQ(count(file, "\n"), count(reader.Text(), "\n"));
  EXPECT_EQ('\n', reader.Text().empty() ? '\0' : reader.Text().back());
}

// Whether a thread of the process waits in a system call whose first argument is a descriptor
// of the file: a write that waits for room in a pipe.
bool WritesWaitOn(pid_t pid, const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  DIR* tasks = ::opendir((proc + "/task").c_str());
  if (tasks == nullptr) return false;
  bool waits = false;
  while (const dirent* e = ::readdir(tasks)) {
    std::ifstream in(proc + "/task/" + e->d_name + "/syscall");
    std::string number, first;
    if (!(in >> number >> first) || number == "running" || number == "-1") continue;
    struct stat open {};
    const std::string fd = std::to_string(std::strtol(first.c_str(), nullptr, 16));
    waits = waits || (::stat((proc + "/fd/" + fd).c_str(), &open) == 0 && open.st_dev == file.st_dev &&
                      open.st_ino == file.st_ino);
  }
  ::closedir(tasks);
  return waits;
}

// A reader that leaves a pipe the program writes never ends the program, whatever the program
// was doing (SIGPIPE at its default action, as a shell starts it): the operations log's reader
// reads some lines, then none until the log's writes wait for room, and leaves; the output's
// reader leaves while the menu is shown. The lines are lost; the run goes on, the menu answers,
// Escape ends the program as ever and the terminal has its settings back.
TEST_F(SequenceTest, AReaderThatLeavesNeverEndsTheProgram) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  constexpr std::size_t COMMANDS = 120;  // several times what a pipe holds of the log
  const auto restored = [](Program& p) {
    const termios now = p.Settings();
    EXPECT_EQ(p.Initial().c_lflag, now.c_lflag);
    EXPECT_EQ(p.Initial().c_cc[VMIN], now.c_cc[VMIN]);
    EXPECT_EQ(p.Initial().c_cc[VTIME], now.c_cc[VTIME]);
  };
  {
    SCOPED_TRACE("the operations log");
    const WorkFolder folder(Files{{"s", Repeated(CMD + "\n", 2 * COMMANDS)}});
    const std::string pipe = folder.Path + "/pipe.log";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0666));
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);  // one page where it can: full within a few commands
    Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
    ASSERT_TRUE(Log(p, "pipe.log", "Las operaciones serán registradas en el archivo \"pipe.log\".\n" + BACK));
    ASSERT_TRUE(Play(p, "s"));
    std::string got;
    EXPECT_TRUE(WaitFor([&] {
      char chunk[4096];
      const ssize_t n = ::read(reader, chunk, sizeof chunk);
      if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
      return std::count(got.begin(), got.end(), '\n') >= 3;
    }));
    EXPECT_TRUE(WaitFor([&] { return WritesWaitOn(p.Pid(), pipe); })) << "the log never waited for room";
    ::close(reader);
    ASSERT_TRUE(p.Answer("Secuencia en \"s\" ejecutada con éxito total.\n" + BACK, "x"))
        << p.Since() << "\nstatus " << p.Wait();
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
    restored(p);
    EXPECT_EQ(COMMANDS, Sent());
  }
  {
    SCOPED_TRACE("the output");
    const WorkFolder folder;
    int output[2];
    ASSERT_EQ(0, ::pipe2(output, O_CLOEXEC));
    ProgramTest::Options options = folder.Options;
    options.Output = output[1];
    Program p({"ethernet", "127.0.0.1:" + Port}, options);
    ::close(output[1]);
    std::string shown;
    EXPECT_TRUE(WaitFor([&] {
      pollfd ready{output[0], POLLIN, 0};
      char chunk[4096];
      const ssize_t n = ::poll(&ready, 1, 1) > 0 ? ::read(output[0], chunk, sizeof chunk) : -1;
      if (n > 0) shown.append(chunk, static_cast<std::size_t>(n));
      return n == 0 || shown.find("Opción: ") != std::string::npos;
    })) << shown;
    ::close(output[0]);
    p.Type(ProgramTest::PAGE_DOWN);  // a page drawn for nobody
    ASSERT_TRUE(p.WaitTypedRead());
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait());
    restored(p);
  }
}

// With both forms of a name on the disk, each its own file, nothing runs, is recorded or logged
// under it, whether it is completed or typed: every route says that two files answer to it, and
// both files stay as they were. One file under both names runs.
TEST_F(SequenceTest, NoRouteRunsOrWritesAFileWhoseNameTwoFilesAnswerTo) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  const std::string ABORT = "..abort\n";
  const WorkFolder folder(Files{{"lat\xF1.seq", CMD + "\n"},
                                {"lat±.seq", ABORT},
                                {"grab\xA4.seq", "old recording\n"},
                                {"grabñ.seq", "other recording\n"},
                                {"reg\xA4.log", "old log\n"},
                                {"regñ.log", "other log\n"},
                                {"one\xA4.seq", CMD + "\n"}});
  ASSERT_EQ(0, ::link((folder.Path + "/one\xA4.seq").c_str(), (folder.Path + "/oneñ.seq").c_str()));
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  for (const char* keys : {"la\t", "lat\xC2\xB1.seq"}) {
    ASSERT_TRUE(Play(p, keys));
    ASSERT_TRUE(p.Answer("Archivo de secuencia \"lat±.seq\": " + TwoFiles("lat±.seq") +
                             "Error ejecutando secuencia en \"lat±.seq\".\n" + BACK,
                         "x"))
        << p.Since();
  }
  ASSERT_TRUE(
      Log(p, "regñ.log", "No se pueden registrar las operaciones en \"regñ.log\": " + TwoFiles("regñ.log") + BACK))
      << p.Since();
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"));
  ASSERT_TRUE(Subtotal(p, "", ""));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Archivo: ", "grabñ.seq" + ENTER));
  ASSERT_TRUE(p.Answer("No se pudo abrir \"grabñ.seq\": " + TwoFiles("grabñ.seq") + BACK, "x")) << p.Since();
  ASSERT_TRUE(Play(p, "oneñ.seq"));
  ASSERT_TRUE(p.Answer("Secuencia en \"oneñ.seq\" ejecutada con éxito total.\n" + BACK, "x")) << p.Since();
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ(1u, Sent()) << "the run of one file under both names";
  const std::pair<const char*, std::string> unchanged[] = {
      {"lat\xF1.seq", CMD + "\n"},          {"lat±.seq", ABORT},         {"grab\xA4.seq", "old recording\n"},
      {"grabñ.seq", "other recording\n"}, {"reg\xA4.log", "old log\n"}, {"regñ.log", "other log\n"},
  };
  for (const auto& [name, text] : unchanged) EXPECT_EQ(text, folder.Read(name)) << name;
}

// A typed character the local set lacks is refused with a bell, at every prompt: it never becomes
// "?", which names a file of its own here, so the file read, recorded or logged to is never that
// one.
TEST_F(SequenceTest, ATypedCharacterTheLocalSetLacksNeverReachesAnotherFile) {
  using ProgramTest::ENTER;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  const WorkFolder folder(Files{{"caf?.seq", "..abort\n"}, {"caf?.log", "log\n"}, {"caf?.rec", "recording\n"}});
  Program p({"ethernet", "127.0.0.1:" + Port}, folder.Options);
  ASSERT_TRUE(Play(p, "caf€.seq"));
  ASSERT_TRUE(p.Answer("Archivo de secuencia \"caf.seq\" no encontrado.\n", "x")) << p.Since();
  ASSERT_TRUE(Log(p, "caf€.log", "Las operaciones serán registradas en el archivo \"caf.log\".\n" + BACK)) << p.Since();
  ASSERT_TRUE(Subtotal(p, "Imprime\xCE\xA9Subtotal", "DisplayNo"));
  ASSERT_TRUE(p.Answer(BACK, "x"));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"));
  ASSERT_TRUE(Subtotal(p, "ImprimeSubtotal", "DisplaySi"));
  ASSERT_TRUE(p.Answer("Opción: ", "R" + ENTER));
  ASSERT_TRUE(p.Answer("Archivo: ", "caf\xF0\x9F\x98\x80.rec" + ENTER));
  ASSERT_TRUE(p.Answer("Secuencia grabada en \"caf.rec\".\n" + BACK, "x")) << p.Since();
  ASSERT_TRUE(p.Answer("Opción: ", ProgramTest::ESC));
  EXPECT_EQ(0, p.Wait());
  ASSERT_EQ(1u, Sent());
  EXPECT_EQ((std::vector<std::string>{"ImprimeSubtotal", "DisplayNo"}), Sim.Commands().back().Fields);
  EXPECT_EQ(CMD + FS + "ImprimeSubtotal" + FS + "DisplaySi\n", folder.Read("caf.rec"));
  EXPECT_NE(std::string::npos, folder.Read("caf.log").find("Write: [STX]")) << folder.Read("caf.log");
  EXPECT_EQ("..abort\n", folder.Read("caf?.seq"));
  EXPECT_EQ("log\n", folder.Read("caf?.log"));
  EXPECT_EQ("recording\n", folder.Read("caf?.rec"));
  EXPECT_EQ(4, std::count(p.Screen().begin(), p.Screen().end(), '\a')) << "one bell for each refused character";
}

}  // namespace
