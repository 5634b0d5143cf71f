#include "office/InvoiceItem.h"

#include "util/StoredQuantity.h"

#include <QCoreApplication>

#include <tuple>
#include <utility>

namespace {

// Ties references without copying; a field missing here is ignored by both == and !=.
auto fields(const InvoiceItem& item)
{
    return std::tie(item.recordType, item.name, item.weight, item.unitCost, item.totalCost,
                    item.bags, item.origin, item.decaf, item.decafMethod, item.reference,
                    item.region, item.producer, item.grade, item.milling, item.drying,
                    item.certifications);
}

} // namespace

double InvoiceItem::bagSize() const
{
    return weight / bags;
}

QString InvoiceItem::storageRefusal() const
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("InvoiceItem", text);
    };
    if (recordType != Coffee) {
        return storedQuantityRefusal(tr("The fee"), totalCost);
    }
    // Each is worked out from what was typed, so each can overflow or
    // vanish on its own: a tiny weight in many bags, a price per pound
    // times a huge weight.
    const std::pair<QString, double> stored[] = {
        {tr("The weight in pounds"), weight},
        {tr("The cost of the line"), totalCost},
        {tr("The cost per pound"), unitCost},
        {tr("The bag size in pounds"), bagSize()},
    };
    for (const auto& [what, value] : stored) {
        const QString refusal = storedQuantityRefusal(what, value);
        if (!refusal.isEmpty()) {
            return refusal;
        }
    }
    return {};
}

bool InvoiceItem::operator==(const InvoiceItem& other) const
{
    return fields(*this) == fields(other);
}

void InvoiceItem::registerMetaType()
{
    // The local static makes registration happen once.
    static const int id = qRegisterMetaType<InvoiceItem>("InvoiceItem");
    Q_UNUSED(id);
}
