#include "widgets/ChangeOperatorAction.h"

#include "widgets/ApplicationServices.h"

ChangeOperatorAction::ChangeOperatorAction(const QString& name, QObject* parent)
    : QAction(name, parent)
    , m_name(name)
{
    connect(this, &QAction::triggered, this, &ChangeOperatorAction::changeOperator);
}

void ChangeOperatorAction::changeOperator()
{
    if (ApplicationServices* services = ApplicationServices::instance()) {
        services->setUserName(m_name);
    }
}
