/*
 * Checks the Sorn::GenericDataFormat readers and writers over XML and JSON. A document flows from
 * a ScriptedSource through a character decoder into a format reader, which a generic reader turns
 * into tokens; Dump renders them one per line and ends with the code and context of the failure
 * that stops the reading, so each case is a single string comparison. Writers write into a Sink
 * whose Data is compared byte for byte. The cases cover nesting, arrays, object class names,
 * name-length limits, cut-short documents, NUL bytes, misuse, and what destructors write for
 * levels left open.
 */
#include <sorn/generic_data_format.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include "support/memory_drivers.h"

using namespace std::string_literals;
namespace GDF = Sorn::GenericDataFormat;
using TestSupport::ScriptedSource;
using TestSupport::Sink;

namespace {

// Builds the value from its length rather than from a terminator, so values holding NUL bytes come
// out whole.
std::string Whole(const GDF::Token& token) { return {token.Value, token.ValueLength()}; }

// One line per token: "{ name", "} name", "[ name", "] name", "name=value", "- name=value"; then
// "! code context" of the failure that ends the reading.
std::string Dump(GDF::Reader& reader) {
  std::string out;
  GDF::Token token;
  // Stops after 1000 tokens so a reader that never fails ends as "! endless" instead of hanging.
  for (int guard = 0; guard < 1000; ++guard) {
    // Every reading ends here, even for a whole document, so every expected dump ends with a "!"
    // line.
    if (!reader.GetToken(token)) {
      const auto& e = Sorn::Error::GetLastError();
      return out + "! " + std::to_string(e.Error) + " " + e.Context;
    }
    switch (token.Type) {
      case GDF::OPEN_OBJECT: out += "{ "s + token.Name; break;
      case GDF::CLOSE_OBJECT: out += "} "s + token.Name; break;
      case GDF::OPEN_ARRAY: out += "[ "s + token.Name; break;
      case GDF::CLOSE_ARRAY: out += "] "s + token.Name; break;
      case GDF::NAME_VALUE: out += token.Name + "="s + Whole(token); break;
      case GDF::ARRAY_ELEMENT: out += "- "s + token.Name + "=" + Whole(token); break;
    }
    out += "\n";
  }
  return out + "! endless";
}

// Reads a document the way the system reads its files: UTF-8 unless the document says otherwise.
struct Documents {
  // The members are built in declaration order, each on the one before it, so that order must
  // stay. Both format readers share the decoder, and each case uses only one. Text reaches the
  // readers in CP437 whatever the document's encoding, as the Array cases show: ISO-8859-1 in XML
  // and UTF-8 in JSON both give "ñ"_cp437.
  explicit Documents(const std::string& text)
      : Source({text}),
        Decoder(&Source, Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437, Sorn::ASCII::NO_ENTITIES),
        XMLFormat(&Decoder),
        JSONFormat(&Decoder) {}

