// The key filters of the program's prompts: which typed character each lets through after a given
// line, and what they answer to the special keys.
#include <vexa_test/key_filters.h>

#include <string>

#include <gtest/gtest.h>

namespace {

namespace C = Sorn::Console;
using Filter = C::SpecialKeyHandler;

struct Named {
  const char* name;
  Filter filter;
};
const Named Filters[] = {{"Integer", VexaTest::IntegerKeyHandler},
                         {"Double", VexaTest::DoubleKeyHandler},
                         {"Date", VexaTest::DateKeyHandler},
                         {"LongDate", VexaTest::LongDateKeyHandler},
                         {"Time", VexaTest::TimeKeyHandler}};

// The typed keys after the line that a filter lets through; every other key it drops.
struct Case {
  Filter filter;
  std::string line;
  std::string accepted;
  std::string refused;
};

const std::string DIGITS = "0123456789";

const Case Cases[] = {
    // Digits only, without a limit.
    {VexaTest::IntegerKeyHandler, "", DIGITS, "-.,a +"},
    {VexaTest::IntegerKeyHandler, "12345678901234567890", DIGITS, "-."},
    // A minus first; one point, while the line holds none (a comma does not count).
    {VexaTest::DoubleKeyHandler, "", DIGITS + "-.,", "a e+"},
    {VexaTest::DoubleKeyHandler, "1", DIGITS + ".,", "-a"},
    {VexaTest::DoubleKeyHandler, "1.5", DIGITS, ".,-"},
    {VexaTest::DoubleKeyHandler, "1,5", DIGITS + ".,", "-"},
    {VexaTest::DoubleKeyHandler, "-", DIGITS + ".", "-"},
    // AAMMDD: the month complete at the fourth digit, the date at the sixth, year 2000 + AA.
    {VexaTest::DateKeyHandler, "", DIGITS, "/-a"},
    {VexaTest::DateKeyHandler, "241", "012", "3456789"},
    {VexaTest::DateKeyHandler, "240", "123456789", "0"},
    {VexaTest::DateKeyHandler, "24022", DIGITS, ""},
    {VexaTest::DateKeyHandler, "23022", "012345678", "9"},
    {VexaTest::DateKeyHandler, "23023", "", DIGITS},
    {VexaTest::DateKeyHandler, "24123", "01", "23456789"},
    {VexaTest::DateKeyHandler, "240229", "", DIGITS},
    // AAAAMMDD: the month at the sixth digit, the date at the eighth; years 1900 to 2100.
    {VexaTest::LongDateKeyHandler, "20241", "012", "3456789"},
    {VexaTest::LongDateKeyHandler, "2024022", "0123456789", ""},
    {VexaTest::LongDateKeyHandler, "2023022", "012345678", "9"},
    {VexaTest::LongDateKeyHandler, "2024020", "123456789", "0"},
    {VexaTest::LongDateKeyHandler, "1899123", "", DIGITS},
    {VexaTest::LongDateKeyHandler, "2100123", "01", "23456789"},
    {VexaTest::LongDateKeyHandler, "20240229", "", DIGITS},
    // HHMMSS: hours to 23, minutes and seconds to 59.
    {VexaTest::TimeKeyHandler, "", DIGITS, ":a"},
    {VexaTest::TimeKeyHandler, "2", "0123", "456789"},
    {VexaTest::TimeKeyHandler, "9", "", DIGITS},
    {VexaTest::TimeKeyHandler, "236", "", DIGITS},
    {VexaTest::TimeKeyHandler, "2359", DIGITS, ":"},
    {VexaTest::TimeKeyHandler, "23595", DIGITS, ""},
    {VexaTest::TimeKeyHandler, "235959", "", DIGITS},
};

const char* NameOf(Filter f) {
  for (const Named& n : Filters)
    if (n.filter == f) return n.name;
  return "?";
}

TEST(KeyFilters, TypedCharactersByTheLineBefore) {
  for (const Case& c : Cases) {
    for (const auto& [keys, answer] : {std::pair{c.accepted, C::Unchanged}, std::pair{c.refused, C::Discard}}) {
      for (char key : keys) {
        std::string line = c.line;
        EXPECT_EQ(answer, c.filter(C::REGULAR_KEY, key, "Fecha: ", line))
            << NameOf(c.filter) << " after \"" << c.line << "\": '" << key << "'";
        EXPECT_EQ(c.line, line) << "a filter never changes the line";
      }
    }
  }
}

// Escape leaves the line; every other special key is the editor's, whatever the line holds.
TEST(KeyFilters, SpecialKeys) {
  for (const Named& n : Filters) {
    for (const char* text : {"", "12:", "235959"}) {
      for (int k = C::ENTER; k <= C::BREAK; ++k) {
        const C::KeyClass key = static_cast<C::KeyClass>(k);
        std::string line = text;
        EXPECT_EQ(key == C::ESCAPE ? C::Abort : C::Unchanged, n.filter(key, 'x', "", line))
            << n.name << " key " << k << " after \"" << text << "\"";
        EXPECT_EQ(text, line);
      }
    }
  }
}

}  // namespace
