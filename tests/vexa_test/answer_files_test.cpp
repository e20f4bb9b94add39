// The files of a run from the command line: an answers document is whole or absent, even when a
// signal ends the program while it is written; it is well-formed whatever the printer answered;
// answers go only to regular files; and a request that cannot be converted sends nothing and
// keeps, in its temporary sequence, the lines converted before the failure.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_documents.h"
#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::Files;
using ProgramTest::Program;
using ProgramTest::WorkFolder;
using TestSupport::PrinterSim;

// ConsultarSubtotal: a command the start-up never sends; its answer field 0 is "CantidadItems".
constexpr std::uint8_t SUBTOTAL = 0x43;
constexpr std::uint8_t TEXT = 0x41;  // ImprimirTextoFiscal
const std::string FS(1, '\x1c');
const std::string CMD(1, static_cast<char>(SUBTOTAL));
const std::string JSON_REQUEST = R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}]}})";
const std::string XML_REQUEST = "<Pedido><Comandos type=\"list\"><ConsultarSubtotal/></Comandos></Pedido>\n";

// A sequence and a request of each format, all of one ConsultarSubtotal.
const Files RUNS = {{"s", CMD + "\n"}, {"req.json", JSON_REQUEST}, {"req.xml", XML_REQUEST}};

std::string AnswerLine(const std::string& field) { return CMD + FS + "0000" + FS + "0000" + FS + field + "\n"; }

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(c));
  return text;
}

class AnswerFiles : public ::testing::Test {
 protected:
  void SetUp() override { Port = std::to_string(Sim.ListenTcp()); }
  std::vector<std::string> Args(const std::string& script) const { return {"ethernet", "127.0.0.1:" + Port, script}; }
  // Runs the script in the folder: the run fails, showing the text.
  void Fails(const WorkFolder& folder, const std::string& script, const std::string& shown) const {
    Program p(Args(script), folder.Options);
    EXPECT_EQ(1, p.Wait()) << p.Screen().substr(0, 2000);
    EXPECT_TRUE(p.Expect(shown)) << p.Screen().substr(0, 2000);
  }
  // Commands other than the start-up's.
  std::size_t Sent() const {
    std::size_t n = 0;
    for (const auto& r : Sim.Executed()) n += r.Code == SUBTOTAL || r.Code == TEXT;
    return n;
  }

  PrinterSim Sim;
  std::string Port;
};

// The value of the first element called name, as the program's own reader reads the document;
// "<unreadable>" when it cannot.
std::string OwnReading(const std::string& document, const std::string& name) {
  TestSupport::Document d({document}, true);
  Sorn::GenericDataFormat::Token token;
  while (d.Get().GetToken(token))
    if (token.Type == Sorn::GenericDataFormat::NAME_VALUE && name == token.Name)
      return std::string(token.Value, token.ValueLength());
  return "<unreadable>";
}

// The same as python3's XML parser reads the file, in ISO-8859-1.
std::string StandardReading(const std::string& path, const std::string& name) {
  const std::string command =
      "python3 -c 'import sys, xml.etree.ElementTree as E; "
      "e = E.parse(sys.argv[1]).find(\".//\" + sys.argv[2]); "
      "sys.stdout.buffer.write((e.text or \"\").encode(\"latin-1\"))' '" +
      path + "' " + name + " 2>/dev/null";
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return "<python3 did not start>";
  std::string text;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  return ::pclose(out) == 0 ? text : "<unreadable>";
}

