// Number and text conversions of the whole system, and the per-thread record that holds the
// thread's current character set and its ring of text buffers.

#include <sorn/ascii.h>

#include <sorn/ascii_case.h>
#include <sorn/circular_buffer.h>
#include <sorn/thread_local_pointer.h>
#include <sorn/types.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Sorn::ASCII {
namespace {

typedef unsigned char Byte;

// One record per thread, reached through LocalData. CurrentCharset stays NO_CHARSET until
// SetCurrentCharset runs on that thread, and Buffers is the ring that every formatter in this file
// writes its result into.
struct PerThreadData {
  bool Initialized = true;
  Charsets CurrentCharset = NO_CHARSET;
  CircularChars<MAX_BUFFER, N_BUFFERS> Buffers;
};

ThreadLocalPointer<PerThreadData> LocalData;

// Every number text takes this much of the ring, so it holds at most 63 characters.
constexpr unsigned NUMBER_BUFFER = 64;
// Beyond this a zero-padded width only adds zeros that the number buffer cuts off anyway.
constexpr unsigned MAX_WIDTH = 255;

// The text written for a number with no value: the unsigned printers give it for special values,
// and FromDecimalUnsigned reads it back as 0xFFFFFFFF.
const char* const NoValue = "-";

// Names of the bytes 0 to 31, indexed by the byte itself, for ToString(char).
constexpr const char* ControlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};

// The Spanish letters of the local set, lower case with its upper-case partner.
struct LetterPair {
  char Lower;
  char Upper;
  char Plain;  // the letter without its accent, in lower case
};

constexpr LetterPair SpecialLetters[] = {
    {"á"_cp437[0], 'A', 'a'},          {"é"_cp437[0], 'E', 'e'},
    {"í"_cp437[0], 'I', 'i'},          {"ó"_cp437[0], 'O', 'o'},
    {"ú"_cp437[0], 'U', 'u'},          {"ü"_cp437[0], "Ü"_cp437[0], 'u'},
    {"ñ"_cp437[0], "Ñ"_cp437[0], 'n'},
};

// Formats into size characters taken from the calling thread's ring, so the caller does not own
// the result; vsnprintf cuts a longer text to size - 1 characters, and when no buffer can be had
// the empty text is returned instead.
__attribute__((format(printf, 2, 3))) const char* Format(unsigned size, const char* format, ...) {
  char* buf = GetBuffer(size);
  if (buf == nullptr) return "";
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, size, format, args);
  va_end(args);
  return buf;
}

// Clamps the width to an int for the '*' of %0*, so a width of 1000 becomes 255.
int Width(unsigned width) { return static_cast<int>(width < MAX_WIDTH ? width : MAX_WIDTH); }

// value printed with two decimals, trailing zeros and a trailing point dropped, unit appended.
const char* Scaled(double value, const char* unit) {
  // With 1.5 and KB, %.02f gives 1.50, the loop drops the 0 and the result is 1.5KB; 2.0 gives
  // 2.00, then 2., then 2KB. The point always stops the loop, so the zeros of an integer part, as
  // in 100.00, stay.
  char* buf = GetBuffer(NUMBER_BUFFER);
  if (buf == nullptr) return "";
  const int n = std::snprintf(buf, NUMBER_BUFFER, "%.02f", value);
  std::size_t len = n < 0 ? 0 : std::strlen(buf);
  while (len > 0 && buf[len - 1] == '0') --len;
  if (len > 0 && buf[len - 1] == '.') --len;
  std::snprintf(buf + len, NUMBER_BUFFER - len, "%s", unit);
  return buf;
}

// The bytes 9 to 13 (tab, LF, VT, FF, CR) and the space.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A number read as strtoul/strtol read it where long has 32 bits: white space, an optional sign,
// for base 16 an optional 0x, then digits. magnitude saturates just above 32 bits.
struct Parsed {
  bool Negative = false;
  bool Overflow = false;  // more than 32 bits of magnitude
  std::uint64_t Magnitude = 0;
};

