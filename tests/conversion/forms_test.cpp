// The input forms beside the 17-column CSV file: CSV read by its header's
// names with RFC 4180 quoting, JSON arrays of records, and OMM XML; and the
// same records in every form, KVN messages and TLE files too, giving the same
// TLE.

#include "conversion.h"
#include "errors.h"
#include "named_columns.h"
#include "run_support.h"
#include "test_support.h"

#include <chrono>
#include <clocale>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace varnholt {
namespace {

    namespace fs = std::filesystem;
    using namespace std::string_literals;

    using testing::caseName;
    using testing::convert;
    using testing::convertBytes;
    using testing::Ending;
    using testing::exampleEntry;
    using testing::exampleRow;
    using testing::header;
    using testing::Modes;
    using testing::PrintTo; // NOLINT(misc-unused-using-decls): found by argument-dependent lookup
    using testing::readBytes;

    std::string dataFile(const std::string &name)
    {
        return std::string(VARNHOLT_TEST_DATA) + "/" + name;
    }

    // The same records in every form convert to the same bytes: a catalogue,
    // and records as the public files publish them.

    struct FormCase {
        const char *name;
        const char *file;
        const char *csv = "catalogue.csv"; ///< the same records in the 17-column CSV file
        const char *tle = "catalogue.tle"; ///< what both convert to
        int count = 8;
        int leftOut = 0; ///< records whose numbers the letter form cannot carry
        int leftOutTheory = 0; ///< records of a mean element theory other than SGP4
        /// The catalogue number of a record of the CSV file that this file
        /// has not: a TLE file holds no entry for a number the letter form
        /// cannot carry, which renumbering gives an entry from the CSV file.
        const char *notInFile = nullptr;
    };

    /// A row of the records of published.csv, which convert to published.tle
    /// leaving out the launch nominal's nine-digit number where the file has it.
    FormCase published(const char *name,
        const char *file,
        int leftOut,
        int leftOutTheory = 0,
        const char *notInFile = nullptr)
    {
        return { name, file, "published.csv", "published.tle", 6, leftOut, leftOutTheory,
            notInFile };
    }

    class SameCatalogue : public ::testing::TestWithParam<FormCase> { };

    TEST_P(SameCatalogue, GivesTheSameTle)
    {
        const testing::TemporaryFolder folder("forms");
        const FormCase &c = GetParam();
        for (const bool streams : { false, true }) {
            const Ending ending = convert(dataFile(c.file), folder.path() / "out.TLE", streams);
            EXPECT_EQ(ending.message, "") << (streams ? "streams" : "file");
            EXPECT_EQ(ending.outcome, RunOutcome::Converted);
            EXPECT_EQ(ending.count, c.count);
            EXPECT_EQ(ending.result.leftOut, c.leftOut);
            EXPECT_EQ(ending.result.leftOutTheory, c.leftOutTheory);
            EXPECT_EQ(ending.output, readBytes(dataFile(c.tle))) << (streams ? "streams" : "file");
        }
    }

    /// The lines of `csv` but the record of catalogue number `number`.
    std::string withoutRecord(std::string csv, const std::string &number)
    {
        const std::size_t at = csv.find("," + number + ",");
        EXPECT_NE(at, std::string::npos) << number;
        if (at != std::string::npos) {
            const std::size_t start = csv.rfind('\n', at) + 1;
            csv.erase(start, csv.find('\n', at) + 1 - start);
        }
        return csv;
    }

