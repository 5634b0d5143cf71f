#include "widgets/NumericEdit.h"

#include "widgets/ArithmeticEvaluator.h"

#include <QtNumeric>

NumericEdit::NumericEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Connected before anyone else can connect, so every other receiver of
    // editingFinished already sees the evaluated text.
    connect(this, &QLineEdit::editingFinished, this, &NumericEdit::evaluate);
}

void NumericEdit::evaluate()
{
    if (isValid()) {
        return;
    }
    ArithmeticEvaluator evaluator;
    const EvaluationResult outcome = evaluator.evaluate(text());
    if (outcome.status == 0) {
        setText(outcome.result);
    }
}

double NumericEdit::value(bool* ok) const
{
    bool converted = false;
    const double number = text().toDouble(&converted);
    // "inf" and "nan" convert, but they are no quantity anyone can use.
    const bool valid = converted && qIsFinite(number);
    if (ok) {
        *ok = valid;
    }
    return valid ? number : 0.0;
}

void NumericEdit::setValue(double number)
{
    setText(QString::number(number, 'g', 15));
}

bool NumericEdit::isValid() const
{
    bool ok = false;
    value(&ok);
    return ok;
}
