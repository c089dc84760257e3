#pragma once

// Runs of the conversion on files, for the tests of the input forms.

#include "conversion.h"
#include "errors.h"
#include "file_io.h"
#include "test_support.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace varnholt::testing {

/// How a run on some bytes ended.
struct Ending {
    RunOutcome outcome = RunOutcome::WrongHeader;
    int count = 0;
    std::string message; ///< empty when the run threw nothing
    int line = 0;
    int written = 0; ///< the error's count of entries written before it
    bool outputExists = false;
    std::string output;
    RunResult result; ///< the whole result, when the run threw nothing
};

struct Modes {
    bool renumber = false;
    std::size_t nameWidth = 0;
    bool fiveDigit = false;
};

/// Converts the file `input` by its name, or its bytes through an open
/// handle, into a file named `output`.
inline Ending convert(const std::filesystem::path &input,
    const std::filesystem::path &output,
    bool streams,
    Modes modes = {})
{
    Conversion conversion;
    conversion.renumbermode = modes.renumber ? 1 : 0;
    conversion.namewidth = modes.nameWidth;
    conversion.fivedigitmode = modes.fiveDigit ? 1 : 0;
    Ending ending;
    try {
        RunResult result;
        if (streams) {
            const InputFile file(input.string());
            result = conversion.readdatafile(
                { .input = file.handle(), .outputName = output.string() });
        } else {
            result = conversion.readdatafile(
                { .inputPath = input.string(), .outputName = output.string() });
        }
        ending.outcome = result.outcome;
        ending.count = result.count;
        ending.result = result;
    } catch (const ConversionError &error) {
        ending.message = error.what();
        ending.line = error.line();
        ending.written = error.written();
        // Named whenever the run created it.
        EXPECT_EQ(error.outputName(), std::filesystem::exists(output) ? output.string() : "");
    }
    ending.outputExists = std::filesystem::exists(output);
    ending.output = readBytes(output);
    return ending;
}

/// The run on `bytes`, written to a file of `folder` first.
inline Ending convertBytes(const TemporaryFolder &folder, std::string_view bytes, Modes modes = {})
{
    const std::filesystem::path input = folder.path() / "in.txt";
    writeBytes(input, bytes);
    std::filesystem::remove(folder.path() / "out.TLE");
    return convert(input, folder.path() / "out.TLE", false, modes);
}

} // namespace varnholt::testing
