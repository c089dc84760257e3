#include "errors.h"
#include "xml_reader.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The XML reader on Linux: libxml2's SAX2 parser, fed the core's bytes
// through XmlInput. No handler or option that loads a DTD, declares or
// replaces entities or reaches a network is set; XmlInput refuses a document
// type before the parser sees it.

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
                error.domain == XML_FROM_PARSER && parser != nullptr && parser->nameNr > 0
                && parser->name != nullptr)
                return "the input ends inside <" + std::string(textOf(parser->name)) + ">";
            return std::string(xmlFaultReason(XmlFault::moreAfterRoot));
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY:
            return "&" + first
                + "; is not one of XML's own entities (&amp; &lt; &gt; &quot; &apos;)";
        case XML_ERR_ENTITYREF_SEMICOL_MISSING:
            return std::string(xmlFaultReason(XmlFault::referenceNotEnded));
        case XML_ERR_NAME_REQUIRED:
            return std::string(xmlFaultReason(XmlFault::noName));
        case XML_ERR_GT_REQUIRED:
            return std::string(xmlFaultReason(XmlFault::tagNotClosed));
        case XML_ERR_LT_IN_ATTRIBUTE:
            return std::string(xmlFaultReason(XmlFault::lessThanInAttribute));
        case XML_ERR_ATTRIBUTE_NOT_STARTED:
        case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
            return std::string(xmlFaultReason(XmlFault::attributeWithoutValue));
        case XML_ERR_ATTRIBUTE_REDEFINED:
            return std::string(xmlFaultReason(XmlFault::attributeTwice));
        case XML_ERR_INVALID_CHAR:
        case XML_ERR_INVALID_CHARREF:
            return std::string(xmlFaultReason(XmlFault::characterNotAllowed));
        case XML_ERR_INVALID_ENCODING:
            return std::string(xmlFaultReason(XmlFault::notUtf8));
        case XML_ERR_COMMENT_NOT_FINISHED:
            return std::string(xmlFaultReason(XmlFault::commentNotClosed));
        case XML_ERR_RESERVED_XML_NAME:
            return std::string(xmlFaultReason(XmlFault::declarationNotFirst));
        case XML_NS_ERR_UNDEFINED_NAMESPACE:
            return std::string(xmlFaultReason(XmlFault::prefixNotDeclared));
        default:
            break;
        }
        std::string text(textOf(error.message));
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (text.starts_with("Excessive depth in document"))
            return std::string(xmlFaultReason(XmlFault::tooDeep));
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }

    // libxml2's SAX2 parser, fed a chunk of the input at a time: what it
    // reports of one chunk is queued and handed out a node at a time, so that
    // memory stays that of a chunk. (Its text reader, which builds and frees
    // a tree node for each node and feeds its parser 512 bytes at a time,
    // takes about three times as long.)
    class Libxml2Reader final : public XmlReader {
    public:
        explicit Libxml2Reader(LineReader &source)
            : m_input(source)
        {
        }

        ~Libxml2Reader() override { xmlFreeParserCtxt(m_parser); }

        Libxml2Reader(const Libxml2Reader &) = delete;
        Libxml2Reader &operator=(const Libxml2Reader &) = delete;

        Node next() override
        {
            if (m_next == m_nodes.size() && !queueMore())
                return Node::end;
            const Queued &node = m_nodes[m_next++];
            m_line = node.line;
            return node.kind;
        }

        std::string_view localName() const override
        {
            return reinterpret_cast<const char *>(m_nodes[m_next - 1].name);
        }

        std::string_view text() const override
        {
            const Queued &node = m_nodes[m_next - 1];
            return std::string_view(m_texts).substr(node.textStart, node.textSize);
        }

        int line() const override
        {
            if (m_next == 0 || m_nodes[m_next - 1].kind != Node::text)
                return m_line;
            // A text's line is kept where it ends, where the parser stood.
            const std::string_view characters = text();
            return m_line
                - static_cast<int>(std::count(characters.begin(), characters.end(), '\n'));
        }

    private:
        // The parser moves what it has not read yet to the front of its
        // buffer as it goes: a small chunk keeps that short (4 KiB took the
        // fewest instructions of 2 to 64 KiB), and the nodes of one chunk few.
        static constexpr std::size_t chunkSize = std::size_t { 4 } * 1024;

        static constexpr int maxDepth = 256;

        enum class Failure { none, malformed, tooDeep, doctype };

        struct Queued {
            Node kind = Node::end;
            int line = 0; // where the parser stood: a text's end
            const xmlChar *name = nullptr; // the parser's dictionary keeps it
            std::size_t textStart = 0; // in m_texts
            std::size_t textSize = 0;
        };

        // Parses chunks of the input until the parser has found nodes: false
        // when the document has ended. Kept out of next(), which it would
        // burden with saving registers for every node.
        [[gnu::noinline]] bool queueMore()
        {
            while (m_next == m_nodes.size()) {
                if (m_failure != Failure::none)
                    fail();
                if (m_ended)
                    return false;
                parseChunk();
            }
            return true;
        }

        // Reads the next chunk of the input and queues what the parser finds in it.
        void parseChunk()
        {
            m_nodes.clear();
            m_texts.clear();
            m_next = 0;
            std::string_view bytes = m_input.next(chunkSize);
            if (m_parser == nullptr) {
                // The parser tells the encoding from the first four bytes,
                // as its text reader does; a pipe may give fewer at a time.
                std::string start(bytes);
                while (start.size() < 4 && !bytes.empty()) {
                    bytes = m_input.next(4 - start.size());
                    start += bytes;
                }
                const std::size_t first = std::min<std::size_t>(start.size(), 4);
                m_parser = xmlCreatePushParserCtxt(
                    &handlers(), this, start.data(), static_cast<int>(first), nullptr);
                if (m_parser == nullptr)
                    throw std::bad_alloc();
                xmlCtxtUseOptions(m_parser, XML_PARSE_NONET | XML_PARSE_NOCDATA);
                // No more than those four bytes yet: the next chunk brings the rest,
                // or, empty, the end of the input.
                if (start.size() > first || start.empty())
                    parse(std::string_view(start).substr(first));
                return;
            }
            parse(bytes);
        }

        // Hands `bytes` to the parser; none: the input has ended.
        void parse(std::string_view bytes)
        {
            m_ended = bytes.empty();
            xmlParseChunk(m_parser, bytes.data(), static_cast<int>(bytes.size()), m_ended ? 1 : 0);
            if (m_thrown)
                std::rethrow_exception(std::exchange(m_thrown, nullptr));
            if (m_ended && m_failure == Failure::none && m_parser->wellFormed == 0)
                stop(Failure::malformed, 0);
        }

        static xmlSAXHandler &handlers() noexcept
        {
            static xmlSAXHandler sax = [] {
                xmlSAXHandler h {};
                h.initialized = XML_SAX2_MAGIC;
                h.startElementNs = &onStart;
                h.endElementNs = &onEnd;
                h.characters = &onText;
                h.ignorableWhitespace = &onText;
                h.cdataBlock = &onText;
                h.internalSubset = &onDocumentType;
                h.serror = &onError;
                return h;
            }();
            return sax;
        }

        // Whether nodes are still taken: none after an error, which the
        // parser may read on from.
        bool taking() const noexcept { return m_taking; }

        void stop(Failure failure, int line) noexcept
        {
            m_failure = failure;
            m_errorLine = line;
            m_taking = false;
        }

        void keep(std::exception_ptr thrown) noexcept
        {
            m_thrown = std::move(thrown);
            m_taking = false;
        }

        int parserLine() const noexcept
        {
            return (m_parser->input == nullptr ? 0 : m_parser->input->line)
                + m_input.linesSkipped();
        }

        void queue(Node kind, const xmlChar *name) noexcept
        {
            try {
                m_nodes.push_back(Queued { kind, parserLine(), name, 0, 0 });
            } catch (...) {
                keep(std::current_exception());
            }
        }

        static void onStart(void *context,
            const xmlChar *localName,
            const xmlChar * /*prefix*/,
            const xmlChar * /*uri*/,
            int /*namespaceCount*/,
            const xmlChar ** /*namespaces*/,
            int /*attributeCount*/,
            int /*defaultedCount*/,
            const xmlChar ** /*attributes*/) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            if (!self->taking())
                return;
            // The parser keeps a name for each open element and, reporting
            // to handlers alone, sets no limit.
            if (++self->m_depth > maxDepth) {
                self->stop(Failure::tooDeep, self->parserLine());
                return;
            }
            self->queue(Node::elementStart, localName);
        }

        static void onEnd(void *context,
            const xmlChar *localName,
            const xmlChar * /*prefix*/,
            const xmlChar * /*uri*/) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            --self->m_depth;
            if (self->taking())
                self->queue(Node::elementEnd, localName);
        }

        // Character data comes in pieces (references, CDATA sections, the
        // ends of chunks); the pieces of one run in a chunk become one node.
        static void onText(void *context, const xmlChar *characters, int size) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            if (!self->taking() || size <= 0)
                return;
            const std::string_view piece(
                reinterpret_cast<const char *>(characters), static_cast<std::size_t>(size));
            try {
                self->m_texts += piece;
                if (!self->m_nodes.empty() && self->m_nodes.back().kind == Node::text) {
                    Queued &last = self->m_nodes.back();
                    last.textSize += piece.size();
                    last.line = self->parserLine();
                    return;
                }
                self->m_nodes.push_back(Queued { Node::text, self->parserLine(), nullptr,
                    self->m_texts.size() - piece.size(), piece.size() });
            } catch (...) {
                self->keep(std::current_exception());
            }
        }

        // XmlInput refuses a document type first; kept as the second lock.
        static void onDocumentType(void *context,
            const xmlChar * /*name*/,
            const xmlChar * /*publicId*/,
            const xmlChar * /*systemId*/) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            if (!self->taking())
                return;
            self->stop(Failure::doctype, self->parserLine());
        }

        static void onError(void *context, xmlErrorPtr error) noexcept
        {
            auto *self = static_cast<Libxml2Reader *>(context);
            if (error == nullptr || error->level < XML_ERR_ERROR || !self->taking())
                return;
            self->stop(Failure::malformed,
                error->line > 0 ? error->line + self->m_input.linesSkipped() : 0);
            self->m_errorCode = error->code;
            try {
                self->m_reason = reasonFor(*error);
            } catch (...) {
                self->keep(std::current_exception());
            }
        }

        [[noreturn]] void fail() const
        {
            if (m_errorCode == XML_ERR_NO_MEMORY)
                throw std::bad_alloc();
            const int line = m_errorLine > 0 ? m_errorLine : m_line;
            if (m_failure == Failure::doctype)
                throw ConversionError(doctypeMessage(line), line);
            std::string_view reason = m_reason;
            if (m_failure == Failure::tooDeep)
                reason = xmlFaultReason(XmlFault::tooDeep);
            else if (reason.empty())
                reason = "the parser stopped";
            throw ConversionError(xmlMalformedMessage(line, reason), line);
        }

        XmlInput m_input;
        xmlParserCtxtPtr m_parser = nullptr;
        std::vector<Queued> m_nodes; // what the parser found in the last chunk
        std::string m_texts; // their texts, one after the other
        std::size_t m_next = 0; // the node of m_nodes handed out next
        bool m_ended = false; // the parser has been told that the input ended
        bool m_taking = true; // no error and nothing thrown so far
        std::exception_ptr m_thrown; // what a handler caught
        Failure m_failure = Failure::none;
        int m_errorCode = XML_ERR_OK;
        int m_errorLine = 0;
        std::string m_reason;
        int m_line = 1;
        int m_depth = 0; // elements open where the parser stands
    };

} // namespace

std::unique_ptr<XmlReader> openXmlReader(LineReader &source)
{
    return std::make_unique<Libxml2Reader>(source);
}

} // namespace varnholt
