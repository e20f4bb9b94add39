// The local character set: every text the system holds is in it. Its upper half follows code page
// 850; the Latin-1 conversion tables and the "..."_cp437 literal are all derived from the one
// table of code points below, so they cannot disagree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Sorn::ASCII {

// Code point of each local byte 0x80..0xFF.
inline constexpr char16_t LocalUpperHalf[128] = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'ø', u'£', u'Ø', u'×', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'®', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'Á', u'Â', u'À', u'©', u'╣', u'║', u'╗', u'╝', u'¢', u'¥', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'ã', u'Ã', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'¤',
    u'ð', u'Ð', u'Ê', u'Ë', u'È', u'ı', u'Í', u'Î', u'Ï', u'┘', u'┌', u'█', u'▄', u'¦', u'Ì', u'▀',
    u'Ó', u'ß', u'Ô', u'Ò', u'õ', u'Õ', u'µ', u'þ', u'Þ', u'Ú', u'Û', u'Ù', u'ý', u'Ý', u'¯', u'´',
    u'\u00AD', u'±', u'‗', u'¾', u'¶', u'§', u'÷', u'¸', u'°', u'¨', u'·', u'¹', u'³', u'²', u'■', u'\u00A0',
};

namespace Detail {

struct ByteOverride {
  unsigned char From;
  unsigned char To;
};

// Local bytes whose character Latin-1 lacks (or control codes shown as glyphs), and what they
// become in Latin-1.
inline constexpr ByteOverride Latin1Overrides[] = {
    {0x0F, 0xA4}, {0x14, 0xB6}, {0x15, 0xA7}, {0x9F, 0x83}, {0xD5, 'i'},  {0xDC, '_'},
    {0xDF, 0xAF}, {0xF2, '='},  {0xB0, 0xA6}, {0xB1, 0xA6}, {0xB2, 0xA6}, {0xB3, 0xA6},
    {0xB4, 0xA6}, {0xB9, 0xA6}, {0xBA, 0xA6}, {0xCC, 0xA6}, {0xDB, 0xA6}, {0xFE, 0xA6},
    {0xBB, '+'},  {0xBC, '+'},  {0xBF, '+'},  {0xC0, '+'},  {0xC3, '+'},  {0xC5, '+'},
    {0xC8, '+'},  {0xC9, '+'},  {0xCE, '+'},  {0xD9, '+'},  {0xDA, '+'},  {0xC1, '-'},
    {0xC2, '-'},  {0xC4, '-'},  {0xCA, '-'},  {0xCB, '-'},  {0xCD, '-'},
};

// Latin-1 0x80..0x9F read as the code page 1252 characters placed there, approximated.
inline constexpr unsigned char Latin1C1ToLocal[32] = {
    '?', '?', '\'', 0x9F, '"', '.', 0xC5, 0xCE, '^', '%', 'S', '<', 'O', '?', 'Z', '?',
    '?', '\'', '\'', '"', '"', 0x07, '-', '-', '~', 'T', 's', '>', 'o', '?', 'z', 'Y',
};

consteval std::array<unsigned char, 256> MakeLatin1ByLocal() {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 128; ++b) table[b] = static_cast<unsigned char>(b);
  for (unsigned b = 128; b < 256; ++b) {
    const char16_t c = LocalUpperHalf[b - 128];
    table[b] = c <= 0xFF ? static_cast<unsigned char>(c) : '?';
  }
  for (const ByteOverride& o : Latin1Overrides) table[o.From] = o.To;
  return table;
}

consteval std::array<unsigned char, 256> MakeLocalByLatin1() {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 128; ++b) table[b] = static_cast<unsigned char>(b);
  for (unsigned b = 0x80; b < 0xA0; ++b) table[b] = Latin1C1ToLocal[b - 0x80];
  for (unsigned b = 128; b < 256; ++b) {
    const char16_t c = LocalUpperHalf[b - 128];
    if (c >= 0xA0 && c <= 0xFF) table[c] = static_cast<unsigned char>(b);
  }
  return table;
}

}  // namespace Detail

// Local byte to Latin-1 byte, and Latin-1 byte to local byte.
inline constexpr std::array<unsigned char, 256> Latin1ByCP437 = Detail::MakeLatin1ByLocal();
inline constexpr std::array<unsigned char, 256> CP437ByLatin1 = Detail::MakeLocalByLatin1();

namespace Detail {

// Called only when a literal holds a character the local set cannot hold: not being constexpr,
// it turns that literal into a compile error that names it.
void character_not_in_local_charset();

consteval unsigned char LocalByteOf(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 128; ++i)
    if (LocalUpperHalf[i] == c) return static_cast<unsigned char>(0x80 + i);
  character_not_in_local_charset();
  return '?';
}

// A UTF-8 source literal converted to the local set at compile time. The result is never longer
// than the source, so the same array size holds it (padded with NULs).
template <std::size_t N>
struct LocalText {
  char Chars[N]{};

  consteval LocalText(const char (&utf8)[N]) {
    std::size_t out = 0;
    for (std::size_t i = 0; i + 1 < N;) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      char32_t c = b;
      std::size_t len = 1;
      if (b >= 0xF0) {
        c = b & 0x07;
        len = 4;
      } else if (b >= 0xE0) {
        c = b & 0x0F;
        len = 3;
      } else if (b >= 0xC0) {
        c = b & 0x1F;
        len = 2;
      } else if (b >= 0x80) {
        character_not_in_local_charset();
      }
      for (std::size_t k = 1; k < len; ++k) {
        if (i + k + 1 >= N) character_not_in_local_charset();
        c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
      Chars[out++] = static_cast<char>(LocalByteOf(c));
      i += len;
    }
  }
};

}  // namespace Detail
}  // namespace Sorn::ASCII

// "Codificación inválida"_cp437: the text in the local character set, a NUL-terminated constant
// with static storage. A character outside the set does not compile.
template <Sorn::ASCII::Detail::LocalText Text>
consteval const char* operator""_cp437() {
  return Text.Chars;
}
