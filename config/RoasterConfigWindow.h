#ifndef ROASTERCONFIGWINDOW_H
#define ROASTERCONFIGWINDOW_H

#include "widgets/MarvokWindow.h"

#include <QString>

class QPushButton;
class RoasterConfigWidget;
class RoasterSelector;

// "Roasters": creates, deletes, names and configures the roasters. Every
// change is written to the settings at once; each addition, deletion and
// rename is announced to every roaster selector.
class RoasterConfigWindow : public MarvokWindow
{
    Q_OBJECT

public:
    RoasterConfigWindow();

public slots:
    void handleNewMachine();
    void handleDeleteMachine();
    void handleIndexChange();
    void handleNameChange(QString name);

private:
    void addMachine(const QString& name);
    void deleteMachine(const QString& key);

    RoasterSelector* m_selector;
    RoasterConfigWidget* m_configuration;
};

#endif
