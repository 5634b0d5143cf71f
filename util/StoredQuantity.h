#ifndef STOREDQUANTITY_H
#define STOREDQUANTITY_H

#include <QString>

// Weights and costs go to the database's numeric columns, which take
// Infinity, NaN and any size, as the text cleanDouble writes with this many
// decimals. So that a stored stock or cost always means a real amount, a
// number is stored only when it is finite, no larger than the most any
// weight field offers, and, when it is not 0, not so small that its text
// reads 0. Every weight and cost a window stores passes this one rule.
constexpr int StoredQuantityDecimals = 12;
constexpr double MaximumStoredQuantity = 999999999999.99;

// The text a weight or cost is bound as, so that the stored value is this
// decimal rather than a binary approximation.
QString storedQuantityText(double value);

// Empty when value may be stored; otherwise a sentence that says why not,
// naming the number as what ("The roasted weight").
QString storedQuantityRefusal(const QString& what, double value);

#endif
