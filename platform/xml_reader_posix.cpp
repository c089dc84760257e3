#include "errors.h"
#include "xml_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <new>
#include <string>
#include <string_view>

// The XML reader on Linux: libxml2's text reader, fed the core's bytes
// through XmlInput. No option that loads a DTD, replaces entities from one
// or reaches a network is set; XmlInput refuses a document type before the
// parser sees it.

namespace varnholt {

namespace {

    std::string_view textOf(const xmlChar *text) noexcept
    {
        return text == nullptr ? std::string_view() : reinterpret_cast<const char *>(text);
    }

    std::string_view textOf(const char *text) noexcept
    {
        return text == nullptr ? std::string_view() : text;
    }

    // libxml2's reason for `error` in the program's words, where it has its
    // own; else libxml2's message without its line end.
    std::string reasonFor(const xmlError &error)
    {
        const std::string first(textOf(error.str1));
        switch (error.code) {
        case XML_ERR_TAG_NAME_MISMATCH:
            return "the end tag </" + std::string(textOf(error.str2)) + "> does not close <" + first
                + "> of line " + std::to_string(error.int1);
        case XML_ERR_TAG_NOT_FINISHED:
            return "the input ends inside <" + first + ">";
        case XML_ERR_DOCUMENT_EMPTY:
            return "there is no element";
        case XML_ERR_DOCUMENT_END:
            // Also what the parser says when its input ends while elements are open.
            if (const auto *parser = static_cast<const xmlParserCtxt *>(error.ctxt);
                error.domain == XML_FROM_PARSER && parser != nullptr && parser->nodeNr > 0
                && parser->name != nullptr)
                return "the input ends inside <" + std::string(textOf(parser->name)) + ">";
            return "there is more after the root element's end";
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY:
            return "&" + first
                + "; is not one of XML's own entities (&amp; &lt; &gt; &quot; &apos;)";
        case XML_ERR_ENTITYREF_SEMICOL_MISSING:
            return "a \"&\" does not begin a reference ending in \";\"";
        case XML_ERR_NAME_REQUIRED:
            return "a \"<\" is not followed by a name";
        case XML_ERR_GT_REQUIRED:
            return "a tag is not closed by \">\"";
        case XML_ERR_LT_IN_ATTRIBUTE:
            return "an attribute's value holds a \"<\"";
        case XML_ERR_ATTRIBUTE_NOT_STARTED:
        case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
            return "an attribute has no quoted value";
        case XML_ERR_ATTRIBUTE_REDEFINED:
            return "an element has an attribute twice";
        case XML_ERR_INVALID_CHAR:
        case XML_ERR_INVALID_CHARREF:
            return "it holds a character that XML does not allow";
        case XML_ERR_INVALID_ENCODING:
            return "the text is not UTF-8 (nor in the encoding its declaration names)";
        case XML_ERR_COMMENT_NOT_FINISHED:
            return "a comment is not closed";
        case XML_ERR_RESERVED_XML_NAME:
            return "the XML declaration is not at the very start";
        case XML_NS_ERR_UNDEFINED_NAMESPACE:
            return "a namespace prefix is not declared";
        default:
            break;
        }
        std::string text(textOf(error.message));
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (text.starts_with("Excessive depth in document"))
            return "elements nested more than 256 deep";
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }

    // The line `node` begins on. libxml2 keeps an element's line only up to
    // 65535; beyond, it keeps (XML_PARSE_BIG_LINES) the line each text node
    // ends on, so an element's is found from the text it begins with.
    long startLine(xmlNode *node)
    {
        constexpr long largestKept = 65535;
        for (int depth = 0; node != nullptr && depth < 8; ++depth) {
            if (node->type == XML_TEXT_NODE) {
                const std::string_view text = textOf(node->content);
                return xmlGetLineNo(node)
                    - static_cast<long>(std::count(text.begin(), text.end(), '\n'));
            }
            if (node->line < largestKept)
                return node->line;
            node = node->children;
        }
        return -1;
    }

