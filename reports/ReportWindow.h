#ifndef REPORTWINDOW_H
#define REPORTWINDOW_H

#include "reports/DateRangeSelector.h"
#include "reports/MarvokReport.h"
#include "reports/ReportRequestRunner.h"
#include "widgets/MarvokWindow.h"

class QAction;
class QHBoxLayout;
class QLabel;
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
    // Shows an answer: its report, and above it why the database could not
    // give it (failure), if it could not.
    void showAnswer(const QString& html, const QString& failure);

    // A runner for the window's request that shows its reportContent() on
    // every answer (the request's signal answered).
    template<typename Request, typename Signal>
    ReportRequestRunner* renderOnAnswer(Request* request, Signal answered)
    {
        return new ReportRequestRunner(
            request, answered,
            [this, request] { showAnswer(request->reportContent(), request->failure()); }, this);
    }

    // Gives the request the selector's range now and, through the runner,
    // again after every change of it.
    template<typename Request>
    void followDateRange(DateRangeSelector* range, Request* request, ReportRequestRunner* runner)
    {
        request->setDateRange(range->startDate(), range->endDate());
        connect(range, &DateRangeSelector::dateRangeChanged, runner, [range, request, runner] {
            runner->change([range, request] {
                request->setDateRange(range->startDate(), range->endDate());
                return true;
            });
        });
    }

private:
    MarvokReport* m_report;
    QMenu* m_fileMenu;
    QAction* m_printAction;
    QHBoxLayout* m_controls;
    QLabel* m_failure;
    // Right of the controls: a print under way, or one that failed.
    QLabel* m_printStatus;
    int m_printsUnderWay = 0;
};

#endif
