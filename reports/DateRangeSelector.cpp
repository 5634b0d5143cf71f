/*
 * Keeps an inclusive pair of dates that the combo box, the calendar popup or a caller can change.
 * A combo choice goes through setNamedRange() and namedRange() to setRange(), while a date picked
 * in the popup comes straight into setStartDate() or setEndDate(). Those setters drop a date equal
 * to the stored one without a signal, so a change echoed back by the popup ends there. Today's
 * date is read through m_today, which must be callable before the constructor sets the first
 * range.
 */
#include "reports/DateRangeSelector.h"

#include "reports/DateRangePopup.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QScreen>
#include <QToolButton>

namespace {

// The combo box in order; an empty text is a separator.
QStringList entries()
{
    // The position of a text, separators counted, is its NamedRange value: "This Week" is 3
    // because the separator before it takes 2. Adding or moving an entry means renumbering the
    // enum.
    return {
        DateRangeSelector::tr("Today"),
        DateRangeSelector::tr("Yesterday"),
        QString(),
        DateRangeSelector::tr("This Week"),
        DateRangeSelector::tr("Last Week"),
        DateRangeSelector::tr("Last 7 Days"),
        QString(),
        DateRangeSelector::tr("This Month"),
        DateRangeSelector::tr("Last Month"),
        DateRangeSelector::tr("Last 28 Days"),
        DateRangeSelector::tr("Last 30 Days"),
        QString(),
        DateRangeSelector::tr("This Quarter"),
        DateRangeSelector::tr("Last Quarter"),
        DateRangeSelector::tr("Last 90 Days"),
        QString(),
        DateRangeSelector::tr("This Year"),
        DateRangeSelector::tr("Last Year"),
        DateRangeSelector::tr("Last 365 Days"),
        QString(),
        DateRangeSelector::tr("Lifetime"),
        DateRangeSelector::tr("Custom"),
    };
}

// Today and the days before it, n days in all.
std::pair<QDate, QDate> lastDays(QDate today, int n)
{
    // Today is one of the n days, hence n - 1: 7 days on 15 March run from 9 to 15 March.
    return {today.addDays(-(n - 1)), today};
}

} // namespace

DateRangeSelector::DateRangeSelector(QWidget* parent)
    : QWidget(parent)
    , m_popup(std::make_unique<DateRangePopup>())
    , m_today([] { return QDate::currentDate(); })
{
    auto* ranges = new QComboBox;
    for (const QString& entry : entries()) {
        if (entry.isEmpty()) {
            ranges->insertSeparator(ranges->count());
        } else {
            ranges->addItem(entry);
        }
    }
    // Connected after the filling, so the first item becoming current doesn't set a range yet; the
    // call below then does so once, for "Today".
    connect(ranges, &QComboBox::currentIndexChanged, this, &DateRangeSelector::setNamedRange);
    setNamedRange(ranges->currentIndex());

    auto* calendarButton = new QToolButton;
    calendarButton->setIcon(QIcon(QStringLiteral(":/icons/office-calendar.svg")));
    connect(calendarButton, &QToolButton::clicked, this, &DateRangeSelector::togglePopupVisibility);

    connect(m_popup.get(), &DateRangePopup::startDateChanged, this,
            &DateRangeSelector::setStartDate);
    connect(m_popup.get(), &DateRangePopup::endDateChanged, this, &DateRangeSelector::setEndDate);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ranges);
    layout->addWidget(calendarButton);
}

// Defined here, where DateRangePopup is complete, because unique_ptr needs the full type to delete
// it.
DateRangeSelector::~DateRangeSelector() = default;

QDate DateRangeSelector::startDate() const
{
    return m_startDate;
}

QDate DateRangeSelector::endDate() const
{
    return m_endDate;
}

void DateRangeSelector::setTodaySource(std::function<QDate()> today)
{
    m_today = std::move(today);
}

