/*
 * Opens the cost report and sends its request at once, rendering the result when requestFinished
 * arrives.
 */
#include "reports/CostReport.h"

#include "reports/CostRequest.h"

CostReport::CostReport()
    : ReportWindow(QStringLiteral("CostReport"),
                   tr("Cost of Green Coffee for Roasted Coffee - Marvok"),
                   tr("Cost of Green Coffee for Roasted Coffee"))
{
    addReportsMenu();
    renderOnAnswer(new CostRequest, &RequestInfo::requestFinished)->send();
}
