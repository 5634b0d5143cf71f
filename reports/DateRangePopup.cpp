/*
 * Lets the user pick a start and an end date in two calendars. The calendars themselves hold the
 * dates: getters read from them, setters write to them, and their selectionChanged signals are
 * passed on as the popup's own.
 */
#include "reports/DateRangePopup.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>

DateRangePopup::DateRangePopup(QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , m_startCalendar(new QCalendarWidget)
    , m_endCalendar(new QCalendarWidget)
{
    // The layout makes the labels and calendars children of the popup, which then deletes them.
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("From")), 0, 0);
    layout->addWidget(m_startCalendar, 1, 0);
    layout->addWidget(new QLabel(tr("To")), 0, 1);
    layout->addWidget(m_endCalendar, 1, 1);

    // Selections made by the user and by the setters alike.
    connect(m_startCalendar, &QCalendarWidget::selectionChanged, this,
            [this] { emit startDateChanged(m_startCalendar->selectedDate()); });
    connect(m_endCalendar, &QCalendarWidget::selectionChanged, this,
            [this] { emit endDateChanged(m_endCalendar->selectedDate()); });
}

QDate DateRangePopup::startDate() const
{
    return m_startCalendar->selectedDate();
}

QDate DateRangePopup::endDate() const
{
    return m_endCalendar->selectedDate();
}

void DateRangePopup::setStartDate(QDate d)
{
    // Setting the date already selected does nothing, so a listener that writes an announced date
    // back starts no loop.
    if (m_startCalendar->selectedDate() != d) {
        m_startCalendar->setSelectedDate(d);
    }
}

void DateRangePopup::setEndDate(QDate d)
{
    if (m_endCalendar->selectedDate() != d) {
        m_endCalendar->setSelectedDate(d);
    }
}
