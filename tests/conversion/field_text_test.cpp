#include "errors.h"
#include "field_conversions.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace varnholt {
namespace {

    using testing::caseName;
    using testing::PrintTo;
    using ::testing::StrEq;
    using ::testing::ThrowsMessage;

    using Conversion = std::string (*)(std::string_view);

    std::string FiveDigitNumber(std::string_view text)
    {
        return CatalogueNumber(text, CatalogueForm::fiveDigits);
    }

    // The standard form of the angles' fields (four decimals) and the mean motion's (eight).
    std::string FourDecimals(std::string_view text)
    {
        std::string scratch;
        return std::string(CompleteFixed(text, 4, scratch));
    }
    std::string EightDecimals(std::string_view text)
    {
        std::string scratch;
        return std::string(CompleteFixed(text, 8, scratch));
    }

    struct FieldCase {
        const char *name;
        Conversion convert;
        std::string text;
        std::string expected;
    };

    class FieldConversion : public ::testing::TestWithParam<FieldCase> { };

    TEST_P(FieldConversion, GivesItsText)
    {
        EXPECT_EQ(GetParam().convert(GetParam().text), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P(Inclination,
        FieldConversion,
        ::testing::Values(FieldCase { "TwoDigits", PadInclination, "51.6416", " 51.6416" },
            FieldCase { "OneDigit", PadInclination, "5.1234", "  5.1234" },
            FieldCase { "Zero", PadInclination, "0.0512", "  0.0512" },
            FieldCase { "Hundred", PadInclination, "100", "100" },
            FieldCase { "Above100", PadInclination, "101.5", "101.5" },
            FieldCase { "JustBelow10", PadInclination, "9.99", "  9.99" },
            FieldCase { "JustBelow100", PadInclination, "99.9999", " 99.9999" },
            FieldCase { "ByValueNotShape", PadInclination, "45", " 45" },
            FieldCase { "OwnBlanksKept", PadInclination, " 7 ", "   7 " },
            FieldCase {
                "ReadsAsTen", PadInclination, "9.999999999999999999", " 9.999999999999999999" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(Angle,
        FieldConversion,
        ::testing::Values(FieldCase { "OneDigit", PadAngle, "5.1234", "  5.1234" },
            FieldCase { "TwoDigits", PadAngle, "85.1234", " 85.1234" },
            FieldCase { "ThreeDigits", PadAngle, "345.1234", "345.1234" },
            FieldCase { "FourDigits", PadAngle, "1234.5", "1234.5" },
            FieldCase { "PointFirst", PadAngle, ".5", ".5" },
            FieldCase { "NoPoint", PadAngle, "45", "45" },
            FieldCase { "Empty", PadAngle, "", "" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(ExponentField,
        FieldConversion,
        ::testing::Values(FieldCase { "Usual", ConvertBstar, ".33514E-3", " 33514-3" },
            FieldCase { "RoundsDown", ConvertBstar, ".44355111E-3", " 44355-3" },
            FieldCase { "Negative", ConvertBstar, "-.11606E-4", "-11606-4" },
            FieldCase { "PositiveExponent", ConvertBstar, "-.29987779E+1", "-29988+1" },
            FieldCase { "ShortMantissa", ConvertBstar, ".3E-4", " 30000-4" },
            FieldCase { "NoExponent", ConvertBstar, "1.5", " 15000+1" },
            FieldCase { "Plain", ConvertBstar, ".29408E-3", " 29408-3" },
            FieldCase { "CarryRenormalises", ConvertBstar, ".999996E-3", " 10000-2" },
            FieldCase { "TieAwayFromZero", ConvertBstar, "-.123455E-2", "-12346-2" },
            FieldCase { "SmallE", ConvertBstar, ".33514e-3", " 33514-3" },
            FieldCase { "Zero", ConvertBstar, "0", " 00000+0" },
            FieldCase { "Empty", ConvertBstar, "", " 00000+0" },
            FieldCase { "UnitExponentZero", ConvertBstar, ".5", " 50000+0" },
            FieldCase { "SmallestExponent", ConvertBstar, ".12345E-9", " 12345-9" },
            FieldCase { "BelowRange", ConvertBstar, ".5E-10", " 00000+0" },
            FieldCase { "LargestExponent", ConvertBstar, "123456789", " 12346+9" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(FirstDerivative,
        FieldConversion,
        ::testing::Values(FieldCase { "Usual", ConvertNdot, ".14705E-3", " .00014705" },
            FieldCase { "Negative", ConvertNdot, "-.297E-5", "-.00000297" },
            FieldCase { "ShortMantissa", ConvertNdot, ".1E-5", " .00000100" },
            FieldCase { "Zero", ConvertNdot, "0", " .00000000" },
            FieldCase { "Empty", ConvertNdot, "", " .00000000" },
            FieldCase { "LeadingDigit", ConvertNdot, "-1.6E-7", "-.00000016" },
            FieldCase { "SmallE", ConvertNdot, ".14705e-3", " .00014705" },
            FieldCase { "RoundsHalfUp", ConvertNdot, ".000000125", " .00000013" },
            FieldCase { "RoundsToZeroUnsigned", ConvertNdot, "-.1E-9", " .00000000" },
            FieldCase { "JustBelowHalfTheLastPlaceUnsigned", ConvertNdot, "-.4E-8", " .00000000" },
            FieldCase { "Plain", ConvertNdot, "-.00002182", "-.00002182" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(Epoch,
        FieldConversion,
        ::testing::Values(
            FieldCase { "Usual", ConvertEpoch, "2024-03-21T12:03:38.416512", "24081.50252796" },
            FieldCase { "Example", ConvertEpoch, "2024-03-11T12:02:41.185440", "24071.50186557" },
            FieldCase { "LeapMarch", ConvertEpoch, "2024-03-01T00:00:00.000000", "24061.00000000" },
            FieldCase {
                "CommonMarch", ConvertEpoch, "2023-03-01T00:00:00.000000", "23060.00000000" },
            FieldCase { "LeapDay", ConvertEpoch, "2024-02-29T23:59:59.999999", "24060.99999999" },
            FieldCase { "Year2000", ConvertEpoch, "2000-12-31T12:00:00.000000", "00366.50000000" },
            FieldCase { "Year1999", ConvertEpoch, "1999-12-31T18:00:00.000000", "99365.75000000" },
            FieldCase { "FirstDay", ConvertEpoch, "2024-01-01T00:00:00.000000", "24001.00000000" },
            FieldCase {
                "PlainNotation", ConvertEpoch, "2024-01-01T00:00:05.000000", "24001.00005787" },
            FieldCase {
                "ExactTenth", ConvertEpoch, "2024-01-01T00:00:08.640000", "24001.00010000" },
            FieldCase {
                "NoSecondsDecimals", ConvertEpoch, "2024-01-05T06:00:00", "24005.25000000" },
            FieldCase {
                "JustBelowShort", ConvertEpoch, "2024-01-01T00:03:09.000000", "24001.00218750" },
            FieldCase {
                "Published", ConvertEpoch, "2026-08-02T23:48:41.752224", "26214.99214991" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(CatalogueNumberField,
        FieldConversion,
        ::testing::Values(FieldCase { "FiveDigits", CatalogueNumber, "40732", "40732" },
            FieldCase { "OneDigit", CatalogueNumber, "5", "00005" },
            FieldCase { "ThreeDigits", CatalogueNumber, "900", "00900" },
            FieldCase { "LeadingZeros", CatalogueNumber, "0000025544", "25544" },
            FieldCase { "AlphaFirst", CatalogueNumber, "100000", "A0000" },
            FieldCase { "Alpha", CatalogueNumber, "100057", "A0057" },
            FieldCase { "AlphaSkipsI", CatalogueNumber, "180000", "J0000" },
            FieldCase { "AlphaSkipsO", CatalogueNumber, "230001", "P0001" },
            FieldCase { "AlphaLast", CatalogueNumber, "339999", "Z9999" },
            FieldCase { "AlreadyAlpha", CatalogueNumber, "B1234", "B1234" }),
        caseName);

    // Stand-ins: 100000-109999 less 10000; numbers up to 99999 as in the letter form.
    INSTANTIATE_TEST_SUITE_P(FiveDigitCatalogueNumber,
        FieldConversion,
        ::testing::Values(FieldCase { "Unchanged", FiveDigitNumber, "40732", "40732" },
            FieldCase { "ZeroFilled", FiveDigitNumber, "5", "00005" },
            FieldCase { "HighestFiveDigit", FiveDigitNumber, "99999", "99999" },
            FieldCase { "First", FiveDigitNumber, "100000", "90000" },
            FieldCase { "Within", FiveDigitNumber, "100401", "90401" },
            FieldCase { "Last", FiveDigitNumber, "109999", "99999" },
            FieldCase { "LeadingZeros", FiveDigitNumber, "00000100401", "90401" },
            FieldCase { "LetterFormRead", FiveDigitNumber, "A0401", "90401" },
            FieldCase { "LetterFormLast", FiveDigitNumber, "A9999", "99999" }),
        caseName);

    // A well-formed number the form has no room for is not an error: the run
    // leaves its record out. Texts that are no number stay errors (below).
    struct NotCarriedCase {
        const char *name;
        Conversion convert;
        std::string text;
    };

    class NumberBeyondTheForm : public ::testing::TestWithParam<NotCarriedCase> { };

    TEST_P(NumberBeyondTheForm, IsNotCarried)
    {
        EXPECT_THROW(GetParam().convert(GetParam().text), NumberNotCarried);
    }

    INSTANTIATE_TEST_SUITE_P(CatalogueNumberField,
        NumberBeyondTheForm,
        ::testing::Values(NotCarriedCase { "LettersFirstBeyond", CatalogueNumber, "340000" },
            NotCarriedCase { "LettersNineDigits", CatalogueNumber, "799501621" },
            NotCarriedCase { "LettersNineWithZeros", CatalogueNumber, "000340000" },
            NotCarriedCase { "FiveDigitFirstBeyond", FiveDigitNumber, "110000" },
            NotCarriedCase { "FiveDigitAnalyst", FiveDigitNumber, "270449" },
            NotCarriedCase { "FiveDigitNineDigits", FiveDigitNumber, "799501621" },
            NotCarriedCase { "FiveDigitLetterForm", FiveDigitNumber, "B0000" },
            NotCarriedCase { "FiveDigitLastLetter", FiveDigitNumber, "Z9999" },
            NotCarriedCase { "FiveDigitWithZeros", FiveDigitNumber, "000110000" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(Eccentricity,
        FieldConversion,
        ::testing::Values(
            FieldCase { "EightDecimalsTruncated", EccentricityDigits, ".00012225", "0001222" },
            FieldCase { "SixDecimalsFilled", EccentricityDigits, ".000559", "0005590" },
            FieldCase { "LeadingZero", EccentricityDigits, "0.0002345", "0002345" },
            FieldCase { "Zero", EccentricityDigits, "0", "0000000" },
            FieldCase { "NotThroughDouble", EccentricityDigits, ".0001773", "0001773" },
            FieldCase { "Exponent", EccentricityDigits, "1.773E-4", "0001773" },
            FieldCase { "Largest", EccentricityDigits, ".99999999", "9999999" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(Designator,
        FieldConversion,
        ::testing::Values(FieldCase { "OneLetter", IntlDesignator, "1998-067A", "98067A" },
            FieldCase { "TwoLetters", IntlDesignator, "2013-066AA", "13066AA" },
            FieldCase { "ThreeLetters", IntlDesignator, "1999-025ABC", "99025ABC" },
            FieldCase { "Longer", IntlDesignator, "1999-025ABCDE", "99025ABC" },
            FieldCase { "Short", IntlDesignator, "199", "9" },
            FieldCase { "Empty", IntlDesignator, "", "" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(StandardForm,
        FieldConversion,
        ::testing::Values(FieldCase { "AsPublished", FourDecimals, "51.6416", "51.6416" },
            FieldCase { "ShortestJson", FourDecimals, "98.997", "98.9970" },
            FieldCase { "TwoDecimals", FourDecimals, "37.98", "37.9800" },
            FieldCase { "PointFirst", FourDecimals, ".7392", "0.7392" },
            FieldCase { "PointFirstShort", FourDecimals, ".5", "0.5000" },
            FieldCase { "Whole", FourDecimals, "300", "300.0000" },
            FieldCase { "PointLast", FourDecimals, "5.", "5.0000" },
            FieldCase { "MoreDecimalsKept", FourDecimals, "51.64160", "51.64160" },
            FieldCase { "PointFirstMoreDecimals", FourDecimals, ".73921", "0.73921" },
            FieldCase { "Empty", FourDecimals, "", "" },
            FieldCase { "NotPlainUnchanged", FourDecimals, "-5.1", "-5.1" },
            FieldCase { "MeanMotionShort", EightDecimals, "15.4865051", "15.48650510" },
            FieldCase { "MeanMotionAsPublished", EightDecimals, "15.48650510", "15.48650510" },
            FieldCase { "MeanMotionWhole", EightDecimals, "2", "2.00000000" }),
        caseName);

    INSTANTIATE_TEST_SUITE_P(Padding,
        FieldConversion,
        ::testing::Values(FieldCase { "PerigeeOneDigit", PadArgPerigee, "5.4321", "005.4321" },
            FieldCase { "PerigeeTwoDigits", PadArgPerigee, "75.2108", "075.2108" },
            FieldCase { "PerigeeThreeDigits", PadArgPerigee, "130.536", "130.536" },
            FieldCase { "PerigeeNoPoint", PadArgPerigee, "130", "130" },
            FieldCase { "MotionBelow10", PadMeanMotion, "1.00271234", " 1.00271234" },
            FieldCase { "MotionAbove10", PadMeanMotion, "15.50103472", "15.50103472" }),
        caseName);

    struct FailureCase {
        const char *name;
        Conversion convert;
        std::string text;
        std::string message;
    };

    class FieldConversionFails : public ::testing::TestWithParam<FailureCase> { };

    TEST_P(FieldConversionFails, WithTheUsersMessage)
    {
        const FailureCase &c = GetParam();
        EXPECT_THAT([&] { c.convert(c.text); }, ThrowsMessage<ConversionError>(StrEq(c.message)));
    }

    INSTANTIATE_TEST_SUITE_P(Messages,
        FieldConversionFails,
        ::testing::Values(FailureCase { "InclinationEmpty", PadInclination, "",
                              "'' is not a valid floating point value" },
            FailureCase { "InclinationComma", PadInclination, "51,6416",
                "'51,6416' is not a valid floating point value" },
            FailureCase {
                "BstarText", ConvertBstar, "abc", "'abc' is not a valid floating point value" },
            FailureCase {
                "BstarTooLarge", ConvertBstar, "1E9", "'1E9' does not fit its TLE field" },
            FailureCase { "NdotText", ConvertNdot, ".123E-3x",
                "'.123E-3x' is not a valid floating point value" },
            FailureCase { "NdotTooLarge", ConvertNdot, "1.5", "'1.5' does not fit its TLE field" },
            FailureCase { "NdotRoundsToOne", ConvertNdot, "-.999999999",
                "'-.999999999' does not fit its TLE field" },
            FailureCase {
                "CatalogueEmpty", CatalogueNumber, "", "'' is not a valid catalogue number" },
            FailureCase { "CatalogueNegative", CatalogueNumber, "-5",
                "'-5' is not a valid catalogue number" },
            FailureCase { "CatalogueLetterI", CatalogueNumber, "I0000",
                "'I0000' is not a valid catalogue number" },
            FailureCase { "CatalogueLowerCase", CatalogueNumber, "a0000",
                "'a0000' is not a valid catalogue number" },
            FailureCase { "CatalogueBlank", CatalogueNumber, " 25544",
                "' 25544' is not a valid catalogue number" },
            FailureCase { "CatalogueTenDigits", CatalogueNumber, "0001234567",
                "'0001234567' is not a valid catalogue number" },
            FailureCase { "CatalogueTenDigitsBeyond", CatalogueNumber, "1234567890",
                "'1234567890' is not a valid catalogue number" },
            FailureCase { "FiveDigitTenDigits", FiveDigitNumber, "0000110000",
                "'0000110000' is not a valid catalogue number" },
            FailureCase { "FiveDigitSign", FiveDigitNumber, "+120000",
                "'+120000' is not a valid catalogue number" },
            FailureCase { "FiveDigitNotANumber", FiveDigitNumber, "1x0000",
                "'1x0000' is not a valid catalogue number" },
            FailureCase {
                "EccentricityOne", EccentricityDigits, "1.0", "'1.0' does not fit its TLE field" },
            FailureCase { "EccentricityNegative", EccentricityDigits, "-.001",
                "'-.001' does not fit its TLE field" },
            FailureCase { "EccentricityText", EccentricityDigits, "x",
                "'x' is not a valid floating point value" }),
        caseName);

    // Every form of the epoch that names the same instant gives the same text:
    // with a date or a day of the year, with or without a fraction (of any
    // length, read to the microsecond) and a "Z"; 24:00:00 and a 60th second
    // are the next day's start, December 31's the next year's.
    struct EpochFormsCase {
        const char *name;
        std::string expected;
        std::vector<std::string> forms;
    };

    class EpochForms : public ::testing::TestWithParam<EpochFormsCase> { };

    TEST_P(EpochForms, GiveTheSameText)
    {
        for (const std::string &form : GetParam().forms)
            EXPECT_EQ(ConvertEpoch(form), GetParam().expected) << form;
    }

    INSTANTIATE_TEST_SUITE_P(Instants,
        EpochForms,
        ::testing::Values(EpochFormsCase { "Published", "24081.50252796",
                              { "2024-03-21T12:03:38.416512", "2024-03-21T12:03:38.416512Z",
                                  "2024-081T12:03:38.416512", "2024-081T12:03:38.416512Z",
                                  "2024-03-21T12:03:38.4165120", "2024-081T12:03:38.416512000Z" } },
            EpochFormsCase { "WholeSeconds", "26263.41666666",
                { "2026-09-20T10:00:00", "2026-09-20T10:00:00Z", "2026-09-20T10:00:00.000",
                    "2026-09-20T10:00:00.000000", "2026-263T10:00:00", "2026-263T10:00:00.000",
                    "2026-263T10:00:00Z", "2026-09-20T09:59:60", "2026-263T09:59:60.000Z" } },
            EpochFormsCase { "FractionBeyondMicroseconds", "26263.41666809",
                { "2026-09-20T10:00:00.123456", "2026-263T10:00:00.1234567",
                    "2026-09-20T10:00:00.123456999Z" } },
            EpochFormsCase { "Midnight", "26264.00000000",
                { "2026-09-21T00:00:00", "2026-09-20T24:00:00", "2026-263T24:00:00Z",
                    "2026-09-20T24:00:00.000000", "2026-09-20T23:59:60",
                    "2026-264T00:00:00.000000" } },
            EpochFormsCase { "YearEnd", "27001.00000000",
                { "2027-01-01T00:00:00", "2026-12-31T24:00:00", "2026-365T23:59:60Z" } },
            EpochFormsCase { "LeapSecondFraction", "27001.00000578",
                { "2027-01-01T00:00:00.5", "2026-12-31T23:59:60.5", "2026-365T23:59:60.500Z" } },
            EpochFormsCase { "LeapYearsLastDay", "24366.50000000",
                { "2024-12-31T12:00:00", "2024-366T12:00:00" } },
            EpochFormsCase { "LeapYearsEnd", "25001.00000000",
                { "2025-01-01T00:00:00", "2024-12-31T24:00:00", "2024-366T23:59:60" } },
            EpochFormsCase { "LeapDay", "24060.99999999",
                { "2024-02-29T23:59:59.999999", "2024-060T23:59:59.999999Z" } },
            EpochFormsCase { "FirstYear", "57277.81150462",
                { "1957-10-04T19:28:34", "1957-277T19:28:34.000Z" } },
            EpochFormsCase {
                "LastYear", "56366.99998842", { "2056-12-31T23:59:59", "2056-366T23:59:59Z" } }),
        caseName);

    // An epoch that is not of these forms, or names no instant the TLE can
    // write, is refused, naming the whole text.
    class EpochRefused : public ::testing::TestWithParam<FieldCase> { };

    TEST_P(EpochRefused, NamingTheWholeText)
    {
        const std::string &text = GetParam().text;
        EXPECT_THAT([&] { ConvertEpoch(text); },
            ThrowsMessage<ConversionError>(StrEq("'" + text + "' is not a valid epoch")));
    }

    const auto epoch = [](const char *name, const char *text) {
        return FieldCase { name, ConvertEpoch, text, "" };
    };

    INSTANTIATE_TEST_SUITE_P(Epochs,
        EpochRefused,
        ::testing::Values(epoch("February30", "2026-02-30T00:00:00"),
            epoch("February29NotLeap", "2025-02-29T00:00:00"),
            epoch("April31", "2026-04-31T00:00:00"),
            epoch("Month13", "2026-13-01T00:00:00"),
            epoch("Month0", "2026-00-10T00:00:00"),
            epoch("Day0", "2026-01-00T00:00:00"),
            epoch("DayOfYear366NotLeap", "2026-366T00:00:00"),
            epoch("DayOfYear0", "2026-000T00:00:00"),
            epoch("Hour25", "2026-01-01T25:00:00"),
            epoch("Hour24Later", "2026-01-01T24:00:01"),
            epoch("Hour24Minutes", "2026-01-01T24:30:00"),
            epoch("Hour24Fraction", "2026-01-01T24:00:00.1"),
            epoch("Minute60", "2026-01-01T12:60:00"),
            epoch("Second61", "2026-01-01T12:00:61"),
            epoch("Offset", "2026-01-01T12:00:00+01:00"),
            epoch("ZeroOffset", "2026-01-01T12:00:00+00:00"),
            epoch("LowerCaseZ", "2026-01-01T12:00:00z"),
            epoch("Year1956", "1956-12-31T12:00:00"),
            epoch("Year2057", "2057-01-01T00:00:00"),
            epoch("CarriedPast2056", "2056-12-31T24:00:00"),
            epoch("DateOnly", "2026-01-01"),
            epoch("BlankForT", "2026-01-01 12:00:00"),
            epoch("NoSeconds", "2026-01-01T12:00"),
            epoch("PointWithoutDigits", "2026-01-01T12:00:00."),
            epoch("OneDigitMonth", "2026-1-01T12:00:00"),
            epoch("Empty", ""),
            epoch("LetterInMonth", "2024-1X-05T06:00:00"),
            epoch("NegativeHour", "2024-01-01T-1:00:00"),
            epoch("DecimalHour", "2024-01-01T.5:00:00"),
            epoch("TwoZ", "2026-01-01T12:00:00ZZ"),
            epoch("BlankAfter", "2026-01-01T12:00:00.5 "),
            epoch("TwoDigitYear", "26-01-01T12:00:00"),
            epoch("PublishedLengthBadSeparator", "2024-03-21T12:03:38,416512"),
            epoch("PublishedLengthMonth13", "2024-13-21T12:03:38.416512")),
        caseName);

    // The day fraction is taken from the exact time for the common form; it
    // must agree with the reference rule (a double rounded to 15 digits).
    TEST(EpochFraction, CommonFormAgreesWithTheReferenceRule)
    {
        std::mt19937_64 random(20261210);
        std::uniform_int_distribution<int> hours(0, 23);
        std::uniform_int_distribution<int> minutes(0, 59);
        std::uniform_int_distribution<int> seconds(0, 59);
        std::uniform_int_distribution<int> micro(0, 999999);
        for (int i = 0; i < 200000; ++i) {
            char text[40];
            const int h = hours(random);
            const int m = minutes(random);
            const int s = seconds(random);
            // Every fourth case lands on whole seconds, where exact decimals are common.
            const int us = i % 4 == 0 ? 0 : micro(random);
            std::snprintf(text, sizeof text, "2024-01-01T%02d:%02d:%02d.%06d", h, m, s, us);
            const double f = (h * 60.0 + m + (s + us / 1e6) / 60) / 1440;
            const std::string expected = "24001." + dayFractionDigits(f);
            ASSERT_EQ(ConvertEpoch(text), expected) << text;
        }
    }

    TEST(Checksum, AgreesWithCharacterByCharacterCountingOnAnyBytes)
    {
        std::mt19937 random(69);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> length(0, 300);
        for (int i = 0; i < 20000; ++i) {
            std::string line(static_cast<std::size_t>(length(random)), ' ');
            for (char &c : line)
                c = static_cast<char>(
                    i % 2 == 0 ? byte(random) : "0123456789- +.A"[byte(random) % 15]);
            ASSERT_EQ(Checksum(line), testing::expectedChecksum(line)) << i;
        }
    }

    TEST(Checksum, CountsDigitsAndMinusSignsOnly)
    {
        const std::string base
            = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
        const char sum = Checksum(base);
        auto with = [&](char c) {
            std::string line = base;
            line[1] = c;
            return Checksum(line);
        };
        EXPECT_EQ(with('-'), static_cast<char>('0' + (sum - '0' + 1) % 10));
        EXPECT_EQ(with('7'), static_cast<char>('0' + (sum - '0' + 7) % 10));
        EXPECT_EQ(with('+'), sum);
        EXPECT_EQ(with('A'), sum);
        // The last column is the checksum's own place and never counts.
        std::string other = base;
        other.back() = '9';
        EXPECT_EQ(Checksum(other), sum);
        EXPECT_EQ(Checksum("1 00000" + std::string(61, ' ') + "X"), '1');
        EXPECT_EQ(Checksum("2 55555" + std::string(61, ' ') + "X"), '7');
        EXPECT_EQ(Checksum("1 111111111" + std::string(57, ' ') + "X"), '0');
    }

} // namespace
} // namespace varnholt
