#include "errors.h"
#include "wide_text.h"
#include "xml_reader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>
#include <windows.h>
#include <xmllite.h>

// The XML reader on Windows: XmlLite, part of the system since Windows XP
// SP3 (and of Wine), fed the core's bytes through XmlInput by a small
// ISequentialStream. mingw-w64 has XmlLite's header but no import library:
// the DLL is loaded when a document is first read. Document types are
// prohibited (the default, set again here); XmlInput refuses one before the
// parser sees it.

namespace varnholt {

namespace {

    using CreateReader = HRESULT(WINAPI *)(REFIID, void **, IMalloc *);

    // XmlLite's CreateXmlReader, loaded once for the process.
    CreateReader createReader()
    {
        static const CreateReader create = []() -> CreateReader {
            HMODULE module = ::LoadLibraryW(L"xmllite.dll");
            if (module == nullptr)
                return nullptr;
            // Through void (*)(), the one function pointer type any other is cast from.
            return reinterpret_cast<CreateReader>(
                reinterpret_cast<void (*)()>(::GetProcAddress(module, "CreateXmlReader")));
        }();
        if (create == nullptr)
            throw ConversionError("XML cannot be read: the system's xmllite.dll was not found");
        return create;
    }

    // The reason for XmlLite's error `code` in the program's words.
    std::string reasonFor(HRESULT code)
    {
        switch (static_cast<unsigned long>(code)) {
        case MX_E_INPUTEND:
            return "the input ends inside an element";
        case MX_E_ENCODING:
        case MX_E_ENCODINGSWITCH:
        case MX_E_ENCODINGSIGNATURE:
            return std::string(xmlFaultReason(XmlFault::notUtf8));
        case WC_E_UNDECLAREDENTITY:
            return "an entity is not one of XML's own (&amp; &lt; &gt; &quot; &apos;)";
        case WC_E_SEMICOLON:
            return std::string(xmlFaultReason(XmlFault::referenceNotEnded));
        case WC_E_NAME:
        case WC_E_NAMECHARACTER:
            return std::string(xmlFaultReason(XmlFault::noName));
        case NC_E_QNAMECHARACTER:
        case NC_E_QNAMECOLON:
        case NC_E_NAMECOLON:
            return "a name holds a character that names may not hold";
        case WC_E_GREATERTHAN:
            return std::string(xmlFaultReason(XmlFault::tagNotClosed));
        case WC_E_LESSTHAN:
            return std::string(xmlFaultReason(XmlFault::lessThanInAttribute));
        case WC_E_QUOTE:
        case WC_E_EQUAL:
            return std::string(xmlFaultReason(XmlFault::attributeWithoutValue));
        case WC_E_UNIQUEATTRIBUTE:
            return std::string(xmlFaultReason(XmlFault::attributeTwice));
        case WC_E_XMLCHARACTER:
        case XML_E_INVALID_DECIMAL:
        case XML_E_INVALID_HEXIDECIMAL:
        case XML_E_INVALID_UNICODE:
            return std::string(xmlFaultReason(XmlFault::characterNotAllowed));
        case WC_E_COMMENT:
            return std::string(xmlFaultReason(XmlFault::commentNotClosed));
        case WC_E_XMLDECL:
        case WC_E_LEADINGXML:
            return std::string(xmlFaultReason(XmlFault::declarationNotFirst));
        case NC_E_UNDECLAREDPREFIX:
            return std::string(xmlFaultReason(XmlFault::prefixNotDeclared));
        case WC_E_ROOTELEMENT:
            return std::string(xmlFaultReason(XmlFault::moreAfterRoot));
        case WC_E_SYNTAX:
            return "a character stands where XML allows none";
        case SC_E_MAXELEMENTDEPTH:
            return std::string(xmlFaultReason(XmlFault::tooDeep));
        default:
            break;
        }
        char text[40];
        std::snprintf(
            text, sizeof text, "the parser's error 0x%08lX", static_cast<unsigned long>(code));
        return text;
    }

    // The core's bytes as the stream XmlLite reads. What reading throws is
    // kept for the reader to throw again: no exception crosses XmlLite.
    // A COM interface has no virtual destructor: nothing deletes this object
    // through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
    class InputStream final : public ISequentialStream {
    public:
        explicit InputStream(LineReader &source) noexcept
            : m_input(source)
        {
        }

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
        {
            if (object == nullptr)
                return E_POINTER;
            if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(ISequentialStream))) {
                *object = static_cast<ISequentialStream *>(this);
                AddRef();
                return S_OK;
            }
            *object = nullptr;
            return E_NOINTERFACE;
        }

        // Owned by the reader, which outlives XmlLite's use of it: the counts
        // are kept only as COM asks.
        ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
        ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

        HRESULT STDMETHODCALLTYPE Read(void *buffer, ULONG size, ULONG *read) override
        {
            // Filled whole until the input ends: XmlLite takes a short read for its end.
            ULONG count = 0;
            try {
                for (std::size_t got = 1; count < size && got != 0;
                     count += static_cast<ULONG>(got))
                    got = m_input.read(static_cast<char *>(buffer) + count, size - count);
            } catch (...) {
                m_thrown = std::current_exception();
                if (read != nullptr)
                    *read = 0;
                return E_FAIL;
            }
            if (read != nullptr)
                *read = count;
            return count < size ? S_FALSE : S_OK;
        }

        HRESULT STDMETHODCALLTYPE Write(const void *, ULONG, ULONG *) override { return E_NOTIMPL; }

