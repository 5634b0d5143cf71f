/*
 * Lets the user enter or change one coffee line of an invoice and emits it as an InvoiceItem once
 * confirmed. prefill shows the given item in the current units and remembers what the fields then
 * held; enteredLine builds the line back, comparing with those remembered values so that untouched
 * numbers stay exactly as they were. checkValidity enables Ok as the fields change, confirm checks
 * again and refuses numbers that cannot be stored, and accepting leads through complete to
 * itemAccepted. Certifications are kept in a model and named in separate editor windows.
 */
#include "office/PurchaseCoffeeItemDialog.h"

#include "office/CertificationEditor.h"
#include "util/WeightUnits.h"
#include "widgets/NumericEdit.h"
#include "widgets/UnitQuantityEdit.h"
#include "widgets/WrappingLabel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Positions of the units in their boxes.
constexpr int Pounds = 0;
constexpr int Kilograms = 1;
constexpr int TotalCost = 0;
constexpr int PerPound = 1;
constexpr int PerKilogram = 2;

QLineEdit* namedLineEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

PurchaseCoffeeItemDialog::PurchaseCoffeeItemDialog(InvoiceItem item)
    : m_item(std::move(item))
    , m_name(namedLineEdit("name"))
    , m_weight(new UnitQuantityEdit)
    , m_cost(new UnitQuantityEdit)
    , m_bags(new NumericEdit)
    , m_origin(namedLineEdit("origin"))
    , m_decaf(new QCheckBox(tr("Is Decaffeinated")))
    , m_decafMethod(namedLineEdit("decafMethod"))
    , m_reference(namedLineEdit("reference"))
    , m_region(namedLineEdit("region"))
    , m_producer(namedLineEdit("producer"))
    , m_grade(namedLineEdit("grade"))
    , m_milling(namedLineEdit("milling"))
    , m_drying(namedLineEdit("drying"))
    , m_certifications(new QStandardItemModel(this))
{
    InvoiceItem::registerMetaType();
    setWindowTitle(tr("Purchase Coffee Item - Marvok"));
    m_weight->setObjectName(QStringLiteral("weight"));
    m_cost->setObjectName(QStringLiteral("cost"));
    m_bags->setObjectName(QStringLiteral("bags"));

    // prefill and enteredLine tell the units apart by position, so the order of these calls must
    // match Pounds and Kilograms and, for the cost, TotalCost, PerPound and PerKilogram. The units
    // must be set up before prefill, which converts to the current one.
    m_weight->addUnit(tr("Lb"), QStringLiteral("Lb"));
    m_weight->addUnit(tr("Kg"), QStringLiteral("Kg"));
    m_weight->selectDefault(QStringLiteral("InventoryWeightSelection"), QStringLiteral("Lb"));
    m_cost->addUnit(tr("Total"), QStringLiteral("Total"));
    m_cost->addUnit(tr("Per Lb"), QStringLiteral("PerLb"));
    m_cost->addUnit(tr("Per Kg"), QStringLiteral("PerKg"));
    m_cost->selectDefault(QStringLiteral("PurchaseCostModeSelection"), QStringLiteral("Total"));

    auto* tabs = new QTabWidget;
    tabs->addTab(buildRequiredTab(), tr("Required"));
    tabs->addTab(buildAttributesTab(), tr("Attributes"));
    tabs->addTab(buildCertificationsTab(), tr("Certifications"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_message = new WrappingLabel;
    m_message->setObjectName(QStringLiteral("message"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    // Filling the fields before the connections are made keeps checkValidity from running on a
    // half-filled form; the call at the end of the constructor then sets Ok once for the whole.
    prefill();

    // Every field that decides whether the line may be confirmed is checked
    // as it changes, the cost included: a cost that is no number must never
    // go through as 0.
    for (QLineEdit* edit : {m_name, m_origin}) {
        connect(edit, &QLineEdit::textChanged, this, &PurchaseCoffeeItemDialog::checkValidity);
        connect(edit, &QLineEdit::editingFinished, this, &PurchaseCoffeeItemDialog::checkValidity);
    }
    for (UnitQuantityEdit* edit : {m_weight, m_cost}) {
        connect(edit, &UnitQuantityEdit::textChanged, this,
                &PurchaseCoffeeItemDialog::checkValidity);
        connect(edit, &UnitQuantityEdit::editingFinished, this,
                &PurchaseCoffeeItemDialog::checkValidity);
    }
    connect(m_bags, &QLineEdit::textChanged, this, &PurchaseCoffeeItemDialog::checkValidity);
    connect(m_bags, &QLineEdit::editingFinished, this, &PurchaseCoffeeItemDialog::checkValidity);
    connect(buttons, &QDialogButtonBox::accepted, this, &PurchaseCoffeeItemDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tied to accepted and not to the button, so that a press of Ok which confirm turns down emits
    // nothing.
    connect(this, &QDialog::accepted, this, &PurchaseCoffeeItemDialog::complete);
    checkValidity();
}

QWidget* PurchaseCoffeeItemDialog::buildRequiredTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Origin"), m_origin);
    form->addRow(tr("Weight:"), m_weight);
    form->addRow(tr("Cost:"), m_cost);
    form->addRow(tr("Bags:"), m_bags);
    auto* decafRow = new QHBoxLayout;
    decafRow->addWidget(m_decaf);
    decafRow->addWidget(new QLabel(tr("Decaf Method:")));
    decafRow->addWidget(m_decafMethod);
    form->addRow(decafRow);
    return tab;
}

QWidget* PurchaseCoffeeItemDialog::buildAttributesTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    form->addRow(tr("Reference:"), m_reference);
    form->addRow(tr("Region:"), m_region);
    form->addRow(tr("Producer:"), m_producer);
    form->addRow(tr("Grade:"), m_grade);
    form->addRow(tr("Milling:"), m_milling);
    form->addRow(tr("Drying:"), m_drying);
    return tab;
}

QWidget* PurchaseCoffeeItemDialog::buildCertificationsTab()
{
    auto* tab = new QWidget;
    m_certificationList = new QListView;
    // setModel gives the view a new selection model, so the connection to selectionModel below
    // must come after it.
    m_certificationList->setModel(m_certifications);
    m_certificationList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* newButton = new QPushButton(tr("New"));
    auto* editButton = new QPushButton(tr("Edit"));
    auto* deleteButton = new QPushButton(tr("Delete"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addStretch();
    buttons->addWidget(deleteButton);
    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(m_certificationList);
    layout->addLayout(buttons);

    // Edit and Delete need a selected row. The lambda outlives this function, so it copies the
    // button pointers instead of referring to the locals.
    const auto updateButtons = [this, editButton, deleteButton] {
        const bool selected = m_certificationList->selectionModel()->hasSelection();
        editButton->setEnabled(selected);
        deleteButton->setEnabled(selected);
    };
    connect(m_certificationList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            updateButtons);
    // Removing a row can take the selection with it, so the buttons are updated then too.
    connect(m_certifications, &QAbstractItemModel::rowsRemoved, this, updateButtons);
    updateButtons();
    connect(newButton, &QPushButton::clicked, this, &PurchaseCoffeeItemDialog::newCertification);
    connect(editButton, &QPushButton::clicked, this, &PurchaseCoffeeItemDialog::editCertification);
    connect(deleteButton, &QPushButton::clicked, this,
            &PurchaseCoffeeItemDialog::deleteCertification);
    return tab;
}

// The item holds pounds and a cost per pound, so the kilogram cases convert: 220 pounds show as
// about 99.8 Kg, and 3 per pound as about 6.61 per Kg.
void PurchaseCoffeeItemDialog::prefill()
{
    m_name->setText(m_item.name);
    m_origin->setText(m_item.origin);
    switch (m_weight->currentUnitIndex()) {
    case Kilograms:
        m_weight->setValue(m_item.weight / PoundsPerKilogram);
        break;
    case Pounds:
        m_weight->setValue(m_item.weight);
        break;
    default:
        if (m_item.weight > 0) {
            m_weight->setValue(m_item.weight);
        }
        break;
    }
    switch (m_cost->currentUnitIndex()) {
    case TotalCost:
        m_cost->setValue(m_item.totalCost);
        break;
    case PerPound:
        m_cost->setValue(m_item.unitCost);
        break;
    case PerKilogram:
        m_cost->setValue(m_item.unitCost * PoundsPerKilogram);
        break;
    default:
        break;
    }
    m_bags->setValue(m_item.bags);
    m_decaf->setChecked(m_item.decaf);
    m_decafMethod->setText(m_item.decafMethod);
    m_reference->setText(m_item.reference);
    m_region->setText(m_item.region);
    m_producer->setText(m_item.producer);
    m_grade->setText(m_item.grade);
    m_milling->setText(m_item.milling);
    m_drying->setText(m_item.drying);
    for (const QString& certification : qAsConst(m_item.certifications)) {
        m_certifications->appendRow(new QStandardItem(certification));
    }
    // Read back from the fields and not from m_item, since a field may show the number in another
    // unit or rounding. enteredLine compares against exactly what these getters return.
    m_shownWeight = m_weight->value();
    m_shownWeightUnit = m_weight->currentUnitIndex();
    m_shownCost = m_cost->value();
    m_shownCostUnit = m_cost->currentUnitIndex();
}

// Weight and bags must be above zero because enteredLine divides the total by the pounds and
// bagSize divides by the bags.
void PurchaseCoffeeItemDialog::checkValidity()
{
    const bool valid = !m_name->text().isEmpty() && !m_origin->text().isEmpty()
        && m_weight->isValid() && m_cost->isValid() && m_bags->isValid() && m_weight->value() > 0
        && m_bags->value() > 0;
    m_ok->setEnabled(valid);
}

void PurchaseCoffeeItemDialog::confirm()
{
    // Return in a field can reach the Ok button before the field's own
    // check has run.
    checkValidity();
    if (!m_ok->isEnabled()) {
        return;
    }
    // Each field can hold a number that the pounds and costs worked out
    // from it cannot: the dialog stays open with everything typed.
    const QString refusal = enteredLine().storageRefusal();
    // An empty refusal also clears the message of an earlier attempt.
    m_message->setText(refusal);
    if (refusal.isEmpty()) {
        accept();
    }
}

// Starts from a copy of m_item so that recordType and untouched numbers carry over. It changes
// neither the fields nor m_item, so confirm can test the line and complete can build it again for
// the signal.
InvoiceItem PurchaseCoffeeItemDialog::enteredLine() const
{
    InvoiceItem line = m_item;
    line.name = m_name->text();

    // Converting a shown value back could differ slightly from the stored one, so an untouched
    // weight keeps the item's own. A change of unit alone counts as a change, since 50 Lb and 50
    // Kg are different weights.
    const bool weightUntouched =
        m_weight->value() == m_shownWeight && m_weight->currentUnitIndex() == m_shownWeightUnit;
    if (!weightUntouched) {
        const double weight = m_weight->value();
        line.weight =
            m_weight->currentUnitIndex() == Kilograms ? weight * PoundsPerKilogram : weight;
    }
    // The cost is worked out again when the weight changed, even if its own field did not: a total
    // of 250 for 100 pounds is 2.50 a pound, but for 125 pounds it is 2.
    const bool costUntouched = weightUntouched && m_cost->value() == m_shownCost
        && m_cost->currentUnitIndex() == m_shownCostUnit;
    if (!costUntouched) {
        const double cost = m_cost->value();
        const double pounds = line.weight;
        // Each mode is first turned into a total, and the cost per pound follows from that. At 5
        // per Kg for 10 Kg, the line has about 22.05 pounds, a total of 50 and a unit cost of
        // about 2.27.
        double total = cost;
        if (m_cost->currentUnitIndex() == PerPound) {
            total = cost * pounds;
        } else if (m_cost->currentUnitIndex() == PerKilogram) {
            total = cost * pounds / PoundsPerKilogram;
        }
        line.totalCost = total;
        line.unitCost = total / pounds;
    }

    line.bags = m_bags->value();
    line.origin = m_origin->text();
    line.decaf = m_decaf->isChecked();
    // A method typed before the box was unchecked is left out of the line, though it stays in the
    // field.
    line.decafMethod = line.decaf ? m_decafMethod->text() : QString();
    line.reference = m_reference->text();
    line.region = m_region->text();
    line.producer = m_producer->text();
    line.grade = m_grade->text();
    line.milling = m_milling->text();
    line.drying = m_drying->text();
    // The list copied from m_item is emptied first, otherwise the prefilled names would appear
    // twice.
    line.certifications.clear();
    for (int row = 0; row < m_certifications->rowCount(); ++row) {
        line.certifications.append(m_certifications->item(row)->text());
    }
    return line;
}

void PurchaseCoffeeItemDialog::complete()
{
    emit itemAccepted(enteredLine());
}

// show returns at once, so the name arrives later through itemAccepted. The editor gets no parent
// here and is deleted when it finishes; with this as the context object, the connection ends if
// the dialog is destroyed first.
void PurchaseCoffeeItemDialog::newCertification()
{
    auto* editor = new CertificationEditor(QString());
    connect(editor, &CertificationEditor::itemAccepted, this,
            [this](const QString& name) { m_certifications->appendRow(new QStandardItem(name)); });
    connect(editor, &QDialog::finished, editor, &QObject::deleteLater);
    editor->show();
}

void PurchaseCoffeeItemDialog::editCertification()
{
    const QModelIndexList selected = m_certificationList->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return;
    }
    // A persistent index follows its row while the editor is open: if row 0 is deleted while row 2
    // is being edited, target becomes row 1. If the row itself is deleted the index turns invalid,
    // and the name is added as a new row instead of being lost.
    const QPersistentModelIndex target(selected.first());
    auto* editor = new CertificationEditor(target.data().toString());
    connect(editor, &CertificationEditor::itemAccepted, this, [this, target](const QString& name) {
        if (target.isValid()) {
            m_certifications->setData(target, name, Qt::EditRole);
        } else {
            m_certifications->appendRow(new QStandardItem(name));
        }
    });
    connect(editor, &QDialog::finished, editor, &QObject::deleteLater);
    editor->show();
}

void PurchaseCoffeeItemDialog::deleteCertification()
{
    const QModelIndexList selected = m_certificationList->selectionModel()->selectedIndexes();
    // The list allows a single selection, so the first index is the only one; without a selection
    // nothing is removed.
    if (!selected.isEmpty()) {
        m_certifications->removeRow(selected.first().row());
    }
}
