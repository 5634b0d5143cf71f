/*
 * Runs the evaluator directly on a table of expressions, then drives NumericEdit to see when typed
 * text is replaced by its result. The editor evaluates on editingFinished, and only text that is
 * not already a number; text that cannot be evaluated stays as typed and reads as invalid with
 * value 0. The tests either emit that signal themselves after setText() or send real key events.
 */
#include "support/TestMain.h"
#include "widgets/ArithmeticEvaluator.h"
#include "widgets/NumericEdit.h"

#include <QSignalSpy>
#include <QTest>

class TestArithmeticEvaluator : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void editorEvaluatesOnlyWhatIsNoNumber_data();
    void editorEvaluatesOnlyWhatIsNoNumber();
    void laterReceiversSeeTheEvaluatedText();
    void nonFiniteNumbersAreNotValid_data();
    void nonFiniteNumbersAreNotValid();
    void programmaticTextIsNotEvaluated();
};

// Status 0 comes with a result, any other status with an empty one. In these rows 1 marks digits
// and points that form no number, and 2 marks malformed expressions and results that are not
// finite.
void TestArithmeticEvaluator::evaluate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("result");

    // Precedence and order of operations.
    QTest::newRow("sum with blanks") << "3 + 4" << 0 << "7";
    // The product binds first: 2 + 12 is 14, where plain left to right would give 20.
    QTest::newRow("product first") << "2+3*4" << 0 << "14";
    QTest::newRow("parentheses first") << "(1+2)*3" << 0 << "9";
    QTest::newRow("average") << "(22.5+18)/2" << 0 << "20.25";
    // Equal precedence groups from the left: 8/2 is 4, times 2 is 8. Grouping from the right would
    // give 2.
    QTest::newRow("division left to right") << "8/2*2" << 0 << "8";
    QTest::newRow("subtraction left to right") << "2-3-4" << 0 << "-5";
    // (2-3)+4 is 3; grouping from the right would give 2-7, which is -5.
    QTest::newRow("mixed additive") << "2-3+4" << 0 << "3";
    QTest::newRow("nested parentheses") << "((2+3)*(4-1))/5" << 0 << "3";
    QTest::newRow("seconds") << "3*60+12" << 0 << "192";

    // Signs.
    QTest::newRow("negated group") << "-(2+3)" << 0 << "-5";
    QTest::newRow("negated group times") << "-(2+3)*4" << 0 << "-20";
    QTest::newRow("negative in parentheses") << "(-2)" << 0 << "-2";
    QTest::newRow("leading minus") << "-3+2" << 0 << "-1";
    QTest::newRow("leading plus") << "+3*2" << 0 << "6";
    QTest::newRow("times negative") << "2*-3" << 0 << "-6";
    QTest::newRow("divided by positive") << "8/+2" << 0 << "4";
    // A sign may follow * or /, as in the rows above, but not + or -, so this is malformed
    // although its meaning seems plain.
    QTest::newRow("plus minus") << "2+-3" << 2 << "";
    QTest::newRow("minus minus") << "2--3" << 2 << "";
    QTest::newRow("times trailing sign") << "2*-" << 2 << "";

    // Formatting with twelve decimals.
    QTest::newRow("binary fraction") << "0.1+0.2" << 0 << "0.3";
    QTest::newRow("third") << "1/3" << 0 << "0.333333333333";
    QTest::newRow("quotient") << "10/4" << 0 << "2.5";
    QTest::newRow("integer product") << "2*3" << 0 << "6";
    QTest::newRow("zeros of the integer part stay") << "50*2" << 0 << "100";

    // Skipped characters.
    QTest::newRow("unit word") << "12 kg" << 0 << "12";
    // The euro sign does not fit in one Latin-1 byte, yet is skipped like a letter, leaving 2+3.
    QTest::newRow("outside Latin-1") << QString::fromUtf8("2\u20ac+3") << 0 << "5";
    // Dropping the e leaves 1 and 3 as two numbers without an operator. They are not joined to 13,
    // which would give 14.
    QTest::newRow("exponent letter skipped") << "1e3+1" << 2 << "";

    // Malformed input never hangs and never yields a number.
    QTest::newRow("letters only") << "abc" << 2 << "";
    QTest::newRow("empty") << "" << 2 << "";
    QTest::newRow("open group") << "3*(2" << 2 << "";
    QTest::newRow("stray close") << "2)" << 2 << "";
    QTest::newRow("numbers side by side") << "2 3" << 2 << "";
    QTest::newRow("groups side by side") << "(2)(3)" << 2 << "";
    QTest::newRow("empty group") << "()" << 2 << "";
    QTest::newRow("lone plus") << "+" << 2 << "";
    QTest::newRow("lone parenthesis") << "(" << 2 << "";
    QTest::newRow("unfinished inner group") << "((1+)" << 2 << "";
    // A comma is no decimal separator here, and it is not dropped to make 15 either.
    QTest::newRow("decimal comma") << "1,5" << 2 << "";
    QTest::newRow("leading operator") << "*2" << 2 << "";
    QTest::newRow("two points") << "1.2.3+1" << 1 << "";
    QTest::newRow("lone point") << ".+1" << 1 << "";

    // Results that are no finite number.
    QTest::newRow("division by zero") << "1/0" << 2 << "";
    QTest::newRow("zero by zero") << "0/0" << 2 << "";
    QTest::newRow("negative infinity") << "-1/0" << 2 << "";
    // Infinity times zero is NaN, so a check for infinity alone would miss this one.
    QTest::newRow("infinity times zero") << "1/0*0" << 2 << "";
    // Each factor is 1e200 and fits a double, but the product 1e400 exceeds the limit of about
    // 1.8e308 and becomes infinite.
    QTest::newRow("overflow") << "1" + QString(200, QLatin1Char('0')) + "*1"
            + QString(200, QLatin1Char('0'))
                              << 2 << "";
}

