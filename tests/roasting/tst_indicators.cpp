/*
 * Checks the texts, fonts, colours and signals of the indicator widgets and the models that feed
 * them. Most tests take a display from a model's newWidget(), send measurements or property
 * changes to the model, and read the labels back through the display's layout; the label classes
 * are also tested directly. Order matters in these tests: a display shows measurements that arrive
 * after it was made, so it is created before the value it should show. The widgets come without a
 * parent, so each test owns and deletes them.
 */
#include "support/TestMain.h"

#include "roasting/ActionControlModel.h"
#include "roasting/AuxLabel.h"
#include "roasting/ComponentModel.h"
#include "roasting/EmptyDisplay.h"
#include "roasting/ScalingLabel.h"
#include "roasting/TemperatureDisplay.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "roasting/ValueDisplay.h"
#include "roasting/ValueIndicatorModel.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The three parts of an indicator display, in layout order.
struct DisplayParts
{
    // The pointers stay null when the display has another layout or a widget of another class.
    // Tests that dereference them without a check rely on the three-part layout.
    AuxLabel* title = nullptr;
    ScalingLabel* value = nullptr;
    AuxLabel* rate = nullptr;
};

// Finds the labels by their position in the layout, so the result depends on the order title,
// value, rate. Without a layout of exactly three items the result holds null pointers.
DisplayParts partsOf(QWidget* display)
{
    QLayout* layout = display->layout();
    DisplayParts parts;
    if (!layout || layout->count() != 3)
        return parts;
    parts.title = qobject_cast<AuxLabel*>(layout->itemAt(0)->widget());
    parts.value = qobject_cast<ScalingLabel*>(layout->itemAt(1)->widget());
    parts.rate = qobject_cast<AuxLabel*>(layout->itemAt(2)->widget());
    return parts;
}

// The first field of the measurement is zero throughout, since these tests look at the value
// alone.
Measurement at(double value)
{
    return Measurement{0, value};
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, which then runs once per row.
class IndicatorsTest : public QObject
{
    Q_OBJECT

private slots:
    void temperatureFormat_data();
    void temperatureFormat();
    void valueAndRateFormat_data();
    void valueAndRateFormat();
    void newDisplayShowsTitleButNoValues();
    void emptyTitleKeepsDash();
    void repeatedValueChangesLabelsOnce();
    void precisionAppliesToNextTemperature();
    void displaysOfOneModelStayInStep();
    void scalingLabelFitsFont();
    void scalingLabelKeepsFontWhenNothingFits();
    void auxLabelSizeAndSignals();
    void actionButtons();
    void baseModelGivesEmptyWidget();
    void emptyDisplayStrips();
};

void IndicatorsTest::temperatureFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");

    // 412.37 at one decimal rounds up to 412.4, whereas -3.24 below rounds towards zero to -3.2.
    QTest::newRow("rounded to one decimal") << 412.37 << 1 << "412.4";
    QTest::newRow("no decimals") << 212.0 << 0 << "212";
    QTest::newRow("two decimals") << 212.0 << 2 << "212.00";
    QTest::newRow("negative") << -3.24 << 1 << "-3.2";
    // Values that are not finite get the same padding as numbers: two decimals add ".00" to "nan".
    // With no decimals nothing is added, not even the point, so infinity reads "inf".
    QTest::newRow("not a number padded")
        << std::numeric_limits<double>::quiet_NaN() << 2 << "nan.00";
    QTest::newRow("infinity without decimals")
        << std::numeric_limits<double>::infinity() << 0 << "inf";
}

void IndicatorsTest::temperatureFormat()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);

    TemperatureIndicatorModel model;
    model.setDisplayPrecision(precision);
    // The display must exist before the measurement is sent, because it would not show an earlier
    // one.
    std::unique_ptr<QWidget> display(model.newWidget());
    model.newTemperatureMeasurement(at(value));
    QCOMPARE(partsOf(display.get()).value->text(), text);
}

void IndicatorsTest::valueAndRateFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole number") << 50.0 << "50.0";
    // -0.04 rounds to zero at one decimal, but the minus sign stays in the text.
    QTest::newRow("small negative keeps its sign") << -0.04 << "-0.0";
    QTest::newRow("rounded") << 12.96 << "13.0";
    QTest::newRow("not a number padded") << std::numeric_limits<double>::quiet_NaN() << "nan.0";
}

