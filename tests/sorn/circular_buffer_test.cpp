/*
 * Checks Sorn's rings of preallocated storage. CircularChars hands out consecutive pieces of one
 * fixed pool and returns to the front when a request does not fit in what remains. CircularBuffer
 * rotates through a fixed count of equal slots, and both start zeroed.
 */
#include <sorn/circular_buffer.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Ring128 = Sorn::CircularChars<128u, 32u>;
using Ring101 = Sorn::CircularChars<101u, 10u>;

// 32 requests of 128 cover the whole pool, and the next wraps to the front.
TEST(CircularChars, FixedSizeRequestsCycleThroughThePool) {
  auto ring = std::make_unique<Ring128>();
  char* const front = ring->GetBuf(128);
  for (unsigned i = 1; i < 32; ++i) EXPECT_EQ(front + i * 128, ring->GetBuf(128)) << i;
  EXPECT_EQ(front, ring->GetBuf(128));  // the 33rd
}

TEST(CircularChars, RequestsOfAnyLength) {
  // Offsets from the front of a 1010-character pool, in sequence on one ring; -1 is null.
  struct Step {
    unsigned n;
    int at;
  } const steps[] = {
      {50, 0},     {101, 50},  {0, 151},    {0, 151},   {859, 151},  // ends exactly at the end
      {1, 0},      {1011, -1}, {1, 1},      {1000, 2},  {9, 0},     // no room left: front
      {1010, 0},   {0, 1010},  {1, 0},      {0xFFFFFFFFu, -1},       {1009, 1},
  };
  auto ring = std::make_unique<Ring101>();
  // A zero-length request returns the current position without using any space.
  char* const front = ring->GetBuf(0);
  for (const Step& s : steps) {
    char* got = ring->GetBuf(s.n);
    if (s.at < 0)
      EXPECT_EQ(nullptr, got) << s.n;
    else
      EXPECT_EQ(front + s.at, got) << s.n;
  }
}

TEST(CircularChars, NewPoolHoldsOnlyNul) {
  auto ring = std::make_unique<Ring128>();
  const char* all = ring->GetBuf(Ring128::POOL_SIZE);
  ASSERT_NE(nullptr, all);
  for (unsigned i = 0; i < Ring128::POOL_SIZE; ++i) ASSERT_EQ('\0', all[i]) << i;
}

// A copy keeps the original's position but hands out storage inside itself: after a takes 60, b's
// next 10 start at its own offset 60.
TEST(CircularChars, ACopyRotatesThroughItsOwnPool) {
  auto a = std::make_unique<Ring101>();
  a->GetBuf(60);
  auto b = std::make_unique<Ring101>(*a);
  const char* const b_begin = reinterpret_cast<const char*>(b.get());
  const char* const got = b->GetBuf(10);
  EXPECT_TRUE(got >= b_begin && got + 10 <= b_begin + sizeof(Ring101));
  EXPECT_EQ(got + 10, b->GetBuf(0));  // went on from where the original stood
}

// Ten 23-character slots come in order, and the eleventh request is the first slot again.
TEST(CircularBuffer, SlotsRotateAndStartZeroed) {
  Sorn::CircularBuffer<char[23], 10u> ring;
  char(*const first)[23] = ring.GetBuf();
  for (char c : *first) EXPECT_EQ('\0', c);
  for (unsigned i = 1; i < 10; ++i) EXPECT_EQ(first + i, ring.GetBuf()) << i;
  EXPECT_EQ(first, ring.GetBuf());  // the 11th
  EXPECT_EQ(first + 1, ring.GetBuf());
}

}  // namespace
