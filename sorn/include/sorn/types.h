// Value-level conventions shared by the whole library: an unsigned value with every bit set marks
// a field that holds no value ("special", printed as "-"), and the time-out that means no limit.
#pragma once

#include <cstdint>
#include <type_traits>

#include <sorn/enum_wrappers.h>

namespace Sorn::Constants {

// Time-outs are unsigned milliseconds; this one means "wait without limit".
inline constexpr std::uint32_t WAIT_FOREVER = 0xFFFFFFFFu;

}  // namespace Sorn::Constants

namespace Sorn::Types {

template <class T>
constexpr bool IsSpecial(const T& v) {
  static_assert(std::is_unsigned_v<T>, "only unsigned values have the no-value marker");
  return v == static_cast<T>(~T(0));
}

template <class T>
constexpr T SetSpecial(T& v) {
  static_assert(std::is_unsigned_v<T>, "only unsigned values have the no-value marker");
  v = static_cast<T>(~T(0));
  return v;
}

}  // namespace Sorn::Types
