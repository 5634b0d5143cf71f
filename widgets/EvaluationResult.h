#ifndef EVALUATIONRESULT_H
#define EVALUATIONRESULT_H

#include <QString>

// The outcome of one arithmetic evaluation. status: 0 success, 1 a number in
// the text does not convert, 2 the expression is malformed or has no finite
// value. result holds the formatted value on success only.
struct EvaluationResult
{
    int status = 2;
    QString result;
};

#endif