    class Libxml2Reader final : public XmlReader {
    public:
        explicit Libxml2Reader(LineReader &source)
            : m_input(source)
        {
            constexpr int options
                = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;
            m_reader = xmlReaderForIO(&readInput, nullptr, this, nullptr, nullptr, options);
            if (m_reader == nullptr)
                throw std::bad_alloc();
            xmlTextReaderSetStructuredErrorHandler(m_reader, &onError, this);
        }

        ~Libxml2Reader() override { xmlFreeTextReader(m_reader); }

        Libxml2Reader(const Libxml2Reader &) = delete;
        Libxml2Reader &operator=(const Libxml2Reader &) = delete;

        Node next() override
        {
            if (m_endPending) {
                m_endPending = false;
                return Node::elementEnd;
            }
            for (;;) {
                const int read = xmlTextReaderRead(m_reader);
                // What the input threw comes first: the parser's own error
                // then is only that its input failed.
                if (m_thrown)
                    std::rethrow_exception(m_thrown);
                if (read < 0 || m_errorLevel == XML_ERR_ERROR)
                    fail();
                if (read == 0) {
                    if (m_errorLevel != XML_ERR_NONE)
                        fail();
                    return Node::end;
                }
                switch (xmlTextReaderNodeType(m_reader)) {
                case XML_READER_TYPE_ELEMENT:
                    m_line = nodeLine();
                    m_endPending = xmlTextReaderIsEmptyElement(m_reader) == 1;
                    return Node::elementStart;
                case XML_READER_TYPE_END_ELEMENT:
                    m_line = nodeLine();
                    return Node::elementEnd;
                case XML_READER_TYPE_TEXT:
                case XML_READER_TYPE_CDATA:
                case XML_READER_TYPE_WHITESPACE:
                case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                    m_line = nodeLine();
                    return Node::text;
                case XML_READER_TYPE_DOCUMENT_TYPE:
                    // XmlInput refuses it first; kept as the second lock.
                    throw ConversionError(doctypeMessage(nodeLine()), nodeLine());
                default:
                    break;
                }
            }
        }

        std::string_view localName() const override
        {
            return textOf(xmlTextReaderConstLocalName(m_reader));
        }

        std::string_view text() const override { return textOf(xmlTextReaderConstValue(m_reader)); }

        int line() const override { return m_line; }

    private:
        static int readInput(void *context, char *buffer, int size) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            try {
                return static_cast<int>(
                    self->m_input.read(buffer, static_cast<std::size_t>(std::max(size, 0))));
            } catch (...) {
                self->m_thrown = std::current_exception();
                return -1;
            }
        }

        static void onError(void *context, xmlErrorPtr error) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            if (error == nullptr || error->level < XML_ERR_ERROR
                || self->m_errorLevel != XML_ERR_NONE)
                return;
            try {
                self->m_errorLevel = error->level;
                self->m_errorCode = error->code;
                self->m_errorLine = error->line;
                self->m_reason = reasonFor(*error);
            } catch (...) {
                self->m_thrown = std::current_exception();
            }
        }

        int nodeLine() const
        {
            const long line = startLine(xmlTextReaderCurrentNode(m_reader));
            const int skipped = m_input.linesSkipped();
            if (line > 0 && line <= INT_MAX - skipped)
                return static_cast<int>(line) + skipped;
            return xmlTextReaderGetParserLineNumber(m_reader) + skipped;
        }

        [[noreturn]] void fail() const
        {
            if (m_errorCode == XML_ERR_NO_MEMORY)
                throw std::bad_alloc();
            const int line = m_errorLine > 0 ? m_errorLine + m_input.linesSkipped() : m_line;
            throw ConversionError(
                xmlMalformedMessage(line, m_reason.empty() ? "the parser stopped" : m_reason),
                line);
        }

        XmlInput m_input;
        xmlTextReaderPtr m_reader = nullptr;
        std::exception_ptr m_thrown; // what reading the input threw
        xmlErrorLevel m_errorLevel = XML_ERR_NONE;
        int m_errorCode = XML_ERR_OK;
        int m_errorLine = 0;
        std::string m_reason;
        int m_line = 1;
        bool m_endPending = false; // an empty element's end comes next
    };

} // namespace

std::unique_ptr<XmlReader> openXmlReader(LineReader &source)
{
    return std::make_unique<Libxml2Reader>(source);
}

} // namespace varnholt
