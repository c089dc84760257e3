/*
 * Decides from an input's first lines whether it is KVN, TLE or neither, without needing the whole
 * input. lineFormOf walks the bytes line by line with the helpers in the anonymous namespace.
 * Blank lines are skipped, and the first line that is neither blank nor a COMMENT settles KVN at
 * once. The first three non-blank lines are kept to look for a "1 " line followed by a "2 " line.
 */
#include "line_forms.h"

#include "kvn_records.h"
#include "record_texts.h"

#include <array>
#include <cstddef>

namespace varnholt {

namespace {

    constexpr std::string_view blanks = " \t\r";

    bool isBlank(std::string_view line) noexcept
    {
        return line.find_first_not_of(blanks) == std::string_view::npos;
    }

    // "CCSDS_OMM_VERS =", blanks around the key allowed.
    bool beginsMessage(std::string_view line) noexcept
    {
        // The std::min turns npos, for a line of blanks only, into removing the whole line.
        line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
        if (!line.starts_with(kvnFirstKey))
            return false;
        const std::string_view rest = line.substr(kvnFirstKey.size());
        const std::size_t equals = rest.find_first_not_of(" \t");
        return equals != std::string_view::npos && rest[equals] == '=';
    }

    bool isComment(std::string_view line) noexcept
    {
        line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
        // The word must end the line or be followed by a blank, so "COMMENTS" is not a comment.
        return line.starts_with("COMMENT")
            && (line.size() == 7 || line[7] == ' ' || line[7] == '\t' || line[7] == '\r');
    }

} // namespace

LineForm lineFormOf(std::string_view bytes, bool whole) noexcept
{
    if (bytes.starts_with(utf8ByteOrderMark))
        bytes.remove_prefix(utf8ByteOrderMark.size());
    // The first three lines that are not blank; for KVN, whether the first
    // that is not a COMMENT either begins a message.
    std::array<std::string_view, 3> lines;
    std::size_t found = 0;
    bool kvnKnown = false;
    while (found < lines.size() || !kvnKnown) {
        const std::size_t end = bytes.find('\n');
        // A line with no line feed yet may be cut short, so it is judged only when whole. For
        // example, "1 A\n2 B\n" with whole false gives unsure, because the loop is still waiting
        // for a third non-blank line.
        if (end == std::string_view::npos && !whole)
            return LineForm::unsure;
        const std::string_view line = bytes.substr(0, end);
        if (!isBlank(line)) {
            if (!kvnKnown && !isComment(line)) {
                if (beginsMessage(line))
                    return LineForm::kvn;
                kvnKnown = true;
            }
            if (found < lines.size())
                lines[found++] = line;
        }
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    const auto follows = [&](std::size_t k) {
        return k + 1 < found && lines[k].starts_with("1 ") && lines[k + 1].starts_with("2 ");
    };
    if (follows(0) || follows(1))
        return LineForm::tle;
    return LineForm::other;
}

} // namespace varnholt
