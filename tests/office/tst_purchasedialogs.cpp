// The coffee and fee dialogs of a purchase on their own: when Ok may be
// pressed, what a confirmed line holds in pounds, and that a line reopened
// and confirmed unchanged stays exactly as it was.
#include "office/CertificationEditor.h"
#include "office/PurchaseCoffeeItemDialog.h"
#include "office/PurchaseFeeItemDialog.h"
#include "support/OfficeFixture.h"
#include "support/TestMain.h"
#include "util/WeightUnits.h"
#include "widgets/NumericEdit.h"
#include "widgets/UnitQuantityEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>

using namespace OfficeFixture;

// Drives the two item dialogs through their widgets alone: a test fills the fields, presses Ok and
// reads the InvoiceItem out of the itemAccepted signal. The input comes from data tables, whose
// rows name a field, a whole CoffeeLine or a fee together with the outcome. Unit choices live in
// QSettings and outlast a dialog, so they are the state that could leak from one run to the next,
// and init() clears them first. CoffeeLine is declared as a metatype here because it travels
// through the tables as a column, inside a QVariant.
Q_DECLARE_METATYPE(OfficeFixture::CoffeeLine)

namespace {

// Returns the raw text of a field, not its value, so that "7.5" and "7.50" count as different. A
// weight or cost with a unit is a composite widget, and its number sits in the NumericEdit inside;
// the other fields are found as line edits under their own name. The name must exist in the
// dialog, since the second lookup is used without a null check.
QString fieldText(QWidget* dialog, const QString& objectName)
{
    if (auto* quantity = dialog->findChild<UnitQuantityEdit*>(objectName)) {
        return quantity->findChild<NumericEdit*>()->text();
    }
    return dialog->findChild<QLineEdit*>(objectName)->text();
}

// The complete, valid line that the tests start from and then spoil or vary in one place. Its
// numbers are chosen to divide evenly: 5320 for 1520 lb is 3.5 a pound. No unit is set, so
// CoffeeLine's own defaults apply, which the tables below read as pounds and a total cost.
CoffeeLine kenya()
{
    CoffeeLine line;
    line.name = QStringLiteral("Kenya AA");
    line.origin = QStringLiteral("Kenya");
    line.weight = QStringLiteral("1520");
    line.cost = QStringLiteral("5320");
    line.bags = QStringLiteral("10");
    return line;
}

// Confirms a dialog and returns the line it announced.
template<typename Dialog>
InvoiceItem confirm(Dialog* dialog, bool* announced)
{
    // The spy records only what is emitted after it is attached, so it has to exist before the
    // click.
    QSignalSpy accepted(dialog, &Dialog::itemAccepted);
    // A disabled button ignores click(). A dialog that does not accept its fields therefore ends
    // up with no signal and announced set to false.
    okButton(dialog)->click();
    *announced = accepted.count() == 1;
    // Two signals count as a failure just like none. In both cases a default InvoiceItem comes
    // back, and the flag is what tells it from a real line.
    return *announced ? accepted.first().first().template value<InvoiceItem>() : InvoiceItem();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init() before each run.
class PurchaseDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newCoffeeLineNeedsNameOriginWeightAndBags();
    void okWaitsForNumbers_data();
    void okWaitsForNumbers();
    void lineIsStoredInPounds_data();
    void lineIsStoredInPounds();
    void reopenedLineShowsItsUnitsAndStaysExact_data();
    void reopenedLineShowsItsUnitsAndStaysExact();
    void changingTheUnitRereadsTheNumber();
    void unitChoiceIsRememberedAlsoWhenCancelled();
    void decafMethodOnlyForDecaf();
    void certificationsKeepTheirOrderAndEdits();
    void feeNeedsANameAndANumber_data();
    void feeNeedsANameAndANumber();
    void numbersThatCannotBeStoredAreRefused_data();
    void numbersThatCannotBeStoredAreRefused();
    void feeThatCannotBeStoredIsRefused_data();
    void feeThatCannotBeStoredIsRefused();
};

void PurchaseDialogsTest::init()
{
    // Without this, a kilogram choice left behind by one row would preset the units of the dialogs
    // in the next one.
    IsolatedSettings::clear();
}

void PurchaseDialogsTest::newCoffeeLineNeedsNameOriginWeightAndBags()
{
    // The braces matter: with parentheses, dialog(InvoiceItem()) would declare a function instead
    // of creating a dialog.
    PurchaseCoffeeItemDialog dialog{InvoiceItem()};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Purchase Coffee Item - Marvok"));
    QCOMPARE(fieldText(&dialog, "weight"), QStringLiteral("0"));
    QCOMPARE(fieldText(&dialog, "cost"), QStringLiteral("0"));
    QCOMPARE(fieldText(&dialog, "bags"), QStringLiteral("0"));
    // The zeros shown are valid numbers, yet Ok stays off: name and origin are empty, and neither
    // weight nor bags may be zero.
    QVERIFY(!okButton(&dialog)->isEnabled());

    type(&dialog, "name", "Kenya AA");
    type(&dialog, "origin", "Kenya");
    type(&dialog, "weight", "1520");
    QVERIFY(!okButton(&dialog)->isEnabled());
    // Checked as it is typed, not only when the field is left.
    dialog.findChild<NumericEdit*>("bags")->setText("10");
    // The cost was never typed and still reads 0, so this also shows that a coffee without a cost
    // can be confirmed.
    QVERIFY(okButton(&dialog)->isEnabled());
}

void PurchaseDialogsTest::okWaitsForNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("cost not a number") << "cost"
                                       << "abc" << false;
    QTest::newRow("cost empty") << "cost"
                                << "" << false;
    // Sums are worked out in the field, but two operators in a row make the text invalid; it is
    // not read as -1.
    QTest::newRow("cost malformed sum") << "cost"
                                        << "2+-3" << false;
    // Zero is fine for a cost but not for weight or bags, as the rows below show. Those two are
    // divisors: the total is divided by the weight for the cost per pound, and the weight by the
    // bags for the bag size.
    QTest::newRow("cost zero") << "cost"
                               << "0" << true;
    // Comes to 5320, the same cost that kenya() enters as one number.
    QTest::newRow("cost as a sum") << "cost"
                                   << "4000+1320" << true;
    QTest::newRow("weight not a number") << "weight"
                                         << "lots" << false;
    QTest::newRow("weight zero") << "weight"
                                 << "0" << false;
    QTest::newRow("weight empty") << "weight"
                                  << "" << false;
    QTest::newRow("bags empty") << "bags"
                                << "" << false;
    QTest::newRow("bags zero") << "bags"
                               << "0" << false;
    QTest::newRow("bags not a number") << "bags"
                                       << "ten" << false;
    QTest::newRow("name empty") << "name"
                                << "" << false;
    QTest::newRow("origin empty") << "origin"
                                  << "" << false;
    // The name is tested for being empty and is not trimmed first, so a single blank is enough.
    QTest::newRow("name of blanks") << "name"
                                    << " " << true;
}

