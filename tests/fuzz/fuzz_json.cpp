// The JSON reader on arbitrary bytes that begin as a JSON array.
//
// Input that does not begin with "[" after a byte-order mark and blanks is
// another form, left to the other targets. The same bytes are parsed whole
// by nlohmann's DOM parser for comparison: malformed JSON must stop the run
// (a record before the flaw may stop it first), well-formed JSON must not be
// called malformed, and each entry written must come from the record at its
// place: its name the record's OBJECT_NAME, and, for records of texts only,
// the entry (or message) that the same texts give as a row read by position.

#include "fuzz_forms.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace varnholt;
using namespace varnholt::fuzz;
using Json = nlohmann::json;

constexpr std::array<std::string_view, 17> columns { "OBJECT_NAME", "OBJECT_ID", "EPOCH",
    "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
    "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO",
    "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT" };

// The bytes from the first that is not a byte-order mark or blank.
std::string_view afterBlanks(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : bytes.substr(first);
}

// The 17 texts of a record whose needed values are all strings or null (and
// which has every needed key), as a row by position holds them.
std::optional<std::vector<std::string>> textsOf(const Json &record)
{
    std::vector<std::string> texts(17);
    for (std::size_t k = 0; k < 17; ++k) {
        if (k == 9) {
            texts[k] = "0";
            continue;
        }
        const auto found = record.find(std::string(columns[k]));
        if (found == record.end())
            return std::nullopt;
        if (found->is_string())
            texts[k] = found->get<std::string>();
        else if (!found->is_null())
            return std::nullopt;
        if (texts[k].find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
    }
    return texts;
}

// nlohmann's DOM parser, but for numbers beyond a double's range: it refuses
// them (error 406), while JSON allows any number and the run takes its text.
// Each is read as 0 instead, and a blank after it ends it there as the
// number did. The position the parser names is just past the number.
class DomAllowingHugeNumbers : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit DomAllowingHugeNumbers(Json &result)
        : json_sax_dom_parser(result, false)
    {
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string &token, const Exception &error)
    {
        if (error.id == 406)
            hugeNumber = { position - token.size(), token.size() };
        return false;
    }

    std::optional<std::pair<std::size_t, std::size_t>> hugeNumber; ///< where, how long
};

// The DOM of `json`; nothing when it is not well-formed.
std::optional<Json> parseWhole(std::string_view json)
{
    std::string text(json);
    for (;;) {
        Json root;
        DomAllowingHugeNumbers dom(root);
        if (Json::sax_parse(text, &dom))
            return root;
        if (!dom.hugeNumber)
            return std::nullopt;
        text.replace(dom.hugeNumber->first, dom.hugeNumber->second, "0 ");
    }
}

// The text the run reads for a record's catalogue number, as far as the
// DOM shows it: a string's own, a non-negative integer's digits (a JSON
// number has no zeros in front); any other value reads as no number.
std::string catalogueTextOf(const Json &record)
{
    const auto found = record.find("NORAD_CAT_ID");
    if (found == record.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number_unsigned())
        return std::to_string(found->get<std::uint64_t>());
    return found->is_null() ? std::string() : std::string("-");
}

bool isDocumented(std::string_view message)
{
    return message.starts_with("The JSON is malformed at line ") || message.starts_with("Record ")
        || numberMessageText(message).has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string_view json = afterBlanks(bytes);
    if (!json.starts_with('['))
        return 0;

    const FormRun run = runOn(bytes);
    const std::vector<std::string> entries = entryTexts(run.output);
    require(run.failed || run.result.outcome == RunOutcome::Converted, "a JSON array was refused");
    require(run.failed || run.result.count == static_cast<int>(entries.size()), "wrong count");
    if (run.failed) {
        require(isDocumented(run.message), "undocumented message", run.message);
        // The input's own texts may hold those words; the message quotes them.
        require(run.message.find("json.exception") == std::string::npos
                || bytes.find("json.exception") != std::string::npos,
            "the JSON library's own words shown", run.message);
        require(run.line >= 1, "the error names no line", run.message);
        const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
        require(run.line <= lines + 1, "the error names a line past the end", run.message);
        if (run.message.starts_with("The JSON is malformed at line "))
            require(run.message.starts_with(
                        "The JSON is malformed at line " + std::to_string(run.line) + ","),
                "the message and line() differ", run.message);
    }

    // nlohmann's DOM parser reads the same grammar; the byte-order mark
    // is no part of it.
    const std::optional<Json> parsed = parseWhole(json);
    if (!parsed) {
        require(run.failed, "malformed JSON converted");
        return 0;
    }
    const Json &whole = *parsed;
    require(!run.message.starts_with("The JSON is malformed"), "well-formed JSON called malformed",
        run.message);
    require(whole.is_array(), "a JSON text beginning with [ is not an array");

    // Record by record: each gives an entry, is left out or stops the run.
    const auto namesRecord = [&](std::size_t k) {
        const std::string record = "Record " + std::to_string(k + 1);
        return run.failed
            && (run.message.starts_with(record + " ") || run.message.starts_with(record + ":"));
    };
    Converter positional;
    std::size_t next = 0; // the next entry to match
    int leftOut = 0; // records left out so far
    bool stopped = false; // the record the run stopped on was found
    for (std::size_t k = 0; k < whole.size(); ++k) {
        const Json &record = whole[k];
        // A record the reader refuses as a whole is named by its number.
        if (namesRecord(k)) {
            require(next == entries.size(), "entries after the record that stopped the run",
                run.message);
            stopped = true;
            break;
        }
        require(record.is_object(), "a record that is no object was passed");
        const std::optional<std::vector<std::string>> texts = textsOf(record);
        // The catalogue number is placed first: one beyond the letter form
        // leaves the record out, whatever else it holds.
        if (referenceCatalogueFate(catalogueTextOf(record), 339999) == CatalogueFate::leftOut) {
            if (texts) {
                const std::optional<RowEnding> expected = positionalEnding(positional, *texts);
                require(!expected || expected->leftOut, "a record left out differs by position",
                    record.dump());
            }
            ++leftOut;
            continue;
        }
        if (next == entries.size()) {
            // The record the run stopped on: a field's message is the one
            // the same texts give by position.
            require(run.failed, "a record gave no entry");
            stopped = true;
            if (texts) {
                const std::optional<RowEnding> expected = positionalEnding(positional, *texts);
                if (expected)
                    require(expected->failed && run.message == expected->text,
                        "a field message other than by position", run.message);
            }
            break;
        }
        const auto name = record.find("OBJECT_NAME");
        require(name != record.end(), "an entry from a record without OBJECT_NAME");
        if (name->is_string())
            require(entries[next].starts_with(name->get<std::string>() + "\r\n"),
                "the name is not OBJECT_NAME", entries[next]);
        if (texts) {
            const std::optional<RowEnding> expected = positionalEnding(positional, *texts);
            if (expected)
                require(!expected->failed && !expected->leftOut && entries[next] == expected->text,
                    "an entry other than by position", entries[next]);
        }
        ++next;
    }
    require(next == entries.size(), "more entries than records");
    require(!run.failed || stopped, "the run stopped on no record", run.message);
    require(run.failed || run.result.leftOut == leftOut, "wrong count of records left out");
    return 0;
}
