#ifndef TEMPERATUREDISPLAY_H
#define TEMPERATUREDISPLAY_H

#include <QString>
#include <QWidget>

class AuxLabel;
class ScalingLabel;

// A narrow indicator column: the channel name on a strip, the current value
// in large digits and the rate of change on a strip below.
class TemperatureDisplay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    explicit TemperatureDisplay(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString valueText() const { return m_temperatureText; }
    QString rateText() const { return m_rateText; }

public slots:
    void setTemperature(double value);
    void setRate(double value);
    void setTitle(const QString& t);
    void setDisplayPrecision(int p);

signals:
    void titleChanged(const QString& title);

private:
    ScalingLabel* m_valueLabel;
    AuxLabel* m_rateLabel;
    QString m_temperatureText = QStringLiteral("-");
    QString m_rateText = QStringLiteral("-");
    QString m_title;
    // Set by the model right after it makes the display.
    int m_displayPrecision = 1;
};

#endif
