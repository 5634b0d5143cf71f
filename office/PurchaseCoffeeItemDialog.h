#ifndef PURCHASECOFFEEITEMDIALOG_H
#define PURCHASECOFFEEITEMDIALOG_H

#include "office/InvoiceItem.h"

#include <QDialog>
#include <QString>

class NumericEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class UnitQuantityEdit;

// Edits one coffee line of a purchase: the facts a purchase needs, the
// coffee's attributes and its certifications. Weight is taken in pounds or
// kilograms, the cost as a line total or a price per pound or kilogram; the
// line is always stored in pounds.
class PurchaseCoffeeItemDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PurchaseCoffeeItemDialog(InvoiceItem item);

signals:
    void itemAccepted(InvoiceItem item);

public slots:
    void checkValidity();

private:
    QWidget* buildRequiredTab();
    QWidget* buildAttributesTab();
    QWidget* buildCertificationsTab();
    void prefill();
    // The line as the fields give it, in pounds.
    InvoiceItem enteredLine() const;
    void complete();
    void confirm();
    void newCertification();
    void editCertification();
    void deleteCertification();

    InvoiceItem m_item;
    QLineEdit* m_name;
    UnitQuantityEdit* m_weight;
    UnitQuantityEdit* m_cost;
    NumericEdit* m_bags;
    QLineEdit* m_origin;
    QCheckBox* m_decaf;
    QLineEdit* m_decafMethod;
    QLineEdit* m_reference;
    QLineEdit* m_region;
    QLineEdit* m_producer;
    QLineEdit* m_grade;
    QLineEdit* m_milling;
    QLineEdit* m_drying;
    QPushButton* m_ok = nullptr;
    QLabel* m_message = nullptr;
    QStandardItemModel* m_certifications;
    QListView* m_certificationList = nullptr;

    // What the weight and cost fields showed when the dialog opened, in the
    // units then chosen. A line confirmed with them untouched keeps its exact
    // numbers instead of ones read back through a unit conversion.
    double m_shownWeight = 0;
    int m_shownWeightUnit = -1;
    double m_shownCost = 0;
    int m_shownCostUnit = -1;
};

#endif
