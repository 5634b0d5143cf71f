/*
 * Holds the green coffees chosen for a batch as two parallel lists, ids and weights, and presents
 * them as a flat table with one extra empty row. Stock details come from updateDisplayData, which
 * has to run before fill, because fill accepts only ids whose names are known. Edits arrive
 * through setData and are kept as entered, even text that is not a number; the readers convert
 * them when needed. Changes to the weights are announced through totalWeightChanged. Before
 * saving, missingInput decides whether the rows are acceptable, and selectionData and totalWeight
 * then supply the figures to store.
 */
#include "roasting/GreenSelectionModel.h"

#include "util/StoredQuantity.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QStyle>

namespace {

// NewBatchWindow addresses these columns by plain number: its delegates sit on 0 and 1, and it
// stores the widths of four columns. Reordering or adding columns means changing it as well.
constexpr int ColumnDelete = 0;
constexpr int ColumnCoffee = 1;
constexpr int ColumnQuantity = 2;
constexpr int ColumnRemaining = 3;
constexpr int ColumnCount = 4;

// Lets sums run over weights kept as typed: "12.5" counts as 12.5, while an empty or unreadable
// entry counts as 0.
double numberOrZero(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

// What the quantity editor starts with: the text as the operator typed it,
// or a number as short as it reads back exactly.
QString weightText(const QVariant& weight)
{
    if (weight.typeId() == QMetaType::QString) {
        return weight.toString();
    }
    bool ok = false;
    const double number = weight.toDouble(&ok);
    return ok ? QString::number(number, 'g', QLocale::FloatingPointShortest) : QString();
}

QIcon deleteIcon()
{
    return QIcon::fromTheme(QStringLiteral("edit-delete"),
                            QApplication::style()->standardIcon(QStyle::SP_TrashIcon));
}

} // namespace

GreenSelectionModel::GreenSelectionModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

GreenSelectionModel::~GreenSelectionModel() = default;

QModelIndex GreenSelectionModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex GreenSelectionModel::parent(const QModelIndex&) const
{
    return {};
}

int GreenSelectionModel::rowCount(const QModelIndex& parent) const
{
    // The extra row has no entry in m_ids or m_weights, so code that takes a row from the view
    // must compare it with m_ids.size() before reading the lists.
    return parent.isValid() ? 0 : int(m_ids.size()) + 1;
}

int GreenSelectionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Returns 0 for an entry that holds no number, which the callers treat as no coffee. The row must
// be below m_ids.size(); the empty last row is not allowed here.
int GreenSelectionModel::coffeeId(int row) const
{
    bool ok = false;
    const int id = m_ids.at(row).toInt(&ok);
    return ok ? id : 0;
}

QVariant GreenSelectionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size()) {
        return {};
    }
    const int row = index.row();
    switch (index.column()) {
    case ColumnDelete:
        if (role == Qt::DecorationRole) {
            return deleteIcon();
        }
        break;
    case ColumnCoffee:
        if (role == Qt::UserRole) {
            // A row whose coffee choice was abandoned has no id at all, so
            // that nothing mistakes it for a coffee numbered 0.
            const int id = coffeeId(row);
            return id != 0 ? QVariant(id) : QVariant();
        }
        if (role == Qt::DisplayRole) {
            return m_names.value(coffeeId(row));
        }
        break;
    case ColumnQuantity:
        // Without an edit value the editor would open empty, and leaving it
        // would erase the weight.
        if (role == Qt::EditRole) {
            return weightText(m_weights.at(row));
        }
        if (role == Qt::DisplayRole) {
            bool ok = false;
            const double weight = m_weights.at(row).toDouble(&ok);
            if (ok) {
                // The default format keeps six significant digits, so 1234.567 is displayed as
                // 1234.57 while the editor still gets the full value. Text that is not a number
                // displays nothing.
                return QStringLiteral("%1").arg(weight);
            }
        }
        break;
    case ColumnRemaining:
        if (role == Qt::DisplayRole) {
            const int id = coffeeId(row);
            const double stock = m_stock.value(id, 0.0);
            const double conversion = m_bagConversion.value(id, 1.0);
            // A coffee without a bag size has no bag count to show.
            if (conversion <= 0.0) {
                return QStringLiteral("%1").arg(stock);
            }
            // With 300 in stock and 132 to the bag this reads "300 (2.27 bags)". The stock is the
            // loaded figure; weights entered in the rows are not subtracted from it.
            return tr("%1 (%2 bags)").arg(stock).arg(stock / conversion, 0, 'f', 2);
        }
        break;
    default:
        break;
    }
    return {};
}

bool GreenSelectionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int count = int(m_ids.size());
    // A row equal to count passes, because that is the empty last row; only the coffee column
    // accepts it below.
    if (role != Qt::EditRole || !index.isValid() || index.row() > count) {
        return false;
    }
    const int row = index.row();
    switch (index.column()) {
    case ColumnDelete:
        if (row < count && value.toBool()) {
            beginRemoveRows(QModelIndex(), row, row);
            m_ids.removeAt(row);
            // Both lists must lose the same position, or the weights below would belong to the
            // wrong coffees.
            m_weights.removeAt(row);
            emit totalWeightChanged(totalWeight());
            endRemoveRows();
            return true;
        }
        return false;
    case ColumnQuantity:
        if (row < count) {
            // The value is stored unconverted so that mistyped text stays for the operator to
            // correct; missingInput refuses it later.
            m_weights[row] = value;
            emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
            emit totalWeightChanged(totalWeight());
            return true;
        }
        return false;
    case ColumnCoffee:
        if (row == count) {
            // The empty row turns into the coffee row and a new empty row appears after it. With
            // two coffees, choosing one in row 2 fills row 2 and announces row 3 as inserted, so
            // the index being edited keeps its place.
            beginInsertRows(QModelIndex(), count + 1, count + 1);
            m_ids.append(value);
            m_weights.append(0.0);
            endInsertRows();
            emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
            emit totalWeightChanged(totalWeight());
            return true;
        }
        // Replacing the coffee of an existing row leaves its weight alone, so the total does not
        // change and is not announced.
        m_ids[row] = value;
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        return true;
    default:
        return false;
    }
}

