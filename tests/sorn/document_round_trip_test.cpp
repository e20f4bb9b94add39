// What the document writers produce reads back to the same content, in both formats, laid out
// and compressed, through a real file of the system's own text drivers' making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/generic_data_format.h>

#include "support/memory_drivers.h"

using namespace std::string_literals;
namespace GDF = Sorn::GenericDataFormat;
using TestSupport::ScriptedSource;
using TestSupport::Sink;

namespace {

// One token of a document, used both for the steps that are written and for the tokens read back,
// so both sides can be rendered by Show and compared as text.
struct Step {
  GDF::Types Type;
  std::string Name;
  std::string Value;
};

using Document = std::vector<Step>;

// Writes the steps; closing steps need no name, elements take the array's name on reading.
bool Write(GDF::Writer& writer, const Document& document) {
  // Each step becomes exactly one writer call, and the loop stops at the first call that fails.
  // The switch has no default, so a Type outside the six handled leaves ok false and is reported
  // as a failure.
  for (const Step& s : document) {
    bool ok = false;
    switch (s.Type) {
      case GDF::OPEN_OBJECT: ok = writer.OpenObject(s.Name.c_str()); break;
      case GDF::CLOSE_OBJECT: ok = writer.CloseObject(); break;
      case GDF::OPEN_ARRAY: ok = writer.OpenArray(s.Name.c_str()); break;
      case GDF::CLOSE_ARRAY: ok = writer.CloseArray(); break;
      case GDF::NAME_VALUE: ok = writer.NameValue(s.Name.c_str(), s.Value.c_str()); break;
      case GDF::ARRAY_ELEMENT: ok = writer.ArrayElement(s.Value.c_str()); break;
    }
    if (!ok) {
      // The failure is non-fatal so the message can name the writer, the step's numeric type and
      // name, and the error context. Returning false then lets the caller's ASSERT_TRUE end the
      // round trip.
      ADD_FAILURE() << writer.ToString() << " " << s.Type << " " << s.Name << ": "
                    << Sorn::Error::GetLastError().Context;
      return false;
    }
  }
  return true;
}

// Reads every token; the document must end normally with the format's end code.
Document Read(GDF::Reader& reader, Sorn::Error::ErrNo end) {
  // GetToken returns false both at the normal end and on an error, so the loop alone cannot tell
  // them apart. The expectation on the last error code does that, and RoundTrip passes XML_EMPTY
  // for the XML reader and IO_EOF_REACHED for the JSON one.
  Document out;
  GDF::Token token;
  while (reader.GetToken(token)) out.push_back({token.Type, token.Name, token.Value});
  EXPECT_EQ(Sorn::Error::GetLastError().Error, end) << Sorn::Error::GetLastError().Context;
  return out;
}

// The document as it reads back: closings and elements carry their structure's name.
Document Expected(const Document& document) {
  Document out;
  // Stack of the names of the structures still open. A closing takes the name it pops and an
  // element takes the name on top. OPEN_ARRAY Bits, ARRAY_ELEMENT Uno, CLOSE_ARRAY reads back as
  // Bits, Bits=Uno, Bits. names.back() needs a non-empty stack, so every element and closing must
  // lie inside an open structure.
  std::vector<std::string> names;
  for (const Step& s : document) {
    Step e = s;
    if (s.Type == GDF::OPEN_OBJECT || s.Type == GDF::OPEN_ARRAY) names.push_back(s.Name);
    if (s.Type == GDF::CLOSE_OBJECT || s.Type == GDF::CLOSE_ARRAY) {
      e.Name = names.back();
      names.pop_back();
    }
    if (s.Type == GDF::ARRAY_ELEMENT) e.Name = names.back();
    out.push_back(e);
  }
  return out;
}

// Renders one step per line with the type as its number, so a mismatch shows as a readable text
// difference rather than an opaque vector comparison.
std::string Show(const Document& d) {
  std::string out;
  for (const Step& s : d) out += std::to_string(s.Type) + " " + s.Name + "=" + s.Value + "\n";
  return out;
}

void RoundTrip(const Document& document, bool compressed) {
  // Computed once and used for both formats, since XML and JSON must read back the same token
  // sequence.
  const std::string expected = Show(Expected(document));
  {
    Sink sink;
    Sorn::XML::Writer format(&sink);
    format.SetWhitespaceCompression(compressed);
    {
      GDF::XML::Writer writer(format);
      ASSERT_TRUE(Write(writer, document));
    }
    // The whole output is handed to the reader as one scripted piece.
    ScriptedSource source({sink.Data});
    // The XML reader takes its characters through a decoder built with the CP437 setting and the
    // two NO_ constants, while the JSON reader below reads the source directly.
    Sorn::Driver::EncodedCharReaderFromGeneric decoder(&source, Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437,
                                                       Sorn::ASCII::NO_ENTITIES);
    Sorn::XML::Reader xml(&decoder);
    GDF::XML::Reader reader(xml);
    // Streaming sink.Data shows the produced text whenever the comparison fails.
    EXPECT_EQ(Show(Read(reader, Sorn::Error::XML_EMPTY)), expected) << sink.Data;
  }
  {
    Sink sink;
    Sorn::JSON::Writer format(&sink);
    format.SetWhitespaceCompression(compressed);
    {
      GDF::JSON::Writer writer(format);
      ASSERT_TRUE(Write(writer, document));
    }
    ScriptedSource source({sink.Data});
    Sorn::JSON::Reader json(&source);
    GDF::JSON::Reader reader(json);
    EXPECT_EQ(Show(Read(reader, Sorn::Error::IO_EOF_REACHED)), expected) << sink.Data;
  }
}

// The text repeated up to n characters.
std::string Repeated(const std::string& text, std::size_t n) {
  // Appends whole copies until the length reaches n, then cuts to exactly n: Repeated("abc", 7)
  // builds abcabcabc and keeps abcabca.
  std::string out;
  while (out.size() < n) out += text;
  out.resize(n);
  return out;
}

// An object named name with one NAME_VALUE per pair, in the given order, closed by a nameless
// CLOSE_OBJECT that Expected names on reading.
Document Command(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pairs) {
  Document d{{GDF::OPEN_OBJECT, name, ""}};
  for (const auto& p : pairs) d.push_back({GDF::NAME_VALUE, p.first, p.second});
  d.push_back({GDF::CLOSE_OBJECT, "", ""});
  return d;
}

Document Join(std::vector<Document> parts) {
  Document out;
  for (const Document& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The values contain markup and JSON specials, quotes, CP437 accented letters, tabs, carriage
// returns and DEL, a single space, edge spaces, and long texts of 2048, 3000 and 70000 characters,
// and all must come back unchanged. The Comandos array also mixes two command objects, an object
// holding a nested array and an empty object, and a plain element after them.
TEST(DocumentRoundTrip, TextsComeBackByteForByte) {
  const Document request = Join({
      {{GDF::OPEN_OBJECT, "Secuencia", ""}, {GDF::OPEN_ARRAY, "Comandos", ""}},
      Command("ImprimirTextoFiscal", {{"Texto", "Café & \"té\" <con> 'leche'"_cp437},
                                      {"Vacio", " "},
                                      {"Bordes", "  a  "},
                                      {"Largo", std::string(2048, 'x')},
                                      {"Bloque", Repeated("Café & \"té\" <con> 'leche'\n"_cp437, 3000)},
                                      {"Descarga", Repeated("áé <x> & \\ y \"z\" "_cp437, 70000)},
                                      {"Letras", "áéíóúñÑüÜ¿¡ºª½"_cp437},
                                      {"Signos", "\\/{}[]:,;#%$=+-*?!"},
                                      {"Controles", "a\tb\r\nc\rd\x7f"}}),
      Command("ImprimirTextoFiscal", {{"Texto", "otro"}}),
      {{GDF::OPEN_OBJECT, "CerrarDocumento", ""},
       {GDF::NAME_VALUE, "Copias", "0"},
       {GDF::OPEN_ARRAY, "Bits", ""},
       {GDF::ARRAY_ELEMENT, "", "Uno"},
       {GDF::ARRAY_ELEMENT, "", "Dos"},
       {GDF::CLOSE_ARRAY, "", ""},
       {GDF::OPEN_OBJECT, "Vacio", ""},
       {GDF::CLOSE_OBJECT, "", ""},
       {GDF::CLOSE_OBJECT, "", ""},
       {GDF::ARRAY_ELEMENT, "", "include archivo.txt"},
       {GDF::CLOSE_ARRAY, "", ""},
       {GDF::NAME_VALUE, "Fin", "1"},
       {GDF::CLOSE_OBJECT, "", ""}},
  });
  // The same document is run laid out and with whitespace compression, each in both formats.
  RoundTrip(request, false);
  RoundTrip(request, true);
}

TEST(DocumentRoundTrip, DeepAndLongDocuments) {
  Document deep;
  // Twenty-seven alternating containers, objects at even i and arrays at odd i, so n26 is an
  // object holding the leaf object. The closing loop runs i back from 26 with the same parity, so
  // each closing matches its opening.
  for (int i = 0; i < 27; ++i) deep.push_back({i % 2 ? GDF::OPEN_ARRAY : GDF::OPEN_OBJECT, "n" + std::to_string(i), ""});
  deep.push_back({GDF::OPEN_OBJECT, "leaf", ""});
  deep.push_back({GDF::NAME_VALUE, "v", "1"});
  deep.push_back({GDF::CLOSE_OBJECT, "", ""});
  for (int i = 26; i >= 0; --i) deep.push_back({i % 2 ? GDF::CLOSE_ARRAY : GDF::CLOSE_OBJECT, "", ""});
  RoundTrip(deep, false);

  Document many{{GDF::OPEN_OBJECT, "Lote", ""}, {GDF::OPEN_ARRAY, "Items", ""}};
  // Three thousand command objects sit in one array, every third (i = 0, 3, 6, ...) named Otro,
  // each text carrying & and <. This large case runs only compressed.
  for (int i = 0; i < 3000; ++i) {
    const Document item = Command(i % 3 ? "Item" : "Otro", {{"Numero", std::to_string(i)}, {"Texto", "a&b<" + std::to_string(i)}});
    many.insert(many.end(), item.begin(), item.end());
  }
  many.push_back({GDF::CLOSE_ARRAY, "", ""});
  many.push_back({GDF::CLOSE_OBJECT, "", ""});
  RoundTrip(many, true);
}

// The formats' own readers and writers, without the document model.
TEST(DocumentRoundTrip, JSONValuesOfEveryKind) {
  Sink sink;
  Sorn::JSON::Writer writer(&sink);
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.Pair("control", "\x01\b\t\n\f\r\x1F\"\\"));
  ASSERT_TRUE(writer.Pair("u32", std::uint32_t{0xFFFFFFFFu}));
  ASSERT_TRUE(writer.Pair("u64", ~std::uint64_t{0}));
  ASSERT_TRUE(writer.Pair("i64", INT64_MIN));
  ASSERT_TRUE(writer.Pair("null", static_cast<const char*>(nullptr)));
  ASSERT_TRUE(writer.Pair("bool", true));
  ASSERT_TRUE(writer.Pair("quo\"ted\\name", "x"));
  ASSERT_TRUE(writer.CloseObject());

  ScriptedSource source({sink.Data});
  Sorn::JSON::Reader reader(&source);
  Sorn::JSON::Reader::Token token;
  struct Want {
    const char* name;
    std::string value;
    Sorn::JSON::Reader::ValueTypes type;
  } const wants[] = {
      {"control", "\x01\b\t\n\f\r\x1F\"\\", Sorn::JSON::Reader::STRING},
      {"u32", "4294967295", Sorn::JSON::Reader::INTEGER},
      {"u64", "18446744073709551615", Sorn::JSON::Reader::INTEGER},
      {"i64", "-9223372036854775808", Sorn::JSON::Reader::INTEGER},
      {"null", "", Sorn::JSON::Reader::EMPTY},
      {"bool", "Sí"_cp437, Sorn::JSON::Reader::BOOLEAN},
      {"quo\"ted\\name", "x", Sorn::JSON::Reader::STRING},
  };
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(token.Type, Sorn::JSON::Reader::OPEN_OBJECT);
  for (const Want& w : wants) {
    ASSERT_TRUE(reader.GetToken(token)) << w.name;
    EXPECT_EQ(token.Type, Sorn::JSON::Reader::PAIR);
    EXPECT_STREQ(token.Name, w.name);
    EXPECT_EQ(std::string(token.Value), w.value);
    EXPECT_EQ(token.ValueType, w.type);
  }
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(token.Type, Sorn::JSON::Reader::CLOSE_OBJECT);
  EXPECT_FALSE(reader.GetToken(token));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::JSON_EOF);
}

TEST(DocumentRoundTrip, XMLAttributesAndTexts) {
  Sink sink;
  Sorn::XML::Writer writer(&sink);
  const Sorn::XML::Attribute attributes[] = {{"a", "x&\"y'<z>"}, {"b", ""}, {nullptr, nullptr}};
  ASSERT_TRUE(writer.Open("r", attributes));
  ASSERT_TRUE(writer.Text("%s", "1 < 2 & \"3\" > '0'\n\ttab"));
  ASSERT_TRUE(writer.Close());

  ScriptedSource source({sink.Data});
  Sorn::XML::Reader reader(&source);
  Sorn::XML::Reader::Token token;
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_STREQ(token.Text, "r");
  EXPECT_STREQ(token.Attributes[0].Value, "x&\"y'<z>");
  EXPECT_STREQ(token.Attributes[1].Name, "b");
  EXPECT_STREQ(token.Attributes[1].Value, "");
  EXPECT_EQ(token.Attributes[2].Name, nullptr);
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_STREQ(token.Text, "1 < 2 & \"3\" > '0'\n\ttab");
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(token.Type, Sorn::XML::CLOSE);
}

}  // namespace
