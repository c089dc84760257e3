#include "converter.h"
#include "errors.h"
#include "file_io.h"
#include "json_records.h"
#include "kvn_records.h"
#include "line_forms.h"
#include "line_reader.h"
#include "named_columns.h"
#include "tle_entries.h"
#include "tle_layout.h"
#include "xml_records.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <string_view>

// The runs of the forms read record by record: CSV by its header's names,
// JSON, XML, KVN and TLE files. Built apart from the rest of the core, outside its link-time
// optimisation, so that their code does not use up the inlining the
// optimiser allows the whole program, which the 17-column row loop needs.

namespace varnholt {

namespace {

    constexpr tle::FieldPlace cataloguePlace = tle::place(1, tle::Field::catalogueNumber);
    constexpr std::size_t catalogueColumn = cataloguePlace.column;

    // The form told by the first lines; a pipe may hand over a few bytes at a
    // time, so more are asked for until the form is known or the reader's
    // buffer is full.
    LineForm lineForm(LineReader &reader)
    {
        constexpr std::size_t most = std::size_t { 64 } * 1024;
        for (std::size_t wanted = 512;; wanted *= 2) {
            const std::string_view bytes = reader.peek(wanted);
            const LineForm form = lineFormOf(bytes, bytes.size() < wanted || wanted >= most);
            if (form != LineForm::unsure)
                return form;
        }
    }

} // namespace

Converter::InputForm Converter::readForm(LineReader &reader, NamedColumns &named)
{
    // JSON when the first byte after a byte-order mark and blanks is "[", XML when it is "<".
    // A pipe may hand over a few bytes at a time: more are asked for until
    // that byte is there, the input ends or a buffer is full of blanks.
    for (std::size_t wanted = 1;;) {
        const std::string_view bytes = reader.peek(wanted);
        std::string_view rest = bytes;
        const bool markSoFar = rest.size() < utf8ByteOrderMark.size()
            && utf8ByteOrderMark.starts_with(rest) && !rest.empty();
        if (rest.starts_with(utf8ByteOrderMark))
            rest.remove_prefix(utf8ByteOrderMark.size());
        const std::size_t first = rest.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos && !markSoFar) {
            if (rest[first] == '[')
                return InputForm::json;
            if (rest[first] == '<')
                return InputForm::xml;
            break;
        }
        if (bytes.size() < wanted)
            break;
        wanted = bytes.size() + 1;
    }

    switch (lineForm(reader)) {
    case LineForm::kvn:
        return InputForm::kvn;
    case LineForm::tle:
        return InputForm::tle;
    case LineForm::other:
    case LineForm::unsure:
        break;
    }

    std::string_view header;
    if (!reader.next(header))
        return InputForm::unknown;
    switch (named.read(header)) {
    case NamedColumns::Form::positional:
        return InputForm::rows;
    case NamedColumns::Form::named:
        return InputForm::namedRows;
    case NamedColumns::Form::unknown:
        break;
    }
    return InputForm::unknown;
}

void Converter::writeCurrent(OutputFile &output, int &count, int &letterNumbers)
{
    output.writeEntry(namewidth == 0 ? elementSet.satname : nameLine(elementSet.satname, namewidth),
        line1, line2);
    ++count;
    letterNumbers += static_cast<int>(line1[catalogueColumn - 1] > '9');
}

void Converter::convertEntries(OutputFile &output,
    RunResult &result,
    const std::function<void(const EntryStep &)> &readEntries)
{
    int count = 0;
    int letterNumbers = 0;
    int lastLine = 1; // the line of the record taken last, for a message on memory
    try {
        readEntries([&](int lineNumber, const BuildEntry &build) {
            lastLine = lineNumber;
            try {
                build();
            } catch (ConversionError &error) {
                error.setLine(lineNumber);
                throw;
            } catch (const NumberNotCarried &) {
                leaveOut(result);
                return;
            }
            writeCurrent(output, count, letterNumbers);
        });
    } catch (const std::bad_alloc &) {
        output.abandon();
        ConversionError error = outOfMemoryError(lastLine);
        error.setWritten(output.entries(), result.outputName);
        throw error;
    } catch (ConversionError &error) {
        output.abandon();
        error.setWritten(output.entries(), result.outputName);
        throw;
    } catch (...) {
        output.abandon();
        throw;
    }
    result.count = count;
    result.letterNumbers = letterNumbers;
}

void Converter::convertRecords(OutputFile &output,
    RunResult &result,
    const std::function<void(const TakeRecord &)> &readRecords)
{
    convertEntries(output, result, [&](const EntryStep &step) {
        readRecords([&](const RowColumns::Texts &texts, int lineNumber) {
            step(lineNumber, [&] {
                takeTexts(texts, lineNumber);
                assembleTakenLines();
            });
        });
    });
}

void Converter::convertNamedRows(
    LineReader &reader, const NamedColumns &named, OutputFile &output, RunResult &result)
{
    convertRecords(output, result, [&](const TakeRecord &take) {
        NamedRows rows(reader, named);
        RowColumns::Texts texts;
        try {
            while (rows.next(texts))
                take(texts, rows.lineNumber());
        } catch (const std::bad_alloc &) {
            throw outOfMemoryError(rows.lineNumber());
        }
    });
}

void Converter::convertJson(LineReader &reader, OutputFile &output, RunResult &result)
{
    convertRecords(output, result, [&](const TakeRecord &take) { readJsonRecords(reader, take); });
}

void Converter::convertXml(LineReader &reader, OutputFile &output, RunResult &result)
{
    convertRecords(output, result, [&](const TakeRecord &take) {
        readXmlRecords(reader, take, [&result](int) { ++result.leftOutTheory; });
    });
}

void Converter::convertKvn(LineReader &reader, OutputFile &output, RunResult &result)
{
    convertRecords(output, result, [&](const TakeRecord &take) {
        readKvnRecords(reader, take, [&result](int) { ++result.leftOutTheory; });
    });
}

void Converter::convertTle(LineReader &reader, OutputFile &output, RunResult &result)
{
    convertEntries(output, result, [&](const EntryStep &step) {
        readTleEntries(reader, [&](const KeptEntry &entry, int lineNumber) {
            step(lineNumber, [&] { takeEntry(entry); });
        });
    });
}

void Converter::takeEntry(const KeptEntry &entry)
{
    TElementSet &e = elementSet;
    if (renumbermode != 0) {
        ++renumbercounter;
        m_renumbered = std::to_string(renumbercounter);
        e.catnumber = m_renumbered;
    } else {
        e.catnumber = entry.catalogue;
    }
    constexpr std::size_t lineLength = tle::lineLength;
    const auto keep = [](std::string &line, std::string_view columns) {
        line.assign(columns);
        line.resize(lineLength, ' ');
    };
    keep(line1, entry.line1);
    keep(line2, entry.line2);
    writeCatalogueNumber(e.catnumber, line1.data() + catalogueColumn - 1, catalogueForm());
    std::copy_n(line1.begin() + catalogueColumn - 1, cataloguePlace.width,
        line2.begin() + catalogueColumn - 1);
    line1.back() = Checksum(line1);
    line2.back() = Checksum(line2);
    e.satname = entry.name.empty()
        ? std::string_view(line1).substr(catalogueColumn - 1, cataloguePlace.width)
        : entry.name;
}

} // namespace varnholt
