/*
 * Edits a copy of one invoice line, its name and its cost, and hands the copy back through
 * itemAccepted. Each text change runs checkValidity, which decides whether OK is enabled. OK leads
 * to confirm, which closes the dialog only when storageRefusal returns an empty text. QDialog's
 * accepted signal then runs complete, which writes the fields into m_item and emits it.
 */
#include "office/PurchaseFeeItemDialog.h"

#include "widgets/NumericEdit.h"
#include "widgets/WrappingLabel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PurchaseFeeItemDialog::PurchaseFeeItemDialog(InvoiceItem item)
    : m_item(std::move(item))
    , m_name(new QLineEdit)
    , m_cost(new NumericEdit)
{
    InvoiceItem::registerMetaType();
    setWindowTitle(tr("Purchase Fee Item - Marvok"));
    m_name->setObjectName(QStringLiteral("name"));
    m_cost->setObjectName(QStringLiteral("cost"));
    m_name->setText(m_item.name);
    m_cost->setValue(m_item.totalCost);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Cost:"), m_cost);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_message = new WrappingLabel;
    m_message->setObjectName(QStringLiteral("message"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    // A fee whose cost is no number would be stored as a fee of 0.
    for (QLineEdit* edit : {m_name, static_cast<QLineEdit*>(m_cost)}) {
        connect(edit, &QLineEdit::textChanged, this, &PurchaseFeeItemDialog::checkValidity);
        connect(edit, &QLineEdit::editingFinished, this, &PurchaseFeeItemDialog::checkValidity);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &PurchaseFeeItemDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &PurchaseFeeItemDialog::complete);
    checkValidity();
}

void PurchaseFeeItemDialog::checkValidity()
{
    m_ok->setEnabled(!m_name->text().isEmpty() && m_cost->isValid());
}

void PurchaseFeeItemDialog::confirm()
{
    // The verdict is read off the button below, so the button has to match the fields first.
    checkValidity();
    if (!m_ok->isEnabled()) {
        return;
    }
    // The new cost is tried on a copy: after a refusal m_item is unchanged and the dialog stays
    // open for a correction.
    InvoiceItem line = m_item;
    line.totalCost = m_cost->value();
    const QString refusal = line.storageRefusal();
    // An empty refusal also wipes the reason left by an earlier attempt.
    m_message->setText(refusal);
    if (refusal.isEmpty()) {
        accept();
    }
}

// Runs on the accepted signal, so a cancelled dialog emits no line.
void PurchaseFeeItemDialog::complete()
{
    m_item.name = m_name->text();
    m_item.totalCost = m_cost->value();
    emit itemAccepted(m_item);
}
