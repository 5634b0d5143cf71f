#ifndef INVOICEITEM_H
#define INVOICEITEM_H

#include <QMetaType>
#include <QString>
#include <QStringList>

// One line of a green-coffee invoice: a coffee bought into stock or a fee
// (shipping, handling). Weights are in pounds and costs per pound; the
// fields from origin on belong to coffee lines only.
struct InvoiceItem
{
    enum RecordType { Coffee = 0, Fee = 1 };

    int recordType = Coffee;
    QString name;
    double weight = 0;
    double unitCost = 0;
    double totalCost = 0;
    double bags = 0;
    QString origin;
    bool decaf = false;
    QString decafMethod;
    QString reference;
    QString region;
    QString producer;
    QString grade;
    QString milling;
    QString drying;
    QStringList certifications;

    // Pounds per bag, as a purchase stores it for a coffee line.
    double bagSize() const;
    // Empty when every number a purchase stores of this line may be stored;
    // otherwise why the first that may not is refused.
    QString storageRefusal() const;

    bool operator==(const InvoiceItem& other) const;
    bool operator!=(const InvoiceItem& other) const { return !(*this == other); }

    // Registers the type under its name, for queued signals and variants.
    static void registerMetaType();
};

Q_DECLARE_METATYPE(InvoiceItem)

#endif
