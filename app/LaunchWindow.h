#ifndef LAUNCHWINDOW_H
#define LAUNCHWINDOW_H

#include "widgets/MarvokWindow.h"

#include <QPointer>
#include <QString>

class Roaster;
class RoasterSelector;

// The first window: opens every other kind of window from its menus and
// buttons and chooses the roaster for roasting.
class LaunchWindow : public MarvokWindow
{
    Q_OBJECT

public:
    LaunchWindow();

    // The roaster that "Roast Coffee" shows; none before the first press.
    Roaster* currentRoaster() const;

private slots:
    void roastCoffee();

private:
    void buildMenus();
    void openDatabaseConfiguration();
    void openOperatorsConfiguration();

    RoasterSelector* m_roasterSelector;
    // The roaster that "Roast Coffee" shows. The launcher is one of its
    // users, so it lives while the launcher does; a replaced one lives on
    // while its windows are open.
    QString m_currentRoasterKey;
    QPointer<Roaster> m_currentRoaster;
};

#endif
