#ifndef DI145CHANNELCONFIGPAGE_H
#define DI145CHANNELCONFIGPAGE_H

#include <QString>
#include <QWidget>

class CalibrationConfigPage;
class ChannelActionConfigPage;
class DisplayConfigPage;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class RateConfigPage;
class SmoothingConfigPage;

// One analogue input of a DI-145: whether it is read, its name and kind,
// the two-point gross calibration from the unit's counts, and on sub-tabs
// the channel pages.
class DI145ChannelConfigPage : public QWidget
{
    Q_OBJECT

public:
    DI145ChannelConfigPage();

    void setKey(const QString& group);

public slots:
    void saveSettings();

private:
    QString m_group;
    QCheckBox* m_enabled;
    QLineEdit* m_name;
    QComboBox* m_unit;
    QSpinBox* m_measuredLower;
    QSpinBox* m_mappedLower;
    QSpinBox* m_measuredUpper;
    QSpinBox* m_mappedUpper;
    QCheckBox* m_clamp;
    DisplayConfigPage* m_display;
    RateConfigPage* m_rate;
    SmoothingConfigPage* m_smoothing;
    CalibrationConfigPage* m_calibration;
    ChannelActionConfigPage* m_actions;
};

#endif