// Every control character in an answer field: the XML document that holds it reads back with the
// program's reader and a standard one, or, when XML has no form for it, the conversion fails
// naming the field and the raw answers stay. They come over HTTP, which carries all of them (NUL
// as \u0000).
TEST(AnswerFilesXml, DocumentIsWellFormedOrTheRunFails) {
  PrinterSim sim;
  const std::string http = std::to_string(sim.ListenHttp(true));
  std::vector<unsigned char> bytes;
  for (unsigned c = 0; c < 0x20; ++c) bytes.push_back(static_cast<unsigned char>(c));
  bytes.push_back(0x7F);
  for (const unsigned char c : bytes) {
    SCOPED_TRACE(Hex(c));
    const std::string field = "a" + std::string(1, static_cast<char>(c)) + "b";
    sim.SetAnswer(SUBTOTAL, {0, 0, {field}});
    // What the answers file keeps of the field: a line end or FS would split its line and becomes a
    // blank.
    std::string kept = field;
    if (c == '\n' || c == '\r' || c == 0x1C) kept = "a b";
    const bool carried = c == '\t' || c == '\n' || c == '\r' || c == 0x1C || c == 0x7F;
    const WorkFolder folder(Files{{"req.xml", XML_REQUEST}});
    {
      Program p({"json", "127.0.0.1", http, "req.xml"}, folder.Options);
      EXPECT_EQ(carried ? 0 : 1, p.Wait()) << p.Screen();
      if (!carried) {
        EXPECT_TRUE(p.Expect("CantidadItems: carácter " + Hex(c))) << p.Screen();
      }
    }
    EXPECT_FALSE(folder.Has("answer.xml.tmp"));
    EXPECT_FALSE(folder.Has("command.fromxml"));
    if (!carried) {
      EXPECT_FALSE(folder.Has("answer.xml"));
      EXPECT_EQ(AnswerLine(kept), folder.Read("answer"));
      continue;
    }
    EXPECT_FALSE(folder.Has("answer"));
    EXPECT_EQ(kept, OwnReading(folder.Read("answer.xml"), "CantidadItems"));
    EXPECT_EQ(kept, StandardReading(folder.Path + "/answer.xml", "CantidadItems"));
  }
}

// A NUL byte in a field of a printer's answer (a packet carries one, an HTTP JSON answer carries
// \u0000) leaves the command done: a run without "!" goes on to its next command, the screen shows
// the byte as \x00, "answer" keeps it and "answer.json" holds it as \u0000; XML has no form for it,
// so the XML document fails the run, naming the field, and the raw answers stay.
TEST(AnswerFilesNul, NulInAnAnswerFieldLeavesTheCommandDone) {
  PrinterSim sim;
  const std::string field("a\0b", 3);
  sim.SetAnswer(SUBTOTAL, {0, 0, {field}});
  const std::vector<std::vector<std::string>> targets = {
      {"ethernet", "127.0.0.1:" + std::to_string(sim.ListenTcp())},
      {"json", "127.0.0.1", std::to_string(sim.ListenHttp(true))},
  };
  const std::string lines = AnswerLine(field) + AnswerLine(field);
  const Files twice = {
      {"s", CMD + "\n" + CMD + "\n"},
      {"req.json",
       R"({"Pedido": {"Comandos": [{"className": "ConsultarSubtotal"}, {"className": "ConsultarSubtotal"}]}})"},
      {"req.xml", "<Pedido><Comandos type=\"list\"><ConsultarSubtotal/><ConsultarSubtotal/></Comandos></Pedido>\n"},
  };
  const struct {
    const char* Script;
    int Status;
    const char* Document;  // null: none
  } cases[] = {{"s", 0, nullptr}, {"req.json", 0, "answer.json"}, {"req.xml", 1, "answer.xml"}};
  for (const auto& target : targets) {
    for (const auto& c : cases) {
      SCOPED_TRACE(target[0] + " " + c.Script);
      std::size_t subtotals = 0;
      for (const auto& r : sim.Executed()) subtotals += r.Code == SUBTOTAL;
      const WorkFolder folder(twice);
      std::vector<std::string> args = target;
      args.push_back(c.Script);
      {
        Program p(args, folder.Options);
        EXPECT_EQ(c.Status, p.Wait()) << p.Screen();
        for (int i = 0; i < 2; ++i) {
          EXPECT_TRUE(p.Expect("\tRespuesta:\n\n\tCantidad de items vendidos")) << p.Screen();
          EXPECT_TRUE(p.Expect(" a\\x00b\n")) << p.Screen();
        }
        EXPECT_TRUE(p.Expect(c.Status == 0 ? "ejecutada con éxito total"
                                           : "CantidadItems: carácter 0x00, que XML no admite"))
            << p.Screen();
      }
      std::size_t after = 0;
      for (const auto& r : sim.Executed()) after += r.Code == SUBTOTAL;
      EXPECT_EQ(subtotals + 2, after);
      EXPECT_FALSE(folder.Has("answer.xml.tmp"));
      EXPECT_FALSE(folder.Has("answer.json.tmp"));
      if (c.Document == nullptr || c.Status != 0) {
        EXPECT_EQ(lines, folder.Read("answer"));
        if (c.Document != nullptr) {
          EXPECT_FALSE(folder.Has(c.Document));
        }
        continue;
      }
      EXPECT_FALSE(folder.Has("answer"));
      const std::string document = folder.Read(c.Document);
      const std::string pair = R"("CantidadItems": "a\u0000b")";
      const std::size_t first = document.find(pair);
      ASSERT_NE(std::string::npos, first) << document;
      EXPECT_NE(std::string::npos, document.find(pair, first + 1)) << document;
    }
  }
}

