// Small text helpers of the whole system: numbers to text and back, control-character names,
// case changes that know the Spanish letters of the local set, hexadecimal dumps, sizes and
// durations, identifiers; and the character sets and escaping modes with their conversions.
//
// Texts returned as const char* live in a per-thread ring of 10 x 1024 bytes: several results may
// be used in one expression, but a caller that keeps one must copy it.
#pragma once

#include <sorn/cp437.h>

#include <cstddef>
#include <string>

namespace Sorn::ASCII {

// ---------------------------------------------------------------------------------------------
// Character sets and escaping modes

// Fixed underlying types: a value read from outside may be any number, and the conversions
// answer such a value without undefined behaviour.
enum Charsets : int {
  NO_CHARSET = 0,  // no conversion
  CP437 = 1,       // the local set
  UTF8 = 2,        // only U+0000 to U+00FF are carried
  LATIN1 = 3,      // ISO-8859-1
};

enum Entities : int {
  NO_ENTITIES = 0,
  HTML_ENTITIES = 1,
  XML_ENTITIES = 2,
  JSON_ENTITIES = 3,
  MAX_ENTITIES = 4,  // count, not a mode
};

// "NO CHARSET", "CP437", "UTF-8", "ISO-8859-1"; "UNKNOWN" for any other value.
const char* ToString(Charsets charset);
// Case-insensitive; an unknown name sets NO_CHARSET and returns false.
bool FromString(const char* name, Charsets& charset);

// Whole-text conversions. Each writes at most size - 1 bytes and a terminating NUL (nothing at
// all when size is 0) and returns the number of bytes written before the NUL. An escape or a
// two-byte UTF-8 character that does not fit whole ends the output before it.
unsigned ToLatin1(const char* src, char* dst, unsigned size, Entities entities = NO_ENTITIES);
unsigned FromLatin1(const char* src, char* dst, unsigned size, Entities entities = NO_ENTITIES);
unsigned ToUTF8(const char* src, char* dst, unsigned size, Entities entities = NO_ENTITIES);
unsigned Latin1ToUTF8(const char* src, char* dst, unsigned size, Entities entities = NO_ENTITIES);
unsigned FromUTF8(const char* src, char* dst, unsigned size, Entities entities = NO_ENTITIES);
unsigned UTF8ToLatin1(const char* src, char* dst, unsigned size, Entities entities = NO_ENTITIES);
unsigned ToStringWithEntities(const char* src, char* dst, unsigned size, Entities entities);
unsigned FromStringWithEntities(const char* src, char* dst, unsigned size, Entities entities);
// CP437 and NO_CHARSET copy unchanged (the mode is not applied); an unknown set writes nothing.
unsigned ToCharset(const char* src, char* dst, unsigned size, Charsets target,
                   Entities entities = NO_ENTITIES);
unsigned FromCharset(const char* src, char* dst, unsigned size, Charsets source,
                     Entities entities = NO_ENTITIES);

// The calling thread's current character set (NO_CHARSET until set).
void SetCurrentCharset(Charsets charset);
Charsets GetCurrentCharset();
unsigned ToCurrentCharset(const char* src, char* dst, unsigned size,
                          Entities entities = NO_ENTITIES);
unsigned FromCurrentCharset(const char* src, char* dst, unsigned size,
                            Entities entities = NO_ENTITIES);

// Single-character conversions, for the text drivers.
bool IsUTF8Multibyte(char c);  // bit 7 set
bool IsUTF8Latin1(char c);     // 0xC2 or 0xC3, the lead bytes of U+0080 to U+00FF
// Joins a lead byte 0xC2/0xC3 with a continuation byte 0x80-0xBF into a Latin-1 value, stored
// as is (toLatin1) or as the local character; false for any other pair, out untouched.
bool FromUTF8(char lead, char next, char& out, bool toLatin1);
bool FromUTF8Multibyte(char lead, char next, char& out);
bool FromLatin1(char c, char& out);
bool ToLatin1(char c, char& out);
// The UTF-8 form of a local character: returns 1 (first only) or 2 bytes.
unsigned ToUTF8(char c, char& first, char& second);
// One escape name (the text between the begin and the end character) to a local character.
bool FromEntity(const char* name, char& out, Entities entities);
char GetEntityBeginChar(Entities entities);  // NUL for none
char GetEntityEndChar(Entities entities);    // NUL for none

// Names (of files, the words of a command line) take each local character as its own code point
// (cp437.h), box-drawing characters included, so that a local name and its Unicode form reach one
// file both ways.
char32_t CodePoint(char c);
// False, c untouched, for a code point that the local set lacks.
bool FromCodePoint(char32_t code, char& c);
// The UTF-8 form of a local name in out, NUL-terminated; false (errno ERANGE) when it does not fit
// in size bytes.
bool NameToUTF8(const char* name, char* out, std::size_t size);
// The local form of a UTF-8 name in out, NUL-terminated. False (errno EILSEQ) for bytes that are
// no UTF-8 and for a character that the local set lacks; false (errno ERANGE) when the name does
// not fit in size bytes.
bool NameFromUTF8(const char* text, char* out, std::size_t size);

// ---------------------------------------------------------------------------------------------
// Per-thread ring and number and text conversions

inline constexpr unsigned MAX_BUFFER = 1024;
inline constexpr unsigned N_BUFFERS = 10;
inline constexpr unsigned MAX_IDENTIFIERS = 20;
inline constexpr unsigned MAX_IDENTIFIER = 100;

// Control characters, named as ToString(char) names them.
enum Chars {
  NUL, SOH, STX, ETX, EOT, ENQ, ACK, BEL, BS, HT, LF, VT, FF, CR, SO, SI,
  DLE, DC1, DC2, DC3, DC4, NAK, SYN, ETB, CAN, EM, SUB, ESC, FS, GS, RS, US,
};

// The next n bytes of the calling thread's ring; null when n exceeds the whole ring.
char* GetBuffer(unsigned n);

// Integers to decimal or upper-case hexadecimal text (ToString(unsigned long) uses lower-case
// hexadecimal). Where noted, a value with every bit set means "no value" and gives "-".
const char* ToString(unsigned char v, bool hex = false);
const char* ToString(unsigned int v, bool hex = false);   // "-" in decimal
const char* ToString(int v, bool hex = false);
const char* ToString(long v, bool hex = false);
const char* ToString(unsigned long v, bool hex = false);  // "-" in decimal
const char* ToStringZPadded(unsigned int v, unsigned width, bool hex = false);   // "-" always
const char* ToStringZPadded(int v, unsigned width, bool hex = false);
const char* ToStringZPadded(long v, unsigned width, bool hex = false);
const char* ToStringZPadded(unsigned long v, unsigned width, bool hex = false);  // "-" always

const char* ToString(bool b);  // "Sí" or "No"
// Control names for 0-31 and 127, the character itself when printable, else ".".
const char* ToString(char c);
// Upper-case hexadecimal of the first 127 bytes at most, no separators.
const char* ToString(const unsigned char* data, unsigned n);
// n characters from text + pos (n = 0: up to the end), at most 1023; never reads past the text.
const char* SubString(const char* text, unsigned pos, unsigned n = 0);
// The text upper-cased with every character other than A-Z and 0-9 made "_", at most 99
// characters, in one of 20 process-wide slots taken in rotation.
const char* ToIdentifier(const char* text);

// Human-readable sizes, lengths and durations.
class Bytes {
 public:
  explicit Bytes(unsigned long n) : N(n) {}
  const char* ToString() const;  // "1023 bytes", "1.5KB", "1MB", "1.2GB"