    // Renumbering with the name width, and the five-digit form, act on every
    // form as on the CSV file.
    TEST_P(SameCatalogue, FollowsTheModes)
    {
        const testing::TemporaryFolder folder("forms");
        const FormCase &c = GetParam();
        for (const Modes modes : { Modes { true, 9 }, Modes { false, 0, true } }) {
            const char *what = modes.renumber ? "renumbered" : "five digits";
            fs::path csv = dataFile(c.csv);
            // The five-digit form leaves that record out of the CSV file too;
            // renumbering does not, and would number the records after it on.
            if (modes.renumber && c.notInFile) {
                csv = folder.path() / "twin.csv";
                testing::writeBytes(csv, withoutRecord(readBytes(dataFile(c.csv)), c.notInFile));
            }
            const Ending expected = convert(csv, folder.path() / "csv.TLE", false, modes);
            const Ending ending
                = convert(dataFile(c.file), folder.path() / "out.TLE", false, modes);
            ASSERT_EQ(expected.message, "") << what;
            EXPECT_EQ(ending.message, "") << what;
            EXPECT_EQ(ending.output, expected.output) << what;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Forms,
        SameCatalogue,
        ::testing::Values(FormCase { "Standard", "catalogue.csv" },
            FormCase { "QuotedWide", "forms/quoted.csv" },
            FormCase { "Shuffled", "forms/shuffled.csv" },
            FormCase { "ExtraColumnAfterTheStandardStart", "forms/prefixed.csv" },
            FormCase { "JsonNumbers", "forms/numbers.json" },
            FormCase { "JsonStrings", "forms/strings.json" },
            // Records as the public files publish them: analyst objects (no
            // designator, name UNKNOWN, 80000s and 270000s), supplemental data
            // (classification C, element set 0, numbers in the 72000s), a
            // launch nominal of nine digits (left out), extra columns.
            published("PublishedRecords", "published.csv", 1),
            published("PublishedRecordsQuotedWide", "forms/published-quoted.csv", 1),
            // As JSON numbers written shortest (98.997, 15.4865051), and as
            // JSON strings of the wide columns.
            published("PublishedRecordsJsonShortest", "forms/published.json", 1),
            published("PublishedRecordsJsonStrings", "forms/published-strings.json", 1),
            // As OMM XML: an <omm> a line, as published; and pretty-printed,
            // with namespace prefixes, units, comments, user defined
            // parameters, character references and a record of another
            // theory, left out.
            published("PublishedRecordsXml", "forms/published.xml", 1),
            published("PublishedRecordsXmlPretty", "forms/published-pretty.xml", 1, 1),
            published("PublishedRecordsKvn", "forms/published.kvn", 1),
            // The TLE they give, numbers of 100000 on in the letter form, read
            // back: as written, and with names with "0 " in front or blanks
            // behind and a blank line. Neither has the launch nominal.
            published("PublishedRecordsTle", "published.tle", 0, 0, "799501621"),
            published("PublishedRecordsTleMixed", "forms/published-mixed.tle", 0, 0, "799501621")),
        caseName);

    // The header or first bytes decide the form.

    struct HeaderCase {
        const char *name;
        std::string bytes;
        RunOutcome outcome;
        std::string message; ///< the error, for a header that names columns wrongly
    };

    class FormOfHeader : public ::testing::TestWithParam<HeaderCase> { };

    TEST_P(FormOfHeader, IsAcceptedOrRefused)
    {
        const testing::TemporaryFolder folder("header");
        const HeaderCase &c = GetParam();
        const Ending ending = convertBytes(folder, c.bytes);
        EXPECT_EQ(ending.message, c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(ending.line, 1);
            EXPECT_FALSE(ending.outputExists);
            return;
        }
        EXPECT_EQ(ending.outcome, c.outcome);
        EXPECT_EQ(ending.outputExists, c.outcome == RunOutcome::Converted);
        EXPECT_EQ(ending.output, "");
    }

    /// `row` with each value in double quotes.
    std::string quotedEach(std::string row)
    {
        for (std::size_t comma = row.find(','); comma != std::string::npos;
             comma = row.find(',', comma + 3))
            row.replace(comma, 1, "\",\"");
        return "\"" + row + "\"";
    }

    const std::string shuffledHeader
        = "EPOCH,OBJECT_NAME,OBJECT_ID,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
          "ARG_OF_PERICENTER,MEAN_ANOMALY,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,"
          "REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT";

    INSTANTIATE_TEST_SUITE_P(Headers,
        FormOfHeader,
        ::testing::Values(
            HeaderCase { "Shuffled", shuffledHeader + "\r\n", RunOutcome::Converted, "" },
            HeaderCase {
                "Quoted", quotedEach(std::string(header)) + "\r\n", RunOutcome::Converted, "" },
            HeaderCase { "QuotedAfterByteOrderMark", "\xEF\xBB\xBF" + quotedEach(shuffledHeader),
                RunOutcome::Converted, "" },
            HeaderCase { "BlanksAroundNames", " EPOCH ,\tOBJECT_NAME" + shuffledHeader.substr(17),
                RunOutcome::Converted, "" },
            HeaderCase { "LowerCase", "epoch,object_name,object_id,mean_motion\r\n",
                RunOutcome::WrongHeader, "" },
            HeaderCase { "OneNameIsChance", "NAME,EPOCH,VALUE\r\n", RunOutcome::WrongHeader, "" },
            HeaderCase { "MissingColumn",
                std::string(shuffledHeader).replace(shuffledHeader.find("MEAN_MOTION,"), 12, "")
                    + "\r\n",
                RunOutcome::WrongHeader, "The header has no MEAN_MOTION column" },
            HeaderCase { "FirstMissingNamed", "BSTAR,NORAD_CAT_ID,EPOCH\r\n",
                RunOutcome::WrongHeader, "The header has no OBJECT_NAME column" },
            HeaderCase { "NamedTwice", shuffledHeader + ",EPOCH\r\n", RunOutcome::WrongHeader,
                "The header has two EPOCH columns" },
            // A header read by position as always, whatever else it holds.
            HeaderCase { "StandardStartNamedTwice", std::string(header) + ",EPOCH\r\n",
                RunOutcome::Converted, "" },
            HeaderCase { "StandardStartMissingColumns", "OBJECT_NAME,OBJECT_ID,BSTAR\r\n",
                RunOutcome::Converted, "" },
            HeaderCase { "EmptyJsonArray", "[]", RunOutcome::Converted, "" },
            HeaderCase { "JsonAfterBlankLines", " \r\n\t\n[\n]\n", RunOutcome::Converted, "" },
            HeaderCase { "JsonAfterByteOrderMark", "\xEF\xBB\xBF [ ]", RunOutcome::Converted, "" },
            HeaderCase { "XmlAfterByteOrderMarkAndBlanks", "\xEF\xBB\xBF \r\n<ndm>\n</ndm>\n",
                RunOutcome::Converted, "" },
            HeaderCase {
                "JsonObjectAtTop", "{\"OBJECT_NAME\": \"X\"}", RunOutcome::WrongHeader, "" },
            HeaderCase {
                "ByteOrderMarkAndBlanksOnly", "\xEF\xBB\xBF  \n", RunOutcome::WrongHeader, "" }),
        caseName);

    // Rows read by their header's names.

    /// The example row's texts, by column name.
    std::vector<std::string> exampleTexts()
    {
        std::vector<std::string> texts;
        std::string_view row = exampleRow;
        for (std::size_t comma; (comma = row.find(',')) != std::string_view::npos;
             row.remove_prefix(comma + 1))
            texts.emplace_back(row.substr(0, comma));
        texts.emplace_back(row);
        return texts;
    }

    /// The example row in the order of shuffledHeader (which has no EPHEMERIS_TYPE).
    std::string shuffledRow(std::string_view name = "EXAMPLESAT 4")
    {
        std::vector<std::string> texts = exampleTexts();
        texts[0] = name;
        std::string row = texts[2] + "," + texts[0] + "," + texts[1];
        for (std::size_t k = 3; k < texts.size(); ++k)
            if (k != optionalColumn)
                row += "," + texts[k];
        return row;
    }

    struct RowCase {
        const char *name;
        std::string body; ///< what follows the shuffled header and its line end
        std::string output;
        std::string message;
        int line;
    };

    class NamedRows : public ::testing::TestWithParam<RowCase> { };

    TEST_P(NamedRows, ConvertOrStopAtTheLine)
    {
        const testing::TemporaryFolder folder("named");
        const RowCase &c = GetParam();
        const Ending ending = convertBytes(folder, shuffledHeader + "\r\n" + c.body);
        EXPECT_EQ(ending.output, c.output);
        EXPECT_EQ(ending.message, c.message);
        EXPECT_EQ(ending.line, c.line);
    }

    std::string entryNamed(std::string_view name)
    {
        std::string entry(exampleEntry);
        entry.replace(0, entry.find('\r'), name);
        return entry;
    }

    const std::string good = shuffledRow() + "\r\n";
    const std::string entry(exampleEntry);

    std::string withFloat(std::string row)
    {
        row.replace(row.find("0.0512"), 6, "0.05x2");
        return row;
    }

    INSTANTIATE_TEST_SUITE_P(Rows,
        NamedRows,
        ::testing::Values(RowCase { "Plain", good + good, entry + entry, "", 0 },
            RowCase { "QuotedValues", shuffledRow("\"ISS, \"\"ZARYA\"\"\"") + "\r\n",
                entryNamed("ISS, \"ZARYA\""), "", 0 },
            RowCase { "EveryValueQuoted", quotedEach(shuffledRow()) + "\r\n", entry, "", 0 },
            RowCase { "EmptyQuotedValue", shuffledRow("\"\"") + "\n", entryNamed(""), "", 0 },
            RowCase { "BlankLinesPassedOver", "\r\n   \r\n" + good, entry, "", 0 },
            RowCase { "ShortRow", good + "2024-03-11T12:02:41,X,2015-034A,1.0\r\n", entry,
                "Line 3 has only 4 columns; ECCENTRICITY is column 5", 3 },
            RowCase { "BadNumber", good + withFloat(shuffledRow()) + "\r\n", entry,
                "'0.05x2' is not a valid floating point value", 3 },
            RowCase { "OneColumn", good + "x\r\n", entry,
                "Line 3 has only 1 column; OBJECT_NAME is column 2", 3 },
            // A stray quote in a needed value stops the run at its line's end,
            // not at the file's.
            RowCase { "QuoteNotClosed", good + shuffledRow("\"ISS, ZARYA") + "\r\n" + good, entry,
                "Line 3: OBJECT_NAME holds a line break", 3 },
            RowCase { "QuoteNotClosedAtTheEnd", good + shuffledRow("\"ISS, ZARYA"), entry,
                "Line 3 has a quoted value that the file ends in", 3 },
            RowCase { "QuoteNotClosedInAValuePassedOver",
                good + shuffledRow() + ",\"open\r\n" + good, entry,
                "Line 3 has a quoted value that the file ends in", 3 },
            RowCase { "TextAfterClosingQuote", shuffledRow("\"ISS\" ZARYA") + "\r\n", "",
                "Line 2: column 2 has text after its closing quote", 2 },
            RowCase { "LineBreakInANeededValue", shuffledRow("\"ISS\r\nZARYA\"") + "\r\n", "",
                "Line 2: OBJECT_NAME holds a line break", 2 },
            // A value over two lines in a column passed over: the row after
            // it is still counted by the file's lines.
            RowCase { "LinesOfAValuePassedOver",
                shuffledRow() + ",\"first\nsecond\"\r\n" + withFloat(shuffledRow()) + "\r\n", entry,
                "'0.05x2' is not a valid floating point value", 4 }),
        caseName);

    // A header that begins as the standard one but is read by its names
    // (an extra column among the first 17) still finds rows too short for it.
    TEST(NamedRowsAfterTheStandardStart, AreCheckedForLength)
    {
        const testing::TemporaryFolder folder("start");
        std::string columns(header);
        columns.insert(columns.find(",EPOCH"), ",LAUNCH_DATE");
        const Ending ending = convertBytes(folder, columns + "\n" + std::string(exampleRow) + "\n");
        EXPECT_EQ(ending.message, "Line 2 has only 17 columns; MEAN_MOTION_DDOT is column 18");
        EXPECT_EQ(ending.line, 2);
        EXPECT_EQ(ending.output, "");
    }

    // A record may take 1 MiB, line ends counted: a longer line, or a value
    // passed over that runs on over lines past it, stops the run at the line
    // the record begins on.
    TEST(NamedRecords, AreRefusedPastTheirLimit)
    {
        const testing::TemporaryFolder folder("limit");
        const std::string fits
            = shuffledRow() + "," + std::string(recordLimit - shuffledRow().size() - 1, 'x');
        const std::string lines = shuffledRow() + ",\"" + std::string(recordLimit / 4, ',') + "\n"
            + std::string(recordLimit / 4, ',') + "\n" + std::string(recordLimit / 4, ',') + "\n"
            + std::string(recordLimit / 4, ',') + "\"";
        struct Case {
            const char *name;
            std::string body;
            int count;
            std::string message;
        };
        const std::vector<Case> cases { Case { "fits", good + fits + "\r\n" + good, 3, "" },
            Case { "long line", good + fits + ",\r\n" + good, 1,
                "Line 3: the record is longer than 1 MiB" },
            Case { "long value over lines", good + lines + "\r\n" + good, 1,
                "Line 3: the record is longer than 1 MiB" } };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const Ending ending = convertBytes(folder, shuffledHeader + "\r\n" + c.body);
            EXPECT_EQ(ending.message, c.message);
            EXPECT_EQ(ending.line, c.message.empty() ? 0 : 3);
            EXPECT_EQ(ending.count, c.message.empty() ? c.count : 0);
            EXPECT_EQ(
                ending.output.size(), static_cast<std::size_t>(c.count) * exampleEntry.size());
        }
    }

