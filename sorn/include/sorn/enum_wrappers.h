// A set of flags named by an enumeration, held in one unsigned word: enumerator v (v >= 1) owns the
// bit 1 << (v - 1); the value 0 ("none") owns no bit.
#pragma once

#include <climits>
#include <type_traits>

namespace Sorn::Types {

template <class ENUM, class INTEGER = unsigned int>
class TypedFlags {
  static_assert(std::is_enum_v<ENUM>, "flags are named by an enumeration");
  static_assert(std::is_unsigned_v<INTEGER>, "flags are held in an unsigned word");

 public:
  constexpr TypedFlags() : i(0) {}
  explicit constexpr TypedFlags(INTEGER bits) : i(bits) {}
  constexpr TypedFlags(ENUM v) : i(Bit(v)) {}

  constexpr TypedFlags& operator=(INTEGER bits) {
    i = bits;
    return *this;
  }
  // Assigning one flag replaces the set: assigning value 0 empties it.
  constexpr TypedFlags& operator=(ENUM v) {
    i = Bit(v);
    return *this;
  }

  // The bit of an enumerator; 0 for value 0 and for values that do not fit the word.
  static constexpr INTEGER Bit(ENUM v) {
    const long long n = static_cast<long long>(v);
    if (n < 1 || n > static_cast<long long>(sizeof(INTEGER) * CHAR_BIT)) return 0;
    return static_cast<INTEGER>(INTEGER(1) << (n - 1));
  }

  constexpr void Add(ENUM v) { i = static_cast<INTEGER>(i | Bit(v)); }
  constexpr void Remove(ENUM v) { i = static_cast<INTEGER>(i & ~Bit(v)); }
  constexpr void Set(ENUM v, bool on) {
    if (on)
      Add(v);
    else
      Remove(v);
  }
  constexpr void Clear() { i = 0; }
  constexpr bool Empty() const { return i == 0; }
  // True when every bit of v is set, so always true for value 0.
  constexpr bool Test(ENUM v) const { return (i & Bit(v)) == Bit(v); }
  constexpr INTEGER Bits() const { return i; }

  // The lowest flag in the set, or value 0 for an empty set.
  explicit constexpr operator ENUM() const {
    if (i == 0) return static_cast<ENUM>(0);
    long long n = 1;
    for (INTEGER b = i; (b & 1u) == 0; b = static_cast<INTEGER>(b >> 1)) ++n;
    return static_cast<ENUM>(n);
  }

  friend constexpr bool operator==(const TypedFlags& a, const TypedFlags& b) { return a.i == b.i; }

 private:
  INTEGER i;
};

}  // namespace Sorn::Types
