#pragma once

#include "record_texts.h"
#include "row_columns.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

class LineReader;

/// The names of a satellite row's 17 columns, in the order of the standard
/// header. Files that name their columns may give them in any order, beside
/// others; every one is needed except EPHEMERIS_TYPE, which the TLE does not
/// take from the file.
inline constexpr std::array<std::string_view, RowColumns::count> columnNames { "OBJECT_NAME",
    "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
    "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
    "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT" };

/// The index in columnNames of the one column a file may leave out.
inline constexpr std::size_t optionalColumn = 9;

/// The index in columnNames of `name`, matched exactly; nothing for any other name.
std::optional<std::size_t> columnIndex(std::string_view name) noexcept;

/// The most bytes a record of a CSV file read by its header may take, its
/// line ends counted: a record that grows past it ends the run, so that one
/// stray double quote cannot make the reader hold the rest of the file.
inline constexpr std::size_t recordLimit = std::size_t { 1 } << 20;

/// One record of a CSV file split by RFC 4180: fields end at commas; a field
/// that begins with a double quote runs to the next lone double quote, may
/// hold commas and line breaks, and gives a doubled double quote as one.
/// Fed line by line (as the line reader gives them: without their line ends
/// and carriage returns); a quoted field still open at a line end goes on on
/// the next line, which adds a line feed to it. Only the texts of the fields
/// kept are held: the others are read and passed over.
class CsvRecord {
public:
    /// A record that keeps every field.
    CsvRecord() = default;

    /// A record that keeps only the fields `kept` names (counted from 0, in
    /// increasing order).
    explicit CsvRecord(std::vector<std::size_t> kept);

    /// Starts a new record with `line`. Returns false while a quoted field
    /// is still open at its end. Throws ConversionError when a closing
    /// double quote is followed by anything but a comma or the line end,
    /// naming `lineNumber`, the line the record begins on.
    bool start(std::string_view line, int lineNumber);

    /// Adds the next line to a record whose quoted field is open; the same
    /// result and errors as start.
    bool resume(std::string_view line);

    /// The number of fields of the record, kept or not.
    std::size_t size() const noexcept { return m_count; }

    /// The number of fields kept so far.
    std::size_t keptCount() const noexcept { return m_fields.size(); }

    /// The `k`-th field kept (from 0), its double quotes taken off; valid
    /// until the next start. Every field when all are kept.
    std::string_view operator[](std::size_t k) const noexcept
    {
        return std::string_view(m_text).substr(m_fields[k].start, m_fields[k].size);
    }

    /// Whether the quoted field left open at the last line's end is one
    /// kept; its place among the kept ones is then keptCount().
    bool openFieldKept() const noexcept { return m_inQuotes && m_keeping; }

    /// The line the record begins on.
    int lineNumber() const noexcept { return m_lineNumber; }

private:
    struct Field {
        std::size_t start = 0;
        std::size_t size = 0;
    };

    bool scan(std::string_view line);
    void startField() noexcept;
    void endField();
    void keepText(std::string_view text)
    {
        if (m_keeping)
            m_text.append(text);
    }

    bool m_all = true; // every field kept
    std::vector<std::size_t> m_kept; // the fields kept otherwise
    std::string m_text; // the kept fields' texts, unquoted, one after the other
    std::vector<Field> m_fields; // the kept fields
    std::size_t m_count = 0; // fields ended
    std::size_t m_fieldStart = 0; // where the current field's text begins in m_text
    bool m_keeping = false; // whether the current field is kept
    bool m_inQuotes = false;
    int m_lineNumber = 0;
};

/// Where each of a satellite row's columns stands in a header that names them.
class NamedColumns {
public:
    /// What a header says about the file.
    enum class Form {
        /// The standard header, or one beginning "OBJECT_NAME,OBJECT_ID" that does not
        /// name every needed column: rows are read by position, as always.
        positional,
        /// Every needed column named: rows are read by the names.
        named,
        /// No satellite header.
        unknown,
    };

