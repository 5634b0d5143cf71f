/*
 * Makes push buttons that trigger one shared action and follow its enabled state.
 */
#include "roasting/ActionControlModel.h"

#include <QAction>
#include <QPushButton>

ActionControlModel::ActionControlModel(QAction* action)
    : m_action(action)
{
}

QWidget* ActionControlModel::newWidget()
{
    auto* button = new QPushButton(m_action->text());
    // enabledChanged reports only later changes, so the present state is copied here.
    button->setEnabled(m_action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, m_action, &QAction::trigger);
    QObject::connect(m_action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    return button;
}
