#ifndef UPDATEINVENTORYWINDOW_H
#define UPDATEINVENTORYWINDOW_H

#include "office/GreenInventoryItem.h"
#include "widgets/MarvokWindow.h"

#include <QList>

class GreenInventoryRequest;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class StatusLine;
class UpdateInventoryRequest;

// Records a stock count of one green coffee, in bags, pounds or kilograms.
class UpdateInventoryWindow : public MarvokWindow
{
    Q_OBJECT

public:
    UpdateInventoryWindow();

    void updateLabel(int index);

private:
    void loadList();
    void listReceived(const GreenInventoryRequest& request);
    void save();
    void saveFinished(const UpdateInventoryRequest& request, int item, double pounds);
    void coffeeChosen(int index);
    // A message about a count of the coffee chosen, which goes when another
    // coffee is chosen.
    void showCountMessage(const QString& text);

    QList<GreenInventoryItem> m_items;
    QLabel* m_stock;
    QComboBox* m_coffee;
    QDoubleSpinBox* m_quantity;
    QComboBox* m_unit;
    QPushButton* m_saveButton;
    StatusLine* m_status;
    QString m_countMessage;
};

#endif