    // RFC 4180 records, line by line.

    struct RecordCase {
        const char *name;
        std::vector<std::string> lines;
        std::vector<std::string> fields;
    };

    class CsvRecords : public ::testing::TestWithParam<RecordCase> { };

    TEST_P(CsvRecords, SplitIntoFields)
    {
        const RecordCase &c = GetParam();
        CsvRecord record;
        bool complete = record.start(c.lines[0], 7);
        for (std::size_t k = 1; k < c.lines.size(); ++k) {
            ASSERT_FALSE(complete) << "complete before line " << k;
            complete = record.resume(c.lines[k]);
        }
        ASSERT_TRUE(complete);
        std::vector<std::string> fields;
        for (std::size_t k = 0; k < record.size(); ++k)
            fields.emplace_back(record[k]);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(record.lineNumber(), 7);
    }

    using Texts = std::vector<std::string>;

    INSTANTIATE_TEST_SUITE_P(Records,
        CsvRecords,
        ::testing::Values(RecordCase { "Plain", { "a,b,c" }, Texts { "a", "b", "c" } },
            RecordCase { "EmptyLine", { "" }, Texts { "" } },
            RecordCase { "EmptyLast", { "a," }, Texts { "a", "" } },
            RecordCase { "QuotedComma", { "\"a,b\",c" }, Texts { "a,b", "c" } },
            RecordCase {
                "DoubledQuotes", { "\"say \"\"hi\"\"\",\"\"\"\"" }, Texts { "say \"hi\"", "\"" } },
            RecordCase { "EmptyQuoted", { "\"\",x" }, Texts { "", "x" } },
            RecordCase { "QuoteInsideAnUnquotedValue", { "a\"b,c" }, Texts { "a\"b", "c" } },
            RecordCase { "BlanksKept", { " a , \"b\"" }, Texts { " a ", " \"b\"" } },
            RecordCase { "OverThreeLines", { "x,\"one", "", "three\",y" },
                Texts { "x", "one\n\nthree", "y" } }),
        caseName);

