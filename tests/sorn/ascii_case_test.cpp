// The ASCII case helpers: A to Z fold, every other byte (the local set's letters above 127 too)
// compares exactly, as unsigned.
#include <sorn/ascii_case.h>

#include <string>

#include <gtest/gtest.h>

#include <sorn/cp437.h>

namespace {

using namespace Sorn::ASCII;

// Names of the command model are compared while the tables are built.
static_assert(EqualIgnoringCase("ConsultarEstado", "CONSULTARestado"));
static_assert(!EqualIgnoringCase("ConsultarEstado", "ConsultarEstad"));

TEST(AsciiCase, Letters) {
  const struct {
    char In, Lower, Upper;
  } cases[] = {
      {'A', 'a', 'A'}, {'Z', 'z', 'Z'}, {'a', 'a', 'A'}, {'z', 'z', 'Z'},
      {'@', '@', '@'}, {'[', '[', '['}, {'`', '`', '`'}, {'{', '{', '{'},  // the neighbours of the letters
      {'0', '0', '0'}, {'\0', '\0', '\0'}, {'\x7f', '\x7f', '\x7f'},
      {"ñ"_cp437[0], "ñ"_cp437[0], "ñ"_cp437[0]}, {"Ñ"_cp437[0], "Ñ"_cp437[0], "Ñ"_cp437[0]},
      {"á"_cp437[0], "á"_cp437[0], "á"_cp437[0]}, {'\xc1', '\xc1', '\xc1'}, {'\xe1', '\xe1', '\xe1'},
      {'\xff', '\xff', '\xff'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.In)));
    EXPECT_EQ(c.Lower, LowerCase(c.In));
    EXPECT_EQ(c.Upper, UpperCase(c.In));
  }
  EXPECT_EQ("abc xyz 09_@[\xa4\xa5\xc1", LowerCase(std::string("AbC XyZ 09_@[\xa4\xa5\xc1")));
  EXPECT_EQ("", LowerCase(std::string()));
}

TEST(AsciiCase, Comparisons) {
  const struct {
    const char* A;
    const char* B;
    int Order;    // sign of CompareIgnoringCase(A, B)
    bool Prefix;  // B starts A
  } cases[] = {
      {"", "", 0, true},
      {"a", "", 1, true},
      {"", "a", -1, false},
      {"ConsultarEstado", "consultarESTADO", 0, true},
      {"ConsultarEstado", "Consultar", 1, true},
      {"HTTP/1.1 200 OK", "http", 1, true},
      {"htt", "HTTP", -1, false},
      // Folded to lower case, so '_' (0x5F) sorts before every letter, as strcasecmp sorts it.
      {"_", "A", -1, false},
      {"Z", "_", 1, false},
      {"a", "B", -1, false},
      // Bytes above 127 by their unsigned value, without case.
      {"\xa4", "\xa5", -1, false},  // ñ and Ñ of the local set
      {"a\xa4", "A\xa4", 0, true},
      {"\xe1", "\xc1", 1, false},   // á and Á of Latin-1
      {"\x80", "z", 1, false},
      {"a\xff", "A", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " | " + c.B);
    const int order = CompareIgnoringCase(c.A, c.B);
    EXPECT_EQ(c.Order, (order > 0) - (order < 0));
    const int reverse = CompareIgnoringCase(c.B, c.A);
    EXPECT_EQ(-c.Order, (reverse > 0) - (reverse < 0));
    EXPECT_EQ(c.Order == 0, EqualIgnoringCase(c.A, c.B));
    EXPECT_EQ(c.Prefix, StartsWithIgnoringCase(c.A, c.B));
  }
}

}  // namespace
