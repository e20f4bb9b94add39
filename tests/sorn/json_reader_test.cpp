/*
 * Checks the JSON reader by turning each token it gives into one line of text and comparing whole
 * dumps with expected text. A table of documents covers every value kind, layouts, escapes,
 * nesting up to the limit and each syntax failure with its message. Further tests feed input in
 * pieces through a scripted source to check long values and names across refills, the set escapes
 * are decoded into, when a NUL may stand in a value, and that the end of the data stays final
 * until Reset.
 */
#include <sorn/json.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include "support/memory_drivers.h"

using namespace std::string_literals;
using Sorn::JSON::Reader;
using TestSupport::ScriptedSource;

namespace {

// Dump indexes this array with token.ValueType directly, so its order has to follow the reader's
// value-type numbering.
const char* const TYPES[] = {"STRING", "INTEGER", "FIXED", "BOOLEAN", "EMPTY"};

// Uses the pointer and ValueLength rather than stopping at the first NUL, so a value holding a
// kept NUL byte comes out whole.
std::string Whole(const Reader::Token& token) { return {token.Value, token.ValueLength()}; }

// One line per token ("{ name", "}", "[ name", "]", "name=value TYPE", "=value TYPE"), then the
// failure that ends the reading ("! 1000").
std::string Dump(Reader& reader, bool contexts = true) {
  std::string out;
  Reader::Token token;
  // The cap of 1000 tokens keeps a reader that never fails from looping forever; such a run ends
  // in "! endless".
  for (int guard = 0; guard < 1000; ++guard) {
    if (!reader.GetToken(token)) {
      const auto& e = Sorn::Error::GetLastError();
      out += "! " + std::to_string(e.Error);
      // Only syntax errors carry their context, which holds the message the cases check; the
      // end-of-data context names a function, so leaving it out keeps clean endings as plain "!
      // 1000".
      if (contexts && e.Error == Sorn::Error::JSON_SYNTAX_ERROR) out += " "s + e.Context;
      return out;
    }
    switch (token.Type) {
      case Reader::OPEN_OBJECT: out += "{ "s + token.Name; break;
      case Reader::CLOSE_OBJECT: out += "}"; break;
      case Reader::OPEN_ARRAY: out += "[ "s + token.Name; break;
      case Reader::CLOSE_ARRAY: out += "]"; break;
      case Reader::PAIR: out += token.Name + "="s + Whole(token) + " " + TYPES[token.ValueType]; break;
      case Reader::ELEMENT: out += "="s + Whole(token) + " " + TYPES[token.ValueType]; break;
    }
    out += "\n";
  }
  return out + "! endless";
}

std::string DumpText(const std::string& document) {
  ScriptedSource source({document});
  Reader reader(&source);
  return Dump(reader);
}

struct Case {
  const char* name;
  std::string document;
  std::string tokens;
};

class JSONReaderDocuments : public ::testing::TestWithParam<Case> {};

TEST_P(JSONReaderDocuments, GiveTheirTokens) { EXPECT_EQ(DumpText(GetParam().document), GetParam().tokens); }

// Nested(3) gives "[[[]]]": empty arrays only, for the nesting-limit cases.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

INSTANTIATE_TEST_SUITE_P(
    Corpus, JSONReaderDocuments,
    ::testing::Values(
        Case{"EveryKind", R"({"a":"x","n":12,"f":1.5,"b":true,"z":null,"l":[1,"y"]})",
             "{ \na=x STRING\nn=12 INTEGER\nf=1.5 FIXED\nb="s + "Sí"_cp437 +
                 " BOOLEAN\nz= EMPTY\n[ l\n=1 INTEGER\n=y STRING\n]\n}\n! 1000"},
        Case{"Laid out", "{\n\t\"a\": \"x\",\n\t\"l\":\n\t[\n\t\t\"p\", false\n\t],\n\t\"o\":\n\t{\n\t}\n}",
             "{ \na=x STRING\n[ l\n=p STRING\n=No BOOLEAN\n]\n{ o\n}\n}\n! 1000"},
        Case{"ObjectsInArraysHaveNoName", R"([{"a":1},[2]])", "[ \n{ \na=1 INTEGER\n}\n[ \n=2 INTEGER\n]\n]\n! 1000"},
        Case{"EmptyObject", "{}", "{ \n}\n! 1000"},
        Case{"EmptyObjectThenBlanks", "{ } \n", "{ \n}\n! 1000"},
        Case{"EmptyArray", "[]", "[ \n]\n! 1000"},
        Case{"NumbersEndAtClosings", "[1,-2.5,.5,007]", "[ \n=1 INTEGER\n=-2.5 FIXED\n=.5 FIXED\n=007 INTEGER\n]\n! 1000"},
        Case{"AllBitsSet", "[4294967295,18446744073709551615]",
             "[ \n=4294967295 INTEGER\n=18446744073709551615 INTEGER\n]\n! 1000"},
        Case{"Escapes", R"(["a\tb\nc\rd\be\ff\/\"\\\u0041\u00e9"])", "[ \n=a\tb\nc\rd\be\ff/\"\\A"s + "é"_cp437 + " STRING\n]\n! 1000"},
        Case{"EscapedName", R"({"a\"b":1})", "{ \na\"b=1 INTEGER\n}\n! 1000"},
        Case{"UTF8Text", "[\"añ€\"]", "[ \n=a"s + "ñ"_cp437 + "??? STRING\n]\n! 1000"},
        Case{"TrailingCommaInArray", "[1,]", "[ \n=1 INTEGER\n]\n! 1000"},
        Case{"TrailingCommaInObject", R"({"a":1,})", "{ \na=1 INTEGER\n}\n! 1000"},
        Case{"TopLevelText", "\"x\" ", "=x STRING\n! 1000"},
        Case{"ThirtyLevels", Nested(30), [] {
               // Thirty levels pass: thirty unnamed opens, then thirty closes.
               std::string s;
               for (int i = 0; i < 30; ++i) s += "[ \n";
               for (int i = 0; i < 30; ++i) s += "]\n";
               return s + "! 1000";
             }()},
        // Failures
        Case{"Empty", "", "! 1002"},
        Case{"OnlyBlanks", "  \n ", "! 1000"},
        Case{"Exponent", R"({"a":1e5})", "{ \n! 1001 "s + "Esperando número llega 'e'"_cp437},
        Case{"MissingColon", R"({"a" 1})", "{ \n! 1001 Esperando ':' llega '1'"},
        Case{"ArrayClosedAsObject", "[1}", "[ \n=1 INTEGER\n! 1001 Cierre de objeto inesperado"},
        Case{"ObjectClosedAsArray", "{\"a\":1]", "{ \na=1 INTEGER\n! 1001 Cierre de array inesperado"},
        Case{"BraceAfterTheDocument", R"({"a":1}})", "{ \na=1 INTEGER\n}\n! 1001 Cierre de objeto inesperado"},
        Case{"BraceAfterEmptyObject", "{}}", "{ \n}\n! 1001 Cierre de objeto inesperado"},
        Case{"BracketAfterEmptyArray", "[]]", "[ \n]\n! 1001 Cierre de array inesperado"},
        Case{"LoneClosingBrace", "}", "! 1001 Cierre de objeto inesperado"},
        Case{"TextAfterTheDocument", "{} x", "{ \n}\n! 1001 "s + "Esperando separación llega 'x'"_cp437},
        Case{"SecondDocument", "{}{}", "{ \n}\n! 1001 "s + "Esperando separación llega '{'"_cp437},
        Case{"CommaAtTopLevel", "\"x\",\"y\"", "=x STRING\n! 1001 "s + "Separación fuera de objeto o array"_cp437},
        Case{"PairWithoutValue", R"({"a":})", "{ \n! 1001 Esperando tipo llega '}'"},
        Case{"NameWithoutQuotes", "{a:1}", "{ \n! 1001 Esperando nombre de objeto llega 'a'"},
        Case{"UnquotedText", "[x]", "[ \n! 1001 Esperando tipo llega 'x'"},
        Case{"BadLiteral", "[tru]", "[ \n! 1001 Error esperando 'true'"},
        Case{"BadFalse", "[fals]", "[ \n! 1001 Error esperando 'false'"},
        Case{"BadNull", "[nil]", "[ \n! 1001 Error esperando 'null'"},
        Case{"LiteralCutShort", "[nul", "[ \n! 1000"},
        Case{"MissingComma", "[1 2]", "[ \n=1 INTEGER\n! 1001 "s + "Esperando separación llega '2'"_cp437},
        Case{"TwoPoints", "[1.2.3]", "[ \n! 1001 "s + "Esperando número llega '.'"_cp437},
        Case{"BareMinus", "[-]", "[ \n! 1001 "s + "Esperando número llega ']'"_cp437},
        Case{"DoubleMinus", "[--1]", "[ \n! 1001 "s + "Esperando número llega '-'"_cp437},
        Case{"PlusSign", "[+1]", "[ \n! 1001 Esperando tipo llega '+'"},
        Case{"UnicodeAboveLatin1", R"(["\u20ac"])", "[ \n! 1001 Caracter unicode U+20AC no soportado"},
        Case{"UnicodeNul", R"(["a\u0000b"])", "[ \n! 1001 Caracter unicode U+0000 no soportado"},
        Case{"UnicodeTooShort", R"(["\u12"])", "[ \n! 1001 "s + "Caracteres unicode en formato erróneo"_cp437},
        Case{"UnicodeNotHex", R"(["\u12g4"])", "[ \n! 1001 "s + "Caracteres unicode en formato erróneo"_cp437},
        Case{"UnicodeAtTheEnd", R"(["\u12)", "[ \n! 1001 "s + "Caracteres unicode en formato erróneo"_cp437},
        Case{"ThirtyOneLevels", Nested(31), [] {
               // The first thirty brackets still give their tokens; the thirty-first is refused.
               std::string s;
               for (int i = 0; i < 30; ++i) s += "[ \n";
               return s + "! 1001 " + "Más de 30 niveles de anidamiento"_cp437;
             }()},
        Case{"CutInsideText", R"({"a":"x)", "{ \n! 1000"},
        Case{"CutInsideObject", R"({"a":1,)", "{ \na=1 INTEGER\n! 1000"},
        Case{"NumberCannotEndTheInput", "[1", "[ \n! 1000"},
        Case{"NulEndsTheInput", "[\"a\0b\"]"s, "[ \n! 1000"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // gtest takes only letters, digits and underscores in test names, so the space in "Laid out"
      // becomes "_".
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// The name of exactly 100 characters is taken, and the values of 3000 and 70000 characters must
// come through whole across the reader's buffer refills.
TEST(JSONReaderLimits, ValuesPassWholeAndLongNamesFailNamingThemselves) {
  // Plain runs, escapes and two-byte characters, across many buffer refills.
  for (std::size_t n : {3000u, 70000u}) {
    // Each pass adds one chunk to the JSON source and the decoded form of that chunk to local.
    // Local grows by 11 bytes a pass: "value " is 6, then é, newline, quote, é and a space. For n
    // = 3000 the loop runs 273 times and stops at 3003 bytes.
    std::string document, local;
    while (local.size() < n) {
      document += "value \\u00e9\\n\\\"é ";
      local += "value "s + "é"_cp437 + "\n\"" + "é"_cp437 + " ";
    }
    const std::string name(100, 'n');
    EXPECT_EQ(DumpText("{\"" + name + "\":\"" + document + "\"}"), "{ \n" + name + "=" + local + " STRING\n}\n! 1000")
        << n;
  }
  // The refusal quotes the first 100 characters of the name followed by "...".
  const std::string tooLong =
      "! 1001 "s + "Nombre de más de 100 caracteres: \""_cp437 + std::string(100, 'n') + "...\"";
  EXPECT_EQ(DumpText("{\"" + std::string(101, 'n') + "\":1}"), "{ \n" + tooLong);
  // An escape that would pass the limit fails the same way.
  EXPECT_EQ(DumpText("{\"" + std::string(100, 'n') + "\\t\":1}"), "{ \n" + tooLong);
}

// A reader used on after a refused name goes on from the character refused, however the input
// came in reads.
TEST(JSONReaderLimits, ReadingOnAfterALongNameDoesNotDependOnTheReads) {
  const std::string document = "{\"" + std::string(150, 'n') + "\":1, \"a\":2}";
  // Collects five GetToken results as name=value or the error number. Value is read as a C string
  // here, so it ends at its first NUL.
  auto readOn = [](std::deque<std::string> pieces) {
    ScriptedSource source(std::move(pieces));
    Reader reader(&source);
    std::string out;
    Reader::Token token;
    for (int i = 0; i < 5; ++i)
      out += reader.GetToken(token) ? token.Name + "="s + token.Value + ";"
                                    : "! " + std::to_string(Sorn::Error::GetLastError().Error) + ";";
    return out;
  };
  const std::string whole = readOn({document});
  // Each cut splits the input into pieces of that size. With 101, the first piece is the brace,
  // the quote and 99 n's, so it ends one character before the limit is reached. Every split must
  // give the same five results as the whole input.
  for (std::size_t cut : {1u, 7u, 60u, 101u}) {
    std::deque<std::string> pieces;
    for (std::size_t at = 0; at < document.size(); at += cut) pieces.push_back(document.substr(at, cut));
    EXPECT_EQ(whole, readOn(std::move(pieces))) << cut;
  }
}

TEST(JSONReaderEncoding, EscapesFollowTheTargetSet) {
  struct Case {
    Sorn::ASCII::Charsets target;
    std::string value;
  } const cases[] = {{Sorn::ASCII::CP437, "é"_cp437},
                     {Sorn::ASCII::UTF8, "é"},
                     {Sorn::ASCII::LATIN1, "\xE9"},
                     {Sorn::ASCII::NO_CHARSET, "?"}};
  for (const Case& c : cases) {
    ScriptedSource source({R"(["\u00e9A"])"});
    Sorn::Driver::EncodedCharReaderFromGeneric decoder(&source, Sorn::ASCII::LATIN1, c.target,
                                                       Sorn::ASCII::XML_ENTITIES);
    Reader reader(&decoder);
    EXPECT_EQ(decoder.GetCharsetFrom(), Sorn::ASCII::UTF8);
    EXPECT_EQ(decoder.GetEntities(), Sorn::ASCII::NO_ENTITIES);
    EXPECT_EQ(Dump(reader), "[ \n=" + c.value + "A STRING\n]\n! 1000") << c.target;
  }
}

// \u0000 gives a NUL byte inside a value, whole, once the reader is asked to keep it; a name
// never holds one.
TEST(JSONReaderEncoding, NulInAValueOnlyWhenKept) {
  const std::string refused = "! 1001 Caracter unicode U+0000 no soportado";
  // The NUL is refused without KeepNul; with it, it stays in a pair and in an element, but a name
  // holding one is still refused.
  const struct {
    bool keep;
    std::string document;
    std::string tokens;
  } cases[] = {
      {false, R"({"a":"x\u0000y"})", "{ \n" + refused},
      {true, R"({"a":"x\u0000y","l":["\u0000"]})", "{ \na=x\0y STRING\n[ l\n=\0 STRING\n]\n}\n! 1000"s},
      {true, R"({"a\u0000":1})", "{ \n" + refused},
  };
  for (const auto& c : cases) {
    ScriptedSource source({c.document});
    Reader reader(&source);
    reader.KeepNul(c.keep);
    EXPECT_EQ(Dump(reader), c.tokens) << c.document;
  }
}

// The first source gives a whole document and then a second one as its next piece.
TEST(JSONReaderState, EndOfDataIsFinalAndResetStartsOver) {
  ScriptedSource source({"{\"a\":1} ", "[2]"});
  Reader reader(&source);
  Reader::Token token;
  EXPECT_FALSE(reader.IsComplete());
  ASSERT_TRUE(reader.GetToken(token));
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_FALSE(reader.IsComplete());
  // After the open and the pair, one object is still open.
  EXPECT_EQ(reader.GetDepth(), 1u);
  ASSERT_TRUE(reader.GetToken(token));
  EXPECT_EQ(token.Type, Reader::CLOSE_OBJECT);
  EXPECT_TRUE(reader.IsComplete());

  // The next piece of input is read as trailing text and refused; a new document needs Reset.
  EXPECT_FALSE(reader.GetToken(token));
  // Reaching this error shows the reader took "[2]" as trailing text, not as a new document.
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::JSON_SYNTAX_ERROR);

  ScriptedSource second({"{}"});
  Reader again(&second);
  ASSERT_TRUE(again.GetToken(token));
  ASSERT_TRUE(again.GetToken(token));
  EXPECT_FALSE(again.GetToken(token));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::JSON_EOF);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "bool Sorn::JSON::Reader::Parse(Sorn::JSON::Reader::Token&)");
  // Counts the reads so far; the failing call below must not ask the source for more.
  const unsigned reads = second.Reads;
  EXPECT_FALSE(again.GetToken(token));  // at the end of the data nothing more is read
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::JSON_EOF);
  EXPECT_EQ(second.Reads, reads);

  // Reset lets the same reader and source begin a fresh document from the newly added piece.
  second.Add("[3]");
  again.Reset();
  EXPECT_EQ(Dump(again), "[ \n=3 INTEGER\n]\n! 1000");
}

}  // namespace
