/*
 * Sets up the stock report and sends its query as soon as the window is constructed; the content
 * appears once requestFinished arrives.
 */
#include "reports/AvailabilityReport.h"

#include "reports/AvailabilityRequest.h"

AvailabilityReport::AvailabilityReport()
    : ReportWindow(QStringLiteral("AvailabilityReport"),
                   tr("Inventory and Availability Report - Marvok"),
                   tr("Inventory and Availability"))
{
    addReportsMenu();
    auto* request = new AvailabilityRequest;
    renderOnAnswer(request, &RequestInfo::requestFinished)->send();
}