// Sends the same number through the value and the rate of one model and the rate of the other. All
// three must give the same text, with one decimal, as no precision is set here.
void IndicatorsTest::valueAndRateFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    ValueIndicatorModel valueModel;
    std::unique_ptr<QWidget> valueDisplay(valueModel.newWidget());
    valueModel.newMeasurement(at(value));
    valueModel.newRateMeasurement(at(value));
    QCOMPARE(partsOf(valueDisplay.get()).value->text(), text);
    QCOMPARE(partsOf(valueDisplay.get()).rate->text(), text);

    TemperatureIndicatorModel temperatureModel;
    std::unique_ptr<QWidget> temperatureDisplay(temperatureModel.newWidget());
    temperatureModel.newRateMeasurement(at(value));
    QCOMPARE(partsOf(temperatureDisplay.get()).rate->text(), text);
}

void IndicatorsTest::newDisplayShowsTitleButNoValues()
{
    TemperatureIndicatorModel model;
    model.setTitle(QStringLiteral("Bean"));
    // These measurements arrive before there is a display. The title is handed on to a display
    // made later, but the two numbers are not, so both labels start with a dash.
    model.newTemperatureMeasurement(at(390.0));
    model.newRateMeasurement(at(12.0));

    std::unique_ptr<QWidget> display(model.newWidget());
    const DisplayParts parts = partsOf(display.get());
    QVERIFY(parts.title && parts.value && parts.rate);
    QCOMPARE(parts.title->text(), QStringLiteral("Bean"));
    QCOMPARE(parts.value->text(), QStringLiteral("-"));
    QCOMPARE(parts.rate->text(), QStringLiteral("-"));
    QCOMPARE(parts.rate->toolTip(), QStringLiteral("Rate of change"));
    // newWidget() leaves the widget without a parent, so the caller has to delete it or place it
    // in a layout.
    QVERIFY(!display->parent());

    ValueIndicatorModel valueModel;
    std::unique_ptr<QWidget> valueDisplay(valueModel.newWidget());
    // A model without a title leaves the dash in place, and a title set later reaches the display
    // that already exists.
    QCOMPARE(partsOf(valueDisplay.get()).title->text(), QStringLiteral("-"));
    valueModel.setTitle(QStringLiteral("Gas"));
    QCOMPARE(partsOf(valueDisplay.get()).title->text(), QStringLiteral("Gas"));
}

// Setting an empty title on a fresh display or model counts as no change: neither emits
// titleChanged, and the dash is not replaced by an empty text.
void IndicatorsTest::emptyTitleKeepsDash()
{
    TemperatureDisplay display;
    QSignalSpy titleSpy(&display, &TemperatureDisplay::titleChanged);
    display.setTitle(QString());
    QCOMPARE(titleSpy.count(), 0);
    QCOMPARE(partsOf(&display).title->text(), QStringLiteral("-"));

    TemperatureIndicatorModel model;
    QSignalSpy modelSpy(&model, &TemperatureIndicatorModel::titleChanged);
    model.setTitle(QString());
    QCOMPARE(modelSpy.count(), 0);
}

void IndicatorsTest::repeatedValueChangesLabelsOnce()
{
    ValueIndicatorModel model;
    std::unique_ptr<QWidget> display(model.newWidget());
    const DisplayParts parts = partsOf(display.get());
    // The spies are connected after the display is made, so they count just the changes caused by
    // the measurements below.
    QSignalSpy modelSpy(&model, &ValueIndicatorModel::valueChanged);
    QSignalSpy labelSpy(parts.value, &ScalingLabel::textChanged);
    QSignalSpy rateSpy(parts.rate, &AuxLabel::textChanged);

    model.newMeasurement(at(20.01));
    model.newMeasurement(at(20.01));
    model.newMeasurement(at(19.99)); // the same text at one decimal
    model.newRateMeasurement(at(1.0));
    model.newRateMeasurement(at(1.0));

    // The model signals each measurement, repeated or not, and keeps the exact number. The labels
    // compare texts: 20.01 and 19.99 both read "20.0", so the value label changes once, from the
    // dash.
    QCOMPARE(modelSpy.count(), 3);
    QCOMPARE(model.value(), 19.99);
    QCOMPARE(labelSpy.count(), 1);
    QCOMPARE(rateSpy.count(), 1);
}

void IndicatorsTest::precisionAppliesToNextTemperature()
{
    TemperatureIndicatorModel model;
    QCOMPARE(model.displayPrecision(), 1);
    std::unique_ptr<QWidget> display(model.newWidget());
    ScalingLabel* value = partsOf(display.get()).value;

    model.newTemperatureMeasurement(at(400.26));
    QCOMPARE(value->text(), QStringLiteral("400.3"));

    QSignalSpy spy(&model, &TemperatureIndicatorModel::displayPrecisionChanged);
    model.setDisplayPrecision(2);
    model.setDisplayPrecision(2);
    QCOMPARE(spy.count(), 1);
    // A new precision does not rewrite the text already shown. The label keeps 400.3 until the
    // next measurement is formatted with two decimals.
    QCOMPARE(value->text(), QStringLiteral("400.3"));
    model.newTemperatureMeasurement(at(400.26));
    QCOMPARE(value->text(), QStringLiteral("400.26"));

    // A display made now starts with the model's precision.
    std::unique_ptr<QWidget> later(model.newWidget());
    model.newTemperatureMeasurement(at(401.0));
    QCOMPARE(partsOf(later.get()).value->text(), QStringLiteral("401.00"));
}

