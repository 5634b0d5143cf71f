#ifndef GREENSELECTIONMODEL_H
#define GREENSELECTIONMODEL_H

#include "storage/ResultTable.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// The green coffees of one batch: one row per coffee with its weight in
// pounds, and always one empty row at the end in which choosing a coffee adds
// a row.
class GreenSelectionModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_PROPERTY(double totalWeight READ totalWeight NOTIFY totalWeightChanged)

public:
    explicit GreenSelectionModel(QObject* parent = nullptr);
    ~GreenSelectionModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The green coffees in stock, as the new-batch-data request reads them:
    // id, display name, quantity, pounds per bag.
    void updateDisplayData(const ResultTable& table);
    void fill(const QList<QVariant>& ids, const QList<QVariant>& weights);
    QMap<int, double> selectionData() const;
    double totalWeight() const;

    // Empty when the rows can be stored; otherwise says what the operator
    // still has to enter. Rows without a coffee and without a weight are
    // left-overs of an abandoned coffee choice, and rows whose weight is 0
    // or empty are coffees not used; both are left out.
    QString missingInput() const;

signals:
    void totalWeightChanged(double weight);

private:
    int coffeeId(int row) const;

    QList<QVariant> m_ids;
    QList<QVariant> m_weights;
    QMap<int, QString> m_names;
    QMap<int, double> m_stock;
    QMap<int, double> m_bagConversion;
};

#endif
