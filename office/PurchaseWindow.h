#ifndef PURCHASEWINDOW_H
#define PURCHASEWINDOW_H

#include "widgets/MarvokWindow.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

class CoffeePurchaseRequest;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class StatusLine;
struct InvoiceItem;

// Enters one green-coffee invoice: its date, vendor and number, its coffee
// and fee lines, and stores it whole with "Save".
class PurchaseWindow : public MarvokWindow
{
    Q_OBJECT

public:
    PurchaseWindow();
    ~PurchaseWindow() override;

public slots:
    void updateSummary();

private:
    QWidget* buildEntry();
    void newCoffee();
    void newFee();
    void editLine();
    void deleteLine();
    // Opens an item dialog; its line goes to the row of target, or to a new
    // row when target is invalid.
    void openLineDialog(QDialog* dialog, const QPersistentModelIndex& target);
    void storeLine(const QPersistentModelIndex& target, const InvoiceItem& line);
    void updateButtons();
    void save();
    void saveFinished(const CoffeePurchaseRequest& request);
    void setSaving(bool saving);
    void updateSaveButton();

    QStandardItemModel* m_lines;
    QListView* m_lineList;
    QLabel* m_summary;
    QDateEdit* m_date;
    QComboBox* m_vendor;
    QLineEdit* m_invoice;
    QWidget* m_entry = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    StatusLine* m_status = nullptr;
    // The item dialogs still to deliver or cancel their line.
    QList<QPointer<QDialog>> m_lineDialogs;
    bool m_saving = false;
};

#endif
