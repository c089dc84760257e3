// The KVN reader on arbitrary bytes.
//
// Bytes that are not already KVN get a message's first line in front, so
// that every input reaches the reader. The run must end with an entry for
// each message it converted, every entry valid, or with a documented message
// naming a line of the input; messages converted, left out and refused add
// up to those that begin in the input.

#include "fuzz_forms.h"
#include "line_forms.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace varnholt;
using namespace varnholt::fuzz;

std::string_view trimmedBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lines that begin a message: "CCSDS_OMM_VERS" before an "=".
int referenceMessages(std::string_view bytes)
{
    std::vector<std::string> lines = referenceLines(bytes);
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF"))
        lines[0].erase(0, 3);
    int messages = 0;
    for (const std::string &line : lines) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos
            && trimmedBlanks(std::string_view(line).substr(0, equals)) == "CCSDS_OMM_VERS")
            ++messages;
    }
    return messages;
}

bool isDocumented(const FormRun &run)
{
    const std::string line = "Line " + std::to_string(run.line);
    const std::string_view message = run.message;
    return message.starts_with(line + " is not a KEY = value line")
        || message == line + ": the line is longer than 1 MiB"
        || (message.starts_with("Message ")
            && (message.find(" has no ") != std::string::npos || message.ends_with(" twice")))
        || message == "Not enough memory for line " + std::to_string(run.line)
        || numberMessageText(message).has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (lineFormOf(bytes, true) != LineForm::kvn)
        bytes.insert(0, "CCSDS_OMM_VERS = 2.0\n");
    require(lineFormOf(bytes, true) == LineForm::kvn, "a message's first line is not KVN");

    const FormRun run = runOn(bytes);
    const std::vector<Entry> entries = splitEntries(run.output);
    require(run.failed || run.result.outcome == RunOutcome::Converted, "KVN was refused");
    require(run.failed || run.result.count == static_cast<int>(entries.size()), "wrong count");
    const int messages = referenceMessages(bytes);
    if (run.failed) {
        require(isDocumented(run), "undocumented message", run.message);
        require(run.line >= 1, "the error names no line", run.message);
        const auto lines = static_cast<int>(referenceLines(bytes).size());
        require(run.line <= lines + 1, "the error names a line past the end", run.message);
        require(static_cast<int>(entries.size()) < messages,
            "an entry for every message, and an error too", run.message);
        // A value's message quotes the value as the input has it, or without
        // a "+" and zeros in front.
        if (const std::optional<std::string_view> text = numberMessageText(run.message)) {
            std::string input;
            for (const std::string &line : referenceLines(bytes))
                input += line + '\n';
            require(
                text->find('?') != std::string_view::npos || input.find(*text) != std::string::npos,
                "a message quotes a text the input does not hold", run.message);
        }
    } else {
        require(run.result.count + run.result.leftOut + run.result.leftOutTheory == messages,
            "messages converted and left out do not add up");
    }
    return 0;
}
