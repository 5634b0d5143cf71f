#ifndef AVAILABILITYREPORT_H
#define AVAILABILITYREPORT_H

#include "reports/ReportWindow.h"

// The green coffee in stock, its value and when each coffee runs out.
class AvailabilityReport : public ReportWindow
{
    Q_OBJECT

public:
    AvailabilityReport();
};

#endif
