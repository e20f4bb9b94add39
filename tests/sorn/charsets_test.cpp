/*
 * Checks the conversions between the local code page 437 set, Latin-1 and UTF-8. It covers the
 * charset names, the two 256-entry tables, whole-text conversion with and without entity escaping,
 * bounded output, the per-thread current charset, the single-character helpers and file names.
 * Where iconv exists, its CP850 and ISO-8859-1 converters are the reference, and Latin1Exceptions
 * and C1ToLocal list where the tables are expected to differ; without iconv those tests skip. Text
 * cases go through Check, which fills an oversized buffer with a marker to catch any write past
 * the size given.
 */
#include <sorn/ascii.h>

#include <gtest/gtest.h>
#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace Sorn::ASCII;

// glibc's own converter, the reference the tables are checked against (absent on Windows).
#if __has_include(<iconv.h>)
constexpr bool HaveReference = true;

// Converts in with a fresh descriptor into a 16-byte stack buffer. It works on a copy because
// iconv advances a non-const input pointer. Returns nullopt when the encoding pair is unknown, a
// byte cannot be converted, or input is left over. Callers pass one character, so only a few bytes
// come back.
std::optional<std::string> Iconv(const char* from, const char* to, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as the all-ones descriptor, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string src = in;
  char out[16];
  char* inp = src.data();
  size_t inleft = src.size();
  char* outp = out;
  size_t outleft = sizeof out;
  // One call converts everything; a result of all ones means an error such as an unconvertible
  // byte or a full buffer.
  const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  // inleft catches a conversion that stopped early without reporting an error.
  if (r == static_cast<size_t>(-1) || inleft != 0) return std::nullopt;
  // outp now points just past the last written byte, so this range is exactly the converted
  // output.
  return std::string(out, outp);
}
#else
// Without a reference the table tests skip, and the name test checks only its own round trip.
constexpr bool HaveReference = false;

// Gives an empty optional; the unchecked dereferences of its result sit only in tests that skip
// when HaveReference is false.
std::optional<std::string> Iconv(const char*, const char*, const std::string&) { return {}; }
#endif

// For b of 0 this is a one-byte string holding NUL, whose c_str() reads as empty text.
std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

// Local bytes whose Latin-1 form is not the code page 850 character: glyph controls, characters
// Latin-1 lacks, and box drawing.
const std::map<unsigned, unsigned> Latin1Exceptions = {
    {0x0F, 0xA4}, {0x14, 0xB6}, {0x15, 0xA7}, {0x9F, 0x83}, {0xD5, 'i'},  {0xDC, '_'},
    {0xDF, 0xAF}, {0xF2, '='},  {0xB0, 0xA6}, {0xB1, 0xA6}, {0xB2, 0xA6}, {0xB3, 0xA6},
    {0xB4, 0xA6}, {0xB9, 0xA6}, {0xBA, 0xA6}, {0xCC, 0xA6}, {0xDB, 0xA6}, {0xFE, 0xA6},
    {0xBB, '+'},  {0xBC, '+'},  {0xBF, '+'},  {0xC0, '+'},  {0xC3, '+'},  {0xC5, '+'},
    {0xC8, '+'},  {0xC9, '+'},  {0xCE, '+'},  {0xD9, '+'},  {0xDA, '+'},  {0xC1, '-'},
    {0xC2, '-'},  {0xC4, '-'},  {0xCA, '-'},  {0xCB, '-'},  {0xCD, '-'},
};

// Latin-1 0x80..0x9F, read as the code page 1252 characters there, to the nearest local byte.
constexpr unsigned char C1ToLocal[32] = {
    '?', '?', '\'', 0x9F, '"', '.', 0xC5, 0xCE, '^', '%', 'S', '<', 'O', '?', 'Z', '?',
    '?', '\'', '\'', '"', '"', 0x07, '-', '-', '~', 'T', 's', '>', 'o', '?', 'z', 'Y',
};

