/*
 * Compares invoice lines by value and registers their type with Qt's meta-type system.
 */
#include "office/InvoiceItem.h"

#include <tuple>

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
