#include <sorn/cp437.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Sorn::ASCII::CP437ByLatin1;
using Sorn::ASCII::Latin1ByCP437;

// Resolved at compile time: a wrong table or literal fails the build, not only the test.
static_assert(std::strlen("Codificación inválida"_cp437) == 21);
static_assert("ñ"_cp437[0] == '\xA4');

TEST(LocalLiteral, AccentedLettersAreLocalBytes) {
  EXPECT_STREQ("\xA0\x82\xA1\xA2\xA3\xA4\xA5\x81\x9A", "áéíóúñÑüÜ"_cp437);
  EXPECT_STREQ("Revisi\xA2n de librer\xA1" "a: %u\n", "Revisión de librería: %u\n"_cp437);
  EXPECT_STREQ("", ""_cp437);
  EXPECT_STREQ("+-\xC4\xB3\xFE", "+-─│■"_cp437);
}

TEST(LocalTables, Latin1ConversionsFollowTheLocalSet) {
  struct Case {
    unsigned char local, latin1;
  } const cases[] = {
      {0xA4, 0xF1}, {0x82, 0xE9}, {0x9A, 0xDC}, {0xC4, '-'},  {0xB3, 0xA6}, {0xDA, '+'},
      {0x0F, 0xA4}, {0x14, 0xB6}, {0x15, 0xA7}, {0x9F, 0x83}, {0xD5, 'i'},  {0xDC, '_'},
      {0xDF, 0xAF}, {0xF2, '='},  {0xFF, 0xA0}, {0xF0, 0xAD}, {'A', 'A'},   {0x00, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(c.latin1, Latin1ByCP437[c.local]) << int(c.local);
}

TEST(LocalTables, EveryLatin1LetterRoundTrips) {
  // Control codes are left out: three of them show as glyphs on the way out.
  for (unsigned l = 0x20; l < 256; ++l) {
    if (l >= 0x80 && l < 0xA0) continue;
    EXPECT_EQ(l, Latin1ByCP437[CP437ByLatin1[l]]) << l;
  }
}

TEST(LocalTables, Latin1ControlRangeIsApproximated) {
  struct Case {
    unsigned char latin1, local;
  } const cases[] = {{0x80, '?'}, {0x83, 0x9F}, {0x86, 0xC5}, {0x87, 0xCE}, {0x93, '"'},
                     {0x95, 0x07}, {0x97, '-'},  {0x99, 'T'},  {0x9F, 'Y'}};
  for (const Case& c : cases) EXPECT_EQ(c.local, CP437ByLatin1[c.latin1]) << int(c.latin1);
}

}  // namespace
