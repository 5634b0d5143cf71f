#ifndef ROASTERCONFIGPAGE_H
#define ROASTERCONFIGPAGE_H

#include <QScrollArea>
#include <QString>

class QLineEdit;
class QSpinBox;
class WeightEdit;

// The "Roaster" tab: the roaster's name, its number in the roasting log, the
// limits of its batch weights and its measurement interval. Every change is
// written at once.
class RoasterConfigPage : public QScrollArea
{
    Q_OBJECT

public:
    RoasterConfigPage();

    // Loads the roaster's values; the same roaster again loads nothing.
    void setKey(const QString& key);

signals:
    void nameChanged(QString name);

public slots:
    void updateName(QString name);
    void updateDatabaseId(int id);
    void updateMinimumBatchValue(double v);
    void updateMinimumBatchUnit(QString unit);
    void updateMaximumBatchValue(double v);
    void updateMaximumBatchUnit(QString unit);
    void updateInterval(int ms);

private:
    void write(const char* key, const QVariant& value) const;

    QString m_roasterKey;
    QLineEdit* m_name;
    QSpinBox* m_databaseId;
    WeightEdit* m_minimumWeight;
    WeightEdit* m_maximumWeight;
    QSpinBox* m_interval;
};

#endif
