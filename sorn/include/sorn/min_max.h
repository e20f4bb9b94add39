// The library's own min and max: arguments by value, and min may mix two argument types, in which
// case the result has the type of the first one.
#pragma once

#include <type_traits>

namespace Sorn::Detail {

// a < b by value, for two integer types whatever their signedness and widths: the usual arithmetic
// conversions would turn -1 into a huge unsigned number, and they differ between word sizes
// (long against unsigned int is a signed comparison on x86-64 but an unsigned one on i386).
template <class T, class U>
constexpr bool Less(const T& a, const U& b) {
  if constexpr (std::is_integral_v<T> && std::is_integral_v<U> &&
                std::is_signed_v<T> != std::is_signed_v<U>) {
    if constexpr (std::is_signed_v<T>)
      return a < 0 || static_cast<std::make_unsigned_t<T>>(a) < b;
    else
      return b >= 0 && a < static_cast<std::make_unsigned_t<U>>(b);
  } else {
    return a < b;
  }
}

}  // namespace Sorn::Detail

template <class T>
constexpr T min(T a, T b) {
  return a < b ? a : b;
}

template <class T, class U>
constexpr T min(T a, U b) {
  return Sorn::Detail::Less(a, b) ? a : static_cast<T>(b);
}

template <class T>
constexpr T max(T a, T b) {
  return b < a ? a : b;
}
