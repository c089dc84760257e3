/*
 * Splits a file into lines through one 64 KiB buffer that is refilled in place. next() finds a
 * line inside the buffer when it can and gives a view into it. A line that crosses a refill, or
 * holds character 26 or a lone carriage return, is rebuilt byte by byte into m_line instead.
 * peek() and nextBytes() work on the same buffer and position, so bytes that peek leaves unread
 * come back to the next call.
 */
#include "line_reader.h"

#include "byte_blocks.h"
#include "errors.h"
#include "file_io.h"

#include <cstring>
#include <new>

namespace varnholt {

namespace {
    constexpr char lineFeed = '\n';
    constexpr char carriageReturn = '\r';
    constexpr char endOfText = '\x1a';
    constexpr std::size_t bufferSize = std::size_t { 64 } * 1024;
} // namespace

LineReader::LineReader(FileHandle file)
    : m_file(file)
    , m_storage(bufferSize + linePadding)
    , m_data(m_storage.data())
{
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    const std::size_t got = readSome(m_file, m_storage.data(), bufferSize);
    // Only called once m_pos has reached m_end, so nothing unread is dropped.
    m_pos = 0;
    m_end = got;
    if (got == 0)
        m_eof = true;
    return got > 0;
}

std::string_view LineReader::peek(std::size_t count)
{
    if (!m_eof && m_end - m_pos < count) {
        // The unread bytes to the front, then reads until enough are there.
        std::memmove(m_storage.data(), m_data + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
        while (m_end < count && m_end < bufferSize) {
            const std::size_t got = readSome(m_file, m_storage.data() + m_end, bufferSize - m_end);
            if (got == 0) {
                m_eof = true;
                break;
            }
            m_end += got;
        }
    }
    return std::string_view(m_data + m_pos, m_end - m_pos);
}

std::string_view LineReader::nextBytes()
{
    if (m_pos == m_end && !fill())
        return {};
    const std::string_view bytes(m_data + m_pos, m_end - m_pos);
    m_pos = m_end;
    return bytes;
}

bool LineReader::next(std::string_view &line)
{
    PaddedText padded;
    const bool read = next(padded);
    line = padded;
    return read;
}

bool LineReader::next(PaddedText &line)
{
    if (m_ended)
        return false;
    if (m_pos == m_end && !fill())
        return false;
    // Checked only at a line's start; inside a line, character 26 is handled by readAcrossBuffers.
    if (m_data[m_pos] == endOfText) {
        m_ended = true;
        return false;
    }
    // Counted before the line is read, so LineTooLong and the out-of-memory error name this line.
    ++m_lineNumber;

    // Fast path: the whole line is in the buffer, with no character 26 and no
    // carriage return except one right before the line feed. The scan stops
    // at the first of the three.
    const char *start = m_data + m_pos;
    const char *stop = m_data + m_end;
    const char *p = start;
    for (;;) {
        if (static_cast<std::size_t>(stop - p) < blocks::width) {
            while (p != stop && *p != lineFeed && *p != carriageReturn && *p != endOfText)
                ++p;
            break;
        }
        if (const unsigned bits = blocks::equalMask(p, lineFeed, carriageReturn, endOfText)) {
            p += blocks::firstBit(bits);
            break;
        }
        p += blocks::width;
    }
    if (p != stop) {
        const char *feed = p;
        if (*p == carriageReturn && p + 1 != stop && p[1] == lineFeed)
            feed = p + 1;
        // When p is character 26, a lone CR or a CR in the buffer's last byte, this test fails.
        // The line is then rebuilt from m_pos, which still points at its start.
        if (*feed == lineFeed) {
            m_pos = static_cast<std::size_t>(feed + 1 - m_data);
            const std::string_view text(start, static_cast<std::size_t>(p - start));
            // m_pos has already moved past the line, so after LineTooLong the next call reads the
            // following line.
            if (text.size() > m_limit)
                throw LineTooLong();
            // The buffer has the room behind it.
            line = PaddedText(text);
            return true;
        }
    }

    try {
        line = PaddedText(readAcrossBuffers());
    } catch (const std::bad_alloc &) {
        // A fresh string frees what the partial line held, whereas clear() would keep the
        // capacity.
        m_line = std::string();
        throw outOfMemoryError(m_lineNumber);
    }
    return true;
}

std::string_view LineReader::readAcrossBuffers()
{
    // Byte by byte across buffer refills.
    m_line.clear();
    bool skipping = false;
    for (;;) {
        if (m_pos == m_end && !fill())
            break;
        const char c = m_data[m_pos++];
        if (c == lineFeed)
            break;
        if (c == endOfText) {
            // A second 26 in the skipped tail ends the input, but the text before the first 26 is
            // still returned as the last line.
            if (skipping) {
                m_ended = true;
                break;
            }
            skipping = true;
            continue;
        }
        if (!skipping && c != carriageReturn) {
            // Checked before each byte is added, so with a limit of 3, "abc" passes and a fourth
            // byte throws. Dropped CRs and skipped bytes do not count.
            if (m_line.size() == m_limit)
                throw LineTooLong();
            m_line += c;
        }
    }
    // The room behind the line, as for lines in the buffer.
    const std::size_t length = m_line.size();
    m_line.append(linePadding, '\0');
    return std::string_view(m_line.data(), length);
}

} // namespace varnholt