void IndicatorsTest::displaysOfOneModelStayInStep()
{
    TemperatureIndicatorModel model;
    std::unique_ptr<QWidget> first(model.newWidget());
    // A plain pointer, because this display is deleted halfway through the test while the first
    // one lives on.
    QWidget* second = model.newWidget();
    model.setTitle(QStringLiteral("ET"));
    model.newTemperatureMeasurement(at(350.0));
    for (QWidget* display : {first.get(), second}) {
        QCOMPARE(partsOf(display).title->text(), QStringLiteral("ET"));
        QCOMPARE(partsOf(display).value->text(), QStringLiteral("350.0"));
    }
    // After one display is gone the model must still be able to send values to the other without
    // touching the deleted one.
    delete second;
    model.newTemperatureMeasurement(at(351.0));
    QCOMPARE(partsOf(first.get()).value->text(), QStringLiteral("351.0"));
}

void IndicatorsTest::scalingLabelFitsFont()
{
    ScalingLabel label;
    label.setPadding(10);
    label.setText(QStringLiteral("123.4"));
    const int initialSize = label.labelFont().pointSize();

    // No room inside the padding: the font stays.
    label.resize(15, 15);
    // The padding of 10 is taken from each side, so 15 - 20 leaves a negative space and there is
    // no size to choose.
    label.resizeFont();
    QCOMPARE(label.labelFont().pointSize(), initialSize);

    label.resize(400, 60);
    label.resizeFont();
    const int smallSize = label.labelFont().pointSize();
    QFontMetrics small(label.labelFont());
    // The height available is 60 - 2 * 10 = 40. The text must fit it, and the same font one point
    // larger must not, which shows that the largest fitting size was chosen.
    QVERIFY(small.boundingRect(label.text()).height() <= 40);
    QFont oneLarger = label.labelFont();
    oneLarger.setPointSize(smallSize + 1);
    QVERIFY(QFontMetrics(oneLarger).boundingRect(label.text()).height() > 40);

    label.resize(400, 160);
    label.resizeFont();
    const int largeSize = label.labelFont().pointSize();
    QVERIFY(largeSize > smallSize);
    QVERIFY(QFontMetrics(label.labelFont()).boundingRect(label.text()).height() <= 140);

    // Narrow: the width decides, below what the height allows.
    label.resize(60, 160);
    label.resizeFont();
    const int narrowSize = label.labelFont().pointSize();
    QVERIFY(narrowSize < largeSize);
    // The width available is 60 - 2 * 10 = 40, while the height would still allow the larger font
    // found before.
    QVERIFY(QFontMetrics(label.labelFont()).boundingRect(label.text()).width() <= 40);

    const QSize hint = label.sizeHint();
    // The hint is the line height of the current font plus the padding above and below, 10 + 10.
    QCOMPARE(hint.height(), QFontMetrics(label.labelFont()).height() + 20);
}

void IndicatorsTest::scalingLabelKeepsFontWhenNothingFits()
{
    ScalingLabel label;
    label.setPadding(0);
    label.setText(QStringLiteral("8"));
    label.resize(100, 50);
    label.resizeFont();
    const int fitted = label.labelFont().pointSize();
    // The size has to be above 1 point here, which shows that the search found a size for the
    // short text.
    QVERIFY(fitted > 1);

    // Even 1 point is too wide for a pixel-wide label: the size stays.
    label.setText(QStringLiteral("a text far too long for the width"));
    // Read after setText(), so that the comparison covers just the resizing below, whatever size
    // the label has at this point.
    const int kept = label.labelFont().pointSize();
    QVERIFY(kept >= 1);
    label.resize(1, 50);
    label.resizeFont();
    QCOMPARE(label.labelFont().pointSize(), kept);
    // A second call must give the same size; otherwise repeated resizing could make the font
    // shrink or grow step by step.
    label.resizeFont();
    QCOMPARE(label.labelFont().pointSize(), kept);

    // An empty text has nothing to measure, so even a large label leaves the font as it was.
    label.setText(QString());
    label.resize(300, 300);
    label.resizeFont();
    QCOMPARE(label.labelFont().pointSize(), kept);
}

