/*
 * Checks the JSON writer against a memory sink. It covers the tabbed default layout and the
 * compressed one, the escaping and formatting of each value type, and the refusal of calls that
 * would break the structure. It also checks when text reaches the sink, and that output stays
 * UTF-8 through an encoded writer. Each test drives a Writer with open, pair, element and close
 * calls and compares Sink.Data with the exact text.
 */
#include <sorn/json.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include "support/memory_drivers.h"

using namespace std::string_literals;
using Sorn::JSON::Writer;
using TestSupport::ScriptedSource;
using TestSupport::Sink;

namespace {

// A text pair, a number pair, an array of two texts and an empty object.
void WriteSample(Writer& writer) {
  // ASSERTs inside this void helper return only from the helper; the caller goes on, and its check
  // of the text then fails too.
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.Pair("a", "x"));
  ASSERT_TRUE(writer.Pair("b", std::int32_t{5}));
  ASSERT_TRUE(writer.OpenArray("l"));
  ASSERT_TRUE(writer.Element("p"));
  ASSERT_TRUE(writer.Element("q"));
  ASSERT_TRUE(writer.CloseArray());
  ASSERT_TRUE(writer.OpenObject("o"));
  ASSERT_TRUE(writer.CloseObject());
  ASSERT_TRUE(writer.CloseObject());
}

TEST(JSONWriterLayout, DefaultAndCompressed) {
  Sink sink;
  Writer writer(&sink);
  WriteSample(writer);
  // By default each level is one tab deep. A name is followed by ": " for a value, or by a line
  // break when a container opens. Elements of an array share one line, joined by ", ".
  EXPECT_EQ(sink.Data, "{\n\t\"a\": \"x\",\n\t\"b\": 5,\n\t\"l\":\n\t[\n\t\t\"p\", \"q\"\n\t],\n\t\"o\":\n\t{\n\t}\n}");

  Sink compact;
  Writer compressed(&compact);
  // The call returns false when turning compression on here and when turning it off in
  // TabsStopAtThirty, so its result is not a success flag.
  EXPECT_FALSE(compressed.SetWhitespaceCompression(true));
  WriteSample(compressed);
  EXPECT_EQ(compact.Data, R"({"a":"x","b":5,"l":["p","q"],"o":{}})");
}

TEST(JSONWriterLayout, ArraysOfNumbersAndObjects) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.OpenArray());
  ASSERT_TRUE(writer.Element(std::uint32_t{1}));
  ASSERT_TRUE(writer.Element(std::uint32_t{2}));
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.Pair("k", true));
  ASSERT_TRUE(writer.CloseObject());
  ASSERT_TRUE(writer.Element("t"));
  ASSERT_TRUE(writer.CloseArray());
  // An unnamed top-level array starts with a line break, and its numbers stay on the opening line.
  // The object goes on its own indented line, and the element after it follows "}, " on that same
  // line.
  EXPECT_EQ(sink.Data, "\n[1, 2,\n\t{\n\t\t\"k\": true\n\t}, \"t\"\n]");
}

// The writer takes 32 nested arrays, where the reader refuses a 31st level, but indentation stops
// at 30 tabs: the element sits after exactly 30, and no run of 31 appears.
TEST(JSONWriterLayout, TabsStopAtThirty) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.SetWhitespaceCompression(false) == false);
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(writer.OpenArray());
  ASSERT_TRUE(writer.Element("x"));
  EXPECT_EQ(writer.GetNesting(), 32u);
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(writer.CloseArray());
  const std::string inner = "\n" + std::string(30, '\t') + "\"x\"";
  EXPECT_NE(sink.Data.find(inner), std::string::npos);
  EXPECT_EQ(sink.Data.find(std::string(31, '\t')), std::string::npos);
}

// The write callback returns the combined result of its writer calls.
struct ValueCase {
  const char* name;
  bool (*write)(Writer&);
  std::string text;  // as written inside the array
};

class JSONWriterValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(JSONWriterValues, AreWrittenAsValidJSON) {
  Sink sink;
  Writer writer(&sink);
  writer.SetWhitespaceCompression(true);
  ASSERT_TRUE(writer.OpenArray());
  ASSERT_TRUE(GetParam().write(writer));
  ASSERT_TRUE(writer.CloseArray());
  EXPECT_EQ(sink.Data, "[" + GetParam().text + "]");

  Sink pairs;
  Writer pairWriter(&pairs);
  pairWriter.SetWhitespaceCompression(true);
  ASSERT_TRUE(pairWriter.OpenObject());
  ASSERT_TRUE(pairWriter.Pair("k", "v"));
  ASSERT_TRUE(pairWriter.CloseObject());
  EXPECT_EQ(pairs.Data, R"({"k":"v"})");
}

// Starts from zero at precision prec and parses text. A text that is no number, such as "-" in
// InvalidFixed, is written as the quoted "-".
Sorn::Types::fixed Fixed(const char* text, unsigned prec) {
  Sorn::Types::fixed f(std::int64_t{0}, prec);
  f.FromString(text);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JSONWriterValues,
    ::testing::Values(
        ValueCase{"Text", [](Writer& w) { return w.Element("a\"b\\c/d"); }, R"("a\"b\\c/d")"},
        ValueCase{"ControlCharacters", [](Writer& w) { return w.Element("\n\t\r\b\f\x01\x1F\x7F"); },
                  "\"\\n\\t\\r\\b\\f\\u0001\\u001F\x7F\""},
        ValueCase{"LocalLetters", [](Writer& w) { return w.Element("añÜ"_cp437); }, "\"añÜ\""},
        ValueCase{"NullText", [](Writer& w) { return w.Element(static_cast<const char*>(nullptr)); }, "null"},
        ValueCase{"Int8", [](Writer& w) { return w.Element(std::int8_t{-5}); }, "-5"},
        ValueCase{"Uint8", [](Writer& w) { return w.Element(std::uint8_t{200}); }, "200"},
        ValueCase{"Int16", [](Writer& w) { return w.Element(std::int16_t{-32768}); }, "-32768"},
        ValueCase{"Uint16", [](Writer& w) { return w.Element(std::uint16_t{65535}); }, "65535"},
        ValueCase{"Uint32AllBits", [](Writer& w) { return w.Element(std::uint32_t{0xFFFFFFFFu}); }, "4294967295"},
        ValueCase{"Uint64AllBits", [](Writer& w) { return w.Element(~std::uint64_t{0}); }, "18446744073709551615"},
        ValueCase{"Int64Lowest", [](Writer& w) { return w.Element(INT64_MIN); }, "-9223372036854775808"},
        ValueCase{"Int32", [](Writer& w) { return w.Element(std::int32_t{-7}); }, "-7"},
        ValueCase{"Bools", [](Writer& w) { return w.Element(true) && w.Element(false); }, "true,false"},
        ValueCase{"ValidFixed", [](Writer& w) { return w.Element(Fixed("12.50", 2)); }, "12.5"},
        ValueCase{"InvalidFixed", [](Writer& w) { return w.Element(Fixed("-", 2)); }, "\"-\""},
        ValueCase{"BigNumber", [](Writer& w) { return w.Element(Sorn::Types::big_number(1234L, 2)); }, "12.34"},
        ValueCase{"HugeNumber",
                  [](Writer& w) {
                    Sorn::Types::huge_number h;
                    h.FromString("-4.5", 18);
                    return w.Element(h);
                  },
                  "-4.5"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST(JSONWriterValues, PairsOfEveryKind) {
  Sink sink;
  Writer writer(&sink);
  writer.SetWhitespaceCompression(true);
  // An invalidated number is written as the text "-", as is the unparsed fixed.
  Sorn::Types::big_number invalid;
  invalid.invalidate();
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.Pair("s", "t\"x"));
  ASSERT_TRUE(writer.Pair("n", static_cast<const char*>(nullptr)));
  ASSERT_TRUE(writer.Pair("w", std::string_view("a\0b\"", 4)));
  ASSERT_TRUE(writer.Pair("u", std::uint64_t{18446744073709551615u}));
  ASSERT_TRUE(writer.Pair("i", std::int16_t{-3}));
  ASSERT_TRUE(writer.Pair("b", false));
  ASSERT_TRUE(writer.Pair("f", Fixed("0.5", 9)));
  ASSERT_TRUE(writer.Pair("x", invalid));
  ASSERT_TRUE(writer.Pair("quo\"te\n", std::uint8_t{1}));
  ASSERT_TRUE(writer.CloseObject());
  EXPECT_EQ(sink.Data,
            R"({"s":"t\"x","n":null,"w":"a\u0000b\"","u":18446744073709551615,"i":-3,"b":false,"f":0.5,)"
            R"("x":"-","quo\"te\n":1})");
}

