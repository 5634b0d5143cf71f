#ifndef CALIBRATIONCONFIGPAGE_H
#define CALIBRATIONCONFIGPAGE_H

#include <QMap>
#include <QString>
#include <QWidget>

class QDoubleSpinBox;
class QListView;
class QStandardItemModel;

// A channel's calibration curve: points from a reading to the value shown,
// and how much of the curve is linear rather than a cubic spline.
class CalibrationConfigPage : public QWidget
{
    Q_OBJECT

public:
    CalibrationConfigPage();

    void setKey(const QString& group);
    void saveSettings();
    void updateModel();

public slots:
    void addPoint();
    void deletePoint();

private:
    QString m_group;
    QDoubleSpinBox* m_input;
    QDoubleSpinBox* m_output;
    QDoubleSpinBox* m_linearWeight;
    QListView* m_pointList;
    // Output by input, in ascending order of input.
    QMap<double, double> m_points;
    QStandardItemModel* m_model;
};

#endif
