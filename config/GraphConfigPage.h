#ifndef GRAPHCONFIGPAGE_H
#define GRAPHCONFIGPAGE_H

#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>

struct IntField;
class QDoubleSpinBox;
class QListView;
class QSettings;
class QSpinBox;
class QStandardItemModel;

// The "Graphs" tab: the time axis, the value axes of the three graphs, the
// pen width and note dots, and the colours of reference series by name.
// Every value is written the moment it changes, and all of them whenever a
// roaster is loaded.
class GraphConfigPage : public QScrollArea
{
    Q_OBJECT

public:
    GraphConfigPage();

    // Loads the roaster and writes every value back, also for the roaster
    // it holds.
    void setKey(const QString& key);

public slots:
    void updateDuration(int value);
    void updateDurationTickInterval(int value);
    void updateMinTempC(int value);
    void updateMaxTempC(int value);
    void updateTempCTickInterval(int value);
    void updateMinTempF(int value);
    void updateMaxTempF(int value);
    void updateTempFTickInterval(int value);
    void updateMinRateC(int value);
    void updateMinRateF(int value);
    void updateMaxRateC(int value);
    void updateMaxRateF(int value);
    void updateRateTickC(int value);
    void updateRateTickF(int value);
    void updateUnitlessMin(int value);
    void updateUnitlessMax(int value);
    void updateUnitlessTick(int value);
    void updatePenWidth(double value);
    void updateDotRadius(int r);
    void readColorList();

private:
    QSpinBox* intBox(const IntField& field, void (GraphConfigPage::*writer)(int));
    void write(const char* key, const QVariant& value) const;
    QString colorsPath() const;
    void newSeries();
    void editSeries();
    void deleteSeries();

    QString m_roasterKey;
    // One per value, in the order in which they are loaded: each sets its
    // box from the settings and writes what the box then shows. Setting
    // the box may already have written it through its signal; the explicit
    // write covers a box that showed the value before.
    QList<std::function<void(const QSettings&)>> m_loaders;
    QDoubleSpinBox* m_penWidth;
    QListView* m_seriesView;
    QStandardItemModel* m_seriesModel;
};

#endif