    /// Reads the header line `header` (a UTF-8 byte-order mark in front
    /// passed over). Names are matched exactly, case counting, once blanks
    /// and tabs around them are taken off. A header that names some needed
    /// columns but not all (two or more: one alone is taken as chance)
    /// throws ConversionError "The header has no MEAN_MOTION column",
    /// naming the first missing one in columnNames' order, for line 1; one
    /// that names a needed column twice throws "The header has two
    /// MEAN_MOTION columns".
    Form read(std::string_view header);

    /// The header fields of the needed columns, in the file's order (after
    /// read() found `named`): what a record of the file keeps.
    std::vector<std::size_t> neededFields() const;

    /// The column of the `k`-th of neededFields().
    std::size_t columnOfNeeded(std::size_t k) const noexcept { return m_neededColumns[k]; }

    /// Takes the texts of a record that keeps neededFields() into `texts`
    /// (EPHEMERIS_TYPE empty). Throws ConversionError naming the line and the
    /// first column the record is too short for: "Line 3 has only 4 columns;
    /// ECCENTRICITY is column 5".
    void take(const CsvRecord &record, RowColumns::Texts &texts) const;

private:
    static constexpr std::size_t absent = static_cast<std::size_t>(-1);

    std::array<std::size_t, RowColumns::count> m_fieldOf {}; // header field of each column
    std::size_t m_fieldsNeeded = 0; // one more than the last needed field
    std::array<std::size_t, RowColumns::count - 1> m_neededColumns {}; // in their fields' order
};

/// The records of a CSV file read by its header's names, one at a time.
class NamedRows {
public:
    /// Reads the records that follow the header `columns` found `named`
    /// from `reader`, and from now on refuses its lines longer than recordLimit.
    NamedRows(LineReader &reader, const NamedColumns &columns);

    /// The texts of the next record into `texts`, blank lines passed over;
    /// false at the end of the input. The texts are valid until the next
    /// call. Throws ConversionError naming the line the record begins on:
    /// - "Line 3: OBJECT_NAME holds a line break" at the first line end
    ///   inside a needed value (one passed over may hold line breaks);
    /// - "Line 3 has a quoted value that the file ends in";
    /// - "Line 3: the record is longer than 1 MiB" (recordLimit);
    /// - CsvRecord's and NamedColumns::take's errors;
    /// and "Not enough memory for line 3" when memory runs out.
    bool next(RowColumns::Texts &texts);

    /// The line the record read last, or being read, begins on.
    int lineNumber() const noexcept { return m_line; }

private:
    bool readRecord();
    [[noreturn]] void tooLong() const;

    LineReader &m_reader;
    const NamedColumns &m_columns;
    CsvRecord m_record;
    int m_line = 0;
};

/// The first of the needed `texts` that holds a line feed or carriage
/// return, which no line of the TLE may hold; nothing when none does.
std::optional<std::size_t> columnWithLineBreak(const RowColumns::Texts &texts) noexcept;

/// The message for column `column` holding a line break: "<where>: OBJECT_NAME
/// holds a line break".
std::string lineBreakMessage(std::string_view where, std::size_t column);

/// Whether mean elements of the theory MEAN_ELEMENT_THEORY names fit a TLE:
/// "SGP4" or "SGP/SGP4".
bool isTleTheory(std::string_view theory) noexcept;

/// The needed texts of one record of a form keyed by the column names (JSON,
/// XML, KVN), kept as its keys come and then handed over whole. `record` names
/// the record in messages ("Record 5", "Message 5").
class KeyedRecord {
public:
    /// Forgets the values of the record before.
    void clear() noexcept { m_seen.fill(false); }

    /// Keeps `text` as the value of `column`. Throws ConversionError naming
    /// `line` when the record gave it already: "<record> has MEAN_MOTION twice".
    void set(std::size_t column, std::string_view text, const std::string &record, int line);

    /// Hands the record's texts to `take` with its first line `line`. Throws
    /// ConversionError naming `line` for a needed text missing ("<record> has
    /// no MEAN_MOTION"; EPHEMERIS_TYPE may be) or holding a line break
    /// ("<record>: OBJECT_NAME holds a line break").
    void take(const TakeRecord &take, const std::string &record, int line);

private:
    std::array<bool, RowColumns::count> m_seen {};
    std::array<std::string, RowColumns::count> m_values;
    RowColumns::Texts m_texts;
};

} // namespace varnholt
