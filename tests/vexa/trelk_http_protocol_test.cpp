#include <vexa/trelk_http_protocol.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

#include "support/http_printer_peer.h"
#include "support/trace_capture.h"

using TestSupport::ChunkedBody;
using TestSupport::ChunkedResponse;
using TestSupport::Drip;
using TestSupport::Exchange;
using TestSupport::HttpExchange;
using TestSupport::HttpPrinterPeer;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;
using TestSupport::Probe;
using TestSupport::Stall;
using TestSupport::TraceCapture;
using Protocol = Vexa::TrelkHTTPProtocol;
using namespace std::string_literals;

namespace {

const std::string HOST = "127.0.0.1";

Vexa::TrelkDataContainer Command(unsigned code, const std::vector<std::string>& fields = {},
                                 Sorn::ASCII::Charsets cs = Sorn::ASCII::CP437) {
  Vexa::TrelkDataContainer c(static_cast<Vexa::TrelkDataContainer::Byte>(code));
  for (const std::string& f : fields) c.AddField("%s", f.c_str());
  c.SetEncoding(cs);
  return c;
}

std::string Fields(const Vexa::TrelkDataContainer& c) {
  std::string out;
  for (unsigned i = 0; i < c.GetNumberOfFields(); ++i) out += (i ? "|" : "") + std::string(c.GetWholeField(i));
  return out;
}

std::string Json(const std::string& root, const std::string& inside) { return "{\"" + root + "\": {" + inside + "}}"; }

const std::string NO_STATUS = R"("Estado": {"Impresora": [], "Fiscal": []})";

// A peer that plays the trial connection of Connect, then the exchanges; the protocol is connected
// to it with one try and the given answer time-out. A connection has 10 s (a loaded Wine takes a
// third of a second).
std::unique_ptr<HttpPrinterPeer> Play(Protocol& p, std::vector<HttpExchange> exchanges, unsigned timeout = 10000) {
  exchanges.insert(exchanges.begin(), Probe());
  auto peer = std::make_unique<HttpPrinterPeer>(std::move(exchanges));
  EXPECT_TRUE(p.Connect(HOST.c_str(), peer->Port(), 10000)) << Sorn::Error::GetLastError().Context;
  p.Configure(1, timeout);
  return peer;
}

class HttpProtocol : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Vexa::Error::Init(); }
};

// ---------------------------------------------------------------------------------------------
// Requests, byte for byte, in one write

