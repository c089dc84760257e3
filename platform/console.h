#pragma once

#include "file_io.h"

#include <string>
#include <string_view>

namespace varnholt {

// What the programs ask of their process and its standard streams, beside the
// files the conversion reads and writes: implemented with the file layer, a
// file of its own for each system.

/// The process's standard input, output and error.
FileHandle standardInput() noexcept;
FileHandle standardOutput() noexcept;
FileHandle standardError() noexcept;

/// Makes the standard streams carry bytes unchanged where the system would
/// otherwise translate line ends. Both programs call it at start-up.
void useBinaryStandardStreams() noexcept;

/// Makes a write past the process's file-size limit, or to a pipe nobody
/// reads, fail with an error (EFBIG, EPIPE) instead of ending the process by
/// a signal. Both programs call it once at start-up.
void reportFileLimitsAsErrors() noexcept;

/// The end of the lines the program writes for people to read (summaries,
/// messages, help): CR LF on Windows, LF on POSIX systems. The TLE's entries
/// end in CR LF everywhere.
std::string_view textLineEnd() noexcept;

/// `text` with each LF in it written as `lineEnd`.
std::string withLineEnds(std::string_view text, std::string_view lineEnd);

/// Writes all of `text` to the open file `file`; throws IoError.
void writeText(FileHandle file, std::string_view text);

/// Writes the program's own UTF-8 text to a standard stream, each LF in it as
/// textLineEnd(). A Windows console is given the text as wide characters, so
/// that every letter shows whatever its code page; a file or pipe gets the
/// UTF-8 bytes. Throws IoError.
void writeMessage(FileHandle stream, std::string_view text);

} // namespace varnholt
