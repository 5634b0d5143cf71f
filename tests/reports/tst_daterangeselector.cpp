/*
 * Checks how a date range selector turns an entry of its combo box, a direct call or a date set in
 * its popup into a start and an end date, and which signals it sends on the way. Most tests fix
 * the current day with setTodaySource(), so their results do not depend on the clock. SignalLog
 * joins the three signals in one list, which makes their order comparable, and shownPopup() finds
 * the popup among the application's windows. Each test makes its own selector, and those that show
 * the popup hide it again at the end.
 */
#include "reports/DateRangePopup.h"
#include "reports/DateRangeSelector.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <memory>

namespace {

// The selector's signals in the order they came, with their dates.
class SignalLog : public QObject
{
public:
    // The log is the context object of the connections, so they end with it. Tests create it only
    // after the selector has been set up, which keeps the signals of the preparation out of the
    // list.
    explicit SignalLog(DateRangeSelector* selector)
    {
        connect(selector, &DateRangeSelector::startDateChanged, this,
                [this](QDate d) { entries.append("start " + d.toString(Qt::ISODate)); });
        connect(selector, &DateRangeSelector::endDateChanged, this,
                [this](QDate d) { entries.append("end " + d.toString(Qt::ISODate)); });
        // The entry carries no dates; its place in the list shows that it follows the changes of
        // the single dates.
        connect(selector, &DateRangeSelector::dateRangeChanged, this,
                [this] { entries.append("range"); });
    }
    QStringList entries;
};

// The popup window the selector shows, found among the top-level widgets
// since it is no child of the selector; null while none is shown.
DateRangePopup* shownPopup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A popup that was hidden may still exist as a top-level widget, so the type alone is not
        // enough.
        if (auto* popup = qobject_cast<DateRangePopup*>(widget); popup && popup->isVisible()) {
            return popup;
        }
    }
    return nullptr;
}

} // namespace

class DateRangeSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void startsOnToday();
    void namedRanges_data();
    void namedRanges();
    void separatorsAndCustomAreNoRanges();
    void signalOrder();
    void popupOnLifetimeSetsTodayAndShowsTheRange();
    void popupCalendarsChangeOneDateEach();
    void popupStaysOnScreen_data();
    void popupStaysOnScreen();
};

void DateRangeSelectorTest::startsOnToday()
{
    // Today is read from the clock the selector reads, before and after
    // it is made; when midnight passed in between, once more.
    std::unique_ptr<DateRangeSelector> selector;
    QDate today;
    // Both readings must agree for the day to count. If the first is 9 March and the second 10
    // March, today stays invalid and a new selector is made. A second try is enough, as midnight
    // will not pass twice in so short a time.
    for (int tries = 0; tries < 2 && !today.isValid(); ++tries) {
        const QDate before = QDate::currentDate();
        selector = std::make_unique<DateRangeSelector>();
        today = QDate::currentDate() == before ? before : QDate();
    }
    QVERIFY(today.isValid());
    QCOMPARE(selector->findChild<QComboBox*>()->currentText(), QStringLiteral("Today"));
    QCOMPARE(selector->startDate(), today);
    QCOMPARE(selector->endDate(), today);
    // Separators count as entries too, so the valid indexes run from 0 to 21. The tests below use
    // these positions as fixed numbers.
    QCOMPARE(selector->findChild<QComboBox*>()->count(), 22);
}

