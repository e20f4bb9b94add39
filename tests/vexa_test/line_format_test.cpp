// The command line and the answers line: each writer beside its reader, as a table of round trips.
#include <vexa_test/line_format.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vexa/data_container.h>

namespace {

using namespace std::string_literals;
using VexaTest::FS;

const std::string S(1, FS);

Vexa::TrelkDataContainer Container(std::uint8_t code, const std::vector<std::string>& fields) {
  Vexa::TrelkDataContainer c(code);
  for (const std::string& f : fields) c.SetWholeField(c.GetNumberOfFields(), f);
  return c;
}

std::vector<std::string> FieldsOf(const Vexa::TrelkDataContainer& c) {
  std::vector<std::string> fields;
  for (unsigned i = 0; i < c.GetNumberOfFields(); ++i) fields.emplace_back(c.GetWholeField(i));
  return fields;
}

TEST(CommandLine, RoundTrips) {
  const struct {
    std::uint8_t Code;
    std::vector<std::string> Fields;
    std::string Line;
  } cases[] = {
      {0x2A, {}, "*"},
      {0x2A, {"a", ""}, "*" + S + "a" + S},
      {0x2A, {"", "", "x"}, "*" + S + S + S + "x"},
      {0xA1, {"Impresi\xa2n"}, "\xa1" + S + "Impresi\xa2n"},
      {0x43, {std::string(1500, 'x')}, "C" + S + std::string(1500, 'x')},
      // Fields of any length, whole.
      {0x41, {"", std::string(3000, 't')}, "A" + S + S + std::string(3000, 't')},
      {0x41, {"", std::string(70000, 't'), "0"}, "A" + S + S + std::string(70000, 't') + S + "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line.substr(0, 20));
    EXPECT_EQ(c.Line, VexaTest::ToString(Container(c.Code, c.Fields)));
    Vexa::TrelkDataContainer back(0);
    ASSERT_TRUE(VexaTest::FromString(c.Line, back));
    EXPECT_EQ(c.Code, back.Command);
    EXPECT_EQ(c.Fields, FieldsOf(back));
  }
}

TEST(CommandLine, ReadsWhatNoWriterWrites) {
  const struct {
    std::string Line;
    std::uint8_t Code;
    std::vector<std::string> Fields;
  } cases[] = {
      {"*abc", 0x2A, {}},                 // the rest of the first piece is ignored
      {"*abc" + S + "f", 0x2A, {"f"}},
      {S + "a", 0, {"a"}},                // no code byte
      {S, 0, {""}},
  };
  for (const auto& c : cases) {
    Vexa::TrelkDataContainer back(0x7F);
    ASSERT_TRUE(VexaTest::FromString(c.Line, back));
    EXPECT_EQ(c.Code, back.Command) << c.Line;
    EXPECT_EQ(c.Fields, FieldsOf(back)) << c.Line;
  }
  Vexa::TrelkDataContainer none(0x7F);
  EXPECT_FALSE(VexaTest::FromString("", none));
}

TEST(AnswerLine, RoundTrips) {
  const struct {
    std::uint8_t Code;
    std::uint16_t Printer, Fiscal;
    std::vector<std::string> Fields;
    std::string Line;
  } cases[] = {
      {0x2A, 0x0A00, 0x1000, {}, "*" + S + "0A00" + S + "1000"},
      {0x43, 0x0000, 0xFFFF, {"", "7"}, "C" + S + "0000" + S + "FFFF" + S + S + "7"},
      // Fields in their protocol form: the auxiliary status word of the status answer as hexadecimal.
      {0x2A, 0, 0, {"ModoEntrenamiento"}, "*" + S + "0000" + S + "0000" + S + "0010"},
      // Codes above 0x7F are bytes like any other.
      {0xA1, 0x0001, 0x0000, {"x"}, "\xa1" + S + "0001" + S + "0000" + S + "x"},
      // A line end or FS inside a field would split the line or shift the fields after it.
      {0x43, 0, 0, {"a\rb\nc", "d" + S + "e", "f"}, "C" + S + "0000" + S + "0000" + S + "a b c" + S + "d e" + S + "f"},
      // A NUL byte stays where it is; a value holding one is no value of its type, so the status
      // answer's bit field and enumeration keep theirs as they stand.
      {0x43, 0, 0, {"a\0b"s}, "C" + S + "0000" + S + "0000" + S + "a\0b"s},
      {0x2A, 0, 0, {"00\0" "10"s, "2\0"s}, "*" + S + "0000" + S + "0000" + S + "00\0" "10"s + S + "2\0"s},
      // Fields of any length, whole: a download block.
      {0xA7, 0, 0, {"1", std::string(3000, 'b')}, "\xa7" + S + "0000" + S + "0000" + S + "1" + S + std::string(3000, 'b')},
      {0xA7, 0, 0, {"1", std::string(70000, 'b')}, "\xa7" + S + "0000" + S + "0000" + S + "1" + S + std::string(70000, 'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line.substr(0, 40));
    std::string line = "old contents";
    EXPECT_TRUE(VexaTest::ToAnswerLine(Container(c.Code, c.Fields), c.Printer, c.Fiscal, line));
    EXPECT_EQ(c.Line, line);
    Vexa::TrelkDataContainer back(0);
    std::uint16_t printer = 1;
    std::uint16_t fiscal = 1;
    ASSERT_TRUE(VexaTest::FromAnswerLine(line, back, printer, fiscal));
    EXPECT_EQ(c.Code, back.Command);
    EXPECT_EQ(c.Printer, printer);
    EXPECT_EQ(c.Fiscal, fiscal);
    EXPECT_EQ(c.Fields.size(), back.GetNumberOfFields());
    if (c.Line.find('\0') != std::string::npos) {
      EXPECT_EQ(c.Fields, FieldsOf(back));
    }
    std::string again;
    EXPECT_TRUE(VexaTest::ToAnswerLine(back, printer, fiscal, again));
    EXPECT_EQ(line, again);
  }
}

TEST(AnswerLine, WithoutCodeOrWordsIsRefused) {
  for (const std::string& line : {std::string(), std::string("*"), "*" + S + "0000", S + "0000" + S + "0000"}) {
    Vexa::TrelkDataContainer back(0);
    std::uint16_t printer = 0;
    std::uint16_t fiscal = 0;
    EXPECT_FALSE(VexaTest::FromAnswerLine(line, back, printer, fiscal)) << line;
  }
}

}  // namespace
