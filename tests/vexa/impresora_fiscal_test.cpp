/*
 * Tests the RG3561 fiscal-printer interface against scripted peers that play the printer's side of
 * each exchange, over a socket pair or over HTTP. Each test builds a Script of expected frames and
 * answers and hands it to a peer. It then drives the interface and finally checks through Finish
 * that the peer played every step. Status words become flags and texts, a rejected command is
 * described through a follow-up query for the last error, and waiting answers are polled when the
 * interface is told to. Packet scripts start at sequence 32, so frames must be listed in the order
 * the interface sends them.
 */
#include <vexa/argentina/impresora_fiscal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include <vexa/errno.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa/trelk_packet_protocol.h>

#include "support/fd_driver.h"
#include "support/http_printer_peer.h"
#include "support/printer_peer.h"

using namespace TestSupport;
using Vexa::TrelkDataContainer;
using Vexa::TrelkPacketProtocol;
using Vexa::Argentina::EstadoFiscal;
using Vexa::Argentina::EstadoImpresora;
using Vexa::Argentina::InterfazImpresoraFiscal;
using Vexa::Argentina::RG3561::ImpresoraFiscalBasica;

namespace {

using Byte = TrelkDataContainer::Byte;
constexpr Byte STATUS = 0x2A;
constexpr Byte LAST_ERROR = 0x2C;
constexpr Byte TEXT = 0x41;
constexpr Byte WAITING = 0xA1;

// Adds each field through a "%s" format, so a percent sign in a field is not read as a conversion.
// Only c_str() is passed, so a field ends at its first NUL here.
TrelkDataContainer Container(Byte command, const std::vector<std::string>& fields = {}) {
  TrelkDataContainer c(command);
  for (const std::string& f : fields) c.AddField("%s", f.c_str());
  return c;
}

// Gives a status word as four upper-case hex digits; for example, 0x200 gives "0200". The
// eight-byte buffer holds those four digits and the NUL.
std::string Hex(unsigned word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

// The words of the last answer as the protocol gives them, with their result.
std::string Words(const Vexa::TrelkProtocol& protocol) {
  // Both words start at 1, not 0, so a protocol that reports a miss without writing them would
  // show "0001". The tests expect "0000", which shows the words were cleared.
  std::uint16_t printer = 1;
  std::uint16_t fiscal = 1;
  const bool found = protocol.GetStatusWords(printer, fiscal);
  return Hex(printer) + "/" + Hex(fiscal) + (found ? "" : " missing");
}

// The printer's answer with its two status words and fields; the host acknowledges it.
Script Answer(Byte sequence, Byte command, unsigned printer, unsigned fiscal, std::vector<std::string> fields = {}) {
  // The two words lead the fields as four hex digits each, so Answer(32, STATUS, 0, 0x200) sends
  // "0000" and "0200" before any other field.
  fields.insert(fields.begin(), {Hex(printer), Hex(fiscal)});
  // As steps: the peer acknowledges the command, sends the answer frame, then waits for the host
  // to acknowledge it.
  return {SendAck(), SendAnswer(sequence, command, fields), ExpectAck()};
}

// Concatenates the scripts in the order given, for tests whose exchanges are built from several
// pieces.
Script Join(std::initializer_list<Script> parts) {
  Script all;
  for (const Script& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// How long the host waits for a printer that answers: the peer's own bound, as it costs nothing
// when the answer comes, and a slow machine may hold the peer back for long.
constexpr unsigned ANSWER_WAIT = EXPECT_WAIT;

// A packet printer (busy-state variant) over a socket pair, with the interface on it.
struct PacketPrinter {
  // Protocol is declared before Printer, so it is built first and the interface is bound to a
  // constructed protocol. The peer is made last, once the host end has its driver and wait.
  explicit PacketPrinter(Script script) : Protocol(true), Printer(Protocol) {
    const Endpoints ends = MakeSocketPair();
    Protocol.SetDriver(new FdDriver(ends.Host, "host"), true);
    Protocol.Configure(1, ANSWER_WAIT);
    Peer = std::make_unique<PrinterPeer>(ends.Printer, std::move(script));
  }
  TrelkPacketProtocol Protocol;
  ImpresoraFiscalBasica Printer;
  std::unique_ptr<PrinterPeer> Peer;
};

class PrinterInterface : public ::testing::Test {
 protected:
  // Initializes the error subsystem once for the suite, before any test reads GetLastError.
  static void SetUpTestSuite() { Vexa::Error::Init(); }
};

// ---------------------------------------------------------------------------------------------
// Status words to flags and texts

struct StatusCase {
  // The printer and fiscal status words sent in this case's answer.
  unsigned printer, fiscal;
  // Expected text of the printer word; the next four are the fiscal word's texts for each
  // EstadoFiscal set.
  const char* printerText;
  const char* blocks;     // BLOQUEOS
  const char* execution;  // ERRORES_DE_EJECUCION
  const char* state;      // ESTADO
  const char* all;        // TODO
};


// Each row gives two words and the texts they must produce. Rows are played in order as successive
// status queries, so adding a row adds one exchange at the next sequence number. For example,
// 0x8000 alone reads "Comando rechazado", while 0x8010 reads only "Error en parámetro".
const StatusCase StatusCases[] = {
    {0x0000, 0x0000, "OK", "OK", "OK", "OK", "OK"},
    {0x0030, 0x8000, "Falta papel en auditoría; Falta papel"_cp437, "OK", "Comando rechazado", "OK", "Comando rechazado"},
    // The rejection is not listed when execution errors tell why.
    {0x0001, 0x8010, "Impresora ocupada", "OK", "Error en parámetro"_cp437, "OK", "Error en parámetro"_cp437},
    {0x0000, 0x8001, "OK", "Error de memoria fiscal", "Comando rechazado; Error de memoria fiscal", "OK",
     "Comando rechazado; Error de memoria fiscal"},
    // Execution errors block nothing.
    {0x0000, 0x0008, "OK", "OK", "Error general", "OK", "Error general"},
    {0x0000, 0x0019, "OK", "Error de memoria fiscal", "Error general; Error en parámetro"_cp437, "OK",
     "Error general; Error en parámetro; Error de memoria fiscal"_cp437},
    // "Initialised" alone is no state worth telling.
    {0x0000, 0x0200, "OK", "OK", "OK", "OK", "OK"},
    {0x0000, 0x2200, "OK", "OK", "OK", "Memoria fiscal inicializada; Comprobante abierto",
     "Memoria fiscal inicializada; Comprobante abierto"},
    // Spare bits and the logical OR have no flag.
    {0x80C2, 0x4C00, "OK", "OK", "OK", "OK", "OK"},
    {0xFFFF, 0xFFFF,
     "Impresora ocupada; Error mecánico de impresión; Impresora fuera de línea; Falta papel en auditoría; "
     "Falta papel; Tapa abierta; Cajón abierto"_cp437,
     "Error de memoria fiscal; Error de memoria de trabajo; Error de memoria de auditoría"_cp437,
     "Error general; Error en parámetro; Estado inválido; Error aritmético"_cp437,
     "Memoria fiscal inicializada; Memoria fiscal llena; Memoria fiscal por llenarse; Comprobante fiscal abierto; "
     "Comprobante abierto",
     "Error general; Error en parámetro; Estado inválido; Error aritmético; Error de memoria fiscal; "
     "Error de memoria de trabajo; Error de memoria de auditoría; Memoria fiscal inicializada; Memoria fiscal llena; "
     "Memoria fiscal por llenarse; Comprobante fiscal abierto; Comprobante abierto"_cp437},
};

// Sends one status query per table row over a single connection, at sequences 32, 33 and onward.
// After each answer it checks the texts, two sample flags and the raw words the protocol kept.
TEST_F(PrinterInterface, StatusWordsGiveFlagsAndTexts) {
  Script script;
  Byte sequence = 32;
  for (const StatusCase& c : StatusCases) {
    // The whole script is built before the peer exists, since PacketPrinter hands it to the peer
    // in its constructor.
    script.push_back(ExpectFrame(sequence, STATUS));
    for (const Step& s : Answer(sequence, STATUS, c.printer, c.fiscal)) script.push_back(s);
    ++sequence;
  }
  PacketPrinter p(script);
  for (const StatusCase& c : StatusCases) {
    // Labels failures with the row's words, e.g. "0030/8000".
    SCOPED_TRACE(Hex(c.printer) + "/" + Hex(c.fiscal));
    ASSERT_TRUE(p.Protocol.SendCommand(Container(STATUS))) << Sorn::Error::GetLastError().Context;
    InterfazImpresoraFiscal::Estados e;
    ASSERT_TRUE(p.Printer.GetLastStatus(e));
    EXPECT_STREQ(e.Impresora.ToString(), c.printerText);
    EXPECT_STREQ(e.Fiscal.ToString(EstadoFiscal::BLOQUEOS), c.blocks);
    EXPECT_STREQ(e.Fiscal.ToString(EstadoFiscal::ERRORES_DE_EJECUCION), c.execution);
    EXPECT_STREQ(e.Fiscal.ToString(EstadoFiscal::ESTADO), c.state);
    EXPECT_STREQ(e.Fiscal.ToString(EstadoFiscal::TODO), c.all);
    // Bit 0x8000 of the fiscal word and bit 0x4000 of the printer word are checked as flags
    // against the raw row values.
    EXPECT_EQ(e.Fiscal.ComandoRechazado, (c.fiscal & 0x8000) != 0);
    EXPECT_EQ(e.Impresora.CajonAbierto, (c.printer & 0x4000) != 0);
    EXPECT_EQ(Hex(c.printer) + "/" + Hex(c.fiscal), Words(p.Protocol));
  }
  EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
}


// ToString returns a pointer into a ring of five buffers. The printer's text and four fiscal texts
// fill the five slots, so the sixth call reuses the first slot and overwrites "OK" with "Error
// general". A caller must copy a text before five more calls.
TEST(StatusTexts, ComeFromARingOfFivePerThread) {
  EstadoImpresora printer;
  EstadoFiscal fiscal;
  fiscal.ErrorGeneral = true;
  const char* first = printer.ToString();
  const char* texts[4];
  for (const char*& t : texts) t = fiscal.ToString(EstadoFiscal::TODO);
  EXPECT_STREQ(first, "OK");
  for (const char* t : texts) EXPECT_NE(t, first);
  const char* sixth = fiscal.ToString(EstadoFiscal::TODO);
  EXPECT_EQ(sixth, first);
  EXPECT_STREQ(first, "Error general");
}

// ---------------------------------------------------------------------------------------------
// Rejected commands

struct RejectCase {
  const char* name;
  unsigned fiscal;
  Script lastError;  // how the printer answers the query of its last error (sequence 33)
  // The error context EnviarComando must leave: the status text, then in brackets what the
  // last-error answer describes.
  std::string context;
};

// Lets gtest show a parameter by its case name instead of dumping its bytes.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class Rejections : public PrinterInterface, public ::testing::WithParamInterface<RejectCase> {};

// The rejection bit in the answer makes the interface send the last-error query at sequence 33.
// c.lastError plays that query's answer, or nothing, and the context must combine the status text
// with the description.
TEST_P(Rejections, FailWithThePrintersDescription) {
  const RejectCase& c = GetParam();
  PacketPrinter p(Join({{ExpectFrame(32, TEXT, {"", "x"})}, Answer(32, TEXT, 0x0000, c.fiscal),
                        {ExpectFrame(33, LAST_ERROR)}, c.lastError}));
  EXPECT_FALSE(p.Printer.EnviarComando(Container(TEXT, {"", "x"})));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::INTERFACE_COMMAND_REJECTED);
  EXPECT_EQ(std::string(Sorn::Error::GetLastError().Context), c.context);
  // The answer and the status are kept for the caller to show.
  EXPECT_EQ(p.Printer.ObtenerRespuesta().Command, TEXT);
  EXPECT_TRUE(p.Printer.ObtenerEstado().Fiscal.ComandoRechazado);
  EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
}

// After its two words, the last-error answer has five fields; the last three are a description, a
// context and a field name. With all three given, "Error en parámetro [Texto: Muy largo (max 40)]"
// shows the layout field: description (context). When the query is itself rejected, brings no
// fields or goes unanswered, the context is the status text alone.
const RejectCase RejectCases[] = {
    {"DescriptionAlone", 0x8000, Answer(33, LAST_ERROR, 0, 0, {"1", "0", "Campo inválido"_cp437, "", ""}),
     "Comando rechazado [Campo inválido]"_cp437},
    {"ParameterAndContext", 0x8010, Answer(33, LAST_ERROR, 0, 0, {"1", "2", "Muy largo", "max 40", "Texto"}),
     "Error en parámetro [Texto: Muy largo (max 40)]"_cp437},
    {"ContextOnly", 0x8040, Answer(33, LAST_ERROR, 0, 0, {"1", "0", "Desborde", "total", ""}),
     "Error aritmético [Desborde (total)]"_cp437},
    {"QueryRejectedToo", 0x8001, Answer(33, LAST_ERROR, 0, 0x8000, {"1", "0", "X", "", ""}),
     "Comando rechazado; Error de memoria fiscal"},
    {"QueryWithoutFields", 0x8000, Answer(33, LAST_ERROR, 0, 0), "Comando rechazado"},
    {"QueryUnanswered", 0x8000, {}, "Comando rechazado"},
};

// Names each instance after its case, e.g. ParameterAndContext.
INSTANTIATE_TEST_SUITE_P(Descriptions, Rejections, ::testing::ValuesIn(RejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever bytes an answer field holds (a NUL among them, which a packet carries), the command is
// done as its status says, and the answer keeps its fields whole.
TEST_F(PrinterInterface, AnswerFieldsAreKeptWholeWhateverTheyHold) {
  constexpr Byte SUBTOTAL = 0x43;
  // The first field holds a NUL between two letters and the second is a lone NUL, so their sizes 3
  // and 1 are given explicitly; a C string would cut both short.
  const std::vector<std::string> fields = {std::string("a\0b", 3), std::string(1, '\0'), "7"};
  PacketPrinter p(Join({{ExpectFrame(32, SUBTOTAL)}, Answer(32, SUBTOTAL, 0, 0, fields)}));
  ASSERT_TRUE(p.Printer.EnviarComando(Container(SUBTOTAL))) << Sorn::Error::GetLastError().Context;
  const TrelkDataContainer& answer = p.Printer.ObtenerRespuesta();
  ASSERT_EQ(fields.size(), answer.GetNumberOfFields());
  // Each field is compared as a whole std::string, so losing any byte after a NUL fails the check.
  for (unsigned i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i], answer.GetWholeField(i)) << i;
  EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
}

// ---------------------------------------------------------------------------------------------
// Start-up and the waiting state

// After a wait that ran out on purpose, the next ones wait as long as for a printer that answers.
TrelkPacketProtocol* patientAfterRetry = nullptr;
// Event handlers are plain functions, so the protocol to reconfigure is reached through the global
// above, which is set only while Inicializar runs. On RETRYING the wait is lengthened, so only the
// first, deliberately short wait can run out.
void WaitLongerAfterARetry(Vexa::CommunicationsProtocol::Events e) {
  if (e == Vexa::CommunicationsProtocol::RETRYING && patientAfterRetry != nullptr)
    patientAfterRetry->Configure(1, ANSWER_WAIT);
}

// When both queries are answered, Inicializar sends its two status queries at 32 and 34, skipping
// 33. When the first goes unanswered, the next query goes at 33 and its answer ends Inicializar.
TEST_F(PrinterInterface, InicializarSkipsOneSequenceNumber) {
  struct Case {
    const char* name;
    Script script;
    unsigned timeout;
  } cases[] = {
      {"both answered", Join({{ExpectFrame(32, STATUS)}, Answer(32, STATUS, 0, 0), {ExpectFrame(34, STATUS)},
                              Answer(34, STATUS, 0, 0x0200)}), ANSWER_WAIT},
      // A first query that goes unanswered leaves the number where it was; one is still skipped.
      // Its wait runs out on purpose, whatever its length; the second query's waits are long.
      {"first unanswered", Join({{ExpectFrame(32, STATUS), ExpectFrame(33, STATUS, {}, true)},
                                 Answer(33, STATUS, 0, 0x0200)}), 400},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketPrinter p(c.script);
    // The short wait of 400 lets the unanswered first query run out; the handler then sets the
    // long wait for the rest.
    p.Protocol.Configure(1, c.timeout);
    // The global is cleared after Inicializar, before p goes out of scope, so no later event
    // reaches a destroyed protocol.
    patientAfterRetry = &p.Protocol;
    p.Protocol.SetEventHandler(WaitLongerAfterARetry);
    EXPECT_TRUE(p.Printer.Inicializar()) << Sorn::Error::GetLastError().Context;
    patientAfterRetry = nullptr;
    // Both scripts end with fiscal word 0x0200, which the table maps to "Memoria fiscal
    // inicializada", so this flag shows the status of the last answer was kept.
    EXPECT_TRUE(p.Printer.ObtenerEstado().Fiscal.MemoriaFiscalInicializada);
    EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
  }
}

// Counts calls to the waiting callback. It is global, so each block resets it first.
unsigned busyCalls = 0;
// When set, the callback aborts this interface from inside the wait.
ImpresoraFiscalBasica* abortInCallback = nullptr;
void CountBusy() {
  ++busyCalls;
  if (abortInCallback != nullptr) abortInCallback->Abort();
}

// With waiting enabled, each WAITING answer calls the callback and is followed by a WAITING poll
// at the next sequence number, until the command's own answer comes. Here 32 and 33 bring WAITING
// and 34 brings TEXT, so the callback runs twice.
TEST_F(PrinterInterface, PollsTheWaitingStateWhenAsked) {
  // The command is answered with the waiting state twice before its own answer comes.
  const Script waiting = Join({{ExpectFrame(32, TEXT, {"", "x"})}, Answer(32, WAITING, 0, 0), {ExpectFrame(33, WAITING)},
                               Answer(33, WAITING, 0, 0), {ExpectFrame(34, WAITING)},
                               Answer(34, TEXT, 0, 0x2000, {"7"})});
  busyCalls = 0;
  {
    PacketPrinter p(waiting);
    p.Printer.ConfigurarEstadoEspera(true, &CountBusy);
    ASSERT_TRUE(p.Printer.EnviarComando(Container(TEXT, {"", "x"}))) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(busyCalls, 2u);
    // After the command's own answer, the protocol no longer reports busy.
    EXPECT_FALSE(p.Protocol.IsBusy());
    EXPECT_EQ(p.Printer.ObtenerRespuesta().Command, TEXT);
    EXPECT_STREQ(p.Printer.ObtenerRespuesta().GetField(0), "7");
    // Bit 0x2000 in the final answer's fiscal word sets DocumentoAbierto, so the status kept is
    // the last answer's, not a waiting one's.
    EXPECT_TRUE(p.Printer.ObtenerEstado().Fiscal.DocumentoAbierto);
    EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
  }
  // Without automatic waiting the waiting answer is handed back as it is.
  {
    PacketPrinter p(Join({{ExpectFrame(32, TEXT, {"", "x"})}, Answer(32, WAITING, 0, 0)}));
    ASSERT_TRUE(p.Printer.EnviarComando(Container(TEXT, {"", "x"})));
    // Without waiting, EnviarComando succeeds with the WAITING answer and leaves the protocol
    // busy.
    EXPECT_TRUE(p.Protocol.IsBusy());
    EXPECT_EQ(p.Printer.ObtenerRespuesta().Command, WAITING);
    EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
  }
  // An abort while waiting ends the command.
  {
    // The poll at 33 is still sent and answered after the abort, yet the callback runs only once.
    // The command fails as aborted, with context "EnviarComando".
    busyCalls = 0;
    PacketPrinter p(Join({{ExpectFrame(32, TEXT, {"", "x"})}, Answer(32, WAITING, 0, 0), {ExpectFrame(33, WAITING)},
                          Answer(33, WAITING, 0, 0)}));
    abortInCallback = &p.Printer;
    p.Printer.ConfigurarEstadoEspera(true, &CountBusy);
    EXPECT_FALSE(p.Printer.EnviarComando(Container(TEXT, {"", "x"})));
    // Cleared before p is destroyed, so the global never points at a destroyed interface.
    abortInCallback = nullptr;
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::INTERFACE_COMMAND_ABORTED);
    EXPECT_STREQ(Sorn::Error::GetLastError().Context, "EnviarComando");
    EXPECT_EQ(busyCalls, 1u);
    EXPECT_TRUE(p.Peer->Finish()) << p.Peer->Describe();
  }
}

// ---------------------------------------------------------------------------------------------
// Status over HTTP, and protocols the interface does not know

TEST_F(PrinterInterface, HttpStatusComesFromTheNamedSets) {
  // The three request bodies differ only in Secuencia, which rises 1, 2, 3 over successive
  // commands. Each must match the text the peer expects byte for byte.
  const std::string request = HttpRequest("json", "127.0.0.1", "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}");
  const std::string request2 = HttpRequest("json", "127.0.0.1", "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 2\n\t}\n}");
  const std::string request3 = HttpRequest("json", "127.0.0.1", "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 3\n\t}\n}");
  // The first answer names its flags by set: the unknown "Desconocido" is ignored, and
  // "documentoabierto" still matches despite its case. The second answer has an empty printer set
  // but no fiscal set, and the third has no Estado at all.
  HttpPrinterPeer peer({Probe(),
                        Exchange(request, HttpResponse(R"({"ConsultarEstado": {"Secuencia": 1, "Estado": )"
                                                       R"({"Impresora": ["TapaAbierta", "Desconocido"], )"
                                                       R"("Fiscal": ["documentoabierto", "MemoriaFiscalInicializada"]}}})")),
                        Exchange(request2, HttpResponse(R"({"ConsultarEstado": {"Secuencia": 2, "Estado": )"
                                                        R"({"Impresora": []}}})")),
                        Exchange(request3, HttpResponse(R"({"ConsultarEstado": {"Secuencia": 3}})"))});
  Vexa::TrelkHTTPProtocol protocol(Vexa::TrelkHTTPProtocol::JSON);
  ASSERT_TRUE(protocol.Connect("127.0.0.1", peer.Port(), ANSWER_WAIT));
  ImpresoraFiscalBasica printer(protocol);
  ASSERT_TRUE(printer.EnviarComando(Container(STATUS))) << Sorn::Error::GetLastError().Context;
  EXPECT_STREQ(printer.ObtenerEstado().Impresora.ToString(), "Tapa abierta");
  EXPECT_STREQ(printer.ObtenerEstado().Fiscal.ToString(EstadoFiscal::ESTADO),
            "Memoria fiscal inicializada; Comprobante abierto");
  // "TapaAbierta" becomes 0x0100 and the two fiscal names become 0x2200 in the words the protocol
  // reports.
  EXPECT_EQ("0100/2200", Words(protocol));
  // A set the answer lacks reads as 0.
  EXPECT_FALSE(printer.EnviarComando(Container(STATUS)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::INTERFACE_MISSING_FIELD);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Falta estado \"Fiscal\"");
  EXPECT_EQ("0000/0000 missing", Words(protocol));
  // With both missing, the printer's is named.
  EXPECT_FALSE(printer.EnviarComando(Container(STATUS)));
  // An empty set counts as present, so only "Fiscal" was missing before. With both sets absent,
  // the printer set is the one reported.
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Falta estado \"Impresora\"");
  EXPECT_EQ("0000/0000 missing", Words(protocol));
  EXPECT_TRUE(peer.Finish()) << peer.Describe();
}

// A protocol of another kind: the interface cannot read its status.
class OtherProtocol : public Vexa::TrelkProtocol {
 public:
  // Overrides the protocol's members with fixed results: every command succeeds, the answer stays
  // empty and every sequence is 1.
  OtherProtocol() : TrelkProtocol("other") {}
  bool SendCommand(const TrelkDataContainer&) override { return true; }
  const TrelkDataContainer& GetAnswer() const override { return Answer; }
  bool IsBusy() const override { return false; }
  bool SetNextSequence(unsigned) override { return true; }
  unsigned GetNextSequence() const override { return 1; }
  unsigned GetReceivedSequence() const override { return 1; }
  void IncrementSequence() override {}
  void GetSequenceRange(unsigned& first, unsigned& last) override { first = last = 1; }

 private:
  // Default-constructed container returned by GetAnswer.
  TrelkDataContainer Answer;
};

// SendCommand succeeds, but the interface then fails while updating statuses because it reads no
// status words from this kind of protocol. GetStatusWords leaves both words at 0 and reports them
// missing.
TEST_F(PrinterInterface, UnknownProtocolHasNoStatus) {
  OtherProtocol other;
  ImpresoraFiscalBasica printer(other);
  EXPECT_FALSE(printer.EnviarComando(Container(STATUS)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::INTERFACE_UNKNOWN_PROTOCOL);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Actualizando estados");
  EXPECT_EQ("0000/0000 missing", Words(other));
}

}  // namespace