// ToString gives "UNKNOWN" for a value outside the named charsets. FromString accepts several
// spellings and aliases per set, but rejects a trailing space, an empty name and null.
TEST(CharsetNames, NamesAndLookups) {
  EXPECT_STREQ("NO CHARSET", ToString(NO_CHARSET));
  EXPECT_STREQ("CP437", ToString(CP437));
  EXPECT_STREQ("UTF-8", ToString(UTF8));
  EXPECT_STREQ("ISO-8859-1", ToString(LATIN1));
  EXPECT_STREQ("UNKNOWN", ToString(static_cast<Charsets>(9)));

  struct Case {
    const char* name;
    bool found;
    Charsets charset;
  } const cases[] = {
      {"utf-8", true, UTF8},          {"UTF8", true, UTF8},          {"latin1", true, LATIN1},
      {"ISO-8859-1", true, LATIN1},   {"iso-8859-15", true, LATIN1}, {"cp819", true, LATIN1},
      {"IBM819", true, LATIN1},       {"Windows-1252", true, LATIN1}, {"IBM437", true, CP437},
      {"437", true, CP437},           {"cp437", true, CP437},        {"EBCDIC", false, NO_CHARSET},
      {"UTF-8 ", false, NO_CHARSET},  {"", false, NO_CHARSET},       {nullptr, false, NO_CHARSET},
  };
  for (const Case& c : cases) {
    // got starts as LATIN1, so the failing cases prove FromString writes NO_CHARSET rather than
    // leaving its output alone.
    Charsets got = LATIN1;
    // Streaming a null char pointer is undefined, hence the substitute label.
    EXPECT_EQ(c.found, FromString(c.name, got)) << (c.name ? c.name : "(null)");
    EXPECT_EQ(c.charset, got) << (c.name ? c.name : "(null)");
  }
}

// Every local byte, NUL included, must map either to its Latin1Exceptions entry or to what iconv
// gives for that byte read as CP850.
TEST(CharsetTables, LocalToLatin1FollowsCodePage850) {
  if (!HaveReference) GTEST_SKIP() << "no iconv here to check against";
  for (unsigned b = 0; b < 256; ++b) {
    const auto e = Latin1Exceptions.find(b);
    if (e != Latin1Exceptions.end()) {
      EXPECT_EQ(e->second, Latin1ByCP437[b]) << std::hex << b;
      continue;
    }
    const auto ref = Iconv("CP850", "ISO-8859-1", Byte(b));
    // ASSERT stops at the first failure, because the next line dereferences the optional.
    ASSERT_TRUE(ref.has_value()) << "iconv cannot convert local byte " << std::hex << b;
    EXPECT_EQ(static_cast<unsigned char>((*ref)[0]), Latin1ByCP437[b]) << std::hex << b;
  }
}

// Every Latin-1 byte must map to CP850's local byte, except the C1 range, which follows C1ToLocal
// instead.
TEST(CharsetTables, Latin1ToLocalFollowsCodePage850) {
  if (!HaveReference) GTEST_SKIP() << "no iconv here to check against";
  for (unsigned l = 0; l < 256; ++l) {
    if (l >= 0x80 && l < 0xA0) {
      // l - 0x80 indexes the 32-entry table; for example, Latin-1 0x93 reads entry 0x13, a double
      // quote.
      EXPECT_EQ(C1ToLocal[l - 0x80], CP437ByLatin1[l]) << std::hex << l;
      continue;
    }
    const auto ref = Iconv("ISO-8859-1", "CP850", Byte(l));
    ASSERT_TRUE(ref.has_value()) << "iconv cannot convert Latin-1 byte " << std::hex << l;
    EXPECT_EQ(static_cast<unsigned char>((*ref)[0]), CP437ByLatin1[l]) << std::hex << l;
  }
}

// Whole-text and single-character UTF-8 of every local byte agree with each other and with
// code page 850, except where Latin-1 lacks the character.
TEST(CharsetTables, LocalToUTF8FollowsCodePage850) {
  // Starts at 1 because ToUTF8 reads a C string, and a NUL byte would end the input at once.
  if (!HaveReference) GTEST_SKIP() << "no iconv here to check against";
  for (unsigned b = 1; b < 256; ++b) {
    std::string expected;
    const auto e = Latin1Exceptions.find(b);
    // Exceptions below 0x80 (the three glyph controls) still expect CP850's own UTF-8. Only
    // upper-half exceptions expect the UTF-8 of their Latin-1 substitute; for example, 0xC4 maps
    // to '-' and so expects the single byte "-".
    if (b >= 0x80 && e != Latin1Exceptions.end()) {
      expected = *Iconv("ISO-8859-1", "UTF-8", Byte(e->second));
    } else {
      const auto ref = Iconv("CP850", "UTF-8", Byte(b));
      ASSERT_TRUE(ref.has_value()) << std::hex << b;
      expected = *ref;
    }
    char out[8];
    // The whole-text form returns the count of bytes written before the NUL, so it must equal the
    // expected UTF-8 length.
    EXPECT_EQ(expected.size(), ToUTF8(Byte(b).c_str(), out, sizeof out)) << std::hex << b;
    EXPECT_EQ(expected, out) << std::hex << b;

    char first = 0, second = 0;
    // The single-character form returns 1 or 2 and fills second only for a two-byte sequence.
    const unsigned n = ToUTF8(static_cast<char>(b), first, second);
    EXPECT_EQ(expected, std::string(&first, 1) + (n == 2 ? std::string(1, second) : ""))
        << std::hex << b;
  }
}