    // A record keeping some fields holds only their texts; the others are
    // counted and passed over, quoted ones over lines too.
    TEST(CsvRecords, KeepOnlyTheFieldsAsked)
    {
        CsvRecord record({ 1, 3 });
        ASSERT_FALSE(record.start("a,\"b,\"\"c\",\"d", 4));
        EXPECT_FALSE(record.openFieldKept());
        ASSERT_TRUE(record.resume("e\",f,,g"));
        EXPECT_EQ(record.size(), 6U);
        ASSERT_EQ(record.keptCount(), 2U);
        EXPECT_EQ(record[0], "b,\"c");
        EXPECT_EQ(record[1], "f");

        ASSERT_FALSE(record.start("a,\"open", 5));
        EXPECT_TRUE(record.openFieldKept());
        EXPECT_EQ(record.keptCount(), 0U);
        EXPECT_EQ(record.size(), 1U);
    }

    // JSON values read as the CSV file's texts would be.

    /// The example row as a JSON record of strings, with `column` given as the JSON text `value`.
    std::string jsonRecord(std::string_view column, std::string_view value)
    {
        const std::vector<std::string> texts = exampleTexts();
        std::string record = "{";
        for (std::size_t k = 0; k < texts.size(); ++k) {
            record += (k == 0 ? "\"" : ", \"") + std::string(columnNames[k]) + "\": ";
            record += columnNames[k] == column ? std::string(value) : "\"" + texts[k] + "\"";
        }
        return record + "}";
    }

    /// The example row with `column`'s text replaced.
    std::string csvRow(std::string_view column, std::string_view text)
    {
        std::vector<std::string> texts = exampleTexts();
        texts[*columnIndex(column)] = text;
        std::string row = texts[0];
        for (std::size_t k = 1; k < texts.size(); ++k)
            row += "," + texts[k];
        return row;
    }

    struct ValueCase {
        const char *name;
        const char *column;
        std::string json; ///< the value as JSON
        std::string text; ///< the same value as the CSV file's text
    };

    class JsonValues : public ::testing::TestWithParam<ValueCase> { };

    TEST_P(JsonValues, ReadAsTheirText)
    {
        const ValueCase &c = GetParam();
        const testing::TemporaryFolder folder("values");
        const Ending fromCsv
            = convertBytes(folder, std::string(header) + "\n" + csvRow(c.column, c.text) + "\n");
        const Ending fromJson = convertBytes(folder, "[" + jsonRecord(c.column, c.json) + "]");
        EXPECT_EQ(fromJson.output, fromCsv.output);
        EXPECT_EQ(fromJson.message, fromCsv.message);
        EXPECT_EQ(fromJson.count, fromCsv.count);
    }

    INSTANTIATE_TEST_SUITE_P(Values,
        JsonValues,
        ::testing::Values(ValueCase { "MinusZero", "MEAN_MOTION_DOT", "-0", "-0" },
            ValueCase { "Zero", "MEAN_MOTION_DOT", "0", "0" },
            ValueCase { "NegativeInteger", "MEAN_MOTION_DDOT", "-2", "-2" },
            ValueCase { "SmallDecimal", "BSTAR", "0.0001", "0.0001" },
            ValueCase { "Exponent", "BSTAR", "1.5e-05", "1.5e-05" },
            ValueCase { "ExponentCapital", "MEAN_MOTION_DOT", "-2.97E-6", "-2.97E-6" },
            ValueCase { "TrailingZeros", "RA_OF_ASC_NODE", "85.1000", "85.1000" },
            ValueCase { "IntegerAngle", "INCLINATION", "12", "12" },
            ValueCase { "CatalogueNumber", "NORAD_CAT_ID", "100057", "100057" },
            ValueCase { "CatalogueAsString", "NORAD_CAT_ID", "\"J0001\"", "J0001" },
            ValueCase { "LargestUnsigned", "ELEMENT_SET_NO", "18446744073709551615",
                "18446744073709551615" },
            ValueCase {
                "BeyondUnsigned", "REV_AT_EPOCH", "18446744073709551616", "18446744073709551616" },
            ValueCase { "LongDecimal", "MEAN_MOTION", "1.002712340000000000001",
                "1.002712340000000000001" },
            ValueCase { "NullIsEmpty", "MEAN_MOTION_DDOT", "null", "" },
            ValueCase { "EscapedName", "OBJECT_NAME", "\"SAT \\\"\\u00c9\\\" \\/1\"",
                "SAT \"\xC3\x89\" /1" },
            ValueCase { "StringNumber", "ECCENTRICITY", "\".0002345\"", ".0002345" },
            ValueCase { "BadStringNumber", "INCLINATION", "\"0.05x2\"", "0.05x2" },
            // Numbers beyond a double's range are texts like any other.
            ValueCase { "BeyondDouble", "MEAN_MOTION_DOT", "1e400", "1e400" },
            ValueCase { "CatalogueBeyondDouble", "NORAD_CAT_ID", "869e320556", "869e320556" },
            ValueCase { "IntegerBeyondDouble", "REV_AT_EPOCH", std::string(400, '9'),
                std::string(400, '9') },
            // Exponent forms in the fields placed as they stand: the plain
            // decimal when it fits the field's digits, else refused as written.
            ValueCase { "ExponentToPlainMeanMotion", "MEAN_MOTION", "5e-05", "0.00005" },
            ValueCase { "ExponentToPlainAngle", "INCLINATION", "1.5E+2", "150" },
            ValueCase { "ExponentTrailingZerosDropped", "MEAN_ANOMALY", "9.87650e0", "9.8765" },
            ValueCase {
                "ExponentLeadingZerosDropped", "ARG_OF_PERICENTER", "0.054321e2", "5.4321" },
            ValueCase { "ExponentOfZero", "RA_OF_ASC_NODE", "0.0e-999999999", "0" },
            ValueCase { "ExponentTooManyDecimals", "INCLINATION", "5e-05", "5e-05" },
            ValueCase { "ExponentTooManyWholeDigits", "MEAN_MOTION", "1.5E+2", "1.5E+2" },
            ValueCase { "ExponentNegative", "RA_OF_ASC_NODE", "-1e-4", "-1e-4" },
            ValueCase { "ExponentAsString", "MEAN_ANOMALY", "\"9.8765e0\"", "9.8765e0" },
            ValueCase { "ExponentElsewhereAsWritten", "ECCENTRICITY", "2.345e-4", "2.345e-4" }),
        caseName);

