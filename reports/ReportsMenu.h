#ifndef REPORTSMENU_H
#define REPORTSMENU_H

#include <QMenu>

// The "Reports" menu: each entry opens a new window of its report, also
// when one is open already. Its holder adds it to a menu bar, which does
// not take it over; a parent given here deletes it.
class ReportsMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ReportsMenu(QWidget* parent = nullptr);
};

#endif