  ScriptedSource Source;
  Sorn::Driver::EncodedCharReaderFromGeneric Decoder;
  Sorn::XML::Reader XMLFormat;
  Sorn::JSON::Reader JSONFormat;
};

std::string DumpXML(const std::string& text) {
  Documents d(text);
  // XML entities are decoded only for XML; JSON has its own escapes.
  d.Decoder.SetEntities(Sorn::ASCII::XML_ENTITIES);
  GDF::XML::Reader reader(d.XMLFormat);
  return Dump(reader);
}

std::string DumpJSON(const std::string& text) {
  Documents d(text);
  d.Decoder.SetEntities(Sorn::ASCII::NO_ENTITIES);
  GDF::JSON::Reader reader(d.JSONFormat);
  return Dump(reader);
}

// Endings of a whole and of a cut-short document for each format; the dump compares the code and
// the context text as they stand.
const std::string XML_END = "! 760 Leyendo BOM";
const std::string XML_CUT = "! 751 bool Sorn::XML::Reader::Parse(Sorn::XML::XML_TOKEN&)";
const std::string JSON_END = "! 255 bool Sorn::JSON::Reader::Parse(Sorn::JSON::Reader::Token&)";
const std::string JSON_CUT = "! 1000 bool Sorn::JSON::Reader::Parse(Sorn::JSON::Reader::Token&)";

// The name becomes the test's name through the instantiation's lambda, so each one must be unique
// and usable in a test name.
struct Case {
  const char* name;
  std::string document;
  std::string tokens;
};

// Names of the length given; the failure of one longer than a token's names.
std::string Name(int n) { return std::string(n, 'n'); }
// The code depends on the format: 759 for XML, 1001 for JSON. The context shows the first 100
// characters and then "...".
std::string NameTooLong(unsigned code) {
  return "! " + std::to_string(code) + " " + "Nombre de más de 100 caracteres: "_cp437 + Name(100) + "...";
}

class GenericXML : public ::testing::TestWithParam<Case> {};
TEST_P(GenericXML, Reads) { EXPECT_EQ(DumpXML(GetParam().document), GetParam().tokens); }

// In XML an array is an element whose first attribute is type="list", and each of its elements
// must carry the array's name.
INSTANTIATE_TEST_SUITE_P(
    Corpus, GenericXML,
    ::testing::Values(
        Case{"Pair", "<Cmd><A>1</A></Cmd>", "{ Cmd\nA=1\n} Cmd\n" + XML_END},
        Case{"EmptyElementIsAnEmptyObject", "<Cmd><A/></Cmd>", "{ Cmd\n{ A\n} A\n} Cmd\n" + XML_END},
        Case{"Array",
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Cmd>\n\t<A>1</A>\n\t<L type=\"list\">\n"
             "\t\t<L>x</L>\n\t\t<L>\xF1</L>\n\t</L>\n</Cmd>",
             "{ Cmd\nA=1\n[ L\n- L=x\n- L="s + "ñ"_cp437 + "\n] L\n} Cmd\n" + XML_END},
        Case{"ObjectsInAList", "<R><L type=\"list\"><P><a>1</a></P><Q/></L></R>\n",
             "{ R\n[ L\n{ P\na=1\n} P\n{ Q\n} Q\n] L\n} R\n! 760 bool Sorn::XML::Reader::Parse(Sorn::XML::XML_TOKEN&)"},
        Case{"TypeMustBeTheFirstAttribute", "<R><L k=\"1\" type=\"list\"><a>1</a></L></R>",
             "{ R\n{ L\na=1\n} L\n} R\n" + XML_END},
        Case{"ElementMustCarryTheArrayName", "<L type=\"list\"><X>v</X></L>",
             "[ L\n! 750 Open/close tag mismatch (<L></X>)"},
        Case{"ElementEndTagMustMatch", "<L type=\"list\"><L>v</X></L>", "[ L\n! 750 Open/close tag mismatch (<L></X>)"},
        Case{"PairEndTagMustMatch", "<R><A>1</B></R>", "{ R\n! 750 Open/close tag mismatch (<A></B>)"},
        Case{"MixedContent", "<R><A>1<B/></A></R>", "{ R\n! 750 Open/close tag mismatch (<A></B>)"},
        Case{"CloseMismatch", "<R><B></A></R>", "{ R\n{ B\n! 750 Open/Close mismatch (<B></A>)"},
        Case{"TextWhereATagBelongs", "<R><B/>x</R>", "{ R\n{ B\n} B\n! 750 Unexpected text token (x after R)"},
        // Names up to a token's limit are kept whole (also as the names of open levels); a longer
        // one is refused, never cut.
        Case{"LongNames", "<" + Name(100) + "><" + Name(99) + ">1</" + Name(99) + "></" + Name(100) + ">",
             "{ " + Name(100) + "\n" + Name(99) + "=1\n} " + Name(100) + "\n" + XML_END},
        Case{"NameTooLong", "<Cmd><" + Name(101) + ">1</" + Name(101) + "></Cmd>", "{ Cmd\n" + NameTooLong(759)},
        Case{"CutShort", "<Cmd><A>1</A>", "{ Cmd\nA=1\n" + XML_CUT},
        Case{"CutInsideAValue", "<Cmd><A>1", "{ Cmd\n" + XML_CUT},
        Case{"Empty", "", XML_END},
        Case{"ThirtyLevels", [] {
               std::string s;
               for (int i = 0; i < 31; ++i) s += "<a>";
               return s;
             }(),
             [] {
               std::string s;
               for (int i = 0; i < 29; ++i) s += "{ a\n";
               return s + "! 750 " + "Más de 29 niveles de anidamiento"_cp437;
             }()}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

class GenericJSON : public ::testing::TestWithParam<Case> {};
TEST_P(GenericJSON, Reads) { EXPECT_EQ(DumpJSON(GetParam().document), GetParam().tokens); }

// JSON cases: an object inside an array takes its name from "className", and one without it takes
// the previous element's name.
INSTANTIATE_TEST_SUITE_P(
    Corpus, GenericJSON,
    ::testing::Values(
        Case{"Pair", R"({"Cmd":{"A":"1"}})", "{ Cmd\nA=1\n} Cmd\n" + JSON_END},
        Case{"Array", R"({"Cmd": {"A": "1", "L": ["x", "ñ"]}})" "\n",
             "{ Cmd\nA=1\n[ L\n- L=x\n- L="s + "ñ"_cp437 + "\n] L\n} Cmd\n" + JSON_END},
        Case{"ClassNames", R"({"L":[{"className":"P","a":"1"},{"a":"2"},{"className":"Q"}]})",
             "[ L\n{ P\na=1\n} P\n{ P\na=2\n} P\n{ Q\n} Q\n] L\n" + JSON_END},
        Case{"Values", R"({"C":{"b":true,"f":false,"n":null,"i":-12,"x":1.5}})",
             "{ C\nb="s + "Sí"_cp437 + "\nf=No\nn=\ni=-12\nx=1.5\n} C\n" + JSON_END},
        Case{"PairsInTheRoot", R"({"a":"1","b":"2"})", "a=1\nb=2\n" + JSON_END},
        Case{"EmptyRoot", "{}", JSON_END},
        Case{"TwoTopLevelObjects", R"({"A":{},"B":{"c":"1"}})", "{ A\n} A\n{ B\nc=1\n} B\n" + JSON_END},
        Case{"RootArray", R"([{"className":"P"},"x"])", "[ \n{ P\n} P\n- =x\n] \n" + JSON_END},
        Case{"CutBeforeTheRootCloses", R"({"Cmd":{"A":"1"}})" "\n"s.substr(0, 16),
             "{ Cmd\nA=1\n! 1000 JSON (waiting root close after close object)"},
        Case{"CutBeforeTheRootClosesAfterAnArray", R"({"L":[])", "[ L\n! 1000 JSON (waiting root close after close array)"},
        Case{"CutInsideAnObject", R"({"Cmd":{"A":"1")", "{ Cmd\nA=1\n" + JSON_CUT},
        Case{"CutInsideAValue", R"({"Cmd":{"A":"1)", JSON_CUT},  // an object is known once its first member is read
        Case{"CutAfterPairsInTheRoot", R"({"a":"1",)", "a=1\n" + JSON_CUT},
        Case{"TrailingBrace", R"({"Cmd":{}}})", "{ Cmd\n} Cmd\n! 1001 Cierre de objeto inesperado"},
        Case{"ClassNameTooLong", R"({"L":[{"className":")" + Name(101) + "\"}]}", "[ L\n" + NameTooLong(1001)},
        Case{"Empty", "", "! 1002 bool Sorn::JSON::Reader::Parse(Sorn::JSON::Reader::Token&)"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A peek returns the next token without taking it, so a second peek and the following GetToken all
// see "R". ConsumeLevel after "x" opens skips everything up to and including x's close, the nested
// array and objects too. Called inside R after "after", it takes the rest of R; the next call has
// nothing left and fails with IO_EOF_REACHED.
TEST(GenericReader, PeekAndConsumeLevel) {
  Documents d(R"({"R":{"x":{"y":[1,{"z":"2"}],"w":{}},"after":"3"}})");
  GDF::JSON::Reader reader(d.JSONFormat);
  GDF::Token token, again;
  ASSERT_TRUE(reader.PeekToken(token));
  ASSERT_TRUE(reader.PeekToken(again));
  EXPECT_EQ(token.Type, GDF::OPEN_OBJECT);
  EXPECT_STREQ(again.Name, "R");
  ASSERT_TRUE(reader.GetToken(again));
  EXPECT_STREQ(again.Name, "R");
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(token.Type, GDF::OPEN_OBJECT);
  EXPECT_STREQ(token.Name, "x");
  ASSERT_TRUE(reader.ConsumeLevel());
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(token.Type, GDF::NAME_VALUE);
  EXPECT_STREQ(token.Name, "after");
  EXPECT_TRUE(reader.ConsumeLevel());
  EXPECT_FALSE(reader.ConsumeLevel());
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_EOF_REACHED);
  EXPECT_FALSE(reader.PeekToken(token));
  EXPECT_STREQ(reader.ToString(), "JSON");
  EXPECT_EQ(reader.GetMIMEType(), Sorn::MIME::JSON);
  EXPECT_EQ(reader.GetEncoding(), Sorn::ASCII::UTF8);
  EXPECT_EQ(reader.GetDriver(), &d.Decoder);
}

// A JSON reader that keeps \u0000 gives values whole; an object named by a value holding a NUL
// is refused, as a name cut short at it would name another object.
TEST(GenericReader, NulKeptInValuesNeverInNames) {
  // A reader told to keep NUL bytes gives them in values. An object whose className holds a NUL is
  // refused, and the context shows the name up to the NUL.
  const struct {
    std::string document;
    std::string tokens;
  } cases[] = {
      {R"({"C":{"a":"x\u0000y","l":["\u0000"]}})", "{ C\na=x\0y\n[ l\n- l=\0\n] l\n} C\n"s + JSON_END},
      {R"({"L":[{"className":"P\u0000Q","a":"1"}]})", "[ L\n! 1001 Nombre con byte NUL: P"},
  };
  for (const auto& c : cases) {
    Documents d(c.document);
    d.JSONFormat.KeepNul(true);
    GDF::JSON::Reader reader(d.JSONFormat);
    EXPECT_EQ(Dump(reader), c.tokens) << c.document;
  }
}

TEST(GenericReader, ResetReadsTheNextDocument) {
  // Two chunks, the first an unfinished document; the XML format reader reads the source directly,
  // with no decoder between them.
  ScriptedSource source({"<a><b>1</b>", "<c/>"});
  Sorn::XML::Reader format(&source);
  GDF::XML::Reader reader(format);
  EXPECT_STREQ(reader.ToString(), "XML");
  EXPECT_EQ(reader.GetMIMEType(), Sorn::MIME::XML);
  GDF::Token token;
  ASSERT_TRUE(reader.GetToken(token));
  ASSERT_TRUE(reader.PeekToken(token));
  // Reset drops the rest of the first document and the peeked token, so reading starts again at
  // "<c/>".
  reader.Reset();
  EXPECT_EQ(Dump(reader), "{ c\n} c\n" + XML_END);
}

// ---------------------------------------------------------------------------------------------
// Writers

// The sample document: a top-level object "Cmd" with the pair A = 1, the array L with x and y,
// and an empty object E.
void WriteSample(GDF::Writer& writer) {
  ASSERT_TRUE(writer.OpenObject("Cmd"));
  ASSERT_TRUE(writer.NameValue("A", "1"));
  ASSERT_TRUE(writer.OpenArray("L"));
  ASSERT_TRUE(writer.ArrayElement("x"));
  ASSERT_TRUE(writer.ArrayElement("y"));
  ASSERT_TRUE(writer.CloseArray());
  ASSERT_TRUE(writer.OpenObject("E"));
  ASSERT_TRUE(writer.CloseObject());
  ASSERT_TRUE(writer.CloseObject());
}

// The XML writer writes a declaration, indents with tabs, marks arrays with type="list" and names
// their elements after the array; an empty object gets an opening and a closing tag.
TEST(GenericWriter, XMLLayout) {
  Sink sink;
  Sorn::XML::Writer format(&sink);
  GDF::XML::Writer writer(format);
  EXPECT_STREQ(writer.ToString(), "XML");
  WriteSample(writer);
  EXPECT_EQ(sink.Data,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Cmd>\n\t<A>1</A>\n\t<L type=\"list\">\n"
            "\t\t<L>x</L>\n\t\t<L>y</L>\n\t</L>\n\t<E>\n\t</E>\n</Cmd>");
}

// In JSON object names become keys, and the elements of an array share one line separated by
// commas.
TEST(GenericWriter, JSONLayout) {
  Sink sink;
  Sorn::JSON::Writer format(&sink);
  GDF::JSON::Writer writer(format);
  EXPECT_STREQ(writer.ToString(), "JSON");
  WriteSample(writer);
  EXPECT_EQ(sink.Data,
            "{\n\t\"Cmd\":\n\t{\n\t\t\"A\": \"1\",\n\t\t\"L\":\n\t\t[\n\t\t\t\"x\", \"y\"\n\t\t],"
            "\n\t\t\"E\":\n\t\t{\n\t\t}\n\t}\n}");
  EXPECT_FALSE(writer.OpenObject("More"));  // the document is finished
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR);
  // Reset lets the writer start a new document; the sink belongs to the caller and is cleared
  // separately.
  writer.Reset();
  sink.Data.clear();
  // Compression set on the generic writer here, on the format writer elsewhere; both give the
  // compact layout.
  writer.SetWhitespaceCompression(true);
  WriteSample(writer);
  EXPECT_EQ(sink.Data, R"({"Cmd":{"A":"1","L":["x","y"],"E":{}}})");
}

// Once the JSON root has closed the document is whole: every further call fails and writes
// nothing, so that nothing the caller wrote is lost while it is told it was written.
TEST(GenericWriter, JSONCallsAfterTheRootClosedFail) {
  // Each call runs on a fresh writer whose sample document is already finished.
  const std::pair<const char*, bool (*)(GDF::Writer&)> calls[] = {
      {"OpenObject", [](GDF::Writer& w) { return w.OpenObject("More"); }},
      {"OpenArray", [](GDF::Writer& w) { return w.OpenArray("L"); }},
      {"NameValue text", [](GDF::Writer& w) { return w.NameValue("A", "1"); }},
      {"NameValue number", [](GDF::Writer& w) { return w.NameValue("N", std::uint32_t{5}); }},
      {"ArrayElement", [](GDF::Writer& w) { return w.ArrayElement("x"); }},
      {"CloseObject", [](GDF::Writer& w) { return w.CloseObject(); }},
      {"CloseArray", [](GDF::Writer& w) { return w.CloseArray(); }},
  };
  for (const auto& [name, call] : calls) {
    Sink sink;
    Sorn::JSON::Writer format(&sink);
    GDF::JSON::Writer writer(format);
    WriteSample(writer);
    const std::string whole = sink.Data;
    // Clears the last error so the code checked afterwards comes from this call.
    Sorn::Error::OK();
    EXPECT_FALSE(call(writer)) << name;
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR) << name;
    EXPECT_EQ(whole, sink.Data) << name;
  }
}

// className is written for the first object of an array and again whenever the name changes: the
// second "P" has none, and the empty name after "Q" is written as "" because it differs.
TEST(GenericWriter, ClassNameOnlyWhenTheNameChanges) {
  Sink sink;
  Sorn::JSON::Writer format(&sink);
  format.SetWhitespaceCompression(true);
  GDF::JSON::Writer writer(format);
  ASSERT_TRUE(writer.OpenArray("L"));
  for (const char* name : {"P", "P", "Q", ""}) {
    ASSERT_TRUE(writer.OpenObject(name));
    ASSERT_TRUE(writer.NameValue("a", std::uint32_t{1}));
    ASSERT_TRUE(writer.CloseObject());
  }
  ASSERT_TRUE(writer.CloseArray());
  EXPECT_EQ(sink.Data,
            R"({"L":[{"className":"P","a":1},{"a":1},{"className":"Q","a":1},{"className":"","a":1}]})");
}

TEST(GenericWriter, ValuesOfEveryKind) {
  auto write = [](GDF::Writer& w) {
    Sorn::Types::fixed f(std::int64_t{1500000000}, 2);
    Sorn::Types::big_number b(-250L, 2);
    Sorn::Types::huge_number h;
    h.invalidate();
    // The same calls go to both formats, so the two expected outputs show how each renders every
    // value type.
    return w.OpenObject("V") && w.NameValue("t", "a<\"b") && w.NameValue("u64", ~std::uint64_t{0}) &&
           w.NameValue("u32", std::uint32_t{0xFFFFFFFFu}) && w.NameValue("u16", std::uint16_t{65535}) &&
           w.NameValue("u8", std::uint8_t{255}) && w.NameValue("i64", std::int64_t{-1}) &&
           w.NameValue("i32", std::int32_t{-2}) && w.NameValue("i16", std::int16_t{-3}) &&
           w.NameValue("i8", std::int8_t{-4}) && w.NameValue("f", f) && w.NameValue("b", b) &&
           w.NameValue("h", h) && w.NameValue("y", true) && w.CloseObject();
  };
  Sink xml;
  Sorn::XML::Writer xmlFormat(&xml);
  xmlFormat.SetWhitespaceCompression(true);
  GDF::XML::Writer xmlWriter(xmlFormat);
  ASSERT_TRUE(write(xmlWriter));
  // XML escapes < and the quote as entities and writes true as Sí in ISO-8859-1; an invalidated
  // huge_number writes "-" in both formats.
  EXPECT_EQ(xml.Data,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><V><t>a&lt;&quot;b</t><u64>-</u64><u32>-</u32>"
            "<u16>65535</u16><u8>255</u8><i64>-1</i64><i32>-2</i32><i16>-3</i16><i8>-4</i8><f>1.5</f>"
            "<b>-2.5</b><h>-</h><y>S\xED</y></V>");

  Sink json;
  Sorn::JSON::Writer jsonFormat(&json);
  jsonFormat.SetWhitespaceCompression(true);
  GDF::JSON::Writer jsonWriter(jsonFormat);
  ASSERT_TRUE(write(jsonWriter));
  EXPECT_EQ(json.Data,
            R"({"V":{"t":"a<\"b","u64":18446744073709551615,"u32":4294967295,"u16":65535,"u8":255,)"
            R"("i64":-1,"i32":-2,"i16":-3,"i8":-4,"f":1.5,"b":-2.5,"h":"-","y":true}})");
}

// A text given whole keeps its NUL bytes: JSON writes \u0000, XML has no form for one.
TEST(GenericWriter, WholeTextsKeepTheirNulBytes) {
  // The string_view carries its length, so the NUL at byte 1 is part of the text.
  const std::string_view text("a\0b", 3);
  Sink json;
  Sorn::JSON::Writer jsonFormat(&json);
  jsonFormat.SetWhitespaceCompression(true);
  GDF::JSON::Writer jsonWriter(jsonFormat);
  ASSERT_TRUE(jsonWriter.OpenObject("V") && jsonWriter.NameValue("t", text) && jsonWriter.CloseObject());
  EXPECT_EQ(json.Data, R"({"V":{"t":"a\u0000b"}})");

  Sink xml;
  Sorn::XML::Writer xmlFormat(&xml);
  GDF::XML::Writer xmlWriter(xmlFormat);
  ASSERT_TRUE(xmlWriter.OpenObject("V"));
  // XML has no form for the NUL byte, so the pair is refused with XML_INVALID_CHAR and a context
  // naming the element.
  EXPECT_FALSE(xmlWriter.NameValue("t", text));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_INVALID_CHAR);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Elemento t: carácter 0x00, que XML no admite"_cp437);
}

