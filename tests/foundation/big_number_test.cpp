/*
 * Checks decimal numbers of unlimited length that are kept as text, Int for whole numbers and
 * Float for fractions. Parsing brings each text to one normal form, and Body returns it, so the
 * tests compare results as plain strings. Arithmetic, comparison and conversion are then checked
 * through tables of cases, with signs, zero and differing digit counts as the main edges. Dividing
 * by zero throws std::domain_error, whereas text that is no number becomes zero and logs a
 * warning.
 */
#include "foundation/big_number.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {
using Q_SDKInt::Float;
using Q_SDKInt::Int;

// The normal form has no spaces, plus sign or leading zeros, and zero carries no minus. Empty text
// reads as zero.
TEST(BigNumber, IntegerNormalForm) {
  struct Case {
    const char* text;
    const char* body;
  } cases[] = {{" +007 ", "7"},
               {"-000", "0"},
               {"", "0"},
               {"-0012", "-12"},
               {"123456789012345678901234567890", "123456789012345678901234567890"}};
  for (const auto& c : cases) EXPECT_EQ(Int(c.text).Body(), c.body) << c.text;
}

TEST(BigNumber, FractionNormalFormAndParts) {
  struct Case {
    const char* text;
    const char* body;
    // The dot's place counted from the first significant digit, so the size of the value is
    // 0.noDot times ten to this power. 12.5 is 0.125 x 10^2 and gives 2; 0.005 is 0.5 x 10^-2 and
    // gives -2. Zero is given 1.
    int64_t dotIndex;
    const char* noDot;
    const char* intPart;
    const char* floatPart;
  } cases[] = {
      {"00.500", "0.5", 0, "5", "0", "5"},   {"5.", "5", 1, "5", "5", "0"},   {"-0.005", "-0.005", -2, "5", "0", "005"},
      {"12.5", "12.5", 2, "125", "12", "5"}, {"-0.0", "0", 1, "0", "0", "0"}, {"+7", "7", 1, "7", "7", "0"},
  };
  for (const auto& c : cases) {
    Float f(c.text);
    EXPECT_EQ(f.Body(), c.body) << c.text;
    EXPECT_EQ(f.DotIndex(), c.dotIndex) << c.text;
    EXPECT_EQ(f.BodyNoDotNoSignal(), c.noDot) << c.text;
    EXPECT_EQ(f.IntPart(), c.intPart) << c.text;
    EXPECT_EQ(f.FloatPart(), c.floatPart) << c.text;
  }
  EXPECT_EQ(Float("0.005").FloatPartLength(), 3u);
  // FloatPart of a whole number is the text "0", yet its length counts as 0, so the length can't
  // be taken from that text.
  EXPECT_EQ(Float("7").FloatPartLength(), 0u);
}