void PurchaseDialogsTest::okWaitsForNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    PurchaseCoffeeItemDialog dialog{InvoiceItem()};
    fillCoffeeDialog(&dialog, kenya());
    // Proves that the line is complete before one field is changed. If Ok goes off afterwards,
    // that field is the only possible cause.
    QVERIFY(okButton(&dialog)->isEnabled());
    type(&dialog, field, text);
    QCOMPARE(okButton(&dialog)->isEnabled(), enabled);

    // A disabled Ok cannot be got round: the line is never announced with a
    // number it does not have.
    bool announced = false;
    QSignalSpy accepted(&dialog, &PurchaseCoffeeItemDialog::itemAccepted);
    // Emitting the signal of the button box skips the button and its enabled state, so the dialog
    // has to check its fields again when it handles the signal. In the rows where Ok is enabled,
    // the same emission must announce exactly one line.
    emit dialog.findChild<QDialogButtonBox*>()->accepted();
    announced = accepted.count() == 1;
    QCOMPARE(announced, enabled);
}

void PurchaseDialogsTest::lineIsStoredInPounds_data()
{
    QTest::addColumn<CoffeeLine>("line");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("totalCost");
    QTest::addColumn<double>("unitCost");

    // One variable is changed from row to row, and each row stores a copy of it as it stands. The
    // order of the statements therefore matters: "kilograms, total" gets its weight of 10 Kg from
    // the block before it.
    CoffeeLine line = kenya();
    QTest::newRow("pounds, total") << line << 1520.0 << 5320.0 << 3.5;
    line.weight = "150";
    line.cost = "3.5";
    line.costUnit = "PerLb";
    // The cost is a price here, so the total is worked out: 150 lb at 3.5 a pound make 525.
    QTest::newRow("pounds, per pound") << line << 150.0 << 525.0 << 3.5;
    line.weight = "10";
    line.weightUnit = "Kg";
    line.cost = "5";
    line.costUnit = "PerKg";
    // 10 kg at 5 a kilogram cost 50. The weight becomes about 22.05 lb, which makes the cost per
    // pound about 2.27.
    QTest::newRow("kilograms, per kilogram")
        << line << 10 * PoundsPerKilogram << 50.0 << 50 / (10 * PoundsPerKilogram);
    line.cost = "50";
    line.costUnit = "Total";
    // The same purchase with its cost given as a total. It must end in the same three numbers as
    // the row above.
    QTest::newRow("kilograms, total")
        << line << 10 * PoundsPerKilogram << 50.0 << 50 / (10 * PoundsPerKilogram);
    line.weight = "60*2";
    line.weightUnit = "Lb";
    line.cost = "1.5";
    line.costUnit = "PerKg";
    // Weight and price use different units. 60*2 gives 120 lb, 1.5 a kilogram is about 0.68 a
    // pound, and the total comes to about 81.65.
    QTest::newRow("pounds, per kilogram")
        << line << 120.0 << 1.5 * 120 / PoundsPerKilogram << 1.5 / PoundsPerKilogram;
}

