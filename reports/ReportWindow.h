#ifndef REPORTWINDOW_H
#define REPORTWINDOW_H

#include "widgets/MarvokWindow.h"

class MarvokReport;
class QAction;
class QHBoxLayout;
class QMenu;

// What every report window is built of: the "&File" menu with "&Print" and
// "&Quit", a row of controls at the left above the report view, and the
// view taking all remaining height. Subclasses add their controls and
// menus and finish the menu bar with addReportsMenu() where they have one.
class ReportWindow : public MarvokWindow
{
    Q_OBJECT

protected:
    ReportWindow(const QString& settingsKey, const QString& windowTitle,
                 const QString& reportTitle);

    MarvokReport* report() const;
    QMenu* fileMenu() const;
    // The "&Print" entry, before which a report puts entries of its own.
    QAction* printAction() const;
    void addControl(QWidget* control);
    void addReportsMenu();

private:
    MarvokReport* m_report;
    QMenu* m_fileMenu;
    QAction* m_printAction;
    QHBoxLayout* m_controls;
};

#endif
