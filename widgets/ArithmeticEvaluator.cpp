/*
 * Turns the text into a flat token list, then shrinks that list in place until a single number is
 * left. evaluate() calls solve_inner() over the whole list again and again, and each successful
 * call makes one rewrite: it drops a pair of parentheses, folds in a sign or applies one operator.
 * For 2*(3+4) the list becomes 2*(7), then 2*7, then 14. A failure ends the work at once and comes
 * back as a status code with an empty result.
 */
#include "widgets/ArithmeticEvaluator.h"

#include <QtNumeric>

namespace {

bool startsNumber(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

bool isOperatorOrParenthesis(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*')
        || c == QLatin1Char('/') || c == QLatin1Char('(') || c == QLatin1Char(')');
}

} // namespace

EvaluationResult ArithmeticEvaluator::evaluate(const QString& expression)
{
    EvaluationResult outcome;
    m_tokens.clear();
    if (!tokenise(expression)) {
        outcome.status = 1;
        return outcome;
    }
    // Each step that returns false has removed at least one token, so the loop ends. A new rewrite
    // rule has to keep to that.
    while (m_tokens.size() >= 2) {
        if (solve_inner(0, int(m_tokens.size()) - 1)) {
            outcome.status = 2;
            return outcome;
        }
    }
    // Text without usable characters leaves no token, and a lone "+" leaves one that is no number.
    if (m_tokens.size() != 1 || !isNumber(0)) {
        outcome.status = 2;
        return outcome;
    }
    const double value = m_tokens.first().value;
    // A division by zero or an overflow gives no usable quantity; the field
    // must keep what was typed rather than show "inf" or "nan".
    if (!qIsFinite(value)) {
        outcome.status = 2;
        return outcome;
    }
    // Rounding to twelve decimals hides binary noise: 0.1+0.2 gives 0.300000000000, trimmed below
    // to 0.3, and 14.000000000000 loses its point as well.
    QString text = QStringLiteral("%1").arg(value, 0, 'f', 12, QLatin1Char(' '));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    outcome.status = 0;
    outcome.result = text;
    return outcome;
}

bool ArithmeticEvaluator::tokenise(const QString& expression)
{
    const qsizetype length = expression.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = expression.at(i);
        if (c.unicode() > 0xFF) {
            ++i;
        } else if (startsNumber(c)) {
            qsizetype end = i + 1;
            // The whole run of digits and points is converted at once, so 1.2.3 or a lone point
            // fails instead of being split into several numbers.
            while (end < length && startsNumber(expression.at(end))) {
                ++end;
            }
            bool ok = false;
            const double value = expression.mid(i, end - i).toDouble(&ok);
            if (!ok) {
                return false;
            }
            m_tokens.append(EvaluatorToken{'N', value});
            i = end;
        } else {
            if (isOperatorOrParenthesis(c)) {
                m_tokens.append(EvaluatorToken{c.toLatin1(), 0.0});
            }
            ++i;
        }
    }
    return true;
}

bool ArithmeticEvaluator::isNumber(int index) const
{
    return kindAt(index) == 'N';
}

char ArithmeticEvaluator::kindAt(int index) const
{
    if (index < 0 || index >= m_tokens.size()) {
        return '\0';
    }
    return m_tokens.at(index).kind;
}

bool ArithmeticEvaluator::solve_inner(int first, int last)
{
    // Parentheses: the innermost pair that closes first is taken.
    int open = -1;
    for (int i = first; i <= last; ++i) {
        if (kindAt(i) == '(') {
            open = i;
            break;
        }
    }
    if (open >= 0) {
        int close = -1;
        for (int i = open + 1; i <= last; ++i) {
            if (kindAt(i) == '(') {
                open = i;
            } else if (kindAt(i) == ')') {
                close = i;
                break;
            }
        }
        if (close < 0) {
            return true;
        }
        // The pair encloses one token or none and is no longer needed. The closing one goes first,
        // since removing the opening one would shift its index.
        if (close - open <= 2) {
            m_tokens.removeAt(close);
            m_tokens.removeAt(open);
            return false;
        }
        // The rest of this step works inside the group only; the pair itself goes in a later step,
        // once a single token is left in it.
        first = open + 1;
        last = close - 1;
    }

    // Multiplication and division bind tighter and go left to right.
    for (int j = first; j <= last; ++j) {
        const char op = kindAt(j);
        if (op != '*' && op != '/') {
            continue;
        }
        if (j == first || j == last || !isNumber(j - 1)) {
            return true;
        }
        const char next = kindAt(j + 1);
        if (next == 'N') {
            double& left = m_tokens[j - 1].value;
            const double right = m_tokens.at(j + 1).value;
            left = op == '*' ? left * right : left / right;
            m_tokens.removeAt(j + 1);
            m_tokens.removeAt(j);
            return false;
        }
        // A sign after the operator is folded into its number first: 2*-3 becomes 2 times -3 here,
        // and the next step multiplies.
        if (next == '-' || next == '+') {
            if (j + 2 > last || !isNumber(j + 2)) {
                return true;
            }
            if (next == '-') {
                m_tokens[j + 2].value = -m_tokens.at(j + 2).value;
            }
            m_tokens.removeAt(j + 1);
            return false;
        }
        return true;
    }

    // Addition and subtraction, left to right.
    int k = -1;
    for (int i = first; i <= last; ++i) {
        if (kindAt(i) == '+' || kindAt(i) == '-') {
            k = i;
            break;
        }
    }
    // Several tokens with no operator among them, as in "2 3", cannot be reduced.
    if (k < 0) {
        return true;
    }
    const char op = kindAt(k);
    if (op == '+' && k == first) {
        m_tokens.removeAt(k);
        return false;
    }
    if (k == last) {
        return true;
    }
    // Products are already reduced by now, so -2*3 becomes -6 by negating 6.
    if (op == '-' && k == first && isNumber(k + 1)) {
        m_tokens[k + 1].value = -m_tokens.at(k + 1).value;
        m_tokens.removeAt(k);
        return false;
    }
    if (!isNumber(k + 1)) {
        return true;
    }
    if (op == '+') {
        if (!isNumber(k - 1)) {
            return true;
        }
        m_tokens[k - 1].value += m_tokens.at(k + 1).value;
        m_tokens.removeAt(k + 1);
        m_tokens.removeAt(k);
        return false;
    }
    if (isNumber(k - 1)) {
        m_tokens[k - 1].value -= m_tokens.at(k + 1).value;
        m_tokens.removeAt(k + 1);
        m_tokens.removeAt(k);
        return false;
    }
    // From evaluate(), this is reached only with an unmatched ")" before the minus. That token is
    // never removed, so the evaluation still ends as malformed.
    m_tokens[k + 1].value = -m_tokens.at(k + 1).value;
    m_tokens.removeAt(k);
    return false;
}