void PurchaseDialogsTest::lineIsStoredInPounds()
{
    QFETCH(CoffeeLine, line);
    QFETCH(double, weight);
    QFETCH(double, totalCost);
    QFETCH(double, unitCost);

    PurchaseCoffeeItemDialog dialog{InvoiceItem()};
    fillCoffeeDialog(&dialog, line);
    bool announced = false;
    const InvoiceItem item = confirm(&dialog, &announced);
    QVERIFY(announced);
    // 0 marks a coffee line; the fee dialog below works with 1.
    QCOMPARE(item.recordType, 0);
    QCOMPARE(item.name, line.name);
    QCOMPARE(item.origin, line.origin);
    // QCOMPARE allows doubles a tiny relative difference, so the expected values may be calculated
    // in another order than the dialog uses.
    QCOMPARE(item.weight, weight);
    QCOMPARE(item.totalCost, totalCost);
    QCOMPARE(item.unitCost, unitCost);
    QCOMPARE(item.bags, 10.0);
}

void PurchaseDialogsTest::reopenedLineShowsItsUnitsAndStaysExact_data()
{
    QTest::addColumn<CoffeeLine>("line");
    QTest::addColumn<QString>("weightShown");
    QTest::addColumn<QString>("costShown");

    CoffeeLine line = kenya();
    line.weight = "10";
    line.weightUnit = "Kg";
    line.cost = "5";
    line.costUnit = "PerKg";
    QTest::newRow("kilograms, per kilogram") << line << "10"
                                             << "5";
    // 7.5 kg does not come back from pounds as 7.5 in binary arithmetic.
    line.weight = "7.5";
    line.cost = "6.4";
    QTest::newRow("awkward kilograms") << line << "7.5"
                                       << "6.4";
    // Starts over from kenya() to drop the Kg and PerKg set for the rows above.
    line = kenya();
    line.weight = "1234.5678";
    line.cost = "2.26796185";
    line.costUnit = "PerLb";
    line.bags = "12.345678";
    // Six significant digits would bring back 1234.57 and 2.26796.
    QTest::newRow("many digits") << line << "1234.5678"
                                 << "2.26796185";
}

void PurchaseDialogsTest::reopenedLineShowsItsUnitsAndStaysExact()
{
    QFETCH(CoffeeLine, line);
    QFETCH(QString, weightShown);
    QFETCH(QString, costShown);

    // The optional fields are filled as well, so that the final comparison also covers what the
    // numbers have no part in.
    line.decaf = true;
    line.decafMethod = "Swiss Water";
    line.reference = "Lot 7";
    line.certifications = QStringList{"Organic", "Fair Trade"};
    PurchaseCoffeeItemDialog first{InvoiceItem()};
    fillCoffeeDialog(&first, line);
    bool announced = false;
    const InvoiceItem entered = confirm(&first, &announced);
    QVERIFY(announced);

    // The item holds pounds, while the units come from the settings, where the first dialog left
    // its choice. That is why a line entered as 10 Kg shows 10 again and not about 22.05.
    PurchaseCoffeeItemDialog again(entered);
    QCOMPARE(fieldText(&again, "weight"), weightShown);
    QCOMPARE(fieldText(&again, "cost"), costShown);
    QCOMPARE(fieldText(&again, "bags"), line.bags);
    // Nothing is typed before Ok, so a difference could come only from turning the stored numbers
    // into text and back.
    const InvoiceItem confirmed = confirm(&again, &announced);
    QVERIFY(announced);
    // Exactly equal, not merely close: nothing drifts by being looked at.
    QVERIFY(confirmed == entered);
}

