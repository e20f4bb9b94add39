/*
 * Tests the text parsing and formatting that fixed, big_number and huge_number share, then each
 * type's own conversions, rounding and limits. Parsed builds a number of the chosen precision, in
 * decimal places, and fails the test if the text is refused; the typed tests run the shared rules
 * once for each type. Parsing rounds half away from zero to the precision, and ToString takes
 * flags that trim trailing zeros or shift the decimal point two places right.
 */
#include <sorn/big_number.h>
#include <sorn/fixed.h>
#include <sorn/huge_number.h>
#include <sorn/nan.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using Sorn::Types::big_number;
using Sorn::Types::fixed;
using Sorn::Types::huge_number;

// A number of the type with the given precision, parsed from text (which must parse).
template <class T>
T Parsed(unsigned prec, const char* text) {
  // huge_number is built from the precision alone, while the other two take a value and then the
  // precision.
  T n = [prec] {
    if constexpr (std::is_same_v<T, huge_number>)
      return T(prec);
    else
      return T(0, prec);
  }();
  EXPECT_TRUE(n.FromString(text)) << text;
  return n;
}

template <class T>
class DecimalParsing : public ::testing::Test {};
using DecimalTypes = ::testing::Types<fixed, big_number, huge_number>;
TYPED_TEST_SUITE(DecimalParsing, DecimalTypes);

TYPED_TEST(DecimalParsing, RejectsWhatIsNotOneNumber) {
  // Refused: stray characters, doubled or misplaced signs, several points, a bare sign or point,
  // whitespace, hex and exponents.
  const char* const rejected[] = {
      "12abc", "--5", "-+5", "+-5", "1.2.3", "", ".", "+", "-.", "1-", "5 ", "0x10", "1e3", "12.5a",
  };
  for (const char* text : rejected) {
    TypeParam n = Parsed<TypeParam>(2, "7.25");
    EXPECT_FALSE(n.FromString(text)) << text;
    // A refused text leaves the number as it was.
    EXPECT_TRUE(n.valid()) << text;
    EXPECT_STREQ("7.25", n.ToString()) << text;
  }
  TypeParam n = Parsed<TypeParam>(2, "7.25");
  // A null text is refused too.
  EXPECT_FALSE(n.FromString(nullptr));
}

TYPED_TEST(DecimalParsing, AcceptsSignsAndBareParts) {
  struct Case {
    const char* text;
    const char* shown;
  } const cases[] = {
      {"+5", "5.00"}, {"-5", "-5.00"}, {".5", "0.50"}, {"5.", "5.00"}, {"0.99", "0.99"},
      {"0.995", "1.00"}, {"-0.005", "-0.01"}, {"0.004", "0.00"}, {"12.3456789", "12.35"},
  };
  // At two places, 0.995 rounds up to 1.00, -0.005 to -0.01 and 0.004 down to 0.00.
  for (const Case& c : cases) EXPECT_STREQ(c.shown, Parsed<TypeParam>(2, c.text).ToString()) << c.text;
}

TYPED_TEST(DecimalParsing, DashMakesTheNumberInvalid) {
  // A lone dash parses successfully but makes the number invalid, and every ToString form then
  // shows a dash.
  TypeParam n = Parsed<TypeParam>(2, "-");
  EXPECT_TRUE(n.invalid());
  EXPECT_STREQ("-", n.ToString());
  EXPECT_STREQ("-", n.ToString(true, true));
  char buffer[8];
  EXPECT_STREQ("-", n.ToString(buffer, sizeof buffer, false));
}

TYPED_TEST(DecimalParsing, IntegerDigitsAreLimited) {
  TypeParam n = Parsed<TypeParam>(2, "1");
  // The second argument limits the number of integer digits: ten fail under a limit of 9, nine
  // pass.
  EXPECT_FALSE(n.FromString("1234567890.5", 9));
  EXPECT_TRUE(n.FromString("123456789.5", 9));
  EXPECT_FALSE(n.FromString("99999999999999999999999", 30));  // beyond 64 bits: no wrap
  // The refused parses after it leave 123456789.5 in place.
  EXPECT_STREQ("123456789.50", n.ToString());
}

