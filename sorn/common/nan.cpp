#include <sorn/nan.h>

#include <bit>
#include <cstdint>

namespace Sorn::Types {

double NaN() { return std::bit_cast<double>(UINT64_C(0x7FF8000000000000)); }

// By the bits, so that no compiler setting can fold the test away.
bool IsNaN(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  return (bits & UINT64_C(0x7FF0000000000000)) == UINT64_C(0x7FF0000000000000) &&
         (bits & UINT64_C(0x000FFFFFFFFFFFFF)) != 0;
}

}  // namespace Sorn::Types
