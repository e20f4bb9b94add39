/*
 * Tests FormatToPacket and FormatFromPacket, which convert between a JSON or XML document and a
 * TrelkDataContainer packet. Document wraps a text in a scripted source, a CP437 decoder and both
 * generic readers, and exposes the one that matches the format. Each FormatToPacket call reads the
 * next command object from that reader, fills the container, and may update the caller's sequence
 * number. AnswersDocument goes the other way, writing through a generic writer into a Sink whose
 * Data the tests compare with expected text. Both directions also run with a Debugger to check
 * that traces mask the password.
 */
#include <vexa/trelk_http_protocol.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/generic_data_format.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

#include "support/memory_drivers.h"
#include "support/trace_capture.h"

using namespace std::string_literals;
namespace GDF = Sorn::GenericDataFormat;
namespace RG = Vexa::Argentina::RG3561;
using TestSupport::ScriptedSource;
using TestSupport::Sink;
using TestSupport::TraceCapture;

namespace {

enum Format { JSON, XML };

// A request document in memory, read the way the console reads its request files.
class Document {
 public:
  // Members are initialised in declaration order, so Source, Decoder and the format readers exist
  // before the generic readers are built on them; reordering the fields below would hand the
  // readers unbuilt objects.
  Document(Format format, const std::string& text)
      : Source({text}), Decoder(&Source, Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437, Sorn::ASCII::NO_ENTITIES),
        XMLFormat(&Decoder), JSONFormat(&Decoder), XMLReader(XMLFormat), JSONReader(JSONFormat),
        Reader(format == XML ? static_cast<GDF::Reader*>(&XMLReader) : &JSONReader) {
    // Both readers set up the one decoder; the format read decides its escapes.
    Decoder.SetEntities(format == XML ? Sorn::ASCII::XML_ENTITIES : Sorn::ASCII::NO_ENTITIES);
  }

