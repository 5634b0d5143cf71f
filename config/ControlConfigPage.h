#ifndef CONTROLCONFIGPAGE_H
#define CONTROLCONFIGPAGE_H

#include <QModelIndex>
#include <QScrollArea>
#include <QString>

class KeyListPanel;

// The "Controls" tab: the roaster's control buttons, in the order of its
// "controlList", added, edited and deleted through the button dialog.
class ControlConfigPage : public QScrollArea
{
    Q_OBJECT

public:
    ControlConfigPage();

    // Shows the controls of the roaster; reloads also for the key it holds.
    void setKey(const QString& key);
    static QString controlSettingsGroup(const QString& roasterKey, const QString& controlKey);
    void addToControlList(const QString& controlKey);

public slots:
    void newButton();
    void editControl(QModelIndex index);
    void handleEditButton();
    void handleDeleteButton();
    void handleSelectionChange();

private:
    QString m_roasterKey;
    KeyListPanel* m_list;
};

#endif