    // JSON files that stop the run, and what is kept.

    const std::string record = jsonRecord("", "");

    struct JsonCase {
        const char *name;
        std::string bytes;
        int count; ///< entries written before the end
        std::string message;
        int line;
    };

    class JsonRuns : public ::testing::TestWithParam<JsonCase> { };

    TEST_P(JsonRuns, KeepTheEntriesBeforeAnError)
    {
        const JsonCase &c = GetParam();
        const testing::TemporaryFolder folder("json");
        const Ending ending = convertBytes(folder, c.bytes);
        EXPECT_EQ(ending.message, c.message);
        EXPECT_EQ(ending.line, c.line);
        std::string entries;
        for (int k = 0; k < c.count; ++k)
            entries += exampleEntry;
        EXPECT_EQ(ending.output, entries);
        EXPECT_TRUE(ending.outputExists);
    }

    std::string recordWith(std::string_view column, std::string_view value)
    {
        return jsonRecord(column, value);
    }

    INSTANTIATE_TEST_SUITE_P(Files,
        JsonRuns,
        ::testing::Values(JsonCase { "Two", "[" + record + ",\n" + record + "]\n", 2, "", 0 },
            JsonCase { "OtherKeysPassedOver",
                "[{\"A\": {\"B\": [1, {\"C\": null}]}, " + record.substr(1) + "]", 1, "", 0 },
            JsonCase { "Malformed", "[\n" + record + ",\n  {\"OBJECT_NAME\": }\n]", 1,
                "The JSON is malformed at line 3, column 19: syntax error while parsing value - "
                "unexpected '}'; expected '[', '{', or a literal",
                3 },
            JsonCase { "BadLiteral", "[" + record + ",\n\n tru]", 1,
                "The JSON is malformed at line 3, column 5: syntax error while parsing value - "
                "invalid literal",
                3 },
            JsonCase { "Truncated", "[" + record + ",", 1,
                "The JSON is malformed at line 1, column " + std::to_string(record.size() + 2)
                    + ": syntax error while parsing value - unexpected end of input; expected "
                      "'[', '{', or a literal",
                1 },
            JsonCase { "TextAfterTheArray", "[" + record + "]\n,", 1,
                "The JSON is malformed at line 2, column 1: syntax error while parsing value - "
                "unexpected ','; expected end of input",
                2 },
            // A record's first key opens 7 characters in; the 99th "[" in its value is the
            // 101st open array or object.
            JsonCase { "NestedTooDeep", "[{\"A\": " + std::string(1000000, '['), 0,
                "The JSON is malformed at line 1, column 106: values nested more than 100 deep",
                1 },
            JsonCase { "NotAnObject", "[" + record + ",\n 42]", 1, "Record 2 is not an object", 2 },
            // The number's own line, not that of the byte after it.
            JsonCase {
                "NumberAsRecord", "[" + record + ",\n42\n]", 1, "Record 2 is not an object", 2 },
            // Numbers no double holds, under keys passed over.
            JsonCase { "HugeNumbersPassedOver",
                "[{\"RMS\": 1e400, \"DATA_SOURCE\": 1e999, \"A\": [-" + std::string(100000, '7')
                    + "], " + record.substr(1) + "]",
                1, "", 0 },
            JsonCase {
                "HugeEphemerisType", "[" + recordWith("EPHEMERIS_TYPE", "-1e999") + "]", 1, "", 0 },
            JsonCase { "HugeNumberBeforeAFault", "[{\"RMS\": 1e4000.5}]", 0,
                "The JSON is malformed at line 1, column 16: syntax error while parsing object - "
                "invalid literal; expected '}'",
                1 },
            JsonCase { "BadNumberAfterAHugeOne",
                "[{\"RMS\": 1e400,\n \"A\": 01, " + record.substr(1) + "]", 0,
                "The JSON is malformed at line 2, column 9: syntax error while parsing object - "
                "unexpected number literal; expected '}'",
                2 },
            JsonCase { "ArrayAsRecord", "[\n[" + record + "]]", 0, "Record 1 is not an object", 2 },
            JsonCase { "ObjectValue", "[" + record + ",\n" + recordWith("MEAN_MOTION", "{}") + "]",
                1, "Record 2: MEAN_MOTION is an object, not a text or a number", 2 },
            JsonCase { "ArrayValue", "[" + recordWith("BSTAR", "[0]") + "]", 0,
                "Record 1: BSTAR is an array, not a text or a number", 1 },
            JsonCase { "TrueValue", "[" + recordWith("OBJECT_NAME", "true") + "]", 0,
                "Record 1: OBJECT_NAME is true, not a text or a number", 1 },
            JsonCase { "MissingKey", "[" + record + ",\n{\"OBJECT_NAME\": \"X\"}]", 1,
                "Record 2 has no OBJECT_ID", 2 },
            JsonCase { "KeyTwice", "[{\"EPOCH\": \"x\", " + record.substr(1) + "]", 0,
                "Record 1 has EPOCH twice", 1 },
            JsonCase { "LineBreakInName", "[" + recordWith("OBJECT_NAME", "\"A\\nB\"") + "]", 0,
                "Record 1: OBJECT_NAME holds a line break", 1 },
            JsonCase { "BadField",
                "[" + record + ",\n\n" + recordWith("INCLINATION", "0.05e") + "]", 1,
                "The JSON is malformed at line 3, column "
                    + std::to_string(recordWith("INCLINATION", "0.05e").find("0.05e") + 6)
                    + ": syntax error while parsing value - invalid number; expected '+', '-', "
                      "or digit after exponent",
                3 },
            JsonCase { "FieldThatDoesNotRead",
                "[" + record + ",\n\n" + recordWith("INCLINATION", "\"0.05x2\"") + "]", 1,
                "'0.05x2' is not a valid floating point value", 3 }),
        caseName);

    // OMM XML records.

    std::string xmlElement(std::string_view name, std::string_view text)
    {
        return "<" + std::string(name) + ">" + std::string(text) + "</" + std::string(name) + ">";
    }