  ScriptedSource Source;
  Sorn::Driver::EncodedCharReaderFromGeneric Decoder;
  Sorn::XML::Reader XMLFormat;
  Sorn::JSON::Reader JSONFormat;
  GDF::XML::Reader XMLReader;
  GDF::JSON::Reader JSONReader;
  // The only member the tests use; it points at whichever of the two generic readers matches the
  // format.
  GDF::Reader* Reader;
};

// Joins the fields with "|" so a case can state the whole field list as one string; an empty field
// shows as nothing between bars, as in "|Hola|0".
std::string Fields(const Vexa::TrelkDataContainer& c) {
  std::string out;
  for (unsigned i = 0; i < c.GetNumberOfFields(); ++i) out += (i ? "|" : "") + std::string(c.GetField(i));
  return out;
}

struct ToPacketCase {
  const char* name;
  Format format;
  std::string document;
  bool ok;
  unsigned command;      // when ok
  std::string fields;    // when ok: fields joined by "|"
  unsigned sequence;     // the sequence afterwards (starts at 55)
  Sorn::Error::ErrNo error = 0;  // when not ok
  std::string context = "";      // when not ok; empty: not checked
};

// gtest calls PrintTo to show a parameter, so a failure names the case instead of dumping the
// struct.
void PrintTo(const ToPacketCase& c, std::ostream* os) { *os << c.name; }

class FormatToPacketTest : public ::testing::TestWithParam<ToPacketCase> {};

TEST_P(FormatToPacketTest, ReadsOneCommandObject) {
  const ToPacketCase& c = GetParam();
  Document d(c.format, c.document);
  // The container starts with command 0x99, UTF-8 and a stale field; on success FormatToPacket
  // must replace all three, and on failure it must leave no field.
  Vexa::TrelkDataContainer container(0x99);
  container.SetEncoding(Sorn::ASCII::UTF8);
  container.AddField("stale");
  // 55 serves as a marker: a document without Secuencia must leave it unchanged.
  unsigned sequence = 55;
  // Clears the last error so that the error checked after a failure is the one FormatToPacket set.
  Sorn::Error::OK();
  const bool ok = Vexa::FormatToPacket(d.Reader, container, sequence, nullptr);
  const auto& e = Sorn::Error::GetLastError();
  ASSERT_EQ(ok, c.ok) << e.Error << " " << e.Context;
  EXPECT_EQ(sequence, c.sequence);
  if (ok) {
    EXPECT_EQ(container.Command, c.command);
    EXPECT_EQ(Fields(container), c.fields);
    EXPECT_EQ(container.GetEncoding(), Sorn::ASCII::CP437);
  } else {
    EXPECT_EQ(e.Error, c.error);
    if (!c.context.empty()) {
      EXPECT_STREQ(e.Context, c.context.c_str());
    }
    // Nothing of a broken request may travel on.
    EXPECT_EQ(container.GetNumberOfFields(), 0u) << Fields(container);
  }
}

// Secuencia sets the sequence but adds no field, which is why "SequenceOnly" expects none.
// "EnumNameToCode" turns the member name NoDocumento into its code "0". "FieldsOutOfOrder" places
// values by the command's field order rather than the document's, leaving field 0 empty.
// "BitArrayInWordWidth" sets the named bits, passes over an unknown name, and writes the word as
// two hexadecimal digits.
const ToPacketCase ToPacketCases[] = {
    {"SequenceOnly", JSON, R"({"ConsultarEstado": {"Secuencia": "7"}})", true, 0x2A, "", 7},
    {"SequenceOnlyXml", XML, "<ConsultarEstado><Secuencia>7</Secuencia></ConsultarEstado>", true, 0x2A, "", 7},
    {"NoSequenceKeepsCallers", JSON, R"({"ConsultarEstado": {}})", true, 0x2A, "", 55},
    {"NameInOtherCase", JSON, R"({"consultarestado": {"secuencia": "8"}})", true, 0x2A, "", 8},
    {"EnumNameToCode", JSON, R"({"ConsultarEstado": {"CodigoComprobante": "NoDocumento"}})", true, 0x2A, "0", 55},
    {"EmptyWithDefaultStaysEmpty", JSON, R"({"ConsultarEstado": {"CodigoComprobante": ""}})", true, 0x2A, "", 55},
    {"EmptyObjectIsEmptyValue", XML, "<ConsultarEstado><CodigoComprobante/></ConsultarEstado>", true, 0x2A, "", 55},
    {"UnknownFieldsPassedOver", JSON,
     R"({"ConsultarEstado": {"Foo": "1", "Bar": ["a", "b"], "Secuencia": "3"}})", true, 0x2A, "", 3},
    {"FieldsOutOfOrder", JSON,
     R"({"ImprimirTextoFiscal": {"ModoDisplay": "DisplayNo", "Texto": "Hola"}})", true, 0x41, "|Hola|0", 55},
    // The text attributes are an 8-bit word: two hexadecimal digits.
    {"BitArrayInWordWidth", JSON,
     R"({"ImprimirTextoFiscal": {"Atributos": ["Negrita", "Centrado", "NoSuchBit"], "Texto": "x"}})", true, 0x41,
     "0C|x", 55},
    {"BitArrayXml", XML,
     "<ImprimirTextoFiscal><Atributos type=\"list\"><Atributos>DobleAncho</Atributos></Atributos></ImprimirTextoFiscal>",
     true, 0x41, "02", 55},
    {"EmptyBitArray", JSON, R"({"ImprimirTextoFiscal": {"Atributos": []}})", true, 0x41, "00", 55},
    {"UnknownCommand", JSON, R"({"Imprimir": {}})", false, 0, "", 55, Vexa::Error::INTERFACE_UNRECOGNIZED_COMMAND,
     "Imprimir"},
    {"StartsWithArray", JSON, R"({"L": ["x"]})", false, 0, "", 55, Vexa::Error::INTERFACE_SYNTAX_ERROR,
     "JSON: se esperaba un objeto"},
    {"ListForPlainField", JSON, R"({"ImprimirItem": {"Descripcion": ["x"]}})", false, 0, "", 55,
     Vexa::Error::INTERFACE_SYNTAX_ERROR, "Campo de lista inesperado (ImprimirItem::Descripcion)"},
    {"NestedObject", JSON, R"({"ConsultarEstado": {"X": {"a": "1"}}})", false, 0, "", 55,
     Vexa::Error::INTERFACE_SYNTAX_ERROR, "Objeto X inesperado leyendo campos de ConsultarEstado"},
    {"ObjectInBitArray", JSON, R"({"ImprimirTextoFiscal": {"Atributos": [{"a": "1"}]}})", false, 0, "", 55,
     Vexa::Error::INTERFACE_SYNTAX_ERROR, "Token inesperado leyendo campos de ImprimirTextoFiscal::Atributos"},
    // Cut short: whatever was read must not reach a printer.
    {"TruncatedJson", JSON, R"({"ConsultarEstado": {"CodigoComprobante": "0", "Secuencia": "9")", false, 0, "", 55,
     Vexa::Error::INTERFACE_SYNTAX_ERROR, "Fin del documento antes del cierre de ConsultarEstado"},
    {"TruncatedXml", XML, "<ConsultarEstado><CodigoComprobante>0</CodigoComprobante>", false, 0, "", 55,
     Vexa::Error::INTERFACE_SYNTAX_ERROR, "Fin del documento antes del cierre de ConsultarEstado"},
    {"TruncatedInBitArray", JSON, R"({"ImprimirTextoFiscal": {"Texto": "x", "Atributos": ["Negrita")", false, 0, "",
     55, Vexa::Error::INTERFACE_SYNTAX_ERROR, "Fin del documento antes del cierre de ImprimirTextoFiscal"},
    {"TruncatedInUnknownArray", JSON, R"({"ConsultarEstado": {"CodigoComprobante": "0", "Foo": ["a")", false, 0, "",
     55, Vexa::Error::INTERFACE_SYNTAX_ERROR, "Fin del documento antes del cierre de ConsultarEstado"},
    // A syntax error of the document is the reader's own error.
    {"MalformedJson", JSON, R"({"ConsultarEstado": {"CodigoComprobante" "0"}})", false, 0, "", 55,
     Sorn::Error::JSON_SYNTAX_ERROR, ""},
};

// The generator makes each row's name its test name, so names must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, FormatToPacketTest, ::testing::ValuesIn(ToPacketCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatToPacket, ReadsCommandsOneAfterAnother) {
  for (Format f : {JSON, XML}) {
    const std::string text =
        f == JSON ? R"({"ConsultarEstado": {"Secuencia": "4"}, "ImprimirTextoFiscal": {"Texto": "B"}})"
                  : "<ConsultarEstado><Secuencia>4</Secuencia></ConsultarEstado>"
                    "<ImprimirTextoFiscal><Texto>B</Texto></ImprimirTextoFiscal>";
    Document d(f, text);
    // One container is reused for both commands, so the second call must replace the first
    // command's fields rather than append to them.
    Vexa::TrelkDataContainer c;
    unsigned sequence = 1;
    ASSERT_TRUE(Vexa::FormatToPacket(d.Reader, c, sequence, nullptr)) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(c.Command, 0x2A);
    EXPECT_EQ(sequence, 4u);
    ASSERT_TRUE(Vexa::FormatToPacket(d.Reader, c, sequence, nullptr)) << Sorn::Error::GetLastError().Context;
    EXPECT_EQ(c.Command, 0x41);
    EXPECT_EQ(Fields(c), "|B");
    // The second command has no Secuencia, so the 4 read with the first command is kept.
    EXPECT_EQ(sequence, 4u);
    // The document has nothing more: the reader's end, not a success.
    EXPECT_FALSE(Vexa::FormatToPacket(d.Reader, c, sequence, nullptr));
  }
}

