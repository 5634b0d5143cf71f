#ifndef ACTIONCONTROLMODEL_H
#define ACTIONCONTROLMODEL_H

#include "roasting/ComponentModel.h"

class QAction;

// Turns an action into push buttons: any number of them, all triggering the
// one action and all following its enabled state. The action is not owned.
class ActionControlModel : public ComponentModel
{
public:
    explicit ActionControlModel(QAction* action);

    QWidget* newWidget() override;

private:
    QAction* const m_action;
};

#endif