    /// The example row as an <omm> on one line, as published; `column`'s
    /// element replaced by `element` (empty: none), `metadata` put after the
    /// metadata's fields.
    std::string xmlRecord(
        std::string_view column = "", std::string_view element = "", std::string_view metadata = "")
    {
        const std::vector<std::string> texts = exampleTexts();
        const auto fields = [&](std::size_t from, std::size_t to) {
            std::string elements;
            for (std::size_t k = from; k < to; ++k)
                elements += columnNames[k] == column ? std::string(element)
                                                     : xmlElement(columnNames[k], texts[k]);
            return elements;
        };
        return "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\"><header><CREATION_DATE/><ORIGINATOR/>"
               "</header><body><segment><metadata>"
            + fields(0, 2) + "<CENTER_NAME>EARTH</CENTER_NAME>" + std::string(metadata)
            + "</metadata><data><meanElements>" + fields(2, 9) + "</meanElements><tleParameters>"
            + fields(9, 17) + "</tleParameters></data></segment></body></omm>";
    }

    struct XmlCase {
        const char *name;
        std::string bytes;
        std::string output; ///< the entries written, before the error if there is one
        std::string message = {}; ///< the error's whole message, or its beginning for malformed XML
        int line = 0;
        int leftOutTheory = 0;
    };

    class XmlRuns : public ::testing::TestWithParam<XmlCase> { };

    TEST_P(XmlRuns, ConvertOrStopAtTheLine)
    {
        const XmlCase &c = GetParam();
        const testing::TemporaryFolder folder("xml");
        const Ending ending = convertBytes(folder, c.bytes);
        // The parser's reason for malformed XML is its own on each system,
        // and it may have read past the last records before the fault.
        if (c.message.ends_with(": ")) {
            EXPECT_TRUE(ending.message.starts_with(c.message)) << ending.message;
            EXPECT_TRUE(c.output.starts_with(ending.output));
        } else {
            EXPECT_EQ(ending.message, c.message);
            EXPECT_EQ(ending.output, c.output);
        }
        EXPECT_EQ(ending.line, c.line);
        EXPECT_EQ(ending.result.leftOutTheory, c.leftOutTheory);
        EXPECT_EQ(ending.result.leftOut, 0);
    }

    const std::string omm = xmlRecord();

    /// `records` in an <ndm>, one a line from line 2.
    std::string ndm(const std::vector<std::string> &records)
    {
        std::string bytes = "<ndm>\n";
        for (const std::string &r : records)
            bytes += r + "\n";
        return bytes + "</ndm>\n";
    }

    const std::string billionLaughs = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [
 <!ENTITY lol "lol">
 <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
 <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
 <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
 <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
 <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
 <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
 <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
 <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
 <!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">
]>
<ndm><omm><body><segment><metadata><OBJECT_NAME>&lol9;</OBJECT_NAME></metadata></segment></body></omm></ndm>
)";

    const std::string sgp4 = "<MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY>";

    INSTANTIATE_TEST_SUITE_P(Files,
        XmlRuns,
        ::testing::Values(XmlCase { "LoneOmm", "<?xml version=\"1.0\"?>\n" + omm, entry },
            XmlCase { "TwoInAnNdm", ndm({ omm, omm }), entry + entry },
            // Lines counted from the first byte, blank lines before the first "<" too.
            XmlCase { "MissingElementAfterBlankLines",
                "\n\n<ndm>\n" + omm + "\n" + xmlRecord("MEAN_MOTION", "") + "\n</ndm>", entry,
                "Record 2 has no MEAN_MOTION", 5 },
            XmlCase { "EmptyNdm", "<ndm/>", "" },
            // Character data in pieces: references, a CDATA section, a
            // comment between; blanks and line breaks around it dropped.
            XmlCase { "TextsDecodedAndTrimmed",
                ndm({ xmlRecord("OBJECT_NAME",
                          "<OBJECT_NAME>\n   EXAMPLE&#83;AT&#x20;4 &amp; &lt;1&gt;\t</OBJECT_NAME>",
                          "<COMMENT>OBJECT_NAME</COMMENT>")
                    + xmlRecord("EPOCH",
                        "<EPOCH><![CDATA[2024-03-11T12:02:41]]><!-- -->.185440</EPOCH>") }),
                entryNamed("EXAMPLESAT 4 & <1>") + entry },
            XmlCase { "EmptyElementsAreEmptyTexts",
                ndm({ xmlRecord("OBJECT_ID", "<OBJECT_ID/>"),
                    xmlRecord("OBJECT_ID", "<OBJECT_ID></OBJECT_ID>") }),
                [] {
                    std::string e(exampleEntry);
                    e.replace(e.find("15034A "), 7, "       ");
                    e.replace(e.find("9997\r\n"), 4, "9994");
                    return e + e;
                }() },
            XmlCase { "OtherElementsPassedOver",
                "<ndm><opm><body><segment><metadata><OBJECT_NAME>X</OBJECT_NAME></metadata>"
                "</segment></body></opm>\n"
                    + xmlRecord("BSTAR",
                        "<BSTAR units=\"1/ER\">0</BSTAR><USER_DEFINED parameter=\"BSTAR\">1"
                        "</USER_DEFINED>")
                    + "</ndm>",
                entry },
            XmlCase { "OtherTheoriesLeftOut",
                ndm({ xmlRecord("", "", "<MEAN_ELEMENT_THEORY>DSST</MEAN_ELEMENT_THEORY>"),
                    xmlRecord("", "", "<MEAN_ELEMENT_THEORY> SGP/SGP4 </MEAN_ELEMENT_THEORY>"),
                    xmlRecord("", "", sgp4),
                    "<omm><body><segment><metadata><MEAN_ELEMENT_THEORY>SGP4-XP"
                    "</MEAN_ELEMENT_THEORY></metadata></segment></body></omm>" }),
                entry + entry, "", 0, 2 },
            XmlCase { "Malformed", ndm({ omm, omm, "<omm><body></data>" }), entry + entry,
                "The XML is malformed at line 4: ", 4 },
            XmlCase { "EndsInARecord", "<ndm>\n" + omm + "\n<omm>\n<body>", entry,
                "The XML is malformed at line 4: ", 4 },
            // The parser's memory grows with the elements open.
            XmlCase { "NestedTooDeep",
                [] {
                    std::string bytes = "<ndm>\n";
                    for (int k = 0; k < 300; ++k)
                        bytes += "<a>";
                    for (int k = 0; k < 300; ++k)
                        bytes += "</a>";
                    return bytes + "</ndm>\n";
                }(),
                "", "The XML is malformed at line 2: elements nested more than 256 deep", 2 },
            XmlCase { "DocumentType", "<?xml version=\"1.0\"?>\n<!DOCTYPE ndm>\n" + ndm({ omm }),
                "", "The XML declares a document type at line 2 (<!DOCTYPE), which is not read",
                2 },
            XmlCase { "BillionLaughs", billionLaughs, "",
                "The XML declares a document type at line 2 (<!DOCTYPE), which is not read", 2 },
            // Refused before the parser reads the declaration, whatever a
            // comment in front says.
            XmlCase { "ExternalEntity",
                "<!-- <!DOCTYPE --><?pi <!DOCTYPE ?>\n<!DOCTYPE ndm [<!ENTITY x SYSTEM "
                "\"file:///etc/passwd\">]>\n<ndm>&x;</ndm>",
                "", "The XML declares a document type at line 2 (<!DOCTYPE), which is not read",
                2 },
            XmlCase { "OtherRoot", "\xEF\xBB\xBF\r\n \n<html/>", "",
                "The XML's root element is <html> (line 3), not <ndm> or <omm>", 3 },
            XmlCase { "MissingElement", ndm({ omm, xmlRecord("MEAN_MOTION", "") }), entry,
                "Record 2 has no MEAN_MOTION", 3 },
            XmlCase { "ElementTwice",
                ndm({ xmlRecord("EPOCH", "<EPOCH>x</EPOCH><EPOCH>x</EPOCH>") }), "",
                "Record 1 has EPOCH twice", 2 },
            XmlCase { "ElementHoldingAnElement",
                ndm({ xmlRecord("MEAN_MOTION", "<MEAN_MOTION><value>1</value></MEAN_MOTION>") }),
                "", "Record 1: MEAN_MOTION holds an element <value>, not a text", 2 },
            // Only the needed texts are kept, each up to 1 MiB.
            XmlCase { "TextTooLong",
                ndm({ omm,
                    xmlRecord("OBJECT_NAME",
                        "<OBJECT_NAME>" + std::string(std::size_t { 2 } << 20, 'x')
                            + "</OBJECT_NAME>") }),
                entry, "Record 2: OBJECT_NAME is longer than 1 MiB", 3 },
            XmlCase { "LineBreakInAText",
                ndm({ xmlRecord("OBJECT_NAME", "<OBJECT_NAME>A\nB</OBJECT_NAME>") }), "",
                "Record 1: OBJECT_NAME holds a line break", 2 },
            XmlCase { "FieldThatDoesNotRead",
                ndm({ omm, xmlRecord("INCLINATION", "<INCLINATION>0.05x2</INCLINATION>") }), entry,
                "'0.05x2' is not a valid floating point value", 3 }),
        caseName);

    // A record's line is counted right far into a file, on one line or over
    // many, past the 65535 lines a parser may keep for an element.
    TEST(XmlRecords, AreNamedByTheirLineFarIntoTheFile)
    {
        const testing::TemporaryFolder folder("far");
        const std::string bad = xmlRecord("INCLINATION", "<INCLINATION>0.05x2</INCLINATION>");
        std::string pretty = bad;
        for (std::size_t at = 0; (at = pretty.find("><", at)) != std::string::npos; at += 3)
            pretty.replace(at, 2, ">\n  <");
        for (const std::string &written : { bad, pretty }) {
            std::string bytes = "<ndm>\n" + omm;
            bytes.append(70000, '\n');
            bytes += written;
            bytes += "\n</ndm>\n";
            const Ending ending = convertBytes(folder, bytes);
            EXPECT_EQ(ending.message, "'0.05x2' is not a valid floating point value");
            EXPECT_EQ(ending.line, 70002);
            EXPECT_EQ(ending.output, entry);
        }
    }