// Covers only Latin-1 0xA0..0xFF, each two bytes of UTF-8 built by iconv. The expected local byte
// comes from iconv's UTF-8 to CP850.
TEST(CharsetTables, UTF8ToLocalFollowsCodePage850) {
  if (!HaveReference) GTEST_SKIP() << "no iconv here to check against";
  for (unsigned l = 0xA0; l < 256; ++l) {
    const std::string utf8 = *Iconv("ISO-8859-1", "UTF-8", Byte(l));
    const std::string ref = *Iconv("UTF-8", "CP850", utf8);
    char out[8];
    // Each two-byte character must collapse into exactly one local byte.
    EXPECT_EQ(1u, FromUTF8(utf8.c_str(), out, sizeof out)) << std::hex << l;
    EXPECT_EQ(ref, out) << std::hex << l;
    // Converting to Latin-1 instead must give back the byte the UTF-8 was made from.
    EXPECT_EQ(1u, UTF8ToLatin1(utf8.c_str(), out, sizeof out));
    EXPECT_EQ(Byte(l), out);
  }
}

// A common signature lets Check run every conversion alike; the wrappers below bind the charset
// argument of ToCharset and FromCharset.
typedef unsigned (*Conversion)(const char*, char*, unsigned, Entities);

unsigned ToCharsetLatin1(const char* s, char* d, unsigned n, Entities e) {
  return ToCharset(s, d, n, LATIN1, e);
}
unsigned ToCharsetUTF8(const char* s, char* d, unsigned n, Entities e) {
  return ToCharset(s, d, n, UTF8, e);
}
unsigned ToCharsetLocal(const char* s, char* d, unsigned n, Entities e) {
  return ToCharset(s, d, n, CP437, e);
}
unsigned ToCharsetNone(const char* s, char* d, unsigned n, Entities e) {
  return ToCharset(s, d, n, NO_CHARSET, e);
}
unsigned ToCharsetUnknown(const char* s, char* d, unsigned n, Entities e) {
  // 7 is not among the charsets named here; the case expects nothing written and a result of 0.
  return ToCharset(s, d, n, static_cast<Charsets>(7), e);
}
unsigned FromCharsetLatin1(const char* s, char* d, unsigned n, Entities e) {
  return FromCharset(s, d, n, LATIN1, e);
}
unsigned FromCharsetUTF8(const char* s, char* d, unsigned n, Entities e) {
  return FromCharset(s, d, n, UTF8, e);
}
unsigned FromCharsetLocal(const char* s, char* d, unsigned n, Entities e) {
  return FromCharset(s, d, n, CP437, e);
}
unsigned FromCharsetUnknown(const char* s, char* d, unsigned n, Entities e) {
  // As with ToCharsetUnknown, an unnamed charset value must leave the output untouched.
  return FromCharset(s, d, n, static_cast<Charsets>(7), e);
}

// One conversion run. size is passed to the conversion as the output capacity, NUL included, and
// may be smaller than Check's 64-byte buffer.
struct TextCase {
  const char* what;
  Conversion convert;
  const char* src;
  Entities entities;
  unsigned size;         // as given to the conversion
  const char* expected;  // null: nothing at all written, not even the NUL
};

// The output buffer is larger than the size given, and filled with a marker: nothing may be
// written past the size, and the result must count exactly the bytes before the NUL.
void Check(const TextCase& c) {
  // 64 bytes bound every case's size; larger sizes would let a conversion write past out.
  char out[64];
  // 0x5A is the marker; any byte still holding it was never written.
  std::memset(out, 0x5A, sizeof out);
  const unsigned n = c.convert(c.src, out, c.size, c.entities);
  // From size onward the marker must survive, whatever the conversion returned.
  for (unsigned i = c.size; i < sizeof out; ++i)
    ASSERT_EQ(0x5A, out[i]) << c.what << ": byte " << i << " written past the size";
  // A null expectation means a result of 0 and the first size bytes untouched, with not even a
  // terminating NUL.
  if (c.expected == nullptr) {
    EXPECT_EQ(0u, n) << c.what;
    for (unsigned i = 0; i < c.size; ++i) ASSERT_EQ(0x5A, out[i]) << c.what;
    return;
  }
  EXPECT_STREQ(c.expected, out) << c.what;
  // The result must count exactly the bytes before the NUL; for example, "a&lt;" gives 5.
  EXPECT_EQ(std::strlen(c.expected), n) << c.what;
}