struct RequestCase {
  const char* name;
  Protocol::Formats format;
  unsigned command;
  std::vector<std::string> fields;
  std::string body;
  std::string credentials = "";  // user:password; empty: none
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class HttpRequests : public HttpProtocol, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(HttpRequests, AreWrittenExactly) {
  const RequestCase& c = GetParam();
  TraceCapture capture({Vexa::Debug::PROTOCOL});
  Protocol p(c.format);
  const bool xml = c.format == Protocol::XML;
  const char* root = Vexa::Argentina::RG3561::ToString(static_cast<Vexa::Argentina::RG3561::Comandos>(c.command));
  const std::string answer = xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + std::string(root) +
                                       "><Secuencia>1</Secuencia></" + root + ">"
                                 : Json(root, "\"Secuencia\": 1");
  std::string credentials;
  if (!c.credentials.empty()) credentials = "YW5hOnB3";  // "ana:pw"
  const std::string request = HttpRequest(xml ? "xml" : "json", HOST, c.body, credentials);
  auto peer = Play(p, {Exchange(request, HttpResponse(answer, xml ? "text/xml" : "application/json"))});
  if (!c.credentials.empty()) p.SetUserPassword("ana", "pw");
  EXPECT_TRUE(p.SendCommand(Command(c.command, c.fields))) << Sorn::Error::GetLastError().Context;
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
  // Request line, headers and document go out in one write.
  std::vector<std::string> writes;
  for (const std::string& m : TraceCapture::Messages())
    if (m.find(" chars written)") != std::string::npos) writes.push_back(m);
  EXPECT_EQ(writes, std::vector<std::string>{"(" + std::to_string(request.size()) + " chars written)"});
}

const RequestCase RequestCases[] = {
    {"NoFieldsJson", Protocol::JSON, 0x2A, {}, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}"},
    {"NoFieldsXml", Protocol::XML, 0x2A, {},
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConsultarEstado>\n\t<Secuencia>1</Secuencia>\n</ConsultarEstado>"},
    // An empty field with a default is left out; one without a default goes as an empty text;
    // bit-field inputs, given by name or in hexadecimal, go as arrays in bit order.
    {"FieldsJson", Protocol::JSON, 0x41, {"Negrita Centrado", "", "DisplayNo"},
     "{\n\t\"ImprimirTextoFiscal\":\n\t{\n\t\t\"Secuencia\": 1,\n\t\t\"Atributos\":\n\t\t[\n\t\t\t\"Centrado\", "
     "\"Negrita\"\n\t\t],\n\t\t\"Texto\": \"\",\n\t\t\"ModoDisplay\": \"DisplayNo\"\n\t}\n}"},
    {"FieldsXml", Protocol::XML, 0x41, {"0C", "Hola", ""},
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ImprimirTextoFiscal>\n\t<Secuencia>1</Secuencia>\n"
     "\t<Atributos type=\"list\">\n\t\t<Atributos>Centrado</Atributos>\n\t\t<Atributos>Negrita</Atributos>\n"
     "\t</Atributos>\n\t<Texto>Hola</Texto>\n</ImprimirTextoFiscal>"},
    {"DefaultsLeftOut", Protocol::JSON, 0x41, {"", "x", ""},
     "{\n\t\"ImprimirTextoFiscal\":\n\t{\n\t\t\"Secuencia\": 1,\n\t\t\"Texto\": \"x\"\n\t}\n}"},
    // The local set travels as UTF-8; the length counts bytes.
    {"LocalTextAsUtf8", Protocol::JSON, 0x41, {"", "Canción \"1\""_cp437},
     "{\n\t\"ImprimirTextoFiscal\":\n\t{\n\t\t\"Secuencia\": 1,\n\t\t\"Texto\": \"Canción \\\"1\\\"\"\n\t}\n}"},
    {"Authorization", Protocol::JSON, 0x2A, {}, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}",
     "ana:pw"},
};

INSTANTIATE_TEST_SUITE_P(Bodies, HttpRequests, ::testing::ValuesIn(RequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpProtocol, RefusesBeforeConnecting) {
  Protocol p(Protocol::JSON);
  // No character set: refused before any connection is tried (there is no endpoint either).
  EXPECT_FALSE(p.SendCommand(Command(0x2A, {}, Sorn::ASCII::NO_CHARSET)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_INVALID_ENCODING);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Debe especificarse una codificación"_cp437);
  // No endpoint: a plain failure, no connection to some default address.
  EXPECT_FALSE(p.SendCommand(Command(0x2A)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_NO_TRANSPORT);
  // A port where nobody listens: Connect fails and keeps nothing.
  std::uint16_t closed;
  { HttpPrinterPeer gone{std::vector<HttpExchange>{}}; closed = gone.Port(); }
  EXPECT_FALSE(p.Connect(HOST.c_str(), closed, 3000));
  EXPECT_EQ(p.GetHost(), nullptr);
}

TEST_F(HttpProtocol, RefusesUnknownCommandsAndFields) {
  struct Case {
    Vexa::TrelkDataContainer command;
    Sorn::Error::ErrNo error;
    const char* context;
    const char* trace = "";
  } cases[] = {
      {Command(0x01), Vexa::Error::INTERFACE_UNRECOGNIZED_COMMAND, "Comando 01h"},
      {Command(0x2A, {"0", "x"}), Vexa::Error::INTERFACE_UNRECOGNIZED_FIELD,
       "Campo 1 (\"x\") no existente para comando 2ah", "Field for x not found"},
      // A separator too many puts the password in a field the command lacks.
      {Command(0xB2, {"10.0.0.1", "25", "a@b.c", "ana", "", "Zq7kXw2pRv"}), Vexa::Error::INTERFACE_UNRECOGNIZED_FIELD,
       "Campo 5 (\"********\") no existente para comando b2h", "Field for ******** not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    TraceCapture capture({Vexa::Debug::PROTOCOL});
    Protocol p(Protocol::JSON);
    // The connection is opened, nothing is written on it, and it is closed.
    auto peer = Play(p, {Probe()});
    EXPECT_FALSE(p.SendCommand(c.command));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, c.error);
    EXPECT_STREQ(Sorn::Error::GetLastError().Context, c.context);
    EXPECT_TRUE(peer->Finish()) << peer->Describe();
    EXPECT_EQ(p.GetNextSequence(), 1u);
    if (*c.trace != '\0') {
      EXPECT_TRUE(TraceCapture::Contains(c.trace)) << TraceCapture::Dump();
    }
    for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("Zq7k"), std::string::npos) << m;
  }
}

// ---------------------------------------------------------------------------------------------
// Responses

struct ResponseCase {
  const char* name;
  std::string response;  // whole response bytes
  bool ok;
  Sorn::Error::ErrNo error = 0;
  std::string context = "";  // empty: not checked
  std::string fields = "";   // answer fields when ok
  unsigned next = 2;         // the next sequence afterwards
};

void PrintTo(const ResponseCase& c, std::ostream* os) { *os << c.name; }

const std::string GOOD_BODY = Json("ConsultarEstado", "\"Secuencia\": 1, " + NO_STATUS +
                                                          ", \"EstadoInterno\": \"2\", \"NumeroUltimoComprobante\": \"12\"");

std::string WithHeaders(const std::string& headers, const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// GOOD_BODY in chunks of 0x1a and 0x2b bytes and the rest: the first ends inside "Secuencia".
const std::string PIECE_A = GOOD_BODY.substr(0, 0x1a);
const std::string PIECE_B = GOOD_BODY.substr(0x1a, 0x2b);
const std::string PIECE_C = GOOD_BODY.substr(0x1a + 0x2b);
const std::string CHUNKED = ChunkedResponse({PIECE_A, PIECE_B, PIECE_C});
const std::string CHUNKED_HEAD = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

std::string Hex(std::size_t n) {
  char text[20];
  std::snprintf(text, sizeof text, "%zx", n);
  return text;
}

class HttpResponses : public HttpProtocol, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(HttpResponses, AreReadOrRefused) {
  const ResponseCase& c = GetParam();
  Protocol p(Protocol::JSON);
  auto peer = Play(p, {Exchange(HttpRequest("json", HOST, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}"),
                                c.response)});
  Sorn::Error::OK();
  const bool ok = p.SendCommand(Command(0x2A));
  const auto& e = Sorn::Error::GetLastError();
  ASSERT_EQ(ok, c.ok) << e.Error << " " << e.Description << ": " << e.Context;
  if (ok) {
    EXPECT_EQ(Fields(p.GetAnswer()), c.fields);
    EXPECT_EQ(p.GetAnswer().Command, 0x2A);
  } else {
    EXPECT_EQ(e.Error, c.error) << e.Context;
    if (!c.context.empty()) {
      EXPECT_EQ(std::string(e.Context).substr(0, c.context.size()), c.context);
    }
  }
  EXPECT_EQ(p.GetNextSequence(), c.next);
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
}

const ResponseCase ResponseCases[] = {
    {"CrLfLines", HttpResponse(GOOD_BODY), true, 0, "", "|2|||12"},
    {"LfLines", HttpResponse(GOOD_BODY, "application/json", "HTTP/1.1 200 OK", "\n"), true, 0, "", "|2|||12"},
    // A header line longer than the line buffer, whose end (CR LF) would look like an empty line.
    {"HeaderAtBufferSize", WithHeaders("X-Pad: " + std::string(248, 'a') + "\r\n", GOOD_BODY), true, 0, "", "|2|||12"},
    {"VeryLongHeader", WithHeaders("X-Pad: " + std::string(3000, 'b') + "\r\n", GOOD_BODY), true, 0, "", "|2|||12"},
    {"NulInHeaders", WithHeaders(std::string("X-Bad: a\0b\r\n", 12), GOOD_BODY), false,
     Vexa::Error::PROTOCOL_WRONG_PROTOCOL, "Byte NUL en encabezado HTTP", "", 1},
    {"NotFound", HttpResponse("", "text/plain", "HTTP/1.1 404 Not Found"), false, Vexa::Error::PROTOCOL_RESOURCE_NOT_FOUND,
     "fiscal.json no encontrado", "", 1},
    {"ServerError", HttpResponse("", "text/plain", "HTTP/1.1 500 Internal Server Error"), false,
     Vexa::Error::PROTOCOL_PACKET_REJECTED, "HTTP/1.1 500 Internal Server Error", "", 1},
    {"NoStatusLine", "Content-Type: application/json\r\n\r\n" + GOOD_BODY, false, Vexa::Error::PROTOCOL_WRONG_PROTOCOL,
     "Encabezado incompleto o incorrecto", "", 1},
    {"ClosedInHeaders", "HTTP/1.1 200 OK\r\nContent-Ty", false, Sorn::Error::SOCK_CONNECTION_CLOSED, "", "", 1},
    {"OtherRoot", HttpResponse(Json("ConsultarVersion", "\"Secuencia\": 1")), false, Vexa::Error::PROTOCOL_SYNTAX_ERROR,
     "Se esperaba objeto \"ConsultarEstado\", llegó \"ConsultarVersion\""_cp437, "", 1},
    {"PairsBeforeRoot", HttpResponse("{\"Secuencia\": 1}"), false, Vexa::Error::PROTOCOL_SYNTAX_ERROR,
     "Se esperaba objeto \"ConsultarEstado\", llegaron campos (\"Secuencia\"...)", "", 1},
    {"PrinterError", HttpResponse(Json("Error", R"("Identificador": "PROTOCOL_MAX_RETRIES", "Contexto": "sin papel")")),
     false, Vexa::Error::PROTOCOL_MAX_RETRIES, "sin papel"},
    {"PrinterErrorInRoot",
     HttpResponse(Json("ConsultarEstado",
                       R"("Secuencia": 1, "Error": {"Identificador": "protocol_syntax_error", "Contexto": "x"})")),
     false, Vexa::Error::PROTOCOL_SYNTAX_ERROR, "x", "", 2},
    {"PrinterErrorUnknownId", HttpResponse(Json("Error", R"("Identificador": "NOPE", "Contexto": "x")")), false,
     Vexa::Error::PROTOCOL_SYNTAX_ERROR, "Incomplete error data"},
    // An identifier cut short at a NUL byte would pass for another.
    {"PrinterErrorIdWithNul",
     HttpResponse(Json("Error", R"("Identificador": "PROTOCOL_MAX_RETRIES\u0000x", "Contexto": "x")")), false,
     Vexa::Error::PROTOCOL_SYNTAX_ERROR, "Incomplete error data"},
    // An identifier of code 0 describes no failure; the command must not fail with code 0.
    {"PrinterErrorCodeZero", HttpResponse(Json("Error", R"("Identificador": "NO_CURRENT_ERROR")")), false,
     Vexa::Error::PROTOCOL_SYNTAX_ERROR, "Incomplete error data"},
    {"PrinterErrorCut", HttpResponse(R"({"Error": {"Identificador": "PROTOCOL_MAX_RETRIES")"), false,
     Vexa::Error::PROTOCOL_SYNTAX_ERROR, "Error reading error data (", "", 1},
    {"SequenceMismatch", HttpResponse(Json("ConsultarEstado", "\"Secuencia\": 2, " + NO_STATUS)), false,
     Vexa::Error::PROTOCOL_SEQUENCE_MISMATCH, "Secuencia recibida: 2, secuencia esperada: 1", "", 1},
    {"SequenceBeyondAByte", HttpResponse(Json("ConsultarEstado", "\"Secuencia\": 257, " + NO_STATUS)), false,
     Vexa::Error::PROTOCOL_SEQUENCE_MISMATCH, "Secuencia recibida: 257, secuencia esperada: 1", "", 1},
    // An answer read whole uses the number, named in it or not; one cut short does not.
    {"NoSequenceUsesTheNumber", HttpResponse(Json("ConsultarEstado", NO_STATUS)), true, 0, "", ""},
    // Only the root's close makes an answer.
    {"ClosedInBody", HttpResponse(Json("ConsultarEstado", "\"Secuencia\": 1, " + NO_STATUS)).substr(0, 150), false,
     Sorn::Error::SOCK_CONNECTION_CLOSED, "", "", 2},
    {"MalformedBody", HttpResponse("{\"ConsultarEstado\": {\"Secuencia\" 1}}"), false, Sorn::Error::JSON_SYNTAX_ERROR, "",
     "", 1},
    // Names in any case; bit-field answers as arrays; empty objects as empty values; the unknown
    // passed over.
    {"NamesInAnyCase",
     HttpResponse(Json("consultarESTADO", R"("SECUENCIA": 1, "estado": {"impresora": [], "FISCAL": []}, )"
                                          R"("estadoauxiliar": ["cajeroactivo", "MEMORIAAUDITORIALLENA", "Nada"], )"
                                          R"("EstadoInterno": {}, "Otro": {"a": ["b"]}, "Raro": "1", "Lista": ["x"], )"
                                          R"("ComprobanteEnCurso": {}, "CantidadCancelados": "4")")),
     true, 0, "", "MemoriaAuditoriaLlena CajeroActivo||||||4"},
    // Chunked answers: sizes in either case, extensions, trailers, LF alone, Content-Length passed
    // over, bytes after the document.
    {"Chunked", CHUNKED, true, 0, "", "|2|||12"},
    {"ChunkedWithLfExtensionsTrailers",
     "HTTP/1.1 200 OK\ntransfer-encoding:  CHUNKED \n\n1A ;a=b;c\n" + PIECE_A + "\n2b;e=\"x y\"\n" + PIECE_B + "\n" +
         Hex(PIECE_C.size()) + "\t;\n" + PIECE_C + "\n000 ;last\nX-Trailer: 1\nOther: 2\n\n",
     true, 0, "", "|2|||12"},
    {"ChunkedOverContentLength",
     "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" + ChunkedBody({GOOD_BODY}), true, 0, "",
     "|2|||12"},
    {"ChunkedWithALineAfterTheDocument", ChunkedResponse({GOOD_BODY, "\r\n"}), true, 0, "", "|2|||12"},
    // Only a chunked body that has ended is an answer, even when its document has closed.
    {"ChunkedCutBeforeTheLastChunk", CHUNKED.substr(0, CHUNKED.size() - 5), false, Sorn::Error::SOCK_CONNECTION_CLOSED,
     "Respuesta HTTP cortada antes de su último fragmento"_cp437, "", 2},
    {"ChunkedCutInTheLastLine", CHUNKED.substr(0, CHUNKED.size() - 1), false, Sorn::Error::SOCK_CONNECTION_CLOSED,
     "Respuesta HTTP cortada antes de su último fragmento"_cp437, "", 2},
    {"ChunkedCutInAChunk", CHUNKED.substr(0, CHUNKED.find(PIECE_A) + 10), false, Sorn::Error::SOCK_CONNECTION_CLOSED,
     "Respuesta HTTP cortada antes de su último fragmento"_cp437, "", 1},
    {"ChunkedEndsBeforeTheDocument", CHUNKED_HEAD + ChunkedBody({PIECE_A, PIECE_B}), false,
     Vexa::Error::PROTOCOL_SYNTAX_ERROR, "Respuesta incompleta: falta el cierre de \"ConsultarEstado\"", "", 2},
    {"ChunkWithoutSize", CHUNKED_HEAD + "\r\n" + PIECE_A, false, Vexa::Error::PROTOCOL_SYNTAX_ERROR,
     "Respuesta HTTP fragmentada mal formada: falta el tamaño de un fragmento"_cp437, "", 1},
    {"ChunkSizeNotHex", CHUNKED_HEAD + "1g\r\n" + PIECE_A, false, Vexa::Error::PROTOCOL_SYNTAX_ERROR,
     "Respuesta HTTP fragmentada mal formada: tamaño de fragmento no hexadecimal"_cp437, "", 1},
    {"ChunkSizeFollowedByText", CHUNKED_HEAD + "1a x\r\n" + PIECE_A, false, Vexa::Error::PROTOCOL_SYNTAX_ERROR,
     "Respuesta HTTP fragmentada mal formada: texto tras el tamaño de un fragmento"_cp437, "", 1},
    {"ChunkLongerThanItsSize", CHUNKED_HEAD + "19\r\n" + PIECE_A + "\r\n0\r\n\r\n", false,
     Vexa::Error::PROTOCOL_SYNTAX_ERROR, "Respuesta HTTP fragmentada mal formada: un fragmento más largo que su tamaño"_cp437,
     "", 1},
    {"ChunkLineWithCrAlone", CHUNKED_HEAD + "1a\r" + PIECE_A, false, Vexa::Error::PROTOCOL_SYNTAX_ERROR,
     "Respuesta HTTP fragmentada mal formada: CR sin LF en un fin de línea"_cp437, "", 1},
    {"ChunkBeyondTheBound", CHUNKED_HEAD + "1000001\r\n" + PIECE_A, false, Vexa::Error::PROTOCOL_SIZE,
     "Respuesta HTTP de más de 16777216 bytes"_cp437, "", 1},
    // A size that would wrap to 0x1a in 32 bits.
    {"ChunkSizeBeyond32Bits", CHUNKED_HEAD + "10000000000000001a\r\n" + PIECE_A, false, Vexa::Error::PROTOCOL_SIZE,
     "Respuesta HTTP de más de 16777216 bytes"_cp437, "", 1},
    {"OtherTransferCoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + ChunkedBody({GOOD_BODY}),
     false, Vexa::Error::PROTOCOL_WRONG_PROTOCOL, "Codificación de transferencia HTTP no admitida: gzip, chunked"_cp437,
     "", 1},
    {"ChunkedTwice",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + ChunkedBody({GOOD_BODY}),
     false, Vexa::Error::PROTOCOL_WRONG_PROTOCOL, "Codificación de transferencia HTTP no admitida: chunked"_cp437, "", 1},
    // A field's value keeps its NUL bytes, whole; a bit name with one is no bit name.
    {"NulInValues",
     HttpResponse(Json("ConsultarEstado", "\"Secuencia\": 1, " + NO_STATUS +
                                              R"(, "EstadoAuxiliar": ["CajeroActivo\u0000", "ModoEntrenamiento"], )"
                                              R"("EstadoInterno": "2\u0000x", "NumeroUltimoComprobante": "\u0000")")),
     true, 0, "", "ModoEntrenamiento|2\0x|||\0"s},
};

INSTANTIATE_TEST_SUITE_P(Answers, HttpResponses, ::testing::ValuesIn(ResponseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpProtocol, StatusSetsByNameInAnyCase) {
  for (Protocol::Formats f : {Protocol::JSON, Protocol::XML}) {
    Protocol p(f);
    const bool xml = f == Protocol::XML;
    const std::string body =
        xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarEstado><Secuencia>1</Secuencia><Estado>"
              "<IMPRESORA type=\"list\"><IMPRESORA>impresoraocupada</IMPRESORA><IMPRESORA>TapaAbierta</IMPRESORA>"
              "</IMPRESORA><fiscal type=\"list\"/></Estado></ConsultarEstado>"
            // A name cut short at a NUL byte would pass for another.
            : Json("ConsultarEstado", R"("Secuencia": 1, "Estado": {"IMPRESORA": ["impresoraocupada", "TapaAbierta", )"
                                      R"("CajonAbierto\u0000"], "fiscal": []})");
    const std::string request =
        xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConsultarEstado>\n\t<Secuencia>1</Secuencia>\n</ConsultarEstado>"
            : "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}";
    auto peer = Play(p, {Exchange(HttpRequest(xml ? "xml" : "json", HOST, request), HttpResponse(body))});
    ASSERT_TRUE(p.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
    Protocol::StringStatus printer, fiscal, missing;
    ASSERT_TRUE(p.GetStringStatusByName("Impresora", printer));
    ASSERT_TRUE(p.GetStringStatusByName("Fiscal", fiscal));
    EXPECT_FALSE(p.GetStringStatusByName("Otro", missing));
    EXPECT_TRUE(printer.Test("ImpresoraOcupada"));
    EXPECT_TRUE(printer.Test("TAPAABIERTA"));
    EXPECT_FALSE(printer.Test("CajonAbierto"));
    EXPECT_EQ(fiscal.Size(), 0u);
    EXPECT_TRUE(peer->Finish()) << peer->Describe();
  }
}

TEST(HttpStringStatus, OrdersNamesAndCopiesDeeply) {
  Protocol::StringStatus s;
  s.Add("b");
  s.Add("a");
  s.Add("C");
  EXPECT_STREQ(s.GetFirst(), "a");
  EXPECT_STREQ(s.GetNext(), "b");
  EXPECT_STREQ(s.GetNext(), "C");
  EXPECT_EQ(s.GetNext(), nullptr);
  EXPECT_FALSE(s.Test("d"));
  EXPECT_FALSE(s.Test(nullptr));
  Protocol::StringStatus copy(s);
  s.Reset();
  EXPECT_EQ(copy.Size(), 3u);
  EXPECT_TRUE(copy.Test("A"));
  Protocol::StringStatus assigned;
  assigned.Add("x");
  assigned = copy;
  copy.Reset();
  EXPECT_EQ(assigned.Size(), 3u);
  EXPECT_FALSE(assigned.Test("x"));
}

// ---------------------------------------------------------------------------------------------
// Waiting state, sequence numbers, time-outs and aborts

TEST_F(HttpProtocol, BusyStateAndItsRecovery) {
  Protocol p(Protocol::JSON);
  const std::string text = "{\n\t\"ImprimirTextoFiscal\":\n\t{\n\t\t\"Secuencia\": 1,\n\t\t\"Texto\": \"x\"\n\t}\n}";
  const std::string query1 = "{\n\t\"ConsultarEstadoEspera\":\n\t{\n\t\t\"Secuencia\": 2\n\t}\n}";
  const std::string query2 = "{\n\t\"ConsultarEstadoEspera\":\n\t{\n\t\t\"Secuencia\": 3\n\t}\n}";
  auto peer = Play(p, {
                          Exchange(HttpRequest("json", HOST, text),
                                   HttpResponse(Json("ControladorOcupado", "\"Secuencia\": 1, " + NO_STATUS))),
                          Exchange(HttpRequest("json", HOST, query1),
                                   HttpResponse(Json("ControladorOcupado", "\"Secuencia\": 2, " + NO_STATUS))),
                          Exchange(HttpRequest("json", HOST, query2),
                                   HttpResponse(Json("ImprimirTextoFiscal", "\"Secuencia\": 3, " + NO_STATUS))),
                          Exchange(HttpRequest("json", HOST, "{\n\t\"ConsultarEstadoEspera\":\n\t{\n\t\t\"Secuencia\": 4\n\t}\n}"),
                                   HttpResponse(Json("Desconocido", "\"Secuencia\": 4"))),
                      });
  ASSERT_TRUE(p.SendCommand(Command(0x41, {"", "x"})));
  EXPECT_TRUE(p.IsBusy());
  ASSERT_TRUE(p.SendCommand(Command(0xA1)));
  EXPECT_TRUE(p.IsBusy());
  ASSERT_TRUE(p.SendCommand(Command(0xA1)));
  EXPECT_FALSE(p.IsBusy());
  EXPECT_EQ(p.GetAnswer().Command, 0x41);
  EXPECT_FALSE(p.SendCommand(Command(0xA1)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_SYNTAX_ERROR);
  // The name is not a command's: it may be any text of the answer, which may carry a password.
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Comando repuesto \"********\" no reconocido");
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
}

TEST_F(HttpProtocol, SequenceRangeAndWrap) {
  Protocol p(Protocol::JSON);
  unsigned first = 0, last = 0;
  p.GetSequenceRange(first, last);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 90u);
  for (unsigned bad : {0u, 91u}) {
    EXPECT_FALSE(p.SetNextSequence(bad));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_INVALID_SEQUENCE);
    EXPECT_EQ(std::string(Sorn::Error::GetLastError().Context),
              "Secuencia " + std::to_string(bad) + " fuera de rango (1-90)");
  }
  ASSERT_TRUE(p.SetNextSequence(90));
  auto peer = Play(p, {Exchange(HttpRequest("json", HOST, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 90\n\t}\n}"),
                                HttpResponse(Json("ConsultarEstado", "\"Secuencia\": 90, " + NO_STATUS)))});
  ASSERT_TRUE(p.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
  EXPECT_EQ(p.GetReceivedSequence(), 90u);
  EXPECT_EQ(p.GetNextSequence(), 1u);
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
}

TEST_F(HttpProtocol, SilentPrinterTimesOut) {
  const std::string request = HttpRequest("json", HOST, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}");
  // Silent in the headers, and silent in the middle of the body.
  for (const std::string& part : {std::string(), HttpResponse(GOOD_BODY).substr(0, 120)}) {
    Protocol p(Protocol::JSON);
    auto peer = Play(p, {Stall(request, part)}, 400);
    EXPECT_FALSE(p.SendCommand(Command(0x2A)));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_TIMEOUT_ERROR) << Sorn::Error::GetLastError().Context;
    EXPECT_TRUE(peer->Finish()) << peer->Describe();
  }
}

// The writer, the reader and the connection's wrapper serve one command after another: nothing
// that one command leaves behind (a time-out in the body, a syntax error, a document half written,
// an abort between commands) may reach the next.
TEST_F(HttpProtocol, AFailedCommandLeavesNothingForTheNext) {
  const std::string status = "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}";
  const std::string response = HttpResponse(GOOD_BODY);
  Protocol p(Protocol::JSON);
  auto peer = Play(p,
                   {Stall(HttpRequest("json", HOST, status), response.substr(0, response.find("\"Secuencia\""))),
                    Exchange(HttpRequest("json", HOST, status), HttpResponse("{\"ConsultarEstado\": {\"Secuencia\" 1}}")),
                    Probe(), Exchange(HttpRequest("json", HOST, status), response)},
                   400);
  struct Step {
    Vexa::TrelkDataContainer command;
    Sorn::Error::ErrNo error;
  } steps[] = {
      {Command(0x2A), Sorn::Error::IO_TIMEOUT_ERROR},
      {Command(0x2A), Sorn::Error::JSON_SYNTAX_ERROR},
      {Command(0x2A, {"0", "x"}), Vexa::Error::INTERFACE_UNRECOGNIZED_FIELD},
  };
  for (const Step& step : steps) {
    EXPECT_FALSE(p.SendCommand(step.command));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, step.error) << Sorn::Error::GetLastError().Context;
    // Only the stall waits out its time-out; the answers that follow have ample time.
    p.Configure(1, 10000);
  }
  p.Abort();
  EXPECT_TRUE(p.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
  EXPECT_EQ(Fields(p.GetAnswer()), "|2|||12");
  EXPECT_EQ(p.GetNextSequence(), 2u);
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
}

// An XML answer's declaration names its character set for that answer only.
TEST_F(HttpProtocol, AnAnswersDeclarationHoldsForItAlone) {
  // Each answer, though it names no number, uses its request's.
  const auto request = [](unsigned sequence) {
    return HttpRequest("xml", HOST, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConsultarEstado>\n\t<Secuencia>" +
                                        std::to_string(sequence) + "</Secuencia>\n</ConsultarEstado>");
  };
  const std::string plain = "<ConsultarEstado><NumeroUltimoComprobante>\xd1</NumeroUltimoComprobante></ConsultarEstado>";
  const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + plain;
  Protocol fresh(Protocol::XML);
  auto one = Play(fresh, {Exchange(request(1), HttpResponse(plain, "text/xml"))});
  ASSERT_TRUE(fresh.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
  Protocol reused(Protocol::XML);
  auto two = Play(reused, {Exchange(request(1), HttpResponse(latin, "text/xml")),
                           Exchange(request(2), HttpResponse(plain, "text/xml"))});
  ASSERT_TRUE(reused.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
  EXPECT_EQ(Fields(reused.GetAnswer()), "||||\xa5");
  ASSERT_TRUE(reused.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
  EXPECT_EQ(Fields(reused.GetAnswer()), Fields(fresh.GetAnswer()));
  EXPECT_TRUE(one->Finish()) << one->Describe();
  EXPECT_TRUE(two->Finish()) << two->Describe();
}

Protocol* Aborting = nullptr;
void AbortOnIdle(Vexa::CommunicationsProtocol::Events e) {
  if (e == Vexa::CommunicationsProtocol::IDLE && Aborting != nullptr) Aborting->Abort();
}

TEST_F(HttpProtocol, AbortStopsTheWait) {
  Protocol p(Protocol::JSON);
  auto peer = Play(p, {Stall(HttpRequest("json", HOST, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}"),
                             HttpResponse(GOOD_BODY).substr(0, 120))});
  p.Configure(1, 60000);
  Aborting = &p;
  p.SetEventHandler(&AbortOnIdle);
  EXPECT_FALSE(p.SendCommand(Command(0x2A)));
  Aborting = nullptr;
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_ABORTED);
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
}

// ---------------------------------------------------------------------------------------------
// Values of any length

// n characters of a text to escape and to convert: the local form and its UTF-8 form.
struct LongValue {
  std::string Local, Utf8;
};
LongValue Long(std::size_t n) {
  LongValue v;
  for (std::size_t i = 0; i < n / 10; ++i) {
    v.Local += "Año <&>\"\\ "_cp437;  // ten local characters
    v.Utf8 += "Año <&>\"\\ ";
  }
  return v;
}

std::string Escaped(bool xml, const std::string& text) {
  std::string out;
  for (char c : text) {
    if (xml && c == '<') out += "&lt;";
    else if (xml && c == '>') out += "&gt;";
    else if (xml && c == '&') out += "&amp;";
    else if (xml && c == '"') out += "&quot;";
    else if (!xml && (c == '"' || c == '\\')) out += std::string("\\") + c;
    else out += c;
  }
  return out;
}

// The request document of a command with its sequence number and fields given by name.
std::string RequestBody(bool xml, const std::string& root, unsigned sequence,
                        const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string d = xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n\t<Secuencia>" +
                            std::to_string(sequence) + "</Secuencia>"
                      : "{\n\t\"" + root + "\":\n\t{\n\t\t\"Secuencia\": " + std::to_string(sequence);
  for (const auto& [name, value] : fields)
    d += xml ? "\n\t<" + name + ">" + Escaped(true, value) + "</" + name + ">"
             : ",\n\t\t\"" + name + "\": \"" + Escaped(false, value) + "\"";
  return d + (xml ? "\n</" + root + ">" : "\n\t}\n}");
}

// The request of a command without fields.
std::string Query(bool xml, const std::string& root, unsigned sequence) {
  return HttpRequest(xml ? "xml" : "json", HOST, RequestBody(xml, root, sequence, {}));
}

// An answer document holding the sequence number and then inside, written as the format has it
// (whole or malformed).
std::string AnswerWith(bool xml, const std::string& root, unsigned sequence, const std::string& inside) {
  const std::string n = std::to_string(sequence);
  return xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + "><Secuencia>" + n + "</Secuencia>" + inside +
                   "</" + root + ">"
             : Json(root, "\"Secuencia\": " + n + ", " + inside);
}

// An answer document holding the sequence number and one field.
std::string AnswerBody(bool xml, const std::string& root, unsigned sequence, const std::string& name,
                       const std::string& value) {
  return AnswerWith(xml, root, sequence,
                    xml ? "<" + name + ">" + Escaped(true, value) + "</" + name + ">"
                        : "\"" + name + "\": \"" + Escaped(false, value) + "\"");
}

// A long text in a request and a long block in an answer go whole, in both formats; a request
// carrying a password is still traced masked.
TEST_F(HttpProtocol, LongFieldsPassWholeBothWays) {
  for (Protocol::Formats f : {Protocol::JSON, Protocol::XML}) {
    for (std::size_t n : {3000u, 70000u}) {
      const bool xml = f == Protocol::XML;
      const std::string format = xml ? "xml" : "json";
      const std::string type = xml ? "text/xml" : "application/json";
      SCOPED_TRACE(format + " " + std::to_string(n));
      const LongValue value = Long(n);
      const std::string user(n, 'u');
      TraceCapture capture({Vexa::Debug::PROTOCOL});
      Protocol p(f);
      auto peer = Play(
          p, {Exchange(HttpRequest(format, HOST, RequestBody(xml, "ImprimirTextoFiscal", 1, {{"Texto", value.Utf8}})),
                       HttpResponse(AnswerBody(xml, "ImprimirTextoFiscal", 1, "Texto", ""), type)),
              Exchange(HttpRequest(format, HOST, RequestBody(xml, "ObtenerSiguienteBloqueAuditoria", 2, {})),
                       HttpResponse(AnswerBody(xml, "ObtenerSiguienteBloqueAuditoria", 2, "Informacion", value.Utf8),
                                    type)),
              Exchange(HttpRequest(format, HOST,
                                   RequestBody(xml, "ConfigurarServidorCorreo", 3,
                                               {{"DireccionIP", "10.0.0.1"}, {"Usuario", user}, {"Clave", "s3creta"}})),
                       HttpResponse(AnswerBody(xml, "ConfigurarServidorCorreo", 3, "Otro", ""), type))});
      EXPECT_TRUE(p.SendCommand(Command(0x41, {"", value.Local}))) << Sorn::Error::GetLastError().Context;
      EXPECT_TRUE(p.SendCommand(Command(0xA7))) << Sorn::Error::GetLastError().Context;
      EXPECT_EQ(p.GetAnswer().GetNumberOfFields(), 2u);
      EXPECT_TRUE(p.GetAnswer().GetWholeField(1) == value.Local);
      EXPECT_TRUE(p.SendCommand(Command(0xB2, {"10.0.0.1", "", "", user, "s3creta"})))
          << Sorn::Error::GetLastError().Context;
      EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
      EXPECT_TRUE(TraceCapture::Contains(xml ? "\t<Clave>********</Clave>" : "\t\t\"Clave\": \"********\""));
      for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("s3creta"), std::string::npos);
    }
  }
}

// An answer is read up to MAX_ANSWER bytes, headers and document together: one of that size passes
// whole, one a byte longer fails naming the bound, in both formats, chunked or not (a chunked
// document counted without its framing), and so does a header that never ends.
TEST_F(HttpProtocol, AnswersAreBounded) {
  struct Case {
    const char* name;
    bool xml;
    std::size_t extra;  // bytes beyond MAX_ANSWER
    bool endlessHeader = false;
    bool chunked = false;
  } const cases[] = {
      {"json at the bound", false, 0},
      {"json one byte beyond", false, 1},
      {"xml at the bound", true, 0},
      {"xml one byte beyond", true, 1},
      {"a header beyond the bound", false, 1, true},
      {"chunked json at the bound", false, 0, false, true},
      {"chunked json one byte beyond", false, 1, false, true},
  };
  const std::string root = "ObtenerSiguienteBloqueAuditoria";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Headers, and an answer whose field fills the response up to MAX_ANSWER + extra bytes.
    std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(c.xml ? "text/xml" : "application/json") +
                          "\r\n" + (c.chunked ? "Transfer-Encoding: chunked\r\n" : "") +
                          (c.endlessHeader ? "X-Pad: " : "\r\n");
    const std::string end = c.endlessHeader ? "\r\n\r\n"
                            : c.xml         ? "</Informacion></" + root + ">"
                                            : "\"}}";
    std::string document = c.endlessHeader ? ""
                           : c.xml         ? "<" + root + "><Secuencia>1</Secuencia><Informacion>"
                                           : "{\"" + root + "\": {\"Secuencia\": 1, \"Informacion\": \"";
    const std::size_t n = Protocol::MAX_ANSWER + c.extra - headers.size() - document.size() - end.size();
    document.append(n, 'a').append(end);
    std::string response = headers;
    if (c.chunked) {
      std::vector<std::string> pieces;
      for (std::size_t at = 0; at < document.size(); at += 4000) pieces.push_back(document.substr(at, 4000));
      response += ChunkedBody(pieces);
    } else {
      response += document;
    }
    Protocol p(c.xml ? Protocol::XML : Protocol::JSON);
    const std::string format = c.xml ? "xml" : "json";
    // However slowly a loaded machine reads 16 MiB, the bound is what this tests, never the pace.
    auto peer = Play(p, {Exchange(HttpRequest(format, HOST, RequestBody(c.xml, root, 1, {})), response)}, 60000);
    Sorn::Error::OK();
    const bool ok = p.SendCommand(Command(0xA7));
    const Sorn::Error::ErrInfo e = Sorn::Error::GetLastError();
    if (c.extra == 0) {
      ASSERT_TRUE(ok) << e.Description << ": " << e.Context;
      EXPECT_EQ(p.GetAnswer().GetWholeField(1).size(), n);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(e.Error, Vexa::Error::PROTOCOL_SIZE) << e.Description << ": " << e.Context;
      EXPECT_EQ(std::string(e.Context), "Respuesta HTTP de más de 16777216 bytes"_cp437);
    }
    // The printer sees its connection closed either way, whether it could write all or not.
    EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
  }
}

// The framing of the chunks is bounded on its own: an extension that never ends fails the answer
// as soon as it passes MAX_ANSWER bytes.
TEST_F(HttpProtocol, ChunkFramingIsBounded) {
  const std::string response = CHUNKED_HEAD + "1a;" + std::string(Protocol::MAX_ANSWER, 'x') + "\r\n" + PIECE_A;
  Protocol p(Protocol::JSON);
  auto peer = Play(p, {Exchange(HttpRequest("json", HOST, "{\n\t\"ConsultarEstado\":\n\t{\n\t\t\"Secuencia\": 1\n\t}\n}"),
                                response)},
                   60000);
  EXPECT_FALSE(p.SendCommand(Command(0x2A)));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_SIZE);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Marcos de fragmentos HTTP de más de 16777216 bytes"_cp437);
  EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
}

// A chunk boundary may fall anywhere in the document: inside a name, a number, an entity or a
// character of several bytes. Each answer goes in two chunks cut at every position, then in chunks
// of one byte each, and reads the same.
TEST_F(HttpProtocol, ChunkedAnswersMayBeCutAnywhere) {
  for (Protocol::Formats f : {Protocol::JSON, Protocol::XML}) {
    const bool xml = f == Protocol::XML;
    const std::string format = xml ? "xml" : "json";
    const std::string type = xml ? "text/xml" : "application/json";
    SCOPED_TRACE(format);
    const std::string root = "ObtenerSiguienteBloqueAuditoria";
    const LongValue value = Long(20);
    const std::string document = AnswerBody(xml, root, 1, "Informacion", value.Utf8);
    std::vector<std::vector<std::string>> splits;
    for (std::size_t at = 1; at < document.size(); ++at) splits.push_back({document.substr(0, at), document.substr(at)});
    splits.emplace_back();
    for (char c : document) splits.back().push_back(std::string(1, c));

    std::vector<HttpExchange> exchanges;
    for (const std::vector<std::string>& pieces : splits)
      exchanges.push_back(Exchange(HttpRequest(format, HOST, RequestBody(xml, root, 1, {})), ChunkedResponse(pieces, type)));
    Protocol p(f);
    auto peer = Play(p, exchanges);
    for (std::size_t i = 0; i < splits.size(); ++i) {
      ASSERT_TRUE(p.SetNextSequence(1));
      ASSERT_TRUE(p.SendCommand(Command(0xA7))) << i << ": " << Sorn::Error::GetLastError().Context;
      ASSERT_TRUE(p.GetAnswer().GetWholeField(1) == value.Local) << i << ": " << p.GetAnswer().GetField(1);
    }
    EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
  }
}

// ---------------------------------------------------------------------------------------------
// Slow answers

// Aborts at the IDLE event numbered AbortAt (the first comes after the request is written).
unsigned IdleEvents = 0;
unsigned AbortAt = 0;
void AbortAtIdle(Vexa::CommunicationsProtocol::Events e) {
  if (e == Vexa::CommunicationsProtocol::IDLE && ++IdleEvents == AbortAt && Aborting != nullptr) Aborting->Abort();
}

// An answer has the time-out to begin and between two bytes, and from its first byte on each
// window of a time-out, one after the other, must bring MIN_ANSWER_BYTES: a long answer that comes
// steadily is read however long it takes in all (here one and a half time-outs), and so is one
// that comes after a pause, or in bursts at any phase against the windows. A drip fails at the end
// of the window that closes short, naming the slow answer; a silence fails naming the silence.
// Escape ends a drip too, though no read slice is ever empty. The rule counts bytes as they come,
// chunk framing too. The cases take seconds each, so they run side by side, each with its own
// protocol and printer on a thread of its own, and are checked once all have ended.
TEST_F(HttpProtocol, AnAnswerIsBoundedByItsPaceNotItsLength) {
  constexpr unsigned T = 6000;  // the answer time-out
  constexpr std::size_t BLOCK = 2 * Protocol::MIN_ANSWER_BYTES;
  enum Pace { STEADY, PAUSED, DRIP, DRIP_AFTER_A_BLOCK, SILENT, STALLED_AFTER_A_BLOCK, ESCAPE, BURSTS };
  // BURSTS: a first piece at once, then two bursts in each window of the time-out from it, the
  // first at a phase of the window (later by drift in each window after), the second half a
  // window after it; the first window brings opening bytes in all, every later one each. The
  // bursts keep well off the windows' ends, so that no delay under load moves one across.
  struct Windows {
    std::size_t first, opening, each;
    unsigned count;
    double phase, drift;
    unsigned fails;  // the window at whose end the answer fails, from 1; 0: it is read whole
  };
  struct Case {
    const char* name;
    Protocol::Formats format;
    bool chunked;
    Pace pace;
    Windows windows = {};
  } const cases[] = {
      {"steady json", Protocol::JSON, false, STEADY},
      {"steady xml", Protocol::XML, false, STEADY},
      {"steady chunked", Protocol::JSON, true, STEADY},
      {"paused json", Protocol::JSON, false, PAUSED},
      {"paused xml", Protocol::XML, false, PAUSED},
      {"paused chunked", Protocol::JSON, true, PAUSED},
      {"drip json", Protocol::JSON, false, DRIP},
      {"drip xml", Protocol::XML, false, DRIP},
      {"drip chunked", Protocol::JSON, true, DRIP},
      {"drip after a block", Protocol::JSON, false, DRIP_AFTER_A_BLOCK},
      {"silent", Protocol::JSON, false, SILENT},
      {"stalled after a block", Protocol::JSON, false, STALLED_AFTER_A_BLOCK},
      {"Escape in a drip", Protocol::JSON, false, ESCAPE},
      {"1200 bytes a window, phase 0.15", Protocol::JSON, false, BURSTS, {200, 1200, 1200, 3, 0.15, 0, 0}},
      {"1200 bytes a window, phase 0.25", Protocol::JSON, false, BURSTS, {200, 1200, 1200, 3, 0.25, 0, 0}},
      {"1200 bytes a window, phase 0.35", Protocol::JSON, false, BURSTS, {200, 1200, 1200, 3, 0.35, 0, 0}},
      {"1200 bytes a window, phase moving", Protocol::JSON, false, BURSTS, {200, 1200, 1200, 3, 0.15, 0.1, 0}},
      // A short window fails an answer that would go on ten times as long.
      {"1000 bytes a window", Protocol::JSON, false, BURSTS, {200, 1000, 1000, 11, 0.25, 0, 1}},
      {"2 KiB at once, then a drip", Protocol::JSON, false, BURSTS, {2048, 2248, 200, 21, 0.25, 0, 2}},
  };
  const std::string root = "ObtenerSiguienteBloqueAuditoria";
  const auto schedule = [&](const Windows& w) {
    std::vector<TestSupport::Burst> bursts = {{0, w.first}};
    for (unsigned k = 0; k < w.count; ++k) {
      const unsigned at = static_cast<unsigned>((k + w.phase + k * w.drift) * T);
      const std::size_t half = (k == 0 ? w.opening - w.first : w.each) / 2;
      bursts.push_back({at, half});
      bursts.push_back({at + T / 2, half});
    }
    return bursts;
  };
  struct Outcome {
    bool ok = false;
    Sorn::Error::ErrInfo error;
    bool whole = false;
    long long elapsed = 0;
    bool peerPassed = false;
    std::string peer;
  };
  const auto run = [&](const Case& c, Outcome& out) {
    const bool xml = c.format == Protocol::XML;
    const std::string type = xml ? "text/xml" : "application/json";
    std::size_t length = 450 * 1024;
    // Bursts: an answer about as long as its windows bring in all (the last burst takes the rest).
    if (c.pace == BURSTS)
      length = c.windows.opening + (c.windows.count - 1) * c.windows.each -
               HttpResponse(AnswerBody(xml, root, 1, "Informacion", ""), type).size();
    const std::string value(length, 'a');
    const std::string document = AnswerBody(xml, root, 1, "Informacion", value);
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < document.size(); at += 4000) pieces.push_back(document.substr(at, 4000));
    const std::string response = c.chunked ? ChunkedResponse(pieces, type) : HttpResponse(document, type);
    const std::string request = HttpRequest(xml ? "xml" : "json", HOST, RequestBody(xml, root, 1, {}));
    // Steady: a kilobyte every 20 ms, three hundred times the least a time-out must bring; a pause
    // of a thirtieth of the time-out before it. A drip: a byte every tenth of the time-out.
    HttpExchange exchange;
    switch (c.pace) {
      case STEADY: exchange = Drip(request, response, 0, 20, 1024); break;
      case PAUSED: exchange = Drip(request, response, 0, 20, 1024, T / 30); break;
      case DRIP: exchange = Drip(request, response, 0, T / 10); break;
      case DRIP_AFTER_A_BLOCK: exchange = Drip(request, response, BLOCK, T / 10); break;
      case SILENT: exchange = Stall(request, ""); break;
      case STALLED_AFTER_A_BLOCK: exchange = Stall(request, response.substr(0, BLOCK)); break;
      case ESCAPE: exchange = Drip(request, response, 0, 50); break;
      case BURSTS: exchange = TestSupport::Bursts(request, response, schedule(c.windows)); break;
    }
    Protocol p(c.format);
    auto peer = Play(p, {exchange}, c.pace == ESCAPE ? 60000 : T);
    if (c.pace == ESCAPE) {
      Aborting = &p;
      p.SetEventHandler(&AbortAtIdle);
    }
    Sorn::Error::OK();
    const auto start = std::chrono::steady_clock::now();
    out.ok = p.SendCommand(Command(0xA7));
    out.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    out.error = Sorn::Error::GetLastError();
    if (c.pace == ESCAPE) Aborting = nullptr;
    out.whole = out.ok && p.GetAnswer().GetWholeField(1) == value;
    out.peerPassed = peer->Finish();
    out.peer = peer->Describe().substr(0, 2000);
  };
  IdleEvents = 0;
  AbortAt = 2;
  std::vector<Outcome> outcomes(std::size(cases));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(cases); ++i) threads.emplace_back(run, std::cref(cases[i]), std::ref(outcomes[i]));
  for (std::thread& t : threads) t.join();

