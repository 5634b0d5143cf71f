/*
 * Stands for one operator: triggering the action makes the name given at construction the current
 * user name of the running Application.
 */
#include "app/ChangeOperatorAction.h"

#include "app/Application.h"

ChangeOperatorAction::ChangeOperatorAction(const QString& name, QObject* parent)
    : QAction(name, parent)
    , m_name(name)
{
    connect(this, &QAction::triggered, this, &ChangeOperatorAction::changeOperator);
}

void ChangeOperatorAction::changeOperator()
{
    // With another kind of application object the cast gives null and nothing happens.
    if (auto* application = qobject_cast<Application*>(QCoreApplication::instance())) {
        application->setUserName(m_name);
    }
}
