/*
 * Turns each kind of conversion failure into the sentence the user sees. I/O causes become fixed
 * texts or the system's number, and the memory and over-long line errors carry their line number.
 * shownLine quotes a cut excerpt of an input line for other messages. IoError keeps its cause and
 * number beside the message.
 */
#include "errors.h"

#include <algorithm>

namespace varnholt {

std::string ioErrorMessage(IoCause cause, int number, const std::string &path)
{
    switch (cause) {
    case IoCause::FileNotFound:
        return "File not found";
    case IoCause::PathNotFound:
        return "Invalid filename";
    case IoCause::TooManyOpenFiles:
        return "Too many open files";
    case IoCause::AccessDenied:
        return "File access denied";
    case IoCause::FileInUse:
        return "I/O error 32";
    case IoCause::DiskFull:
        return "I/O error 112";
    case IoCause::NotAFile:
        return "'" + path + "' is not a regular file";
    case IoCause::Other:
        break;
    }
    // IoCause::Other, and any value outside the listed causes, ends here: number 5 gives "I/O
    // error 5".
    return "I/O error " + std::to_string(number);
}

IoError::IoError(IoCause cause, int number, const std::string &path)
    : ConversionError(ioErrorMessage(cause, number, path))
    , m_cause(cause)
    , m_number(number)
{
}

const char *NumberNotCarried::what() const noexcept
{
    return "catalogue number beyond what the TLE form carries";
}

ConversionError outOfMemoryError(int line)
{
    return ConversionError("Not enough memory for line " + std::to_string(line), line);
}

ConversionError lineTooLongError(int line)
{
    return ConversionError(
        "Line " + std::to_string(line) + ": the line is longer than 1 MiB", line);
}

std::string shownLine(std::string_view line)
{
    constexpr std::size_t shown = 40;
    std::string text = "\"" + std::string(line.substr(0, shown));
    std::replace(text.begin(), text.end(), '\0', '?');
    // A 50-byte line shows its first 40 bytes followed by "..."; a line of exactly 40 bytes shows
    // whole.
    if (line.size() > shown)
        text += "...";
    return text + "\"";
}

} // namespace varnholt
