// The XML reader on arbitrary bytes that begin as an XML document.
//
// Input that does not begin with "<" after a byte-order mark and blanks is
// another form, left to the other targets. The run must end as documented:
// converted, every entry whole with checksums that hold, and as many as it
// counts, never more than the document has <omm> tags; or stopped by one of
// the reader's messages, naming a line of the input. A document type before
// the root element, however the prolog is written, is refused by its own
// message before anything is written.

#include "fuzz_forms.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace varnholt;
using namespace varnholt::fuzz;

// The bytes from the first that is not a byte-order mark or blank.
std::string_view afterBlanks(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : bytes.substr(first);
}

// The line of a document type declared in the prolog of `xml` (blanks,
// comments and processing instructions before it), or 0.
int doctypeLine(std::string_view xml)
{
    const std::string_view whole = xml;
    for (;;) {
        xml.remove_prefix(std::min(xml.find_first_not_of(" \t\r\n"), xml.size()));
        std::size_t end = std::string_view::npos;
        if (xml.starts_with("<!--"))
            end = xml.find("-->", 4);
        else if (xml.starts_with("<?"))
            end = xml.find("?>", 2);
        else if (xml.starts_with("<!D"))
            return 1
                + static_cast<int>(
                    std::count(whole.begin(), whole.begin() + (xml.data() - whole.data()), '\n'));
        if (end == std::string_view::npos)
            return 0;
        xml.remove_prefix(end + 3 - (xml[1] == '?' ? 1 : 0));
    }
}

std::size_t occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1))
        ++count;
    return count;
}

bool isDocumented(std::string_view message)
{
    return message.starts_with("The XML is malformed at line ")
        || message.starts_with("The XML declares a document type at line ")
        || message.starts_with("The XML's root element is <") || message.starts_with("Record ")
        || message.starts_with("Not enough memory for line ")
        || numberMessageText(message).has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string_view xml = afterBlanks(bytes);
    if (!xml.starts_with('<'))
        return 0;

    const FormRun run = runOn(bytes);
    const std::vector<std::string> entries = entryTexts(run.output);
    require(
        run.failed || run.result.outcome == RunOutcome::Converted, "an XML document was refused");
    require(run.failed || run.result.count == static_cast<int>(entries.size()), "wrong count");
    require(entries.size() + static_cast<std::size_t>(run.result.leftOut + run.result.leftOutTheory)
            <= occurrences(bytes, "omm"),
        "more records than <omm> tags");
    if (run.failed) {
        require(isDocumented(run.message), "undocumented message", run.message);
        require(run.line >= 1, "the error names no line", run.message);
        const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
        require(run.line <= lines + 1, "the error names a line past the end", run.message);
        for (const std::string_view lead : { std::string_view("The XML is malformed at line "),
                 std::string_view("The XML declares a document type at line ") })
            if (run.message.starts_with(lead))
                require(run.message.substr(lead.size()).starts_with(std::to_string(run.line)),
                    "the message and line() differ", run.message);
    }

    if (const int line = doctypeLine(xml); line != 0) {
        const auto before = static_cast<int>(std::count(bytes.data(), xml.data(), '\n'));
        require(run.failed
                && run.message
                    == "The XML declares a document type at line " + std::to_string(line + before)
                        + " (<!DOCTYPE), which is not read",
            "a document type was not refused", run.message);
        require(entries.empty(), "entries from a document with a document type");
    }
    return 0;
}
