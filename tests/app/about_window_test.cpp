// The About window: look, content layout, placement and lifetime.

#include "Unit1.h"
#include "about_window.h"
#include "gui_test_support.h"
#include "version.h"

#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>

namespace {

// Collects the form's direct children that are windows titled "About this program", in the order
// of the form's child list; openAbout takes the last one as the window just opened.
QList<QWidget *> aboutWindows(const TMainForm &form)
{
    QList<QWidget *> windows;
    for (QWidget *child : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->windowTitle() == QStringLiteral("About this program"))
            windows.append(child);
    }
    return windows;
}

// Counts the About windows, triggers the menu action, then waits for exactly one more and for it
// to be exposed. It returns nullptr on either timeout, so every caller QVERIFYs the result; a
// trigger that only reshows an existing window also counts as a timeout here.
QWidget *openAbout(TMainForm &form)
{
    const qsizetype before = aboutWindows(form).size();
    form.About->trigger();
    if (!QTest::qWaitFor([&] { return aboutWindows(form).size() == before + 1; }))
        return nullptr;
    QWidget *about = aboutWindows(form).last();
    if (!QTest::qWaitForWindowExposed(about))
        return nullptr;
    return about;
}

} // namespace

// Each test starts from a new main form built in init and deleted in cleanup, so About windows
// never carry over from one test to the next.
class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowProperties();
    void contentItems_data();
    void contentItems();
    void fontsAndTexts();
    void textsInsideTheirBoxes();
    void readmeRow_data();
    void readmeRow();
    void centredOnMainWindow_data();
    void centredOnMainWindow();
    void twoWindowsAtTheSamePlace();
    void closingHides();

private:
    TMainForm *m_form = nullptr;
};

void AboutWindowTest::init()
{
    m_form = new TMainForm;
    m_form->move(100, 100);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // 383 by 275 at (100, 100) is the frame that the "design size" row of centredOnMainWindow and
    // the placement in twoWindowsAtTheSamePlace assume.
    QTRY_COMPARE(m_form->frameGeometry(), QRect(100, 100, 383, 275));
}

void AboutWindowTest::cleanup()
{
    // The About windows are children of the form, so Qt deletes them along with it.
    delete m_form;
    m_form = nullptr;
}

void AboutWindowTest::windowProperties()
{
    QWidget *about = openAbout(*m_form);
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About this program"));
    QCOMPARE(about->parentWidget(), m_form);
    QTRY_COMPARE(about->frameGeometry().size(), QSize(400, 286));
    QCOMPARE(about->palette().color(QPalette::Window), QColor(0xDF, 0xDF, 0xDF));
    QVERIFY(about->autoFillBackground());

    const Qt::WindowFlags flags = about->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QVERIFY(!about->isModal());
    // Without this attribute, closing only hides the window; closingHides checks that.
    QVERIFY(!about->testAttribute(Qt::WA_DeleteOnClose));
    QTRY_COMPARE(QApplication::activeWindow(), about);
}

void AboutWindowTest::contentItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size"); // empty: sized to its text
    // The frame starts 2 pixels above the client area; rows two to six step down 20 pixels each
    // from y 40.
    QTest::newRow("frame rectangle") << "frame" << QPoint(0, -2) << QSize(384, 246);
    QTest::newRow("icon") << "icon" << QPoint(40, 46) << QSize(105, 105);
    QTest::newRow("title") << "title" << QPoint(90, 2) << QSize();
    QTest::newRow("version") << "row2" << QPoint(120, 40) << QSize();
    QTest::newRow("date") << "row3" << QPoint(120, 60) << QSize();
    QTest::newRow("author") << "row4" << QPoint(120, 80) << QSize();
    QTest::newRow("README folder") << "row5" << QPoint(120, 100) << QSize();
    QTest::newRow("credits") << "row6" << QPoint(120, 120) << QSize();
    QTest::newRow("description") << "description" << QPoint(20, 138) << QSize(340, 86);
}

void AboutWindowTest::contentItems()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QWidget *about = openAbout(*m_form);
    QVERIFY(about);
    auto *item = about->findChild<QWidget *>(name);
    QVERIFY(item);
    QVERIFY(item->isVisible());
    QCOMPARE(item->pos(), topLeft);
    if (size.isValid()) {
        QCOMPARE(item->size(), size);
    } else {
        auto *label = qobject_cast<QLabel *>(item);
        QVERIFY(label);
        QCOMPARE(label->size(), label->sizeHint());
    }

    // Built in table order: each item lies above the ones before it.
    const QObjectList order = about->children();
    static const QStringList names { "frame", "icon", "title", "row2", "row3", "row4", "row5",
        "row6", "description" };
    const qsizetype index = names.indexOf(name);
    if (index > 0)
        QVERIFY(order.indexOf(about->findChild<QWidget *>(names[index - 1])) < order.indexOf(item));
}

