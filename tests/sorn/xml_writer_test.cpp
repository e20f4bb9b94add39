/*
 * Checks the XML writer's output byte for byte through an in-memory sink. The checks cover
 * indented and compressed layout, the declared encoding, escaping of text and attribute values,
 * and control characters. They also cover the nesting limit, name checks, one declaration per
 * root, Reset, verbatim inner XML and failed writes. Each failure case reads the error through
 * Sorn::Error::GetLastError and checks that the sink got nothing of the refused call.
 */
#include <sorn/xml.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include "support/memory_drivers.h"

using namespace std::string_literals;
using Sorn::XML::Attribute;
using Sorn::XML::Writer;
using TestSupport::Sink;

namespace {

// The declaration the writer puts before every root element when its driver is the plain sink; it
// has no trailing newline, because the indented layout adds one before the root.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// a holding b with text x, an empty c, and an element d opened and closed with nothing between.
void WriteSample(Writer& writer) {
  ASSERT_TRUE(writer.Open("a"));
  ASSERT_TRUE(writer.Open("b"));
  ASSERT_TRUE(writer.Text("%s", "x"));
  ASSERT_TRUE(writer.Close());
  ASSERT_TRUE(writer.Empty("c"));
  ASSERT_TRUE(writer.Open("d"));
  ASSERT_TRUE(writer.Close());
  ASSERT_TRUE(writer.Close());
}

// The default layout gives each element its own line, indented one tab per depth. Text stays on
// its element's line. An element opened and closed with nothing between still gets its closing tag
// on a new line. Compression removes all of that whitespace.
TEST(XMLWriterLayout, DefaultAndCompressed) {
  Sink sink;
  Writer writer(&sink);
  WriteSample(writer);
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>\n\t<b>x</b>\n\t<c/>\n\t<d>\n\t</d>\n</a>");

  Sink compact;
  Writer compressed(&compact);
  // On a fresh writer this call returns false, and the test checks that return value.
  EXPECT_FALSE(compressed.SetWhitespaceCompression(true));
  WriteSample(compressed);
  EXPECT_EQ(compact.Data, DECLARATION + "<a><b>x</b><c/><d></d></a>");
}

TEST(XMLWriterLayout, DeepDocument) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.Open("r"));
  ASSERT_TRUE(writer.Open("s"));
  ASSERT_TRUE(writer.Field("Nombre", "x"));
  ASSERT_TRUE(writer.Field("Vacio", ""));
  ASSERT_TRUE(writer.Close());
  // A null attribute list writes the same as no list.
  ASSERT_TRUE(writer.Open("t", nullptr));
  ASSERT_TRUE(writer.Empty("u"));
  ASSERT_TRUE(writer.Close());
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(sink.Data, DECLARATION +
                           "\n<r>\n\t<s>\n\t\t<Nombre>x</Nombre>\n\t\t<Vacio></Vacio>\n\t</s>"
                           "\n\t<t>\n\t\t<u/>\n\t</t>\n</r>");
}

