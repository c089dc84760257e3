#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace varnholt {

class LineReader;

/// A streaming XML reader: the document a node at a time, as the system's own
/// parser reads it (platform/: libxml2's SAX2 parser on Linux, XmlLite on
/// Windows). It keeps no more than the node it stands on, or the nodes of
/// one chunk of the input, so memory does not grow with the document. No
/// document type is read, no entity but XML's own five is known and nothing
/// is fetched from a network: a document that declares a document type is
/// refused before its declaration reaches the parser (XmlInput).
class XmlReader {
public:
    enum class Node {
        elementStart, ///< a start tag, or an empty element's tag (an elementEnd follows it)
        elementEnd, ///< an end tag
        /// character data, a CDATA section's or blanks between tags; a run
        /// of it may come as several text nodes in a row
        text,
        end, ///< the document has ended, well-formed
    };

    XmlReader() = default;
    virtual ~XmlReader() = default;
    XmlReader(const XmlReader &) = delete;
    XmlReader &operator=(const XmlReader &) = delete;

    /// Moves to the next node of those kinds (comments, processing
    /// instructions and the XML declaration are passed over). Throws
    /// ConversionError, with line() set, for malformed XML: "The XML is
    /// malformed at line 3: <reason>", and for a document type
    /// (doctypeMessage); passes on what reading the input throws (IoError).
    virtual Node next() = 0;

    /// The element's name without its namespace prefix, at elementStart and elementEnd.
    virtual std::string_view localName() const = 0;

    /// The text of a text node in UTF-8, its character references and
    /// entities replaced; valid until the next call.
    virtual std::string_view text() const = 0;

    /// The line the current node begins on (an end tag may give its element's line).
    virtual int line() const = 0;
};

/// A reader of the XML document whose bytes `source` gives next (after an
/// optional UTF-8 byte-order mark). `source` must outlive the reader.
/// Implemented in platform/, one file per system.
std::unique_ptr<XmlReader> openXmlReader(LineReader &source);

/// The bytes of an XML document as a parser takes them, from a line reader's
/// buffers, from its first "<": a UTF-8 byte-order mark and blanks in front
/// are kept from the parser (Wine's XmlLite finds no root element after
/// them), and their lines are counted in linesSkipped(), which the parser's
/// line numbers need added. The prolog (what stands before the root
/// element) is looked at on the way: a document type declaration there ends
/// the input with a ConversionError (doctypeMessage) before any of it is
/// handed on, so that no parser ever reads an entity declaration.
class XmlInput {
public:
    explicit XmlInput(LineReader &source) noexcept
        : m_source(source)
    {
    }

    /// Up to `most` of the next bytes, as they stand in the line reader's
    /// buffer: valid until the next call. Empty at the end of the input.
    /// Throws ConversionError for a document type, IoError when reading fails.
    std::string_view next(std::size_t most);

    /// Copies up to `size` of the next bytes into `buffer` and returns how
    /// many; 0 at the end of the input. Throws as next does.
    std::size_t read(char *buffer, std::size_t size);

    /// The line ends among the bytes passed over in front of the document.
    int linesSkipped() const noexcept { return m_skipped; }

private:
    enum class Prolog { between, open, bang, commentOpen, comment, instruction, over };

    void scan(std::string_view bytes);

    LineReader &m_source;
    std::string_view m_rest;
    bool m_atStart = true;
    bool m_started = false; // the bytes in front of the first "<" have been passed over
    int m_skipped = 0;
    Prolog m_prolog = Prolog::between;
    int m_line = 1; // counted from the first "<"
    int m_dashes = 0; // dashes seen in a row inside a comment
    bool m_question = false; // the last byte of an instruction was "?"
};

/// The faults of a malformed document that every system's parser names, for
/// the reason xmlMalformedMessage gives.
enum class XmlFault {
    referenceNotEnded,
    noName,
    commentNotClosed,
    prefixNotDeclared,
    tagNotClosed,
    attributeWithoutValue,
    lessThanInAttribute,
    attributeTwice,
    characterNotAllowed,
    declarationNotFirst,
    notUtf8,
    moreAfterRoot,
    tooDeep,
};

/// The reason for `fault` in the program's words ("a comment is not closed").
std::string_view xmlFaultReason(XmlFault fault) noexcept;

/// "The XML is malformed at line 3: <reason>".
std::string xmlMalformedMessage(int line, std::string_view reason);

/// "The XML declares a document type at line 2 (<!DOCTYPE), which is not read".
std::string doctypeMessage(int line);

} // namespace varnholt
