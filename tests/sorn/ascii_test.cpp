/*
 * Tests number-to-text conversion and back, text checks, character names, hex dumps, substrings,
 * identifiers, letter case and accents, and the ring of text buffers behind them. Most functions
 * under test return a const char* into a ring obtained through GetBuffer, so each result stays
 * valid only until the ring wraps round; the tests compare a result at once or copy it into a
 * std::string. TextCase pairs a generator with its expected text, so CheckTexts can run each call
 * just before its comparison. The ring tests first request the whole ring, which puts the next
 * request back at its front, so they depend on that order of calls.
 */
#include <sorn/ascii.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace Sorn::ASCII;

// make is a captureless lambda turned into a function pointer; it runs only inside CheckTexts, so
// each result is compared before a later case can reuse its buffer.
struct TextCase {
  const char* (*make)();
  const char* expected;
};

// The index printed is the offset from begin, so "case 3" names the fourth row of the table.
void CheckTexts(const TextCase* begin, const TextCase* end) {
  for (const TextCase* c = begin; c != end; ++c)
    EXPECT_STREQ(c->expected, c->make()) << "case " << (c - begin);
}

// Deduces N from the array, so each test passes its table without a separate count.
template <std::size_t N>
void CheckTexts(const TextCase (&cases)[N]) {
  CheckTexts(cases, cases + N);
}

// The largest unsigned value prints as "-" in decimal and in every padded form, but as FFFFFFFF in
// plain hex. A negative int in hex shows its 32-bit pattern (-1 gives FFFFFFFF), and a padded
// negative counts the sign in the width: -5 at width 4 gives "-005". A width of 0 adds no zeros.
TEST(NumberTexts, Integers) {
  const TextCase cases[] = {
      {[] { return ToString(0u); }, "0"},
      {[] { return ToString(4294967294u); }, "4294967294"},
      {[] { return ToString(4294967295u); }, "-"},
      {[] { return ToString(4294967295u, true); }, "FFFFFFFF"},
      {[] { return ToString(48879u, true); }, "BEEF"},
      {[] { return ToString(static_cast<unsigned char>(255)); }, "255"},
      {[] { return ToString(static_cast<unsigned char>(255), true); }, "FF"},
      {[] { return ToString(-42); }, "-42"},
      {[] { return ToString(-1, true); }, "FFFFFFFF"},
      {[] { return ToString(2147483647); }, "2147483647"},
      {[] { return ToString(-2147483647L); }, "-2147483647"},
      {[] { return ToString(48879L, true); }, "BEEF"},
      {[] { return ToString(255ul, true); }, "ff"},
      {[] { return ToString(4294967294ul); }, "4294967294"},
      {[] { return ToString(~0ul); }, "-"},
      {[] { return ToStringZPadded(4294967295u, 8, true); }, "-"},
      {[] { return ToStringZPadded(4294967295u, 8); }, "-"},
      {[] { return ToStringZPadded(42u, 6); }, "000042"},
      {[] { return ToStringZPadded(42u, 0); }, "42"},
      {[] { return ToStringZPadded(4000000000u, 12); }, "004000000000"},
      {[] { return ToStringZPadded(171u, 4, true); }, "00AB"},
      {[] { return ToStringZPadded(-5, 4); }, "-005"},
      {[] { return ToStringZPadded(-1, 4, true); }, "FFFFFFFF"},
      {[] { return ToStringZPadded(7, 3, true); }, "007"},
      {[] { return ToStringZPadded(-5L, 4); }, "-005"},
      {[] { return ToStringZPadded(255L, 4, true); }, "00FF"},
      {[] { return ToStringZPadded(255ul, 4, true); }, "00FF"},
      {[] { return ToStringZPadded(255ul, 5); }, "00255"},
      {[] { return ToStringZPadded(~0ul, 4); }, "-"},
      {[] { return ToStringZPadded(~0ul, 4, true); }, "-"},
  };
  // The width is capped at 63: 100 is cut to 63 characters, and 63 gives 62 zeros followed by the
  // 1.
  CheckTexts(cases);
  // Every number text holds at most 63 characters.
  EXPECT_EQ(63u, std::strlen(ToStringZPadded(1u, 100)));
  EXPECT_EQ(std::string(62, '0') + "1", ToStringZPadded(1u, 63));
}