// A long text as a request carries it in each format (UTF-8, escaped) and as a container holds it.
struct LongValue {
  // Json and Xml are the same text escaped for each syntax; Local is that text as the container
  // holds it, in CP437.
  std::string Json, Xml, Local;
};
// Repeats one piece, holding quotes, an ampersand, angle brackets, a backslash and a non-ASCII
// letter, until Local reaches n bytes; Local may overshoot n by part of one piece.
LongValue Long(std::size_t n) {
  LongValue v;
  while (v.Local.size() < n) {
    v.Json += "bloque \\\"x\\\" & <y> \\\\ é ";
    v.Xml += "bloque &quot;x&quot; &amp; &lt;y&gt; \\ é ";
    v.Local += "bloque \"x\" & <y> \\ "s + "é"_cp437 + " ";
  }
  return v;
}

// Field i whole (GetField gives a copy from a ring of limited size).
std::string Whole(const Vexa::TrelkDataContainer& c, unsigned i) {
  // Sizes the string with GetFieldSize and copies the field's bytes directly, so the result does
  // not depend on GetField's ring of copies.
  std::string s(c.GetData().GetFieldSize(i), '\0');
  c.GetData().CopyBinaryField(i, reinterpret_cast<unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
  return s;
}

TEST(FormatToPacket, LongValuesReachTheContainerWhole) {
  for (Format f : {JSON, XML}) {
    // The same lengths as in the container test: 3000 still fits GetField's copies, and 70000 does
    // not.
    for (std::size_t n : {3000u, 70000u}) {
      const LongValue v = Long(n);
      Document d(f, f == JSON ? R"({"ImprimirTextoFiscal": {"Texto": ")" + v.Json + "\"}}"
                              : "<ImprimirTextoFiscal><Texto>" + v.Xml + "</Texto></ImprimirTextoFiscal>");
      Vexa::TrelkDataContainer c;
      unsigned sequence = 1;
      ASSERT_TRUE(Vexa::FormatToPacket(d.Reader, c, sequence, nullptr)) << Sorn::Error::GetLastError().Context;
      // Texto is the second field of ImprimirTextoFiscal, so two fields come back: an empty
      // Atributos and the text.
      ASSERT_EQ(c.GetNumberOfFields(), 2u);
      EXPECT_EQ(Whole(c, 1), v.Local) << f << " " << n;
    }
  }
}

