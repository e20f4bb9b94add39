// Fixed-point decimal with 9 decimals in a signed 64-bit integer: money-like amounts without
// floating-point rounding. An invalid value prints as "-".
#pragma once

#include <concepts>
#include <cstdint>

namespace Sorn::Types {

class fixed {
 public:
  static constexpr int64_t BASE = 1000000000;
  static constexpr int64_t ONE = BASE;
  static constexpr int64_t ZERO = 0;
  static constexpr double DBASE = 1000000000.0;
  static constexpr unsigned MAXIMA_PRECISION = 9;
  static constexpr unsigned MAXIMO_ENTEROS = 9;
  static constexpr unsigned MAX_FIXED_LENGTH = 22;
  static constexpr int64_t P10[MAXIMA_PRECISION + 1] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  static constexpr char DecimalSymbol = '.';

  // The amount is value / BASE; prec decimals are shown and kept by rounding.
  int64_t value;
  uint8_t prec;
  bool valid_value;

  // Zero with full precision.
  constexpr fixed() : value(0), prec(MAXIMA_PRECISION), valid_value(true) {}
  // A raw value in units of 10^-9; a precision above 9 counts as 9.
  template <std::integral T>
  constexpr fixed(T raw, unsigned precision)
      : value(static_cast<int64_t>(raw)),
        prec(static_cast<uint8_t>(precision > MAXIMA_PRECISION ? MAXIMA_PRECISION : precision)),
        valid_value(true) {}
  // x rounded to the nearest 10^-9, then to precision decimals; invalid for NaN, a precision
  // above 9 or an amount beyond the 64-bit range.
  fixed(double x, unsigned precision);

  bool valid() const { return valid_value; }
  bool invalid() const { return !valid_value; }
  void invalidate() { valid_value = false; }
  unsigned precision() const { return prec; }

  // Digits, one optional leading sign and the decimal symbol only; at most maxInteger integer
  // digits; decimals beyond prec round half away from zero. "-" makes the number invalid (true).
  // False, leaving the number unchanged, for anything else.
  bool FromString(const char* text, unsigned maxInteger = MAXIMO_ENTEROS);

  // The text in the calling thread's ring (valid until the ring wraps). trim drops trailing
  // zeros and a bare decimal symbol; shifted shows the amount times 100.
  const char* ToString(bool trim = false, bool shifted = false) const;
  // ToString(trim) copied into the caller's buffer, cut to size. Returns buffer.
  const char* ToString(char* buffer, unsigned size, bool trim) const;
  const char* ToStringShifted(char* buffer, unsigned size, bool trim) const;

  // Sign, integer part and the 9 fraction digits of the absolute value.
  void split(bool& negative, uint64_t& integer, uint32_t& fraction) const;

  // value / 10^9, or NaN() for an invalid number.
  explicit operator double() const;
};

}  // namespace Sorn::Types
