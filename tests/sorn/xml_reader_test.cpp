/*
 * Checks the XML reader by turning each input into a text of one line per token and comparing it
 * with an expected text. DumpUTF8 feeds a document through a ScriptedSource and a decoder whose
 * local set is CP437 into a Reader. Dump then pulls tokens with GetToken until one fails and
 * appends the failure's code and context. A parameterized corpus covers well-formed and failing
 * documents. Further tests cover long texts, the token kinds of Parse, Reset, the tag accessors
 * and GetField's walk over leaf elements.
 */
#include <sorn/xml.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include "support/memory_drivers.h"

using namespace std::string_literals;
using Sorn::XML::Reader;
using TestSupport::ScriptedSource;

namespace {

// Every token GetToken delivers, one per line ("OPEN a k=v", "TEXT x", "CLOSE a"), then the
// code and context of the failure that ends the reading ("! 760 Leyendo BOM").
std::string Dump(Reader& reader) {
  // The guard of 1000 tokens stops a reader that never fails: the dump then ends in "! endless",
  // so a loop shows up as a mismatch instead of a hung test.
  std::string out;
  Reader::Token token;
  for (int guard = 0; guard < 1000; ++guard) {
    if (!reader.GetToken(token)) {
      const auto& e = Sorn::Error::GetLastError();
      return out + "! " + std::to_string(e.Error) + " " + e.Context;
    }
    // Attributes is a list ended by an entry whose Name is null, and a null list adds nothing. A
    // value is dumped without quotes, so "w x" reads as "j=w x".
    out += std::string(Sorn::XML::ToString(token.Type)) + " " + token.Text;
    for (const Sorn::XML::Attribute* a = token.Attributes; a && a->Name; ++a)
      out += " "s + a->Name + "=" + a->Value;
    out += "\n";
  }
  return out + "! endless";
}

std::string DumpUTF8(const std::string& document) {
  ScriptedSource source({document});
  Sorn::Driver::EncodedCharReaderFromGeneric decoder(&source, Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437,
                                                     Sorn::ASCII::NO_ENTITIES);
  Reader reader(&decoder);  // input UTF-8 unless the document says otherwise
  return Dump(reader);
}

// PARSE is the context a failure raised inside Parse reports. END is what the cases expect when
// the input stops right after a complete element. Trailing blanks or line breaks give 760 with the
// PARSE context instead (see Nested and TrailingBlanksEndTheData).
const std::string PARSE = "bool Sorn::XML::Reader::Parse(Sorn::XML::XML_TOKEN&)";
const std::string END = "! 760 Leyendo BOM";

struct Case {
  const char* name;
  std::string document;
  std::string tokens;
};

// Each Case becomes its own test, named by its name field through the lambda that closes the
// instantiation.
class XMLReaderDocuments : public ::testing::TestWithParam<Case> {};

TEST_P(XMLReaderDocuments, GiveTheirTokens) { EXPECT_EQ(DumpUTF8(GetParam().document), GetParam().tokens); }

// Attributes(2) gives ` a0="0" a1="1"`. Fifty of them are read, and fifty-one fail with 755 and
// "Máximo: 50".
std::string Attributes(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, XMLReaderDocuments,
    ::testing::Values(
        Case{"Text", "<a>x</a>", "OPEN a\nTEXT x\nCLOSE a\n" + END},
        Case{"OneSpaceIsText", "<a> </a>", "OPEN a\nTEXT  \nCLOSE a\n" + END},
        Case{"TwoSpacesAreNot", "<a>  </a>", "OPEN a\nCLOSE a\n" + END},
        Case{"OneLineFeedIsNot", "<a>\n</a>", "OPEN a\nCLOSE a\n" + END},
        Case{"OneTabIsNot", "<a>\t</a>", "OPEN a\nCLOSE a\n" + END},
        Case{"EmptyElement", "<a/>", "OPEN a\nCLOSE a\n" + END},
        Case{"EmptyElementWithAttribute", "<a k='v' />", "OPEN a k=v\nCLOSE a\n" + END},
        Case{"SpaceBeforeEndOfEndTag", "<a><b></b ></a>", "OPEN a\nOPEN b\nCLOSE b\nCLOSE a\n" + END},
        Case{"Nested", "<a>\n\t<b>1</b>\n\t<c/>\n</a>\n", "OPEN a\nOPEN b\nTEXT 1\nCLOSE b\nOPEN c\nCLOSE c\nCLOSE a\n! 760 " + PARSE},
        Case{"TextKeepsItsBlanks", "<a> x y </a>", "OPEN a\nTEXT  x y \nCLOSE a\n" + END},
        Case{"Attributes", "<a k=\"v\" j = 'w x'>", "OPEN a k=v j=w x\n! 751 " + PARSE},
        Case{"AttributeWithoutEquals", "<a k \"v\" j 'w'/>", "OPEN a k=v j=w\nCLOSE a\n" + END},
        Case{"AttributeEntities", "<a k=\"&quot;x&lt;\"/>", "OPEN a k=\"x<\nCLOSE a\n" + END},
        Case{"EntityDecodedOnce", "<a>&amp;lt;</a>", "OPEN a\nTEXT &lt;\nCLOSE a\n" + END},
        Case{"UnknownEntityStays", "<a>&bogus x</a>", "OPEN a\nTEXT &bogus x\nCLOSE a\n" + END},
        Case{"NumericEntity", "<a>&#233;&#x41;</a>", "OPEN a\nTEXT "s + "éA"_cp437 + "\nCLOSE a\n" + END},
        Case{"CommentsAndDoctype", "<!DOCTYPE a><!-- x -- y --><a><!-- - --></a>", "OPEN a\nCLOSE a\n" + END},
        Case{"CommentSplitsText", "<a>x<!--c-->y</a>", "OPEN a\nTEXT x\nTEXT y\nCLOSE a\n" + END},
        Case{"Declaration", "<?xml version=\"1.0\" ?><a/>", "OPEN a\nCLOSE a\n" + END},
        Case{"Latin1Declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
             "OPEN a\nTEXT "s + "é"_cp437 + "\nCLOSE a\n" + END},
        Case{"UTF8ByDefault", "<a>é€</a>", "OPEN a\nTEXT "s + "é"_cp437 + "???\nCLOSE a\n" + END},
        Case{"ByteOrderMark", "\xEF\xBB\xBF<a>é</a>", "OPEN a\nTEXT "s + "é"_cp437 + "\nCLOSE a\n" + END},
        Case{"StrayLeadByteKeepsTheTag", "<a>\xC3</a>", "OPEN a\nTEXT ?\nCLOSE a\n" + END},
        Case{"TwoDocuments", "<a/>\n<b>1</b>", "OPEN a\nCLOSE a\nOPEN b\nTEXT 1\nCLOSE b\n" + END},
        Case{"TrailingBlanksEndTheData", "<a/>\r\n  \n", "OPEN a\nCLOSE a\n! 760 " + PARSE},
        Case{"FiftyAttributes", "<a" + Attributes(50) + "/>", "OPEN a" + [] {
               // The expected dump of the fifty attributes, in the unquoted name=value form Dump
               // writes.
               std::string s;
               for (int i = 0; i < 50; ++i) s += " a" + std::to_string(i) + "=" + std::to_string(i);
               return s;
             }() + "\nCLOSE a\n" + END},
        // Failures
        Case{"Empty", "", END},
        Case{"OnlyBlanks", " \n", "! 760 " + PARSE},
        Case{"UnsupportedMark", "\xFF\xFE<\0a\0", "! 752 BOM no soportado"},
        Case{"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"EBCDIC\"?><a/>", "! 752 EBCDIC"},
        Case{"TextAtTopLevel", "x<a/>", "! 756 ASCII 78h"},
        Case{"EndTagAtTopLevel", "</a>", "! 754 " + PARSE},
        Case{"ProcessingInstruction", "<?php echo 1; ?>", "! 753 En encabezado: 70"},
        // A '?' ends only a declaration, and only "?>" ends one.
        Case{"QuestionMarkInTag", "<a?>", "! 753 ? fuera de encabezado"},
        Case{"QuestionMarkAfterBlank", "<a ?>", "! 753 ? fuera de encabezado"},
        Case{"QuestionMarkAfterAttribute", "<a k='v'?>", "! 753 ? fuera de encabezado"},
        Case{"DeclarationClosedLikeATag", "<?xml version=\"1.0\">", "! 753 En cierre de encabezado: 3e"},
        Case{"DeclarationClosedLikeAnEmptyTag", "<?xml version=\"1.0\"/>", "! 753 En cierre de encabezado: 2f"},
        Case{"DeclarationWithoutPseudoAttributesClosedLikeATag", "<?xml >", "! 753 En cierre de encabezado: 3e"},
        Case{"BadTagName", "<1a/>", "! 753 En nombre de tag: 31"},
        Case{"BadAttribute", "<a 1='x'/>", "! 753 En atributo: ASCII 31h"},
        Case{"JunkAfterAttribute", "<a k='v'x/>", "! 753 "s + "Después de atributo: 78"_cp437},
        Case{"JunkInEndTag", "<a></a b>", "OPEN a\n! 753 En cierre de tag: 62"},
        Case{"Cdata", "<a><![CDATA[x]]></a>", "OPEN a\n! 753 En comentario: 5b"},
        Case{"FiftyOneAttributes", "<a" + Attributes(51) + "/>", "! 755 "s + "Máximo: 50"_cp437},
        Case{"EndInsideElement", "<a>x", "OPEN a\n! 751 " + PARSE},
        Case{"EndInsideTag", "<a", "! 751 " + PARSE},
        Case{"EndInsideComment", "<!-- x", "! 751 " + PARSE},
        Case{"NulEndsTheInput", "<a>x\0y</a>"s, "OPEN a\n! 751 " + PARSE}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A text of about n characters as a document carries it (UTF-8, with entities) and as the reader
// delivers it.
struct LongText {
  // Document and Local grow piece by piece, so they always carry the same text. Each piece is 21
  // bytes of UTF-8 in Document and 16 characters in Local. For n = 3000 that takes 188 pieces:
  // Local ends at 3008 and Document at 3948 bytes.
  std::string Document, Local;
};
LongText Long(std::size_t n) {
  LongText t;
  while (t.Local.size() < n) {
    t.Document += "text &amp; &bogus é ";
    t.Local += "text & &bogus "s + "é"_cp437 + " ";
  }
  return t;
}

TEST(XMLReaderLimits, TextsAndAttributeValuesOfAnyLengthPassWhole) {
  // For each length, the same text must come through whole, both as an attribute value and as
  // element text, with its entities decoded.
  for (std::size_t n : {3000u, 16385u, 70000u}) {
    const LongText t = Long(n);
    EXPECT_EQ(DumpUTF8("<a k='" + t.Document + "'>" + t.Document + "</a>"),
              "OPEN a k=" + t.Local + "\nTEXT " + t.Local + "\nCLOSE a\n" + END)
        << n;
  }
  // GetField delivers the whole value too.
  const LongText t = Long(70000);
  // This decoder is told UTF8 outright, where DumpUTF8's is left to detect the encoding.
  ScriptedSource source({"<r><v>" + t.Document + "</v></r>"});
  Sorn::Driver::EncodedCharReaderFromGeneric decoder(&source, Sorn::ASCII::UTF8, Sorn::ASCII::CP437,
                                                     Sorn::ASCII::NO_ENTITIES);
  Reader reader(&decoder);
  const char* name;
  const char* value;
  const Sorn::XML::Attribute* attributes;
  // GetOpenTag takes <r>. GetField then returns the leaf v, whose value must equal the whole
  // 70000-character text.
  ASSERT_TRUE(reader.GetOpenTag(name, attributes));
  ASSERT_TRUE(reader.GetField(name, value));
  EXPECT_EQ(value, t.Local);
}

// Parse reports <b/> as a single EMPTY kind, where GetToken gives an OPEN and a CLOSE. After the
// last close the depth is back to 0, and the end of data leaves XML_EMPTY.
TEST(XMLReaderTokens, ParseGivesEmptyElementsWhole) {
  ScriptedSource source({"<a><b/></a>"});
  Reader reader(&source);
  std::vector<Sorn::XML::XML_TOKEN> kinds;
  Sorn::XML::XML_TOKEN kind;
  while (reader.Parse(kind)) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<Sorn::XML::XML_TOKEN>{Sorn::XML::OPEN, Sorn::XML::EMPTY, Sorn::XML::CLOSE}));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_EMPTY);
  EXPECT_EQ(reader.GetDepth(), 0u);
}