TEST(TextConversions, CharacterSets) {
  // Bytes without a counterpart become '?': Latin-1 0x80 does via C1ToLocal, and the three-byte
  // euro sign gives one '?' per byte. A UTF-8 lead byte not followed by a continuation byte
  // becomes '?', and the next byte is read on its own; a lead at the very end is dropped. Dispatch
  // to the local set or to NO_CHARSET copies unchanged, without escaping, even when XML entities
  // are asked for.
  const TextCase cases[] = {
      {"local to Latin-1", ToLatin1, "a\xA4\x82\xC4\xB3", NO_ENTITIES, 64, "a\xF1\xE9-\xA6"},
      {"Latin-1 to local", FromLatin1, "a\xF1\xE9\x80\x93", NO_ENTITIES, 64, "a\xA4\x82?\""},
      {"local to UTF-8", ToUTF8, "a\xA4\xC4", NO_ENTITIES, 64, "a\xC3\xB1-"},
      {"Latin-1 to UTF-8", Latin1ToUTF8, "\xF1\x80", NO_ENTITIES, 64, "\xC3\xB1\xC2\x80"},
      {"UTF-8 to local", FromUTF8, "\xC3\xB1\xC2\xA0x", NO_ENTITIES, 64, "\xA4\xFFx"},
      {"UTF-8 to Latin-1", UTF8ToLatin1, "\xC3\xB1\xC2\x80", NO_ENTITIES, 64, "\xF1\x80"},
      {"euro sign", FromUTF8, "\xE2\x82\xAC!", NO_ENTITIES, 64, "??" "?!"},
      {"four-byte character", UTF8ToLatin1, "\xF0\x9F\x98\x80", NO_ENTITIES, 64, "????"},
      {"stray continuation", FromUTF8, "\xB1x", NO_ENTITIES, 64, "?x"},
      // A lead byte joins only a continuation byte: what follows it is read on its own.
      {"lead before <", FromUTF8, "\xC3<b>", XML_ENTITIES, 64, "?<b>"},
      {"lead before quote", UTF8ToLatin1, "\xC3\"", NO_ENTITIES, 64, "?\""},
      {"lead before lead", FromUTF8, "\xC3\xC3\xB1", NO_ENTITIES, 64, "?\xA4"},
      {"lead before escape", FromUTF8, "\xC2&lt;", XML_ENTITIES, 64, "?<"},
      {"lead at the end", FromUTF8, "ab\xC3", NO_ENTITIES, 64, "ab"},
      {"to Latin-1 by dispatch", ToCharsetLatin1, "\xA4<", XML_ENTITIES, 64, "\xF1&lt;"},
      {"to UTF-8 by dispatch", ToCharsetUTF8, "\xA4<", XML_ENTITIES, 64, "\xC3\xB1&lt;"},
      {"to local copies", ToCharsetLocal, "\xA4<", XML_ENTITIES, 64, "\xA4<"},
      {"to no set copies", ToCharsetNone, "\xA4<", XML_ENTITIES, 64, "\xA4<"},
      {"to unknown set", ToCharsetUnknown, "abc", NO_ENTITIES, 64, nullptr},
      {"from Latin-1 by dispatch", FromCharsetLatin1, "\xF1&lt;", XML_ENTITIES, 64, "\xA4<"},
      {"from UTF-8 by dispatch", FromCharsetUTF8, "\xC3\xB1&lt;", XML_ENTITIES, 64, "\xA4<"},
      {"from local copies", FromCharsetLocal, "\xF1&lt;", XML_ENTITIES, 64, "\xF1&lt;"},
      {"from unknown set", FromCharsetUnknown, "abc", NO_ENTITIES, 64, nullptr},
  };
  for (const TextCase& c : cases) Check(c);
}

