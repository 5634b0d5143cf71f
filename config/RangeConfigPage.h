#ifndef RANGECONFIGPAGE_H
#define RANGECONFIGPAGE_H

#include <QModelIndex>
#include <QScrollArea>
#include <QString>

class KeyListPanel;

// The "Ranges" tab: the roaster's range timers, in the order of its
// "rangeList", added, edited and deleted through the range dialog.
class RangeConfigPage : public QScrollArea
{
    Q_OBJECT

public:
    RangeConfigPage();

    // Shows the ranges of the roaster; reloads also for the key it holds.
    void setKey(const QString& roasterKey);
    static QString rangeSettingsGroup(const QString& roasterKey, const QString& rangeKey);
    void addToRangeList(const QString& rangeKey);

public slots:
    void newRange();
    void editRange(QModelIndex index);
    void handleEditButton();
    void handleDeleteButton();
    void handleSelectionChanged();

private:
    QString m_roasterKey;
    KeyListPanel* m_list;
};

#endif