        const std::exception_ptr &thrown() const noexcept { return m_thrown; }
        int linesSkipped() const noexcept { return m_input.linesSkipped(); }

    private:
        XmlInput m_input;
        ULONG m_references = 1;
        std::exception_ptr m_thrown;
    };
#pragma GCC diagnostic pop

    class XmlLiteReader final : public XmlReader {
    public:
        explicit XmlLiteReader(LineReader &source)
            : m_stream(source)
        {
            void *reader = nullptr;
            const HRESULT created = createReader()(__uuidof(IXmlReader), &reader, nullptr);
            if (created == E_OUTOFMEMORY)
                throw std::bad_alloc();
            if (FAILED(created) || reader == nullptr)
                throw ConversionError("XML cannot be read: the system's XML reader did not start");
            m_reader = static_cast<IXmlReader *>(reader);
            m_reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
            m_reader->SetProperty(XmlReaderProperty_MaxElementDepth, 256);
            const HRESULT input = m_reader->SetInput(&m_stream);
            if (FAILED(input)) {
                m_reader->Release();
                throw ConversionError("XML cannot be read: the system's XML reader did not start");
            }
        }

        ~XmlLiteReader() override
        {
            m_reader->SetInput(nullptr);
            m_reader->Release();
        }

        XmlLiteReader(const XmlLiteReader &) = delete;
        XmlLiteReader &operator=(const XmlLiteReader &) = delete;

        Node next() override
        {
            if (m_endPending) {
                m_endPending = false;
                m_open.pop_back();
                return Node::elementEnd;
            }
            for (;;) {
                XmlNodeType type = XmlNodeType_None;
                const HRESULT read = m_reader->Read(&type);
                if (m_stream.thrown())
                    std::rethrow_exception(m_stream.thrown());
                if (read == E_OUTOFMEMORY)
                    throw std::bad_alloc();
                if (static_cast<unsigned long>(read) == WC_E_DTDPROHIBITED)
                    throw ConversionError(doctypeMessage(currentLine()), currentLine());
                if (static_cast<unsigned long>(read) == WC_E_ELEMENTMATCH && !m_open.empty())
                    fail("an end tag does not close <" + m_open.back() + ">");
                if (FAILED(read))
                    fail(reasonFor(read));
                if (read == S_FALSE) {
                    endOfInput();
                    return Node::end;
                }
                switch (type) {
                case XmlNodeType_Element:
                    m_line = currentLine();
                    m_name = utf8Text(wideValue(&IXmlReader::GetLocalName));
                    m_endPending = m_reader->IsEmptyElement() != FALSE;
                    m_open.push_back(m_name);
                    m_rootSeen = true;
                    return Node::elementStart;
                case XmlNodeType_EndElement:
                    m_line = currentLine();
                    m_name = utf8Text(wideValue(&IXmlReader::GetLocalName));
                    if (!m_open.empty())
                        m_open.pop_back();
                    return Node::elementEnd;
                case XmlNodeType_Text:
                case XmlNodeType_CDATA:
                case XmlNodeType_Whitespace:
                    m_line = currentLine();
                    m_text = utf8Text(wideValue(&IXmlReader::GetValue));
                    // Wine's XmlLite gives empty text without end where the
                    // input ends inside an element; only a CDATA section may be empty.
                    if (m_text.empty() && type != XmlNodeType_CDATA) {
                        endOfInput();
                        return Node::end;
                    }
                    return Node::text;
                case XmlNodeType_DocumentType:
                    throw ConversionError(doctypeMessage(currentLine()), currentLine());
                case XmlNodeType_None:
                    // Wine's XmlLite, at an end of input inside an element.
                    endOfInput();
                    return Node::end;
                default:
                    break;
                }
            }
        }

        std::string_view localName() const override { return m_name; }
        std::string_view text() const override { return m_text; }
        int line() const override { return m_line; }

    private:
        std::wstring_view wideValue(HRESULT (STDMETHODCALLTYPE IXmlReader::*get)(LPCWSTR *, UINT *))
        {
            LPCWSTR value = nullptr;
            UINT length = 0;
            if (FAILED((m_reader->*get)(&value, &length)) || value == nullptr)
                return {};
            return { value, length };
        }

        int currentLine() const
        {
            UINT line = 0;
            if (FAILED(m_reader->GetLineNumber(&line)) || line == 0)
                return m_line;
            const auto skipped = static_cast<UINT>(m_stream.linesSkipped());
            return line > static_cast<UINT>(INT_MAX) - skipped ? INT_MAX
                                                               : static_cast<int>(line + skipped);
        }

        // At the end of the input: throws unless the root element has ended.
        void endOfInput() const
        {
            if (!m_open.empty())
                fail("the input ends inside <" + m_open.back() + ">");
            if (!m_rootSeen)
                fail("there is no element");
        }

        [[noreturn]] void fail(const std::string &reason) const
        {
            const int line = currentLine();
            throw ConversionError(xmlMalformedMessage(line, reason), line);
        }

        InputStream m_stream;
        IXmlReader *m_reader = nullptr;
        std::vector<std::string> m_open; // the elements open, at most 256 (XmlLite's limit)
        std::string m_name;
        std::string m_text;
        int m_line = 1;
        bool m_endPending = false; // an empty element's end comes next
        bool m_rootSeen = false;
    };

} // namespace

std::unique_ptr<XmlReader> openXmlReader(LineReader &source)
{
    return std::make_unique<XmlLiteReader>(source);
}

} // namespace varnholt