TEST(GenericWriter, MisuseFailsWithAnError) {
  Sink xml;
  Sorn::XML::Writer xmlFormat(&xml);
  GDF::XML::Writer xmlWriter(xmlFormat);
  Sink json;
  Sorn::JSON::Writer jsonFormat(&json);
  GDF::JSON::Writer jsonWriter(jsonFormat);
  // Both writers get the same misuse: a 101-character name, an array element outside an array,
  // closes with nothing open, and closes of the wrong kind.
  for (GDF::Writer* w : {static_cast<GDF::Writer*>(&xmlWriter), static_cast<GDF::Writer*>(&jsonWriter)}) {
    SCOPED_TRACE(w->ToString());
    EXPECT_FALSE(w->OpenObject(Name(101).c_str()));  // a name no reader takes back
    EXPECT_FALSE(w->ArrayElement("x"));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR);
    EXPECT_FALSE(w->CloseObject());
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR);
    ASSERT_TRUE(w->OpenObject("O"));
    Sorn::Error::OK();
    EXPECT_FALSE(w->ArrayElement("x"));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR);
    EXPECT_FALSE(w->CloseArray());
    ASSERT_TRUE(w->OpenArray("L"));
    EXPECT_FALSE(w->CloseObject());
    ASSERT_TRUE(w->ArrayElement("x"));
  }
}