// Bytes switches to KB, MB or GB once 1024, 1048576 or 1073741824 is reached and shows at most one
// decimal: 1536 / 1024 = 1.5 gives "1.5KB", and 1048575 is one short of 1MB, so it stays in KB and
// rounds to "1024KB". Millimetres switch to cm at 100 and m at 1000, and 999999 still shows
// "1000m". Milliseconds stay whole below 2000, then split into h, m, s and ms, leaving out zero
// parts: 60500 gives "1m 500ms".
TEST(NumberTexts, SizesLengthsDurations) {
  const TextCase cases[] = {
      {[] { return Bytes(0).ToString(); }, "0 bytes"},
      {[] { return Bytes(1023).ToString(); }, "1023 bytes"},
      {[] { return Bytes(1024).ToString(); }, "1KB"},
      {[] { return Bytes(1536).ToString(); }, "1.5KB"},
      {[] { return Bytes(1048575).ToString(); }, "1024KB"},
      {[] { return Bytes(1048576).ToString(); }, "1MB"},
      {[] { return Bytes(10485760).ToString(); }, "10MB"},
      {[] { return Bytes(1073741823).ToString(); }, "1024MB"},
      {[] { return Bytes(1073741824).ToString(); }, "1GB"},
      {[] { return Bytes(1288490188).ToString(); }, "1.2GB"},
      {[] { return Bytes(4294967295ul).ToString(); }, "4GB"},
      {[] { return Millimeters(99).ToString(); }, "99 mm"},
      {[] { return Millimeters(100).ToString(); }, "10cm"},
      {[] { return Millimeters(105).ToString(); }, "10.5cm"},
      {[] { return Millimeters(1000).ToString(); }, "1m"},
      {[] { return Millimeters(1500).ToString(); }, "1.5m"},
      {[] { return Millimeters(999999).ToString(); }, "1000m"},
      {[] { return Millimeters(2500000).ToString(); }, "2.5km"},
      {[] { return Milliseconds(0).ToString(); }, "0ms"},
      {[] { return Milliseconds(1999).ToString(); }, "1999ms"},
      {[] { return Milliseconds(2000).ToString(); }, "2s"},
      {[] { return Milliseconds(60500).ToString(); }, "1m 500ms"},
      {[] { return Milliseconds(3600000).ToString(); }, "1h"},
      {[] { return Milliseconds(3600001).ToString(); }, "1h 1ms"},
      {[] { return Milliseconds(3723004).ToString(); }, "1h 2m 3s 4ms"},
      {[] { return Milliseconds(4294967295ul).ToString(); }, "1193h 2m 47s 295ms"},
  };
  CheckTexts(cases);
}

// Leading blanks are skipped and parsing stops at the first character that is not a digit: "
// 42abc" gives 42 in decimal but 0x42abc in hex. A minus wraps in the unsigned readers ("-5" gives
// 4294967291), values out of range saturate, and hex accepts an optional 0x or 0X prefix.
TEST(NumberTexts, FromText) {
  struct Case {
    const char* text;
    unsigned int decimal;
    long signedDecimal;
    unsigned long hex;
  } const cases[] = {
      {"-", 4294967295u, 0, 0},
      {"123", 123, 123, 0x123},
      {"  42abc", 42, 42, 0x42abc},
      {"", 0, 0, 0},
      {"xyz", 0, 0, 0},
      {"+7", 7, 7, 7},
      {"-1", 4294967295u, -1, 4294967295ul},
      {"-5", 4294967291u, -5, 4294967291ul},
      {"4294967295", 4294967295u, 2147483647, 4294967295ul},
      // Out of range: the largest value, whatever the width of long.
      {"4294967296", 4294967295u, 2147483647, 4294967295ul},
      {"99999999999999999999", 4294967295u, 2147483647, 4294967295ul},
      {"2147483648", 2147483648u, 2147483647, 4294967295ul},
      {"-2147483648", 2147483648u, -2147483647L - 1, 4294967295ul},
      {"-2147483649", 2147483647u, -2147483647L - 1, 4294967295ul},
      {"0x1F", 0, 0, 0x1F},
      {"0X1f", 0, 0, 0x1F},
      {"0x", 0, 0, 0},
      {"FFFFFFFF", 0, 0, 4294967295ul},
      {"123456789", 123456789, 123456789, 4294967295ul},
      {" \t-ff", 0, 0, 4294967041ul},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.decimal, FromDecimalUnsigned(c.text)) << c.text;
    EXPECT_EQ(c.signedDecimal, FromDecimalSigned(c.text)) << c.text;
    EXPECT_EQ(c.hex, FromHex(c.text)) << c.text;
  }
}