// The encoded driver converts from CP437 to each target, and the writer reads the target off it.
// CP437 and NO_CHARSET are both declared and written as LATIN1, so the CP437 é arrives as a single
// byte. A UTF8 target declares UTF-8 and gets the multi-byte form.
TEST(XMLWriterEncoding, DeclarationNamesTheTargetSet) {
  struct Case {
    Sorn::ASCII::Charsets target;
    Sorn::ASCII::Charsets becomes;
    std::string bytes;
  } const cases[] = {
      {Sorn::ASCII::CP437, Sorn::ASCII::LATIN1, DECLARATION + "\n<a>\xE9</a>"},
      {Sorn::ASCII::NO_CHARSET, Sorn::ASCII::LATIN1, DECLARATION + "\n<a>\xE9</a>"},
      {Sorn::ASCII::LATIN1, Sorn::ASCII::LATIN1, DECLARATION + "\n<a>\xE9</a>"},
      {Sorn::ASCII::UTF8, Sorn::ASCII::UTF8, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>é</a>"},
  };
  for (const Case& c : cases) {
    Sink sink;
    Sorn::Driver::EncodedStringWriterFromGeneric target(&sink, Sorn::ASCII::CP437, c.target,
                                                        Sorn::ASCII::NO_ENTITIES);
    Writer writer(&target);
    EXPECT_EQ(writer.GetDriver(), &target);
    ASSERT_TRUE(writer.Field("a", "é"_cp437));
    EXPECT_EQ(writer.GetEncoding(), c.becomes);
    EXPECT_EQ(sink.Data, c.bytes);
  }
}

TEST(XMLWriterEscaping, TextAndAttributeValues) {
  Sink sink;
  Writer writer(&sink);
  // The list ends at the all-null pair; an empty value is written as an empty quoted string.
  const Attribute attributes[] = {{"k", "a&b\"c'<d>"}, {"j", ""}, {nullptr, nullptr}};
  ASSERT_TRUE(writer.Open("a", attributes));
  // Escaping happens after formatting, so the & and < in the format and the quote, apostrophe and
  // > in an argument all become entities.
  ASSERT_TRUE(writer.Text("%s & %d < %s", "x", 5, "'\">"));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(sink.Data, DECLARATION +
                           "\n<a k=\"a&amp;b&quot;c&apos;&lt;d&gt;\" j=\"\">x &amp; 5 &lt; &apos;&quot;&gt;</a>");
}

// Every control character, NUL included: a reader gives back what was written, or the writer
// refuses the text, naming its element, because XML has no form for it (not even a reference).
TEST(XMLWriterEscaping, ControlCharactersReadBackOrAreRefused) {
  // Visits 0x00 through 0x1F, then steps from 0x1F to 0x7F; the next step gives 0x80 and ends the
  // loop, so only the C0 controls and DEL are tried.
  for (unsigned c = 0; c <= 0x7F; c = c == 0x1F ? 0x7F : c + 1) {
    SCOPED_TRACE(c);
    const std::string text = "a" + std::string(1, static_cast<char>(c)) + "b";
    const std::string attribute = std::to_string(c);
    const Attribute attributes[] = {{"v", text.c_str()}, {nullptr, nullptr}};
    // Of these, only tab, line feed, carriage return and DEL can be written.
    const bool carried = c == '\t' || c == '\n' || c == '\r' || c == 0x7F;
    Sink sink;
    Writer writer(&sink);
    ASSERT_TRUE(writer.Open("r"));
    EXPECT_EQ(carried, writer.Field("Campo", text));
    if (!carried) {
      char context[80];
      std::snprintf(context, sizeof context, "Elemento Campo: carácter 0x%02X, que XML no admite"_cp437, c);
      EXPECT_EQ(Sorn::Error::XML_INVALID_CHAR, Sorn::Error::GetLastError().Error);
      EXPECT_STREQ(context, Sorn::Error::GetLastError().Context);
      // The refused Field leaves no byte of its text in the sink.
      EXPECT_EQ(std::string::npos, sink.Data.find(static_cast<char>(c))) << "nothing of the text written";
    }
    // An attribute's value is a C text: it cannot hold a NUL.
    if (c == 0) continue;
    EXPECT_EQ(carried, writer.Empty("e", attributes));
    if (!carried) {
      EXPECT_EQ(Sorn::Error::XML_INVALID_CHAR, Sorn::Error::GetLastError().Error);
    }
  }
  // A carriage return written as it is would read back as a line feed.
  Sink sink;
  Writer writer(&sink);
  // The carriage return goes out as the reference &#13; while the line feed after it stays
  // literal.
  ASSERT_TRUE(writer.Field("a", "x\r\ny"));
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>x&#13;\ny</a>");
}

// The text built here is far longer than any small fixed buffer. Writing it once plainly and once
// inside a format shows that both paths escape and write it whole.
TEST(XMLWriterEscaping, LongTextIsNeverCut) {
  Sink sink;
  Writer writer(&sink);
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "abc&<" + std::to_string(i);
  ASSERT_TRUE(writer.Open("a"));
  ASSERT_TRUE(writer.Text("%s", text.c_str()));
  ASSERT_TRUE(writer.Text("[%s]", text.c_str()));
  ASSERT_TRUE(writer.Close());
  std::string escaped;
  for (char c : text) escaped += c == '&' ? "&amp;"s : c == '<' ? "&lt;"s : std::string(1, c);
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>" + escaped + "[" + escaped + "]</a>");
}

TEST(XMLWriterStructure, NestingLimitAndUnderflowFailWithAnError) {
  Sink sink;
  Writer writer(&sink);
  // Close with nothing open fails with XML_TAG_UNDERFLOW and writes nothing.
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_TAG_UNDERFLOW);
  EXPECT_EQ(sink.Data, "");

  for (int i = 0; i < 29; ++i) ASSERT_TRUE(writer.Open("n")) << i;
  // Flushing first makes sink.Data hold everything from the 29 opens before the snapshot.
  ASSERT_TRUE(writer.GetDriver()->Flush(Sorn::Constants::WAIT_FOREVER));
  const std::string written = sink.Data;
  // A 30th level is refused with IO_PARAM_ERROR. The depth stays 29 and the flushed output is
  // unchanged, so all 29 can still be closed.
  EXPECT_FALSE(writer.Open("n"));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR);
  ASSERT_TRUE(writer.GetDriver()->Flush(Sorn::Constants::WAIT_FOREVER));
  EXPECT_EQ(sink.Data, written);
  EXPECT_EQ(writer.GetOpenTags(), 29u);
  for (int i = 0; i < 29; ++i) ASSERT_TRUE(writer.Close());
  EXPECT_FALSE(writer.Close());
}