QVariant GreenSelectionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case ColumnDelete:
        return tr("Delete");
    case ColumnCoffee:
        return tr("Coffee");
    case ColumnQuantity:
        return tr("Quantity");
    case ColumnRemaining:
        return tr("Remaining");
    default:
        return {};
    }
}

Qt::ItemFlags GreenSelectionModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    switch (index.column()) {
    case ColumnDelete:
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    case ColumnCoffee:
    case ColumnQuantity:
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled
            | Qt::ItemNeverHasChildren;
    default:
        return Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
}

// Expects id, name, stock and bag size in columns 0 to 3. Known ids are overwritten and others
// added; none are removed. A bag size that does not convert becomes 0, which data shows without a
// bag count.
void GreenSelectionModel::updateDisplayData(const ResultTable& table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        const int id = table.value(row, 0).toInt();
        m_names.insert(id, table.value(row, 1).toString());
        m_stock.insert(id, table.value(row, 2).toDouble());
        m_bagConversion.insert(id, table.value(row, 3).toDouble());
    }
}

// Replaces all rows, or leaves none: a single id that is unreadable or has no known name empties
// the selection instead of proposing part of it. Missing weights become 0, so ids 4 and 9 with the
// one weight 20 give 20 and 0.
void GreenSelectionModel::fill(const QList<QVariant>& ids, const QList<QVariant>& weights)
{
    beginResetModel();
    m_ids.clear();
    m_weights.clear();
    bool allInStock = !ids.isEmpty();
    for (const QVariant& id : ids) {
        bool ok = false;
        const int number = id.toInt(&ok);
        if (!ok || !m_names.contains(number)) {
            allInStock = false;
            break;
        }
    }
    if (allInStock) {
        for (int j = 0; j < ids.size(); ++j) {
            m_ids.append(ids.at(j).toInt());
            m_weights.append(j < weights.size() ? numberOrZero(weights.at(j)) : 0.0);
        }
    }
    endResetModel();
    emit totalWeightChanged(totalWeight());
}

// Merges rows of the same coffee: 10 and 5 for id 7 are first entered as 10, then replaced by 15.
// Rows without a coffee are skipped, and a coffee whose sum is 0 gets no entry.
QMap<int, double> GreenSelectionModel::selectionData() const
{
    QMap<int, double> selection;
    for (int row = 0; row < m_ids.size(); ++row) {
        const int id = coffeeId(row);
        if (id == 0) {
            continue;
        }
        const double sum = numberOrZero(m_weights.at(row)) + selection.value(id, 0.0);
        if (sum > 0.0) {
            selection.insert(id, sum);
        }
    }
    return selection;
}

// Counts weights of rows without a coffee too, unlike selectionData. The two agree once
// missingInput has passed, since it refuses such rows unless their weight is blank.
double GreenSelectionModel::totalWeight() const
{
    double total = 0.0;
    for (const QVariant& weight : m_weights) {
        total += numberOrZero(weight);
    }
    return total;
}

QString GreenSelectionModel::missingInput() const
{
    bool anyCoffee = false;
    bool anyWeight = false;
    for (int row = 0; row < m_ids.size(); ++row) {
        const int id = coffeeId(row);
        const QVariant& weight = m_weights.at(row);
        bool isNumber = false;
        const double pounds = weight.toDouble(&isNumber);
        // Blank means a numeric 0 or text of nothing but spaces. Text such as "abc" is not blank,
        // so it reaches the number check below instead of being passed over as unused.
        const bool blank = isNumber ? pounds == 0.0 : weight.toString().trimmed().isEmpty();
        if (id == 0 || !m_names.contains(id)) {
            if (!blank) {
                return tr("Row %1 has a weight but no coffee.").arg(row + 1);
            }
            continue;
        }
        // Set even if the weight is blank, so that the final messages can tell a missing coffee
        // from missing weights.
        anyCoffee = true;
        // A proposed coffee that was not used keeps 0 and stays out of the
        // batch, so its row need not be deleted.
        if (blank) {
            continue;
        }
        if (!isNumber || pounds < 0.0) {
            return tr("The weight of %1 must be a number of at least 0.").arg(m_names.value(id));
        }
        const QString refusal =
            storedQuantityRefusal(tr("The weight of %1").arg(m_names.value(id)), pounds);
        if (!refusal.isEmpty()) {
            return refusal;
        }
        anyWeight = true;
    }
    if (!anyCoffee) {
        return tr("Choose the green coffees of the batch.");
    }
    if (!anyWeight) {
        return tr("Enter the weights of the green coffees.");
    }
    // Rows of one coffee are stored as their sum, and the batch as its
    // total; each row may be storable while they are not.
    const QMap<int, double> selection = selectionData();
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        const QString refusal =
            storedQuantityRefusal(tr("The weight of %1").arg(m_names.value(it.key())), it.value());
        if (!refusal.isEmpty()) {
            return refusal;
        }
    }
    return storedQuantityRefusal(tr("The green weight of the batch"), totalWeight());
}