// IsNumeric rejects a leading blank, and only its second form accepts one leading minus, so "-12"
// passes that form alone.
TEST(NumberTexts, Checks) {
  struct Case {
    const char* text;
    bool boolean, numeric, negativeNumeric, hex;
  } const cases[] = {
      {"", false, true, true, true},         {"Si", true, false, false, false},
      {"s", true, false, false, false},      {"Yes", true, false, false, false},
      {"y", true, false, false, false},      {"V", true, false, false, false},
      {"verdadero", true, false, false, false}, {"True", true, false, false, false},
      {"t", true, false, false, false},      {"1", true, true, true, true},
      {"No", false, false, false, false},    {"0", false, true, true, true},
      {"false", false, false, false, false},  {"-12", false, false, true, false},
      {"1-2", true, false, false, false},    {"12a", true, false, false, true},
      {"0aF9", false, false, false, true}, {"0x1", false, false, false, false},
      {" 1", false, false, false, false},    {"--1", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.boolean, FromBool(c.text)) << c.text;
    EXPECT_EQ(c.numeric, IsNumeric(c.text)) << c.text;
    EXPECT_EQ(c.negativeNumeric, IsNumeric(c.text, true)) << c.text;
    EXPECT_EQ(c.hex, IsHex(c.text)) << c.text;
  }
}

// The digit helpers every reader and writer of hexadecimal text shares: the edges of each range,
// both cases, and bytes above 127 (negative as char).
TEST(NumberTexts, Digits) {
  // DigitValue returns -1 for any character outside the base, including bytes above 127 that are
  // negative as char.
  struct Case {
    char c;
    int decimal, hex;
  } const cases[] = {
      {'0', 0, 0},    {'9', 9, 9},    {'/', -1, -1},  {':', -1, -1},  {'a', -1, 10},
      {'f', -1, 15},  {'A', -1, 10},  {'F', -1, 15},  {'g', -1, -1},  {'G', -1, -1},
      {'@', -1, -1},  {'`', -1, -1},  {'\0', -1, -1}, {'\xA0', -1, -1}, {'\xFF', -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.decimal, DigitValue(c.c, 10)) << int(c.c);
    EXPECT_EQ(c.hex, DigitValue(c.c, 16)) << int(c.c);
    EXPECT_EQ(c.hex >= 0, IsHexDigit(c.c)) << int(c.c);
  }
  // Base 36 reaches 'z', which gives 35.
  EXPECT_EQ(35, DigitValue('z', 36));
  for (unsigned v = 0; v < 16; ++v) {
    EXPECT_EQ(static_cast<int>(v), DigitValue(HexDigit(v), 16));
    EXPECT_EQ(static_cast<int>(v), DigitValue(HexDigit(v, true), 16));
  }
  // HexDigit uses only the low four bits, so 0xAF gives 'F'; passing true gives lower case, as
  // with 0x1C giving 'c'.
  EXPECT_EQ('F', HexDigit(0xAF));
  EXPECT_EQ('c', HexDigit(0x1C, true));
}

// ToString(bool) answers "Sí" in the local set. ToString(char) names control codes, returns
// printable ASCII and some bytes above 127 as they are, and turns other bytes into ".".
TEST(Texts, BooleansAndCharacters) {
  EXPECT_STREQ("Sí"_cp437, ToString(true));
  EXPECT_STREQ("No", ToString(false));

  struct Case {
    unsigned char c;
    const char* expected;
  } const cases[] = {
      {0, "NUL"},     {STX, "STX"},  {ETX, "ETX"},  {ACK, "ACK"}, {'\t', "HT"},
      {'\n', "LF"},   {DC2, "DC2"},  {DC4, "DC4"},  {NAK, "NAK"}, {ESC, "ESC"},
      {FS, "FS"},     {US, "US"},    {127, "DEL"},  {'A', "A"},   {' ', " "},
      {'~', "~"},     {0xA4, "\xA4"}, {0x9A, "\x9A"}, {0x82, "\x82"}, {0x80, "."},
      {0xE9, "."},    {0xFF, "."},
  };
  // Each byte is cast to char, so values above 127 reach ToString as negative chars.
  for (const Case& c : cases) EXPECT_STREQ(c.expected, ToString(static_cast<char>(c.c))) << int(c.c);
  EXPECT_EQ(28, FS);
  EXPECT_EQ(21, NAK);
}