void TestArithmeticEvaluator::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(int, status);
    QFETCH(QString, result);

    ArithmeticEvaluator evaluator;
    const EvaluationResult outcome = evaluator.evaluate(expression);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.result, result);
}

void TestArithmeticEvaluator::editorEvaluatesOnlyWhatIsNoNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    // Evaluating would shorten this to 2.5; a text that already converts is left as the user typed
    // it.
    QTest::newRow("number with trailing zero") << "2.50"
                                               << "2.50" << true << 2.5;
    QTest::newRow("leading zeros") << "007"
                                   << "007" << true << 7.0;
    // The evaluator refuses exponents, but this text converts to a number by itself and so never
    // needs evaluating.
    QTest::newRow("exponent") << "1e3"
                              << "1e3" << true << 1000.0;
    QTest::newRow("expression") << "(22.5+18)/2"
                                << "20.25" << true << 20.25;
    QTest::newRow("malformed stays") << "2+-3"
                                     << "2+-3" << false << 0.0;
    QTest::newRow("unconvertible stays") << "1.2.3+1"
                                         << "1.2.3+1" << false << 0.0;
    QTest::newRow("words stay") << "abc"
                                << "abc" << false << 0.0;
}

void TestArithmeticEvaluator::editorEvaluatesOnlyWhatIsNoNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, valid);
    QFETCH(double, value);

    NumericEdit edit;
    edit.setText(typed);
    // setText() does not emit this signal, so the test does it in place of the user leaving the
    // field.
    emit edit.editingFinished();
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.isValid(), valid);
    // Starts as the opposite of the expected answer, so value() has to write the flag for the
    // comparison to pass.
    bool ok = !valid;
    QCOMPARE(edit.value(&ok), value);
    QCOMPARE(ok, valid);
}

// Qt calls receivers in the order they were connected. A handler connected after construction must
// therefore find the result, 3 * 60 + 12 = 192, already in the field.
void TestArithmeticEvaluator::laterReceiversSeeTheEvaluatedText()
{
    NumericEdit edit;
    QString seen;
    connect(&edit, &QLineEdit::editingFinished, this, [&] { seen = edit.text(); });
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "3*60+12");
    // Return makes QLineEdit emit editingFinished itself, so this follows the path of a real user.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("192"));
    QCOMPARE(seen, QStringLiteral("192"));
}

void TestArithmeticEvaluator::nonFiniteNumbersAreNotValid_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("division by zero") << "1/0";
    QTest::newRow("zero by zero") << "0/0";
    // Qt's text-to-double conversion accepts inf and nan, so a successful conversion is not
    // enough; the number must also be finite.
    QTest::newRow("typed inf") << "inf";
    QTest::newRow("typed negative inf") << "-inf";
    QTest::newRow("typed nan") << "nan";
}

void TestArithmeticEvaluator::nonFiniteNumbersAreNotValid()
{
    QFETCH(QString, typed);

    NumericEdit edit;
    edit.setText(typed);
    emit edit.editingFinished();
    QCOMPARE(edit.text(), typed);
    QVERIFY(!edit.isValid());
    // Starts true so that the check below proves value() cleared it.
    bool ok = true;
    QCOMPARE(edit.value(&ok), 0.0);
    QVERIFY(!ok);
}

// Text set by code stays an unevaluated expression, and so invalid, until editing finishes.
void TestArithmeticEvaluator::programmaticTextIsNotEvaluated()
{
    NumericEdit edit;
    QSignalSpy finished(&edit, &QLineEdit::editingFinished);
    edit.setText(QStringLiteral("1+1"));
    QCOMPARE(edit.text(), QStringLiteral("1+1"));
    QVERIFY(!edit.isValid());
    QCOMPARE(finished.count(), 0);
}

MARVOK_TEST_MAIN(TestArithmeticEvaluator)
#include "tst_arithmeticevaluator.moc"
