/*
 * Converts a huge_number between decimal text and its magnitude `val`, four 32-bit words holding
 * the integer part times QBASE plus the fraction, with the sign kept apart. FromString builds the
 * magnitude with Compose, split takes it apart with Decompose, and the text routines hand the
 * number to DecimalText with per-thread storage.
 */
#include <sorn/circular_buffer.h>
#include <sorn/huge_number.h>
#include <sorn/thread_local_pointer.h>


#include "decimal_text.h"

namespace Sorn::Types {

namespace {

// Ten 32-char slots for each thread, so ToString can return text without a caller buffer.
ThreadLocalPointer<CircularBuffer<char[32], 10u>> LocalData;

using big = huge_number::big;

// integer * 10^9 + fraction, word by word in 64-bit steps.
big Compose(uint64_t integer, uint32_t fraction) {
  big r{};
  uint64_t carry = fraction;
  const uint32_t words[2] = {static_cast<uint32_t>(integer), static_cast<uint32_t>(integer >> 32)};
  // Words 0 and 1 take the low half of their product plus the carry; words 2 and 3 only take what
  // carries out. For example, integer 1 and fraction 7 give QBASE + 7 before the first split.
  for (unsigned i = 0; i < 4; ++i) {
    const uint64_t step = (i < 2 ? uint64_t(words[i]) * huge_number::QBASE : 0) + carry;
    r.w[i] = static_cast<uint32_t>(step);
    carry = step >> 32;
  }
  return r;
}

// Quotient and remainder of the magnitude by 10^9, long division from the top word.
void Decompose(const big& v, uint64_t& integer, uint32_t& fraction) {
  big q{};
  uint64_t rem = 0;
  // Each step divides the remainder, moved up one word, joined with the next lower word; rem
  // always stays below QBASE.
  for (unsigned i = 4; i-- > 0;) {
    const uint64_t cur = (rem << 32) | v.w[i];
    q.w[i] = static_cast<uint32_t>(cur / huge_number::QBASE);
    rem = cur % huge_number::QBASE;
  }
  // The integer is read from the two low quotient words.
  integer = (uint64_t(q.w[1]) << 32) | q.w[0];
  fraction = static_cast<uint32_t>(rem);
}

}  // namespace

bool huge_number::FromString(const char* text, unsigned maxInteger) {
  DecimalText::Parsed parsed;
  // When Parse fails, false is returned and the number is left as it was. Input that Parse marks
  // Invalid makes the number invalid but still counts as read.
  if (!DecimalText::Parse(text, maxInteger, prec, MAXIMA_PRECISION, parsed)) return false;
  if (parsed.Invalid) {
    invalidate();
    return true;
  }
  val = Compose(parsed.Integer, static_cast<uint32_t>(parsed.Fraction));
  sign = parsed.Negative ? -1 : 1;
  return true;
}

void huge_number::split(bool& negative, uint64_t& integer, uint32_t& fraction) const {
  negative = is_neg();
  Decompose(val, integer, fraction);
}

const char* huge_number::ToString(bool trim, bool shifted) const {
  return DecimalText::ToText(*this, !invalid(), LocalData, trim, shifted);
}

const char* huge_number::ToString(char* buffer, unsigned size, bool trim) const {
  return DecimalText::CopyTo(buffer, size, ToString(trim, false));
}

const char* huge_number::ToStringShifted(char* buffer, unsigned size, bool trim) const {
  return DecimalText::CopyTo(buffer, size, ToString(trim, true));
}

}  // namespace Sorn::Types
