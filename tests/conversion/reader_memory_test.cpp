// The memory a run takes on hostile CSV files read by their header's names,
// and on long KVN and TLE files, measured by counting what the program
// allocates: it must not grow with the file, nor by more than a few bytes per
// comma of a wide line.

#include "conversion.h"
#include "errors.h"
#include "test_support.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>
#include <string>
#include <utility>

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

    // The run on `bytes`: its message (empty when it converted) and how far
    // the bytes allocated rose above those live before it.
    std::pair<std::string, std::size_t> measuredRun(const std::string &bytes)
    {
        const testing::TemporaryFolder folder("memory");
        const auto input = folder.path() / "in.txt";
        testing::writeBytes(input, bytes);
        Conversion conversion;
        std::string message;
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        try {
            conversion.readdatafile({ .inputPath = input.string(),
                .outputName = (folder.path() / "out.TLE").string() });
        } catch (const ConversionError &error) {
            message = error.what();
        }
        return { message, peakBytes.load() - before };
    }

    // The whole run, from opening the input to closing the output, may take
    // 4 MiB more than before it: one record's 1 MiB limit with room to spare.
    TEST_P(NamedRowsMemory, StaysFlat)
    {
        const MemoryCase &c = GetParam();
        // A column passed over first: the header is read by its names.
        const auto [message, growth]
            = measuredRun("COMMENT," + std::string(testing::header) + "\n" + c.body);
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

    struct FileCase {
        const char *name;
        std::string bytes;
        std::string message;
    };

    class OtherFormsMemory : public ::testing::TestWithParam<FileCase> { };

    // The same bound: one message or entry is kept at a time, one line of up to 1 MiB.
    TEST_P(OtherFormsMemory, StaysFlat)
    {
        const FileCase &c = GetParam();
        const auto [message, growth] = measuredRun(c.bytes);
        EXPECT_EQ(message, c.message);
        EXPECT_LT(growth, std::size_t { 4 } << 20) << growth << " bytes";
    }

    const std::string kvnMessage = "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = EXAMPLESAT 4\n"
                                   "OBJECT_ID = 2015-034A\nEPOCH = 2024-03-11T12:02:41.185440\n"
                                   "MEAN_MOTION = 1.00271234\nECCENTRICITY = .0002345\n"
                                   "INCLINATION = 0.0512\nRA_OF_ASC_NODE = 85.1234\n"
                                   "ARG_OF_PERICENTER = 5.4321\nMEAN_ANOMALY = 9.8765\n"
                                   "CLASSIFICATION_TYPE = U\nNORAD_CAT_ID = 40732\n"
                                   "ELEMENT_SET_NO = 999\nREV_AT_EPOCH = 1234\nBSTAR = 0\n"
                                   "MEAN_MOTION_DOT = -.297E-5\nMEAN_MOTION_DDOT = 0\n";

    std::string repeated(const std::string &text, int count)
    {
        std::string all;
        for (int k = 0; k < count; ++k)
            all += text;
        return all;
    }

    const std::string tleEntry
        = "1 40732U 15034A   24071.50186557 -.00000297  00000+0  00000+0 0  9997\n"
          "2 40732   0.0512  85.1234 0002345 005.4321   9.8765  1.00271234 12343\n";

    INSTANTIATE_TEST_SUITE_P(Files,
        OtherFormsMemory,
        ::testing::Values(FileCase { "ManyKvnMessages", repeated(kvnMessage, 40000), "" },
            FileCase { "LongKvnLine",
                kvnMessage + "COMMENT " + std::string(3 << 20, 'x') + "\n" + kvnMessage,
                "Line 18: the line is longer than 1 MiB" },
            FileCase { "ManyTleEntries", repeated("EXAMPLESAT 4\n" + tleEntry, 80000), "" },
            FileCase { "LongTleName", tleEntry + std::string(3 << 20, 'x') + "\n" + tleEntry,
                "Line 3: the line is longer than 1 MiB" }),
        testing::caseName);

} // namespace
} // namespace varnholt
