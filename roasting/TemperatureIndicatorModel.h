/*
 * Sits between a channel and its displays: measurements enter through slots, the latest values are
 * kept for the properties, and signals carry them on to widgets made by newWidget.
 */
#ifndef TEMPERATUREINDICATORMODEL_H
#define TEMPERATUREINDICATORMODEL_H

#include "batch/Measurement.h"
#include "roasting/ComponentModel.h"

#include <QString>

// The latest temperature and rate of one channel, for any number of
// TemperatureDisplays.
class TemperatureIndicatorModel : public ComponentModel
{
    Q_OBJECT
    Q_PROPERTY(double temperature READ temperature NOTIFY temperatureChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(int displayPrecision READ displayPrecision WRITE setDisplayPrecision NOTIFY
                   displayPrecisionChanged)

public:
    TemperatureIndicatorModel();

    double temperature() const { return m_temperature; }
    double rate() const { return m_rate; }
    QString title() const { return m_title; }
    int displayPrecision() const { return m_displayPrecision; }

    // Returns a new display without a parent on each call, already connected; the caller has to
    // place it in a layout or splitter that adopts it.
    QWidget* newWidget() override;

public slots:
    void newTemperatureMeasurement(Measurement m);
    void newRateMeasurement(Measurement m);
    // Setting the value already held emits nothing.
    void setTitle(const QString& t);
    void setDisplayPrecision(int p);

signals:
    void temperatureChanged(double temperature);
    void rateChanged(double rate);
    void titleChanged(const QString& title);
    void displayPrecisionChanged(int precision);

private:
    double m_temperature = 0.0;
    double m_rate = 0.0;
    QString m_title;
    // Matches the starting precision of TemperatureDisplay.
    int m_displayPrecision = 1;
};

#endif
