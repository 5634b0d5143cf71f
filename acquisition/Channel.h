#ifndef CHANNEL_H
#define CHANNEL_H

#include "batch/Measurement.h"

#include <QObject>

// One source of readings inside a device. Drivers feed readings through
// input(); a derived channel may transform them before they leave.
class Channel : public QObject
{
    Q_OBJECT

public:
    Channel();

signals:
    void newData(Measurement measurement);

public slots:
    virtual void input(Measurement measurement);
};

#endif