void PurchaseDialogsTest::changingTheUnitRereadsTheNumber()
{
    PurchaseCoffeeItemDialog dialog{InvoiceItem()};
    CoffeeLine line = kenya();
    line.weight = "150";
    line.cost = "3.5";
    fillCoffeeDialog(&dialog, line);
    // The number stays and its meaning changes: 3.5 was the total for 150 lb and is now the price
    // of one pound, so the line costs 525.
    chooseUnit(&dialog, "cost", "PerLb");
    QCOMPARE(fieldText(&dialog, "cost"), QStringLiteral("3.5"));
    bool announced = false;
    InvoiceItem item = confirm(&dialog, &announced);
    QCOMPARE(item.totalCost, 525.0);

    // Reopened in other units, the same line reads in those units.
    QSettings().setValue("InventoryWeightSelection", "Kg");
    // These are the two settings from which a new dialog takes its units. Writing them directly
    // stands in for a choice made in another dialog.
    QSettings().setValue("PurchaseCostModeSelection", "Total");
    PurchaseCoffeeItemDialog reopened(item);
    // 150 lb are about 68.04 kg, shown with 15 significant digits. The cost was entered as 3.5 a
    // pound and now reads as its total of 525.
    QCOMPARE(fieldText(&reopened, "weight"), QString::number(150 / PoundsPerKilogram, 'g', 15));
    QCOMPARE(fieldText(&reopened, "cost"), QStringLiteral("525"));
    item = confirm(&reopened, &announced);
    QCOMPARE(item.weight, 150.0);
    QCOMPARE(item.totalCost, 525.0);
}

void PurchaseDialogsTest::unitChoiceIsRememberedAlsoWhenCancelled()
{
    {
        PurchaseCoffeeItemDialog dialog{InvoiceItem()};
        chooseUnit(&dialog, "weight", "Kg");
        chooseUnit(&dialog, "cost", "PerKg");
        // Leaves without Ok, and the scope then destroys the dialog before the next one reads the
        // settings. The choice has to be saved without a confirmed line.
        dialog.reject();
    }
    PurchaseCoffeeItemDialog next{InvoiceItem()};
    // Compares the data behind the chosen unit, which does not depend on the wording of its label.
    QCOMPARE(next.findChild<UnitQuantityEdit*>("weight")->currentUnitData().toString(),
             QStringLiteral("Kg"));
    QCOMPARE(next.findChild<UnitQuantityEdit*>("cost")->currentUnitData().toString(),
             QStringLiteral("PerKg"));
}

// The same decaf method is given twice, first with decaf off and then with it on. A method without
// the decaf flag must be dropped from the announced item, or a normal coffee would carry one.
void PurchaseDialogsTest::decafMethodOnlyForDecaf()
{
    PurchaseCoffeeItemDialog dialog{InvoiceItem()};
    CoffeeLine line = kenya();
    line.decafMethod = "Swiss Water";
    fillCoffeeDialog(&dialog, line);
    bool announced = false;
    InvoiceItem item = confirm(&dialog, &announced);
    QVERIFY(!item.decaf);
    QCOMPARE(item.decafMethod, QString());

    PurchaseCoffeeItemDialog decaf{InvoiceItem()};
    line.decaf = true;
    fillCoffeeDialog(&decaf, line);
    item = confirm(&decaf, &announced);
    QVERIFY(item.decaf);
    QCOMPARE(item.decafMethod, QStringLiteral("Swiss Water"));
}

