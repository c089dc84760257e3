// The KVN reader on arbitrary bytes.
//
// Bytes that are not already KVN get a message's first line in front, so
// that every input reaches the reader. The run must end with an entry for
// each message it converted, every entry valid, or with a documented message
// naming a line of the input; messages converted, left out and refused add
// up to those that begin in the input. The messages are read again here by a
// plain reader, and each one's texts converted as a 17-column row by
// position: the run must write the same entries, leave out the same messages
// and stop with the same message.

#include "fuzz_forms.h"
#include "line_forms.h"

#include <algorithm>
#include <array>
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

constexpr std::array<std::string_view, 17> columns { "OBJECT_NAME", "OBJECT_ID", "EPOCH",
    "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
    "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO",
    "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT" };

bool isKeyText(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return isDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    });
}

// A value as the CSV file would give it: texts as written; numbers without a
// unit in square brackets behind them and a "+" in front; counts of digits
// also without zeros in front.
std::string csvValue(std::size_t column, std::string_view value)
{
    const std::string_view name = columns[column];
    if (name == "OBJECT_NAME" || name == "OBJECT_ID" || name == "EPOCH"
        || name == "CLASSIFICATION_TYPE")
        return std::string(value);
    if (value.ends_with(']') && value.rfind('[') != std::string_view::npos)
        value = trimmedBlanks(value.substr(0, value.rfind('[')));
    if (value.starts_with('+'))
        value.remove_prefix(1);
    const bool count = name == "NORAD_CAT_ID" || name == "ELEMENT_SET_NO" || name == "REV_AT_EPOCH";
    if (count && !value.empty() && std::all_of(value.begin(), value.end(), isDigitChar))
        while (value.size() > 1 && value[0] == '0')
            value.remove_prefix(1);
    return std::string(value);
}

// What the run must do, as a plain reading of the messages has it.
struct Expected {
    std::vector<std::string> entries; // whole entries, as a row by position gives them
    int leftOut = 0;
    int leftOutTheory = 0;
    std::optional<std::string> message; // the error that ends the run
    bool unknown = false; // a value a row by position cannot hold: nothing known after it
};

Expected referenceRun(std::string_view bytes)
{
    std::vector<std::string> lines = referenceLines(bytes);
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF"))
        lines[0].erase(0, 3);
    Expected expected;
    Converter positional;
    int number = 0;
    std::array<std::optional<std::string>, 17> values;
    std::optional<std::string> theory;
    const auto messageText = [&] { return "Message " + std::to_string(number); };
    // The message read so far, done; false once the run ends with it.
    const auto finish = [&] {
        if (theory && *theory != "SGP4" && *theory != "SGP/SGP4") {
            ++expected.leftOutTheory;
            return true;
        }
        std::vector<std::string> texts(17);
        for (std::size_t k = 0; k < 17; ++k) {
            if (k == 9) {
                texts[k] = "0";
            } else if (!values[k]) {
                expected.message = messageText() + " has no " + std::string(columns[k]);
                return false;
            } else {
                texts[k] = *values[k];
            }
        }
        const std::optional<RowEnding> ending = positionalEnding(positional, texts);
        if (!ending) {
            expected.unknown = true;
            return false;
        }
        if (ending->failed) {
            expected.message = ending->text;
            return false;
        }
        if (ending->leftOut)
            ++expected.leftOut;
        else
            expected.entries.push_back(ending->text);
        return true;
    };
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = trimmedBlanks(lines[index]);
        if (line.empty()
            || (line.starts_with("COMMENT")
                && (line.size() == 7 || line[7] == ' ' || line[7] == '\t'))
            || (isKeyText(line) && (line.ends_with("_START") || line.ends_with("_STOP"))))
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = equals == std::string_view::npos
            ? std::string_view()
            : trimmedBlanks(line.substr(0, equals));
        if (!isKeyText(key)) {
            expected.message = "Line " + std::to_string(index + 1)
                + " is not a KEY = value line, a COMMENT or a START/STOP marker: \""
                + shown(line.substr(0, 40)) + (line.size() > 40 ? "...\"" : "\"");
            return expected;
        }
        const std::string_view value = trimmedBlanks(line.substr(equals + 1));
        if (key == "CCSDS_OMM_VERS") {
            if (number > 0 && !finish())
                return expected;
            ++number;
            values = {};
            theory.reset();
            continue;
        }
        std::optional<std::string> *slot = nullptr;
        std::size_t column = 0;
        if (key == "MEAN_ELEMENT_THEORY") {
            slot = &theory;
        } else {
            while (column < columns.size() && columns[column] != key)
                ++column;
            if (column == columns.size())
                continue;
            slot = &values[column];
        }
        if (slot->has_value()) {
            expected.message = messageText() + " has " + std::string(key) + " twice";
            return expected;
        }
        *slot = slot == &theory ? std::string(value) : csvValue(column, value);
    }
    if (number > 0)
        finish();
    return expected;
}

bool isDocumented(const FormRun &run)
{
    const std::string line = "Line " + std::to_string(run.line);
    const std::string_view message = run.message;
    return message.starts_with(line + " is not a KEY = value line")
        || message == line + ": the line is longer than 1 MiB"
        || (message.starts_with("Message ")
            && (message.find(" has no ") != std::string::npos || message.ends_with(" twice")
                || message.ends_with(" holds a line break")))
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

    const Expected expected = referenceRun(bytes);
    const std::vector<std::string> texts = entryTexts(run.output);
    require(texts.size() >= expected.entries.size(), "fewer entries than messages converted");
    for (std::size_t k = 0; k < expected.entries.size(); ++k)
        require(texts[k] == expected.entries[k], "an entry other than by position", texts[k]);
    if (expected.unknown)
        return 0;
    require(texts.size() == expected.entries.size(), "more entries than messages converted");
    require(run.failed == expected.message.has_value(), "the run ended otherwise",
        run.failed ? run.message : expected.message.value_or(""));
    if (run.failed)
        require(run.message == *expected.message, "another message",
            run.message + " / " + *expected.message);
    else
        require(run.result.leftOut == expected.leftOut
                && run.result.leftOutTheory == expected.leftOutTheory,
            "other messages left out");
    return 0;
}
