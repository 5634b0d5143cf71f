/*
 * Builds a window around a date range selector, an invoice request and the runner that sends it.
 * The range is attached to the request before the first send() at the end.
 */
#include "reports/InvoicesReport.h"

#include "reports/InvoicesRequest.h"

#include <QDebug>

InvoicesReport::InvoicesReport()
    : ReportWindow(QStringLiteral("InvoicesReport"), tr("Invoices Report - Marvok"), tr("Invoices"))
{
    addReportsMenu();
    auto* range = new DateRangeSelector;
    addControl(range);
    connect(report(), &MarvokReport::anchorClicked, this,
            [](const QUrl& link) { qDebug() << link.path().toInt(); });

    auto* request = new InvoicesRequest;
    ReportRequestRunner* runner = renderOnAnswer(request, &RequestInfo::requestFinished);
    followDateRange(range, request, runner);
    runner->send();
}