bool DateRangeSelector::namedRange(int index, QDate today, QDate* start, QDate* end)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and % 7 turns Sunday into 0, so a week
    // starts on Sunday: a Wednesday goes back 3 days, a Sunday none.
    const QDate weekStart = today.addDays(-(today.dayOfWeek() % 7));
    const QDate monthStart(today.year(), today.month(), 1);
    // The integer division rounds down to the quarter: August gives 7 / 3 * 3 + 1 = 7, so 1 July.
    const QDate quarterStart(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
    const QDate yearStart(today.year(), 1, 1);
    std::pair<QDate, QDate> range;
    switch (index) {
    case Today:
        range = {today, today};
        break;
    case Yesterday:
        range = {today.addDays(-1), today.addDays(-1)};
        break;
    case ThisWeek:
        range = {weekStart, weekStart.addDays(6)};
        break;
    case LastWeek:
        range = {weekStart.addDays(-7), weekStart.addDays(-1)};
        break;
    case Last7Days:
        range = lastDays(today, 7);
        break;
    case ThisMonth:
        // Going to the first of the next month and back a day gives the last day whatever the
        // month's length, 29 February in a leap year included.
        range = {monthStart, monthStart.addMonths(1).addDays(-1)};
        break;
    case LastMonth:
        range = {monthStart.addMonths(-1), monthStart.addDays(-1)};
        break;
    case Last28Days:
        range = lastDays(today, 28);
        break;
    case Last30Days:
        range = lastDays(today, 30);
        break;
    case ThisQuarter:
        range = {quarterStart, quarterStart.addMonths(3).addDays(-1)};
        break;
    case LastQuarter:
        range = {quarterStart.addMonths(-3), quarterStart.addDays(-1)};
        break;
    case Last90Days:
        range = lastDays(today, 90);
        break;
    case ThisYear:
        range = {yearStart, QDate(today.year(), 12, 31)};
        break;
    case LastYear:
        range = {yearStart.addYears(-1), yearStart.addDays(-1)};
        break;
    case Last365Days:
        range = lastDays(today, 365);
        break;
    // range keeps its two default dates, which are invalid.
    case Lifetime:
        break;
    default:
        // start and end stay untouched, so the result has to be checked before they are used.
        return false;
    }
    *start = range.first;
    *end = range.second;
    return true;
}

void DateRangeSelector::setStartDate(QDate d)
{
    if (d == m_startDate) {
        return;
    }
    m_startDate = d;
    emit startDateChanged(d);
    emit dateRangeChanged();
}

void DateRangeSelector::setEndDate(QDate d)
{
    if (d == m_endDate) {
        return;
    }
    m_endDate = d;
    emit endDateChanged(d);
    emit dateRangeChanged();
}

// startDateChanged goes out before the new end is stored, so a listener that needs both dates
// should wait for dateRangeChanged, which comes once after both are in place.
void DateRangeSelector::setRange(QDate start, QDate end)
{
    bool changed = false;
    if (start != m_startDate) {
        m_startDate = start;
        emit startDateChanged(start);
        changed = true;
    }
    if (end != m_endDate) {
        m_endDate = end;
        emit endDateChanged(end);
        changed = true;
    }
    if (changed) {
        emit dateRangeChanged();
    }
}

void DateRangeSelector::setNamedRange(int index)
{
    if (index == Custom) {
        setPopupVisibility(true);
        return;
    }
    QDate start;
    QDate end;
    if (namedRange(index, m_today(), &start, &end)) {
        setRange(start, end);
    }
}

void DateRangeSelector::togglePopupVisibility()
{
    setPopupVisibility(!m_popup->isVisible());
}

void DateRangeSelector::setPopupVisibility(bool visible)
{
    if (visible == m_popup->isVisible()) {
        return;
    }
    if (!visible) {
        m_popup->hide();
        return;
    }
    placePopup();
    // One missing date is enough to replace both. They are stored before the first signal, so a
    // listener already sees the whole new range.
    if (!m_startDate.isValid() || !m_endDate.isValid()) {
        // Every signal, also for a date that was today already: the range
        // as a whole changed from no limit to today.
        const QDate today = m_today();
        m_startDate = today;
        m_endDate = today;
        emit startDateChanged(today);
        emit endDateChanged(today);
        emit dateRangeChanged();
    }
    m_popup->setStartDate(m_startDate);
    m_popup->setEndDate(m_endDate);
    m_popup->show();
}

void DateRangeSelector::placePopup()
{
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height() - 1));
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QSize size = m_popup->sizeHint();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    int x = bottomLeft.x();
    if (x + size.width() > available.right()) {
        x = available.right() - size.width();
    }
    x = std::max(x, available.left());
    int y = bottomLeft.y();
    // Below the widget if there is room, else above it: with the bottom edge at 1079, a popup 300
    // high at y 900 would reach 1200, so it moves to 300 above the widget's top.
    if (y + size.height() > available.bottom()) {
        y = topLeft.y() - size.height();
    }
    y = std::max(y, available.top());
    // The clamp to the top edge can push the popup past the bottom again; the bottom edge then
    // wins.
    if (y + size.height() > available.bottom()) {
        y = available.bottom() - size.height();
    }
    m_popup->move(x, y);
}
