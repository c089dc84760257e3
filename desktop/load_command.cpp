/*
 * The File menu's load commands and the texts shown around a run. LoadCommand takes a path from
 * the host's file dialog or from a dropped file, may switch a numbering mode on for the run
 * through the scoped ModeOn, calls Conversion::readdatafile, and then shows either the
 * wrong-header box or the summary at a place offset from the window's corner at that moment. A
 * ConversionError from the run becomes a LoadError carrying the path, so errorBoxText can add
 * whereRunEnded's paragraph. The summary and left-out texts are built from a RunResult's counts,
 * and filterEntries splits a dialog's filter text into description and pattern pairs.
 */
#include "load_command.h"

#include <utility>

namespace varnholt {

namespace {

    /// The highest catalogue number the letter form writes (Z9999); a run
    /// that carries fewer writes five-digit stand-ins.
    constexpr std::uint32_t letterFormHighest = 339'999;

    /// "1 satellite" or "n satellites".
    std::string satellites(int count)
    {
        // 0 gives "0 satellites"; only 1 is singular.
        return std::to_string(count) + (count == 1 ? " satellite" : " satellites");
    }

    /// Switches a numbering mode on while it lives, and off again however it ends.
    class ModeOn {
    public:
        // Writes 1 on construction and 0 on destruction, also when an exception leaves the scope;
        // the mode's earlier value is not kept.
        explicit ModeOn(int &mode)
            : m_mode(mode)
        {
            m_mode = 1;
        }
        ~ModeOn() { m_mode = 0; }
        ModeOn(const ModeOn &) = delete;
        ModeOn &operator=(const ModeOn &) = delete;

