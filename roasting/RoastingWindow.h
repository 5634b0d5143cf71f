#ifndef ROASTINGWINDOW_H
#define ROASTINGWINDOW_H

#include "widgets/MarvokWindow.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QTimer;
class Roaster;
class TimerDisplay;

// The operator's screen at the roaster: indicators, control buttons, the
// batch table and the graphs of one roaster, with the menus that drive it.
// Several windows may show one roaster; each keeps it alive while open.
class RoastingWindow : public MarvokWindow
{
    Q_OBJECT

public:
    explicit RoastingWindow(Roaster* roaster);

    Roaster* getMachine() const;
    // Puts the reports menu, which this layer does not know, between
    // "&Tools" and "&Settings"; the window takes it over.
    void insertReportsMenu(QMenu* menu);

public slots:
    void openFile();
    void saveFile();
    void autoScrollTable();
    void setTitle(QString title);
    void restoreTableColumnWidths();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void reportFileFailure(const QString& message);
    void buildMenus();
    void openBatchWindow();
    QWidget* buildLowerPart();
    void buildIndicators();
    void noteBatchWindow();
    void showSilentDevices();
    void setDefaultSizes();
    void restoreLayout();
    QString layoutGroup() const;

    Roaster* m_roaster;
    QTableView* m_table;
    QTimer* m_autoScrollTimer;
    QSplitter* m_centralSplit;
    QSplitter* m_indicatorsSplit;
    QSplitter* m_dataViewsSplit;
    QSplitter* m_graphsSplit;
    TimerDisplay* m_timerDisplay = nullptr;
    QAction* m_settingsMenu = nullptr;
    // Says when a batch has no batch window to take it to the database.
    QLabel* m_batchNotice = nullptr;
    // Names the devices that have stopped answering.
    QLabel* m_deviceNotice = nullptr;
};

#endif