void PurchaseDialogsTest::certificationsKeepTheirOrderAndEdits()
{
    InvoiceItem start;
    start.certifications = QStringList{"Organic", "Rainforest"};
    PurchaseCoffeeItemDialog dialog(start);
    auto* list = dialog.findChild<QListView*>();
    QCOMPARE(list->model()->rowCount(), 2);
    // Edit needs a current row, and filling the list does not select one.
    QVERIFY(!button(&dialog, "Edit")->isEnabled());

    // Supplies the name, weight and bags that Ok will ask for at the end. kenya() names no
    // certifications, so the two rows of the list stay as they are.
    fillCoffeeDialog(&dialog, kenya());
    list->setCurrentIndex(list->model()->index(1, 0));
    QVERIFY(button(&dialog, "Edit")->isEnabled());
    button(&dialog, "Edit")->click();
    // click() has returned while the editor is still open, so the dialog must not wait for it in
    // an event loop of its own; otherwise this line would never be reached.
    auto* editor = openWidget<CertificationEditor>();
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QLineEdit*>()->text(), QStringLiteral("Rainforest"));
    editor->findChild<QLineEdit*>()->setText("Rainforest Alliance");
    okButton(editor)->click();

    // An editor left empty cannot confirm.
    button(&dialog, "New")->click();
    editor = openWidget<CertificationEditor>();
    QVERIFY(!okButton(editor)->isEnabled());
    editor->findChild<QLineEdit*>()->setText("Fair Trade");
    QVERIFY(okButton(editor)->isEnabled());
    okButton(editor)->click();

    // The list now reads Organic, Rainforest Alliance, Fair Trade: the edit kept its row and the
    // new entry went to the end. Deleting row 0 leaves the last two in that order.
    list->setCurrentIndex(list->model()->index(0, 0));
    button(&dialog, "Delete")->click();
    bool announced = false;
    const InvoiceItem item = confirm(&dialog, &announced);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments.
    QCOMPARE(item.certifications, (QStringList{"Rainforest Alliance", "Fair Trade"}));
}

void PurchaseDialogsTest::feeNeedsANameAndANumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("stored");

    QTest::newRow("shipping") << "Shipping"
                              << "150" << true << 150.0;
    QTest::newRow("as a sum") << "Shipping"
                              << "100+50" << true << 150.0;
    // A fee of 0 is a number and may be stored; an empty cost is not one.
    QTest::newRow("free") << "Handling"
                          << "0" << true << 0.0;
    QTest::newRow("not a number") << "Shipping"
                                  << "abc" << false << 0.0;
    QTest::newRow("no cost") << "Shipping"
                             << "" << false << 0.0;
    QTest::newRow("no name") << ""
                             << "150" << false << 0.0;
}

void PurchaseDialogsTest::feeNeedsANameAndANumber()
{
    QFETCH(QString, name);
    QFETCH(QString, cost);
    QFETCH(bool, enabled);
    QFETCH(double, stored);

    InvoiceItem fee;
    // The caller sets the record type, and the dialog has to hand it back unchanged in the item.
    fee.recordType = 1;
    PurchaseFeeItemDialog dialog(fee);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Purchase Fee Item - Marvok"));
    QCOMPARE(fieldText(&dialog, "cost"), QStringLiteral("0"));
    type(&dialog, "name", name);
    type(&dialog, "cost", cost);
    QCOMPARE(okButton(&dialog)->isEnabled(), enabled);
    QSignalSpy accepted(&dialog, &PurchaseFeeItemDialog::itemAccepted);
    // Goes past the button here too, so a refused fee is checked in the handler and not just by a
    // grey Ok.
    emit dialog.findChild<QDialogButtonBox*>()->accepted();
    QCOMPARE(accepted.count(), enabled ? 1 : 0);
    // Without an emission the spy is empty and has no first entry to read.
    if (enabled) {
        const auto item = accepted.first().first().value<InvoiceItem>();
        QCOMPARE(item.recordType, 1);
        QCOMPARE(item.name, name);
        QCOMPARE(item.totalCost, stored);
        // A fee brings no weight and no bags, so it can raise a purchase's cost without touching
        // its other totals.
        QCOMPARE(item.weight, 0.0);
        QCOMPARE(item.bags, 0.0);
    }
}

