/*
 * Fixed-point numbers held as a scaled 64-bit integer, with a per-object precision and a validity
 * flag. A double is scaled and rounded once on construction, then cut to its precision. Arithmetic
 * works on the raw integers and gives an invalid value when an input is invalid or the sum
 * overflows. Assignment keeps the target's own precision and re-rounds what it copies. Text goes
 * in and out through DecimalText.
 */
#include <sorn/big_number.h>
#include <sorn/circular_buffer.h>
#include <sorn/min_max.h>
#include <sorn/nan.h>
#include <sorn/thread_local_pointer.h>

#include <cmath>

#include "decimal_text.h"

namespace Sorn::Types {

namespace {

// Per-thread ring of ten 23-byte text buffers, which ToString hands to DecimalText::ToText.
ThreadLocalPointer<CircularBuffer<char[23], 10u>> LocalData;

}  // namespace

// NaN or a bad precision leaves the object invalid with value 0. Zero and ±1 are scaled exactly
// and skip rounding.
big_number::big_number(double x, unsigned precision) : value(0), prec(0), valid_value(false) {
  if (IsNaN(x) || !valid_prec(precision)) return;
  prec = static_cast<uint8_t>(precision);
  valid_value = true;
  if (x == 0.0 || x == 1.0 || x == -1.0) {
    value = static_cast<int64_t>(x) * BASE;
    return;
  }
  // One rounding (fused), so that every platform's floating point gives the same value.
  const double raw = std::floor(std::fma(x, DBASE, 0.5));
  // Keep clear of the ends of the range, where rounding could overflow.
  if (!(raw > -9.2e18 && raw < 9.2e18)) {
    valid_value = false;
    return;
  }
  value = static_cast<int64_t>(raw);
  round_value();
}

big_number& big_number::operator=(const big_number& other) {
  // The target's precision is kept. Copying a 4-digit value into a 2-digit number rounds it.
  // Copying into a 6-digit number only raises the precision.
  const unsigned own = prec;
  value = other.value;
  prec = other.prec;
  valid_value = other.valid_value;
  change_prec(own);
  return *this;
}

big_number big_number::invalid_value() {
  big_number n;
  n.invalidate();
  return n;
}

void big_number::round_value() {
  if (prec > MAXIMA_PRECISION) prec = MAXIMA_PRECISION;
  // Rounds half away from zero. With d = 100, 250 gives rem 50 and becomes 300. -250 gives rem
  // -50, because % truncates toward zero, and becomes -300.
  const int64_t d = P10[MAXIMA_PRECISION - prec];
  const int64_t rem = value % d;
  int64_t rounded = value - rem;
  // Near the ends of the range the carry would overflow: leave the value unrounded there.
  if (2 * rem >= d && rounded <= INT64_MAX - d) rounded += d;
  if (2 * rem <= -d && rounded >= INT64_MIN + d) rounded -= d;
  value = rounded;
}

void big_number::change_prec(unsigned p) {
  if (p > MAXIMA_PRECISION) p = MAXIMA_PRECISION;
  // Only lowering the precision of a valid, non-zero value rounds it.
  if (!valid_value || p == prec) return;
  const bool lower = value != 0 && p < prec;
  prec = static_cast<uint8_t>(p);
  if (lower) round_value();
}

big_number operator+(const big_number& a, const big_number& b) {
  if (!a.valid_value || !b.valid_value) return big_number::invalid_value();
  // The result takes the larger precision. The raw values are added without rounding.
  big_number sum(0, ::max<unsigned char>(a.prec, b.prec));
  if (__builtin_add_overflow(a.value, b.value, &sum.value)) return big_number::invalid_value();
  return sum;
}

big_number& big_number::operator+=(const fixed& f) {
  if (!f.valid()) {
    invalidate();
    return *this;
  }
  // floor(100 x + 0.5) of the fixed amount, in integers: no floating-point rounding on the way.
  constexpr int64_t STEP = fixed::BASE / BASE;
  int64_t hundredths = f.value / STEP;
  // Floor division: rest is kept non-negative. With STEP 100 and -150, the division gives -1 rem
  // -50, which is adjusted to -2 rem 50. Since 2*50 >= 100, the result is -1, i.e. floor(-1.5 +
  // 0.5).
  int64_t rest = f.value % STEP;
  if (rest < 0) {
    --hundredths;
    rest += STEP;
  }
  if (2 * rest >= STEP) ++hundredths;
  // Going through operator+ and then operator= carries an overflow through as invalid and keeps
  // this object's precision.
  return *this = *this + big_number(hundredths, MAXIMA_PRECISION);
}

bool big_number::FromString(const char* text, unsigned maxInteger) {
  return DecimalText::ReadScaled(*this, text, maxInteger);
}

void big_number::split(bool& negative, uint64_t& integer, uint32_t& fraction) const {
  DecimalText::Split(value, BASE, negative, integer, fraction);
}

const char* big_number::ToString(bool trim, bool shifted) const {
  return DecimalText::ToText(*this, valid_value, LocalData, trim, shifted);
}

const char* big_number::ToString(char* buffer, unsigned size, bool trim) const {
  return DecimalText::CopyTo(buffer, size, ToString(trim, false));
}

const char* big_number::ToStringShifted(char* buffer, unsigned size, bool trim) const {
  return DecimalText::CopyTo(buffer, size, ToString(trim, true));
}

}  // namespace Sorn::Types
