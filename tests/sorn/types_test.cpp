/*
 * Checks the all-ones marker of Sorn::Types. IsSpecial must be true for each type's all-ones value
 * and false for the other values tried. SetSpecial must turn any value into that marker and return
 * it.
 */
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <type_traits>

namespace {

static_assert(Sorn::Constants::WAIT_FOREVER == 4294967295u);
static_assert(std::is_same_v<const std::uint32_t, decltype(Sorn::Constants::WAIT_FOREVER)>);

template <class T>
struct SpecialCase {
  T value;
  bool special;
};

// For each case, IsSpecial must agree with the expected flag. SetSpecial then overwrites a copy,
// so even a special start value must come back special, and the return must equal the stored
// value.
template <class T, size_t N>
void CheckSpecial(const SpecialCase<T> (&cases)[N]) {
  for (const SpecialCase<T>& c : cases) {
    EXPECT_EQ(c.special, Sorn::Types::IsSpecial(c.value)) << c.value;
    T v = c.value;
    EXPECT_EQ(Sorn::Types::SetSpecial(v), v);
    EXPECT_TRUE(Sorn::Types::IsSpecial(v));
  }
}

TEST(SpecialValues, AllBitsSetMeansNoValue) {
  const SpecialCase<unsigned int> uints[] = {
      {4294967295u, true}, {4294967294u, false}, {0u, false}, {0x7FFFFFFFu, false}};
  CheckSpecial(uints);
  // unsigned long is 32 bits on i386 and 64 bits on x86-64: its own all-ones value only.
  const SpecialCase<unsigned long> ulongs[] = {
      {ULONG_MAX, true}, {ULONG_MAX - 1, false}, {0ul, false}, {static_cast<unsigned long>(UINT_MAX), sizeof(long) == 4}};
  CheckSpecial(ulongs);
  // 4294967295 fills only the low 32 of 64 bits, so it is not special here.
  const SpecialCase<std::uint64_t> u64[] = {{18446744073709551615ull, true}, {4294967295ull, false}};
  CheckSpecial(u64);
  const SpecialCase<unsigned char> bytes[] = {{255, true}, {254, false}};
  CheckSpecial(bytes);
}

TEST(SpecialValues, SetSpecialReturnsTheMarker) {
  unsigned v = 12;
  // After the call, v holds 4294967295, the same value as WAIT_FOREVER.
  EXPECT_EQ(4294967295u, Sorn::Types::SetSpecial(v));
  EXPECT_EQ(Sorn::Constants::WAIT_FOREVER, v);
}

}  // namespace
