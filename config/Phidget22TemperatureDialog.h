#ifndef PHIDGET22TEMPERATUREDIALOG_H
#define PHIDGET22TEMPERATUREDIALOG_H

#include <QDialog>
#include <QString>

class CalibrationConfigPage;
class DisplayConfigPage;
class Phidget22ChannelSelector;
class QComboBox;
class QLineEdit;
class QStackedLayout;
class RateConfigPage;
class SmoothingConfigPage;
class StillListedCheck;

// Edits one Phidget22 temperature channel of a roaster, a device of its
// own: which physical channel it is, its title, the sensor type and the
// channel pages. Writes only when accepted.
class Phidget22TemperatureDialog : public QDialog
{
    Q_OBJECT

public:
    Phidget22TemperatureDialog();

    // The device's group, "machines/<roaster>/devices/<device>".
    void setKey(const QString& group);

public slots:
    void saveSettings();
    void selectFromList(int index);

private:
    void showSensorPage();

    Phidget22ChannelSelector* m_chooser;
    QLineEdit* m_name;
    QLineEdit* m_serialNumber;
    QLineEdit* m_hubPort;
    QLineEdit* m_channelIndex;
    QStackedLayout* m_sensorPages;
    QComboBox* m_thermocoupleType;
    QComboBox* m_rtdType;
    QComboBox* m_rtdWiring;
    RateConfigPage* m_rate;
    SmoothingConfigPage* m_smoothing;
    CalibrationConfigPage* m_calibration;
    DisplayConfigPage* m_display;
    QString m_group;
    StillListedCheck* m_stillListed;
    // 32 RTD, 33 thermocouple, 0 when no channel is chosen or stored.
    int m_subclass = 0;
};

#endif
