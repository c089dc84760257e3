#pragma once

#include <cstdint>

namespace varnholt {

/// An open file as the system knows it: a descriptor on POSIX systems, a
/// HANDLE on Windows, carried in an integer the size of a pointer.
using FileHandle = std::intptr_t;

/// No open file (-1 is also the value of Windows' INVALID_HANDLE_VALUE).
inline constexpr FileHandle noFile = -1;

} // namespace varnholt