// A null text reads as a positive zero. The 0x prefix is skipped only when a hex digit follows it,
// so 0xZ reads as 0 and stops at the x.
Parsed Parse(const char* text, unsigned base) {
  Parsed r;
  if (text == nullptr) return r;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  if (*p == '+' || *p == '-') r.Negative = *p++ == '-';
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0)
    p += 2;
  for (int d; (d = DigitValue(*p, base)) >= 0; ++p) {
    r.Magnitude = r.Magnitude * base + static_cast<unsigned>(d);
    // Pinning the magnitude at 2^32 once it passes 32 bits keeps a long run of digits from
    // overflowing 64 bits, while the remaining digits are still consumed.
    if (r.Magnitude > 0xFFFFFFFFu) {
      r.Overflow = true;
      r.Magnitude = 0x100000000u;
    }
  }
  return r;
}

// Works as strtoul does: too large a magnitude gives 0xFFFFFFFF and a minus sign wraps, so -1
// gives 0xFFFFFFFF and -5 gives 0xFFFFFFFB.
std::uint32_t ToUnsigned32(const Parsed& r) {
  if (r.Overflow) return 0xFFFFFFFFu;
  const auto v = static_cast<std::uint32_t>(r.Magnitude);
  return r.Negative ? static_cast<std::uint32_t>(0u - v) : v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Per-thread record

char* GetBuffer(unsigned n) { return LocalData.GetPointer()->Buffers.GetBuf(n); }

// Only the calling thread's record changes; other threads keep their own set.
void SetCurrentCharset(Charsets charset) { LocalData.GetPointer()->CurrentCharset = charset; }

Charsets GetCurrentCharset() { return LocalData.GetPointer()->CurrentCharset; }

// ---------------------------------------------------------------------------------------------
// Numbers to text

const char* ToString(unsigned char v, bool hex) {
  return hex ? Format(NUMBER_BUFFER, "%X", v) : Format(NUMBER_BUFFER, "%u", v);
}

// In hex any value is printed, special ones included; in decimal the values that Types::IsSpecial
// marks print as NoValue.
const char* ToString(unsigned int v, bool hex) {
  if (hex) return Format(NUMBER_BUFFER, "%X", v);
  return Types::IsSpecial(v) ? NoValue : Format(NUMBER_BUFFER, "%u", v);
}

// Hex prints the two's complement of a negative value, so -1 with a 32-bit int gives FFFFFFFF.
const char* ToString(int v, bool hex) {
  return hex ? Format(NUMBER_BUFFER, "%X", static_cast<unsigned>(v)) : Format(NUMBER_BUFFER, "%d", v);
}

const char* ToString(long v, bool hex) {
  return hex ? Format(NUMBER_BUFFER, "%lX", static_cast<unsigned long>(v))
             : Format(NUMBER_BUFFER, "%ld", v);
}

const char* ToString(unsigned long v, bool hex) {
  // Lower-case hex digits here, where the other overloads print upper case.
  if (hex) return Format(NUMBER_BUFFER, "%lx", v);
  return Types::IsSpecial(v) ? NoValue : Format(NUMBER_BUFFER, "%lu", v);
}

// Pads with zeros to the clamped width, so 42 with width 5 gives 00042; a number longer than the
// width is not cut.
const char* ToStringZPadded(unsigned int v, unsigned width, bool hex) {
  if (Types::IsSpecial(v)) return NoValue;
  return hex ? Format(NUMBER_BUFFER, "%0*X", Width(width), v)
             : Format(NUMBER_BUFFER, "%0*u", Width(width), v);
}

const char* ToStringZPadded(int v, unsigned width, bool hex) {
  return hex ? Format(NUMBER_BUFFER, "%0*X", Width(width), static_cast<unsigned>(v))
             : Format(NUMBER_BUFFER, "%0*d", Width(width), v);
}

const char* ToStringZPadded(long v, unsigned width, bool hex) {
  return hex ? Format(NUMBER_BUFFER, "%0*lX", Width(width), static_cast<unsigned long>(v))
             : Format(NUMBER_BUFFER, "%0*ld", Width(width), v);
}

const char* ToStringZPadded(unsigned long v, unsigned width, bool hex) {
  if (Types::IsSpecial(v)) return NoValue;
  return hex ? Format(NUMBER_BUFFER, "%0*lX", Width(width), v)
             : Format(NUMBER_BUFFER, "%0*lu", Width(width), v);
}

// ---------------------------------------------------------------------------------------------
// Other formatters

const char* ToString(bool b) { return b ? "Sí"_cp437 : "No"; }

// Bytes 0 to 31 get their control names, 127 gives DEL, other bytes that IsPrintable rejects give
// a dot, and any other character comes back as a one-character text in the ring.
const char* ToString(char c) {
  const Byte b = static_cast<Byte>(c);
  if (b < 32) return ControlNames[b];
  if (b == 127) return "DEL";
  if (!IsPrintable(c)) return ".";
  char* buf = GetBuffer(2);
  if (buf == nullptr) return "";
  buf[0] = c;
  buf[1] = '\0';
  return buf;
}

// Two hex digits per byte for at most 127 bytes, so the 254 digits and the terminator fit the 256
// characters taken; a null data pointer prints the empty text.
const char* ToString(const unsigned char* data, unsigned n) {
  constexpr unsigned MAX_DUMP = 127;
  char* buf = GetBuffer(2 * MAX_DUMP + 2);
  if (buf == nullptr) return "";
  if (data == nullptr) n = 0;
  if (n > MAX_DUMP) n = MAX_DUMP;
  for (unsigned i = 0; i < n; ++i) {
    buf[2 * i] = HexDigit(data[i] >> 4);
    buf[2 * i + 1] = HexDigit(data[i]);
  }
  buf[2 * n] = '\0';
  return buf;
}

const char* SubString(const char* text, unsigned pos, unsigned n) {
  constexpr unsigned MAX_SUBSTRING = MAX_BUFFER - 1;
  if (text == nullptr) return "";
  // Walk to pos without passing the end: a position beyond the text gives the empty text.
  for (unsigned i = 0; i < pos; ++i, ++text)
    if (*text == '\0') return "";
  // available counts at most MAX_SUBSTRING characters after pos, and an n of 0 means all of them:
  // for abcdef with pos 2, n 0 gives cdef and n 2 gives cd.
  unsigned available = 0;
  while (available < MAX_SUBSTRING && text[available] != '\0') ++available;
  if (n == 0 || n > MAX_SUBSTRING) n = n == 0 ? available : MAX_SUBSTRING;
  char* buf = GetBuffer(n + 1);
  if (buf == nullptr) return "";
  const unsigned count = n < available ? n : available;
  std::memcpy(buf, text, count);
  buf[count] = '\0';
  return buf;
}

// Results live in static slots shared by all threads and are overwritten after MAX_IDENTIFIERS
// further calls. The text is upper-cased, every character outside A to Z and 0 to 9 becomes an
// underscore, and it is cut to MAX_IDENTIFIER - 1 characters, so a-b1 gives A_B1.
const char* ToIdentifier(const char* text) {
  // Shared by all threads: the index is taken atomically so that two threads never get the same
  // slot in one turn of the ring.
  static char slots[MAX_IDENTIFIERS][MAX_IDENTIFIER];
  static std::atomic<unsigned> next{0};
  unsigned slot = next.load(std::memory_order_relaxed);
  while (!next.compare_exchange_weak(slot, (slot + 1) % MAX_IDENTIFIERS, std::memory_order_relaxed)) {
  }
  char* out = slots[slot];
  unsigned n = 0;
  for (; text != nullptr && text[n] != '\0' && n < MAX_IDENTIFIER - 1; ++n) {
    const char c = UpperCase(text[n]);
    out[n] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
  }
  out[n] = '\0';
  return out;
}

const char* Bytes::ToString() const {
  // Whole bytes up to 1023, then KB below 1048576, MB up to 1073741823 and GB beyond that; 1536
  // gives 1.5KB.
  if (N <= 1023) return Format(NUMBER_BUFFER, "%lu bytes", N);
  if (N <= 1048575) return Scaled(N / 1024.0, "KB");
  if (N > 1073741823) return Scaled(N / 1073741824.0, "GB");
  return Scaled(N / 1048576.0, "MB");
}

const char* Millimeters::ToString() const {
  // The same steps in metric units: 150 gives 15cm and 2500 gives 2.5m.
  if (N <= 99) return Format(NUMBER_BUFFER, "%lu mm", N);
  if (N <= 999) return Scaled(N / 10.0, "cm");
  if (N > 999999) return Scaled(N / 1000000.0, "km");
  return Scaled(N / 1000.0, "m");
}

const char* Milliseconds::ToString() const {
  // Up to 1999 the plain count followed by ms. Beyond that come hours, minutes, seconds and
  // milliseconds, with zero parts left out and a space only before a later nonzero part: 3723004
  // gives 1h 2m 3s 4ms and 3600000 gives 1h.
  if (N <= 1999) return Format(NUMBER_BUFFER, "%lums", N);
  constexpr unsigned SIZE = 102;
  char* buf = GetBuffer(SIZE);
  if (buf == nullptr) return "";
  const unsigned long parts[4] = {N / 3600000, N / 60000 % 60, N / 1000 % 60, N % 1000};
  const char* const units[4] = {"h", "m", "s", "ms"};
  std::size_t len = 0;
  buf[0] = '\0';
  for (unsigned i = 0; i < 4; ++i) {
    if (parts[i] == 0) continue;
    bool later = false;
    for (unsigned k = i + 1; k < 4; ++k) later = later || parts[k] != 0;
    std::snprintf(buf + len, SIZE - len, "%lu%s%s", parts[i], units[i], later ? " " : "");
    len = std::strlen(buf);
  }
  return buf;
}

// ---------------------------------------------------------------------------------------------
// Text to values

unsigned int FromDecimalUnsigned(const char* text) {
  // Without this check "-" would parse as a negative zero and give 0.
  if (text != nullptr && std::strcmp(text, NoValue) == 0) return 0xFFFFFFFFu;
  return ToUnsigned32(Parse(text, 10));
}

long FromDecimalSigned(const char* text) {
  const Parsed r = Parse(text, 10);
  // Results are clamped to the 32-bit range whatever the width of long, so -2147483649 gives
  // INT32_MIN and 9999999999 gives INT32_MAX.
  if (r.Negative) return r.Magnitude > 0x80000000u ? INT32_MIN : -static_cast<long>(r.Magnitude);
  return r.Magnitude > 0x7FFFFFFFu ? INT32_MAX : static_cast<long>(r.Magnitude);
}

unsigned long FromHex(const char* text) { return ToUnsigned32(Parse(text, 16)); }

// Only the first character decides: S, Y, V and T in either case, or 1, read as true; anything
// else, the empty text included, reads as false.
bool FromBool(const char* text) {
  if (text == nullptr) return false;
  switch (text[0]) {
    case 'S': case 's': case 'Y': case 'y': case 'V': case 'v': case 'T': case 't': case '1':
      return true;
    default:
      return false;
  }
}

bool IsNumeric(const char* text, bool negative) {
  if (text == nullptr) return false;
  if (negative && *text == '-') ++text;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

bool IsHex(const char* text) {
  if (text == nullptr) return false;
  for (; *text; ++text)
    if (!IsHexDigit(*text)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Letters

char* ToUpper(char* text) {
  // Letters are raised in place. UpperCase handles a to z, then each accented lower-case letter of
  // the table takes its partner, so á becomes a plain A and ñ becomes Ñ.
  if (text == nullptr) return text;
  for (char* p = text; *p; ++p) {
    *p = UpperCase(*p);
    for (const LetterPair& l : SpecialLetters)
      if (*p == l.Lower) *p = l.Upper;
  }
  return text;
}

char* ToLower(char* text) {
  if (text == nullptr) return text;
  for (char* p = text; *p; ++p) {
    *p = LowerCase(*p);
    // Only the upper-case letters of their own (Ü, Ñ): A to Z are plain letters.
    for (const LetterPair& l : SpecialLetters)
      if (*p == l.Upper) *p = l.Lower;
  }
  return text;
}

// Besides the printable ASCII range, only the letters of the table count; other bytes at or above
// 0x80 do not.
bool IsPrintable(char c) {
  if (c >= 0x20 && c <= 0x7E) return true;
  for (const LetterPair& l : SpecialLetters)
    if (c == l.Lower || c == l.Upper) return true;
  return false;
}

// Accented lower-case letters become their plain lower-case letter; Ü and Ñ become u and n, or U
// and N when lower is false.
char NeutralChar(char c, bool lower) {
  for (const LetterPair& l : SpecialLetters) {
    if (c == l.Lower) return l.Plain;
    // The first five partners are plain A to Z already and stay as they are.
    if (c == l.Upper && static_cast<Byte>(c) >= 0x80)
      return lower ? l.Plain : static_cast<char>(l.Plain - 'a' + 'A');
  }
  return c;
}

char* Neutralize(char* text) {
  if (text == nullptr) return text;
  // Control characters become * and every letter of the table loses its accent; ñ gives n while Ñ
  // gives N.
  for (char* p = text; *p; ++p) *p = static_cast<Byte>(*p) < 0x20 ? '*' : NeutralChar(*p, false);
  return text;
}

}  // namespace Sorn::ASCII
