#ifndef INVOICESREPORT_H
#define INVOICESREPORT_H

#include "reports/ReportWindow.h"

// The purchase invoices of a date range.
class InvoicesReport : public ReportWindow
{
    Q_OBJECT

public:
    InvoicesReport();
};

#endif