  const std::string slow = "Respuesta HTTP demasiado lenta: menos de 1024 bytes en 6s";
  const char* const contexts[] = {"", "", slow.c_str(), slow.c_str(), "Sin respuesta HTTP en el plazo de 6s",
                                  "Respuesta HTTP detenida: sin datos durante 6s", "", slow.c_str()};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Outcome& out = outcomes[i];
    SCOPED_TRACE(c.name);
    if (c.pace == STEADY || c.pace == PAUSED || (c.pace == BURSTS && c.windows.fails == 0)) {
      EXPECT_TRUE(out.ok) << out.error.Description << ": " << out.error.Context;
      EXPECT_TRUE(out.whole);
      // Longer in all than one time-out.
      EXPECT_GT(out.elapsed, T);
    } else if (c.pace == ESCAPE) {
      EXPECT_FALSE(out.ok);
      EXPECT_EQ(out.error.Error, Vexa::Error::PROTOCOL_ABORTED) << out.error.Context;
    } else {
      EXPECT_FALSE(out.ok);
      EXPECT_EQ(out.error.Error, Sorn::Error::IO_TIMEOUT_ERROR) << out.error.Context;
      EXPECT_STREQ(out.error.Context, contexts[c.pace]);
      // Not before the windows have closed (give or take the rounding of two clocks): one, or two
      // when the first brought enough; and within ten times that and one more, or before the
      // bursts would have ended.
      const long long windows = c.pace == BURSTS ? c.windows.fails : c.pace == DRIP_AFTER_A_BLOCK ? 2 : 1;
      EXPECT_GE(out.elapsed + 5, windows * T);
      EXPECT_LT(out.elapsed, c.pace == BURSTS ? schedule(c.windows).back().AtMs : 10 * (windows + 1) * T);
    }
    EXPECT_TRUE(out.peerPassed) << out.peer;
  }
}