// Each byte becomes two upper-case hex digits, and a zero count or a null pointer gives the empty
// text.
TEST(Texts, HexDump) {
  const unsigned char bytes[] = {0x01, 0xAB, 0xFF};
  EXPECT_STREQ("01ABFF", ToString(bytes, 3));
  EXPECT_STREQ("", ToString(bytes, 0));
  EXPECT_STREQ("", ToString(static_cast<const unsigned char*>(nullptr), 5));

  unsigned char many[200];
  std::string expected;
  for (unsigned i = 0; i < sizeof many; ++i) {
    many[i] = static_cast<unsigned char>(i);
    // Only the first 127 bytes go into the expected text, because the dump of 200 bytes stops
    // after 127 of them.
    if (i < 127) expected += ToStringZPadded(i, 2, true);
  }
  EXPECT_EQ(expected, ToString(many, sizeof many));
}

// A length of 0 means up to the end of the text, and a longer length stops at the end.
TEST(Texts, SubString) {
  static const std::string longText(2000, 'x');
  const TextCase cases[] = {
      {[] { return SubString("Hola mundo", 5, 0); }, "mundo"},
      {[] { return SubString("Hola mundo", 0, 4); }, "Hola"},
      {[] { return SubString("Hola mundo", 5, 100); }, "mundo"},
      {[] { return SubString("Hola mundo", 10, 0); }, ""},
      // From past the end, or of nothing, the empty text: nothing beyond the text is read.
      {[] { return SubString("Hola mundo", 11, 3); }, ""},
      {[] { return SubString("Hola", 4000, 0); }, ""},
      {[] { return SubString(nullptr, 0, 3); }, ""},
  };
  CheckTexts(cases);
  // The result is capped at 1023 characters whatever the length asked; from 1995 in 2000
  // characters only 5 remain.
  EXPECT_EQ(1023u, std::strlen(SubString(longText.c_str(), 0, 0)));
  EXPECT_EQ(1023u, std::strlen(SubString(longText.c_str(), 3, 5000)));
  EXPECT_EQ(5u, std::strlen(SubString(longText.c_str(), 1995, 10)));
}

// ToIdentifier upper-cases, turns each character that is not an ASCII letter or digit into '_' (ñ
// included, as "año 2024!" shows), and keeps at most 99 characters.
TEST(Texts, Identifiers) {
  const std::string longText(150, 'a');
  const char* first = ToIdentifier("Fecha de hoy");  // call 1
  EXPECT_STREQ("FECHA_DE_HOY", first);
  EXPECT_STREQ("A_O_2024_", ToIdentifier("año 2024!"_cp437));  // call 2
  EXPECT_STREQ("", ToIdentifier(""));                          // call 3
  EXPECT_EQ(std::string(99, 'A'), ToIdentifier(longText.c_str()));  // call 4
  // The 20 slots are shared: the 21st call reuses the first slot.
  for (unsigned call = 5; call <= MAX_IDENTIFIERS; ++call) EXPECT_NE(first, ToIdentifier("x"));
  // The call after the last of the MAX_IDENTIFIERS slots lands back on the first slot and
  // overwrites its text.
  EXPECT_EQ(first, ToIdentifier("otro"));
  EXPECT_STREQ("OTRO", first);
}