TEST(TextConversions, Escaping) {
  // XML escapes all five special characters. HTML writes tab, newline and carriage return as
  // two-digit numeric references and leaves the apostrophe. JSON escapes the quote and backslash
  // but leaves the newline raw. Escaping applies to source characters before the charset table, so
  // the '-' produced from 0xC4 stays unescaped.
  const TextCase cases[] = {
      {"XML", ToStringWithEntities, "a<b&\"c\">'", XML_ENTITIES, 64,
       "a&lt;b&amp;&quot;c&quot;&gt;&apos;"},
      {"HTML", ToStringWithEntities, "\t\n\r<'>&\"", HTML_ENTITIES, 64,
       "&#09;&#10;&#13;&lt;'&gt;&amp;&quot;"},
      {"JSON", ToStringWithEntities, "say \"a\\b\"\n", JSON_ENTITIES, 64,
       "say \\\"a\\\\b\\\"\n"},
      {"none", ToStringWithEntities, "<&\"", NO_ENTITIES, 64, "<&\""},
      {"escaped before the table", ToLatin1, "\xA4&\xC4", XML_ENTITIES, 64, "\xF1&amp;-"},
      {"escaped before UTF-8", ToUTF8, "\"\xA4\"", JSON_ENTITIES, 64, "\\\"\xC3\xB1\\\""},
      {"Latin-1 escaped to UTF-8", Latin1ToUTF8, "<\xE9>", HTML_ENTITIES, 64,
       "&lt;\xC3\xA9&gt;"},
  };
  for (const TextCase& c : cases) Check(c);
}

TEST(TextConversions, Unescaping) {
  const TextCase cases[] = {
      {"XML names", FromStringWithEntities, "&lt;a&gt; &amp; &quot;&apos;", XML_ENTITIES, 64,
       "<a> & \"'"},
      {"one escape per begin", FromStringWithEntities, "&amp;lt;", XML_ENTITIES, 64, "&lt;"},
      {"decimal reference", FromLatin1, "&#233;&#65;", XML_ENTITIES, 64, "\x82" "A"},
      {"hexadecimal reference", FromUTF8, "&#xE9;&#X41;", XML_ENTITIES, 64, "\x82" "A"},
      {"reference kept Latin-1", UTF8ToLatin1, "&#233;", XML_ENTITIES, 64, "\xE9"},
      {"reference without set change", FromStringWithEntities, "&#241;\xF1", XML_ENTITIES, 64,
       "\xA4\xF1"},
      {"ten digits", FromStringWithEntities, "&#0000000065;", XML_ENTITIES, 64, "A"},
      {"eleven digits", FromStringWithEntities, "&#00000000065;", XML_ENTITIES, 64,
       "&#00000000065;"},
      {"above 255", FromStringWithEntities, "&#256;&#x100;", XML_ENTITIES, 64,
       "&#256;&#x100;"},
      // 2^32 + 65 and 2^64 + 65 would wrap to "A" in a 32- or 64-bit number.
      {"above 32 bits", FromLatin1, "&#4294967361;&#x100000041;", HTML_ENTITIES, 64,
       "&#4294967361;&#x100000041;"},
      {"NUL reference", FromStringWithEntities, "a&#0;b", XML_ENTITIES, 64, "a&#0;b"},
      {"no digits", FromStringWithEntities, "&#;&#x;", XML_ENTITIES, 64, "&#;&#x;"},
      {"not a digit", FromStringWithEntities, "&#12a;", XML_ENTITIES, 64, "&#12a;"},
      {"HTML table names", FromStringWithEntities, "&#09;&#10;&#13;", HTML_ENTITIES, 64,
       "\t\n\r"},
      {"HTML longer reference", FromStringWithEntities, "&#100;&#104;", HTML_ENTITIES, 64, "dh"},
      {"HTML has no apos", FromStringWithEntities, "&apos;", HTML_ENTITIES, 64, "&apos;"},
      {"unknown name", FromStringWithEntities, "&foo; & &amp", XML_ENTITIES, 64,
       "&foo; & &amp"},
      {"none", FromStringWithEntities, "&amp;", NO_ENTITIES, 64, "&amp;"},
      {"JSON", FromStringWithEntities, "a\\\"b\\\\c\\n\\/", JSON_ENTITIES, 64, "a\"b\\c\n/"},
      {"JSON unicode", FromUTF8, "\\u00e9\\u0041\\u20AC", JSON_ENTITIES, 64,
       "\x82" "A\\u20AC"},
      {"JSON backslash at the end", FromStringWithEntities, "x\\", JSON_ENTITIES, 64, "x\\"},
      {"XML inside UTF-8", FromUTF8, "&lt;\xC3\xB1&gt;", XML_ENTITIES, 64, "<\xA4>"},
  };
  for (const TextCase& c : cases) Check(c);
}