TEST(FormatToPacket, TracesFieldsAndMasksThePassword) {
  // Collects the messages of the PROTOCOL debug module, so InOrder and Messages can inspect what
  // the debugger below wrote.
  TraceCapture capture({Vexa::Debug::PROTOCOL});
  Sorn::Debug::Debugger debugger(Vexa::Debug::PROTOCOL, "test");
  Document d(JSON, R"({"ConfigurarServidorCorreo": {"DireccionIP": "10.0.0.1", "Usuario": "ana", "Clave": "s3creta"}})");
  Vexa::TrelkDataContainer c;
  unsigned sequence = 1;
  ASSERT_TRUE(Vexa::FormatToPacket(d.Reader, c, sequence, &debugger));
  EXPECT_EQ(Fields(c), "10.0.0.1|||ana|s3creta");  // the printer gets the password as it is
  // FormatToPacket sets the debugger's ID to the name of the command it read.
  EXPECT_STREQ(debugger.GetID(), "ConfigurarServidorCorreo");
  EXPECT_TRUE(TraceCapture::InOrder({"Comando desde JSON (UTF-8): ConfigurarServidorCorreo",
                                     "Comando [ConfigurarServidorCorreo]", "\tDireccionIP: [10.0.0.1]",
                                     "\tUsuario: [ana]", "\tClave: [********]"}))
      << TraceCapture::Dump();
  // Checks every captured message, not just the expected ones, so that no trace line carries the
  // password text.
  for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("s3creta"), std::string::npos) << m;
}

// ---------------------------------------------------------------------------------------------

// An answers document written the way the console writes its answers file, compressed.
class AnswersDocument {
 public:
  // Both format writers are built on the same Sink, and Writer selects the one in use; with
  // whitespace compression on, the output matches the one-line expected documents.
  explicit AnswersDocument(Format format)
      : XMLFormat(static_cast<Sorn::Driver::Generic*>(&Output)), JSONFormat(static_cast<Sorn::Driver::Generic*>(&Output)),
        XMLWriter(XMLFormat), JSONWriter(JSONFormat),
        Writer(format == XML ? static_cast<GDF::Writer*>(&XMLWriter) : &JSONWriter) {
    Writer->SetWhitespaceCompression(true);
  }