// The index is the position in the combo box. Weeks run from Sunday to Saturday, and "last N days"
// includes today: 7 days up to 9 March start on 9 - 6 = 3 March. This week, month, quarter and
// year run to their last day, even when that is after today.
void DateRangeSelectorTest::namedRanges_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");

    const QDate sunday(2024, 3, 3);
    const QDate saturday(2024, 3, 9);
    QTest::newRow("today") << saturday << 0 << saturday << saturday;
    QTest::newRow("yesterday at year start")
        << QDate(2024, 1, 1) << 1 << QDate(2023, 12, 31) << QDate(2023, 12, 31);
    QTest::newRow("this week on a sunday") << sunday << 3 << sunday << QDate(2024, 3, 9);
    QTest::newRow("this week on a saturday") << saturday << 3 << sunday << saturday;
    QTest::newRow("last week") << QDate(2024, 3, 6) << 4 << QDate(2024, 2, 25) << QDate(2024, 3, 2);
    QTest::newRow("last 7 days") << saturday << 5 << QDate(2024, 3, 3) << saturday;
    QTest::newRow("this month in a leap february")
        << QDate(2024, 2, 10) << 7 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("this month in december")
        << QDate(2023, 12, 31) << 7 << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    QTest::newRow("last month in january")
        << QDate(2024, 1, 15) << 8 << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    QTest::newRow("last month on a leap day")
        << QDate(2024, 2, 29) << 8 << QDate(2024, 1, 1) << QDate(2024, 1, 31);
    // A month back from 31 March would be 31 February, which does not exist; the range still has
    // to be the whole of February.
    QTest::newRow("last month in march of a leap year")
        << QDate(2024, 3, 31) << 8 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("last 28 days") << QDate(2024, 3, 1) << 9 << QDate(2024, 2, 3)
                                  << QDate(2024, 3, 1);
    QTest::newRow("last 30 days") << QDate(2024, 3, 1) << 10 << QDate(2024, 2, 1)
                                  << QDate(2024, 3, 1);
    QTest::newRow("this quarter") << QDate(2024, 5, 31) << 12 << QDate(2024, 4, 1)
                                  << QDate(2024, 6, 30);
    QTest::newRow("last quarter in february")
        << QDate(2024, 2, 29) << 13 << QDate(2023, 10, 1) << QDate(2023, 12, 31);
    QTest::newRow("last quarter in december")
        << QDate(2024, 12, 31) << 13 << QDate(2024, 7, 1) << QDate(2024, 9, 30);
    // 31 March is day 91 of the leap year 2024, and 89 days earlier is day 2, 2 January.
    QTest::newRow("last 90 days") << QDate(2024, 3, 31) << 14 << QDate(2024, 1, 2)
                                  << QDate(2024, 3, 31);
    QTest::newRow("this year") << QDate(2024, 1, 1) << 16 << QDate(2024, 1, 1)
                               << QDate(2024, 12, 31);
    QTest::newRow("last year") << QDate(2024, 1, 1) << 17 << QDate(2023, 1, 1)
                               << QDate(2023, 12, 31);
    QTest::newRow("last 365 days across a leap day")
        << QDate(2024, 12, 31) << 18 << QDate(2024, 1, 2) << QDate(2024, 12, 31);
    // Lifetime has no limits and gives two invalid dates, which QCOMPARE treats as equal to the
    // default QDate().
    QTest::newRow("lifetime") << saturday << 20 << QDate() << QDate();
}

void DateRangeSelectorTest::namedRanges()
{
    QFETCH(QDate, today);
    QFETCH(int, index);
    QFETCH(QDate, start);
    QFETCH(QDate, end);

    DateRangeSelector selector;
    // The day has to be set before the range is chosen, since the dates are worked out from it at
    // that moment.
    selector.setTodaySource([today] { return today; });
    selector.setNamedRange(index);
    QCOMPARE(selector.startDate(), start);
    QCOMPARE(selector.endDate(), end);
    // Choosing it in the combo box is the same as the slot.
    DateRangeSelector chosen;
    chosen.setTodaySource([today] { return today; });
    // Setting a combo box to the index it already has sends no signal. A new selector stands on 0,
    // so for that row it has to move to 1 first; otherwise it would keep the real date instead of
    // the given one.
    chosen.findChild<QComboBox*>()->setCurrentIndex(index == 0 ? 1 : 0);
    chosen.findChild<QComboBox*>()->setCurrentIndex(index);
    QCOMPARE(chosen.startDate(), start);
    QCOMPARE(chosen.endDate(), end);
}

