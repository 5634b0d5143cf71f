/*
 * Stands between a channel's measurements and its displays: the slots take measurements in, and
 * the signals carry plain numbers out, so a display needs no Measurement.
 */
#ifndef VALUEINDICATORMODEL_H
#define VALUEINDICATORMODEL_H

#include "batch/Measurement.h"
#include "roasting/ComponentModel.h"

#include <QString>

// The latest value and rate of one channel, for any number of ValueDisplays.
class ValueIndicatorModel : public ComponentModel
{
    Q_OBJECT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    ValueIndicatorModel();

    double value() const { return m_value; }
    double rate() const { return m_rate; }
    QString title() const { return m_title; }

    QWidget* newWidget() override;

public slots:
    void newMeasurement(Measurement m);
    void newRateMeasurement(Measurement m);
    // Setting the present title again emits nothing.
    void setTitle(const QString& t);

signals:
    void valueChanged(double value);
    void rateChanged(double rate);
    void titleChanged(const QString& title);

private:
    // Value and rate are 0.0 until a first measurement, so 0.0 may mean that none has come.
    double m_value = 0.0;
    double m_rate = 0.0;
    QString m_title;
};

#endif
