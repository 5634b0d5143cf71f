/*
 * Operates the purchase window and its dialogs by finding child widgets, setting their contents
 * and clicking their buttons, and moves the storage thread between databases and roles. Adding a
 * line clicks a button, looks up the dialog that appeared, fills it and then confirms or rejects
 * it. Reconnecting is a reset request followed, where the caller must wait, by flushStorage().
 */
#include "support/OfficeFixture.h"

#include "app/Application.h"
#include "office/CertificationEditor.h"
#include "office/PurchaseCoffeeItemDialog.h"
#include "office/PurchaseFeeItemDialog.h"
#include "office/PurchaseWindow.h"
#include "office/StatusLine.h"
#include "storage/StorageInterface.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"
#include "widgets/NumericEdit.h"
#include "widgets/UnitQuantityEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace OfficeFixture {

StorageInterface* storage()
{
    // Needs a running Application: with any other application class the cast gives null.
    return qobject_cast<Application*>(QCoreApplication::instance())->getStorageInterface();
}

bool flushStorage()
{
    RequestInfo request(Request_None);
    return sendAndWait(*storage(), request);
}

QPushButton* button(QWidget* parent, const QString& text)
{
    for (QPushButton* candidate : parent->findChildren<QPushButton*>()) {
        // The whole text must match, so "New" does not pick the "New Coffee" button.
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

QString statusText(QWidget* window)
{
    auto* status = window->findChild<StatusLine*>();
    return status ? status->text() : QStringLiteral("(no status line)");
}

void type(QWidget* parent, const QString& objectName, const QString& text)
{
    QLineEdit* edit = nullptr;
    // A quantity editor is tried first because it is a composite: the text belongs in the number
    // field inside it, not in the named widget itself.
    if (auto* quantity = parent->findChild<UnitQuantityEdit*>(objectName)) {
        edit = quantity->findChild<NumericEdit*>();
    } else {
        edit = parent->findChild<QLineEdit*>(objectName);
    }
    if (!edit) {
        // Records the test failure but does not stop the test; control returns to the caller,
        // which carries on with its next step.
        QTest::qFail(qPrintable(QStringLiteral("no field %1").arg(objectName)), __FILE__, __LINE__);
        return;
    }
    edit->setText(text);
    // setText() does not emit this signal, so code that reacts to the end of editing would not run
    // without it.
    emit edit->editingFinished();
}

void chooseUnit(QWidget* parent, const QString& objectName, const QString& unitData)
{
    auto* quantity = parent->findChild<UnitQuantityEdit*>(objectName);
    QComboBox* units = quantity ? quantity->findChild<QComboBox*>() : nullptr;
    if (units) {
        // Unit data that the box does not hold gives index -1, which leaves the box with nothing
        // selected.
        units->setCurrentIndex(units->findData(unitData));
    }
}

namespace {

void addCertification(PurchaseCoffeeItemDialog* dialog, const QString& name)
{
    button(dialog, QStringLiteral("New"))->click();
    // The lookup comes straight after the click, so it relies on the editor being shown without a
    // nested event loop; a blocking dialog would keep click() from returning until it closed.
    auto* editor = openWidget<CertificationEditor>();
    if (!editor) {
        return;
    }
    auto* edit = editor->findChild<QLineEdit*>();
    edit->setText(name);
    emit edit->editingFinished();
    okButton(editor)->click();
}

} // namespace

QPushButton* okButton(QWidget* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

void fillCoffeeDialog(PurchaseCoffeeItemDialog* dialog, const CoffeeLine& line)
{
    // Units go first, so each number is typed with its unit already chosen.
    chooseUnit(dialog, QStringLiteral("weight"), line.weightUnit);
    chooseUnit(dialog, QStringLiteral("cost"), line.costUnit);
    type(dialog, QStringLiteral("name"), line.name);
    type(dialog, QStringLiteral("origin"), line.origin);
    type(dialog, QStringLiteral("weight"), line.weight);
    type(dialog, QStringLiteral("cost"), line.cost);
    type(dialog, QStringLiteral("bags"), line.bags);
    dialog->findChild<QCheckBox*>()->setChecked(line.decaf);
    type(dialog, QStringLiteral("decafMethod"), line.decafMethod);
    type(dialog, QStringLiteral("reference"), line.reference);
    type(dialog, QStringLiteral("region"), line.region);
    for (const QString& certification : line.certifications) {
        addCertification(dialog, certification);
    }
}

namespace {

// Presses Ok when the dialog lets it be pressed, else cancels.
bool confirm(QDialog* dialog)
{
    QPushButton* ok = okButton(dialog);
    // A disabled Ok button means the dialog does not accept the values. Rejecting it keeps it from
    // staying open, where the next openWidget() could find it instead of a new one.
    if (!ok->isEnabled()) {
        dialog->reject();
        return false;
    }
    ok->click();
    return true;
}

} // namespace

bool addCoffeeLine(PurchaseWindow* window, const CoffeeLine& line)
{
    button(window, QStringLiteral("New Coffee"))->click();
    auto* dialog = openWidget<PurchaseCoffeeItemDialog>();
    if (!dialog) {
        return false;
    }
    fillCoffeeDialog(dialog, line);
    return confirm(dialog);
}

bool addFeeLine(PurchaseWindow* window, const QString& name, const QString& cost)
{
    button(window, QStringLiteral("New Fee"))->click();
    auto* dialog = openWidget<PurchaseFeeItemDialog>();
    if (!dialog) {
        return false;
    }
    type(dialog, QStringLiteral("name"), name);
    type(dialog, QStringLiteral("cost"), cost);
    return confirm(dialog);
}

bool connectToNewDatabase(TestDatabase& database)
{
    if (!database.create()) {
        return false;
    }
    storage()->sendReset();
    // Served after the reconnect and its schema check.
    return flushStorage();
}

bool closeWindows(TestDatabase& database)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            widget->close();
        }
    }
    // Deletions scheduled by closing normally wait for the event loop; this carries them out now,
    // before the reconnect.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    connectAsSuperuser(database);
    return flushStorage();
}

QString connectAsNewRole(TestDatabase& database, const QStringList& grants)
{
    const QString role = database.createRole(grants);
    if (role.isEmpty()) {
        // Nothing has been written or reset here, so the storage thread keeps its present
        // connection.
        return role;
    }
    // The settings must name the new role before the reset makes the storage thread reconnect.
    // This returns without waiting for that.
    database.writeSettings(role);
    storage()->sendReset();
    return role;
}

void connectAsSuperuser(TestDatabase& database)
{
    database.writeSettings();
    storage()->sendReset();
}

} // namespace OfficeFixture