TEST(BigNumber, IntegerArithmeticSigns) {
  // Quotients are cut toward zero and the remainder takes the sign of the dividend, as with
  // built-in integers: -7 / 2 is -3 with remainder -1, because -3 * 2 - 1 = -7. A null quotient
  // marks a zero divisor, where both operators must throw.
  struct Case {
    const char *a, *b, *sum, *diff, *prod, *quot, *rem;
  } cases[] = {
      {"7", "-2", "5", "9", "-14", "-3", "1"},
      {"-7", "2", "-5", "-9", "-14", "-3", "-1"},
      {"-7", "-2", "-9", "-5", "14", "3", "-1"},
      {"-5", "0", "-5", "-5", "0", nullptr, nullptr},
      {"0", "7", "7", "-7", "0", "0", "0"},
      {"99999999999999999999", "1", "100000000000000000000", "99999999999999999998", "99999999999999999999",
       "99999999999999999999", "0"},
      {"123456789123456789", "987654321", "123456790111111110", "123456788135802468", "121932631234567900112635269",
       "124999998", "973765431"},
  };
  for (const auto& c : cases) {
    const Int a(c.a), b(c.b);
    EXPECT_EQ((a + b).Body(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ((a - b).Body(), c.diff) << c.a << " - " << c.b;
    EXPECT_EQ((a * b).Body(), c.prod) << c.a << " * " << c.b;
    if (c.quot) {
      EXPECT_EQ((a / b).Body(), c.quot) << c.a << " / " << c.b;
      EXPECT_EQ((a % b).Body(), c.rem) << c.a << " % " << c.b;
    } else {
      EXPECT_THROW(a / b, std::domain_error);
      EXPECT_THROW(a % b, std::domain_error);
    }
  }
}

TEST(BigNumber, DivisionByZeroMessage) {
  try {
    (void)(Int(1) / Int(0));
    FAIL();
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "除零错误！");
  }
}

TEST(BigNumber, Comparisons) {
  // These pairs trip up comparison by pieces: 9 is more than 1 after the dot, but the whole part
  // decides first.
  EXPECT_TRUE(Float("1.9") < Float("2.1"));
  EXPECT_TRUE(Float("2.1") > Float("1.9"));
  // Fraction digits must be lined up before comparing, as .5 is .50 and not less than .25, and the
  // result is then reversed for negatives.
  EXPECT_TRUE(Float("-1.5") < Float("-1.25"));
  EXPECT_TRUE(Float("2.50") == Float("2.5"));
  // For negatives the longer number is the smaller one.
  EXPECT_TRUE(Int("-10") < Int("-9"));
  EXPECT_TRUE(Int("-9") > Int("-10"));
  EXPECT_TRUE(Int("100") > Int("99"));
  EXPECT_EQ(Int("5").CompareTo(Int("5")), 0);
  EXPECT_EQ(Int("5").CompareTo(Int("-5")), 1);
  EXPECT_EQ(Int("-5").CompareTo(Int("5")), -1);
  // Zero counts as positive, so this can't serve as a test for greater than zero.
  EXPECT_TRUE(Int(0).IsPositive());
}

// Decimal digits keep the results exact: 0.1 + 0.2 gives 0.3, which binary floating point can't
// do. Operands with different numbers of places are mixed on purpose.
TEST(BigNumber, FractionArithmetic) {
  struct Case {
    const char *a, *b, *sum, *diff, *prod;
  } cases[] = {
      {"3", "5", "8", "-2", "15"},
      {"3", "2.5", "5.5", "0.5", "7.5"},
      {"0.1", "0.2", "0.3", "-0.1", "0.02"},
      {"-1.25", "0.005", "-1.245", "-1.255", "-0.00625"},
  };
  for (const auto& c : cases) {
    const Float a(c.a), b(c.b);
    EXPECT_EQ((a + b).Body(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ((a - b).Body(), c.diff) << c.a << " - " << c.b;
    EXPECT_EQ((a * b).Body(), c.prod) << c.a << " * " << c.b;
  }
}

// A quotient that doesn't end is cut after fifty places, not rounded: -2/3 ends in 6, not 7. One
// that does end drops its trailing zeros and the dot, so 7.5 / 2.5 is just 3.
TEST(BigNumber, OneThirdToFiftyPlaces) {
  const Float third = Float("1") / Float("3");
  EXPECT_EQ(third.Body(), "0." + std::string(50, '3'));
  EXPECT_EQ((Float("-2") / Float("3")).Body(), "-0." + std::string(50, '6'));
  EXPECT_EQ((Float("7.5") / Float("2.5")).Body(), "3");
  EXPECT_THROW(Float("1") / Float("0"), std::domain_error);
}

TEST(BigNumber, ConversionsAndMixedForms) {
  EXPECT_EQ(Float("-12.75").ToInt().Body(), "-12");
  EXPECT_EQ(Int("-4").ToFloat().Body(), "-4");
  // A float is taken over in the short form that names it, not as its exact binary value, which
  // for 0.1f has many more digits.
  EXPECT_EQ(Float(0.1f).Body(), "0.1");
  // The float nearest to 1e20 is this whole number, and it's written out in full without an
  // exponent.
  EXPECT_EQ(Float(1e20f).Body(), "100000002004087734272");
  EXPECT_EQ(std::string("a") + Int(12), "a12");
  EXPECT_EQ(Int(12) + std::string("a"), "12a");
  EXPECT_EQ((Int(10) - 3).Body(), "7");
  EXPECT_EQ((3 * Int(-4)).Body(), "-12");
  EXPECT_TRUE(Float("2.5") > 2);
  // The sign is not counted in the length, and index 0 is the leading digit.
  EXPECT_EQ(Int("-123").Length(), 3u);
  EXPECT_EQ(Int("-123").Item(0), 1);
  EXPECT_EQ(Int("-123").Absolute().Body(), "123");
}

TEST(BigNumber, TextThatIsNotANumberReadsAsZeroWithAWarning) {
  engine::LogCapture capture;
  EXPECT_EQ(Int("12x").Body(), "0");
  EXPECT_EQ(Float("1.2.3").Body(), "0");
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
