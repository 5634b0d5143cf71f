/*
 * Collects the date, vendor, number and lines of one invoice and sends them off as a single
 * request. The list model is the only store of the lines: each row carries a whole InvoiceItem,
 * which item dialogs replace and from which the summary and the request are built. Dialogs do not
 * block the code that opens them; their lines come back through storeLine. Save is held back while
 * a dialog is open or a request is under way, and the window closes once the request reports
 * success.
 */
#include "office/PurchaseWindow.h"

#include "office/CoffeePurchaseRequest.h"
#include "office/InvoiceItem.h"
#include "office/OfficeRequests.h"
#include "office/PurchaseCoffeeItemDialog.h"
#include "office/PurchaseFeeItemDialog.h"
#include "office/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

// Holds the full InvoiceItem beside the row's visible text, which is only the line's name.
constexpr int LineRole = Qt::UserRole + 1;

InvoiceItem lineAt(const QModelIndex& index)
{
    return index.data(LineRole).value<InvoiceItem>();
}

} // namespace

PurchaseWindow::PurchaseWindow()
    : MarvokWindow(QStringLiteral("PurchaseWindow"))
    , m_lines(new QStandardItemModel(this))
    , m_lineList(new QListView)
    , m_summary(new QLabel)
    , m_date(new QDateEdit(QDate::currentDate()))
    , m_vendor(new QComboBox)
    , m_invoice(new QLineEdit)
{
    InvoiceItem::registerMetaType();
    setWindowTitle(QStringLiteral("Purchase Coffee - Marvok"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_entry = buildEntry();
    layout->addWidget(m_entry, 1);
    m_summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(m_summary);
    m_status = new StatusLine;
    layout->addWidget(m_status);
    m_saveButton = new QPushButton(tr("Save"));
    layout->addWidget(m_saveButton);
    setCentralWidget(central);

    resizeUnlessRestored(QSize(560, 440));

    connect(m_saveButton, &QPushButton::clicked, this, &PurchaseWindow::save);
    // Gives the label its first text, with all three totals at 0.
    updateSummary();
}

PurchaseWindow::~PurchaseWindow()
{
    // A line confirmed after its window has gone would vanish without a word.
    const QList<QPointer<QDialog>> dialogs = std::exchange(m_lineDialogs, {});
    // The member list was emptied first, so nothing that runs during a delete can change the list
    // being walked. A QPointer whose dialog has already gone reads as null, and deleting null does
    // nothing.
    for (const QPointer<QDialog>& dialog : dialogs) {
        delete dialog.data();
    }
}

QWidget* PurchaseWindow::buildEntry()
{
    // All input sits in this one widget, so that setSaving can lock it with a single call; the
    // summary, the status and Save stay outside.
    auto* entry = new QWidget;
    auto* layout = new QVBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);

    m_date->setObjectName(QStringLiteral("date"));
    m_vendor->setObjectName(QStringLiteral("vendor"));
    m_invoice->setObjectName(QStringLiteral("invoice"));
    m_lineList->setObjectName(QStringLiteral("lines"));
    m_vendor->setEditable(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Date:"), m_date);
    form->addRow(tr("Vendor:"), m_vendor);
    form->addRow(tr("Invoice:"), m_invoice);
    layout->addLayout(form);

    // setModel gives the view a new selection model, so the connection to selectionChanged further
    // down has to come after it.
    m_lineList->setModel(m_lines);
    // Typing into a row would change its visible name but not the InvoiceItem stored under
    // LineRole, so edits go through the dialogs.
    m_lineList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* newCoffeeButton = new QPushButton(tr("New Coffee"));
    auto* newFeeButton = new QPushButton(tr("New Fee"));
    m_editButton = new QPushButton(tr("Edit"));
    m_deleteButton = new QPushButton(tr("Delete"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newCoffeeButton);
    buttons->addWidget(newFeeButton);
    buttons->addWidget(m_editButton);
    buttons->addStretch();
    buttons->addWidget(m_deleteButton);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(m_lineList);
    lineRow->addLayout(buttons);
    layout->addLayout(lineRow, 1);

    connect(newCoffeeButton, &QPushButton::clicked, this, &PurchaseWindow::newCoffee);
    connect(newFeeButton, &QPushButton::clicked, this, &PurchaseWindow::newFee);
    connect(m_editButton, &QPushButton::clicked, this, &PurchaseWindow::editLine);
    connect(m_deleteButton, &QPushButton::clicked, this, &PurchaseWindow::deleteLine);
    connect(m_lineList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PurchaseWindow::updateButtons);
    // Removing the selected row changes the selection without announcing it.
    connect(m_lines, &QAbstractItemModel::rowsRemoved, this, &PurchaseWindow::updateButtons);
    // Nothing is selected yet, so Edit and Delete start disabled.
    updateButtons();
    return entry;
}

void PurchaseWindow::updateButtons()
{
    const bool selected = m_lineList->selectionModel()->hasSelection();
    m_editButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
}

void PurchaseWindow::newCoffee()
{
    openLineDialog(new PurchaseCoffeeItemDialog(InvoiceItem()), QPersistentModelIndex());
}

void PurchaseWindow::newFee()
{
    InvoiceItem fee;
    // editLine picks the dialog by this type, so without it the line might not reopen as a fee.
    fee.recordType = InvoiceItem::Fee;
    openLineDialog(new PurchaseFeeItemDialog(fee), QPersistentModelIndex());
}

void PurchaseWindow::editLine()
{
    const QModelIndexList selected = m_lineList->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return;
    }
    // A persistent index follows its row while the dialog is open. A dialog opened on row 2
    // delivers to row 1 if row 0 is deleted meanwhile, and finds the index invalid if its own row
    // is deleted.
    const QPersistentModelIndex target(selected.first());
    const InvoiceItem line = lineAt(target);
    // Every type other than Coffee is edited as a fee.
    if (line.recordType != InvoiceItem::Coffee) {
        openLineDialog(new PurchaseFeeItemDialog(line), target);
    } else {
        openLineDialog(new PurchaseCoffeeItemDialog(line), target);
    }
}

void PurchaseWindow::openLineDialog(QDialog* dialog, const QPersistentModelIndex& target)
{
    // Both item dialogs announce their line with the same signal.
    const auto deliver = [this, target](const InvoiceItem& line) { storeLine(target, line); };
    // The base class QDialog has no itemAccepted, so the concrete type is needed to connect it.
    if (auto* coffee = qobject_cast<PurchaseCoffeeItemDialog*>(dialog)) {
        connect(coffee, &PurchaseCoffeeItemDialog::itemAccepted, this, deliver);
    } else if (auto* fee = qobject_cast<PurchaseFeeItemDialog*>(dialog)) {
        connect(fee, &PurchaseFeeItemDialog::itemAccepted, this, deliver);
    }
    // Delivered or cancelled, the dialog has done its work.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Saving meanwhile would store the invoice without this line and close
    // the window its line is meant for.
    m_lineDialogs.append(dialog);
    // The dialog still exists here, because deleteLater waits for the event loop. Its entry must
    // go however it was closed, or Save would stay disabled.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        m_lineDialogs.removeAll(dialog);
        updateSaveButton();
    });
    updateSaveButton();
    // open returns at once and the outcome arrives only by signal, so the connections are made
    // before it.
    dialog->open();
}