    private:
        int &m_mode;
    };

} // namespace

std::vector<FilterEntry> filterEntries(std::string_view filter)
{
    std::vector<FilterEntry> entries;
    // Each pass takes a description and its patterns: "A|a|B" gives {A, a}, then "B" finds no bar
    // and gives {B, B}; a trailing "|" after a pair adds nothing. The views point into `filter`'s
    // storage and live only as long as it does.
    while (!filter.empty()) {
        const std::size_t bar = filter.find('|');
        const std::string_view description = filter.substr(0, bar);
        if (bar == std::string_view::npos) {
            entries.push_back({ description, description });
            break;
        }
        filter.remove_prefix(bar + 1);
        const std::size_t nextBar = filter.find('|');
        entries.push_back({ description, filter.substr(0, nextBar) });
        filter.remove_prefix(nextBar == std::string_view::npos ? filter.size() : nextBar + 1);
    }
    return entries;
}

// The other RunResult fields keep their defaults, so no left-out paragraphs appear.
std::string summaryMessage(int count, std::string_view outputName, int letterNumbers)
{
    RunResult result;
    result.count = count;
    result.outputName = outputName;
    result.letterNumbers = letterNumbers;
    return summaryMessage(result);
}

std::string summaryMessage(const RunResult &result)
{
    std::string text = "Conversion completed (";
    text += std::to_string(result.count);
    text += " satellites)\n\nFile saved as ";
    text += result.outputName;
    // The letter-form paragraph appears only for a positive count.
    if (result.letterNumbers > 0) {
        text += "\n\n";
        text += std::to_string(result.letterNumbers);
        text += result.letterNumbers == 1 ? " catalogue number" : " catalogue numbers";
        text += " above 99999 written in letter form (A0000 is 100000); a tracker that reads "
                "only digits needs \"Load with Five-Digit Numbers\".";
    }
    // A paragraph for each reason records were left out, when some were.
    const auto leftOut = [&text](int count, std::string_view reason) {
        text += "\n\n";
        text += satellites(count);
        text += " left out: ";
        text += reason;
        text += '.';
    };
    // The "catalogue " prefix turns leftOutReason's "numbers above ..." into "catalogue numbers
    // above ..."; the theory paragraph always comes after it.
    if (result.leftOut > 0)
        leftOut(result.leftOut, "catalogue " + leftOutReason(result));
    if (result.leftOutTheory > 0)
        leftOut(result.leftOutTheory, leftOutTheoryReason(result));
    // Two empty lines, then a 24-space indent before the closing prompt.
    text += "\n\n\n";
    text.append(24, ' ');
    text += "Click OK to SAVE and EXIT.";
    return text;
}

std::string leftOutReason(const RunResult &result)
{
    if (result.leftOut <= 0)
        return {};
    std::string text = "numbers above " + std::to_string(result.highestCarried);
    text += result.highestCarried >= letterFormHighest ? " have no TLE form ("
                                                       : " have no five-digit stand-in (";
    for (std::size_t k = 0; k < result.leftOutNumbers.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += result.leftOutNumbers[k];
    }
    // When more were left out than named, an ellipsis follows: 4 left out with 3 named gives "(a,
    // b, c, ...)", none named gives "(...)".
    if (static_cast<std::size_t>(result.leftOut) > result.leftOutNumbers.size())
        text += result.leftOutNumbers.empty() ? "..." : ", ...";
    text += ')';
    return text;
}

std::string leftOutTheoryReason(const RunResult &result)
{
    if (result.leftOutTheory <= 0)
        return {};
    return result.leftOutTheory == 1 ? "its mean elements are not SGP4"
                                     : "their mean elements are not SGP4";
}

// Copies the run's error whole, so message, line and written counts stay as the run threw them.
LoadError::LoadError(const ConversionError &error, std::string inputName)
    : ConversionError(error)
    , m_inputName(std::move(inputName))
{
}

std::string whereRunEnded(const ConversionError &error, std::string_view inputName)
{
    // A line of 0 or below means the error came from no input line.
    const bool onALine = error.line() > 0;
    std::string text = onALine ? "Line " + std::to_string(error.line()) + " of "
                               : std::string("While converting ");
    text += inputName;
    text += ".\n";
    const int written = error.written();
    // For example no line, 2 written and no output name gives "While converting x.\n2 satellites
    // were written to the output."
    if (written > 0) {
        text += satellites(written);
        if (onALine)
            text += " before it";
        text += written == 1 ? " was written to " : " were written to ";
        text += error.outputName().empty() ? std::string("the output") : error.outputName();
        text += '.';
    } else if (!error.outputName().empty()) {
        text += "Nothing was written to " + error.outputName() + '.';
    } else {
        text += "Nothing was written.";
    }
    return text;
}

// Fixed offsets from the window's frame corner.
Point summaryPlace(Point window) { return { window.x + 75, window.y + 65 }; }

Point wrongHeaderPlace(Point window) { return { window.x + 125, window.y + 100 }; }

LoadCommand::LoadCommand(Conversion &conversion, LoadCommandHost &host)
    : m_conversion(conversion)
    , m_host(host)
{
}

std::optional<RunResult> LoadCommand::loadCSVfile()
{
    // The host is offered the run's last source name as the name chosen last.
    return loadChosen(m_host.chooseFile(std::string(loadFilter), m_conversion.sourcefilename));
}

std::optional<RunResult> LoadCommand::loadAndRenumber()
{
    // The mode stays on until loadCSVfile returns or throws.
    const ModeOn renumbering(m_conversion.renumbermode);
    return loadCSVfile();
}

std::optional<RunResult> LoadCommand::loadWithFiveDigitNumbers()
{
    const ModeOn fiveDigits(m_conversion.fivedigitmode);
    return loadCSVfile();
}

std::optional<RunResult> LoadCommand::loadChosenFile(const std::string &path)
{
    return loadChosen(path);
}

std::optional<RunResult> LoadCommand::loadChosen(const std::optional<std::string> &chosen)
{
    // A cancelled dialog and an empty path both end in the notice, with no run.
    if (!chosen || chosen->empty()) {
        m_host.notice(std::string(noFileMessage));
        return std::nullopt;
    }
    return readdatafile(*chosen);
}

RunResult LoadCommand::readdatafile(const std::string &path)
{
    RunResult result;
    try {
        result = m_conversion.readdatafile({ .inputPath = path });
    } catch (const ConversionError &error) {
        // Only ConversionError is wrapped; any other exception passes on unchanged.
        throw LoadError(error, path);
    }
    // The window may have moved while the run went on: its place now counts.
    if (result.outcome == RunOutcome::WrongHeader)
        m_host.placedError(
            std::string(wrongHeaderMessage), wrongHeaderPlace(m_host.windowTopLeft()));
    else
        m_host.placedNotice(summaryMessage(result), summaryPlace(m_host.windowTopLeft()));
    // Returned once the modal box has been closed.
    return result;
}

} // namespace varnholt
