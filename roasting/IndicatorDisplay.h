#ifndef INDICATORDISPLAY_H
#define INDICATORDISPLAY_H

#include <QString>
#include <QWidget>

class AuxLabel;
class ScalingLabel;

// A narrow indicator column: the channel name on a strip, the current value
// in large digits and the rate of change on a strip below. The kinds of
// indicator differ only in how they format their value.
class IndicatorDisplay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    QString title() const { return m_title; }
    QString valueText() const { return m_valueText; }
    QString rateText() const { return m_rateText; }

public slots:
    void setRate(double value);
    void setTitle(const QString& t);

signals:
    void titleChanged(const QString& title);

protected:
    explicit IndicatorDisplay(QWidget* parent);

    // The labels are touched only when the text changes: every tick brings a
    // reading, and refitting the large digits is the costly part.
    void showValueText(const QString& text);

private:
    ScalingLabel* m_valueLabel;
    AuxLabel* m_rateLabel;
    QString m_valueText = QStringLiteral("-");
    QString m_rateText = QStringLiteral("-");
    QString m_title;
};

#endif