void IndicatorsTest::auxLabelSizeAndSignals()
{
    AuxLabel label;
    QCOMPARE(label.backgroundColor(), QColor(Qt::black));
    QCOMPARE(label.color(), QColor(Qt::white));
    // The 4 pixels added to the font's height are a fixed margin, which also appears in both
    // directions of the size hint below.
    QCOMPARE(label.minimumHeight(), label.fontMetrics().height() + 4);

    QSignalSpy textSpy(&label, &AuxLabel::textChanged);
    QSignalSpy colorSpy(&label, &AuxLabel::colorChanged);
    label.setText(QStringLiteral("01:15"));
    label.setText(QStringLiteral("01:15"));
    // White is already the colour, so this call emits nothing; only the change to yellow is
    // counted.
    label.setColor(Qt::white);
    label.setColor(Qt::yellow);
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(colorSpy.count(), 1);
    QCOMPARE(label.sizeHint(),
             QSize(label.fontMetrics().boundingRect(QStringLiteral("01:15")).width() + 4,
                   label.fontMetrics().height() + 4));

    label.resize(80, 30);
    const QImage image = label.grab().toImage();
    // Halfway across and two pixels from the top lies the background, above the text.
    QCOMPARE(QColor(image.pixel(40, 2)), QColor(Qt::black));
    // Looks for one pixel in the exact text colour. Blended pixels at the edges of the letters do
    // not match, and the search stops at the first hit.
    bool textPainted = false;
    for (int x = 0; x < image.width() && !textPainted; ++x)
        for (int y = 0; y < image.height() && !textPainted; ++y)
            textPainted = QColor(image.pixel(x, y)) == QColor(Qt::yellow);
    QVERIFY(textPainted);
}

void IndicatorsTest::actionButtons()
{
    QAction action(QStringLiteral("Start Batch"));
    QSignalSpy triggered(&action, &QAction::triggered);
    ActionControlModel model(&action);

    std::unique_ptr<QWidget> first(model.newWidget());
    QWidget* second = model.newWidget();
    auto* firstButton = qobject_cast<QPushButton*>(first.get());
    auto* secondButton = qobject_cast<QPushButton*>(second);
    QVERIFY(firstButton && secondButton && firstButton != secondButton);
    QCOMPARE(firstButton->text(), QStringLiteral("Start Batch"));

    // Either button triggers the one action they share, so the spy watches the action and not the
    // buttons.
    secondButton->click();
    QCOMPARE(triggered.count(), 1);

    action.setEnabled(false);
    QVERIFY(!firstButton->isEnabled());
    QVERIFY(!secondButton->isEnabled());
    // A button made while the action is disabled has to take over that state, as no change signal
    // will follow to tell it.
    std::unique_ptr<QWidget> third(model.newWidget());
    QVERIFY(!third->isEnabled());

    // The text is taken from the action when the button is made; later renaming does not reach
    // existing buttons, unlike the enabled state.
    action.setText(QStringLiteral("Renamed"));
    QCOMPARE(firstButton->text(), QStringLiteral("Start Batch"));

    // The action outlives this button. Enabling it afterwards must reach the two remaining buttons
    // and leave the deleted one alone.
    delete second;
    action.setEnabled(true);
    QVERIFY(firstButton->isEnabled());
    QVERIFY(third->isEnabled());
    firstButton->click();
    QCOMPARE(triggered.count(), 2);
}

void IndicatorsTest::baseModelGivesEmptyWidget()
{
    ComponentModel model;
    // The expected message has to be announced before the call that prints it, and the test fails
    // if it does not appear.
    QTest::ignoreMessage(QtDebugMsg, "This should never be called");
    std::unique_ptr<QWidget> widget(model.newWidget());
    QVERIFY(widget);
    QVERIFY(!widget->parent());
    // A layout would be a child object too, so this rules out both layouts and inner widgets.
    QVERIFY(widget->children().isEmpty());
}

void IndicatorsTest::emptyDisplayStrips()
{
    EmptyDisplay display;
    QLayout* layout = display.layout();
    QCOMPARE(layout->count(), 3);
    auto* top = qobject_cast<AuxLabel*>(layout->itemAt(0)->widget());
    auto* bottom = qobject_cast<AuxLabel*>(layout->itemAt(2)->widget());
    QVERIFY(top && bottom);
    QVERIFY(top->text().isEmpty() && bottom->text().isEmpty());
    // Comparing the meta objects demands a plain QWidget; a cast would accept subclasses as well.
    QCOMPARE(layout->itemAt(1)->widget()->metaObject(), &QWidget::staticMetaObject);

    // The strips line up with those of an indicator beside them.
    TemperatureDisplay indicator;
    QCOMPARE(top->minimumHeight(), partsOf(&indicator).title->minimumHeight());
    QCOMPARE(top->backgroundColor(), partsOf(&indicator).rate->backgroundColor());
}

MARVOK_TEST_MAIN(IndicatorsTest)
#include "tst_indicators.moc"