// A Reader built straight on the source, with no decoder, reports CP437 and delivers the bytes
// unchanged, so ñ arrives as its local byte.
TEST(XMLReaderTokens, ReaderOverAPlainDriverReadsTheLocalSet) {
  ScriptedSource source({"<a>"s + "ñ"_cp437 + "</a>"});
  Reader reader(&source);
  EXPECT_EQ(reader.GetEncoding(), Sorn::ASCII::CP437);
  EXPECT_EQ(Dump(reader), "OPEN a\nTEXT "s + "ñ"_cp437 + "\nCLOSE a\n" + END);
}

// The two chunks arrive as one stream. After <a> and <b> the depth is 2. Reset drops both open
// elements, so <c/> is read as a new document with no complaint about a and b never being closed.
TEST(XMLReaderTokens, ResetStartsAnotherDocument) {
  ScriptedSource source({"<a><b>", "<c/>"});
  Reader reader(&source);
  Reader::Token token;
  ASSERT_TRUE(reader.GetToken(token));
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(reader.GetDepth(), 2u);
  reader.Reset();
  EXPECT_EQ(reader.GetDepth(), 0u);
  EXPECT_EQ(Dump(reader), "OPEN c\nCLOSE c\n" + END);
}

// An accessor asked for the wrong kind of token fails with XML_TOKEN_MISMATCH, and its context
// names the pending kind and what was wanted. It does not consume the token: the same OPEN is
// still there for PeekTag and GetOpenTag.
TEST(XMLReaderTokens, TagAccessors) {
  ScriptedSource source({"<a k='v'>t</a><e/>"});
  Reader reader(&source);
  const char* name = nullptr;
  const Sorn::XML::Attribute* attributes = nullptr;
  const char* text = nullptr;

  EXPECT_FALSE(reader.GetCloseTag(name));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_TOKEN_MISMATCH);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "OPEN esperando cierre");
  EXPECT_FALSE(reader.GetText(text));
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "OPEN esperando texto");
  ASSERT_TRUE(reader.IsTag());
  ASSERT_TRUE(reader.PeekTag(name, attributes));
  EXPECT_STREQ(name, "a");
  EXPECT_STREQ(attributes[0].Value, "v");
  ASSERT_TRUE(reader.GetOpenTag(name, attributes));
  EXPECT_STREQ(name, "a");

  // Once the open tag is consumed, IsTag and PeekTag fail with XML_NO_OPEN_TAG and report their
  // own names as context. GetOpenTag instead reports a token mismatch against the pending TEXT.
  EXPECT_FALSE(reader.IsTag());
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_NO_OPEN_TAG);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "IsTag");
  EXPECT_FALSE(reader.PeekTag(name, attributes));
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "PeekTag");
  EXPECT_FALSE(reader.GetOpenTag(name, attributes));
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "TEXT esperando apertura");
  ASSERT_TRUE(reader.GetText(text));
  EXPECT_STREQ(text, "t");
  ASSERT_TRUE(reader.GetCloseTag(name));
  EXPECT_STREQ(name, "a");

  ASSERT_TRUE(reader.GetOpenTag(name, attributes));  // an empty-element tag leaves its end tag
  EXPECT_STREQ(name, "e");
  ASSERT_TRUE(reader.GetCloseTag(name));
  EXPECT_STREQ(name, "e");
  // With the input used up, IsTag fails with XML_EMPTY rather than XML_NO_OPEN_TAG.
  EXPECT_FALSE(reader.IsTag());
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_EMPTY);
}

