#ifndef ROASTEDITEMMODEL_H
#define ROASTEDITEMMODEL_H

#include "storage/ResultTable.h"

#include <QStandardItemModel>

// The batch window's choice of roasted items: a blank first row, then one
// row of five texts per current roasted item as the new-batch-data request
// lists them.
class RoastedItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Column { Name = 0, Id = 1, Plan = 2, GreenIds = 3, GreenWeights = 4 };

    explicit RoastedItemModel(QObject* parent = nullptr);

    // Rows of item id, name, plan file id, green ids and green weights.
    void appendItems(const ResultTable& items);
    // Empty for a row or column that does not exist.
    QString text(int row, Column column) const;
};

#endif
