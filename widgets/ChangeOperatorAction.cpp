/*
 * Turns the choice of a menu entry into a change of the current operator, keeping the plain name
 * because the displayed text has its "&" doubled.
 */
#include "widgets/ChangeOperatorAction.h"

#include "widgets/ApplicationServices.h"
#include "widgets/MenuText.h"

ChangeOperatorAction::ChangeOperatorAction(const QString& name, QObject* parent)
    : QAction(menuText(name), parent)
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
