/*
 * TypedFlags keeps a set of enumerators in an unsigned word: enumerator v owns bit 1 << (v - 1),
 * and value 0 owns none, so it stands for the empty set and Test reports it as held. The tests
 * check that mapping at compile time, then adding, removing and testing flags, building and
 * assigning from raw bits or from one enumerator, and converting back to the lowest enumerator
 * held. They also check that enumerators outside the word own no bit.
 */
#include <sorn/enum_wrappers.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

enum FlowControlFlags {
  FLOW_NONE = 0,
  FLOW_XONXOFF_RX = 1,
  FLOW_XONXOFF_TX = 2,
  FLOW_RTSCTS_RX = 3,
  FLOW_RTSCTS_TX = 4,
  FLOW_DSRDTR_RX = 5,
  FLOW_DSRDTR_TX = 6,
};
constexpr FlowControlFlags AllFlags[] = {FLOW_NONE,      FLOW_XONXOFF_RX, FLOW_XONXOFF_TX,
                                         FLOW_RTSCTS_RX, FLOW_RTSCTS_TX,  FLOW_DSRDTR_RX,
                                         FLOW_DSRDTR_TX};
using Flow = Sorn::Types::TypedFlags<FlowControlFlags, unsigned int>;

// Worked values of the mapping: 1 gives 0x01, 3 gives 0x04, 6 gives 0x20.
static_assert(Flow::Bit(FLOW_NONE) == 0 && Flow::Bit(FLOW_XONXOFF_RX) == 0x01 &&
              Flow::Bit(FLOW_RTSCTS_RX) == 0x04 && Flow::Bit(FLOW_DSRDTR_TX) == 0x20);

TEST(TypedFlags, NewSetHoldsOnlyTheNoneValue) {
  const Flow f;
  EXPECT_TRUE(f.Empty());
  EXPECT_EQ(0u, f.Bits());
  // FLOW_NONE owns no bit, so an empty set still tests true for it and false for every other flag.
  for (FlowControlFlags v : AllFlags) EXPECT_EQ(v == FLOW_NONE, f.Test(v)) << v;
}

TEST(TypedFlags, AddSetsExactlyTheFlagsBit) {
  struct Case {
    std::initializer_list<FlowControlFlags> added;
    unsigned bits;
  } const cases[] = {
      {{FLOW_RTSCTS_RX}, 0x04},
      {{FLOW_NONE}, 0x00},
      {{FLOW_XONXOFF_RX, FLOW_XONXOFF_TX, FLOW_NONE}, 0x03},
      {{FLOW_DSRDTR_TX, FLOW_DSRDTR_TX}, 0x20},
      {{FLOW_XONXOFF_RX, FLOW_XONXOFF_TX, FLOW_RTSCTS_RX, FLOW_RTSCTS_TX, FLOW_DSRDTR_RX,
        FLOW_DSRDTR_TX},
       0x3F},
  };
  for (const Case& c : cases) {
    Flow f;
    for (FlowControlFlags v : c.added) f.Add(v);
    EXPECT_EQ(c.bits, f.Bits());
    for (FlowControlFlags v : AllFlags) EXPECT_EQ((c.bits & Flow::Bit(v)) == Flow::Bit(v), f.Test(v));
    // Building from the raw bits gives a set equal to the one built by adding flags.
    EXPECT_EQ(Flow(c.bits), f);
  }
}

TEST(TypedFlags, RemoveSetClearAndAssignment) {
  // 0x3F less 0x04 is 0x3B. Putting 0x04 back and clearing 0x01 gives 0x3E, removing value 0
  // changes nothing, and the lowest bit left, 0x02, converts to FLOW_XONXOFF_TX.
  Flow f(0x3Fu);
  f.Remove(FLOW_RTSCTS_RX);
  EXPECT_EQ(0x3Bu, f.Bits());
  f.Set(FLOW_RTSCTS_RX, true);
  f.Set(FLOW_XONXOFF_RX, false);
  f.Remove(FLOW_NONE);
  EXPECT_EQ(0x3Eu, f.Bits());
  EXPECT_EQ(FLOW_XONXOFF_TX, static_cast<FlowControlFlags>(f));  // the lowest flag held
  f = FLOW_RTSCTS_TX;  // one flag replaces the set
  EXPECT_EQ(0x08u, f.Bits());
  f = FLOW_NONE;  // and value 0 empties it
  EXPECT_TRUE(f.Empty());
  EXPECT_EQ(FLOW_NONE, static_cast<FlowControlFlags>(f));
  // 0x11 holds bits 0x01 and 0x10, that is values 1 and 5.
  f = 0x11u;
  EXPECT_TRUE(f.Test(FLOW_XONXOFF_RX) && f.Test(FLOW_DSRDTR_RX));
  f.Clear();
  EXPECT_EQ(Flow(), f);
  EXPECT_EQ(Flow(FLOW_DSRDTR_RX), Flow(0x10u));
}

// An enumerator beyond the word's width owns no bit (and shifting by it would be undefined).
enum class Wide : int { Negative = -1, None = 0, First = 1, Eighth = 8, Ninth = 9, Far = 64 };

TEST(TypedFlags, EnumeratorsBeyondTheWordOwnNoBit) {
  using Byte = Sorn::Types::TypedFlags<Wide, std::uint8_t>;
  // In an 8-bit word, value 8 owns the top bit, 0x80. Values -1, 9 and 64 own none, so adding them
  // leaves the set empty.
  EXPECT_EQ(0x80u, Byte::Bit(Wide::Eighth));
  Byte b;
  for (Wide w : {Wide::Negative, Wide::Ninth, Wide::Far}) {
    EXPECT_EQ(0u, Byte::Bit(w));
    b.Add(w);
  }
  EXPECT_TRUE(b.Empty());
  b.Add(Wide::Eighth);
  b.Add(Wide::First);
  EXPECT_EQ(0x81u, b.Bits());
  EXPECT_EQ(Wide::First, static_cast<Wide>(b));
  using Long = Sorn::Types::TypedFlags<Wide, std::uint64_t>;
  // In a 64-bit word, value 64 owns the top bit.
  EXPECT_EQ(0x8000000000000000ull, Long::Bit(Wide::Far));
}

}  // namespace