  Sink Output;
  Sorn::XML::Writer XMLFormat;
  Sorn::JSON::Writer JSONFormat;
  GDF::XML::Writer XMLWriter;
  GDF::JSON::Writer JSONWriter;
  GDF::Writer* Writer;
};

// Fills an answer with SetWholeField at the next free index, so fields may contain NUL bytes and
// be of any length.
Vexa::TrelkDataContainer Answer(unsigned command, const std::vector<std::string>& fields) {
  Vexa::TrelkDataContainer c(static_cast<Vexa::TrelkDataContainer::Byte>(command));
  for (const std::string& f : fields) c.SetWholeField(c.GetNumberOfFields(), f);
  return c;
}

struct FromPacketCase {
  const char* name;
  Format format;
  unsigned command;
  std::vector<std::string> fields;
  // Raw status words, passed to FormatFromPacket as RG::Estado::Impresora and RG::Estado::Fiscal.
  std::uint16_t printer, fiscal;
  std::string document;
};

void PrintTo(const FromPacketCase& c, std::ostream* os) { *os << c.name; }

class FormatFromPacketTest : public ::testing::TestWithParam<FromPacketCase> {};

TEST_P(FormatFromPacketTest, WritesStatusAndNamedFields) {
  const FromPacketCase& c = GetParam();
  AnswersDocument doc(c.format);
  const Vexa::TrelkDataContainer answer = Answer(c.command, c.fields);
  // The caller opens the command's object; FormatFromPacket writes only its contents (the Estado
  // object, then the named fields), and the caller closes it.
  ASSERT_TRUE(doc.Writer->OpenObject(RG::ToString(static_cast<RG::Comandos>(c.command))));
  ASSERT_TRUE(Vexa::FormatFromPacket(doc.Writer, answer, RG::Estado::Impresora(c.printer), RG::Estado::Fiscal(c.fiscal),
                                     nullptr))
      << Sorn::Error::GetLastError().Context;
  ASSERT_TRUE(doc.Writer->CloseObject());
  // Compares the exact output text, so key order, escapes and whitespace all matter.
  EXPECT_EQ(doc.Output.Data, c.document);
}

