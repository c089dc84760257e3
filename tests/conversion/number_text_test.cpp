/*
 * Checks readDecimalText, which turns decimal text into the nearest double or throws a
 * ConversionError that names the text. It also checks DecimalDigits, which keeps a number's
 * written digits and exponent for rounding to a set count of significant digits or fraction
 * places. Accepted and rejected forms are tables of parameterized cases.
 */
#include "errors.h"
#include "number_text.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace varnholt {
namespace {

    using testing::caseName;
    using testing::PrintTo;
    using ::testing::StrEq;
    using ::testing::ThrowsMessage;

    struct DecimalCase {
        const char *name;
        std::string text;
        double value;
    };

    class DecimalTextReads : public ::testing::TestWithParam<DecimalCase> { };

    TEST_P(DecimalTextReads, ToTheNearestDouble)
    {
        EXPECT_EQ(readDecimalText(GetParam().text), GetParam().value);
    }

    // Blanks around the number, a lone point (read as 0), and an E or E sign with no digits after
    // it are all accepted. 1e-400 underflows to 0, while 1e400 in the rejected table is refused.
    INSTANTIATE_TEST_SUITE_P(Forms,
        DecimalTextReads,
        ::testing::Values(DecimalCase { "Plain", "51.6416", 51.6416 },
            DecimalCase { "NoLeadingDigit", ".5", 0.5 },
            DecimalCase { "NoTrailingDigit", "5.", 5.0 },
            DecimalCase { "LonePoint", ".", 0.0 },
            DecimalCase { "Blanks", "  45  ", 45.0 },
            DecimalCase { "Plus", "+2.5", 2.5 },
            DecimalCase { "Minus", "-.297E-5", -0.297e-5 },
            DecimalCase { "SmallE", "1.5e2", 150.0 },
            DecimalCase { "ExponentWithoutDigits", "7E", 7.0 },
            DecimalCase { "ExponentSignWithoutDigits", "7e-", 7.0 },
            DecimalCase { "ManyDigits", "0.1000000000000000055511151231257827", 0.1 },
            DecimalCase { "Underflow", "1e-400", 0.0 },
            DecimalCase { "LongExponent", "1e0000000000000000000002", 100.0 }),
        caseName);

    class DecimalTextRejects : public ::testing::TestWithParam<std::string> { };

    TEST_P(DecimalTextRejects, NamingTheText)
    {
        const std::string text = GetParam();
        EXPECT_THAT([&] { readDecimalText(text); },
            ThrowsMessage<ConversionError>(
                StrEq("'" + text + "' is not a valid floating point value")));
    }

    INSTANTIATE_TEST_SUITE_P(Forms,
        DecimalTextRejects,
        ::testing::Values("",
            "   ",
            "abc",
            "51,6416",
            "1.2.3",
            "-",
            "+e",
            "1e5x",
            "- 1",
            "inf",
            "nan",
            "0x10",
            "1e400",
            "1\t",
            "E5"));

    // 0.0001773 × 10^2 is 0.1773 × 10^-1. digit(n) counts significant digits from 1 and gives '0'
    // past the written ones, and digit(0) is '0'.
    TEST(DecimalDigits, KeepTheWrittenDigitsExactly)
    {
        const PaddedCopy text("-0.0001773E+2");
        const auto d = DecimalDigits::parse(text.text());
        ASSERT_TRUE(d.has_value());
        EXPECT_TRUE(d->negative());
        EXPECT_EQ(d->exponent(), -1); // 0.1773 × 10^-1
        EXPECT_EQ(std::string({ d->digit(1), d->digit(2), d->digit(3), d->digit(4), d->digit(5) }),
            "17730");
        EXPECT_EQ(d->digit(0), '0');
    }

    // .999996E-3 rounded to 5 digits carries to 1.0000E-3, which is 0.10000 × 10^-2, hence -2.
    // -.123445 rounds its final 5 up to give 12345. With 8 fraction places, .000000005 rounds up
    // to 00000001, while .999999995 would carry into the integer part, so fixedFraction returns
    // false.
    TEST(DecimalDigits, RoundHalfAwayFromZeroWithCarry)
    {
        char out[5];
        EXPECT_EQ(
            DecimalDigits::parse(PaddedCopy(".999996E-3").text())->roundedSignificant(5, out), -2);
        EXPECT_EQ(std::string(out, 5), "10000");
        EXPECT_EQ(
            DecimalDigits::parse(PaddedCopy("-.123445").text())->roundedSignificant(5, out), 0);
        EXPECT_EQ(std::string(out, 5), "12345");

        char fraction[8];
        EXPECT_TRUE(
            DecimalDigits::parse(PaddedCopy(".000000005").text())->fixedFraction(8, fraction));
        EXPECT_EQ(std::string(fraction, 8), "00000001");
        EXPECT_FALSE(
            DecimalDigits::parse(PaddedCopy(".999999995").text())->fixedFraction(8, fraction));
    }

} // namespace
} // namespace varnholt
