/*
 * Checks the editors that combine a number field with a choice of unit. UnitQuantityEdit gets its
 * units first and then selectDefault(), which names the settings key and the unit to use when
 * nothing is stored; a later choice in the combo box is written under that key. WeightEdit has its
 * units built in and keeps a value that is rounded and held within limits. The tests reach the
 * inner combo box and number field with findChild() to act as the user would.
 */
#include "support/TestMain.h"
#include "widgets/NumericEdit.h"
#include "widgets/UnitQuantityEdit.h"
#include "widgets/WeightEdit.h"

#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

class TestQuantityEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unitChoiceIsRememberedForTheNextEditor();
    void defaultSelectionIsNotWrittenBack();
    void unknownStoredUnitSelectsNothing();
    void storedBeforeTheSignal();
    void setValueReadsBackAsShown_data();
    void setValueReadsBackAsShown();
    void editingFinishedSeesTheEvaluatedText();
    void weightUnits();
    void weightValueIsClampedAndRounded();

private:
    static void addWeightUnits(UnitQuantityEdit& edit);
};

void TestQuantityEditors::init()
{
    IsolatedSettings::clear();
}

// The order matters to the tests, which use the positions: Lb is 0, Kg is 1 and Bags is 2.
void TestQuantityEditors::addWeightUnits(UnitQuantityEdit& edit)
{
    edit.addUnit("Lb", "Lb");
    edit.addUnit("Kg", "Kg");
    edit.addUnit("Bags", "Bags");
}

void TestQuantityEditors::unitChoiceIsRememberedForTheNextEditor()
{
    UnitQuantityEdit first;
    addWeightUnits(first);
    first.selectDefault("PurchaseWeightUnit", "Lb");
    QCOMPARE(first.currentUnitData().toString(), QStringLiteral("Lb"));

    UnitQuantityEdit second;
    addWeightUnits(second);
    second.selectDefault("PurchaseWeightUnit", "Lb");

    // Changing the combo box stands for a user's choice and is stored at once, with no separate
    // save.
    first.findChild<QComboBox*>()->setCurrentIndex(2);
    QCOMPARE(QSettings().value("PurchaseWeightUnit").toString(), QStringLiteral("Bags"));
    // Two open editors do not follow each other.
    QCOMPARE(second.currentUnitIndex(), 0);

    UnitQuantityEdit third;
    addWeightUnits(third);
    third.selectDefault("PurchaseWeightUnit", "Lb");
    // The stored Bags wins over the default Lb passed in.
    QCOMPARE(third.currentUnitIndex(), 2);
}

void TestQuantityEditors::defaultSelectionIsNotWrittenBack()
{
    UnitQuantityEdit edit;
    addWeightUnits(edit);
    edit.selectDefault("CostUnit", "Kg");
    QCOMPARE(edit.currentUnitIndex(), 1);
    // Merely showing a default leaves no trace, so a later change of the default still reaches
    // users who never chose a unit.
    QVERIFY(!QSettings().contains("CostUnit"));
}

// The default does not step in for a stored unit that is not in the list. Nothing is selected, and
// the stored text survives, because selecting nothing is not written back.
void TestQuantityEditors::unknownStoredUnitSelectsNothing()
{
    QSettings().setValue("CostUnit", "Tonnes");
    UnitQuantityEdit edit;
    addWeightUnits(edit);
    edit.selectDefault("CostUnit", "Lb");
    QCOMPARE(edit.currentUnitIndex(), -1);
    QVERIFY(!edit.currentUnitData().isValid());
    QCOMPARE(QSettings().value("CostUnit").toString(), QStringLiteral("Tonnes"));
}

void TestQuantityEditors::storedBeforeTheSignal()
{
    UnitQuantityEdit edit;
    addWeightUnits(edit);
    edit.selectDefault("CostUnit", "Lb");
    QString storedWhenSignalled;
    // The handler reads the settings while the signal is being delivered, so it sees Kg only if
    // the editor stores the choice before emitting.
    connect(&edit, &UnitQuantityEdit::currentIndexChanged, this,
            [&] { storedWhenSignalled = QSettings().value("CostUnit").toString(); });
    QSignalSpy changed(&edit, &UnitQuantityEdit::currentIndexChanged);
    edit.findChild<QComboBox*>()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 1);
    QCOMPARE(storedWhenSignalled, QStringLiteral("Kg"));
}

