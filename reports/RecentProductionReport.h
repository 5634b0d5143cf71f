#ifndef RECENTPRODUCTIONREPORT_H
#define RECENTPRODUCTIONREPORT_H

#include "reports/ReportWindow.h"

// How much of each roasted coffee was roasted recently, as a rate.
class RecentProductionReport : public ReportWindow
{
    Q_OBJECT

public:
    RecentProductionReport();
};

#endif