// ---------------------------------------------------------------------------------------------
// The sequence number after a failed request

// A request that failed once the printer may have had it may have taken its number there, and a
// printer answers a repeated "Secuencia" with its stored answer, without running the request: so
// only that very request goes again under its number, any other under the next. A number that an
// answer took, or that the caller sets, is simply the next.
TEST_F(HttpProtocol, AFailedRequestsNumberGoesOnlyToItsRepeat) {
  const auto text = [](unsigned sequence, const std::string& value) {
    return HttpRequest("json", HOST, RequestBody(false, "ImprimirTextoFiscal", sequence, {{"Texto", value}}));
  };
  const auto answer = [](unsigned sequence) {
    return HttpResponse(Json("ImprimirTextoFiscal", "\"Secuencia\": " + std::to_string(sequence) + ", " + NO_STATUS));
  };
  const std::string cut = answer(1).substr(0, answer(1).find(NO_STATUS));
  struct Case {
    const char* name;
    HttpExchange failure;      // of the first command, "uno" under number 1
    Sorn::Error::ErrNo error;  // its error
    unsigned same;             // the number of the same request next; 0: not tried
    unsigned other;            // the number of another request next
    unsigned chosen = 0;       // a number the caller sets in between; 0: none
  } const cases[] = {
      {"no answer", Stall(text(1, "uno"), ""), Sorn::Error::IO_TIMEOUT_ERROR, 1, 2},
      {"closed in the headers", Exchange(text(1, "uno"), "HTTP/1.1 200 OK\r\n"), Sorn::Error::SOCK_CONNECTION_CLOSED, 1,
       2},
      // The printer's error document answers the request: its number is used, the same request too
      // goes under the next.
      {"the printer's error", Exchange(text(1, "uno"), HttpResponse(Json("Error", R"("Identificador": "PROTOCOL_MAX_RETRIES")"))),
       Vexa::Error::PROTOCOL_MAX_RETRIES, 2, 2},
      {"another number", Exchange(text(1, "uno"), answer(7)), Vexa::Error::PROTOCOL_SEQUENCE_MISMATCH, 1, 2},
      {"cut after its number", Exchange(text(1, "uno"), cut), Sorn::Error::SOCK_CONNECTION_CLOSED, 2, 2},
      {"no answer, then a number set", Stall(text(1, "uno"), ""), Sorn::Error::IO_TIMEOUT_ERROR, 5, 5, 5},
      // Nothing went out: the number is free.
      {"refused before sending", Probe(), Vexa::Error::INTERFACE_UNRECOGNIZED_FIELD, 0, 1},
  };
  for (const Case& c : cases) {
    for (const bool same : {true, false}) {
      if (same && c.same == 0) continue;
      SCOPED_TRACE(std::string(c.name) + (same ? ", then the same request" : ", then another"));
      const unsigned next = same ? c.same : c.other;
      const std::string value = same ? "uno" : "dos";
      Protocol p(Protocol::JSON);
      // The other request, once answered, leaves nothing aside: the first one goes under the
      // number after.
      std::vector<HttpExchange> exchanges = {c.failure, Exchange(text(next, value), answer(next))};
      if (!same) exchanges.push_back(Exchange(text(next + 1, "uno"), answer(next + 1)));
      // A stall waits out a short time-out; every answer has ample time.
      auto peer = Play(p, exchanges, c.failure.Hold ? 400 : 10000);
      const bool refused = c.failure.What == HttpExchange::PROBE;
      EXPECT_FALSE(p.SendCommand(Command(0x41, refused ? std::vector<std::string>{"", "uno", "", "x", "y", "z"}
                                                       : std::vector<std::string>{"", "uno"})));
      EXPECT_EQ(Sorn::Error::GetLastError().Error, c.error) << Sorn::Error::GetLastError().Context;
      p.Configure(1, 10000);
      if (c.chosen != 0) {
        ASSERT_TRUE(p.SetNextSequence(c.chosen));
      }
      EXPECT_TRUE(p.SendCommand(Command(0x41, {"", value}))) << Sorn::Error::GetLastError().Context;
      if (!same) {
        EXPECT_TRUE(p.SendCommand(Command(0x41, {"", "uno"}))) << Sorn::Error::GetLastError().Context;
      }
      EXPECT_TRUE(peer->Finish()) << peer->Describe();
    }
  }
}

