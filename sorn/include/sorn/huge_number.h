// Fixed-point decimal with 9 decimals over a 128-bit magnitude and a separate sign, built
// without a native 128-bit type so that every platform computes alike. An invalid value prints
// as "-".
#pragma once

#include <cstdint>

namespace Sorn::Types {

class huge_number {
 public:
  // Unsigned 128-bit magnitude, least significant 32-bit word first.
  struct big {
    uint32_t w[4];
    friend constexpr bool operator==(const big& a, const big& b) {
      return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] && a.w[3] == b.w[3];
    }
  };

  static constexpr uint32_t QBASE = 1000000000;
  static constexpr double DBASE = 1000000000.0;
  static constexpr unsigned MAXIMA_PRECISION = 9;
  static constexpr unsigned MAXIMO_ENTEROS = 18;
  static constexpr unsigned MAX_FIXED_LENGTH = 31;
  static constexpr uint32_t P10[MAXIMA_PRECISION + 1] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  static constexpr big ZERO = {{0, 0, 0, 0}};
  static constexpr big ONE = {{QBASE, 0, 0, 0}};
  static constexpr char DecimalSymbol = '.';

  // The amount is sign * val / 10^9.
  big val;
  uint8_t prec;
  int8_t sign;  // 1 positive, -1 negative, 0 invalid

  // Zero; a precision above 9 counts as 9.
  explicit constexpr huge_number(unsigned precision = MAXIMA_PRECISION)
      : val(ZERO),
        prec(static_cast<uint8_t>(precision > MAXIMA_PRECISION ? MAXIMA_PRECISION : precision)),
        sign(1) {}

  bool valid() const { return sign != 0; }
  bool invalid() const { return sign == 0; }
  void invalidate() { sign = 0; }
  unsigned precision() const { return prec; }
  // Negative and not zero.
  bool is_neg() const { return sign == -1 && !(val == ZERO); }

  // As fixed::FromString, any characters checked as the number is read; up to 18 integer digits
  // by default.
  bool FromString(const char* text, unsigned maxInteger = MAXIMO_ENTEROS);

  // As fixed::ToString; a zero magnitude never shows a minus sign.
  const char* ToString(bool trim = false, bool shifted = false) const;
  const char* ToString(char* buffer, unsigned size, bool trim) const;
  const char* ToStringShifted(char* buffer, unsigned size, bool trim) const;

  // Sign, integer part (magnitude / 10^9, kept to 64 bits) and the 9 fraction digits.
  void split(bool& negative, uint64_t& integer, uint32_t& fraction) const;
};

}  // namespace Sorn::Types