// Output stops when the buffer is full; an escape or a two-byte character is written whole or
// not at all, and never past the size.
TEST(TextConversions, BoundedOutput) {
  // size counts the NUL. For example, "ab" plus the two-byte ñ needs 2 + 2 + 1 = 5, so size 4
  // stops after "ab". "a&amp;" needs 7, and "x&#10;" needs 7, so size 6 keeps only "x". In the
  // decoding case, size 3 holds "<<" and the NUL.
  const TextCase cases[] = {
      {"plain copy cut", ToStringWithEntities, "abcdef", NO_ENTITIES, 4, "abc"},
      {"size one", ToLatin1, "abc", NO_ENTITIES, 1, ""},
      {"size zero", ToLatin1, "abc", NO_ENTITIES, 0, nullptr},
      {"size zero decoding", FromUTF8, "abc", NO_ENTITIES, 0, nullptr},
      {"two bytes with one left", ToUTF8, "ab\xA4z", NO_ENTITIES, 4, "ab"},
      {"two bytes with two left", ToUTF8, "ab\xA4z", NO_ENTITIES, 5, "ab\xC3\xB1"},
      {"escape does not fit", ToLatin1, "a&b", XML_ENTITIES, 5, "a"},
      {"escape just fits", ToLatin1, "a&b", XML_ENTITIES, 7, "a&amp;"},
      {"HTML escape does not fit", ToStringWithEntities, "x\n", HTML_ENTITIES, 6, "x"},
      {"JSON escape does not fit", ToUTF8, "ab\"", JSON_ENTITIES, 4, "ab"},
      {"escape in UTF-8 does not fit", Latin1ToUTF8, "<", XML_ENTITIES, 4, ""},
      {"decoding cut", FromLatin1, "&lt;&lt;&lt;", XML_ENTITIES, 3, "<<"},
      {"dispatch cut", ToCharsetUTF8, "\xA4\xA4", NO_ENTITIES, 4, "\xC3\xB1"},
  };
  for (const TextCase& c : cases) Check(c);
  // A null source still writes an empty string into a valid destination and returns 0.
  char out[4] = "xyz";
  EXPECT_EQ(0u, ToUTF8(nullptr, out, sizeof out));
  EXPECT_STREQ("", out);
  // A null destination gives a result of 0.
  EXPECT_EQ(0u, FromUTF8("abc", nullptr, 8));
}

TEST(CurrentCharset, BelongsToTheThread) {
  // The current charset is saved here and restored at the end, so later tests on this thread start
  // as before.
  const Charsets saved = GetCurrentCharset();
  SetCurrentCharset(UTF8);
  char out[16];
  // Under UTF8, local 0xA4 becomes its two-byte UTF-8 form, so the count is 2.
  EXPECT_EQ(2u, ToCurrentCharset("\xA4", out, sizeof out));
  EXPECT_STREQ("\xC3\xB1", out);
  EXPECT_EQ(1u, FromCurrentCharset("\xC3\xB1", out, sizeof out));
  EXPECT_STREQ("\xA4", out);

  Charsets other = LATIN1;
  std::string otherOut;
  // A new thread starts with NO_CHARSET, so its text copies unchanged, '<' included. Its switch to
  // LATIN1 must not reach the main thread, which still reads UTF8 afterwards.
  std::thread([&] {
    other = GetCurrentCharset();
    char buf[16];
    ToCurrentCharset("\xA4<", buf, sizeof buf, XML_ENTITIES);
    otherOut = buf;
    SetCurrentCharset(LATIN1);
  }).join();
  EXPECT_EQ(NO_CHARSET, other);
  EXPECT_EQ("\xA4<", otherOut);
  EXPECT_EQ(UTF8, GetCurrentCharset());

  SetCurrentCharset(LATIN1);
  // 5 counts the Latin-1 byte plus the four bytes of "&lt;".
  EXPECT_EQ(5u, ToCurrentCharset("\xA4<", out, sizeof out, XML_ENTITIES));
  EXPECT_STREQ("\xF1&lt;", out);
  SetCurrentCharset(saved);
}

// Every byte from 0x80 up counts as part of a multibyte sequence. Only 0xC2 and 0xC3 lead the
// two-byte sequences for U+0080..U+00FF, so only they count as Latin-1 leads.
TEST(SingleCharacters, UTF8Bytes) {
  struct Case {
    unsigned char c;
    bool multibyte, latin1Lead;
  } const cases[] = {{'A', false, false}, {0x7F, false, false}, {0x80, true, false},
                     {0xC1, true, false}, {0xC2, true, true},  {0xC3, true, true},
                     {0xC4, true, false}, {0xFF, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.multibyte, IsUTF8Multibyte(static_cast<char>(c.c))) << int(c.c);
    EXPECT_EQ(c.latin1Lead, IsUTF8Latin1(static_cast<char>(c.c))) << int(c.c);
  }
}

