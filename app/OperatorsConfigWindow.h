/*
 * Declares the window that takes an operator name and sends it to be stored.
 */
#ifndef OPERATORSCONFIGWINDOW_H
#define OPERATORSCONFIGWINDOW_H

#include "widgets/MarvokWindow.h"

class QLineEdit;

// Adds operators by name.
class OperatorsConfigWindow : public MarvokWindow
{
    Q_OBJECT

public:
    OperatorsConfigWindow();

private:
    void addOperator();

    QLineEdit* m_nameEdit;
};

#endif
