// The memory a run takes on hostile CSV files read by their header's names,
// measured by counting what the program allocates: it must not grow with
// the file, nor by more than a few bytes per comma of a wide line.

#include "conversion.h"
#include "errors.h"
#include "test_support.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> liveBytes { 0 };
std::atomic<std::size_t> peakBytes { 0 };

} // namespace

void *operator new(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const std::size_t now = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) { }
    return block;
}

void operator delete(void *block) noexcept
{
    if (block == nullptr)
        return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept { operator delete(block); }

namespace varnholt {
namespace {

    using testing::exampleRow;
    using testing::PrintTo;

    struct MemoryCase {
        const char *name;
        std::string body; ///< what follows the header
        std::string message;
    };

    class NamedRowsMemory : public ::testing::TestWithParam<MemoryCase> { };

    // The whole run, from opening the input to closing the output, may take
    // 4 MiB more than before it: one record's 1 MiB limit with room to spare.
    TEST_P(NamedRowsMemory, StaysFlat)
    {
        const MemoryCase &c = GetParam();
        const testing::TemporaryFolder folder("memory");
        const auto input = folder.path() / "in.csv";
        // A column passed over first: the header is read by its names.
        testing::writeBytes(input, "COMMENT," + std::string(testing::header) + "\n" + c.body);
        Conversion conversion;
        std::string message;
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        try {
            conversion.convertFile(input.string(), (folder.path() / "out.TLE").string());
        } catch (const ConversionError &error) {
            message = error.what();
        }
        const std::size_t growth = peakBytes.load() - before;
        EXPECT_EQ(message, c.message);
        EXPECT_LT(growth, std::size_t { 4 } << 20) << growth << " bytes";
    }

    std::string manyRows(int count)
    {
        std::string rows;
        for (int k = 0; k < count; ++k)
            rows += "c," + std::string(exampleRow) + "\n";
        return rows;
    }

    INSTANTIATE_TEST_SUITE_P(Files,
        NamedRowsMemory,
        ::testing::Values(
            // A stray quote in the column passed over opens a value that
            // would run to the file's end (20 MB).
            MemoryCase { "StrayQuoteInAValuePassedOver",
                "\"c," + std::string(exampleRow) + "\n" + manyRows(150000),
                "Line 2: the record is longer than 1 MiB" },
            MemoryCase { "StrayQuoteInANeededValue",
                "c,\"" + std::string(exampleRow) + "\n" + manyRows(150000),
                "Line 2: OBJECT_NAME holds a line break" },
            MemoryCase {
                "WideLine", "c," + std::string(exampleRow) + std::string(900000, ',') + "\n", "" }),
        testing::caseName);

} // namespace
} // namespace varnholt
