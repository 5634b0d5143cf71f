/*
 * Writes an invoice and its lines to the database within a single transaction. Each line's numbers
 * are checked before the transaction opens; then the invoice row goes in first, because its
 * generated id is needed by the fee and coffee lines that follow. A coffee line in turn creates
 * its item and uses the new item's id for the purchase, bag size, certification and invoice line
 * rows. The first helper that returns false stops the work, and inTransaction rolls back what was
 * written.
 */
#include "office/CoffeePurchaseRequest.h"

#include "office/OfficeRequests.h"
#include "util/StoredQuantity.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char* const InvoiceStatement =
    "INSERT INTO invoices (id, invoice, vendor, time) VALUES (default, :invoice, :vendor, :date) RETURNING id";
const char* const FeeStatement =
    "INSERT INTO invoice_items (invoice_id, record_type, item_id, description, cost) VALUES (:id, 'FEE', NULL, :description, :cost)";
// Decaf and other coffees differ only in the table and the extra decaf_method column. Quantity
// starts at 0 in both: the bought weight is written to the purchase row, not here.
const char* const DecafStatement =
    "INSERT INTO decaf_coffees (id, name, reference, unit, quantity, category, origin, region, producer, grade, milling, drying, decaf_method) VALUES (default, :name, :reference, 'lb', 0, 'Coffee: Unroasted', :origin, :region, :producer, :grade, :milling, :drying, :decafMethod) RETURNING id";
const char* const CoffeeStatement =
    "INSERT INTO coffees (id, name, reference, unit, quantity, category, origin, region, producer, grade, milling, drying) VALUES (default, :name, :reference, 'lb', 0, 'Coffee: Unroasted', :origin, :region, :producer, :grade, :milling, :drying) RETURNING id";
const char* const PurchaseStatement =
    "INSERT INTO purchase (time, item, quantity, cost, vendor, person) VALUES(:time, :item, :quantity, :cost, :vendor, :user)";
const char* const ConversionStatement =
    "INSERT INTO lb_bag_conversion (item, conversion) VALUES(:item, :conversion)";
const char* const CertificationStatement =
    "INSERT INTO certifications (item, certification) VALUES (:item, :certification)";
// Unlike a fee, which stores NULL as item_id, this line points at the new item.
const char* const LineStatement =
    "INSERT INTO invoice_items (invoice_id, record_type, item_id, description, cost) VALUES(:id, 'PURCHASE', :item, :description, :cost)";

