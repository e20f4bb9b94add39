#include <sorn/circular_buffer.h>
#include <sorn/fixed.h>
#include <sorn/nan.h>
#include <sorn/thread_local_pointer.h>

#include <cmath>

#include "decimal_text.h"

namespace Sorn::Types {

namespace {

ThreadLocalPointer<CircularBuffer<char[23], 10u>> LocalData;

// Rounds a raw value to the given decimals, halves away from zero.
int64_t RoundTo(int64_t value, unsigned prec) {
  const int64_t d = fixed::P10[fixed::MAXIMA_PRECISION - prec];
  const int64_t rem = value % d;
  int64_t rounded = value - rem;
  if (2 * rem >= d) rounded += d;
  if (2 * rem <= -d) rounded -= d;
  return rounded;
}

}  // namespace

fixed::fixed(double x, unsigned precision) : value(0), prec(0), valid_value(false) {
  if (IsNaN(x) || precision > MAXIMA_PRECISION) return;
  // One rounding (fused), so that every platform's floating point gives the same value.
  const double raw = std::floor(std::fma(x, DBASE, 0.5));
  // Keep clear of the ends of the range, where rounding to prec could overflow.
  if (!(raw > -9.2e18 && raw < 9.2e18)) return;
  value = RoundTo(static_cast<int64_t>(raw), precision);
  prec = static_cast<uint8_t>(precision);
  valid_value = true;
}

bool fixed::FromString(const char* text, unsigned maxInteger) {
  if (text == nullptr) return false;
  for (const char* p = text; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '+' || *p == '-' || *p == DecimalSymbol)) return false;
  return DecimalText::ReadScaled(*this, text, maxInteger);
}

void fixed::split(bool& negative, uint64_t& integer, uint32_t& fraction) const {
  DecimalText::Split(value, BASE, negative, integer, fraction);
}

const char* fixed::ToString(bool trim, bool shifted) const {
  return DecimalText::ToText(*this, valid_value, LocalData, trim, shifted);
}

const char* fixed::ToString(char* buffer, unsigned size, bool trim) const {
  return DecimalText::CopyTo(buffer, size, ToString(trim, false));
}

const char* fixed::ToStringShifted(char* buffer, unsigned size, bool trim) const {
  return DecimalText::CopyTo(buffer, size, ToString(trim, true));
}

// In the extended format that x86 builds share, then rounded once to double, so that 32- and
// 64-bit builds agree.
fixed::operator double() const {
  return valid_value ? static_cast<double>(static_cast<long double>(value) / 1000000000.0L) : NaN();
}

}  // namespace Sorn::Types