// A request the printer answered has used its number, whether the answer names it or not: an
// answer, the waiting state or the printer's error, each read whole. The next request, another
// one, goes under the next number; an answer that names the number uses it once.
TEST_F(HttpProtocol, AnAnsweredRequestUsesItsNumber) {
  const auto text = [](unsigned sequence, const std::string& value) {
    return HttpRequest("json", HOST, RequestBody(false, "ImprimirTextoFiscal", sequence, {{"Texto", value}}));
  };
  struct Case {
    const char* name;
    std::string answer;
    bool ok;
  } const cases[] = {
      {"an answer without its number", Json("ImprimirTextoFiscal", NO_STATUS), true},
      {"the waiting state without its number", Json("ControladorOcupado", NO_STATUS), true},
      {"the printer's error", Json("Error", R"("Identificador": "PROTOCOL_MAX_RETRIES")"), false},
      {"the printer's error, unknown", Json("Error", R"("Identificador": "NOPE")"), false},
      {"an answer naming its number", Json("ImprimirTextoFiscal", "\"Secuencia\": 1, " + NO_STATUS), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Protocol p(Protocol::JSON);
    auto peer = Play(p, {Exchange(text(1, "uno"), HttpResponse(c.answer)),
                         Exchange(text(2, "dos"), HttpResponse(Json("ImprimirTextoFiscal", "\"Secuencia\": 2, " + NO_STATUS)))});
    EXPECT_EQ(p.SendCommand(Command(0x41, {"", "uno"})), c.ok) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(p.GetNextSequence(), 2u);
    EXPECT_TRUE(p.SendCommand(Command(0x41, {"", "dos"}))) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(p.GetNextSequence(), 3u);
    EXPECT_TRUE(peer->Finish()) << peer->Describe();
  }
}

// The printer keeps the answer of the last request it ran and gives it, running nothing, to a
// request under that number. ImprimirTextoFiscal "uno" is answered under 1; 89 requests go out and
// nothing comes back (the printer never got them); then the printer is back. Before, the number came
// round to 1 and the next request took the answer of "uno". Now, when the printer may keep an
// answer under every number, a status query under the next one finds out which it keeps: any answer
// under that number, the stored one of another command, the waiting state, the printer's error,
// tells; while nothing comes back the command fails without going out.
TEST_F(HttpProtocol, AfterAnOutageARequestGetsItsOwnAnswer) {
  const auto text = [](unsigned sequence, const std::string& value) {
    return HttpRequest("json", HOST, RequestBody(false, "ImprimirTextoFiscal", sequence, {{"Texto", value}}));
  };
  const auto status = [](unsigned sequence) {
    return HttpRequest("json", HOST, RequestBody(false, "ConsultarEstado", sequence, {}));
  };
  const auto answer = [](const std::string& root, unsigned sequence) {
    return HttpResponse(Json(root, "\"Secuencia\": " + std::to_string(sequence) + ", " + NO_STATUS));
  };
  struct Case {
    const char* Name;
    std::vector<HttpExchange> Back;  // from the status query on, while "dos" is being sent
    unsigned Number;                 // that "dos" goes under
    bool FailsFirst = false;         // "dos" fails once, unsent, and is sent again
  } const cases[] = {
      {"the stored answer of another command", {Exchange(status(1), answer("ImprimirTextoFiscal", 1))}, 2},
      {"a fresh answer", {Exchange(status(1), answer("ConsultarEstado", 1))}, 2},
      {"the printer's error", {Exchange(status(1), HttpResponse(Json("Error", R"("Identificador": "PROTOCOL_MAX_RETRIES")")))}, 2},
      // The waiting state is the status query's, not the command's: "dos" is not waiting.
      {"the waiting state", {Exchange(status(1), answer("ControladorOcupado", 1))}, 2},
      {"nothing at first, then an answer",
       {Exchange(status(1), ""), Exchange(status(2), answer("ConsultarEstado", 2))}, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<HttpExchange> script = {Exchange(text(1, "uno"), answer("ImprimirTextoFiscal", 1))};
    for (unsigned n = 2; n <= 90; ++n) script.push_back(Exchange(text(n, "f" + std::to_string(n)), ""));
    script.insert(script.end(), c.Back.begin(), c.Back.end());
    script.push_back(Exchange(text(c.Number, "dos"), answer("ImprimirTextoFiscal", c.Number)));
    Protocol p(Protocol::JSON);
    auto peer = Play(p, script);
    ASSERT_TRUE(p.SendCommand(Command(0x41, {"", "uno"}))) << Sorn::Error::GetLastError().Context;
    for (unsigned n = 2; n <= 90; ++n) EXPECT_FALSE(p.SendCommand(Command(0x41, {"", "f" + std::to_string(n)})));
    if (c.FailsFirst) {
      EXPECT_FALSE(p.SendCommand(Command(0x41, {"", "dos"})));
      EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::SOCK_CONNECTION_CLOSED);
    }
    EXPECT_TRUE(p.SendCommand(Command(0x41, {"", "dos"}))) << Sorn::Error::GetLastError().Context;
    EXPECT_FALSE(p.IsBusy());
    EXPECT_EQ(p.GetReceivedSequence(), c.Number);
    EXPECT_EQ(p.GetNextSequence(), c.Number + 1);
    EXPECT_TRUE(peer->Finish()) << peer->Describe();
  }
}

// ---------------------------------------------------------------------------------------------
// Secrets in traces

TEST_F(HttpProtocol, TracesNeverShowPasswords) {
  TraceCapture capture({Vexa::Debug::PROTOCOL});
  Protocol p(Protocol::JSON);
  const std::string configure =
      "{\n\t\"ConfigurarServidorCorreo\":\n\t{\n\t\t\"Secuencia\": 1,\n\t\t\"DireccionIP\": \"10.0.0.1\",\n\t\t"
      "\"Usuario\": \"ana\",\n\t\t\"Clave\": \"s3creta\"\n\t}\n}";
  const std::string query = "{\n\t\"ConsultarConfiguracionServidorCorreo\":\n\t{\n\t\t\"Secuencia\": 2\n\t}\n}";
  const std::string credentials = "YWRtaW46dG9wc2VjcmV0";  // admin:topsecret
  auto peer = Play(
      p, {Exchange(HttpRequest("json", HOST, configure, credentials),
                   HttpResponse(Json("ConfigurarServidorCorreo", "\"Secuencia\": 1, " + NO_STATUS))),
          Exchange(HttpRequest("json", HOST, query, credentials),
                   HttpResponse(Json("ConsultarConfiguracionServidorCorreo",
                                     "\"Secuencia\": 2, " + NO_STATUS + R"(, "Usuario": "ana", "Clave": "s3creta")")))});
  p.SetUserPassword("admin", "topsecret");
  ASSERT_TRUE(p.SendCommand(Command(0xB2, {"10.0.0.1", "", "", "ana", "s3creta"}))) << Sorn::Error::GetLastError().Context;
  ASSERT_TRUE(p.SendCommand(Command(0xB3))) << Sorn::Error::GetLastError().Context;
  EXPECT_STREQ(p.GetAnswer().GetField(4), "s3creta");
  EXPECT_TRUE(peer->Finish()) << peer->Describe();

  EXPECT_TRUE(TraceCapture::Contains("\t\t\"Clave\": \"********\"")) << TraceCapture::Dump();
  EXPECT_TRUE(TraceCapture::Contains("Authorization: Basic ********")) << TraceCapture::Dump();
  EXPECT_TRUE(TraceCapture::Contains("Request sent")) << TraceCapture::Dump();
  for (const std::string& m : TraceCapture::Messages()) {
    EXPECT_EQ(m.find("s3creta"), std::string::npos) << m;
    EXPECT_EQ(m.find(credentials), std::string::npos) << m;
  }
}

// The mail server's settings asked under 1 and their answer lost, then 89 ImprimirTextoFiscal
// requests left without answer: the printer may keep an answer under every number, so the next
// command first asks its status, under 1.
struct Outage {
  bool Xml;
  std::vector<HttpExchange> Script;
  std::vector<Vexa::TrelkDataContainer> Sent;  // in turn; the lost ones fail

  // Then ConsultarVersion: its status query gets the first response, and it goes under 2 and gets
  // the second.
  Outage ThenVersion(const std::string& toStatusQuery, const std::string& toVersion) const {
    Outage o = *this;
    o.Script.push_back(Exchange(Query(Xml, "ConsultarEstado", 1), toStatusQuery));
    o.Script.push_back(Exchange(Query(Xml, "ConsultarVersion", 2), toVersion));
    o.Sent.push_back(Command(0x7F));
    return o;
  }
};
Outage MailSettingsLost(bool xml) {
  const char* format = xml ? "xml" : "json";
  Outage o{xml, {Exchange(Query(xml, "ConsultarConfiguracionServidorCorreo", 1), "")}, {Command(0xB3)}};
  for (unsigned n = 2; n <= 90; ++n) {
    const std::string text = "f" + std::to_string(n);
    o.Script.push_back(Exchange(HttpRequest(format, HOST, RequestBody(xml, "ImprimirTextoFiscal", n, {{"Texto", text}})), ""));
    o.Sent.push_back(Command(0x41, {"", text}));
  }
  return o;
}

// An answer whose command is known only once it is read may be another command's, the mail
// server's password and all: the waiting-state query gets the waited command's; a status query
// gets whatever answer the printer keeps under its number, whether it is the query that finds that
// number after an outage or one the caller sends (the program's first exchange). Their raw bytes
// are never traced.
TEST_F(HttpProtocol, TracesNeverShowAnotherCommandsPassword) {
  const std::string mail = "ConsultarConfiguracionServidorCorreo";
  const std::string text = "ImprimirTextoFiscal";
  const auto request = [](const std::string& root, unsigned sequence, const std::string& value = "") {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!value.empty()) fields.emplace_back("Texto", value);
    return HttpRequest("json", HOST, RequestBody(false, root, sequence, fields));
  };
  const auto answer = [](const std::string& root, unsigned sequence, const std::string& more = "") {
    return HttpResponse(Json(root, "\"Secuencia\": " + std::to_string(sequence) + ", " + NO_STATUS + more));
  };
  const std::string secret = R"(, "Usuario": "ana", "Clave": "s3creta")";
  const auto join = [](auto a, const auto& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Sent {
    Vexa::TrelkDataContainer Command;
    bool Ok;
  };
  const Outage outage = MailSettingsLost(false);
  std::vector<Sent> lost;
  for (const Vexa::TrelkDataContainer& c : outage.Sent) lost.push_back({c, false});
  struct Case {
    const char* Name;
    std::vector<HttpExchange> Script;
    std::vector<Sent> Commands;  // sent in turn
    unsigned AnswerCommand;      // of the last answer, under number Received; 0: the last command fails
    unsigned Received;
  } const cases[] = {
      {"the waiting-state query",
       {Exchange(request(mail, 1), answer("ControladorOcupado", 1)),
        Exchange(request("ConsultarEstadoEspera", 2), answer(mail, 2, secret))},
       {{Command(0xB3), true}, {Command(0xA1), true}},
       0xB3,
       2},
      {"the status query after an outage",
       join(outage.Script, std::vector<HttpExchange>{Exchange(request("ConsultarEstado", 1), answer(mail, 1, secret)),
                                              Exchange(request(text, 2, "dos"), answer(text, 2))}),
       join(lost, std::vector<Sent>{{Command(0x41, {"", "dos"}), true}}),
       0x41,
       2},
      {"the caller's status query",
       {Exchange(request("ConsultarEstado", 1), answer(mail, 1, secret))},
       {{Command(0x2A), false}},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TraceCapture capture({Vexa::Debug::PROTOCOL});
    Protocol p(Protocol::JSON);
    auto peer = Play(p, c.Script);
    for (const Sent& s : c.Commands) EXPECT_EQ(p.SendCommand(s.Command), s.Ok) << Sorn::Error::GetLastError().Context;
    if (c.AnswerCommand != 0) {
      EXPECT_EQ(p.GetAnswer().Command, c.AnswerCommand);
      EXPECT_EQ(p.GetReceivedSequence(), c.Received);
      EXPECT_FALSE(p.IsBusy());
    }
    // The password reaches the answer; only the trace keeps it out.
    if (c.AnswerCommand == 0xB3) {
      EXPECT_STREQ(p.GetAnswer().GetField(4), "s3creta");
    }
    EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
    ASSERT_TRUE(TraceCapture::Contains("Request sent"));
    for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("s3creta"), std::string::npos) << m;
  }
}

// A malformed answer that may carry the mail server's password stops the document reader, whose
// error would quote the text where it stopped, the password or a piece of it: that error keeps its
// code and names the answer it happened in, and no text of the answer reaches it or the trace (nor
// so the screen or the operations log). Each shape comes to the settings' own query and to the
// waiting-state query that gets their answer.
TEST_F(HttpProtocol, AMalformedAnswerNeverShowsThePassword) {
  const std::string password = "Zq7kXw2pRv";
  const std::string mail = "ConsultarConfiguracionServidorCorreo";
  const std::string waiting = "ConsultarEstadoEspera";
  const struct {
    const char* Name;
    bool Xml;
    std::string Clave;  // the password's element or pair, as the printer sends it
    Sorn::Error::ErrNo Code;
    Sorn::Error::ErrNo Inner = 0;  // the reader's, inside the protocol's error (in an error document)
  } shapes[] = {
      {"XML, the < of <Clave> lost", true, "Clave>Zq7kXw2pRv</Clave>", Sorn::Error::XML_TOKEN_MISMATCH},
      {"XML, text after the closing tag", true, "<Clave>x</Clave>Zq7kXw2pRv", Sorn::Error::XML_TOKEN_MISMATCH},
      {"XML, text after a child element", true, "<Clave><a>1</a>Zq7kXw2pRv</Clave>", Sorn::Error::XML_TOKEN_MISMATCH},
      {"XML, a comment inside the value", true, "<Clave>Zq7<!-- c -->kXw2pRv</Clave>", Sorn::Error::XML_TOKEN_MISMATCH},
      {"JSON, the value's opening quote lost", false, "\"Clave\": Zq7kXw2pRv\"", Sorn::Error::JSON_SYNTAX_ERROR},
      {"JSON, an error document's quote lost", false, "\"Error\": {\"Identificador\": \"x\", \"Contexto\": Zq7kXw2pRv\"}",
       Vexa::Error::PROTOCOL_SYNTAX_ERROR, Sorn::Error::JSON_SYNTAX_ERROR},
  };
  for (const auto& shape : shapes) {
    const char* type = shape.Xml ? "text/xml" : "application/json";
    const auto request = [&](const std::string& root, unsigned sequence) { return Query(shape.Xml, root, sequence); };
    const auto settings = [&](unsigned sequence) {
      return HttpResponse(
          AnswerWith(shape.Xml, mail, sequence, (shape.Xml ? "<Usuario>ana</Usuario>" : "\"Usuario\": \"ana\", ") + shape.Clave),
          type);
    };
    const struct {
      const char* Name;
      std::vector<HttpExchange> Script;
      std::vector<unsigned> Sent;  // the last one gets the malformed answer
      const std::string& Root;     // the request whose answer it is
    } routes[] = {
        {"its own query", {Exchange(request(mail, 1), settings(1))}, {0xB3}, mail},
        {"the waiting-state query",
         {Exchange(request(mail, 1), HttpResponse(AnswerBody(shape.Xml, "ControladorOcupado", 1, "Otro", ""), type)),
          Exchange(request(waiting, 2), settings(2))},
         {0xB3, 0xA1},
         waiting},
    };
    for (const auto& route : routes) {
      SCOPED_TRACE(std::string(shape.Name) + ", " + route.Name);
      TraceCapture capture({Vexa::Debug::PROTOCOL});
      Protocol p(shape.Xml ? Protocol::XML : Protocol::JSON);
      auto peer = Play(p, route.Script);
      for (std::size_t i = 0; i + 1 < route.Sent.size(); ++i)
        EXPECT_TRUE(p.SendCommand(Command(route.Sent[i]))) << Sorn::Error::GetLastError().Context;
      EXPECT_FALSE(p.SendCommand(Command(route.Sent.back())));
      const Sorn::Error::ErrInfo e = Sorn::Error::GetLastError();
      EXPECT_EQ(e.Error, shape.Code) << e.Context;
      const std::string withheld = "Texto de la respuesta a \"" + route.Root + "\" oculto: puede llevar una contraseña"_cp437;
      if (shape.Inner == 0) {
        EXPECT_EQ(std::string(e.Context), withheld);
        EXPECT_TRUE(TraceCapture::Contains("Answer incomplete (" + std::string(e.Description) + ": " + withheld + ")"))
            << TraceCapture::Dump();
      } else {
        EXPECT_EQ(std::string(e.Context),
                  "Error reading error data (" + std::string(Sorn::Error::ToString(shape.Inner)) + ": " + withheld + ")");
      }
      EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
      for (const std::string& m : TraceCapture::Messages())
        for (std::size_t at = 0; at + 4 <= password.size(); ++at)
          EXPECT_EQ(m.find(password.substr(at, 4)), std::string::npos) << m;
    }
  }
}

// The names of an answer that may carry a password are its text too: an error quotes one only when
// it is a command's name or a keyword, never a name a shifted answer may have made of the password.
TEST_F(HttpProtocol, AnErrorQuotesOnlyKnownNamesOfAHiddenAnswer) {
  const std::string mail = "ConsultarConfiguracionServidorCorreo";
  const std::string other = "\"Secuencia\": 2, " + NO_STATUS;
  const struct {
    const char* Name;
    unsigned Command;  // sent after the mail settings' query, answered with the waiting state
    std::string Answer;
    std::string Context;
  } cases[] = {
      {"a root no command has", 0xB3, Json("Zq7kXw2pRv", other),
       "Se esperaba objeto \"" + mail + "\", llegó \"********\""_cp437},
      {"another command's root", 0xB3, Json("ConsultarVersion", other),
       "Se esperaba objeto \"" + mail + "\", llegó \"ConsultarVersion\""_cp437},
      {"fields before the root", 0xB3, "{\"Zq7kXw2pRv\": 1}",
       "Se esperaba objeto \"" + mail + "\", llegaron campos (\"********\"...)"},
      {"a waited command no command has", 0xA1, Json("Zq7kXw2pRv", other), "Comando repuesto \"********\" no reconocido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TraceCapture capture({Vexa::Debug::PROTOCOL});
    Protocol p(Protocol::JSON);
    const char* root = Vexa::Argentina::RG3561::ToString(static_cast<Vexa::Argentina::RG3561::Comandos>(c.Command));
    auto peer = Play(p, {Exchange(HttpRequest("json", HOST, RequestBody(false, mail, 1, {})),
                                  HttpResponse(Json("ControladorOcupado", "\"Secuencia\": 1"))),
                         Exchange(HttpRequest("json", HOST, RequestBody(false, root, 2, {})), HttpResponse(c.Answer))});
    EXPECT_TRUE(p.SendCommand(Command(0xB3))) << Sorn::Error::GetLastError().Context;
    EXPECT_FALSE(p.SendCommand(Command(c.Command)));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_SYNTAX_ERROR);
    EXPECT_EQ(std::string(Sorn::Error::GetLastError().Context), c.Context);
    EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
    for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("Zq7k"), std::string::npos) << m;
  }
}

