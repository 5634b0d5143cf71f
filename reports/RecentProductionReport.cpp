/*
 * Builds a window that shows roasting as a rate and sorts its controls by what they cost. The days
 * to average go through the runner, as they need a new query, while the days to scale and the
 * weight unit change the request directly, and its refresh() signal renders the rows already
 * there.
 */
#include "reports/RecentProductionReport.h"

#include "reports/RecentProductionRequest.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>

namespace {

QSpinBox* daysBox(int value)
{
    auto* box = new QSpinBox;
    // The lower bound of 1 matters: the days to average become a divisor in reportContent().
    box->setRange(1, 99999);
    box->setValue(value);
    return box;
}

} // namespace

RecentProductionReport::RecentProductionReport()
    : ReportWindow(QStringLiteral("RecentProductionReport"), tr("Recent Production - Marvok"),
                   tr("Recent Production"))
{
    auto* request = new RecentProductionRequest;

    QMenu* unitMenu = menuBar()->addMenu(tr("&Settings"))->addMenu(tr("Weight Unit"));
    auto* units = new QActionGroup(this);
    QAction* kilograms = units->addAction(tr("Kilograms"));
    QAction* pounds = units->addAction(tr("Pounds"));
    for (QAction* unit : {kilograms, pounds}) {
        unit->setCheckable(true);
        unitMenu->addAction(unit);
    }
    // Pounds here and the 28 and 7 days below repeat the request's own initial values. They are
    // set before the signals are connected, so a different default has to be changed in both
    // places.
    pounds->setChecked(true);
    addReportsMenu();

    QSpinBox* average = daysBox(28);
    QSpinBox* scale = daysBox(7);
    addControl(new QLabel(tr("Days to Average")));
    addControl(average);
    addControl(new QLabel(tr("Days to Scale")));
    addControl(scale);

    ReportRequestRunner* runner = renderOnAnswer(request, &RequestInfo::requestFinished);
    connect(average, &QSpinBox::valueChanged, runner, [runner, request](int days) {
        runner->change([request, days] { return request->setDays(days); });
    });
    connect(scale, &QSpinBox::valueChanged, request, &RecentProductionRequest::setScale);
    connect(kilograms, &QAction::triggered, request,
            [request] { request->setUnit(WeightUnit::Kilograms); });
    connect(pounds, &QAction::triggered, request,
            [request] { request->setUnit(WeightUnit::Pounds); });
    // A presentation change during a flight waits for the reply, whose
    // rendering then uses it.
    connect(request, &RecentProductionRequest::refresh, this, [this, request, runner] {
        if (!runner->inFlight()) {
            showAnswer(request->reportContent(), request->failure());
        }
    });
    runner->send();
}
