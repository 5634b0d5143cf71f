#ifndef OFFICEFIXTURE_H
#define OFFICEFIXTURE_H

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>

class PurchaseCoffeeItemDialog;
class PurchaseWindow;
class QPushButton;
class QWidget;
class StorageInterface;
class TestDatabase;

// Drives the back-office windows and their dialogs as a person would, for
// tests that run with the real Application.
namespace OfficeFixture {

// A coffee line as typed into the coffee dialog; units by their data
// ("Lb", "Kg"; "Total", "PerLb", "PerKg").
struct CoffeeLine
{
    QString name;
    QString origin;
    QString weight;
    QString weightUnit = QStringLiteral("Lb");
    QString cost;
    QString costUnit = QStringLiteral("Total");
    QString bags;
    bool decaf = false;
    QString decafMethod;
    QString reference;
    QString region;
    QStringList certifications;
};

StorageInterface* storage();
// Requests are served in the order sent: once this one is back, every
// reply sent before it has been handled.
bool flushStorage();

// The first visible top-level widget of the type, or null.
template<typename Widget>
Widget* openWidget()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

QPushButton* button(QWidget* parent, const QString& text);
// What a back-office window's status line says.
QString statusText(QWidget* window);
// The Ok button of a dialog's button box.
QPushButton* okButton(QWidget* dialog);
// Types into the named line edit (or the number field of the named quantity
// editor) and finishes editing, as leaving the field does.
void type(QWidget* parent, const QString& objectName, const QString& text);
void chooseUnit(QWidget* parent, const QString& objectName, const QString& unitData);

// Fills an open coffee dialog; its certifications go through the
// certification editor.
void fillCoffeeDialog(PurchaseCoffeeItemDialog* dialog, const CoffeeLine& line);
// Adds a line through "New Coffee" or "New Fee"; false when its dialog did
// not open or would not take the line.
bool addCoffeeLine(PurchaseWindow* window, const CoffeeLine& line);
bool addFeeLine(PurchaseWindow* window, const QString& name, const QString& cost);

// Creates the database and reconnects the storage thread to it, waiting
// until its schema is there; false (with the database's errorString) when it
// could not be made.
bool connectToNewDatabase(TestDatabase& database);
// Closes and deletes every open window, reconnects as the superuser and
// waits until the storage thread has answered everything sent before.
bool closeWindows(TestDatabase& database);

// Reconnects the storage thread as a new role with the grants given (each
// with %1 for the role); the empty string on failure.
QString connectAsNewRole(TestDatabase& database, const QStringList& grants);
// Reconnects as the database's superuser again.
void connectAsSuperuser(TestDatabase& database);

} // namespace OfficeFixture

#endif
