/*
 * Stacks two empty label strips without gaps around a blank widget that takes all the spare height
 * between them.
 */
#include "roasting/EmptyDisplay.h"

#include "roasting/AuxLabel.h"

#include <QVBoxLayout>

EmptyDisplay::EmptyDisplay(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuxLabel(this), 0);
    layout->addWidget(new QWidget(this), 1);
    layout->addWidget(new AuxLabel(this), 0);
}
