#ifndef DATERANGEPOPUP_H
#define DATERANGEPOPUP_H

#include <QDate>
#include <QWidget>

class QCalendarWidget;

// Two calendars, "From" and "To", in a popup window that closes when the
// user clicks outside it. Every new selection in a calendar is announced.
class DateRangePopup : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate startDate READ startDate WRITE setStartDate NOTIFY startDateChanged)
    Q_PROPERTY(QDate endDate READ endDate WRITE setEndDate NOTIFY endDateChanged)

public:
    explicit DateRangePopup(QWidget* parent = nullptr);

    QDate startDate() const;
    QDate endDate() const;

signals:
    void startDateChanged(QDate d);
    void endDateChanged(QDate d);

public slots:
    void setStartDate(QDate d);
    void setEndDate(QDate d);

private:
    QCalendarWidget* m_startCalendar;
    QCalendarWidget* m_endCalendar;
};

#endif
