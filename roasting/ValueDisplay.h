#ifndef VALUEDISPLAY_H
#define VALUEDISPLAY_H

#include <QString>
#include <QWidget>

class AuxLabel;
class ScalingLabel;

// A narrow indicator column: the channel name on a strip, the current value
// in large digits and the rate of change on a strip below.
class ValueDisplay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    explicit ValueDisplay(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString valueText() const { return m_valueText; }
    QString rateText() const { return m_rateText; }

public slots:
    void setValue(double value);
    void setRate(double value);
    void setTitle(const QString& t);

signals:
    void titleChanged(const QString& title);

private:
    ScalingLabel* m_valueLabel;
    AuxLabel* m_rateLabel;
    QString m_valueText = QStringLiteral("-");
    QString m_rateText = QStringLiteral("-");
    QString m_title;
};

#endif
