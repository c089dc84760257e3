#include "console.h"

// What the console functions do the same way on every system.

namespace varnholt {

std::string withLineEnds(std::string_view text, std::string_view lineEnd)
{
    std::string ended;
    ended.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         start = end + 1, end = text.find('\n', start)) {
        ended.append(text.substr(start, end - start));
        ended.append(lineEnd);
    }
    ended.append(text.substr(start));
    return ended;
}

} // namespace varnholt
