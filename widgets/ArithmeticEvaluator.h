#ifndef ARITHMETICEVALUATOR_H
#define ARITHMETICEVALUATOR_H

#include "widgets/EvaluationResult.h"
#include "widgets/EvaluatorToken.h"

#include <QList>
#include <QString>

// Evaluates the small arithmetic expressions typed into number fields:
// numbers, + - * /, parentheses and unary signs. Any other character is
// skipped, so a unit typed after a number does no harm. One evaluator
// serves one evaluation.
class ArithmeticEvaluator
{
public:
    ArithmeticEvaluator() = default;

    EvaluationResult evaluate(const QString& expression);

    // One reduction step on the tokens first..last (inclusive). Returns true
    // when that range is malformed; the tokens are then left as they were.
    bool solve_inner(int first, int last);

private:
    bool tokenise(const QString& expression);
    bool isNumber(int index) const;
    char kindAt(int index) const;

    QList<EvaluatorToken> m_tokens;
};

#endif