void PurchaseDialogsTest::numbersThatCannotBeStoredAreRefused_data()
{
    QTest::addColumn<CoffeeLine>("line");
    QTest::addColumn<QString>("refusal");

    // Builds each row afresh from kenya(), so unlike in the tables above no row inherits a value
    // from another. In the first row 1e308 kg more than doubles when converted and passes the
    // largest double, about 1.8e308, so the weight becomes infinite.
    const auto with = [](const char* weight, const char* weightUnit, const char* cost,
                         const char* costUnit, const char* bags) {
        CoffeeLine line = kenya();
        line.weight = weight;
        line.weightUnit = weightUnit;
        line.cost = cost;
        line.costUnit = costUnit;
        line.bags = bags;
        return line;
    };
    // Every field is a number Ok takes; what is worked out from them is not.
    QTest::newRow("kilograms beyond a double")
        << with("1e308", "Kg", "0", "Total", "10") << "The weight in pounds is too large";
    QTest::newRow("a trillion pounds")
        << with("1e12", "Lb", "0", "Total", "10") << "The weight in pounds is too large";
    QTest::newRow("weight that rounds to nothing")
        << with("1e-13", "Lb", "0", "Total", "1") << "The weight in pounds is too small";
    // Both entries are acceptable alone; their product of 1e13 is not.
    QTest::newRow("price per pound times a large weight")
        << with("1e6", "Lb", "1e7", "PerLb", "10") << "The cost of the line is too large";
    // The price per pound is out of range as well, but the message names the line's cost, so that
    // is checked before the cost per pound.
    QTest::newRow("price per pound beyond a double")
        << with("10", "Lb", "1e308", "PerLb", "10") << "The cost of the line is too large";
    // The total of 1e11 passes. Divided by 0.001 lb it becomes 1e14 a pound, which does not.
    QTest::newRow("large total over a tiny weight")
        << with("0.001", "Lb", "1e11", "Total", "1") << "The cost per pound is too large";
    // 1 lb in 1e13 bags leaves 1e-13 lb for a bag, too little although both entries are in order.
    QTest::newRow("a tiny weight in many bags")
        << with("1", "Lb", "0", "Total", "1e13") << "The bag size in pounds is too small";
    // The opposite case: 1000 divided by 1e-12 makes a bag of 1e15 lb.
    QTest::newRow("a weight in a sliver of a bag")
        << with("1000", "Lb", "0", "Total", "1e-12") << "The bag size in pounds is too large";
}

void PurchaseDialogsTest::numbersThatCannotBeStoredAreRefused()
{
    QFETCH(CoffeeLine, line);
    QFETCH(QString, refusal);

    PurchaseCoffeeItemDialog dialog{InvoiceItem()};
    // isVisible() is false for a dialog that was never shown, so the check further down needs
    // this.
    dialog.show();
    fillCoffeeDialog(&dialog, line);
    // These lines pass the checks made while typing; the refusal comes only when Ok is pressed.
    QVERIFY(okButton(&dialog)->isEnabled());
    QSignalSpy accepted(&dialog, &PurchaseCoffeeItemDialog::itemAccepted);
    okButton(&dialog)->click();
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
    const QString message = dialog.findChild<QLabel*>("message")->text();
    QVERIFY2(message.startsWith(refusal), qPrintable(message));
    // Everything typed is still there to be corrected.
    QCOMPARE(fieldText(&dialog, "weight"), line.weight);
    QCOMPARE(fieldText(&dialog, "cost"), line.cost);
    QCOMPARE(fieldText(&dialog, "bags"), line.bags);

    // A refusal must not be final. The spy has counted nothing so far, so the one signal belongs
    // to the corrected line. After the kilogram row, 1520 is stored only if the refill also puts
    // the unit back to pounds.
    fillCoffeeDialog(&dialog, kenya());
    okButton(&dialog)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(accepted.first().first().value<InvoiceItem>().weight, 1520.0);
}

void PurchaseDialogsTest::feeThatCannotBeStoredIsRefused_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("a trillion") << "1e12"
                                << "The fee is too large";
    // Far below the limit as a signed number, but refused all the same: the size counts, not the
    // sign.
    QTest::newRow("a large credit") << "-1e13"
                                    << "The fee is too large";
    // Not the same as 0, which is a valid fee: this amount is there but too small to be kept.
    QTest::newRow("rounds to nothing") << "1e-13"
                                       << "The fee is too small";
}

void PurchaseDialogsTest::feeThatCannotBeStoredIsRefused()
{
    QFETCH(QString, cost);
    QFETCH(QString, refusal);

    InvoiceItem fee;
    fee.recordType = InvoiceItem::Fee;
    PurchaseFeeItemDialog dialog(fee);
    dialog.show();
    type(&dialog, "name", "Shipping");
    type(&dialog, "cost", cost);
    QSignalSpy accepted(&dialog, &PurchaseFeeItemDialog::itemAccepted);
    okButton(&dialog)->click();
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
    const QString message = dialog.findChild<QLabel*>("message")->text();
    QVERIFY2(message.startsWith(refusal), qPrintable(message));
    QCOMPARE(fieldText(&dialog, "cost"), cost);

    // Only the cost is replaced; the name typed before the refusal must still be in place for Ok
    // to work.
    type(&dialog, "cost", "150");
    okButton(&dialog)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(accepted.first().first().value<InvoiceItem>().totalCost, 150.0);
}

MARVOK_TEST_MAIN(PurchaseDialogsTest)
#include "tst_purchasedialogs.moc"