// Joins a lead and a continuation byte into one Latin-1 or local byte. Failure leaves out
// untouched; it occurs when the second byte is not 0x80..0xBF, when the lead starts a three-byte
// sequence, or when the first byte is no lead.
TEST(SingleCharacters, JoiningUTF8) {
  struct Case {
    unsigned char lead, next;
    bool toLatin1;
    bool ok;
    unsigned char out;
  } const cases[] = {
      {0xC3, 0xB1, false, true, 0xA4}, {0xC3, 0xB1, true, true, 0xF1},
      {0xC2, 0xA0, false, true, 0xFF}, {0xC2, 0x80, true, true, 0x80},
      {0xC2, 0x93, false, true, '"'},  {0xC3, 0xBF, true, true, 0xFF},
      {0xC3, '<', false, false, 0},    {0xC3, 0x00, false, false, 0},
      {0xC3, 0xC3, true, false, 0},    {0xC3, 0xC0, true, false, 0},
      {0xE2, 0x82, false, false, 0},   {'a', 0xB1, false, false, 0},
  };
  for (const Case& c : cases) {
    char out = 'k';
    EXPECT_EQ(c.ok, FromUTF8(static_cast<char>(c.lead), static_cast<char>(c.next), out,
                             c.toLatin1))
        << int(c.lead) << " " << int(c.next);
    EXPECT_EQ(c.ok ? c.out : 'k', static_cast<unsigned char>(out)) << int(c.lead) << " " << int(c.next);
    // FromUTF8Multibyte must agree with the local-set form, including the untouched 'k' on
    // failure.
    if (!c.toLatin1) {
      char multi = 'k';
      EXPECT_EQ(c.ok, FromUTF8Multibyte(static_cast<char>(c.lead), static_cast<char>(c.next), multi));
      EXPECT_EQ(out, multi);
    }
  }
}

TEST(SingleCharacters, Latin1) {
  char out = 0;
  EXPECT_TRUE(FromLatin1('\xF1', out));
  EXPECT_EQ('\xA4', out);
  // 0x96 lies in the C1 range, so it follows C1ToLocal to '-'.
  EXPECT_TRUE(FromLatin1('\x96', out));
  EXPECT_EQ('-', out);
  EXPECT_TRUE(ToLatin1('\xA4', out));
  EXPECT_EQ('\xF1', out);
  // 0xDA is a box-drawing corner with no Latin-1 form, so Latin1Exceptions gives '+'.
  EXPECT_TRUE(ToLatin1('\xDA', out));
  EXPECT_EQ('+', out);
}

TEST(SingleCharacters, EntityNames) {
  struct Case {
    const char* name;
    Entities entities;
    bool ok;
    char out;
  } const cases[] = {
      {"#233", XML_ENTITIES, true, '\x82'},  {"#x41", XML_ENTITIES, true, 'A'},
      {"#X41", HTML_ENTITIES, true, 'A'},    {"#xf1", XML_ENTITIES, true, '\xA4'},
      {"#256", XML_ENTITIES, false, 0},      {"#4294967361", XML_ENTITIES, false, 0},
      {"#10", HTML_ENTITIES, true, '\n'},    {"#100", HTML_ENTITIES, true, 'd'},
      {"#09", HTML_ENTITIES, true, '\t'},    {"#0", XML_ENTITIES, false, 0},
      {"#", XML_ENTITIES, false, 0},         {"#x", XML_ENTITIES, false, 0},
      {"#12a", XML_ENTITIES, false, 0},      {"#0000000065", XML_ENTITIES, true, 'A'},
      {"amp", XML_ENTITIES, true, '&'},      {"apos", XML_ENTITIES, true, '\''},
      {"apos", HTML_ENTITIES, false, 0},     {"quot", HTML_ENTITIES, true, '"'},
      {"amp;", XML_ENTITIES, false, 0},      {"AMP", XML_ENTITIES, false, 0},
      {"", XML_ENTITIES, false, 0},          {"amp", NO_ENTITIES, false, 0},
      {"\"", JSON_ENTITIES, true, '"'},      {"\\", JSON_ENTITIES, true, '\\'},
      {"n", JSON_ENTITIES, true, '\n'},      {"u00f1", JSON_ENTITIES, true, '\xA4'},
      {"u0100", JSON_ENTITIES, false, 0},    {"ab", JSON_ENTITIES, false, 0},
      {"amp", static_cast<Entities>(9), false, 0},
  };
  for (const Case& c : cases) {
    char out = 'k';
    EXPECT_EQ(c.ok, FromEntity(c.name, out, c.entities)) << c.name << " " << c.entities;
    EXPECT_EQ(c.ok ? c.out : 'k', out) << c.name;
  }
  char out = 'k';
  EXPECT_FALSE(FromEntity(nullptr, out, XML_ENTITIES));
}