#ifndef _WIN32
    // Only XML's own five entities are known: no document type declares others.
    // (Windows' XmlLite refuses the others too; Wine's passes over them.)
    TEST(XmlRecords, KnowNoEntityButXmlsOwn)
    {
        const testing::TemporaryFolder folder("entity");
        const Ending ending = convertBytes(
            folder, ndm({ omm, xmlRecord("OBJECT_NAME", "<OBJECT_NAME>&nbsp;</OBJECT_NAME>") }));
        EXPECT_EQ(ending.message,
            "The XML is malformed at line 3: &nbsp; is not one of XML's own entities (&amp; &lt; "
            "&gt; &quot; &apos;)");
        EXPECT_EQ(ending.line, 3);
    }
#endif

    // Records whose catalogue numbers the TLE form cannot carry are left out
    // and counted, in every form; the run goes on past them.

    enum class Form { positional, named, json, xml };

    /// The example row once for each of `numbers`, as a file of `form`.
    std::string exampleFile(Form form, const std::vector<std::string> &numbers)
    {
        std::string bytes = form == Form::positional ? std::string(header) + "\n"
            : form == Form::named                    ? quotedEach(std::string(header)) + "\r\n"
            : form == Form::xml                      ? "<ndm>\n"
                                                     : "[\n";
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const std::string &number = numbers[k];
            if (form == Form::xml) {
                bytes += xmlRecord("NORAD_CAT_ID", xmlElement("NORAD_CAT_ID", number)) + "\n";
            } else if (form == Form::json) {
                // A JSON number cannot begin with 0.
                const bool plain = number.find_first_not_of("0123456789") == std::string::npos
                    && number[0] != '0';
                bytes += (k == 0 ? "" : ",\n")
                    + jsonRecord("NORAD_CAT_ID", plain ? number : "\"" + number + "\"");
            } else {
                const std::string row = csvRow("NORAD_CAT_ID", number);
                bytes += (form == Form::named ? quotedEach(row) : row) + "\n";
            }
        }
        return form == Form::json ? bytes + "\n]\n"
            : form == Form::xml   ? bytes + "</ndm>\n"
                                  : bytes;
    }

    struct LeftOutCase {
        const char *name;
        Form form;
        bool fiveDigit;
    };

    class LeftOut : public ::testing::TestWithParam<LeftOutCase> { };

    TEST_P(LeftOut, AreCountedAndTheFirstNamed)
    {
        const LeftOutCase &c = GetParam();
        const testing::TemporaryFolder folder("left");
        // 1,000 rows, five of them spread among the others with numbers the form
        // has no room for (nine digits, leading zeros as the input has them).
        std::vector<std::string> numbers(1000, "40732");
        const std::vector<std::string> beyond = c.fiveDigit
            ? std::vector<std::string> { "110000", "270449", "C0000", "799501621", "000110000" }
            : std::vector<std::string> { "799501621", "000340000", "340000", "999999999",
                  "799501622" };
        for (std::size_t k = 0; k < beyond.size(); ++k)
            numbers[k * 249 + (k == 0 ? 1 : 0)] = beyond[k];
        const Ending ending
            = convertBytes(folder, exampleFile(c.form, numbers), { false, 0, c.fiveDigit });
        ASSERT_EQ(ending.message, "");
        EXPECT_EQ(ending.outcome, RunOutcome::Converted);
        EXPECT_EQ(ending.count, 995);
        EXPECT_EQ(ending.result.leftOut, 5);
        EXPECT_EQ(ending.result.leftOutNumbers,
            std::vector<std::string>(beyond.begin(), beyond.begin() + 3));
        EXPECT_EQ(ending.result.highestCarried, c.fiveDigit ? 109'999U : 339'999U);
        std::string entries;
        for (int k = 0; k < 995; ++k)
            entries += exampleEntry;
        EXPECT_EQ(ending.output, entries);
    }

    // A number that is no number still ends the run, and the error says how
    // many entries were written before it.
    TEST_P(LeftOut, AreNoCoverForAMalformedNumber)
    {
        const LeftOutCase &c = GetParam();
        const testing::TemporaryFolder folder("malformed");
        const Ending ending = convertBytes(folder,
            exampleFile(c.form, { "40732", "799501621", "40732", "-5", "40732" }),
            { false, 0, c.fiveDigit });
        EXPECT_EQ(ending.message, "'-5' is not a valid catalogue number");
        EXPECT_EQ(ending.line, 5);
        EXPECT_EQ(ending.written, 2);
        EXPECT_EQ(ending.output, std::string(exampleEntry) + std::string(exampleEntry));
    }

    INSTANTIATE_TEST_SUITE_P(Forms,
        LeftOut,
        ::testing::Values(LeftOutCase { "Positional", Form::positional, false },
            LeftOutCase { "PositionalFiveDigit", Form::positional, true },
            LeftOutCase { "Named", Form::named, false },
            LeftOutCase { "NamedFiveDigit", Form::named, true },
            LeftOutCase { "Json", Form::json, false },
            LeftOutCase { "JsonFiveDigit", Form::json, true },
            LeftOutCase { "Xml", Form::xml, false },
            LeftOutCase { "XmlFiveDigit", Form::xml, true }),
        caseName);

    // Every run says what its form carries, also one that converts nothing.
    TEST(LeftOutRun, HighestCarriedIsSetWhateverHappens)
    {
        const testing::TemporaryFolder folder("highest");
        for (const bool fiveDigit : { false, true }) {
            const std::uint32_t highest = fiveDigit ? 109'999 : 339'999;
            const Modes modes { false, 0, fiveDigit };
            EXPECT_EQ(convertBytes(folder, "NOT A HEADER\n", modes).result.highestCarried, highest);
            EXPECT_EQ(convertBytes(folder, "[]", modes).result.highestCarried, highest);
            const Ending none
                = convertBytes(folder, exampleFile(Form::positional, { "888888888" }), modes);
            EXPECT_EQ(none.result.leftOut, 1);
            EXPECT_EQ(none.count, 0);
            EXPECT_TRUE(none.outputExists);
            EXPECT_EQ(none.output, "");
        }
    }

    // Records over many input buffers: each is read whole, and the line of a
    // record far into the file is counted right.
    TEST(JsonRecords, CrossTheInputBuffers)
    {
        const testing::TemporaryFolder folder("big");
        std::string bytes = "[\n";
        const int records = 1500; // about 600 bytes each: several 64 KiB buffers
        for (int k = 0; k < records; ++k)
            bytes += "  " + record + ",\n";
        bytes += "  " + recordWith("INCLINATION", "\"0.05x2\"") + "\n]\n";
        const Ending ending = convertBytes(folder, bytes);
        ASSERT_EQ(ending.line, records + 2) << ending.message;
        std::string entries;
        for (int k = 0; k < records; ++k)
            entries += exampleEntry;
        EXPECT_EQ(ending.output, entries);
    }

    // The JSON parser writes a number's point as the C locale's decimal
    // point, which a window program's locale may make a comma.
    TEST(JsonRecords, ReadNumbersAlikeUnderADecimalComma)
    {
        struct LocaleBack {
            std::string saved = std::setlocale(LC_NUMERIC, nullptr);
            ~LocaleBack() { std::setlocale(LC_NUMERIC, saved.c_str()); }
        } back;
        bool comma = false;
        for (const char *name :
            { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252" })
            if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
                comma = true;
                break;
            }
        if (!comma)
            GTEST_SKIP() << "no locale with a decimal comma here";
        const testing::TemporaryFolder folder("comma");
        const Ending ending
            = convert(dataFile("forms/numbers.json"), folder.path() / "out.TLE", false);
        EXPECT_EQ(ending.message, "");
        EXPECT_EQ(ending.output, readBytes(dataFile("catalogue.tle")));
    }

#ifndef _WIN32
    // A pipe may hand over a byte at a time: the form is still told from the
    // first bytes that are not a byte-order mark or blank, and the XML parser
    // still gets the first four bytes it tells the encoding from.
    TEST(FirstBytes, ArriveAByteAtATime)
    {
        const testing::TemporaryFolder folder("pipe");
        for (const std::string &bytes : { "\xEF\xBB\xBF \r\n[" + record + "]",
                 "\xEF\xBB\xBF" + quotedEach(shuffledHeader) + "\n" + good,
                 "\xEF\xBB\xBF \r\n" + ndm({ omm }) }) {
            int channel[2];
            ASSERT_EQ(pipe(channel), 0);
            std::thread writer([&] {
                for (std::size_t k = 0; k < bytes.size(); ++k) {
                    if (write(channel[1], bytes.data() + k, 1) != 1)
                        break;
                    if (k < 12)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                close(channel[1]);
            });
            Conversion conversion;
            const fs::path output = folder.path() / "out.TLE";
            RunResult result;
            EXPECT_NO_THROW(result
                = conversion.readdatafile({ .input = channel[0], .outputName = output.string() }));
            writer.join();
            close(channel[0]);
            EXPECT_EQ(result.count, 1) << bytes.substr(0, 8);
            EXPECT_EQ(readBytes(output), exampleEntry);
        }
    }
#endif

} // namespace
} // namespace varnholt