// The rows show codes written as member names (EstadoInterno "2" as InicioJornadaFiscal), status
// words written as lists of the names of their set bits, and plain values such as counts kept as
// text. In "LayoutSelected" the first field "Z" chooses the field names, so "1" is written as
// Numero.
const FromPacketCase FromPacketCases[] = {
    // A set bit without a name (printer bit 2) adds no element.
    {"StatusOnly", JSON, 0x2C, {}, 0x0003, 0,
     R"({"ConsultarUltimoError":{"Estado":{"Impresora":["ImpresoraOcupada"],"Fiscal":[]}}})"},
    {"SymbolicValuesAndBitArray", JSON, 0x2A, {"0005", "2", "0", "1", "12", "3", "0"}, 0, 0x8010,
     R"({"ConsultarEstado":{"Estado":{"Impresora":[],"Fiscal":["ErrorParametro","ErrorEjecucion"]},)"
     R"("EstadoAuxiliar":["MemoriaAuditoriaLlena","DatosClienteAlmacenados"],"EstadoInterno":"InicioJornadaFiscal",)"
     R"("ComprobanteEnCurso":"NoDocumento","CodigoComprobante":"FacturaA","NumeroUltimoComprobante":"12",)"
     R"("CantidadEmitidos":"3","CantidadCancelados":"0"}})"},
    // A value with a NUL byte is no value of its type: it goes whole, as a text, a bit field's too.
    {"NulKeptWhole", JSON, 0x2A, {"00\0" "05"s, "2\0"s, "0", "1", "1\0" "2"s, "3", "0"}, 0, 0,
     R"({"ConsultarEstado":{"Estado":{"Impresora":[],"Fiscal":[]},"EstadoAuxiliar":"00\u000005",)"
     R"("EstadoInterno":"2\u0000","ComprobanteEnCurso":"NoDocumento","CodigoComprobante":"FacturaA",)"
     R"("NumeroUltimoComprobante":"1\u00002","CantidadEmitidos":"3","CantidadCancelados":"0"}})"},
    // Nor does it select a layout: the fields after it have no names.
    {"NulInTheLayoutSelector", JSON, 0x39, {"Z\0"s, "1", "010124"}, 0, 0,
     R"({"CerrarJornadaFiscal":{"Estado":{"Impresora":[],"Fiscal":[]},"Reporte":"Z\u0000"}})"},
    {"LayoutSelected", JSON, 0x39, {"Z", "1"}, 0, 0,
     R"({"CerrarJornadaFiscal":{"Estado":{"Impresora":[],"Fiscal":[]},"Reporte":"ReporteZ","Numero":"1"}})"},
    // Fields the command does not name are left out.
    {"UnnamedFieldsLeftOut", JSON, 0x7B, {"x"}, 0, 0,
     R"({"AbrirCajonDinero":{"Estado":{"Impresora":[],"Fiscal":[]}}})"},
    {"Xml", XML, 0x2C, {"9", "1", "Desc"}, 0x4000, 0x0200,
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ConsultarUltimoError><Estado><Impresora type=\"list\">"
     "<Impresora>CajonAbierto</Impresora></Impresora><Fiscal type=\"list\"><Fiscal>MemoriaFiscalInicializada</Fiscal>"
     "</Fiscal></Estado><UltimoError>9</UltimoError><NumeroParametro>1</NumeroParametro><Descripcion>Desc</Descripcion>"
     "</ConsultarUltimoError>"},
    // A bit-field answer in XML, with a spare bit set (bit 9, no name); one with no bit set.
    {"XmlBitArray", XML, 0x2A, {"0145"}, 0, 0,
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ConsultarEstado><Estado><Impresora type=\"list\"></Impresora>"
     "<Fiscal type=\"list\"></Fiscal></Estado><EstadoAuxiliar type=\"list\"><EstadoAuxiliar>MemoriaAuditoriaLlena"
     "</EstadoAuxiliar><EstadoAuxiliar>DatosClienteAlmacenados</EstadoAuxiliar><EstadoAuxiliar>CajeroActivo"
     "</EstadoAuxiliar></EstadoAuxiliar></ConsultarEstado>"},
    {"EmptyBitArray", JSON, 0x2A, {"0000"}, 0, 0,
     R"({"ConsultarEstado":{"Estado":{"Impresora":[],"Fiscal":[]},"EstadoAuxiliar":[]}})"},
};

INSTANTIATE_TEST_SUITE_P(Answers, FormatFromPacketTest, ::testing::ValuesIn(FromPacketCases),
                         [](const auto& info) { return std::string(info.param.name); });

// XML has no form for a NUL byte: the document fails, naming the field.
TEST(FormatFromPacket, NulFailsTheXmlDocumentNamingTheField) {
  AnswersDocument doc(XML);
  // The error context must name the answer field that held the NUL, here the first field of
  // command 0x43.
  const Vexa::TrelkDataContainer answer = Answer(0x43, {"a\0b"s});
  ASSERT_TRUE(doc.Writer->OpenObject("ConsultarSubtotal"));
  EXPECT_FALSE(Vexa::FormatFromPacket(doc.Writer, answer, RG::Estado::Impresora(0), RG::Estado::Fiscal(0), nullptr));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_INVALID_CHAR);
  // Compared as CP437 text because the context contains an accented letter.
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Elemento CantidadItems: carácter 0x00, que XML no admite"_cp437);
}

