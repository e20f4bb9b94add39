/*
 * Converts bytes to Base64 text with the +/ alphabet and "=" padding, and Base64 text back to
 * bytes. Both functions return arrays made with new[] that the caller owns and must free with
 * delete[], or null when the input is refused or memory runs out. Decoding reads only up to the
 * first character outside the alphabet, so padding, a line break or any other byte ends the text
 * there.
 */
#include <sorn/base64.h>

#include <cstdint>
#include <new>

namespace Sorn {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, -1 for anything else ("=" included).
constexpr int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

char* EncodeBase64(const unsigned char* data, unsigned n) {
  // Four characters for each started group of three bytes, counted in 64 bits so that an n near
  // the top of unsigned cannot wrap: 4 bytes give 8 characters.
  const uint64_t length = (uint64_t(n) + 2) / 3 * 4;
  // The text length must stay below UINT32_MAX; null data is accepted only with an n of 0, which
  // encodes to the empty text.
  if (length >= UINT32_MAX || (data == nullptr && n != 0)) return nullptr;
  char* text = new (std::nothrow) char[length + 1];
  if (text == nullptr) return nullptr;
  char* out = text;
  unsigned i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t group = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    *out++ = Alphabet[group >> 18];
    *out++ = Alphabet[group >> 12 & 0x3F];
    *out++ = Alphabet[group >> 6 & 0x3F];
    *out++ = Alphabet[group & 0x3F];
  }
  // A single last byte gives two characters and ==, and two last bytes give three characters and
  // =.
  if (const unsigned rest = n - i; rest > 0) {
    const uint32_t group = uint32_t(data[i]) << 16 | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
    *out++ = Alphabet[group >> 18];
    *out++ = Alphabet[group >> 12 & 0x3F];
    *out++ = rest == 2 ? Alphabet[group >> 6 & 0x3F] : '=';
    *out++ = '=';
  }
  *out = '\0';
  return text;
}

unsigned char* DecodeBase64(const char* text, unsigned& n) {
  // n is set before any return, so a null result reports zero bytes.
  n = 0;
  if (text == nullptr) return nullptr;
  uint64_t chars = 0;
  while (SextetOf(text[chars]) >= 0) ++chars;
  // Three bytes for every four characters, and at least one byte so the array is never empty.
  unsigned char* bytes = new (std::nothrow) unsigned char[chars / 4 * 3 + 3];
  if (bytes == nullptr) return nullptr;
  unsigned char* out = bytes;
  uint32_t group = 0;
  unsigned taken = 0;
  // Every four characters make 24 bits, which are written out as three bytes, the most significant
  // first.
  for (uint64_t i = 0; i < chars; ++i) {
    group = group << 6 | static_cast<uint32_t>(SextetOf(text[i]));
    if (++taken == 4) {
      *out++ = static_cast<unsigned char>(group >> 16);
      *out++ = static_cast<unsigned char>(group >> 8);
      *out++ = static_cast<unsigned char>(group);
      group = 0;
      taken = 0;
    }
  }
  // A partial group of 2 or 3 characters carries 1 or 2 bytes in its leading bits.
  if (taken >= 2) {
    // Moves the partial bits to the top of the 24; for TQ, two characters, the group shifts left
    // by 12 and yields one byte. A single leftover character carries no whole byte and is dropped.
    group <<= 6 * (4 - taken);
    *out++ = static_cast<unsigned char>(group >> 16);
    if (taken == 3) *out++ = static_cast<unsigned char>(group >> 8);
  }
  n = static_cast<unsigned>(out - bytes);
  return bytes;
}

}  // namespace Sorn
