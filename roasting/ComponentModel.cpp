/*
 * Supplies a plain empty widget for models that do not override the factory.
 */
#include "roasting/ComponentModel.h"

#include <QDebug>
#include <QWidget>

ComponentModel::ComponentModel()
    : QObject(nullptr)
{
}

QWidget* ComponentModel::newWidget()
{
    qDebug() << "This should never be called";
    return new QWidget;
}
