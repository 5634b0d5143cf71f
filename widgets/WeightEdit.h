#ifndef WEIGHTEDIT_H
#define WEIGHTEDIT_H

#include <QString>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;

// A weight in the unit shown beside it: "Lb", "Kg" or "g". The weight is
// never converted when the unit changes; its user stores both.
class WeightEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(QString unitText READ unitText WRITE setUnitText NOTIFY unitTextChanged)

public:
    explicit WeightEdit(QWidget* parent = nullptr);

    double value() const;
    int decimals() const;
    QString unitText() const;

signals:
    void valueChanged(double value);
    void unitTextChanged(QString unit);

public slots:
    void setValue(double value);
    void setDecimals(int precision);
    void setUnitText(QString unit);

private:
    void handleUnitIndexChange();

    QDoubleSpinBox* m_spinBox;
    QComboBox* m_units;
};

#endif
