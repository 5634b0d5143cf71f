// A roaster whose device, control and range lists are as long as the
// settings admit builds at once, and its roasting window still fits the
// screen, every indicator and button within reach.

#include "acquisition/RangeTimer.h"
#include "acquisition/RoasterSettings.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStringList>

namespace {

// The writer below and the Roaster in each test share this key; with two different ones the
// roaster would find none of the lists.
const QString Key = QStringLiteral("0123456789abcdef0123456789abcdef");
// Taken from the settings class, so the written lists and the expected counts move together when
// the cap changes.
constexpr int Length = RoasterSettings::MaximumArraySize;

// The prefix keeps the three lists apart: entry 7 is "d7" as a device, "c7" as a control and "r7"
// as a range.
QString entryKey(const char* prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
}

QStringList entryKeys(const char* prefix)
{
    QStringList keys;
    for (int i = 0; i < Length; ++i) {
        keys.append(entryKey(prefix, i));
    }
    return keys;
}

// Phidget22 temperature channels (the test has no library, so they stay
// silent), buttons, and ranges that each name the one before as partner.
void writeRoasterAtTheCaps()
{
    // These lists only name the entries. Their contents go into groups under the same keys in the
    // loop below, so both sides must take their keys from entryKey.
    RoasterSettings::writeKeyList(QLatin1String(RoasterSettings::MachineListArray), {Key});
    RoasterSettings::writeKeyList(RoasterSettings::deviceListPath(Key), entryKeys("d"));
    RoasterSettings::writeKeyList(RoasterSettings::controlListPath(Key), entryKeys("c"));
    RoasterSettings::writeKeyList(RoasterSettings::rangeListPath(Key), entryKeys("r"));
    QSettings settings;
    for (int i = 0; i < Length; ++i) {
        // QSettings nests groups, so each one is ended before the next begins; otherwise the
        // control's path would land inside the device's.
        settings.beginGroup(RoasterSettings::deviceGroup(Key, entryKey("d", i)));
        settings.setValue("driver", "Phidget22Temperature");
        settings.setValue("name", QStringLiteral("Probe %1").arg(i));
        settings.setValue("serialNumber", "600001");
        settings.setValue("channelIndex", QString::number(i));
        settings.endGroup();
        settings.beginGroup(RoasterSettings::controlGroup(Key, entryKey("c", i)));
        settings.setValue("controlType", "Button");
        settings.setValue("text", QStringLiteral("Mark %1").arg(i));
        settings.setValue("note", QStringLiteral("Mark %1").arg(i));
        settings.endGroup();
        settings.beginGroup(RoasterSettings::rangeGroup(Key, entryKey("r", i)));
        settings.setValue("name", QStringLiteral("Range %1").arg(i));
        settings.setValue("channel", "Probe 0");
        settings.setValue("showModifiedPercent", true);
        // Adding Length before the modulo keeps the index from going negative: r0 gets the last
        // range as partner, r1 gets r0. The partners thus form a closed ring with no range to
        // start from.
        settings.setValue("mpRange", entryKey("r", (i + Length - 1) % Length));
        settings.endGroup();
    }
}

} // namespace

class RoasterLongListsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void buildsAtOnce();
    void windowFitsTheScreen();
};

// Qt Test calls this before each test function, so neither test depends on what the other left in
// the settings.
void RoasterLongListsTest::init()
{
    IsolatedSettings::clear();
    writeRoasterAtTheCaps();
}

void RoasterLongListsTest::buildsAtOnce()
{
    QElapsedTimer elapsed;
    // Started before the constructor, so the reading of the settings is timed along with the
    // building.
    elapsed.start();
    Roaster roaster(Key);
    // Generous: it guards the minutes that reading the store afresh for
    // every entry took; how long it takes is a benchmark's figure.
    QVERIFY2(elapsed.elapsed() < 20000, qPrintable(QString::number(elapsed.elapsed())));

    QCOMPARE(roaster.devices().size(), Length);
    // The timer indicator and Start and End Batch come first.
    QCOMPARE(roaster.indicators()->size(), 1 + Length);
    QCOMPARE(roaster.controls()->size(), 2 + Length);
    QCOMPARE(roaster.ranges()->size(), Length);
    // Names count from 0, hence Length - 1. Finding that name on the last range shows that the
    // list was built to its end and in order.
    QVERIFY(
        roaster.ranges()->last()->text().startsWith(QStringLiteral("Range %1: ").arg(Length - 1)));
}

void RoasterLongListsTest::windowFitsTheScreen()
{
    auto* roaster = new Roaster(Key);
    // The pointer turns null when the window is destroyed, which the last line of the test waits
    // for.
    QPointer<RoastingWindow> window = new RoastingWindow(roaster);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect screen = window->screen()->availableGeometry();
    // The minimum size hint is the least room the layout asks for. If the long rows did not
    // scroll, it would grow with Length and pass the screen's edge.
    QVERIFY2(window->minimumSizeHint().width() <= screen.width(),
             qPrintable(QString::number(window->minimumSizeHint().width())));
    QVERIFY2(window->minimumSizeHint().height() <= screen.height(),
             qPrintable(QString::number(window->minimumSizeHint().height())));
    QVERIFY(window->width() <= screen.width());

    // The last button and the last indicator scroll into view, at their
    // own size.
    QAbstractButton* lastButton = nullptr;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == QStringLiteral("Mark %1").arg(Length - 1)) {
            lastButton = button;
        }
    }
    QVERIFY(lastButton);
    QSplitter* indicators = nullptr;
    for (QSplitter* splitter : window->findChildren<QSplitter*>()) {
        // The row holds the timer, one indicator per device and a placeholder at either end. With
        // 10 devices that is 13 widgets: the last indicator at index 11, which is Length + 1, and
        // the closing placeholder at 12.
        if (splitter->orientation() == Qt::Horizontal && splitter->count() == Length + 3) {
            indicators = splitter;
        }
    }
    QVERIFY(indicators);
    QWidget* lastIndicator = indicators->widget(Length + 1);
    for (QWidget* shown : {static_cast<QWidget*>(lastButton), lastIndicator}) {
        QScrollArea* area = nullptr;
        // Climbs from the widget to the nearest enclosing scroll area and ends with null if there
        // is none.
        for (QWidget* parent = shown->parentWidget(); parent && !area;
             parent = parent->parentWidget()) {
            area = qobject_cast<QScrollArea*>(parent);
        }
        QVERIFY(area);
        QVERIFY(area->horizontalScrollBar()->isVisible());
        area->ensureWidgetVisible(shown, 0, 0);
        // Position in the viewport's coordinates after scrolling; the whole rectangle has to lie
        // inside, not just a corner of it.
        const QRect inViewport(shown->mapTo(area->viewport(), QPoint()), shown->size());
        QVERIFY2(area->viewport()->rect().contains(inViewport),
                 qPrintable(QStringLiteral("%1 in %2")
                                .arg(QString::number(inViewport.x()),
                                     QString::number(area->viewport()->width()))));
        // Rules out a row that fits because its widgets were squeezed below what they need.
        QVERIFY(shown->width() >= shown->minimumSizeHint().width());
        QVERIFY(shown->height() >= shown->minimumSizeHint().height());
    }
    window->close();
    QTRY_VERIFY(!window);
}

MARVOK_TEST_MAIN(RoasterLongListsTest)
#include "tst_roasterlonglists.moc"
