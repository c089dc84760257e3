/*
 * Checks that conversions given a text holding a NUL byte throw a ConversionError whose whole
 * message shows the NUL as '?'. Each NulCase pairs a call with its exact expected message, and the
 * parameterised test runs one case per value.
 */
#include "errors.h"
#include "field_conversions.h"
#include "number_text.h"
#include "test_support.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace varnholt {
namespace {

    using namespace std::string_literals;
    using testing::caseName;
    using testing::PrintTo;
    using ::testing::StrEq;
    using ::testing::ThrowsMessage;

    // A message that names a text reaches the user as a C string; a NUL byte
    // in the text must not cut the sentence short.
    struct NulCase {
        const char *name;
        // Runs a conversion on a text with an embedded NUL; it is expected to throw.
        std::function<void()> convert;
        const char *message;
    };

    class MessageNamingATextWithNul : public ::testing::TestWithParam<NulCase> { };

    TEST_P(MessageNamingATextWithNul, ShowsItAsAQuestionMarkAndKeepsTheSentence)
    {
        // StrEq compares the whole message, so one cut off at the NUL, such as "'51.6", fails.
        EXPECT_THAT(GetParam().convert, ThrowsMessage<ConversionError>(StrEq(GetParam().message)));
    }

    // The s suffix keeps the embedded NUL in each std::string. "40\0"s + "732" is split because
    // "\0732" would read as the octal escape \073 followed by '2'.
    INSTANTIATE_TEST_SUITE_P(Conversions,
        MessageNamingATextWithNul,
        ::testing::Values(NulCase { "Inclination", [] { PadInclination("51.6\0"s); },
                              "'51.6?' is not a valid floating point value" },
            NulCase { "EpochMonth", [] { ConvertEpoch("2024-0\0-05T06:00:00"s); },
                "'2024-0?-05T06:00:00' is not a valid epoch" },
            NulCase { "FirstDerivative", [] { ConvertNdot("\0.1"s); },
                "'?.1' is not a valid floating point value" },
            NulCase { "Catalogue", [] { CatalogueNumber("40\0"s + "732"); },
                "'40?732' is not a valid catalogue number" },
            NulCase { "DecimalField", [] { checkDecimalField(PaddedCopy("15.5\0"s).text()); },
                "'15.5?' is not a valid floating point value" },
            NulCase { "CountField", [] { checkDigitsField(PaddedCopy("12\0"s).text()); },
                "'12?' is not a valid integer value" },
            NulCase { "OnlyNul", [] { checkDigitsField(PaddedCopy("\0"s).text()); },
                "'?' is not a valid integer value" }),
        caseName);

} // namespace
} // namespace varnholt
