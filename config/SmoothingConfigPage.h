#ifndef SMOOTHINGCONFIGPAGE_H
#define SMOOTHINGCONFIGPAGE_H

#include <QString>
#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

// A channel's smoothing: the weight of the newest reading and the window
// its value is fitted over.
class SmoothingConfigPage : public QWidget
{
    Q_OBJECT

public:
    SmoothingConfigPage();

    void setKey(const QString& group);
    void saveSettings();

private:
    QString m_group;
    QDoubleSpinBox* m_weight;
    QSpinBox* m_window;
};

#endif
