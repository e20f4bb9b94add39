// Reading and writing the text of the three decimal types, shared so that they agree: a sign,
// an integer part and a fraction of a fixed number of digits.
#pragma once

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Sorn::Types::DecimalText {

struct Parsed {
  bool Invalid = false;   // the text "-"
  bool Negative = false;
  uint64_t Integer = 0;
  uint64_t Fraction = 0;  // in units of 10^-digits, below 10^digits
};

inline constexpr uint64_t Pow10(unsigned n) {
  uint64_t p = 1;
  while (n--) p *= 10;
  return p;
}

// Reads [blanks][sign]digits[.digits] and nothing after it: at most maxInteger integer digits,
// prec decimals kept and the next one rounding the last kept place up when above 4 (digits past
// it are read and dropped). The rounding carry goes into the integer part. False for a second
// sign, stray characters, no digit at all, or an integer part beyond 64 bits.
inline bool Parse(const char* text, unsigned maxInteger, unsigned prec, unsigned digits,
                  Parsed& out) {
  out = Parsed{};
  if (text == nullptr) return false;
  if (std::strcmp(text, "-") == 0) {
    out.Invalid = true;
    return true;
  }
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '-') {
    out.Negative = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  unsigned integerDigits = 0;
  uint64_t integer = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++integerDigits) {
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (integer > (UINT64_MAX - d) / 10) return false;
    integer = integer * 10 + d;
  }
  if (integerDigits > maxInteger) return false;

  bool anyFractionDigit = false;
  uint64_t fraction = 0;
  unsigned kept = 0;
  if (*p == '.') {
    ++p;
    for (; kept < prec && *p >= '0' && *p <= '9'; ++p, ++kept) {
      fraction = fraction * 10 + static_cast<unsigned>(*p - '0');
      anyFractionDigit = true;
    }
    if (kept == prec && *p > '4' && *p <= '9') ++fraction;
    for (; *p >= '0' && *p <= '9'; ++p) anyFractionDigit = true;
  }
  if (*p != '\0' || (integerDigits == 0 && !anyFractionDigit)) return false;

  fraction *= Pow10(digits - kept);
  if (fraction >= Pow10(digits)) {
    fraction -= Pow10(digits);
    if (integer == UINT64_MAX) return false;
    ++integer;
  }
  out.Integer = integer;
  out.Fraction = fraction;
  return true;
}

// The signed value of parsed in units of 1/base (base = 10^digits of the parse); false when it
// does not fit 64 bits.
inline bool ToScaled(const Parsed& parsed, int64_t base, int64_t& value) {
  if (parsed.Integer > uint64_t(INT64_MAX - int64_t(parsed.Fraction)) / uint64_t(base)) return false;
  const int64_t magnitude = int64_t(parsed.Integer) * base + int64_t(parsed.Fraction);
  value = parsed.Negative ? -magnitude : magnitude;
  return true;
}

// Reads text (see Parse) into a number kept as a signed count of 1/BASE units: "-" makes it
// invalid; false, with the number unchanged, for a bad text or one beyond 64 bits.
template <class Number>
bool ReadScaled(Number& number, const char* text, unsigned maxInteger) {
  Parsed parsed;
  if (!Parse(text, maxInteger, number.prec, Number::MAXIMA_PRECISION, parsed)) return false;
  if (parsed.Invalid) {
    number.invalidate();
    return true;
  }
  if (!ToScaled(parsed, Number::BASE, number.value)) return false;
  number.valid_value = true;
  return true;
}

// Sign, integer part and fraction (in units of 1/base) of a value in units of 1/base.
inline void Split(int64_t value, int64_t base, bool& negative, uint64_t& integer, uint32_t& fraction) {
  negative = value < 0;
  const uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
  integer = magnitude / uint64_t(base);
  fraction = static_cast<uint32_t>(magnitude % uint64_t(base));
}

// Writes sign, integer, the decimal symbol and `digits` fraction digits into out (cut to size):
// with shifted the symbol moves two places right (the amount times 100, leading zeros dropped);
// the text ends prec decimals after the symbol's original place, never inside the integer part,
// and never with a bare symbol; trim (or prec 0) drops trailing zeros of the fraction.
inline void Format(char* out, unsigned size, bool negative, uint64_t integer, uint32_t fraction,
                   unsigned digits, unsigned prec, bool trim, bool shifted) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "%s%" PRIu64 ".%0*" PRIu32, negative ? "-" : "",
                        integer, static_cast<int>(digits), fraction);
  if (n < 0) n = 0;
  unsigned len = static_cast<unsigned>(n) < sizeof text ? static_cast<unsigned>(n) : sizeof text - 1;
  const unsigned dot = static_cast<unsigned>(std::strchr(text, '.') - text);
  unsigned cut = dot + 1 + prec;
  unsigned symbol = dot;
  if (shifted) {
    for (unsigned k = 0; k < 2 && symbol + 1 < len; ++k, ++symbol) {
      text[symbol] = text[symbol + 1];
      text[symbol + 1] = '.';
    }
    // Drop the leading zeros that moving the symbol exposed, keeping one before the symbol.
    const unsigned first = negative ? 1 : 0;
    unsigned zeros = 0;
    while (first + zeros + 1 < symbol && text[first + zeros] == '0') ++zeros;
    if (zeros) {
      std::memmove(text + first, text + first + zeros, len - first - zeros + 1);
      len -= zeros;
      symbol -= zeros;
      cut = cut > zeros ? cut - zeros : 0;
    }
    if (cut < symbol + 1) cut = symbol + 1;
  }
  if (cut < len) len = cut;
  if (trim || prec == 0) {
    while (len > symbol + 1 && text[len - 1] == '0') --len;
  }
  if (len == symbol + 1) --len;
  text[len] = '\0';
  std::snprintf(out, size, "%s", text);
}

// The text of a number (see Format) in the next of its type's rotating buffers, "-" when not
// valid. Number gives split(), prec and MAXIMA_PRECISION.
template <class Number, class Buffers>
const char* ToText(const Number& number, bool valid, Buffers& buffers, bool trim, bool shifted) {
  if (!valid) return "-";
  bool negative;
  uint64_t integer;
  uint32_t fraction;
  number.split(negative, integer, fraction);
  auto& buffer = *buffers.GetPointer()->GetBuf();
  Format(buffer, sizeof buffer, negative, integer, fraction, Number::MAXIMA_PRECISION, number.prec, trim,
         shifted);
  return buffer;
}

// Copies text into the caller's buffer (cut to size) and answers the buffer.
inline const char* CopyTo(char* buffer, unsigned size, const char* text) {
  if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "%s", text);
  return buffer;
}

}  // namespace Sorn::Types::DecimalText
