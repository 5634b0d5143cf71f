#ifndef COSTREPORT_H
#define COSTREPORT_H

#include "reports/ReportWindow.h"

// What the green coffee in a pound of each current roasted coffee costs.
class CostReport : public ReportWindow
{
    Q_OBJECT

public:
    CostReport();
};

#endif
