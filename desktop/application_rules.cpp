/*
 * Byte-level text rules shared by the desktop windows: ASCII lower-casing, a title taken from the
 * program path, a closing full stop for messages, the error box's text for a stored exception, and
 * whether a dropped file's suffix is one the load command reads. The functions do not depend on
 * one another's state; only the title rule goes through a caller-given case mapping.
 */
#include "application_rules.h"

#include "load_command.h"
#include "window_design.h"

#include <algorithm>
#include <array>

namespace varnholt {

std::string asciiLowerCase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        // Only bytes 'A' to 'Z' change; bytes of UTF-8 sequences are all 0x80 or above and stay as
        // they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string applicationTitleFor(std::string_view programPath, LowerCase lowerCase)
{
    const std::size_t folderEnd = programPath.find_last_of("/\\");
    const std::string_view fileName
        = folderEnd == std::string_view::npos ? programPath : programPath.substr(folderEnd + 1);
    // Without a "." the whole name is the stem; a name such as ".profile" has an empty stem and
    // gives an empty title.
    const std::string_view stem = fileName.substr(0, fileName.find('.'));
    if (stem.empty())
        return {};
    // UTF-8 continuation bytes are 10xxxxxx.
    std::size_t firstEnd = 1;
    // For "Émile.exe" the É is bytes C3 89; 0x89 & 0xC0 is 0x80, so firstEnd becomes 2 and both
    // bytes stay unmapped.
    while (firstEnd < stem.size() && (static_cast<unsigned char>(stem[firstEnd]) & 0xC0U) == 0x80U)
        ++firstEnd;
    return std::string(stem.substr(0, firstEnd)) + lowerCase(stem.substr(firstEnd));
}

std::string withClosingFullStop(std::string_view message)
{
    std::string text(message);
    // Compared as an unsigned code, so that characters above 127 also count as above 46.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string errorBoxText(const std::exception_ptr &error)
{
    try {
        // Rethrown so the catch clauses sort it by type; LoadError comes first so its input name
        // can add whereRunEnded's paragraph.
        std::rethrow_exception(error);
    } catch (const LoadError &failed) {
        return withClosingFullStop(failed.what()) + "\n\n"
            + whereRunEnded(failed, failed.inputName());
    } catch (const std::exception &thrown) {
        return withClosingFullStop(thrown.what());
    } catch (...) {
        return withClosingFullStop(unexpectedErrorMessage);
    }
}

bool isLoadableFileName(std::string_view path)
{
    const std::size_t folderEnd = path.find_last_of("/\\");
    const std::string_view name
        = folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1);
    // The last dot decides, so "a.tar.xml" is checked as "xml"; a name ending in "." has an empty
    // suffix and matches none.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string suffix = asciiLowerCase(name.substr(dot + 1));
    constexpr std::array<std::string_view, 7> loadable
        = { "csv", "txt", "json", "xml", "kvn", "tle", "3le" };
    return std::find(loadable.begin(), loadable.end(), suffix) != loadable.end();
}

} // namespace varnholt
