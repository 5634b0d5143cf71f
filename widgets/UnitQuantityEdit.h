#ifndef UNITQUANTITYEDIT_H
#define UNITQUANTITYEDIT_H

#include <QString>
#include <QVariant>
#include <QWidget>

class NumericEdit;
class QComboBox;

// A number field with arithmetic entry beside a unit choice that its user
// fills. The chosen unit is remembered under a settings key the user names;
// the number is never converted between units.
class UnitQuantityEdit : public QWidget
{
    Q_OBJECT

public:
    explicit UnitQuantityEdit(QWidget* parent = nullptr);

    void addUnit(const QString& text, const QVariant& unitData);
    void selectDefault(const QString& settingsKey, const QVariant& defaultData);
    int currentUnitIndex() const;
    QVariant currentUnitData() const;
    double value(bool* ok = nullptr) const;
    bool isValid() const;

signals:
    void editingFinished();
    // Every change of the number's text, typed or set.
    void textChanged(const QString& text);
    void currentIndexChanged(int index);

public slots:
    void setValue(double newValue);

private:
    void handleUnitChange(int index);

    NumericEdit* m_number;
    QComboBox* m_units;
    QString m_settingsKey;
};

#endif