void TestQuantityEditors::setValueReadsBackAsShown_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("integer") << 150.0 << "150";
    // Six significant digits would show 1234.57 and store that on Ok.
    QTest::newRow("four decimals") << 1234.5678 << "1234.5678";
    QTest::newRow("a roastery's year") << 1234567.0 << "1234567";
    QTest::newRow("price per pound") << 2.26796185 << "2.26796185";
    // The binary sum is a little more than 0.3, and that excess must not appear in the field.
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
    // Very large numbers switch to exponent form, which the number field also reads as a number.
    QTest::newRow("huge") << 1.5e20 << "1.5e+20";
}

void TestQuantityEditors::setValueReadsBackAsShown()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    UnitQuantityEdit edit;
    QSignalSpy finished(&edit, &UnitQuantityEdit::editingFinished);
    QSignalSpy changed(&edit, &UnitQuantityEdit::textChanged);
    edit.setValue(value);
    QCOMPARE(edit.findChild<NumericEdit*>()->text(), text);
    // Setting a value reports one text change, but no finished editing, as the last check shows.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), text);
    bool ok = false;
    const double readBack = edit.value(&ok);
    QVERIFY(ok);
    // What was shown, read back, shows the same again.
    UnitQuantityEdit again;
    // The number read back may differ from the one set, 0.3 against 0.1 + 0.2 for instance, so the
    // test asks for a stable text and not for equal doubles.
    again.setValue(readBack);
    QCOMPARE(again.findChild<NumericEdit*>()->text(), text);
    QCOMPARE(finished.count(), 0);
}

void TestQuantityEditors::editingFinishedSeesTheEvaluatedText()
{
    UnitQuantityEdit edit;
    double seen = 0;
    // The outer signal must follow the inner field's evaluation: a handler calling value() gets 2
    // * 12.5 = 25, not an unevaluated text.
    connect(&edit, &UnitQuantityEdit::editingFinished, this, [&] { seen = edit.value(); });
    auto* number = edit.findChild<NumericEdit*>();
    number->setText("2*12.5");
    emit number->editingFinished();
    QCOMPARE(seen, 25.0);
    QVERIFY(edit.isValid());
}

void TestQuantityEditors::weightUnits()
{
    WeightEdit edit;
    QCOMPARE(edit.unitText(), QStringLiteral("Lb"));
    QSignalSpy units(&edit, &WeightEdit::unitTextChanged);

    edit.setUnitText("Kg");
    QCOMPARE(edit.unitText(), QStringLiteral("Kg"));
    QCOMPARE(edit.findChild<QComboBox*>()->currentIndex(), 1);
    QCOMPARE(units.count(), 1);
    // takeFirst() also removes the recorded signal from the spy.
    QCOMPARE(units.takeFirst().first().toString(), QStringLiteral("Kg"));

    // Units match by exact case. An unknown one clears the selection, so Kg does not stay behind.
    edit.setUnitText("kg");
    QCOMPARE(edit.findChild<QComboBox*>()->currentIndex(), -1);
    QCOMPARE(edit.unitText(), QString());

    edit.setProperty("unitText", "g");
    QCOMPARE(edit.property("unitText").toString(), QStringLiteral("g"));
}

void TestQuantityEditors::weightValueIsClampedAndRounded()
{
    WeightEdit edit;
    QCOMPARE(edit.decimals(), 2);
    QSignalSpy values(&edit, &WeightEdit::valueChanged);
    edit.setValue(-4);
    QCOMPARE(edit.value(), 0.0);
    // -4 is raised to 0, which the editor already holds, so no change is signalled.
    QCOMPARE(values.count(), 0);

    edit.setValue(12.345678);
    QCOMPARE(edit.value(), 12.35);
    QCOMPARE(values.count(), 1);

    edit.setDecimals(3);
    QCOMPARE(edit.decimals(), 3);
    // The value is set again because rounding to 12.35 has already discarded the digits that a
    // third decimal needs.
    edit.setValue(12.345678);
    QCOMPARE(edit.value(), 12.346);

    edit.setValue(5e12);
    // Too large a value is cut to the upper limit, which keeps its two decimals although three are
    // now allowed.
    QCOMPARE(edit.value(), 999999999999.99);
}

MARVOK_TEST_MAIN(TestQuantityEditors)
#include "tst_quantityeditors.moc"