void AboutWindowTest::fontsAndTexts()
{
    QWidget *about = openAbout(*m_form);
    QVERIFY(about);
    // The font that draws: Arial, or the metric-compatible Liberation Sans that
    // stands for it where Arial is not installed.
    const QStringList arial { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") };
    // QFontInfo reports the family that was actually resolved, not the one requested, so a
    // substitute shows up here.
    QVERIFY2(arial.contains(QFontInfo(about->font()).family()),
        qPrintable(QFontInfo(about->font()).family()));
    QCOMPARE(QFontInfo(about->font()).pointSize(), 11);

    auto *title = about->findChild<QLabel *>("title");
    QCOMPARE(title->text(), QStringLiteral("Varnholt"));
    const QFontInfo titleFont(title->font());
    QVERIFY2(arial.contains(titleFont.family()), qPrintable(titleFont.family()));
    QCOMPARE(titleFont.pointSize(), 14);
    QVERIFY(titleFont.bold());
    QVERIFY(titleFont.underline());

    QCOMPARE(about->findChild<QLabel *>("row2")->text(),
        QStringLiteral("version ") + QString::fromUtf8(varnholt::programVersion));
    QCOMPARE(about->findChild<QLabel *>("row3")->text(), QStringLiteral("October 1, 2025"));
    // The README's folder, shortened in the middle where it would come near the frame.
    auto *readme = about->findChild<QLabel *>("row5");
    QVERIFY(readme->text().startsWith(QStringLiteral("README: /")));
    QVERIFY(readme->text().endsWith(QStringLiteral("/varnholt")));
    // A tooltip with the full folder is required only when the row shows a shortened text.
    if (readme->text() != QStringLiteral("README: " VARNHOLT_INSTALL_DOCDIR))
        QCOMPARE(readme->toolTip(), QStringLiteral(VARNHOLT_INSTALL_DOCDIR));
    // Every row ends inside the frame rectangle, whose right side is 2 pixels wide.
    for (const char *row : { "title", "row2", "row3", "row4", "row5", "row6" })
        QVERIFY2(about->findChild<QLabel *>(row)->geometry().right() < 384 - 2, row);
    // Rows four to six must be non-empty and 11 point, and only row6 is italic.
    for (const char *row : { "row4", "row5", "row6" }) {
        auto *label = about->findChild<QLabel *>(row);
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(label->font().pointSize(), 11);
        QCOMPARE(label->font().italic(), qstrcmp(row, "row6") == 0);
    }

    auto *icon = about->findChild<QLabel *>("icon");
    // A 64 by 64 pixmap in a 105 by 105 label: unscaled and kept in the top left corner.
    QCOMPARE(icon->pixmap().size(), QSize(64, 64));
    QVERIFY(!icon->hasScaledContents());
    QCOMPARE(icon->alignment(), Qt::AlignLeft | Qt::AlignTop);

    auto *description = about->findChild<QLabel *>("description");
    QCOMPARE(description->text(),
        QStringLiteral("\nVarnholt is a utility for converting a list of satellite element "
                       "sets in CSV format into the older 2-line element sets as required by "
                       "ORBITRON satellite tracking software inter alia.\n\n"));
    QVERIFY(description->wordWrap());
    // Equal minimum and maximum make the size fixed, which is why resizing the window below leaves
    // it at 340 by 86.
    QCOMPARE(description->minimumSize(), description->maximumSize());

    // Smaller than its content: the content is cut, no scroll bar appears.
    about->resize(150, 100);
    QTRY_COMPARE(about->size(), QSize(150, 100));
    QVERIFY(about->findChildren<QAbstractScrollArea *>().isEmpty());
    QCOMPARE(description->size(), QSize(340, 86));
}

/// The lowest row of `widget` that its drawing inks, when it is `height` pixels high.
int lowestInkedRow(QWidget *widget, int height)
{
    // The designed size is restored with setFixedSize, which also fixes it as minimum and maximum,
    // so later checks of the size still see 340 by 86. The scan runs upward from the bottom row
    // and returns the first row with any pixel unlike the corner; it returns -1 when the whole
    // image has the corner's colour.
    const QSize designed = widget->size();
    widget->setFixedHeight(height);
    const QImage image = widget->grab().toImage();
    widget->setFixedSize(designed);
    // The bottom right corner is background: nothing is drawn there.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                return y;
        }
    }
    return -1;
}

