#ifndef EVALUATORTOKEN_H
#define EVALUATORTOKEN_H

// One token of an arithmetic expression: a number ('N', with its value) or
// one of the characters + - * / ( ).
struct EvaluatorToken
{
    char kind = 'N';
    double value = 0.0;
};

#endif