// Leaving the scope destroys the writers with three levels open; each closes them innermost first,
// so both documents come out whole.
TEST(GenericWriter, DestructorsCloseWhatIsOpen) {
  Sink xml;
  Sink json;
  {
    Sorn::XML::Writer xmlFormat(&xml);
    Sorn::JSON::Writer jsonFormat(&json);
    xmlFormat.SetWhitespaceCompression(true);
    jsonFormat.SetWhitespaceCompression(true);
    GDF::XML::Writer xmlWriter(xmlFormat);
    GDF::JSON::Writer jsonWriter(jsonFormat);
    for (GDF::Writer* w : {static_cast<GDF::Writer*>(&xmlWriter), static_cast<GDF::Writer*>(&jsonWriter)}) {
      ASSERT_TRUE(w->OpenObject("R"));
      ASSERT_TRUE(w->OpenArray("L"));
      ASSERT_TRUE(w->OpenObject("P"));
      ASSERT_TRUE(w->NameValue("a", "1"));
    }
  }
  EXPECT_EQ(xml.Data, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><L type=\"list\"><P><a>1</a></P></L></R>");
  EXPECT_EQ(json.Data, R"({"R":{"L":[{"className":"P","a":"1"}]}})");

  Sink pairs;
  {
    Sorn::JSON::Writer format(&pairs);
    format.SetWhitespaceCompression(true);
    GDF::JSON::Writer writer(format);
    // A JSON pair written with no object open still gets the root braces around it when the writer
    // is destroyed.
    ASSERT_TRUE(writer.NameValue("a", "1"));
  }
  EXPECT_EQ(pairs.Data, R"({"a":"1"})");
}

}  // namespace
