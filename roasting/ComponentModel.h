#ifndef COMPONENTMODEL_H
#define COMPONENTMODEL_H

#include <QObject>

class QWidget;

// A piece of a roaster's live presentation that knows nothing about windows.
// Each roasting window asks for a widget of its own; every widget made from
// one model follows the same state, so the model keeps no list of them.
class ComponentModel : public QObject
{
    Q_OBJECT

public:
    ComponentModel();

public slots:
    // A new parentless widget bound to this model; the caller owns it.
    virtual QWidget* newWidget();
};

#endif
