/*
 * Binds each menu entry to its own instantiation of one function template, so a report type is all
 * an entry needs.
 */
#include "reports/ReportsMenu.h"

#include "reports/AvailabilityReport.h"
#include "reports/BatchLogReport.h"
#include "reports/CostReport.h"
#include "reports/InvoicesReport.h"
#include "reports/RecentProductionReport.h"

namespace {

template<typename Report>
void open()
{
    // No parent is passed and the pointer is dropped on return, so closing the menu's holder
    // leaves this window open.
    auto* window = new Report;
    window->show();
}

} // namespace

ReportsMenu::ReportsMenu(QWidget* parent)
    : QMenu(parent)
{
    setTitle(tr("Reports"));
    addAction(tr("Recent Production"), this, &open<RecentProductionReport>);
    addAction(tr("Batch Log"), this, &open<BatchLogReport>);
    addAction(tr("Inventory and Availability"), this, &open<AvailabilityReport>);
    addAction(tr("Invoices"), this, &open<InvoicesReport>);
    addAction(tr("Cost of Green Coffee for Roasted Coffee"), this, &open<CostReport>);
}
