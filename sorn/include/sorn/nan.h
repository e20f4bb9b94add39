// The floating-point not-a-number, as the decimal types give it for an invalid value.
#pragma once

namespace Sorn::Types {

// The quiet NaN, bit pattern 0x7FF8000000000000.
double NaN();
// True for any NaN, quiet or signalling, whatever its sign.
bool IsNaN(double x);

}  // namespace Sorn::Types