// ToUpper, ToLower and Neutralize rewrite the text in place and return the same pointer. ToUpper
// drops the accents of é, í, ó and ú but turns ñ and ü into Ñ and Ü; ToLower leaves Á unchanged;
// Neutralize turns accented letters into plain ones and a tab into '*'.
TEST(Letters, CaseAndAccents) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
    const char* neutral;
  } const cases[] = {
      {"año ñandú"_cp437, "AÑO ÑANDU"_cp437, "año ñandú"_cp437, "ano nandu"},
      {"ÁÉÍ éíóú"_cp437, "ÁÉÍ EIOU"_cp437, "ÁÉÍ éíóú"_cp437, "ÁÉÍ eiou"_cp437},
      {"Pingüino PINGÜINO"_cp437, "PINGÜINO PINGÜINO"_cp437, "pingüino pingüino"_cp437,
       "Pinguino PINGUINO"},
      {"Año\t"_cp437, "AÑO\t"_cp437, "año\t"_cp437, "Ano*"},
      {"x1-\x7F", "X1-\x7F", "x1-\x7F", "x1-\x7F"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // Each function writes into its argument, so every one gets its own copy of the input.
    std::string upper = c.text, lower = c.text, neutral = c.text;
    EXPECT_EQ(upper.data(), ToUpper(upper.data()));
    EXPECT_EQ(std::string(c.upper), upper);
    EXPECT_EQ(lower.data(), ToLower(lower.data()));
    EXPECT_EQ(std::string(c.lower), lower);
    EXPECT_EQ(neutral.data(), Neutralize(neutral.data()));
    EXPECT_EQ(std::string(c.neutral), neutral);
  }

  // NeutralChar with true also lowers the letter: Ü gives 'U' or 'u'. Á is not neutralized and not
  // printable here.
  struct CharCase {
    char c;
    char neutral, neutralLower;
    bool printable;
  } const chars[] = {
      {"á"_cp437[0], 'a', 'a', true}, {"é"_cp437[0], 'e', 'e', true},
      {"í"_cp437[0], 'i', 'i', true}, {"ó"_cp437[0], 'o', 'o', true},
      {"ú"_cp437[0], 'u', 'u', true}, {"ü"_cp437[0], 'u', 'u', true},
      {"Ü"_cp437[0], 'U', 'u', true}, {"ñ"_cp437[0], 'n', 'n', true},
      {"Ñ"_cp437[0], 'N', 'n', true}, {"Á"_cp437[0], "Á"_cp437[0], "Á"_cp437[0], false},
      {'A', 'A', 'A', true},          {' ', ' ', ' ', true},
      {'~', '~', '~', true},          {'\x1F', '\x1F', '\x1F', false},
      {'\x7F', '\x7F', '\x7F', false}, {"░"_cp437[0], "░"_cp437[0], "░"_cp437[0], false},
  };
  for (const CharCase& c : chars) {
    EXPECT_EQ(c.neutral, NeutralChar(c.c, false)) << int(c.c);
    EXPECT_EQ(c.neutralLower, NeutralChar(c.c, true)) << int(c.c);
    EXPECT_EQ(c.printable, IsPrintable(c.c)) << int(c.c);
  }
}

TEST(TextRing, Rotation) {
  // A request larger than the whole ring is refused with a null pointer.
  EXPECT_EQ(nullptr, GetBuffer(N_BUFFERS * MAX_BUFFER + 1));
  // A request of the whole ring starts at its front; the next one no longer fits and wraps.
  char* front = GetBuffer(N_BUFFERS * MAX_BUFFER);
  ASSERT_NE(nullptr, front);
  EXPECT_EQ(front, GetBuffer(MAX_BUFFER));
  // Requests of MAX_BUFFER bytes return adjacent slots, each one MAX_BUFFER past the one before.
  for (unsigned i = 1; i < N_BUFFERS; ++i) EXPECT_EQ(front + i * MAX_BUFFER, GetBuffer(MAX_BUFFER));
  EXPECT_EQ(front, GetBuffer(MAX_BUFFER));

  // A number takes 64 bytes: the 160 most recent numbers are intact, the 161st reuses the first.
  GetBuffer(N_BUFFERS * MAX_BUFFER);
  const char* first = ToString(12345u);
  const char* last = first;
  for (unsigned i = 1; i < 160; ++i) last = ToString(i);
  EXPECT_STREQ("12345", first);
  EXPECT_STREQ("159", last);
  EXPECT_EQ(first, ToString(7u));
  EXPECT_STREQ("7", first);
}

// Each thread has its own ring: the other thread gets a different pointer, and all of this
// thread's 'm' bytes survive its writes.
TEST(TextRing, OneRingPerThread) {
  char* mine = GetBuffer(N_BUFFERS * MAX_BUFFER);
  std::memset(mine, 'm', N_BUFFERS * MAX_BUFFER);
  char* theirs = nullptr;
  std::string theirText;
  std::thread([&] {
    theirs = GetBuffer(N_BUFFERS * MAX_BUFFER);
    // A new ring is zero-filled.
    bool zero = true;
    for (unsigned i = 0; i < N_BUFFERS * MAX_BUFFER; ++i) zero = zero && theirs[i] == 0;
    EXPECT_TRUE(zero);
    // The text is copied inside the thread, so the check after join does not read the other
    // thread's ring.
    theirText = ToString(99u);
  }).join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ("99", theirText);
  for (unsigned i = 0; i < N_BUFFERS * MAX_BUFFER; ++i) ASSERT_EQ('m', mine[i]) << i;
}

}  // namespace