// An XML request over HTTP follows the same rule: a command with a field that XML cannot hold
// fails before anything of it reaches the printer, and the run goes on with the next one.
TEST(AnswerFilesXml, RequestDocumentHoldsNoControlCharacter) {
  PrinterSim sim;
  const std::string port = std::to_string(sim.ListenHttp(false));
  const WorkFolder folder(Files{{"s", std::string(1, static_cast<char>(TEXT)) + FS + FS + "a\x01" "b\n" + CMD + "\n"}});
  {
    Program p({"xml", "127.0.0.1", port, "!s"}, folder.Options);
    EXPECT_EQ(0, p.Wait()) << p.Screen();
    EXPECT_TRUE(p.Expect("Elemento Texto: carácter 0x01, que XML no admite")) << p.Screen();
    EXPECT_TRUE(p.Expect("s@1: secuencia con error en comando ImprimirTextoFiscal; se ignoran errores.\n"));
  }
  std::vector<std::uint8_t> codes;
  for (const auto& r : sim.Executed())
    if (r.Code == TEXT || r.Code == SUBTOTAL) codes.push_back(r.Code);
  EXPECT_EQ(std::vector<std::uint8_t>{SUBTOTAL}, codes);
}

// A signal while the answers document is written, or earlier in the run, leaves no half document
// and no temporary file; the raw answers stay, and an earlier document stays as it was. The moment
// is held still: once the document's temporary file shows, the program is stopped, the signal
// sent and the program let go, so the signal lands inside the conversion.
TEST(AnswerFilesSignals, EndLeavesNoHalfDocumentAndNoTemporary) {
  constexpr std::uint8_t BLOCK = 0xA7;  // ObtenerSiguienteBloqueAuditoria: its answer field 1 is the block
  constexpr int COMMANDS = 30;
  const std::string block(200000, 'b');
  const struct {
    const char* Name;
    bool Json;
    int Signal;
    bool InConversion;  // else at a pause during the run
  } cases[] = {
      {"SIGTERM, JSON, converting", true, SIGTERM, true},   {"SIGINT, XML, converting", false, SIGINT, true},
      {"SIGQUIT, JSON, converting", true, SIGQUIT, true},   {"SIGTERM, XML, running", false, SIGTERM, false},
      {"SIGINT, JSON, running", true, SIGINT, false},       {"SIGQUIT, XML, running", false, SIGQUIT, false},
  };
  // No core file from SIGQUIT in the working folder.
  const rlimit noCore{0, 0};
  ASSERT_EQ(0, ::setrlimit(RLIMIT_CORE, &noCore));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PrinterSim sim;
    sim.SetAnswer(BLOCK, {0, 0, {"1", block}});
    const std::string port = std::to_string(sim.ListenHttp(c.Json));
    const std::string format = c.Json ? "json" : "xml";
    const std::string request = "req." + format;
    const std::string document = "answer." + format;
    const std::string partial = document + ".tmp";
    const std::string line = std::string(1, static_cast<char>(BLOCK)) + FS + "0000" + FS + "0000" + FS + "1" + FS +
                             block + "\n";
    // The request: the command many times (its answers make a long conversion), or once before a
    // pause.
    const auto element = [&](const std::string& word) {
      return c.Json ? "\"" + word + "\", " : "<Comandos>" + word + "</Comandos>";
    };
    const std::string command =
        c.Json ? R"({"className": "ObtenerSiguienteBloqueAuditoria"}, )" : "<ObtenerSiguienteBloqueAuditoria/>";
    std::string items = c.InConversion
                            ? element("beginloop") + command + element("endloop " + std::to_string(COMMANDS))
                            : command + element("pause");
    const std::string text = c.Json ? R"({"Pedido": {"Comandos": [)" + items.substr(0, items.size() - 2) + "]}}"
                                    : "<Pedido><Comandos type=\"list\">" + items + "</Comandos></Pedido>";
    // A loaded machine may let the conversion end before its file is seen: then it runs again.
    bool landed = false;
    for (int attempt = 0; attempt < 3 && !landed; ++attempt) {
      const WorkFolder folder(Files{{request, text}, {document, "earlier"}});  // 7 bytes
      {
        Program p({format, "127.0.0.1", port, request}, folder.Options);
        if (c.InConversion) {
          // The conversion has begun once its temporary file shows, or (were the document written in
          // place) once the earlier document changes; it is over once the document is whole.
          const std::string path = folder.Path + "/" + document;
          struct stat st {};
          p.WaitUntil([&] { return folder.Has(partial) || (::stat(path.c_str(), &st) == 0 && st.st_size != 7); });
          p.Signal(SIGSTOP);
          const std::string written = folder.Read(document);
          const std::string end = c.Json ? "}" : "</Pedido>";
          const bool whole = written.size() >= end.size() && written.substr(written.size() - end.size()) == end;
          landed = folder.Has(partial) || (written != "earlier" && !whole);
        } else {
          landed = p.Expect("Presione una tecla para continuar la reproducción...\n");
        }
        p.Signal(landed ? c.Signal : SIGCONT);
        p.Signal(SIGCONT);
        EXPECT_EQ(landed ? 128 + c.Signal : 0, p.Wait());
      }
      EXPECT_FALSE(folder.Has(partial));
      EXPECT_FALSE(folder.Has("command.from" + format));
      if (!landed) continue;
      EXPECT_EQ("earlier", folder.Read(document));
      std::string answers;
      for (int i = 0; i < (c.InConversion ? COMMANDS : 1); ++i) answers += line;
      EXPECT_TRUE(answers == folder.Read("answer")) << folder.Read("answer").size();
    }
    EXPECT_TRUE(landed) << "the moment was never caught";
  }
}