// Once the root names a command whose answer carries no secret (a status answer, the waited
// answer of an ordinary command), the answer is that command's, and an error of the reader says
// what it found, as for any ordinary answer: a malformed status answer can be diagnosed. So for the
// status query the caller sends, the one after an outage, the waiting-state query and a command
// sent directly.
TEST_F(HttpProtocol, AnOrdinaryAnswersErrorSaysWhatTheReaderFound) {
  const std::string status = "ConsultarEstado", version = "ConsultarVersion", waiting = "ConsultarEstadoEspera";
  for (const bool xml : {false, true}) {
    const char* format = xml ? "xml" : "json";
    const char* type = xml ? "text/xml" : "application/json";
    // A lost quote or a lost "<".
    const auto malformed = [&](const std::string& root, unsigned sequence) {
      return HttpResponse(
          AnswerWith(xml, root, sequence, xml ? "EstadoInterno>3</EstadoInterno>" : "\"EstadoInterno\": 3\""), type);
    };
    const auto found = [&](const std::string& root) {
      return xml ? "Unexpected text token (EstadoInterno>3 after " + root + ")"
                 : "Esperando número llega '\"'"_cp437;
    };
    const auto request = [&](const std::string& root, unsigned sequence) { return Query(xml, root, sequence); };
    // Its number used up by "Secuencia", the status query's failure is only traced: the command goes.
    const Outage outage = MailSettingsLost(xml).ThenVersion(
        malformed(version, 1), HttpResponse(AnswerBody(xml, version, 2, "Version", "1"), type));
    struct Route {
      const char* Name;
      std::vector<HttpExchange> Script;
      std::vector<Vexa::TrelkDataContainer> Sent;  // the last one fails
      std::string Root;                            // of the malformed answer
    };
    std::vector<Route> routes = {
        {"the status query", {Exchange(request(status, 1), malformed(status, 1))}, {Command(0x2A)}, status},
        {"an ordinary command", {Exchange(request(version, 1), malformed(version, 1))}, {Command(0x7F)}, version},
        {"the waiting-state query",
         {Exchange(request(version, 1), HttpResponse(AnswerBody(xml, "ControladorOcupado", 1, "Otro", ""), type)),
          Exchange(request(waiting, 2), malformed(version, 2))},
         {Command(0x7F), Command(0xA1)},
         version},
        {"the status query after an outage, another command's stored answer", outage.Script, outage.Sent, version},
    };
    for (const Route& route : routes) {
      SCOPED_TRACE(std::string(format) + ", " + route.Name);
      TraceCapture capture({Vexa::Debug::PROTOCOL});
      Protocol p(xml ? Protocol::XML : Protocol::JSON);
      auto peer = Play(p, route.Script);
      bool ok = false;
      for (const Vexa::TrelkDataContainer& c : route.Sent) ok = p.SendCommand(c);
      if (!ok) {
        EXPECT_EQ(std::string(Sorn::Error::GetLastError().Context), found(route.Root));
      }
      EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
      const std::vector<std::string> traces = TraceCapture::Messages();
      const std::string end = ": " + found(route.Root) + ")";
      EXPECT_NE(std::find_if(traces.begin(), traces.end(),
                             [&](const std::string& m) {
                               return m.rfind("Answer incomplete (", 0) == 0 && m.size() > end.size() &&
                                      m.compare(m.size() - end.size(), end.size(), end) == 0;
                             }),
                traces.end())
          << TraceCapture::Dump();
    }
  }
}