TEST(FormatFromPacket, FailsWhenTheWriterFails) {
  // Seven fields and printer bit 0 make the document long enough that each room size below cuts it
  // somewhere.
  const Vexa::TrelkDataContainer answer = Answer(0x2A, {"0001", "2", "0", "1", "12", "3", "0"});
  // Room for less and less of the document: every cut must fail, none may pass as written.
  for (std::size_t room : {0, 20, 60, 90, 120}) {
    AnswersDocument doc(JSON);
    // Capacity limits how many bytes the Sink accepts; writes beyond it fail.
    doc.Output.Capacity = room;
    doc.JSONFormat.GetDriver()->SetBufferSize(0);  // every print reaches the sink at once
    // With room 0 even opening the object may fail, so its result is ignored only in that case.
    ASSERT_TRUE(doc.Writer->OpenObject("ConsultarEstado") || room == 0);
    // Clears any error left by OpenObject, so the IO_WRITE_ERROR checked below comes from
    // FormatFromPacket's own writes.
    Sorn::Error::OK();
    EXPECT_FALSE(Vexa::FormatFromPacket(doc.Writer, answer, RG::Estado::Impresora(1), RG::Estado::Fiscal(0), nullptr))
        << room;
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ERROR) << room;
  }
}

// A block download answer (Registro, Informacion): the block comes back whole from the document.
TEST(FormatFromPacket, LongFieldsReachTheDocumentWhole) {
  for (Format f : {JSON, XML}) {
    for (std::size_t n : {3000u, 70000u}) {
      const std::string block = Long(n).Local;
      AnswersDocument doc(f);
      ASSERT_TRUE(doc.Writer->OpenObject("ObtenerSiguienteBloqueDocumento"));
      // The answer's fields split from the packet's text, as the packet protocol splits them.
      const std::string packet = "1\x1C" + block;
      // The split gives field 0 "1" and field 1 the whole block, with consecutive separators
      // counted as fields.
      Sorn::FieldsBySeparators split(packet.c_str());
      split.ResetSeparators();
      split.AddSeparator(Sorn::ASCII::FS);
      split.SetConsecutiveSeparatorsIsField(true);
      split.Split();
      const Vexa::TrelkDataContainer answer(Vexa::TrelkDataContainer(0xAC, split));
      ASSERT_TRUE(Vexa::FormatFromPacket(doc.Writer, answer, RG::Estado::Impresora(0), RG::Estado::Fiscal(0), nullptr));
      ASSERT_TRUE(doc.Writer->CloseObject());

      // Reads the written document back with the request reader and keeps the last Informacion
      // value, so the round trip covers the escaping and the charset conversion of the whole
      // block.
      Document back(f, doc.Output.Data);
      GDF::Token token;
      std::string read;
      while (back.Reader->GetToken(token))
        if (token.Type == GDF::NAME_VALUE && std::string(token.Name) == "Informacion") read = token.Value;
      EXPECT_EQ(read, block) << f << " " << n;
    }
  }
}

TEST(FormatFromPacket, TracesValuesAndMasksThePassword) {
  TraceCapture capture({Vexa::Debug::PROTOCOL});
  Sorn::Debug::Debugger debugger(Vexa::Debug::PROTOCOL, "test");
  AnswersDocument doc(JSON);
  const Vexa::TrelkDataContainer answer = Answer(0xB3, {"10.0.0.1", "25", "a@b.c", "ana", "s3creta"});
  ASSERT_TRUE(doc.Writer->OpenObject("ConsultarConfiguracionServidorCorreo"));
  ASSERT_TRUE(Vexa::FormatFromPacket(doc.Writer, answer, RG::Estado::Impresora(0x0001), RG::Estado::Fiscal(0), &debugger));
  ASSERT_TRUE(doc.Writer->CloseObject());
  // The document itself carries the password unmasked; only the traces hide it.
  EXPECT_NE(doc.Output.Data.find(R"("Clave":"s3creta")"), std::string::npos) << doc.Output.Data;
  // Printer bit 0 is traced by name under the status heading, and answer values are traced as
  // "name: value" without the brackets used in request traces.
  EXPECT_TRUE(TraceCapture::InOrder({"\tEstado impresora:", "\t\tImpresoraOcupada", "\tDireccionIP: 10.0.0.1",
                                     "\tUsuario: ana", "\tClave: ********"}))
      << TraceCapture::Dump();
  // Checks every captured message, so that neither the status lines nor the field lines leak the
  // password.
  for (const std::string& m : TraceCapture::Messages()) EXPECT_EQ(m.find("s3creta"), std::string::npos) << m;
}

}  // namespace