// After <r>, GetField passes over the container x together with its leaves y and z. It returns a
// with "2", then b with an empty value. It then fails at </d>, which closes c, with
// XML_TAG_MISMATCH naming both tags.
TEST(XMLReaderFields, LeavesAsPairsPassingOverContainers) {
  ScriptedSource source({"<r><x><y>1</y><z/></x><a>2</a><b/><c>3</d></r>"});
  Reader reader(&source);
  const char* name;
  const char* value;
  const char* open;
  const Sorn::XML::Attribute* attributes;
  ASSERT_TRUE(reader.GetOpenTag(open, attributes));
  ASSERT_TRUE(reader.GetField(name, value));  // the container x is passed over
  EXPECT_STREQ(name, "a");
  EXPECT_STREQ(value, "2");
  ASSERT_TRUE(reader.GetField(name, value));
  EXPECT_STREQ(name, "b");
  EXPECT_STREQ(value, "");
  EXPECT_FALSE(reader.GetField(name, value));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_TAG_MISMATCH);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Tag: d, se esperaba c");
}

// 100000 open tags with no ends make GetField fail with XML_EOF once the data runs out.
TEST(XMLReaderFields, DeepOrEndlessInputEndsSoundly) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  ScriptedSource source({deep});
  Reader reader(&source);
  const char* name;
  const char* value;
  EXPECT_FALSE(reader.GetField(name, value));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::XML_EOF);

  // A tag name of 80 characters fails. The context quotes its first 79 characters followed by
  // "...".
  ScriptedSource longName({"<" + std::string(80, 'n') + ">v</" + std::string(80, 'n') + ">"});
  Reader second(&longName);
  EXPECT_FALSE(second.GetField(name, value));
  EXPECT_EQ(Sorn::Error::GetLastError().Context,
            "Nombre de más de 79 caracteres: "_cp437 + std::string(79, 'n') + "...");
}

}  // namespace