// A request that cannot be converted keeps its temporary sequence with the lines converted before
// the failure, for the user to see how far it went; nothing runs and no answers file is made.
TEST_F(AnswerFiles, FailedConversionKeepsTheLinesWrittenSoFar) {
  const std::string status = R"({"className": "ConsultarEstado"})";
  const struct {
    const char* Name;
    const char* Request;
    std::string Text;
    std::string Shown;
    std::string Kept;  // the temporary sequence
  } cases[] = {
      {"JSON starting with a list", "req.json", R"({"Pedido": []})", "JSON: se esperaba un objeto", ""},
      {"XML starting with a list", "req.xml", "<Pedido type=\"list\"></Pedido>", "XML: se esperaba un objeto", ""},
      {"JSON unknown command after a good one", "req.json",
       R"({"Pedido": {"Comandos": [)" + status + R"(, {"className": "NoExiste"}]}})", "NoExiste", "*\n"},
      {"XML unknown command after a good one", "req.xml",
       "<Pedido><Comandos type=\"list\"><ConsultarEstado/><NoExiste/></Comandos></Pedido>", "NoExiste", "*\n"},
      {"JSON nested list", "req.json", R"({"Pedido": {"Comandos": [[]]}})",
       "JSON: se esperaba un elemento de array o un objeto", ""},
      {"XML nested list", "req.xml",
       "<Pedido><Comandos type=\"list\"><Otra type=\"list\"></Otra></Comandos></Pedido>",
       "XML: se esperaba un elemento de array o un objeto", ""},
      {"JSON cut short", "req.json", R"({"Pedido": {"Comandos": [)" + status + R"(, "sleep 1", )",
       "Error ejecutando secuencia", "*\n..sleep 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Sent();
    const std::size_t commands = Sim.Executed().size();
    const WorkFolder folder(Files{{c.Request, c.Text}});
    Fails(folder, c.Request, c.Shown);
    EXPECT_EQ(before, Sent());
    EXPECT_EQ(commands + 4, Sim.Executed().size()) << "the start-up only";
    const std::string temporary = std::string("command.from") + (c.Request == std::string("req.json") ? "json" : "xml");
    ASSERT_TRUE(folder.Has(temporary));
    EXPECT_EQ(c.Kept, folder.Read(temporary));
    EXPECT_FALSE(folder.Has("answer"));
  }
}

// A request whose command line would be longer than a sequence line may be fails before anything
// is sent, naming the request and the field: an earlier "answer" stays, and the temporary sequence
// keeps the lines before that one.
TEST_F(AnswerFiles, RequestFieldOverTheLineBoundChangesNothing) {
  const std::string huge(2 * 1024 * 1024, 't');
  const struct {
    const char* Name;
    std::string Items;
    std::string Shown;
    std::string Kept;
  } cases[] = {
      {"a field", R"({"className": "ImprimirTextoFiscal", "Texto": ")" + huge + R"("})",
       "req.json: campo Texto de ImprimirTextoFiscal de 2097152 caracteres; una línea admite 1048576\n", ""},
      {"a field after a command",
       R"({"className": "ConsultarSubtotal"}, {"className": "ImprimirTextoFiscal", "Texto": ")" + huge + R"("})",
       "req.json: campo Texto de ImprimirTextoFiscal de 2097152 caracteres; una línea admite 1048576\n", CMD + "\n"},
      {"a directive", "\"sleep 1" + huge + "\"",
       "req.json: elemento de lista de 2097159 caracteres; una línea admite 1048576\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Sent();
    const WorkFolder folder(
        Files{{"req.json", R"({"Pedido": {"Comandos": [)" + c.Items + "]}}"}, {"answer", "earlier\n"}});
    Fails(folder, "req.json", c.Shown);
    EXPECT_EQ(before, Sent());
    EXPECT_EQ("earlier\n", folder.Read("answer"));
    ASSERT_TRUE(folder.Has("command.fromjson"));
    EXPECT_EQ(c.Kept, folder.Read("command.fromjson"));
    EXPECT_FALSE(folder.Has("answer.json"));
  }
}

// Answers go only to regular files: anything else with their name is refused before anything is
// sent, and the program never waits on it.
TEST_F(AnswerFiles, SpecialFilesAreRefusedUpFront) {
  enum Kinds { FIFO, FOLDER, DEVICE };
  const struct {
    const char* Name;
    std::string Script;
    std::string Special;  // the name made a special file
    Kinds Kind;
  } cases[] = {
      {"pipe as the answers file", "s", "answer", FIFO},
      {"pipe as the answers file of a request", "req.json", "answer", FIFO},
      {"pipe as the JSON document", "req.json", "answer.json", FIFO},
      {"folder as the XML document", "req.xml", "answer.xml", FOLDER},
      {"device as the answers file", "s", "answer", DEVICE},
      {"device as the XML document", "req.xml", "answer.xml", DEVICE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Sent();
    const WorkFolder folder(RUNS);
    const std::string path = folder.Path + "/" + c.Special;
    switch (c.Kind) {
      case FIFO: ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); break;
      case FOLDER: ASSERT_EQ(0, ::mkdir(path.c_str(), 0700)); break;
      case DEVICE: ASSERT_EQ(0, ::symlink("/dev/null", path.c_str())); break;
    }
    Fails(folder, c.Script,
          "No se pueden guardar las respuestas en \"" + c.Special + "\": no es un archivo regular.\n");
    EXPECT_EQ(before, Sent());
    EXPECT_FALSE(folder.Has("command.fromjson"));
    EXPECT_FALSE(folder.Has("command.fromxml"));
  }
}

// A file that cannot take the answers (here: past the file-size limit of the process) fails the
// run with the file named; the raw answers stay when the document is the one that failed, and no
// temporary file is left.
TEST_F(AnswerFiles, WriteFailuresFailTheRun) {
  const struct {
    const char* Name;
    std::string Script;
    rlim_t Limit;  // bytes a file of the program may hold
    std::string Shown;
    bool RawKept;
  } cases[] = {
      {"answers file", "s", 8, "No se pudo escribir \"answer\": ", false},
      {"JSON document", "req.json", 100, "No se pudo escribir \"answer.json\": ", true},
      {"XML document", "req.xml", 100, "No se pudo escribir \"answer.xml\": ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const WorkFolder folder(RUNS);
    Sim.SetAnswer(SUBTOTAL, {0, 0, {"7"}});
    // The program inherits the limit, and a write past it fails instead of ending the process; the
    // test writes no file meanwhile.
    rlimit before{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
    const rlimit limit{c.Limit, before.rlim_max};
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    Fails(folder, c.Script, c.Shown);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    if (c.RawKept) {
      EXPECT_EQ(AnswerLine("7"), folder.Read("answer"));
      EXPECT_FALSE(folder.Has(c.Script == "req.json" ? "answer.json" : "answer.xml"));
    }
    EXPECT_FALSE(folder.Has("answer.json.tmp"));
    EXPECT_FALSE(folder.Has("answer.xml.tmp"));
  }
}

}  // namespace
