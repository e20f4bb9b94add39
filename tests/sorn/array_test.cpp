/*
 * Tests Sorn::Array, whose non-const index operator extends the size to cover the written slot and
 * grows capacity by a percentage margin, and Sorn::Stack, a stack with a fixed limit. The Array
 * tests trace size and capacity through appends, jumps, shrinking, clearing and copying. They
 * check that Live's live count returns to zero, so elements are destroyed. The Stack tests cover
 * pushing to the limit, popping when empty, Reset and writing through Top.
 */
#include <sorn/array.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/live_instances.h"

namespace {

using TestSupport::Live;

// When a write lands past the capacity, the new capacity is the new size times 130 percent,
// rounded down. For example, size 4 gives 5, 8 gives 10, 27 gives 35 and 36 gives 46, while size
// 35 fits in 35.
TEST(ArrayGrowth, WritingPastTheEndGrowsByThePercentage) {
  // Appending one element at a time to a (0, 30) array.
  struct Step {
    unsigned size, capacity;
  } const steps[] = {{1, 1},  {2, 2},  {3, 3},  {4, 5},  {5, 5},  {6, 7},   {7, 7},
                     {8, 10}, {11, 14}, {15, 19}, {20, 26}, {27, 35}, {35, 35}, {36, 46}};
  Sorn::Array<int> a(0, 30);
  EXPECT_EQ(0u, a.size());
  EXPECT_EQ(0u, a.capacity());
  for (const Step& s : steps) {
    // Every index from the current size up to the step's size is written, and capacity is checked
    // only after each step.
    for (unsigned i = a.size(); i < s.size; ++i) a[i] = static_cast<int>(i) + 1;
    EXPECT_EQ(s.size, a.size());
    EXPECT_EQ(s.capacity, a.capacity()) << "at size " << s.size;
  }
  // The array is read back through a const reference, so reading cannot grow it.
  const Sorn::Array<int>& c = a;
  for (unsigned i = 0; i < c.size(); ++i) EXPECT_EQ(static_cast<int>(i) + 1, c[i]);
}

// Writing index 9 into an empty array gives size 10 and capacity 10*(100+grow)/100: 13 at 30, 10
// at 0 and 20 at 100.
TEST(ArrayGrowth, GrowthPercentagesAndJumps) {
  struct Case {
    unsigned grow, index, size, capacity;
  } const cases[] = {
      {30, 9, 10, 13},  // a jump: elements before stay default
      {0, 9, 10, 10},   // no growth margin
      {100, 9, 10, 20},
      {30, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Sorn::Array<std::string> a(0, c.grow);
    a[c.index] = "x";
    EXPECT_EQ(c.size, a.size());
    EXPECT_EQ(c.capacity, a.capacity());
    for (unsigned i = 0; i < c.index; ++i) EXPECT_EQ("", a[i]);
    EXPECT_EQ("x", a[c.index]);
  }
}

// A starting size allocates exactly that many default elements, with no margin.
TEST(ArrayGrowth, InitialSizeHoldsDefaults) {
  const Sorn::Array<int> a(4, 30);
  EXPECT_EQ(4u, a.size());
  EXPECT_EQ(4u, a.capacity());
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(0, a[i]);
}

// A capacity computed in 32 bits would wrap for a large size and come out smaller than the size.
TEST(ArrayGrowth, LargeSizesGetAtLeastTheirCapacity) {
  Sorn::Array<char> a(0, 30);
  const unsigned index = 40000000;  // 40000001 * 130 exceeds 32 bits
  a[index] = 'z';
  EXPECT_EQ(index + 1, a.size());
  EXPECT_GE(a.capacity(), a.size());
  // 40000001 * 130 / 100 = 52000001.3, rounded down.
  EXPECT_EQ(52000001u, a.capacity());
  EXPECT_EQ('z', a[index]);
  EXPECT_EQ('\0', a[index - 1]);
}

// Index UINT_MAX would need a size one past the largest unsigned value; the write must end the
// process.
TEST(ArrayGrowthDeathTest, LastIndexCannotBeReached) {
  Sorn::Array<char> a;
  EXPECT_DEATH(a[UINT_MAX] = 'x', "");
}

// Shrinking keeps capacity and stored values, but growing the size again refills slots 2 to 4 with
// defaults.
TEST(ArraySize, ShrinkResetsAndRegrowShowsDefaults) {
  Sorn::Array<int> a;
  for (unsigned i = 0; i < 5; ++i) a[i] = 7;
  const unsigned cap = a.capacity();
  a.size(2);
  EXPECT_EQ(2u, a.size());
  EXPECT_EQ(cap, a.capacity());
  EXPECT_EQ(7, a[1]);
  a.size(5);
  EXPECT_EQ(cap, a.capacity());
  EXPECT_EQ((std::vector<int>{7, 7, 0, 0, 0}), (std::vector<int>{a[0], a[1], a[2], a[3], a[4]}));
  // Within capacity, writing past the end shows defaults below the written slot too.
  a.size(1);
  a[3] = 9;
  EXPECT_EQ(cap, a.capacity());
  // Slots 1 and 2, which held 7 before the shrink, read 0 after being exposed again.
  EXPECT_EQ(0, a[1]);
  EXPECT_EQ(0, a[2]);
}

// The write at 2 sets size 3 and default-fills slot 0; the const index then only reads.
TEST(ArraySize, ReadOnlyIndexNeverGrows) {
  Sorn::Array<int> a;
  a[2] = 3;
  const Sorn::Array<int>& c = a;
  EXPECT_EQ(3, c[2]);
  EXPECT_EQ(0, c[0]);
  EXPECT_EQ(3u, c.size());
}

// clear destroys every element and frees storage but keeps the growth of 50, so index 1 then gives
// size 2 and capacity 2*150/100 = 3.
TEST(ArraySize, ClearFreesAndAllowsReuse) {
  {
    Sorn::Array<Live> a(0, 50);
    a[9].v = 1;
    EXPECT_EQ(10u, a.size());
    a.clear();
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
    EXPECT_EQ(0, Live::live);
    a[1].v = 2;
    EXPECT_EQ(2u, a.size());
    EXPECT_EQ(3u, a.capacity());  // the growth setting survived clear
    EXPECT_EQ(0, a[0].v);
  }
  EXPECT_EQ(0, Live::live);
}

// Copies get a capacity equal to the source's size, not the source's capacity, and keep the
// source's growth percentage.
TEST(ArrayCopy, DeepCopyWithExactCapacity) {
  {
    Sorn::Array<std::string> a(0, 30);
    for (unsigned i = 0; i < 4; ++i) a[i] = std::string(40, static_cast<char>('a' + i));
    a.size(3);  // 3 elements in a capacity of 5
    ASSERT_EQ(5u, a.capacity());

    Sorn::Array<std::string> b(0, 70);
    // Assignment replaces b's contents and its own growth of 70.
    b[6] = "old";
    b = a;
    Sorn::Array<std::string> c(a);
    for (const Sorn::Array<std::string>* x : {&b, &c}) {
      EXPECT_EQ(3u, x->size());
      EXPECT_EQ(3u, x->capacity());
      EXPECT_EQ(std::string(40, 'c'), (*x)[2]);
    }
    // Same growth as the source: the next append takes 4 * 130 / 100.
    b[3] = "d";
    EXPECT_EQ(5u, b.capacity());
    // Independent afterwards.
    a[0] = "changed";
    c[1] = "mine";
    EXPECT_EQ(std::string(40, 'a'), b[0]);
    EXPECT_EQ(std::string(40, 'b'), a[1]);
    // Self-assignment and copies of empty arrays.
    a = a;
    EXPECT_EQ("changed", a[0]);
    EXPECT_EQ(3u, a.size());
    Sorn::Array<std::string> empty;
    a = empty;
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(0u, a.capacity());
  }
  {
    // Copy construction and copy assignment of Live elements must leave no live instance once the
    // scope ends.
    Sorn::Array<Live> a;
    a[4].v = 4;
    Sorn::Array<Live> b(a), c;
    c = b;
    EXPECT_EQ(4, c[4].v);
  }
  EXPECT_EQ(0, Live::live);
}

struct Saved {
  unsigned code;
  const char* text;
};

// Push returns false once ten elements are held and leaves the stack unchanged; Pop returns
// elements in reverse order.
TEST(Stack, PushUntilFull) {
  Sorn::Stack<Saved, 10u> s;
  EXPECT_TRUE(s.Empty());
  for (unsigned i = 1; i <= 10; ++i) EXPECT_TRUE(s.Push({i, "t"}));
  EXPECT_FALSE(s.Push({11, "x"}));
  EXPECT_EQ(10u, s.nElements());
  EXPECT_EQ(10u, s.Top().code);
  for (unsigned i = 10; i >= 1; --i) EXPECT_EQ(i, s.Pop().code);
  EXPECT_TRUE(s.Empty());
}

// Pop on an empty stack returns a value-initialized element (code 0, null text) and keeps the
// count at 0.
TEST(Stack, PopOfEmptyGivesDefault) {
  Sorn::Stack<Saved, 3u> s;
  Saved d = s.Pop();
  EXPECT_EQ(0u, d.code);
  EXPECT_EQ(nullptr, d.text);
  EXPECT_EQ(0u, s.nElements());
  // After Reset the old elements are still there, but Pop does not see them.
  s.Push({5, "a"});
  s.Push({6, "b"});
  s.Reset();
  EXPECT_TRUE(s.Empty());
  d = s.Pop();
  EXPECT_EQ(0u, d.code);
  EXPECT_EQ(0u, s.nElements());
}

// Top returns a reference, so += changes the stored element and Pop returns the changed value.
TEST(Stack, TopIsTheLastPushedAndWritable) {
  Sorn::Stack<std::string, 2u> s;
  EXPECT_TRUE(s.Push("one"));
  EXPECT_EQ("one", s.Top());
  s.Top() += "!";
  EXPECT_EQ(1u, s.nElements());
  EXPECT_EQ("one!", s.Pop());
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ("", s.Pop());
}

}  // namespace