void AboutWindowTest::textsInsideTheirBoxes()
{
    QWidget *about = openAbout(*m_form);
    QVERIFY(about);
    // Drawn in a box twice as high, the description inks nothing below its
    // own box: its last line keeps its descenders ("tracking").
    auto *description = about->findChild<QLabel *>("description");
    // The box is 172 pixels high. A result from 60 to 85 means ink stops inside the 86-pixel box
    // while the text still reaches well down into it.
    const int lowest = lowestInkedRow(description, 2 * 86);
    QVERIFY2(lowest >= 60 && lowest < 86, qPrintable(QString::number(lowest)));
    QCOMPARE(description->size(), QSize(340, 86));

    // Row 5 as its label draws it ends a blank's width (4 pixels) before the
    // frame rectangle's inner edge at 382: "/usr/local/share/doc/varnholt" is
    // shortened in the middle, as under Windows.
    auto *readme = about->findChild<QLabel *>("row5");
    const int width = readme->fontMetrics().horizontalAdvance(readme->text());
    // Measured from the row's left edge at 120, the text must end by 378.
    QVERIFY2(120 + width <= 382 - 4, qPrintable(readme->text() + ' ' + QString::number(width)));
    QVERIFY(readme->geometry().right() < 382 - 4);
}

void AboutWindowTest::readmeRow_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("/usr") << "/usr/share/doc/varnholt" << false;
    QTest::newRow("/usr/local") << "/usr/local/share/doc/varnholt" << true;
    QTest::newRow("long prefix") << "/opt/satellite-tools/varnholt-2.10/share/doc/varnholt" << true;
}

void AboutWindowTest::readmeRow()
{
    QFETCH(QString, folder);
    QFETCH(bool, shortened);
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 11));
    // 258 pixels: the frame's 384 less its 2-pixel right side, a 4-pixel blank and the row's left
    // edge at 120.
    const int room = 384 - 2 - 4 - 120;

    const QString row = ::readmeRow(folder, metrics, room);

    QVERIFY(metrics.horizontalAdvance(row) <= room);
    if (shortened) {
        // A shortened row keeps the folder's first five characters ("/usr/" or "/opt/"), its last
        // component and an ellipsis (U+2026) between them; "/usr/share/doc/varnholt" already fits
        // in 258 pixels.
        QVERIFY(row.startsWith(QStringLiteral("README: ") + folder.left(5)));
        QVERIFY(row.endsWith(QStringLiteral("/varnholt")));
        QVERIFY(row.contains(QChar(0x2026)));
    } else {
        QCOMPARE(row, QStringLiteral("README: ") + folder);
    }
}

void AboutWindowTest::centredOnMainWindow_data()
{
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QPoint>("topLeft");
    // Centred: 100 + (383 − 400) / 2 = 91.5 and 100 + (275 − 286) / 2 = 94.5, expected as 92 and
    // 95. Near the corner the same sums go negative, and the expected place is (0, 0). Resized:
    // 200 + 400 / 2 = 400 and 150 + 314 / 2 = 307.
    QTest::newRow("design size") << QRect(100, 100, 383, 275) << QPoint(92, 95);
    QTest::newRow("near the corner") << QRect(3, 2, 383, 275) << QPoint(0, 0);
    QTest::newRow("resized") << QRect(200, 150, 800, 600) << QPoint(400, 307);
}

void AboutWindowTest::centredOnMainWindow()
{
    QFETCH(QRect, mainFrame);
    QFETCH(QPoint, topLeft);
    // The form's frame margins are measured now so that the client size set below gives exactly
    // `mainFrame` as the frame.
    const QMargins frame = { m_form->geometry().left() - m_form->frameGeometry().left(),
        m_form->geometry().top() - m_form->frameGeometry().top(),
        m_form->frameGeometry().right() - m_form->geometry().right(),
        m_form->frameGeometry().bottom() - m_form->geometry().bottom() };
    m_form->move(mainFrame.topLeft());
    m_form->resize(mainFrame.size().shrunkBy(frame));
    QTRY_COMPARE(m_form->frameGeometry(), mainFrame);

    QWidget *about = openAbout(*m_form);
    QVERIFY(about);
    QTRY_COMPARE(about->frameGeometry(), QRect(topLeft, QSize(400, 286)));
}

void AboutWindowTest::twoWindowsAtTheSamePlace()
{
    QWidget *first = openAbout(*m_form);
    QWidget *second = openAbout(*m_form);
    QVERIFY(first && second && first != second);
    // The second window is centred on the same main frame as the first, so the two overlap
    // exactly, and the newer one gets focus.
    QTRY_COMPARE(second->frameGeometry(), QRect(92, 95, 400, 286));
    QCOMPARE(first->frameGeometry(), second->frameGeometry());
    QTRY_COMPARE(QApplication::activeWindow(), second);
}

void AboutWindowTest::closingHides()
{
    QPointer<QWidget> first = openAbout(*m_form);
    QVERIFY(first);
    first->close();
    // Flushing deferred deletions would delete the window if close scheduled it; the QPointer
    // would then become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QVERIFY(first->isHidden());

    QWidget *second = openAbout(*m_form);
    // openAbout returns only a newly created window, so the hidden one is not reused, yet it stays
    // a child of the form and is still counted.
    QVERIFY(second && second != first);
    QVERIFY(first->isHidden());
    QCOMPARE(aboutWindows(*m_form).size(), 2);
}

VARNHOLT_GUI_TEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
