#ifndef COFFEEPURCHASEREQUEST_H
#define COFFEEPURCHASEREQUEST_H

#include "office/InvoiceItem.h"
#include "office/OfficeRequest.h"

#include <QDate>
#include <QList>
#include <QString>

// Writes one invoice in one transaction: the invoice row, and for each line
// a fee row or a new green coffee with its purchase, bag size,
// certifications and invoice line. Stored whole or not at all.
class CoffeePurchaseRequest : public OfficeRequest
{
    Q_OBJECT

public:
    CoffeePurchaseRequest(const QString& invoice, const QString& vendor, const QDate& date,
                          const QList<InvoiceItem>& lines);

    void usePsqlConnection(QSqlDatabase& database) override;

    bool success() const;

private:
    // Each returns false with the error text kept; the caller rolls back.
    bool insertInvoice(QSqlDatabase& database, qlonglong* invoiceId);
    bool insertFee(QSqlDatabase& database, qlonglong invoiceId, const InvoiceItem& line);
    bool insertCoffee(QSqlDatabase& database, qlonglong invoiceId, const InvoiceItem& line);
    bool insertGreenItem(QSqlDatabase& database, const InvoiceItem& line, qlonglong* itemId);

    bool m_success = false;
    QString m_invoice;
    QString m_vendor;
    // Bound as a date: the field's text depends on the locale and would be
    // read by the server in its own date style.
    QDate m_date;
    QList<InvoiceItem> m_lines;
    QString m_operator;
};

#endif
