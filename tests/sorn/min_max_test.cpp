#include <sorn/min_max.h>

#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

namespace {

// Mixed types compare by value on every word size, and the result has the first argument's type.
static_assert(min<long, unsigned int>(-1, 10) == -1);
static_assert(min<unsigned long, unsigned int>(ULONG_MAX, 10) == 10);
static_assert(min<int, unsigned long long>(-5, 3ull) == -5);
static_assert(min<unsigned int, int>(3u, -1) == static_cast<unsigned>(-1));
static_assert(std::is_same_v<long, decltype(min<long, unsigned int>(1, 2))>);
static_assert(min(5, 5) == 5 && max(5, 5) == 5);

TEST(MinMax, SameTypes) {
  struct Case {
    unsigned a, b, lo, hi;
  } const cases[] = {{5, 5, 5, 5}, {3, 7, 3, 7}, {7, 3, 3, 7}, {0, UINT_MAX, 0, UINT_MAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.lo, min<unsigned int>(c.a, c.b));
    EXPECT_EQ(c.hi, max<unsigned int>(c.a, c.b));
  }
  EXPECT_EQ(200, max<unsigned char>(200, 100));
  EXPECT_EQ(200, max<unsigned char>(100, 200));
}

TEST(MinMax, MixedTypesCompareByValue) {
  struct Case {
    long a;
    unsigned b;
    long expected;
  } const cases[] = {{-1, 10, -1}, {LONG_MIN, 0, LONG_MIN}, {20, 10, 10}, {10, 20, 10}, {7, 7, 7}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, (min<long, unsigned int>(c.a, c.b)));
  EXPECT_EQ(10ul, (min<unsigned long, unsigned int>(ULONG_MAX, 10)));
  EXPECT_EQ(4ul, (min<unsigned long, unsigned int>(4, UINT_MAX)));
}

// Two values that compare equal but can be told apart: ties give the second argument.
struct Tagged {
  int key;
  char tag;
  bool operator<(const Tagged& o) const { return key < o.key; }
};

TEST(MinMax, TiesGiveTheSecondArgument) {
  const Tagged a{1, 'a'}, b{1, 'b'}, c{2, 'c'};
  EXPECT_EQ('b', min(a, b).tag);
  EXPECT_EQ('b', max(a, b).tag);
  EXPECT_EQ('a', min(a, c).tag);
  EXPECT_EQ('c', max(a, c).tag);
}

}  // namespace
