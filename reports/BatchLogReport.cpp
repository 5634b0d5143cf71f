#include "reports/BatchLogReport.h"

#include "reports/BatchDetailsReport.h"
#include "reports/BatchLogRequest.h"
#include "reports/DateRangeSelector.h"
#include "reports/MarvokReport.h"
#include "reports/ReportRequestRunner.h"

BatchLogReport::BatchLogReport()
    : ReportWindow(QStringLiteral("BatchLogReport"), tr("Batch Log - Marvok"), tr("Batch Log"))
{
    addReportsMenu();
    auto* range = new DateRangeSelector;
    addControl(range);

    auto* request = new BatchLogRequest;
    request->setDateRange(range->startDate(), range->endDate());
    auto* runner = new ReportRequestRunner(
        request, &BatchLogRequest::refresh,
        [this, request] { report()->setHtml(request->reportContent()); }, this);
    connect(range, &DateRangeSelector::dateRangeChanged, runner, [range, request, runner] {
        runner->change([range, request] {
            request->setDateRange(range->startDate(), range->endDate());
            return true;
        });
    });
    connect(report(), &MarvokReport::anchorClicked, this, [](const QUrl& link) {
        auto* details = new BatchDetailsReport(link);
        details->show();
    });
    runner->send();
}