TYPED_TEST(DecimalParsing, RingKeepsTenTexts) {
  const char* texts[10];
  TypeParam numbers[10];
  for (unsigned k = 0; k < 10; ++k) {
    numbers[k] = Parsed<TypeParam>(2, std::to_string(k).c_str());
    // ToString returns pointers into shared buffers; all ten are kept and checked only after the
    // last call.
    texts[k] = numbers[k].ToString();
  }
  for (unsigned k = 0; k < 10; ++k) EXPECT_EQ(std::to_string(k) + ".00", texts[k]);
}

TEST(FixedText, PrecisionTrimAndShift) {
  struct Case {
    unsigned prec;
    const char* text;
    const char* plain;
    const char* trimmed;
    const char* shifted;
  } const cases[] = {
      {4, "12.34567", "12.3457", "12.3457", "1234.57"},
      {9, "12.5", "12.500000000", "12.5", "1250.0000000"},
      {0, "12.5", "13", "13", "1300"},
      {0, "-0.5", "-1", "-1", "-100"},
      {1, "0.99", "1.0", "1", "100"},
      {1, "12.5", "12.5", "12.5", "1250"},
      {2, "0.05", "0.05", "0.05", "5"},
      {4, "-0.0512", "-0.0512", "-0.0512", "-5.12"},
      {9, "0", "0.000000000", "0", "0.0000000"},
      {2, "100", "100.00", "100", "10000"},
  };
  for (const Case& c : cases) {
    const fixed f = Parsed<fixed>(c.prec, c.text);
    EXPECT_STREQ(c.plain, f.ToString()) << c.text;
    EXPECT_STREQ(c.trimmed, f.ToString(true)) << c.text;
    // Shifting moves the point two places right and keeps precision minus two places: 12.3457
    // becomes 1234.57, and with precision 0 or 1 no places remain; trimming drops trailing zeros
    // and then the point.
    EXPECT_STREQ(c.shifted, f.ToString(false, true)) << c.text;
  }
}

TEST(FixedText, OnlyDigitsSignsAndTheSymbol) {
  // At precision 9 the integer part times 10^9 must stay within INT64_MAX, 9223372036854775807.
  fixed f(0, 9);
  EXPECT_FALSE(f.FromString(" 5"));
  EXPECT_FALSE(f.FromString("12a"));
  EXPECT_TRUE(f.FromString("9223372036", 10));
  EXPECT_FALSE(f.FromString("9223372037", 10));  // does not fit once scaled
  EXPECT_STREQ("9223372036.000000000", f.ToString());
}

TEST(FixedText, CopiesIntoTheCallersBuffer) {
  const fixed f = Parsed<fixed>(4, "12.34567");
  char buffer[6];
  // Six bytes hold five characters and the zero, so 12.3457 is cut to 12.34; the last argument is
  // the trim flag.
  EXPECT_STREQ("12.34", f.ToString(buffer, sizeof buffer, false));
  char wide[16];
  EXPECT_STREQ("1234.57", f.ToStringShifted(wide, sizeof wide, false));
  EXPECT_STREQ("1200", Parsed<fixed>(4, "12").ToStringShifted(wide, sizeof wide, true));
}

