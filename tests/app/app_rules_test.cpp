// Rules of the Qt window that the desktop rules leave to the toolkit: the file
// dialog's filters and the lower case of the application title.

#include "application.h"
#include "load_command.h"
#include "window_host.h"

#include <QTest>

// Data-driven tests: each _data slot fills a table, and the matching slot runs once per row,
// reading it through QFETCH.
class AppRulesTest : public QObject {
    Q_OBJECT
private slots:
    void applicationTitleInEveryScript_data();
    void applicationTitleInEveryScript();
    void nameFilter_data();
    void nameFilter();
};

void AppRulesTest::applicationTitleInEveryScript_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<QString>("title");
    // The title is the file name without its extension, with its first character kept and the rest
    // lowered: "ConvTool.exe" gives "Convtool".
    QTest::newRow("plain letters") << "/opt/Tools/ConvTool.exe"
                                   << "Convtool";
    QTest::newRow("accented capitals lowered") << "/opt/VÄRNHOLT.bin"
                                               << "Värnholt";
    QTest::newRow("accented first character kept") << "/opt/ÉTOILE"
                                                   << "Étoile";
    QTest::newRow("Greek") << "/usr/bin/ΔΕΛΤΑ.x"
                           << "Δελτα";
}

void AppRulesTest::applicationTitleInEveryScript()
{
    QFETCH(QString, programPath);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFor(programPath), title);
}

void AppRulesTest::nameFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    // Each "description|patterns" entry becomes the description followed by its ';'-separated
    // patterns in brackets, separated by spaces: "All files|*" gives "All files (*)".
    QTest::newRow("load command's filter")
        << QString::fromLatin1(
               varnholt::loadFilter.data(), static_cast<qsizetype>(varnholt::loadFilter.size()))
        << QStringList { "CSV satellite data (*.csv, *.txt) (*.csv *.txt)",
               "JSON satellite data (*.json) (*.json)", "XML satellite data (*.xml) (*.xml)",
               "KVN satellite data (*.kvn) (*.kvn)",
               "TLE files (*.tle, *.3le, *.txt) (*.tle *.3le *.txt)", "All files (*.*) (*)" };
    QTest::newRow("one pattern") << "All files|*" << QStringList { "All files (*)" };
    // A filter without a bar is passed on unchanged.
    QTest::newRow("no bar") << "Text (*.txt)" << QStringList { "Text (*.txt)" };
    // Only the pattern "*.*" on its own becomes "*"; "*.*x" stays as written.
    QTest::newRow("all-files pattern among others")
        << "Data|*.dat;*.*;*.*x" << QStringList { "Data (*.dat * *.*x)" };
}

void AppRulesTest::nameFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    // The filter goes in as a std::string and comes out as the list of filters that QFileDialog
    // takes.
    QCOMPARE(qtNameFilters(filter.toStdString()), qtFilters);
}

// QTEST_APPLESS_MAIN creates no QApplication, so these slots must not build widgets.
QTEST_APPLESS_MAIN(AppRulesTest)
#include "app_rules_test.moc"