// While an answer that may carry a password is hidden (its root not read yet, naming no command
// or one whose answer carries a secret), a trace line quotes none of its values nor a name the
// program does not know: a list "Clave" inside "Estado", an unknown field, object or array, as the
// settings' own answer, the waited answer of the waiting-state query, the waiting state itself or
// the stored answer given to the status query after an outage. Known names stay, and under the
// root of an ordinary answer everything is traced as it came.
TEST_F(HttpProtocol, AHiddenAnswersTraceQuotesOnlyKnownNames) {
  const std::string mail = "ConsultarConfiguracionServidorCorreo", waiting = "ConsultarEstadoEspera";
  const struct {
    const char* Name;
    std::string Json, Xml;  // inside the root, after "Secuencia"
    std::vector<std::string> Hidden, Shown;
  } fragments[] = {
      {"a list Clave inside Estado", R"("Estado": {"Impresora": ["ImpresoraOcupada"], "Clave": ["Zq7kXw2pRv"]})",
       "<Estado><Impresora type=\"list\"><Impresora>ImpresoraOcupada</Impresora></Impresora>"
       "<Clave type=\"list\"><Clave>Zq7kXw2pRv</Clave></Clave></Estado>",
       {"Open status \"Impresora\"", "Add ImpresoraOcupada to Impresora", "Open status \"********\"",
        "Add ******** to ********", "Status \"********\" added."},
       {"Open status \"Clave\"", "Add Zq7kXw2pRv to Clave", "Status \"Clave\" added."}},
      {"a bit name that is none", R"("Estado": {"Fiscal": ["Zq7kXw2pRv"]})",
       "<Estado><Fiscal type=\"list\"><Fiscal>Zq7kXw2pRv</Fiscal></Fiscal></Estado>", {"Add ******** to Fiscal"},
       {"Add Zq7kXw2pRv to Fiscal"}},
      {"a name with a NUL byte", R"("Estado": {"Zq7kXw2pRv": ["a\u0000b"]})", "", {"Name with a NUL byte in \"********\", ignored"},
       {"Name with a NUL byte in \"Zq7kXw2pRv\", ignored"}},
      {"an unknown field", R"("Zq7kXw2pRv": "1", "Usuario": "ana")", "<Zq7kXw2pRv>1</Zq7kXw2pRv>",
       {"Unrecognized field \"********\", ignored"}, {"Unrecognized field \"Zq7kXw2pRv\", ignored"}},
      {"an unknown object", R"("Zq7kXw2pRv": {"a": "1"})", "<Zq7kXw2pRv><a>1</a></Zq7kXw2pRv>",
       {"Object \"********\" unexpected, discarded"}, {"Object \"Zq7kXw2pRv\" unexpected, discarded"}},
      {"an unknown empty object", R"("Zq7kXw2pRv": {})", "", {"Unrecognized (empty) field \"********\", ignored"},
       {"Unrecognized (empty) field \"Zq7kXw2pRv\", ignored"}},
      {"an unknown array", R"("Zq7kXw2pRv": ["a"])", "", {"Unrecognized array \"********\", discarded"},
       {"Unrecognized array \"Zq7kXw2pRv\", discarded"}},
  };
  for (const bool xml : {false, true}) {
    const char* format = xml ? "xml" : "json";
    const char* type = xml ? "text/xml" : "application/json";
    const auto request = [&](const std::string& root, unsigned sequence) { return Query(xml, root, sequence); };
    const auto busy = [&](unsigned sequence) {
      return HttpResponse(AnswerBody(xml, "ControladorOcupado", sequence, "Otro", ""), type);
    };
    for (const auto& fragment : fragments) {
      const std::string& inside = xml ? fragment.Xml : fragment.Json;
      if (inside.empty()) continue;  // a shape only JSON has
      const auto answer = [&](const std::string& root, unsigned sequence) {
        return HttpResponse(AnswerWith(xml, root, sequence, inside), type);
      };
      // The status query gets the settings' answer, then the command goes under the next number.
      const Outage outage = MailSettingsLost(xml).ThenVersion(answer(mail, 1), busy(2));
      struct Route {
        const char* Name;
        std::vector<HttpExchange> Script;
        std::vector<Vexa::TrelkDataContainer> Sent;
        bool Hidden;
      };
      std::vector<Route> routes = {
          {"the settings' own answer", {Exchange(request(mail, 1), answer(mail, 1))}, {Command(0xB3)}, true},
          {"the waiting-state query",
           {Exchange(request(mail, 1), busy(1)), Exchange(request(waiting, 2), answer(mail, 2))},
           {Command(0xB3), Command(0xA1)},
           true},
          {"the waiting state", {Exchange(request(waiting, 1), answer("ControladorOcupado", 1))}, {Command(0xA1)}, true},
          {"the status query after an outage", outage.Script, outage.Sent, true},
          {"the status query's own answer", {Exchange(request("ConsultarEstado", 1), answer("ConsultarEstado", 1))},
           {Command(0x2A)}, false},
          {"an ordinary waited answer",
           {Exchange(request("ConsultarVersion", 1), busy(1)), Exchange(request(waiting, 2), answer("ConsultarVersion", 2))},
           {Command(0x7F), Command(0xA1)},
           false},
      };
      for (const Route& route : routes) {
        SCOPED_TRACE(std::string(format) + ", " + fragment.Name + ", " + route.Name);
        TraceCapture capture({Vexa::Debug::PROTOCOL});
        Protocol p(xml ? Protocol::XML : Protocol::JSON);
        auto peer = Play(p, route.Script);
        for (const Vexa::TrelkDataContainer& c : route.Sent) p.SendCommand(c);
        EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
        for (const std::string& line : route.Hidden ? fragment.Hidden : fragment.Shown)
          EXPECT_TRUE(TraceCapture::Contains(line)) << line << "\n" << TraceCapture::Dump();
        if (route.Hidden) {
          for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("Zq7k"), std::string::npos) << m;
        }
      }
    }
  }
}

