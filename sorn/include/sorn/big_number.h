// Fixed-point decimal with 2 decimals in a signed 64-bit integer (accumulated totals). An
// invalid value prints as "-".
#pragma once

#include <sorn/fixed.h>

#include <concepts>
#include <cstdint>

namespace Sorn::Types {

class big_number {
 public:
  static constexpr int64_t BASE = 100;
  static constexpr int64_t ONE = BASE;
  static constexpr int64_t ZERO = 0;
  static constexpr double DBASE = 100.0;
  static constexpr unsigned MAXIMA_PRECISION = 2;
  static constexpr unsigned MAXIMO_ENTEROS_BIG = 16;
  static constexpr unsigned MAX_ACCUM_LENGTH = 22;
  static constexpr int64_t P10[MAXIMA_PRECISION + 1] = {1, 10, 100};
  static constexpr char DecimalSymbol = '.';

  // The amount is value / 100 (hundredths); prec decimals are shown and kept by rounding.
  int64_t value;
  uint8_t prec;
  bool valid_value;

  constexpr big_number() : value(0), prec(MAXIMA_PRECISION), valid_value(true) {}
  // A raw value in hundredths; a precision above 2 counts as 2.
  template <std::integral T>
  constexpr big_number(T raw, unsigned precision)
      : value(static_cast<int64_t>(raw)),
        prec(static_cast<uint8_t>(precision > MAXIMA_PRECISION ? MAXIMA_PRECISION : precision)),
        valid_value(true) {}
  // 0, 1 and -1 exactly; otherwise floor(100 x + 0.5) hundredths rounded to precision. Invalid
  // for NaN, a precision above 2 or an amount beyond the 64-bit range.
  big_number(double x, unsigned precision);
  big_number(const big_number&) = default;

  // Takes the other's amount and validity but keeps this number's precision (rounding).
  big_number& operator=(const big_number& other);

  static bool valid_prec(unsigned p) { return p < 3; }
  static big_number invalid_value();

  bool valid() const { return valid_value; }
  bool invalid() const { return !valid_value; }
  void invalidate() { valid_value = false; }
  unsigned precision() const { return prec; }

  // Rounds the value to prec decimals, halves away from zero.
  void round_value();
  // Lowering the precision of a non-zero value rounds it; raising it keeps the value.
  void change_prec(unsigned p);

  // Invalid when either is; otherwise the sum with the larger precision (invalid on overflow).
  friend big_number operator+(const big_number& a, const big_number& b);
  // Adds the fixed amount at 2 decimals; this number keeps its precision.
  big_number& operator+=(const fixed& f);

  // As fixed::FromString, any characters checked as the number is read.
  bool FromString(const char* text, unsigned maxInteger = MAXIMO_ENTEROS_BIG);

  const char* ToString(bool trim = false, bool shifted = false) const;
  const char* ToString(char* buffer, unsigned size, bool trim) const;
  const char* ToStringShifted(char* buffer, unsigned size, bool trim) const;

  // Sign, integer part and the 2 fraction digits of the absolute value.
  void split(bool& negative, uint64_t& integer, uint32_t& fraction) const;
};

}  // namespace Sorn::Types
