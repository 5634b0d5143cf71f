#ifndef PURCHASEFEEITEMDIALOG_H
#define PURCHASEFEEITEMDIALOG_H

#include "office/InvoiceItem.h"

#include <QDialog>

class NumericEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one fee line of a purchase: a description and what it cost.
class PurchaseFeeItemDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PurchaseFeeItemDialog(InvoiceItem item);

signals:
    void itemAccepted(InvoiceItem item);

private:
    void checkValidity();
    void confirm();
    void complete();

    InvoiceItem m_item;
    QLineEdit* m_name;
    NumericEdit* m_cost;
    QPushButton* m_ok = nullptr;
    QLabel* m_message = nullptr;
};

#endif