void PurchaseWindow::storeLine(const QPersistentModelIndex& target, const InvoiceItem& line)
{
    // The row is built anew, so that its name and its stored line change together. The model takes
    // ownership of it, and setItem deletes the item it replaces.
    auto* row = new QStandardItem(line.name);
    row->setData(QVariant::fromValue(line), LineRole);
    if (target.isValid()) {
        m_lines->setItem(target.row(), row);
    } else {
        // A new line, or one whose row went while its dialog was open: the
        // line typed is kept either way.
        m_lines->appendRow(row);
    }
    updateSummary();
}

void PurchaseWindow::deleteLine()
{
    const QModelIndexList selected = m_lineList->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return;
    }
    // rowsRemoved refreshes the buttons, but the totals hang on no signal here and are updated by
    // hand.
    m_lines->removeRow(selected.first().row());
    updateSummary();
}

// Adds up all rows afresh instead of adjusting old totals, so every change to the model has to be
// followed by a call. Lines with 2 bags, weight 300, cost 900 and 1 bag, weight 150, cost 480 give
// "3 Bags weighing 450 Lb for 1380".
void PurchaseWindow::updateSummary()
{
    double bags = 0;
    double weight = 0;
    double cost = 0;
    for (int row = 0; row < m_lines->rowCount(); ++row) {
        const InvoiceItem line = lineAt(m_lines->index(row, 0));
        bags += line.bags;
        weight += line.weight;
        cost += line.totalCost;
    }
    m_summary->setText(
        QStringLiteral("%1 Bags weighing %2 Lb for %3").arg(bags).arg(weight).arg(cost));
}

void PurchaseWindow::save()
{
    if (m_saving) {
        return;
    }
    // Save is already disabled in this state; the check makes the rule hold for save itself,
    // however it is called.
    if (!m_lineDialogs.isEmpty()) {
        m_status->showMessage(tr("A line is still open: confirm or cancel it, then save."));
        return;
    }
    QList<InvoiceItem> lines;
    for (int row = 0; row < m_lines->rowCount(); ++row) {
        lines.append(lineAt(m_lines->index(row, 0)));
    }
    auto* request = new CoffeePurchaseRequest(m_invoice->text(), m_vendor->currentText(),
                                              m_date->date(), lines);
    // One invoice is on its way at a time: a second press would store it
    // twice and count its coffees into stock twice.
    setSaving(true);
    m_status->showMessage(tr("Saving the purchase..."));
    const bool sent = sendOfficeRequest(
        request, this, [this](CoffeePurchaseRequest& finished) { saveFinished(finished); });
    // The attempt ends here when nothing could be sent: the entry is unlocked again with its
    // fields and lines untouched.
    if (!sent) {
        setSaving(false);
        m_status->showMessage(tr("The purchase was not saved: there is no database connection."));
    }
}

void PurchaseWindow::saveFinished(const CoffeePurchaseRequest& request)
{
    if (request.success()) {
        // m_saving stays true on this path, so the invoice just stored cannot be sent again from
        // this window.
        close();
        return;
    }
    setSaving(false);
    QString reason = request.errorText().trimmed();
    // The message puts its own full stop after the reason, so "Connection lost." must not bring a
    // second one.
    if (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    m_status->showMessage(tr("The purchase was not saved: %1. Everything entered is kept: press "
                             "Save to try again.")
                              .arg(reason));
}

void PurchaseWindow::setSaving(bool saving)
{
    // What is on its way is a copy; edits made meanwhile would be lost when
    // the window closes on success.
    m_saving = saving;
    m_entry->setEnabled(!saving);
    updateSaveButton();
}

// Both conditions are read afresh on each call, so the end of one cannot enable Save while the
// other lasts. With two dialogs open, closing the first leaves it disabled.
void PurchaseWindow::updateSaveButton()
{
    const bool lineOpen = !m_lineDialogs.isEmpty();
    m_saveButton->setEnabled(!m_saving && !lineOpen);
    m_saveButton->setToolTip(lineOpen ? tr("Confirm or cancel the open line first.") : QString());
}