// The status query after an outage takes any answer; one whose root names no command is named
// masked, since a shifted answer may make its root of the password.
TEST_F(HttpProtocol, TheStatusQuerysAnswerOfNoCommandIsNamedMasked) {
  TraceCapture capture({Vexa::Debug::PROTOCOL});
  const Outage outage = MailSettingsLost(false).ThenVersion(HttpResponse(Json("Zq7kXw2pRv", "\"Secuencia\": 1")),
                                                           HttpResponse(Json("ConsultarVersion", "\"Secuencia\": 2")));
  Protocol p(Protocol::JSON);
  auto peer = Play(p, outage.Script);
  for (std::size_t i = 0; i + 1 < outage.Sent.size(); ++i) EXPECT_FALSE(p.SendCommand(outage.Sent[i]));
  EXPECT_TRUE(p.SendCommand(outage.Sent.back())) << Sorn::Error::GetLastError().Context;
  EXPECT_TRUE(peer->Finish()) << peer->Describe().substr(0, 2000);
  EXPECT_TRUE(TraceCapture::Contains("Answer \"********\" to the status query")) << TraceCapture::Dump();
  for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("Zq7k"), std::string::npos) << m;
}

// The waiting state's document is read against the fields of the answer before it: a name there
// that is no bit of such a bit field is a value the hidden answer brings, and is not quoted.
TEST_F(HttpProtocol, TheWaitingStateQuotesNoBitItDoesNotKnow) {
  TraceCapture capture({Vexa::Debug::PROTOCOL});
  Protocol p(Protocol::JSON);
  auto peer = Play(p, {Exchange(Query(false, "ConsultarEstado", 1), HttpResponse(GOOD_BODY)),
                       Exchange(Query(false, "ConsultarEstadoEspera", 2),
                                HttpResponse(Json("ControladorOcupado", R"("Secuencia": 2, "EstadoAuxiliar": ["Zq7kXw2pRv"])")))});
  EXPECT_TRUE(p.SendCommand(Command(0x2A))) << Sorn::Error::GetLastError().Context;
  EXPECT_TRUE(p.SendCommand(Command(0xA1))) << Sorn::Error::GetLastError().Context;
  EXPECT_TRUE(p.IsBusy());
  EXPECT_TRUE(peer->Finish()) << peer->Describe();
  EXPECT_TRUE(TraceCapture::Contains("Bit \"********\" not recognized in \"EstadoAuxiliar\"")) << TraceCapture::Dump();
  for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("Zq7k"), std::string::npos) << m;
}

}  // namespace
