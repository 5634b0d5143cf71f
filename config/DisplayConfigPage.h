#ifndef DISPLAYCONFIGPAGE_H
#define DISPLAYCONFIGPAGE_H

#include <QString>
#include <QWidget>

class ColorButton;
class QCheckBox;
class QSpinBox;

// How a channel is shown and recorded: its colour, whether it has an
// indicator and a column, and the precision of its values.
class DisplayConfigPage : public QWidget
{
    Q_OBJECT

public:
    DisplayConfigPage();

    void setKey(const QString& group);
    void saveSettings();

private:
    QString m_group;
    ColorButton* m_color;
    QCheckBox* m_showIndicator;
    QCheckBox* m_logChannel;
    QCheckBox* m_limitPrecision;
    QSpinBox* m_decimalPlaces;
};

#endif