 private:
  unsigned long N;
};

class Millimeters {
 public:
  explicit Millimeters(unsigned long n) : N(n) {}
  const char* ToString() const;  // "99 mm", "10cm", "1.5m", "2.5km"

 private:
  unsigned long N;
};

class Milliseconds {
 public:
  explicit Milliseconds(unsigned long n) : N(n) {}
  const char* ToString() const;  // "1999ms", "2s", "1h 2m 3s 4ms"

 private:
  unsigned long N;
};

// Text to values; nothing is reported. The numbers are read as the C library reads them on a
// machine with a 32-bit long (a value out of range saturates), so every build gives the same.
unsigned int FromDecimalUnsigned(const char* text);  // "-" gives 4294967295
long FromDecimalSigned(const char* text);
unsigned long FromHex(const char* text);
bool FromBool(const char* text);  // first character S, Y, V, T (either case) or 1
bool IsNumeric(const char* text, bool negative = false);  // the empty text is numeric
bool IsHex(const char* text);                              // the empty text is hexadecimal

// One character as a digit of base 2 to 36 (letters of either case above 9): its value, or -1
// when it is no digit of that base.
constexpr int DigitValue(char c, unsigned base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
  return d < static_cast<int>(base) ? d : -1;
}
constexpr bool IsHexDigit(char c) { return DigitValue(c, 16) >= 0; }
// The hexadecimal digit of the low four bits of value, upper case unless asked otherwise.
constexpr char HexDigit(unsigned value, bool lower = false) {
  return (lower ? "0123456789abcdef" : "0123456789ABCDEF")[value & 0xF];
}

// In-place changes; they return the text.
char* ToUpper(char* text);  // á becomes A, ü becomes Ü, ñ becomes Ñ
char* ToLower(char* text);  // Ü and Ñ become ü and ñ
bool IsPrintable(char c);   // 0x20-0x7E and the Spanish letters of the local set
char NeutralChar(char c, bool lower = false);  // the letter without its accent or tilde
char* Neutralize(char* text);  // control characters become "*", letters lose their accents

}  // namespace Sorn::ASCII