// JSON escapes have a begin but no end character. No entities and MAX_ENTITIES give 0 for both.
TEST(SingleCharacters, EscapeDelimiters) {
  struct Case {
    Entities entities;
    char begin, end;
  } const cases[] = {{NO_ENTITIES, 0, 0},
                     {HTML_ENTITIES, '&', ';'},
                     {XML_ENTITIES, '&', ';'},
                     {JSON_ENTITIES, '\\', 0},
                     {MAX_ENTITIES, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.begin, GetEntityBeginChar(c.entities)) << c.entities;
    EXPECT_EQ(c.end, GetEntityEndChar(c.entities)) << c.entities;
  }
}

// A name keeps every local character as its own code point, box drawing too (code page 850's,
// which the local set's upper half is), both ways: no two local names reach one file.
TEST(Names, EveryLocalCharacterIsItsOwnCodePoint) {
  // Starts at 1 because names are C strings.
  for (unsigned b = 1; b < 256; ++b) {
    char utf8[8];
    ASSERT_TRUE(NameToUTF8(Byte(b).c_str(), utf8, sizeof utf8)) << std::hex << b;
    if (HaveReference) {
      EXPECT_EQ(*Iconv("CP850", "UTF-8", Byte(b)), utf8) << std::hex << b;
    }
    char local[4];
    // local[4] leaves room for the one byte and its NUL.
    ASSERT_TRUE(NameFromUTF8(utf8, local, sizeof local)) << std::hex << b;
    EXPECT_EQ(Byte(b), local) << std::hex << b;
    char c = 0;
    // CodePoint and FromCodePoint must round-trip every byte as well.
    ASSERT_TRUE(FromCodePoint(CodePoint(static_cast<char>(b)), c));
    EXPECT_EQ(static_cast<char>(b), c);
  }
}

// What cannot be a local name: bytes that are no UTF-8, characters the local set lacks, and a
// result that does not fit.
TEST(Names, WhatNoLocalNameHolds) {
  // size counts the NUL, so two local bytes need 3. Anything that is not well-formed UTF-8, or has
  // no local byte, fails with EILSEQ; a result that does not fit fails with ERANGE.
  struct Case {
    const char* what;
    const char* utf8;
    std::size_t size;
    const char* local;  // null: refused
    int error;
  } const cases[] = {
      {"accented letters", "a\xC3\xB1o \xC3\xA9", 16, "a\xA4o \x82", 0},
      {"euro sign", "\xE2\x82\xAC.seq", 16, nullptr, EILSEQ},
      {"beyond the basic plane", "a\xF0\x9F\x98\x80", 16, nullptr, EILSEQ},
      {"Latin-1 byte", "a\xF1o", 16, nullptr, EILSEQ},
      {"overlong slash", "\xC0\xAF", 16, nullptr, EILSEQ},
      {"surrogate", "\xED\xA0\x80", 16, nullptr, EILSEQ},
      {"stray continuation", "\x80", 16, nullptr, EILSEQ},
      {"lead byte at the end", "a\xC3", 16, nullptr, EILSEQ},
      {"just fits", "\xC3\xB1\xC3\xB1", 3, "\xA4\xA4", 0},
      {"one too long", "\xC3\xB1\xC3\xB1", 2, nullptr, ERANGE},
  };
  for (const Case& c : cases) {
    char out[16];
    // errno is cleared first, so the successful cases prove it stays 0.
    errno = 0;
    EXPECT_EQ(c.local != nullptr, NameFromUTF8(c.utf8, out, c.size)) << c.what;
    if (c.local != nullptr) {
      EXPECT_STREQ(c.local, out) << c.what;
    }
    EXPECT_EQ(c.error, errno) << c.what;
  }
  char utf8[8];
  EXPECT_TRUE(NameToUTF8("\xA4\xA4", utf8, 5));  // two bytes each, and the NUL
  EXPECT_STREQ("\xC3\xB1\xC3\xB1", utf8);
  // Four UTF-8 bytes plus the NUL need 5, so size 4 fails.
  EXPECT_FALSE(NameToUTF8("\xA4\xA4", utf8, 4));
  EXPECT_EQ(ERANGE, errno);
  // Three UTF-8 bytes leave no room for the NUL within size 3.
  EXPECT_FALSE(NameToUTF8("\xB3", utf8, 3));  // box drawing: three bytes
}

}  // namespace
