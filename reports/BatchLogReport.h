#ifndef BATCHLOGREPORT_H
#define BATCHLOGREPORT_H

#include "reports/ReportWindow.h"

// The saved batches of a date range; each batch's time opens its details.
class BatchLogReport : public ReportWindow
{
    Q_OBJECT

public:
    BatchLogReport();
};

#endif