void DateRangeSelectorTest::separatorsAndCustomAreNoRanges()
{
    // The first five lie between the groups of ranges, 21 is the last entry, and 22 and -1 are
    // outside the list.
    for (int index : {2, 6, 11, 15, 19, 21, 22, -1}) {
        // A date that no range would give for this day, so a write to start in spite of the false
        // result would be noticed.
        QDate start(2000, 1, 1);
        QDate end(2000, 1, 1);
        QVERIFY(!DateRangeSelector::namedRange(index, QDate(2024, 3, 9), &start, &end));
        QCOMPARE(start, QDate(2000, 1, 1));
    }
    DateRangeSelector selector;
    SignalLog log(&selector);
    selector.setNamedRange(2);
    QVERIFY(log.entries.isEmpty());
}

void DateRangeSelectorTest::signalOrder()
{
    DateRangeSelector selector;
    selector.setTodaySource([] { return QDate(2024, 3, 9); });
    // Puts the selector on 9 March before the log listens, so that the repeated call below changes
    // nothing and has to stay silent.
    selector.setNamedRange(0);
    SignalLog log(&selector);

    selector.setNamedRange(0);
    QCOMPARE(log.entries, QStringList());

    selector.setNamedRange(5);
    // The end stays on 9 March, so only the start is reported, followed by a single signal for the
    // range.
    QCOMPARE(log.entries, (QStringList{"start 2024-03-03", "range"}));
    log.entries.clear();
    selector.setNamedRange(9);
    // 28 days including 9 March start 27 days earlier, on 11 February, as 2024 has a 29 February.
    QCOMPARE(log.entries, (QStringList{"start 2024-02-11", "range"}));
    log.entries.clear();
    selector.setNamedRange(1);
    QCOMPARE(log.entries, (QStringList{"start 2024-03-08", "end 2024-03-08", "range"}));
    log.entries.clear();
    selector.setNamedRange(20);
    // An invalid date turns into empty text, which leaves just the word and its space.
    QCOMPARE(log.entries, (QStringList{"start ", "end ", "range"}));
    log.entries.clear();
    selector.setNamedRange(20);
    QCOMPARE(log.entries, QStringList());

    selector.setEndDate(QDate(2024, 1, 1));
    QCOMPARE(log.entries, (QStringList{"end 2024-01-01", "range"}));
    log.entries.clear();
    // The log is not cleared after this repeated call, so a signal from it would show up in the
    // comparison below.
    selector.setEndDate(QDate(2024, 1, 1));
    // A start after the end is taken as it is.
    selector.setRange(QDate(2024, 2, 1), QDate(2024, 1, 1));
    QCOMPARE(log.entries, (QStringList{"start 2024-02-01", "range"}));
    QCOMPARE(selector.property("startDate").toDate(), QDate(2024, 2, 1));
}

// Lifetime has no dates for the popup to show, so opening it sets both to today and reports the
// change. With a range already set, opening it must leave the dates alone and send nothing.
void DateRangeSelectorTest::popupOnLifetimeSetsTodayAndShowsTheRange()
{
    DateRangeSelector selector;
    selector.setTodaySource([] { return QDate(2024, 3, 9); });
    selector.setNamedRange(20);
    selector.show();
    SignalLog log(&selector);
    auto* popup = selector.findChild<DateRangePopup*>();
    QVERIFY(!popup); // a window of its own, not a child
    selector.setPopupVisibility(true);
    QCOMPARE(log.entries, (QStringList{"start 2024-03-09", "end 2024-03-09", "range"}));

    log.entries.clear();
    selector.setPopupVisibility(false);
    selector.setRange(QDate(2024, 1, 2), QDate(2024, 1, 5));
    // setRange() has just sent signals of its own; they are dropped so that the next check sees
    // only what the toggle does.
    log.entries.clear();
    selector.togglePopupVisibility();
    QCOMPARE(log.entries, QStringList());
    DateRangePopup* shown = shownPopup();
    QVERIFY(shown);
    QCOMPARE(shown->startDate(), QDate(2024, 1, 2));
    QCOMPARE(shown->endDate(), QDate(2024, 1, 5));
    selector.togglePopupVisibility();
    // The pointer is used after the popup has closed, so this test relies on the popup being
    // hidden and not deleted.
    QVERIFY(!shown->isVisible());
}

