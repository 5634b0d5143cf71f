#ifndef RATECONFIGPAGE_H
#define RATECONFIGPAGE_H

#include <QString>
#include <QWidget>

class ColorButton;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// A channel's rate of change: the seconds it is given per, and the name,
// recording and colour of its column.
class RateConfigPage : public QWidget
{
    Q_OBJECT

public:
    RateConfigPage();

    void setKey(const QString& group);
    void saveSettings();

private:
    QString m_group;
    QSpinBox* m_scale;
    QLineEdit* m_name;
    QCheckBox* m_record;
    ColorButton* m_color;
};

#endif
