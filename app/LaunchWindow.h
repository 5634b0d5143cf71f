#ifndef LAUNCHWINDOW_H
#define LAUNCHWINDOW_H

#include "app/MarvokWindow.h"

class RoasterSelector;

// The first window: opens every other kind of window from its menus and
// buttons and chooses the roaster for roasting.
class LaunchWindow : public MarvokWindow
{
    Q_OBJECT

public:
    LaunchWindow();

private slots:
    void roastCoffee();

private:
    void buildMenus();
    void openDatabaseConfiguration();
    void openOperatorsConfiguration();

    RoasterSelector* m_roasterSelector;
};

#endif