// Each bad name fails in Open, Empty and Field alike. A null name is treated the same way. Names
// of up to 79 characters pass, and 80 fail. A bad attribute name refuses the whole element, and
// nothing reaches the sink.
TEST(XMLWriterStructure, NamesMustBeWellFormedSoTagsAlwaysMatch) {
  const std::string longest(79, 'n');
  const char* const bad[] = {"", "a b", "1a", "a<b", "a\"", nullptr};
  Sink sink;
  Writer writer(&sink);
  for (const char* name : bad) {
    EXPECT_FALSE(writer.Open(name));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_INVALID_IDENTIFIER);
    EXPECT_FALSE(writer.Empty(name));
    EXPECT_FALSE(writer.Field(name, "x"));
  }
  EXPECT_FALSE(writer.Open((longest + "n").c_str()));
  const Attribute badAttribute[] = {{"a b", "v"}, {nullptr, nullptr}};
  EXPECT_FALSE(writer.Open("a", badAttribute));
  EXPECT_EQ(sink.Data, "");

  ASSERT_TRUE(writer.Field(longest.c_str(), "v"));
  EXPECT_EQ(sink.Data, DECLARATION + "\n<" + longest + ">v</" + longest + ">");
}

// A local character that the document's set lacks is written as another one ("+" for a
// box-drawing character): a name holding one would be no name once written.
TEST(XMLWriterStructure, NamesMustSurviveTheDocumentsSet) {
  const std::string box = "╔ero"_cp437;
  const std::string sharp = "Maß"_cp437;
  for (Sorn::ASCII::Charsets set : {Sorn::ASCII::LATIN1, Sorn::ASCII::UTF8}) {
    Sink sink;
    Sorn::Driver::EncodedStringWriterFromGeneric target(&sink, Sorn::ASCII::CP437, set, Sorn::ASCII::NO_ENTITIES);
    Writer writer(&target);
    // IsName accepts the box-drawing name in the local set, yet the writer refuses it. The error's
    // context quotes the tag as given.
    ASSERT_TRUE(Sorn::XML::IsName(box.c_str(), 79));  // a name in the local set
    EXPECT_FALSE(writer.Open(box.c_str()));
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_INVALID_IDENTIFIER);
    EXPECT_EQ(std::string(Sorn::Error::GetLastError().Context), "Tag \"" + box + "\"");
    EXPECT_FALSE(writer.Empty(box.c_str()));
    const Attribute attribute[] = {{box.c_str(), "v"}, {nullptr, nullptr}};
    EXPECT_FALSE(writer.Open("a", attribute));
    ASSERT_TRUE(writer.GetDriver()->Flush(Sorn::Constants::WAIT_FOREVER));
    EXPECT_EQ(sink.Data, "");

    ASSERT_TRUE(writer.Field(sharp.c_str(), "v"));
    // The sharp s survives both sets: in its UTF-8 form or as the single Latin-1 byte.
    EXPECT_NE(sink.Data.find(set == Sorn::ASCII::UTF8 ? "<Maß>v</Maß>" : "<Ma\xDF>v</Ma\xDF>"), std::string::npos)
        << sink.Data;
  }
}

TEST(XMLWriterDocuments, EachRootHasItsDeclarationAndIsFlushed) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.Field("a", "1"));
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>1</a>");
  // Completing a root flushes it, and the next root starts a new document with its own
  // declaration.
  ASSERT_TRUE(writer.Field("b", "2"));
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>1</a>" + DECLARATION + "\n<b>2</b>");
}

TEST(XMLWriterDocuments, ResetAbandonsTheDocument) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.Open("a"));
  ASSERT_TRUE(writer.Open("b"));
  // Reset forgets the open tags without writing closing tags. The partial output stays in the
  // sink, and the next element starts a fresh document.
  writer.Reset();
  EXPECT_EQ(writer.GetOpenTags(), 0u);
  ASSERT_TRUE(writer.Field("c", "1"));
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>\n\t<b>" + DECLARATION + "\n<c>1</c>");
}

TEST(XMLWriterDocuments, InnerXMLIsWrittenAsGiven) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.Open("a"));
  ASSERT_TRUE(writer.Text("&"));
  // Text escapes its &, while InnerXML passes its markup through unchanged.
  ASSERT_TRUE(writer.InnerXML("<b>&amp;</b>"));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(sink.Data, DECLARATION + "\n<a>&amp;<b>&amp;</b></a>");
}

TEST(XMLWriterDocuments, FailedWritesAreReported) {
  Sink sink;
  sink.Capacity = 10;
  Writer writer(&sink);
  // With the sink's Capacity at 10 and a zero-sized writer buffer, the first Open's write fails at
  // once and reports IO_WRITE_ERROR.
  writer.SetBufferSize(0);
  EXPECT_FALSE(writer.Open("a"));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ERROR);
}

}  // namespace