TEST(FixedValue, DoublesAndNaN) {
  EXPECT_DOUBLE_EQ(12.5, static_cast<double>(Parsed<fixed>(9, "12.5")));
  fixed bad;
  bad.invalidate();
  EXPECT_TRUE(Sorn::Types::IsNaN(static_cast<double>(bad)));
  // A double is rounded to the precision, here 4 places.
  EXPECT_STREQ("12.3457", fixed(12.34567, 4).ToString());
  EXPECT_TRUE(fixed(Sorn::Types::NaN(), 4).invalid());
  // Precision 10 is out of range for fixed, and 1e300 cannot be scaled, so both results are
  // invalid.
  EXPECT_TRUE(fixed(1.0, 10).invalid());
  EXPECT_TRUE(fixed(1e300, 2).invalid());

  EXPECT_EQ(UINT64_C(0x7FF8000000000000), std::bit_cast<uint64_t>(Sorn::Types::NaN()));
  // IsNaN accepts NaN of either sign and of the signaling kind, and rejects infinity and zero.
  EXPECT_TRUE(Sorn::Types::IsNaN(-std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(Sorn::Types::IsNaN(std::numeric_limits<double>::signaling_NaN()));
  EXPECT_FALSE(Sorn::Types::IsNaN(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(Sorn::Types::IsNaN(0.0));
}

TEST(BigNumberValue, FromDoublesRoundHalfAwayFromZero) {
  struct Case {
    double x;
    unsigned prec;
    const char* shown;  // "-": invalid
  } const cases[] = {
      {0.125, 2, "0.13"}, {0.125, 1, "0.1"},   {1.0, 2, "1.00"},  {-1.0, 2, "-1.00"},
      {0.0, 0, "0"},      {-0.125, 2, "-0.12"}, {2.5, 0, "3"},    {-2.5, 0, "-3"},
      {5.0, 3, "-"},      {1e300, 2, "-"},     {Sorn::Types::NaN(), 2, "-"},
  };
  // Precision 3 is beyond what valid_prec accepts, so 5.0 at precision 3 is invalid.
  for (const Case& c : cases) EXPECT_STREQ(c.shown, big_number(c.x, c.prec).ToString()) << c.x;
  // value counts hundredths whatever the precision: 1.0 gives 100, and big_number(1200, 0) shows
  // 12.
  EXPECT_EQ(100, big_number(1.0, 2).value);
  EXPECT_TRUE(big_number(5.0, 3).invalid());
}

TEST(BigNumberValue, ParsingRoundsToThePrecision) {
  EXPECT_STREQ("1.3", Parsed<big_number>(1, "1.25").ToString());
  EXPECT_STREQ("-0.01", Parsed<big_number>(2, "-0.005").ToString());
  EXPECT_STREQ("1234567890123456.78", Parsed<big_number>(2, "1234567890123456.78").ToString());
  big_number n;
  // With no digit limit given, 17 integer digits are refused; a limit of 17 accepts them while the
  // value in hundredths fits, INT64_MAX being the largest.
  EXPECT_FALSE(n.FromString("12345678901234567"));
  EXPECT_TRUE(n.FromString("92233720368547758.07", 17));
  EXPECT_EQ(INT64_MAX, n.value);
  EXPECT_FALSE(n.FromString("92233720368547758.08", 17));
  // The refused parse keeps the previous value.
  EXPECT_EQ(INT64_MAX, n.value);
}

TEST(BigNumberValue, PrecisionShowsAndRounds) {
  const big_number twelve(1200, 2);
  EXPECT_STREQ("12.00", twelve.ToString());
  EXPECT_STREQ("12", twelve.ToString(true));
  EXPECT_STREQ("12", big_number(1200, 0).ToString());
  EXPECT_STREQ("1234", big_number(1234, 2).ToString(false, true));
  EXPECT_STREQ("-5", big_number(-5, 2).ToString(false, true));

  big_number target(0, 1);
  // Assignment keeps the target's precision, 1, and rounds the source to it: 1.25 becomes 1.3,
  // held as 130 hundredths.
  target = big_number(125, 2);
  EXPECT_EQ(1u, target.precision());
  EXPECT_EQ(130, target.value);

  big_number lowered(-125, 2);
  // Lowering to one place rounds -1.25 away from zero to -1.3; raising the precision again cannot
  // bring back the lost digit.
  lowered.change_prec(1);
  EXPECT_EQ(-130, lowered.value);
  lowered.change_prec(2);
  EXPECT_EQ(-130, lowered.value);
  EXPECT_EQ(2u, lowered.precision());

  big_number zero(0, 2);
  zero.change_prec(0);
  EXPECT_EQ(0u, zero.precision());

  EXPECT_TRUE(big_number::valid_prec(2));
  EXPECT_FALSE(big_number::valid_prec(3));
  EXPECT_TRUE(big_number::invalid_value().invalid());
}

TEST(BigNumberArithmetic, SumsKeepTheLargerPrecision) {
  // Constructor values are in hundredths, so 125 + 10 is 1.35, and the sum takes the larger
  // precision, 2.
  const big_number sum = big_number(125, 2) + big_number(10, 1);
  EXPECT_EQ(135, sum.value);
  EXPECT_EQ(2u, sum.precision());
  EXPECT_TRUE((big_number::invalid_value() + big_number(1, 2)).invalid());
  EXPECT_TRUE((big_number(1, 2) + big_number::invalid_value()).invalid());
  // A sum that overflows becomes invalid instead of wrapping.
  EXPECT_TRUE((big_number(INT64_MAX, 2) + big_number(1, 2)).invalid());

  big_number total(1000, 1);
  total += Parsed<fixed>(9, "12.375");  // 12.38 at two decimals, then back to one
  EXPECT_EQ(1u, total.precision());
  EXPECT_STREQ("22.4", total.ToString());
  big_number negative(0, 2);
  negative += Parsed<fixed>(9, "-0.125");  // floor(-12.5 + 0.5)
  EXPECT_EQ(-12, negative.value);
  // -0.0051 is -0.51 hundredths; floor(-0.51 + 0.5) is -1, giving -13.
  negative += Parsed<fixed>(9, "-0.0051");
  EXPECT_EQ(-13, negative.value);
  fixed bad;
  bad.invalidate();
  // An invalid operand makes the total invalid.
  total += bad;
  EXPECT_TRUE(total.invalid());
}

TEST(HugeNumberText, SignAndMagnitude) {
  struct Case {
    unsigned prec;
    const char* text;
    const char* plain;
    const char* trimmed;
    const char* shifted;
  } const cases[] = {
      {9, "4.5", "4.500000000", "4.5", "450.0000000"},
      {9, "-0", "0.000000000", "0", "0.0000000"},
      {9, "-4.5", "-4.500000000", "-4.5", "-450.0000000"},
      {2, "1.005", "1.01", "1.01", "101"},
      {9, "123456789012345678.123456789", "123456789012345678.123456789",
       "123456789012345678.123456789", "12345678901234567812.3456789"},
  };
  // Precision 2 rounds 1.005 up to 1.01; at nine places an 18-digit integer part is kept in full.
  for (const Case& c : cases) {
    const huge_number h = Parsed<huge_number>(c.prec, c.text);
    EXPECT_STREQ(c.plain, h.ToString()) << c.text;
    EXPECT_STREQ(c.trimmed, h.ToString(true)) << c.text;
    EXPECT_STREQ(c.shifted, h.ToString(false, true)) << c.text;
  }
  // Negative zero parses as not negative, while the smallest negative step keeps its sign.
  EXPECT_FALSE(Parsed<huge_number>(9, "-0").is_neg());
  EXPECT_TRUE(Parsed<huge_number>(9, "-0.000000001").is_neg());
}

TEST(HugeNumberText, FullSixtyFourBitIntegerPart) {
  huge_number h;
  EXPECT_FALSE(h.FromString("1234567890123456789"));  // 19 digits, 18 allowed
  // A limit of 20 digits admits the full unsigned 64-bit integer range, with nine decimals.
  ASSERT_TRUE(h.FromString("18446744073709551615.999999999", 20));
  EXPECT_STREQ("18446744073709551615.999999999", h.ToString());
  bool negative = true;
  uint64_t integer = 0;
  uint32_t fraction = 0;
  // split returns the sign, the 64-bit integer part and the nine-digit fraction.
  h.split(negative, integer, fraction);
  EXPECT_FALSE(negative);
  EXPECT_EQ(UINT64_MAX, integer);
  EXPECT_EQ(999999999u, fraction);
  const huge_number::big expected = {{0xFFFFFFFF, 0xFFFFFFFF, 0x3B9AC9FF, 0}};
  EXPECT_TRUE(expected == h.val);  // (2^64 - 1) * 10^9 + 999999999 = 2^64 * 10^9 - 1
  EXPECT_FALSE(h.FromString("18446744073709551615.9999999995", 20));  // the carry would overflow
  EXPECT_FALSE(h.FromString("18446744073709551616", 20));
  // ONE holds the stored form of 1 at precision 9.
  EXPECT_TRUE(huge_number::ONE == Parsed<huge_number>(9, "1").val);
}

}  // namespace
