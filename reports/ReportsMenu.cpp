#include "reports/ReportsMenu.h"

#include "reports/BatchLogReport.h"

namespace {

template<typename Report>
void open()
{
    auto* window = new Report;
    window->show();
}

} // namespace

ReportsMenu::ReportsMenu(QWidget* parent)
    : QMenu(parent)
{
    setTitle(tr("Reports"));
    addAction(tr("Batch Log"), this, &open<BatchLogReport>);
}
