#ifndef GRAPHCONFIGPAGE_H
#define GRAPHCONFIGPAGE_H

#include <QList>
#include <QScrollArea>
#include <QString>

struct IntField;
class QDoubleSpinBox;
class QListView;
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
    struct IntBox
    {
        QSpinBox* box;
        const IntField* field;
        void (GraphConfigPage::*writer)(int);
    };

    QSpinBox* intBox(const IntField& field, void (GraphConfigPage::*writer)(int));
    void write(const char* key, const QVariant& value) const;
    QString colorsPath() const;
    void newSeries();
    void editSeries();
    void deleteSeries();

    QString m_roasterKey;
    // In the order in which they are loaded; the pen width comes between
    // the last two.
    QList<IntBox> m_intBoxes;
    QDoubleSpinBox* m_penWidth;
    QListView* m_seriesView;
    QStandardItemModel* m_seriesModel;
};

#endif