// An optional attribute left empty is stored as missing, not as ''.
QVariant optional(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

// Copies what the run needs, including the operator's name at this moment, so that a later change
// of operator does not alter who is recorded with the purchase.
CoffeePurchaseRequest::CoffeePurchaseRequest(const QString& invoice, const QString& vendor,
                                             const QDate& date, const QList<InvoiceItem>& lines)
    : m_invoice(invoice)
    , m_vendor(vendor)
    , m_date(date)
    , m_lines(lines)
    , m_operator(currentOperatorName())
{
}

// False until the commit has succeeded; after a refusal or a failed statement errorText gives the
// reason.
bool CoffeePurchaseRequest::success() const
{
    return m_success;
}

void CoffeePurchaseRequest::usePsqlConnection(QSqlDatabase& database)
{
    // The numeric columns take Infinity and any size: a line the dialogs
    // would refuse is refused here too, before anything is written.
    for (const InvoiceItem& line : qAsConst(m_lines)) {
        const QString refusal = line.storageRefusal();
        if (!refusal.isEmpty()) {
            // The name tells the user which line of the invoice was refused, and returning here
            // leaves m_success false with no transaction opened.
            fail(QStringLiteral("%1: %2").arg(line.name, refusal));
            return;
        }
    }
    m_success = inTransaction(database, [this, &database] {
        qlonglong invoiceId = 0;
        if (!insertInvoice(database, &invoiceId)) {
            return false;
        }
        for (const InvoiceItem& line : qAsConst(m_lines)) {
            // Anything that is not a coffee is stored as a fee, the same split that storageRefusal
            // makes, so a line is checked by the rules for the rows it gets.
            const bool written = line.recordType != InvoiceItem::Coffee
                ? insertFee(database, invoiceId, line)
                : insertCoffee(database, invoiceId, line);
            if (!written) {
                return false;
            }
        }
        return true;
    });
}

bool CoffeePurchaseRequest::insertInvoice(QSqlDatabase& database, qlonglong* invoiceId)
{
    QSqlQuery query(database);
    query.prepare(QString::fromUtf8(InvoiceStatement));
    query.bindValue(QStringLiteral(":invoice"), m_invoice);
    query.bindValue(QStringLiteral(":vendor"), m_vendor);
    query.bindValue(QStringLiteral(":date"), m_date);
    return returnedId(query, "No invoice ID returned from insert", invoiceId);
}

bool CoffeePurchaseRequest::insertFee(QSqlDatabase& database, qlonglong invoiceId,
                                      const InvoiceItem& line)
{
    QSqlQuery query(database);
    query.prepare(QString::fromUtf8(FeeStatement));
    query.bindValue(QStringLiteral(":id"), invoiceId);
    query.bindValue(QStringLiteral(":description"), line.name);
    query.bindValue(QStringLiteral(":cost"), storedQuantityText(line.totalCost));
    return run(query);
}

// Creates the item row and hands its generated id back through itemId. Name, origin and decaf
// method are bound as they are, while the other attributes turn into NULL when empty.
bool CoffeePurchaseRequest::insertGreenItem(QSqlDatabase& database, const InvoiceItem& line,
                                            qlonglong* itemId)
{
    QSqlQuery query(database);
    query.prepare(QString::fromUtf8(line.decaf ? DecafStatement : CoffeeStatement));
    query.bindValue(QStringLiteral(":name"), line.name);
    query.bindValue(QStringLiteral(":reference"), optional(line.reference));
    query.bindValue(QStringLiteral(":origin"), line.origin);
    query.bindValue(QStringLiteral(":region"), optional(line.region));
    query.bindValue(QStringLiteral(":producer"), optional(line.producer));
    query.bindValue(QStringLiteral(":grade"), optional(line.grade));
    query.bindValue(QStringLiteral(":milling"), optional(line.milling));
    query.bindValue(QStringLiteral(":drying"), optional(line.drying));
    // Only DecafStatement has this placeholder, so it is bound only for that statement.
    if (line.decaf) {
        query.bindValue(QStringLiteral(":decafMethod"), line.decafMethod);
    }
    return returnedId(query, "No item ID returned from insert", itemId);
}

// The item must be created before the other rows, since each of them carries its id. One query
// object serves them in turn: prepare replaces the statement, so each one binds its own values
// again.
bool CoffeePurchaseRequest::insertCoffee(QSqlDatabase& database, qlonglong invoiceId,
                                         const InvoiceItem& line)
{
    qlonglong itemId = 0;
    if (!insertGreenItem(database, line, &itemId)) {
        return false;
    }

    QSqlQuery query(database);
    query.prepare(QString::fromUtf8(PurchaseStatement));
    query.bindValue(QStringLiteral(":time"), m_date);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":quantity"), storedQuantityText(line.weight));
    query.bindValue(QStringLiteral(":cost"), line.unitCost);
    query.bindValue(QStringLiteral(":vendor"), m_vendor);
    query.bindValue(QStringLiteral(":user"), m_operator);
    if (!run(query)) {
        return false;
    }

    query.prepare(QString::fromUtf8(ConversionStatement));
    query.bindValue(QStringLiteral(":item"), itemId);
    // Bag size is weight over bags: 1500 pounds in 10 bags are stored as 150.
    query.bindValue(QStringLiteral(":conversion"), storedQuantityText(line.bagSize()));
    if (!run(query)) {
        return false;
    }

    // One row per certification; an empty list writes none and goes on to the invoice line.
    for (const QString& certification : line.certifications) {
        query.prepare(QString::fromUtf8(CertificationStatement));
        query.bindValue(QStringLiteral(":item"), itemId);
        query.bindValue(QStringLiteral(":certification"), certification);
        if (!run(query)) {
            return false;
        }
    }

    query.prepare(QString::fromUtf8(LineStatement));
    query.bindValue(QStringLiteral(":id"), invoiceId);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":description"), line.name);
    query.bindValue(QStringLiteral(":cost"), storedQuantityText(line.totalCost));
    return run(query);
}
