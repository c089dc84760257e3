/*
 * Feeds XML bytes from a LineReader in pieces of a requested size while watching the prolog.
 * Before the first byte it passes over a UTF-8 byte-order mark and leading whitespace, counting
 * the newlines it skips. Then scan follows each piece through the comments and processing
 * instructions before the root element and refuses a document type declaration. The scan state,
 * m_prolog with m_dashes and m_question, carries over between pieces, so a construct split across
 * two pieces is still followed.
 */
#include "xml_reader.h"

#include "errors.h"
#include "line_reader.h"
#include "record_texts.h"

#include <algorithm>

namespace varnholt {

std::string_view XmlInput::next(std::size_t most)
{
    // A new block is fetched from the source only once the last one is used up.
    if (m_rest.empty())
        m_rest = m_source.nextBytes();
    // A block of only whitespace is dropped whole and the next one fetched; an empty block from
    // the source ends the loop with nothing to give.
    while (!m_started && !m_rest.empty()) {
        // The byte-order mark counts only at the very start of the input, not at the start of a
        // later block.
        if (m_atStart && m_rest.starts_with(utf8ByteOrderMark))
            m_rest.remove_prefix(utf8ByteOrderMark.size());
        m_atStart = false;
        const std::size_t first = std::min(m_rest.find_first_not_of(" \t\r\n"), m_rest.size());
        // Newlines skipped here never reach scan, so they are counted apart and added to scan's
        // count in the doctype error.
        m_skipped += static_cast<int>(
            std::count(m_rest.begin(), m_rest.begin() + static_cast<std::ptrdiff_t>(first), '\n'));
        m_rest.remove_prefix(first);
        m_started = !m_rest.empty();
        if (!m_started)
            m_rest = m_source.nextBytes();
    }
    // At most `most` bytes are given; the rest stays for the next call.
    const std::string_view bytes = m_rest.substr(0, most);
    // Once the prolog is over, bytes pass without being looked at.
    if (m_prolog != Prolog::over)
        scan(bytes);
    m_rest.remove_prefix(bytes.size());
    return bytes;
}

std::size_t XmlInput::read(char *buffer, std::size_t size)
{
    // Gives zero bytes once the source has no more.
    const std::string_view bytes = next(size);
    std::copy(bytes.begin(), bytes.end(), buffer);
    return bytes.size();
}

void XmlInput::scan(std::string_view bytes)
{
    // Only comments, processing instructions, blanks and the document type
    // may stand before the root element; anything else ends the look, and
    // the parser judges it.
    for (const char c : bytes) {
        if (c == '\n')
            ++m_line;
        // Example: "<!-- a -->" moves through between, open, bang, commentOpen and comment; the
        // two dashes before ">" bring m_dashes to 2, and the state returns to between.
        switch (m_prolog) {
        case Prolog::between:
            if (c == '<')
                m_prolog = Prolog::open;
            break;
        case Prolog::open:
            // After "<", a "?" begins a processing instruction and a "!" a comment or declaration;
            // any other byte, such as the root's name, ends the look.
            m_prolog = c == '?' ? Prolog::instruction : c == '!' ? Prolog::bang : Prolog::over;
            m_question = false;
            break;
        case Prolog::bang:
            if (c == '-') {
                m_prolog = Prolog::commentOpen;
                break;
            }
            // Only the byte after "<!" is checked, so any "<!D" is taken as a document type and
            // refused, at a line counted from the start of the input.
            if (c == 'D')
                throw ConversionError(doctypeMessage(m_skipped + m_line), m_skipped + m_line);
            m_prolog = Prolog::over;
            break;
        case Prolog::commentOpen:
            // A "<!-" not followed by a second dash ends the look, and the parser judges it.
            m_prolog = c == '-' ? Prolog::comment : Prolog::over;
            m_dashes = 0;
            break;
        case Prolog::comment:
            // Dashes count only when they come one after another, so "-->" closes the comment but
            // "- ->" does not.
            if (c == '>' && m_dashes >= 2)
                m_prolog = Prolog::between;
            m_dashes = c == '-' ? m_dashes + 1 : 0;
            break;
        case Prolog::instruction:
            // The instruction closes at the first "?>"; m_question holds whether the byte before
            // this one was "?".
            if (c == '>' && m_question)
                m_prolog = Prolog::between;
            m_question = c == '?';
            break;
        case Prolog::over:
            // Bytes after the prolog ends are not looked at, and their newlines are no longer
            // counted.
            return;
        }
    }
}

std::string_view xmlFaultReason(XmlFault fault) noexcept
{
    switch (fault) {
    case XmlFault::referenceNotEnded:
        return "a \"&\" does not begin a reference ending in \";\"";
    case XmlFault::noName:
        return "a \"<\" is not followed by a name";
    case XmlFault::commentNotClosed:
        return "a comment is not closed";
    case XmlFault::prefixNotDeclared:
        return "a namespace prefix is not declared";
    case XmlFault::tagNotClosed:
        return "a tag is not closed by \">\"";
    case XmlFault::attributeWithoutValue:
        return "an attribute has no quoted value";
    case XmlFault::lessThanInAttribute:
        return "an attribute's value holds a \"<\"";
    case XmlFault::attributeTwice:
        return "an element has an attribute twice";
    case XmlFault::characterNotAllowed:
        return "it holds a character that XML does not allow";
    case XmlFault::declarationNotFirst:
        return "the XML declaration is not at the very start";
    case XmlFault::notUtf8:
        return "the text is not UTF-8 (nor in the encoding its declaration names)";
    case XmlFault::moreAfterRoot:
        return "there is more after the root element's end";
    case XmlFault::tooDeep:
        return "elements nested more than 256 deep";
    }
    // Reached only for a value outside the listed ones, which gives an empty reason.
    return {};
}

std::string xmlMalformedMessage(int line, std::string_view reason)
{
    return "The XML is malformed at line " + std::to_string(line) + ": " + std::string(reason);
}

std::string doctypeMessage(int line)
{
    return "The XML declares a document type at line " + std::to_string(line)
        + " (<!DOCTYPE), which is not read";
}

} // namespace varnholt
