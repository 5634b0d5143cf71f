/*
 * Lists batches for a chosen date range and opens a separate details window for each link clicked.
 * All connections are made before the first send.
 */
#include "reports/BatchLogReport.h"

#include "reports/BatchDetailsReport.h"
#include "reports/BatchLogRequest.h"

BatchLogReport::BatchLogReport()
    : ReportWindow(QStringLiteral("BatchLogReport"), tr("Batch Log - Marvok"), tr("Batch Log"))
{
    addReportsMenu();
    auto* range = new DateRangeSelector;
    addControl(range);

    auto* request = new BatchLogRequest;
    ReportRequestRunner* runner = renderOnAnswer(request, &BatchLogRequest::refresh);
    // The signal comes from the storage thread; the default connection type queues it, so the
    // report is updated in its own thread.
    connect(request, &BatchLogRequest::preview, report(), &MarvokReport::showReport);
    followDateRange(range, request, runner);
    connect(report(), &MarvokReport::anchorClicked, this, [](const QUrl& link) {
        auto* details = new BatchDetailsReport(link);
        details->show();
    });
    runner->send();
}
