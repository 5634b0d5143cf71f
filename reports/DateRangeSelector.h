#ifndef DATERANGESELECTOR_H
#define DATERANGESELECTOR_H

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class DateRangePopup;

// A combo box of named date ranges ("Today", "Last Month", "Lifetime" ...)
// and a calendar button for a custom range. Holds an inclusive start and
// end date, both invalid for "Lifetime" (no limit), and announces a change
// with the signal of each date that changed and then dateRangeChanged().
class DateRangeSelector : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate startDate READ startDate WRITE setStartDate NOTIFY startDateChanged)
    Q_PROPERTY(QDate endDate READ endDate WRITE setEndDate NOTIFY endDateChanged)

public:
    enum NamedRange {
        Today = 0,
        Yesterday = 1,
        ThisWeek = 3,
        LastWeek = 4,
        Last7Days = 5,
        ThisMonth = 7,
        LastMonth = 8,
        Last28Days = 9,
        Last30Days = 10,
        ThisQuarter = 12,
        LastQuarter = 13,
        Last90Days = 14,
        ThisYear = 16,
        LastYear = 17,
        Last365Days = 18,
        Lifetime = 20,
        Custom = 21,
    };

    explicit DateRangeSelector(QWidget* parent = nullptr);
    ~DateRangeSelector() override;

    QDate startDate() const;
    QDate endDate() const;

    // Where the selector reads today's date from; the system clock's local
    // date unless a test fixes it.
    void setTodaySource(std::function<QDate()> today);

    // The dates of the named range at a combo index for the given today;
    // false for a separator, "Custom" or an index out of range. "Lifetime"
    // gives two invalid dates.
    static bool namedRange(int index, QDate today, QDate* start, QDate* end);

signals:
    void startDateChanged(QDate d);
    void endDateChanged(QDate d);
    void dateRangeChanged();

public slots:
    void setStartDate(QDate d);
    void setEndDate(QDate d);
    void setRange(QDate start, QDate end);
    void setNamedRange(int index);
    void togglePopupVisibility();
    void setPopupVisibility(bool visible);

private:
    void placePopup();

    std::unique_ptr<DateRangePopup> m_popup;
    QDate m_startDate;
    QDate m_endDate;
    std::function<QDate()> m_today;
};

#endif