TEST(JSONWriterStructure, CallsThatWouldBreakTheDocumentFail) {
  Sink sink;
  Writer writer(&sink);
  writer.SetWhitespaceCompression(true);
  // Each refused call must set IO_PARAM_ERROR; the final text shows that none of them wrote
  // anything.
  auto refused = [&](bool result) {
    EXPECT_FALSE(result);
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_PARAM_ERROR);
  };
  refused(writer.CloseObject());
  refused(writer.CloseArray());
  refused(writer.Pair("a", "b"));
  refused(writer.Element("b"));
  // Inside an object, elements and array closes are refused, and so are containers and pairs with
  // no name; inside an array, pairs and object closes are refused.
  ASSERT_TRUE(writer.OpenObject());
  refused(writer.Element("b"));
  refused(writer.CloseArray());
  refused(writer.OpenObject(nullptr));
  refused(writer.OpenArray(nullptr));
  refused(writer.Pair(nullptr, "b"));
  ASSERT_TRUE(writer.OpenArray("l"));
  refused(writer.Pair("a", "b"));
  refused(writer.CloseObject());
  ASSERT_TRUE(writer.CloseArray());
  ASSERT_TRUE(writer.CloseObject());
  refused(writer.CloseObject());
  EXPECT_EQ(sink.Data, R"({"l":[]})");

  // The next document starts afresh.
  ASSERT_TRUE(writer.OpenArray());
  ASSERT_TRUE(writer.CloseArray());
  EXPECT_EQ(sink.Data, R"({"l":[]}[])");
}

TEST(JSONWriterStructure, FlushedWhenTheOutermostContainerCloses) {
  Sink sink;
  Writer writer(&sink);
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.Pair("a", "1"));
  EXPECT_EQ(sink.Data, "");
  writer.Reset();  // abandoned: nothing more is written
  // Reset clears the nesting but keeps the text already held, which reaches the sink at the next
  // flush, with no close added.
  EXPECT_EQ(writer.GetNesting(), 0u);
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.CloseObject());
  EXPECT_EQ(sink.Data, "{\n\t\"a\": \"1\"{\n}");  // the abandoned text went out with this flush
}

TEST(JSONWriterStructure, OutputIsUTF8ThroughAnyEncodedWriter) {
  Sink sink;
  // Set up to turn CP437 into Latin-1 with XML entities; yet the Writer reports UTF-8, "ñ" and "é"
  // arrive as UTF-8 bytes, and '<' and '&' pass with no entity.
  Sorn::Driver::EncodedStringWriterFromGeneric target(&sink, Sorn::ASCII::CP437, Sorn::ASCII::LATIN1,
                                                      Sorn::ASCII::XML_ENTITIES);
  Writer writer(&target);
  EXPECT_EQ(writer.GetEncoding(), Sorn::ASCII::UTF8);
  writer.SetWhitespaceCompression(true);
  ASSERT_TRUE(writer.OpenObject());
  ASSERT_TRUE(writer.Pair("ñ<"_cp437, "é&\""_cp437));
  ASSERT_TRUE(writer.CloseObject());
  EXPECT_EQ(sink.Data, "{\"ñ<\":\"é&\\\"\"}");
}

}  // namespace