void DateRangeSelectorTest::popupCalendarsChangeOneDateEach()
{
    DateRangeSelector selector;
    selector.setRange(QDate(2024, 1, 2), QDate(2024, 1, 5));
    selector.setPopupVisibility(true);
    DateRangePopup* popup = shownPopup();
    QVERIFY(popup);
    SignalLog log(&selector);
    QSignalSpy popupStart(popup, &DateRangePopup::startDateChanged);
    // Stands for a date picked in the popup's calendar. The second call with the same date must
    // send nothing, or each repeat would reach the selector as a change.
    popup->setStartDate(QDate(2024, 1, 3));
    QCOMPARE(popupStart.count(), 1);
    popup->setStartDate(QDate(2024, 1, 3));
    QCOMPARE(popupStart.count(), 1);
    popup->setEndDate(QDate(2024, 1, 9));
    // The two dates are set one after the other, so each brings its own range signal, unlike
    // setNamedRange(), which sends one for both.
    QCOMPARE(log.entries, (QStringList{"start 2024-01-03", "range", "end 2024-01-09", "range"}));
    // The combo box does not follow dates set by hand: it still stands on the first entry while
    // the range is 3 to 9 January.
    QCOMPARE(selector.findChild<QComboBox*>()->currentIndex(), 0);
    selector.setPopupVisibility(false);
}

void DateRangeSelectorTest::popupStaysOnScreen_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("top left") << false << false;
    QTest::newRow("right edge") << true << false;
    QTest::newRow("bottom edge") << false << true;
}

void DateRangeSelectorTest::popupStaysOnScreen()
{
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    DateRangeSelector selector;
    // Without a frame the place moved to is that of the widget itself, with no title bar to allow
    // for.
    selector.setWindowFlag(Qt::FramelessWindowHint);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    // QRect::right() is the last column inside, hence the + 1: on a screen with columns 0 to 799,
    // a selector 200 wide goes to 799 - 200 + 1 = 600 and ends exactly at the edge.
    selector.move(right ? available.right() - selector.width() + 1 : available.left(),
                  bottom ? available.bottom() - selector.height() + 1 : available.top());
    // Lets pending events of the move run before the popup is shown, as its place depends on where
    // the selector is.
    QTest::qWait(0);
    selector.setPopupVisibility(true);
    DateRangePopup* popup = shownPopup();
    QVERIFY(popup);
    // The offscreen platform adds a small frame offset to the place moved
    // to, so the checks leave room for it.
    const QRect placed = popup->geometry();
    const QRect on = QRect(selector.mapToGlobal(QPoint(0, 0)), selector.size());
    // With no room below, the popup has to open above the selector and may reach into it by a few
    // pixels at most.
    if (bottom) {
        QVERIFY(placed.top() < on.top() && placed.bottom() < on.top() + 4);
    } else {
        QVERIFY(placed.top() >= on.bottom() - 1);
    }
    if (right) {
        QVERIFY(placed.right() < available.right() + 4);
        // At the right edge the popup cannot start at the selector's left side, as it would run
        // off the screen, so it is moved to the left.
        QVERIFY(placed.left() < on.left());
    } else {
        QVERIFY(qAbs(placed.left() - on.left()) < 4);
    }
    QVERIFY(placed.bottom() < available.bottom() + 4);
    selector.setPopupVisibility(false);
}

MARVOK_TEST_MAIN(DateRangeSelectorTest)
#include "tst_daterangeselector.moc"
